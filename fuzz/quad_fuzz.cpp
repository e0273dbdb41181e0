// Feeds arbitrary bytes to the .quad palette reader.
#include <cstddef>
#include <cstdint>

#include "engine/QuadPalette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    CGlobalPalette palette;
    palette.CopyFrom(pData, nSize);
    return 0;
}
