#pragma once
// CFrameSurface: a 32-bit picture (B, G, R, A per pixel, rows top-down) that
// the engine core presents frames through: its back, overlay and stretch
// buffers, and whatever the host paints from. Rectangles are half-open,
// except the outline, which covers both its edges as a closed GDI path does.

#include "platform/mfc/core/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A pixel value of a 0x00BBGGRR colour, opaque.
inline uint32_t PixelOfColor(uint32_t nColor)
{
    return 0xFF000000u | ((nColor & 0xFF) << 16) | (nColor & 0xFF00) | ((nColor >> 16) & 0xFF);
}

class CFrameSurface
{
public:
    // Zero-filled; sizes below 1 leave an empty surface.
    void Resize(int nWidth, int nHeight);
    void Free() { Resize(0, 0); }
    int IsEmpty() const { return m_pixels.empty() ? 1 : 0; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    uint32_t* GetPixels() { return m_pixels.data(); }
    const uint32_t* GetPixels() const { return m_pixels.data(); }
    uint32_t GetPixel(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_nWidth + x]; }

    // The rectangles of a 32-bit frame of the same layout, cut to both sizes.
    void CopyRects(const uint8_t* pFrame, int nWidth, int nHeight, const std::vector<RECT>& arrRects);
    // The whole of a surface, cut to both sizes, at (0, 0).
    void CopyFrom(const CFrameSurface& source);
    // The source scaled to this surface's size: each pixel the average of the
    // source pixels it covers (at least one), so uniform areas keep their colour.
    void StretchFrom(const CFrameSurface& source);
    // The closed outline left,top - right,top - right,bottom - left,bottom, clipped.
    void DrawOutline(const RECT& rc, uint32_t nPixel);

private:
    void Plot(int x, int y, uint32_t nPixel);

    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<uint32_t> m_pixels;
};
