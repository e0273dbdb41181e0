// The engine log: its own line layout, written into the process's daily log
// file through the shared log writer.

#include "engine/EngineSupport.h"

#include "support/LogFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Longest text of one line, in bytes.
static const size_t kMaxLogText = 1023;

// Cuts pszText to at most nMax bytes without splitting a GBK character.
static void CutAtCharacter(char* pszText, size_t nMax)
{
    size_t i = 0;
    while (pszText[i])
    {
        size_t nChar = static_cast<size_t>(GbkCharLength(pszText + i));
        if (i + nChar > nMax)
            break;
        i += nChar;
    }
    pszText[i] = '\0';
}

void WriteGameLog(const char* pszFormat, ...)
{
    // Room for one more byte than is kept, so a cut never halves a character.
    char szText[kMaxLogText + 2];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(szText, sizeof(szText), pszFormat, args);
    va_end(args);
    CutAtCharacter(szText, kMaxLogText);

    LogTime time;
    LogFileGetTime(&time);
    char szLine[kMaxLogText + 64];
    int nLen = snprintf(szLine, sizeof(szLine), "%04d/%02d/%02d     %02d:%02d:%02d      %s\r\n",
                        time.nYear, time.nMonth, time.nDay, time.nHour, time.nMinute,
                        time.nSecond, szText);
    if (nLen > 0)
        LogFileAppend("Game", time, szLine, static_cast<size_t>(nLen));
}
