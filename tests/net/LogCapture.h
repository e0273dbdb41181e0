#pragma once
// Captures the support log of a test in a file of its own: the log runs under
// a fixed base name and a fixed date while the capture lives, and Text()
// returns everything logged since it began.

#include "support/Log.h"
#include "support/LogFile.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

class CLogCapture {
public:
    CLogCapture()
    {
        LogFileSetClock(FixedClock);
        std::remove(kFile);
        ZkmLogInit("NetTestLog", 0);
    }
    ~CLogCapture()
    {
        ZkmLogTerm();
        LogFileSetClock(nullptr);
        std::remove(kFile);
    }
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    // The tests run in the program's folder, where the log files go.
    std::string Text() const
    {
        std::ifstream in(kFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    static constexpr const char* kFile = "NetTestLog20120307.log";
    static void FixedClock(LogTime* pTime) { *pTime = {2012, 3, 7, 9, 5, 31}; }
};
