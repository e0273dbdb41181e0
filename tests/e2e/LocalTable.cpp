/*
 * Builds a work folder for one test, runs a table server and Wine clients in it, and reads their
 * state back from text files and /proc. The paths come from environment variables, so
 * HasEnvironment belongs before the constructor, which empties the folder. MakeClient returns the
 * client folder that StartHall, ClientLog and FindClientPid then take as their key. StartServer
 * and WaitForClientPid both rest on WaitFor, which polls a condition up to a time limit.
 */
#include "tests/e2e/LocalTable.h"

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Env(const char* pszName)
{
    const char* psz = std::getenv(pszName);
    return psz ? psz : "";
}

std::string Folder(const char* pszName)
{
    // An unset variable stays an empty string and does not turn into "/", the root folder.
    std::string path = Env(pszName);
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

}  // namespace

CLocalTable::CLocalTable(const std::string& name) : m_folder(Folder("VMBQ_E2E_WORK") + name + "/")
{
    std::error_code error;
    // Clears what an earlier run left, so its logs cannot be read as this run's. The error codes
    // keep the constructor from throwing.
    fs::remove_all(m_folder, error);
    fs::create_directories(m_folder, error);
}

CLocalTable::~CLocalTable()
{
    // Halls end in reverse order of their start and the server last. Each Kill waits for its
    // process before the next one is signalled.
    for (auto it = m_halls.rbegin(); it != m_halls.rend(); ++it)
        (*it)->Kill(SIGTERM);
    m_server.Kill(SIGTERM);
}

int CLocalTable::HasEnvironment(std::string* pMissing)
{
    for (const char* pszName : { "VMBQ_E2E_WIN_BIN", "VMBQ_E2E_HOST_BIN", "VMBQ_E2E_WORK", "WINEPREFIX", "DISPLAY" }) {
        if (Env(pszName).empty()) {
            *pMissing = pszName;
            return 0;
        }
    }
    return 1;
}

