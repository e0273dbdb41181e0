// Hall [--server HOST] [--port N] [--user ID] [--name NAME] [--table N]
//      [--chair N] [--watch-chair N] [--player ID] [--room-flags N] [--client PATH]
//      [--reports FILE] [--watchers N] [--leave-chair N] [--leave-after MS] [--web URL]
//      [--no-start]
//
// The stand-in game hall: writes the launcher ini that names it, its own ini,
// the player's file and the portraits beside it, starts the client (default
// vmbq.exe beside it) with the table's command line, serves the client's
// messages and logs them (default hall-reports.txt beside it). It ends when
// the client has ended. With --no-start it prints the command line, serves
// whichever client names its window and ends once that window is gone.
#include "platform/mfc/win/TextConv.h"
#include "standins/hall/ClientCommandLine.h"
#include "standins/hall/HallFiles.h"
#include "standins/hall/HallTable.h"
#include "standins/hall/HallWindow.h"
#include "game/GameProtocol.h"
#include "support/FileUtil.h"
#include "support/KeyFile.h"
#include "support/Log.h"
#include "support/win/MachineId.h"

#include <cstdio>
#include <vector>

namespace {

const COLORREF kPortraitColours[TABLE_CHAIRS] = {RGB(200, 40, 40), RGB(40, 160, 40), RGB(40, 80, 200),
                                                 RGB(200, 160, 20)};

int WriteHallFiles(const HallSettings& settings, const char* pszHallDir, const char* pszHallExe)
{
    char szLauncherIni[MAX_PATH];
    if (!GetLauncherIniPath(szLauncherIni) || !WriteLauncherIni(szLauncherIni, pszHallExe) ||
        !WriteHallIni(pszHallDir) || !WritePlayerFile(pszHallDir, settings.nUserId))
        return 0;
    for (int c = 0; c < TABLE_CHAIRS; ++c)
        if (!WritePortrait(pszHallDir, HallPortraitId(c), kPortraitColours[c]))
            return 0;
    return 1;
}

int Fail(const char* pszWhat)
{
    std::fprintf(stderr, "Hall: %s\n", pszWhat);
    ZkmLogTerm();
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    ZkmLogInit("Hall", 0);
    std::vector<CString> args;
    std::vector<const char*> argPointers;
    for (int i = 0; i < argc; ++i)
        args.push_back(WideToGbk(argv[i]));
    for (const CString& arg : args)
        argPointers.push_back(arg);
    HallSettings settings;
    if (!ParseHallOptions(argc, argPointers.data(), &settings)) {
        std::fprintf(stderr, "usage: Hall [--server HOST] [--port N] [--user ID] [--name NAME] [--table N] "
                             "[--chair N] [--watch-chair N] [--player ID] [--room-flags N] [--client PATH] "
                             "[--reports FILE] [--watchers N] [--leave-chair N] [--leave-after MS] [--web URL] "
                             "[--no-start]\n");
        ZkmLogTerm();
        return 2;
    }
    static DeploymentKeys keys;
    if (!LoadDeploymentKeys(&keys))
        return Fail("cannot read vmbq.key beside the program");

    wchar_t exePath[MAX_PATH];
    const DWORD nExe = GetModuleFileNameW(nullptr, exePath, MAX_PATH);
    char szHallDir[MAX_PATH];
    if (nExe == 0 || nExe >= MAX_PATH || !GetExeDir(szHallDir))
        return Fail("the program's folder is unknown");
    const CString hallExe = WideToGbk(exePath, static_cast<int>(nExe));
    if (!WriteHallFiles(settings, szHallDir, hallExe))
        return Fail("cannot write the hall's files");
    if (settings.strClient.IsEmpty())
        settings.strClient = CString(szHallDir) + "vmbq.exe";
    if (settings.strReports.IsEmpty())
        settings.strReports = CString(szHallDir) + "hall-reports.txt";

    CHallReportLog log;
    log.Open(settings.strReports);
    CHallWindow hall(settings, keys.abHallKey, &log);
    if (!hall.Create(TRUE))
        return Fail("cannot create the hall window");
    const CString arguments = BuildClientArguments(settings, hall.GetSafeHwnd());
    PROCESS_INFORMATION client = {};
    if (settings.bStart) {
        if (!StartClient(settings.strClient, arguments, &client))
            return Fail("cannot start the client");
        CloseHandle(client.hThread);
        hall.SetClientProcess(client.hProcess, client.dwProcessId);
    } else {
        std::printf("%s\n", static_cast<const char*>(arguments));
        std::fflush(stdout);
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (client.hProcess)
        CloseHandle(client.hProcess);
    ZkmLogTerm();
    return 0;
}
