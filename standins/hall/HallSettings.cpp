/*
 * Turns the hall's command line into a HallSettings, where a field no option names keeps its
 * default. ParseHallOptions hands each option and its value to ReadOption, which picks the field
 * and lets ReadNumber or ReadText check the value before storing it. The first refusal ends the
 * parse with earlier options already stored, so after a 0 the settings are half filled. The
 * watcher's id is checked last, since chair, user and player may come in any order.
 */
#include "standins/hall/HallSettings.h"

#include "framework/HallRecords.h"
#include "game/GameProtocol.h"
#include "support/Log.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

const char HALL_CAPTION[] = "四色牌";
const char HALL_PLAYER_NAME[] = "玩家";

namespace {

// A number of the range, decimal or 0x hexadecimal, into *pOut.
template <class Number>
bool ReadNumber(const char* pszText, long long nMin, long long nMax, Number* pOut)
{
    char* pEnd = nullptr;
    errno = 0;
    // Base 0 reads the prefix: 0x10 is 16, and a leading 0 means octal, so 010 is 8. strtoll sets
    // errno on overflow but does not clear it, hence the reset above.
    const long long n = std::strtoll(pszText, &pEnd, 0);
    if (errno != 0 || pEnd == pszText || *pEnd != '\0' || n < nMin || n > nMax)
        return false;
    *pOut = static_cast<Number>(n);
    return true;
}

// A text that fits nField bytes with its NUL and cannot break a field.
bool ReadText(const char* pszText, size_t nField, CString* pOut)
{
    const size_t n = std::strlen(pszText);
    // A field of 32 takes at most 31 bytes. The search goes byte by byte, so a GBK character whose
    // second byte equals '|' is refused too.
    if (n == 0 || n >= nField || std::strpbrk(pszText, "|\"") != nullptr)
        return false;
    *pOut = pszText;
    return true;
}

bool ReadOption(const char* pszOption, const char* pszValue, HallSettings* p)
{
    const auto is = [pszOption](const char* pszName) { return std::strcmp(pszOption, pszName) == 0; };
    if (is("--server"))
        return ReadText(pszValue, 32, &p->strServer);
    if (is("--name"))
        return ReadText(pszValue, 32, &p->strName);
    if (is("--client"))
        return ReadText(pszValue, 260, &p->strClient);
    if (is("--reports"))
        return ReadText(pszValue, 260, &p->strReports);
    if (is("--web"))
        return ReadText(pszValue, 64, &p->strWeb);
    if (is("--port"))
        return ReadNumber(pszValue, 1, 65535, &p->nPort);
    if (is("--user"))
        return ReadNumber(pszValue, 1, INT_MAX, &p->nUserId);
    if (is("--table"))
        return ReadNumber(pszValue, 0, 9999, &p->nTableNo);
    if (is("--chair"))
        return ReadNumber(pszValue, 0, TABLE_CHAIRS - 1, &p->nChair);
    if (is("--watch-chair")) {
        // Shares nChair with --chair, so the later of the two sets the seat, but a later --chair
        // does not end watching.
        p->bWatcher = 1;
        return ReadNumber(pszValue, 0, TABLE_CHAIRS - 1, &p->nChair);
    }
    if (is("--player"))
        return ReadNumber(pszValue, 1, INT_MAX, &p->nPlayerId);
    if (is("--room-flags"))
        return ReadNumber(pszValue, 0, UINT32_MAX, &p->dwRoomFlags);
    if (is("--watchers"))
        return ReadNumber(pszValue, 0, HALL_WATCHERS + 1, &p->nWatchers);
    if (is("--leave-chair"))
        return ReadNumber(pszValue, 0, TABLE_CHAIRS - 1, &p->nLeaveChair);
    if (is("--leave-after"))
        return ReadNumber(pszValue, 0, 600000, &p->nLeaveAfterMs);
    return false;
}

}  // namespace

int ParseHallOptions(int argc, const char* const* argv, HallSettings* pSettings)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-start") == 0) {
            pSettings->bStart = 0;
            continue;
        }
        // The next argument is taken as the value whatever it looks like: "--name --no-start"
        // names the user "--no-start".
        if (i + 1 >= argc || !ReadOption(argv[i], argv[i + 1], pSettings)) {
            ZkmLog("hall: option %s refused", argv[i]);
            return 0;
        }
        ++i;
    }
    for (int c = 0; pSettings->bWatcher && c < TABLE_CHAIRS; ++c) {
        // FindHallUser looks through the players first, so with a shared id the watcher's own
        // record could not be found.
        if (TableUserId(pSettings->nChair, pSettings->nPlayerId, c) == pSettings->nUserId) {
            ZkmLog("hall: the watcher %d has the id of the player of chair %d", pSettings->nUserId, c);
            return 0;
        }
    }
    return 1;
}