std::string CLocalTable::MakeClient(const std::string& name, const UnattendedIni& ini)
{
    const std::string client = m_folder + name + "/";
    fs::create_directories(client);
    // The programs and the files they load, never what tests left in bin/.
    for (const char* pszLeaf : { "vmbq.exe", "Hall.exe", "lcSkin.dll", "vmbq.key", "skins", "sound" }) {
        const fs::path from = fs::path(Folder("VMBQ_E2E_WIN_BIN")) / pszLeaf;
        // An item that is absent from the build folder is skipped without an error.
        if (fs::exists(from))
            fs::copy(from, client + pszLeaf, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    // Binary mode writes the \r\n line ends exactly as given.
    std::ofstream out(client + "vmbq.ini", std::ios::binary | std::ios::trunc);
    out << "[UNATTENDED]\r\nAutoPlay=" << ini.bAutoPlay << "\r\nRounds=" << ini.nRounds
        << "\r\nScreenshot=" << ini.bScreenshot << "\r\nTickMs=" << ini.nTickMs
        << "\r\nBoxSeconds=" << ini.nBoxSeconds << "\r\nReplySeconds=" << ini.nReplySeconds << "\r\n";
    out << "SeeCards=" << ini.bSeeCards << "\r\nExitRequest=" << ini.bExitRequest << "\r\n";
    // The key is left out unless a pause is set.
    if (ini.nFetchPauseMs > 0)
        out << "FetchPauseMs=" << ini.nFetchPauseMs << "\r\n";
    return client;
}

int CLocalTable::StartServer(const std::vector<std::string>& options, int nPort)
{
    std::vector<std::string> argv = { Folder("VMBQ_E2E_HOST_BIN") + "tableserver" };
    // Without a positive port the argument is omitted, and the port is learned from the server's
    // output below.
    if (nPort > 0)
        argv.push_back(std::to_string(nPort));
    argv.insert(argv.end(), { "--record", GetRecordPath(), "--key", Folder("VMBQ_E2E_WIN_BIN") + "vmbq.key" });
    argv.insert(argv.end(), options.begin(), options.end());
    const std::string output = m_folder + "server.txt";
    // Output is appended, so a restarted server's text follows the earlier one's. If 900 bytes are
    // there already, the search starts at 900 and cannot find the old port.
    const size_t nFrom = ReadText(output).size();
    if (!m_server.Start(argv, m_folder, output))
        return 0;
    int nListening = 0;
    const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
    WaitFor(
        [&] {
            std::smatch match;
            const std::string text = ReadText(output).substr(nFrom);
            if (std::regex_search(text, match, listening))
                nListening = std::stoi(match[1]);
            // Also stops when the server has ended, so a failed start returns 0 without using up
            // the 10 seconds.
            return nListening > 0 || !m_server.IsRunning();
        },
        10000);
    return nListening;
}

CChildProcess& CLocalTable::StartHall(const std::string& client, const std::vector<std::string>& options)
{
    std::vector<std::string> argv = { "wine", "Hall.exe" };
    argv.insert(argv.end(), options.begin(), options.end());
    // The process object is held by pointer, so the returned reference stays valid when m_halls
    // grows. A hall that could not start shows as not running.
    m_halls.push_back(std::make_unique<CChildProcess>());
    m_halls.back()->Start(argv, client, client + "hall-output.txt");
    return *m_halls.back();
}

std::string CLocalTable::ClientLog(const std::string& client)
{
    std::string text;
    std::error_code error;
    // Directory order is unspecified, so several logs are joined in no fixed order. An unreadable
    // folder gives an empty text.
    for (const fs::directory_entry& entry : fs::directory_iterator(client, error)) {
        const std::string leaf = entry.path().filename().string();
        if (leaf.rfind("Game", 0) == 0 && entry.path().extension() == ".log")
            text += ReadText(entry.path().string());
    }
    return text;
}

// A client under Wine is a process whose command line names vmbq.exe and
// whose current folder is the client's.
int CLocalTable::FindClientPid(const std::string& client)
{
    std::error_code error;
    const fs::path wanted = fs::weakly_canonical(client, error);
    DIR* pDir = opendir("/proc");
    if (!pDir)
        return 0;
    int nFound = 0;
    while (const dirent* pEntry = readdir(pDir)) {
        // atoi yields 0 for names that are not numbers, which leaves only the process folders.
        const int nPid = std::atoi(pEntry->d_name);
        if (nPid <= 0)
            continue;
        const std::string base = std::string("/proc/") + pEntry->d_name;
        // The arguments in cmdline are separated by null bytes, which a std::string search passes
        // over.
        const std::string cmdline = ReadText(base + "/cmdline");
        if (cmdline.find("vmbq.exe") == std::string::npos)
            continue;
        // A process may end between these reads; the error code then makes the comparison false
        // where an exception would stop the search. Comparing the folders themselves also copes
        // with symbolic links.
        if (fs::equivalent(fs::read_symlink(base + "/cwd", error), wanted, error)) {
            nFound = nPid;
            break;
        }
    }
    closedir(pDir);
    return nFound;
}

int CLocalTable::WaitForClientPid(const std::string& client, int nMs)
{
    int nPid = 0;
    WaitFor([&] { return (nPid = FindClientPid(client)) > 0; }, nMs);
    return nPid;
}

long CLocalTable::PeakResidentKb(int nPid)
{
    std::istringstream status(ReadText("/proc/" + std::to_string(nPid) + "/status"));
    std::string line;
    // A line such as "VmHWM:   51200 kB" gives 51200: six characters are skipped, and atol passes
    // the blanks and stops at the unit. A process that is gone has no such line and gives 0.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

std::string CLocalTable::ReadText(const std::string& path)
{
    // A file that cannot be opened reads as empty text, which StartServer relies on before the
    // first output exists.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool CLocalTable::WaitFor(const std::function<bool()>& done, int nMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    while (!done()) {
        // The condition is tried once more after the deadline, since it may have come true during
        // the last sleep.
        if (std::chrono::steady_clock::now() >= end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}
