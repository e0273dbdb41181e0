#pragma once
// Captures the support log of a test in a file of its own: the log runs under
// the given base name (one per test program: programs run side by side in
// the same folder) and a fixed date while the capture lives, and Text()
// returns everything logged since it began.

#include "support/Log.h"
#include "support/LogFile.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

class CLogCapture {
public:
    explicit CLogCapture(const char* pszBase) : m_file(std::string(pszBase) + "20120307.log")
    {
        LogFileSetClock(FixedClock);
        std::remove(m_file.c_str());
        ZkmLogInit(pszBase, 0);
    }
    // Leaves the log as one never started: default base name, stopped.
    ~CLogCapture()
    {
        ZkmLogInit("ZKMLog", 0);
        ZkmLogTerm();
        LogFileSetClock(nullptr);
        std::remove(m_file.c_str());
    }
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    // The tests run in the program's folder, where the log files go.
    std::string Text() const
    {
        std::ifstream in(m_file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_file;
    static void FixedClock(LogTime* pTime) { *pTime = {2012, 3, 7, 9, 5, 31}; }
};
