/*
 * Starts a program with posix_spawnp, watches it with waitpid and ends it by signal. Start sets
 * the pid and clears the ended flag, and Wait sets that flag once it has reaped the process. Kill
 * and Wait do nothing after that, because the system may give a reaped pid to another process.
 */
#include "tests/e2e/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

int CChildProcess::Start(const std::vector<std::string>& argv, const std::string& folder, const std::string& output)
{
    // A program that ended may be started again.
    if (argv.empty() || (m_pid > 0 && !m_bEnded))
        return 0;
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // File actions run in order, so a relative output path is opened from the caller's folder
    // before the child changes to its own.
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    const int nError = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (nError != 0)
        return 0;
    m_pid = pid;
    m_bEnded = 0;
    m_nExitCode = -1;
    return 1;
}

int CChildProcess::Wait(int nMs)
{
    if (m_pid <= 0 || m_bEnded)
        return 1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    for (;;) {
        int nStatus = 0;
        const pid_t done = ::waitpid(m_pid, &nStatus, WNOHANG);
        // With ECHILD there is no child left to report on: nStatus stays 0 and the exit code reads
        // 0.
        if (done == m_pid || (done < 0 && errno == ECHILD)) {
            m_bEnded = 1;
            m_nExitCode = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
            return 1;
        }
        // Checked after waitpid, so Wait(0) still looks once.
        if (std::chrono::steady_clock::now() >= end)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void CChildProcess::Kill(int nSignal)
{
    if (m_pid <= 0 || m_bEnded)
        return;
    ::kill(m_pid, nSignal);
    if (!Wait(5000)) {
        ::kill(m_pid, SIGKILL);
        Wait(5000);
    }
}
