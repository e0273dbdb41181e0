/*
 * Turns a message into one stamped line and passes it to LogFileAppend. ZkmLogInit stores the name
 * and flags before it sets the atomic g_bActive, and both write functions test that switch first.
 * ZkmLog only formats, then leaves the prefix, the cut and the line end to ZkmLogWrite.
 */
#include "support/Log.h"

#include "support/LogFile.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Base name and flags are written by ZkmLogInit before any thread logs and
// only read afterwards.
char g_szBaseName[260] = "ZKMLog";
int g_nFlags = LOG_DEFAULT_FLAGS;
std::atomic<bool> g_bActive{false};

} // namespace

void ZkmLogInit(const char* pszName, int nFlags)
{
    if (pszName)
        std::snprintf(g_szBaseName, sizeof g_szBaseName, "%s", pszName);
    if (nFlags != 0)
        g_nFlags = nFlags;
    g_bActive.store(true);
}

void ZkmLogTerm()
{
    g_bActive.store(false);
}

void ZkmLog(const char* pszFormat, ...)
{
    if (!g_bActive.load())
        return;
    char szText[LOG_LINE_MAX + 1];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(szText, sizeof szText, pszFormat, args);
    va_end(args);
    ZkmLogWrite(szText);
}

void ZkmLogWrite(const char* pszText)
{
    if (!g_bActive.load())
        return;
    // One time value serves both the stamp and the choice of file, so a line written around
    // midnight lands in the file of the date it shows.
    LogTime time;
    LogFileGetTime(&time);

    char szLine[LOG_LINE_MAX + 1];
    int nPrefix = std::snprintf(szLine, sizeof szLine, "%04d/%02d/%02d  %02d:%02d:%02d  ", time.nYear,
                                time.nMonth, time.nDay, time.nHour, time.nMinute, time.nSecond);
    size_t nLength = static_cast<size_t>(nPrefix);
    size_t nEnd = (g_nFlags & LOG_FLAG_CRLF) ? 2 : 0;
    // Room for the line end is set aside before the cut. With the usual 22-byte prefix and CR LF,
    // 4095 - 22 - 2 leaves 4071 bytes of text.
    size_t nText = std::min(std::strlen(pszText), LOG_LINE_MAX - nLength - nEnd);
    std::memcpy(szLine + nLength, pszText, nText);
    nLength += nText;
    if (nEnd)
        std::memcpy(szLine + nLength, "\r\n", 2);
    nLength += nEnd;

    if (g_nFlags & LOG_FLAG_FILE)
        LogFileAppend(g_szBaseName, time, szLine, nLength);
}
