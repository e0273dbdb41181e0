/*
 * Names the daily file from the line's own time and calls the platform writer under one
 * process-wide lock, while the time comes from a replaceable clock held in an atomic pointer.
 */
#include "support/LogFile.h"

#include "support/CritSec.h"

#include <atomic>
#include <cstdio>

namespace {

std::atomic<LogClockProc> g_pfnClock{nullptr};

// Built on first use, so a log may write during static initialisation.
CCritSec& LogFileLock()
{
    static CCritSec s_lock;
    return s_lock;
}

} // namespace

void LogFileGetTime(LogTime* pTime)
{
    // Loaded once, so the pointer that is tested is also the one that is called, even if another
    // thread changes the clock.
    LogClockProc pfnClock = g_pfnClock.load();
    (pfnClock ? pfnClock : LogFileSystemTime)(pTime);
}

void LogFileSetClock(LogClockProc pfnClock)
{
    g_pfnClock.store(pfnClock);
}

int LogFileMakeName(char* pszName, size_t nSize, const char* pszBase, const LogTime& time)
{
    int n = std::snprintf(pszName, nSize, "%s%04d%02d%02d.log", pszBase, time.nYear, time.nMonth,
                          time.nDay);
    // snprintf returns the length it needed without the NUL, so a result equal to nSize already
    // means a cut name.
    return n > 0 && static_cast<size_t>(n) < nSize ? 1 : 0;
}

int LogFileAppend(const char* pszBase, const LogTime& time, const void* pData, size_t nSize)
{
    char szName[300];
    if (!LogFileMakeName(szName, sizeof szName, pszBase, time))
        return 0;
    CCritSecLock lock(LogFileLock());
    return LogFileAppendInProgramFolder(szName, pData, nSize);
}
