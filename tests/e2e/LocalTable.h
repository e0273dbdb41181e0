#pragma once
// The local table of the whole-table tests: the stand-in server of the host
// build, and per client a folder of its own holding the Windows build's
// programs, where the stand-in hall (under Wine) starts the client. The
// folders and the Wine environment come from ./run:
//   VMBQ_E2E_WIN_BIN   the win build's bin/      VMBQ_E2E_HOST_BIN  the host build's bin/
//   VMBQ_E2E_WORK      a scratch folder           WINEPREFIX, DISPLAY the harness's prefix and display
// Every program started here is ended, by its pid, when the table goes.

#include "tests/e2e/ChildProcess.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The [UNATTENDED] settings of a client (see the client's CUnattendedPlay).
struct UnattendedIni {
    int bAutoPlay = 1;
    int nRounds = 0;
    int bScreenshot = 0;
    int nTickMs = 200;
    int nBoxSeconds = 2;
    int nReplySeconds = 0;
    int bSeeCards = 0;
    int bExitRequest = 0;
    int nFetchPauseMs = 0;
};

class CLocalTable {
public:
    // The table's scratch folder is <VMBQ_E2E_WORK>/<name>, made empty.
    explicit CLocalTable(const std::string& name);
    ~CLocalTable();
    CLocalTable(const CLocalTable&) = delete;
    CLocalTable& operator=(const CLocalTable&) = delete;

    // 1 when the folders from ./run exist.
    static int HasEnvironment(std::string* pMissing);

    // A client folder of its own: the win build's programs and files (not
    // its tests) and the program ini. Its path, with a trailing '/'.
    std::string MakeClient(const std::string& name, const UnattendedIni& ini);
    // Starts the stand-in server with the options (robots, step ...) and
    // the table's record; its port, 0 when it did not start listening.
    int StartServer(const std::vector<std::string>& options, int nPort = 0);
    CChildProcess& GetServer() { return m_server; }
    // Starts Hall.exe in the client's folder with the options.
    CChildProcess& StartHall(const std::string& client, const std::vector<std::string>& options);

    const std::string& GetFolder() const { return m_folder; }
    std::string GetRecordPath() const { return m_folder + "rounds.txt"; }
    // The client's log (the daily file in its folder), empty before it writes.
    static std::string ClientLog(const std::string& client);
    // The pid of the client running from the folder, 0 for none.
    static int FindClientPid(const std::string& client);
    // The same for a client known to run: a reading of /proc while other
    // processes come and go can miss an entry, so it is read again for up to
    // nMs before the answer is 0.
    static int WaitForClientPid(const std::string& client, int nMs);
    // The peak resident size (kB) of a process, 0 when unknown.
    static long PeakResidentKb(int nPid);

    static std::string ReadText(const std::string& path);
    // Polls the condition every 50 ms for up to nMs; its last value.
    static bool WaitFor(const std::function<bool()>& done, int nMs);

private:
    std::string m_folder;
    CChildProcess m_server;
    std::vector<std::unique_ptr<CChildProcess>> m_halls;
};
