// Pack index reader on arbitrary bytes: it must never read outside them, and
// every entry it accepts must lie inside the pack.

#include "engine/PackIndex.h"

#include <cstdio>
#include <cstdlib>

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
