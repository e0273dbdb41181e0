/*
 * Holds a picture as 32-bit pixels in rows without padding, and copies, scales and draws into it.
 * Resize fixes the size and blanks the content; the other methods keep the size and clip to it or
 * scale to fit it. Copying takes pixels to the same coordinates, while stretching averages blocks
 * of source pixels.
 */
#include "engine/FrameSurface.h"

#include <algorithm>
#include <cstring>

void CFrameSurface::Resize(int nWidth, int nHeight)
{
    // One bad dimension empties both, so width and height are either both positive or both 0.
    if (nWidth < 1 || nHeight < 1)
        nWidth = nHeight = 0;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_pixels.assign(static_cast<size_t>(nWidth) * nHeight, 0);
}

// The frame must be nWidth * nHeight pixels of 4 bytes, tightly packed. Right and bottom edges are
// exclusive, and each rectangle is cut to both the frame and this surface.
void CFrameSurface::CopyRects(const uint8_t* pFrame, int nWidth, int nHeight, const std::vector<RECT>& arrRects)
{
    if (!pFrame)
        return;
    for (const RECT& rc : arrRects) {
        const int nLeft = std::max<int>(rc.left, 0);
        const int nRight = std::min({ static_cast<int>(rc.right), nWidth, m_nWidth });
        const int nTop = std::max<int>(rc.top, 0);
        const int nBottom = std::min({ static_cast<int>(rc.bottom), nHeight, m_nHeight });
        // Without this test a negative width would turn into a huge size_t in memcpy. An empty
        // height needs no test, since the row loop does not run.
        if (nLeft >= nRight)
            continue;
        for (int y = nTop; y < nBottom; ++y)
            memcpy(&m_pixels[static_cast<size_t>(y) * m_nWidth + nLeft],
                   pFrame + (static_cast<size_t>(y) * nWidth + nLeft) * 4,
                   static_cast<size_t>(nRight - nLeft) * 4);
    }
}

void CFrameSurface::CopyFrom(const CFrameSurface& source)
{
    // Only the area common to both surfaces is copied; the rest of this one keeps its pixels.
    const std::vector<RECT> whole = { RECT{ 0, 0, source.m_nWidth, source.m_nHeight } };
    CopyRects(reinterpret_cast<const uint8_t*>(source.GetPixels()), source.m_nWidth, source.m_nHeight, whole);
}

// Each target pixel averages the source block it covers: from 5 columns to 2, the blocks are
// columns 0-1 and 2-4. The source must be another surface, as pixels are written while reading
// goes on.
void CFrameSurface::StretchFrom(const CFrameSurface& source)
{
    if (IsEmpty() || source.IsEmpty())
        return;
    for (int y = 0; y < m_nHeight; ++y) {
        const int sy0 = static_cast<int>(static_cast<int64_t>(y) * source.m_nHeight / m_nHeight);
        // At least one row is taken, which enlarging depends on: from 2 rows to 4, row 0 would
        // otherwise span 0 to 0 and n would be 0.
        const int sy1 = std::max(sy0 + 1, static_cast<int>(static_cast<int64_t>(y + 1) * source.m_nHeight / m_nHeight));
        for (int x = 0; x < m_nWidth; ++x) {
            const int sx0 = static_cast<int>(static_cast<int64_t>(x) * source.m_nWidth / m_nWidth);
            const int sx1 = std::max(sx0 + 1, static_cast<int>(static_cast<int64_t>(x + 1) * source.m_nWidth / m_nWidth));
            uint64_t sum[4] = {};
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    const uint32_t p = source.GetPixel(sx, sy);
                    for (int c = 0; c < 4; ++c)
                        sum[c] += (p >> (8 * c)) & 0xFF;
                }
            const uint64_t n = static_cast<uint64_t>(sx1 - sx0) * (sy1 - sy0);
            uint32_t nPixel = 0;
            // Channels are averaged separately, and adding n / 2 rounds to nearest: a sum of 3
            // over 2 pixels gives 2.
            for (int c = 0; c < 4; ++c)
                nPixel |= static_cast<uint32_t>((sum[c] + n / 2) / n) << (8 * c);
            m_pixels[static_cast<size_t>(y) * m_nWidth + x] = nPixel;
        }
    }
}

void CFrameSurface::Plot(int x, int y, uint32_t nPixel)
{
    if (x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight)
        m_pixels[static_cast<size_t>(y) * m_nWidth + x] = nPixel;
}

void CFrameSurface::DrawOutline(const RECT& rc, uint32_t nPixel)
{
    // Right and bottom are inclusive here, unlike in CopyRects: 0,0,9,9 frames 10 x 10 pixels.
    // Clamping merely shortens the loops; the sides are plotted at their true positions, and Plot
    // drops those lying outside.
    const int nLeft = std::max<int>(rc.left, 0), nRight = std::min<int>(rc.right, m_nWidth - 1);
    const int nTop = std::max<int>(rc.top, 0), nBottom = std::min<int>(rc.bottom, m_nHeight - 1);
    for (int x = nLeft; x <= nRight; ++x) {
        Plot(x, rc.top, nPixel);
        Plot(x, rc.bottom, nPixel);
    }
    for (int y = nTop; y <= nBottom; ++y) {
        Plot(rc.left, y, nPixel);
        Plot(rc.right, y, nPixel);
    }
}
