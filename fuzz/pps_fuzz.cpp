// Feeds arbitrary bytes to the .pps reader; any read outside them is a fault.
#include <cstddef>
#include <cstdint>

#include "engine/PpsDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    EngineImage image;
    if (LoadPps(pData, nSize, image)) {
        // Touch the whole buffer so a short allocation shows.
        volatile uint8_t nSum = 0;
        for (uint32_t i = 0; i < image.m_nPixelBytes; i += 61)
            nSum = nSum + image.m_pPixels[i];
    }
    return 0;
}
