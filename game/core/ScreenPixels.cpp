/*
 * Turns captured screen rows into packed RGB. The depth picks one row converter, which then runs
 * once per row, so the pixel loops never test the depth. A depth other than 16 or 32 leaves the
 * output untouched.
 */
#include "game/core/ScreenPixels.h"

#include <cstddef>

namespace {

BYTE Expand5(int nValue)
{
    if (nValue == 0)
        return 0;
    if (nValue == 31)
        return 255;
    // Between the two ends the steps are even: 1 gives 16, 15 gives 128 and 30 gives 248.
    return static_cast<BYTE>(8 * nValue + 8);
}

void Row32ToRgb(const BYTE* pRow, int nWidth, BYTE* pOut)
{
    for (int x = 0; x < nWidth; ++x, pRow += 4, pOut += 3)
    {
        pOut[0] = pRow[2];
        pOut[1] = pRow[1];
        pOut[2] = pRow[0];
    }
}

void Row16ToRgb(const BYTE* pRow, int nWidth, BYTE* pOut)
{
    for (int x = 0; x < nWidth; ++x, pRow += 2, pOut += 3)
    {
        // The low byte comes first; the top bit belongs to no colour and is masked away below.
        const int nPixel = pRow[0] | (pRow[1] << 8);
        pOut[0] = Expand5((nPixel >> 10) & 31);
        pOut[1] = Expand5((nPixel >> 5) & 31);
        pOut[2] = Expand5(nPixel & 31);
    }
}

}  // namespace

int ScreenRowsToRgb(const BYTE* pBits, int nBitsPerPixel, int nWidth, int nHeight, int nStride, BYTE* pRgb)
{
    void (*pfnRow)(const BYTE*, int, BYTE*) = nullptr;
    if (nBitsPerPixel == 32)
        pfnRow = Row32ToRgb;
    else if (nBitsPerPixel == 16)
        pfnRow = Row16ToRgb;
    else
        return 0;
    const size_t nOutStride = static_cast<size_t>(nWidth) * 3;
    for (int y = 0; y < nHeight; ++y)
        pfnRow(pBits + static_cast<size_t>(y) * nStride, nWidth, pRgb + y * nOutStride);
    return 1;
}
