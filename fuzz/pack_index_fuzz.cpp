// Pack index reader on arbitrary bytes: it must never read outside them, and
// every entry it accepts must lie inside the pack.

#include "engine/EngineSupport.h"
#include "engine/PackIndex.h"
#include "support/LogFile.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Every refused input writes a log line. The run logs under a day whose file
// is a folder, so the lines are dropped instead of filling the disk.
void FuzzClock(LogTime* pTime)
{
    *pTime = { 1999, 1, 1, 0, 0, 0 };
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    mkdir((std::string(GetExeFolder()) + "Game19990101.log").c_str(), 0755);
    LogFileSetClock(FuzzClock);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FILE* pFile = fmemopen(const_cast<uint8_t*>(pData), nSize, "rb");
    if (!pFile)
        return 0;
    CPackIndex index;
    if (index.ReadIndex(pFile, "fuzz.kzr"))
    {
        for (int bMore = index.HasEntry(); bMore; bMore = index.Next(0))
        {
            PackEntry entry;
            index.GetEntry(&entry);
            if (entry.nSize == 0 || static_cast<uint64_t>(entry.nOffset) + entry.nSize > nSize)
                abort();
        }
    }
    fclose(pFile);
    return 0;
}
