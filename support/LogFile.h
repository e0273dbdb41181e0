#pragma once
// The daily log file in the program's folder, "<base><YYYYMMDD>.log", shared
// by every log of the process (the support log and the engine log): one
// writer behind one lock, so lines of different logs never mix inside the
// file. Each append opens, writes and closes the file; the date of the line
// chooses the file, so lines after midnight go to the next day's file.
//
// A log formats its own line, takes the time from LogFileGetTime and hands
// the finished bytes to LogFileAppend.

#include <cstddef>

// Local calendar time, month 1-12, hour 0-23.
struct LogTime {
    int nYear;
    int nMonth;
    int nDay;
    int nHour;
    int nMinute;
    int nSecond;
};

typedef void (*LogClockProc)(LogTime* pTime);

// The local time from the clock in use: the system clock unless a test
// replaced it.
void LogFileGetTime(LogTime* pTime);

// Replaces the clock (tests); null restores the system clock.
void LogFileSetClock(LogClockProc pfnClock);

// Writes "<base><YYYYMMDD>.log" for the date into pszName.
// 1 on success, 0 when it does not fit into nSize bytes.
int LogFileMakeName(char* pszName, size_t nSize, const char* pszBase, const LogTime& time);

// Appends nSize bytes, unchanged (binary, so "\r\n" stays), to the daily
// file of the base name and date in the program's folder, under the log file
// lock. 1 on success, 0 when the file could not be written (the line is lost;
// logs do not report that further).
int LogFileAppend(const char* pszBase, const LogTime& time, const void* pData, size_t nSize);

// Platform side (win/, posix/) -------------------------------------------------

// The system's local time.
void LogFileSystemTime(LogTime* pTime);

// Appends nSize bytes to the file pszName (a plain ASCII file name, no
// folder) in the folder of the running executable: open, write, close.
// 1 on success, 0 on failure.
int LogFileAppendInProgramFolder(const char* pszName, const void* pData, size_t nSize);
