#pragma once
// Test helper: pins the log clock to one day so the engine log's lines land
// in a known daily file (in the program's folder, the tests' working
// directory), and reads that file back. The file is removed before and after.

#include "support/LogFile.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

class CLogCapture
{
public:
    CLogCapture()
    {
        s_now = { 2012, 3, 7, 9, 5, 31 };
        LogFileSetClock(FixedClock);
        Clear();
    }
    ~CLogCapture()
    {
        LogFileSetClock(nullptr);
        Clear();
    }

    static void SetTime(const LogTime& time) { s_now = time; }

    // Bytes of the daily file of the given day.
    static std::string Read(const char* pszFile = "Game20120307.log")
    {
        std::ifstream in(pszFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void Clear()
    {
        remove("Game20120307.log");
        remove("Game20120308.log");
    }

private:
    static void FixedClock(LogTime* pTime) { *pTime = s_now; }
    static inline LogTime s_now{};
};
