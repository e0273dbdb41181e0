#pragma once
// A program the whole-table tests start: its output into a file, waited for
// with a limit, and ended by its pid (at the latest when the object goes).

#include <csignal>
#include <string>
#include <sys/types.h>
#include <vector>

class CChildProcess {
public:
    CChildProcess() = default;
    ~CChildProcess() { Kill(); }
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // Starts argv[0] (found on PATH) in the folder, standard output and error
    // appended to the file. 1, or 0 when it could not be started or still runs.
    int Start(const std::vector<std::string>& argv, const std::string& folder, const std::string& output);
    // Waits up to nMs for the end; 1 when it has ended, its status then in
    // GetExitCode (the signal number + 128 for a signalled end).
    int Wait(int nMs);
    int IsRunning() { return m_pid > 0 && !Wait(0); }
    // Sends the signal and waits for the end.
    void Kill(int nSignal = SIGKILL);
    pid_t GetPid() const { return m_pid; }
    int GetExitCode() const { return m_nExitCode; }

private:
    pid_t m_pid = -1;
    int m_bEnded = 0;
    int m_nExitCode = -1;
};
