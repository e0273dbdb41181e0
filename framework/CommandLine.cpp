/*
 * Turns a game's launch line into a GameCommandLine and writes such a line for a restart. Parsing
 * works on a private copy: it strips the outer quotes, splits the fields, checks numbers against
 * the kNumbers table and texts by length, and hands over the result only when every check has
 * passed. BuildRestartCommandLine puts its values at the positions the parser reads, so the two
 * must change together.
 */
#include "framework/CommandLine.h"

#include "support/StringUtil.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const int kMaxFields = 30;

// A whole decimal number within [nMin, nMax].
bool ReadNumber(const char* pszField, long long nMin, long long nMax, long long* pnOut)
{
    const char c = *pszField;
    if (!(c == '-' || (c >= '0' && c <= '9')))  // no spaces or '+' in front
        return false;
    char* pEnd = nullptr;
    errno = 0;
    const long long n = std::strtoll(pszField, &pEnd, 10);
    // errno catches values beyond long long, and *pEnd catches trailing characters as in "12a". A
    // lone "-" also fails here, because nothing is converted and pEnd stays on the minus sign.
    if (errno || *pEnd || n < nMin || n > nMax)
        return false;
    *pnOut = n;
    return true;
}

bool ReadText(const char* pszField, size_t nSize, bool bMayBeEmpty, char* pszOut)
{
    const size_t nLength = std::strlen(pszField);
    // nSize includes the terminating zero, so a 16-byte buffer takes at most 15 bytes of text. A
    // longer text is refused, not cut.
    if (nLength >= nSize || (!bMayBeEmpty && nLength == 0))
        return false;
    std::memcpy(pszOut, pszField, nLength + 1);
    return true;
}

// One row of the number checks. nIndex is both the position in the line and the slot in anValues,
// so it must stay below COMMAND_LINE_MIN_FIELDS; both bounds are inclusive.
struct NumberField {
    int nIndex;
    const char* pszName;
    long long nMin, nMax;
};

// The hall window travels as a 32-bit word; the restart line writes it with
// "%d", so both signed and unsigned spellings are read.
const NumberField kNumbers[] = {
    {0, "game id", 0, INT32_MAX},       {2, "room id", 0, INT32_MAX},
    {3, "hall window", INT32_MIN, UINT32_MAX}, {4, "kept value", INT32_MIN, INT32_MAX},
    {5, "user id", 1, INT32_MAX},       {6, "table", 0, INT32_MAX},
    {7, "chair", 0, 7},                 {8, "watcher flag", 0, 1},
};

void NameField(int nIndex, const char* pszName, CString* pstrField)
{
    if (pstrField)
        pstrField->Format("[%d] %s", nIndex, pszName);
}

}  // namespace

int ParseGameCommandLine(const char* pszLine, int nDefaultPort, GameCommandLine* pOut, CString* pstrField)
{
    // Copied with its terminating zero because the closing quote is overwritten below and the
    // caller's line is const.
    std::vector<char> text(pszLine, pszLine + std::strlen(pszLine) + 1);
    char* pszText = text.data();
    size_t nLength = text.size() - 1;
    if (nLength > 0 && pszText[0] == '"') {
        pszText[nLength - 1] = '\0';  // the closing quote, or the opening one of a lone '"'
        ++pszText;
    }
    char* apFields[kMaxFields] = {};
    const int nFields = SplitFields(pszText, apFields, kMaxFields, nullptr);
    // Reported apart from a bad field, and pstrField is left untouched in this case.
    if (nFields < COMMAND_LINE_MIN_FIELDS)
        return COMMAND_LINE_NOT_FROM_HALL;

    long long anValues[COMMAND_LINE_MIN_FIELDS] = {};
    for (const NumberField& number : kNumbers) {
        if (!ReadNumber(apFields[number.nIndex], number.nMin, number.nMax, &anValues[number.nIndex])) {
            NameField(number.nIndex, number.pszName, pstrField);
            return COMMAND_LINE_BAD_FIELD;
        }
    }
    // Filled locally, so *pOut keeps its old contents when a later field is refused.
    GameCommandLine line;
    if (!ReadText(apFields[1], sizeof line.szServer, false, line.szServer)) {
        NameField(1, "server address", pstrField);
        return COMMAND_LINE_BAD_FIELD;
    }
    if (nFields > 10 && !ReadText(apFields[10], sizeof line.szCaption, true, line.szCaption)) {
        NameField(10, "caption", pstrField);
        return COMMAND_LINE_BAD_FIELD;
    }
    long long nPort = 0;
    // A missing port, an empty one and "0" all leave nPort at 0, which selects nDefaultPort below.
    if (nFields > 11 && *apFields[11] && !ReadNumber(apFields[11], 0, 65535, &nPort)) {
        NameField(11, "port", pstrField);
        return COMMAND_LINE_BAD_FIELD;
    }
    line.nGameId = static_cast<int>(anValues[0]);
    line.nRoomId = static_cast<int>(anValues[2]);
    // The conversion brings both spellings together: -1 and 4294967295 give the same 32-bit word.
    line.dwHallWnd = static_cast<uint32_t>(anValues[3]);
    line.nKept = static_cast<int>(anValues[4]);
    line.nUserId = static_cast<int>(anValues[5]);
    line.nTableNo = static_cast<int>(anValues[6]);
    line.nChair = static_cast<int>(anValues[7]);
    line.bLookOn = static_cast<int>(anValues[8]);
    line.nPort = nPort ? static_cast<int>(nPort) : nDefaultPort;
    *pOut = line;
    return COMMAND_LINE_OK;
}

CString BuildRestartCommandLine(const GameCommandLine& line)
{
    CString strLine;
    // The handle goes out signed, so 4294967295 is written as -1 and read back as the same word.
    // The watcher field is written as 0 whatever bLookOn holds, and the port is the one already
    // resolved, so a nonzero port does not depend on the default when read again.
    strLine.Format("\"%d|%s|%d|%d|%d|%d|%d|%d|%d|%d|%s|%d\"", line.nGameId, line.szServer, line.nRoomId,
                   static_cast<int>(line.dwHallWnd), line.nKept, line.nUserId, line.nTableNo, line.nChair, 0, 1,
                   line.szCaption, line.nPort);
    return strLine;
}
