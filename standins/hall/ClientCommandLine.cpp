/*
 * Builds the '|'-separated argument line from the hall's settings and window, and starts the
 * client with it. Texts are GBK until StartClient widens them for the Unicode process call.
 */
#include "standins/hall/ClientCommandLine.h"

#include "platform/mfc/win/TextConv.h"
#include "support/Log.h"

#include <cstdint>
#include <vector>

CString BuildClientArguments(const HallSettings& settings, HWND hHall)
{
    CString line;
    line.Format("%d|%s|%d|%d|%d|%d|%d|%d|%d|%d|%s|%d", int(HALL_GAME_ID), static_cast<const char*>(settings.strServer),
                int(HALL_ROOM_ID), static_cast<int>(reinterpret_cast<intptr_t>(hHall)), 0, settings.nUserId,
                settings.nTableNo, settings.nChair, settings.bWatcher, 0, HALL_CAPTION, settings.nPort);
    return line;
}

BOOL StartClient(const char* pszProgram, const CString& arguments, PROCESS_INFORMATION* pInfo)
{
    const std::wstring program = GbkToWide(pszProgram);
    std::wstring line = L"\"" + program + L"\" " + GbkToWide(arguments);
    // CreateProcessW may write into its command line, so it gets a modifiable, null-terminated
    // copy. The path is quoted so that blanks in it do not split it.
    std::vector<wchar_t> writable(line.begin(), line.end());
    writable.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    if (!CreateProcessW(program.c_str(), writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        pInfo)) {
        ZkmLog("hall: %s cannot be started (error %lu)", pszProgram, GetLastError());
        return FALSE;
    }
    return TRUE;
}
