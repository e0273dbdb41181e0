#pragma once
// Test helpers for drawing: a memory canvas fenced by guard bytes (so a write
// outside it shows, also without sanitizers) and small pictures.

#include "engine/Raster.h"

#include <cstdint>
#include <cstring>
#include <vector>

// A pixel as B | G << 8 | R << 16 | A << 24.
inline uint32_t Bgra(uint32_t b, uint32_t g, uint32_t r, uint32_t a)
{
    return b | g << 8 | r << 16 | a << 24;
}

class CTestCanvas
{
public:
    CTestCanvas(int nWidth, int nHeight, uint32_t nFill = 0)
        : m_buffer(static_cast<size_t>(nWidth) * nHeight * 4 + 2 * kGuard, kGuardByte)
    {
        m_canvas.m_pPixels = m_buffer.data() + kGuard;
        m_canvas.m_nWidth = nWidth;
        m_canvas.m_nHeight = nHeight;
        Fill(nFill);
    }

    RasterCanvas& Get() { return m_canvas; }
    int Width() const { return m_canvas.m_nWidth; }
    int Height() const { return m_canvas.m_nHeight; }

    void Fill(uint32_t nPixel)
    {
        for (int i = 0; i < Width() * Height(); ++i)
            memcpy(m_canvas.m_pPixels + 4 * i, &nPixel, 4);
    }
    uint32_t At(int x, int y) const
    {
        uint32_t n;
        memcpy(&n, m_canvas.m_pPixels + 4 * (y * Width() + x), 4);
        return n;
    }
    void Set(int x, int y, uint32_t nPixel) { memcpy(m_canvas.m_pPixels + 4 * (y * Width() + x), &nPixel, 4); }
    // Whether the guard bytes around the pixels are untouched.
    bool GuardsIntact() const
    {
        size_t nEnd = m_buffer.size() - kGuard;
        for (size_t i = 0; i < m_buffer.size(); i = (i + 1 == kGuard) ? nEnd : i + 1)
            if (m_buffer[i] != kGuardByte)
                return false;
        return true;
    }
    // Pixels that differ from nPixel.
    int CountNot(uint32_t nPixel) const
    {
        int n = 0;
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x)
                n += At(x, y) != nPixel;
        return n;
    }

private:
    static constexpr size_t kGuard = 64;
    static constexpr uint8_t kGuardByte = 0xA5;
    std::vector<uint8_t> m_buffer;
    RasterCanvas m_canvas;
};

// A picture over bytes the helper keeps.
class CTestPicture
{
public:
    // 32-bit pixels, one frame per nHeight rows.
    static CTestPicture TrueColour(int nWidth, int nHeight, const std::vector<uint32_t>& pixels, uint32_t nFlags)
    {
        CTestPicture p;
        p.m_bytes.resize(pixels.size() * 4);
        memcpy(p.m_bytes.data(), pixels.data(), p.m_bytes.size());
        p.Init(nWidth, nHeight, static_cast<int>(pixels.size()) / (nWidth * nHeight), nFlags);
        return p;
    }
    // Indexed pixels (index, or index and alpha with IMAGE_ALPHA) with an own palette.
    static CTestPicture Indexed(int nWidth, int nHeight, const std::vector<uint8_t>& bytes,
                                const std::vector<uint8_t>& palette, uint32_t nFlags, uint32_t nKey)
    {
        CTestPicture p;
        p.m_bytes = bytes;
        p.m_palette.assign(IMAGE_PALETTE_ENTRIES * 3, 0);
        std::copy(palette.begin(), palette.end(), p.m_palette.begin());
        int nBpp = (nFlags & IMAGE_ALPHA) ? 2 : 1;
        p.Init(nWidth, nHeight, static_cast<int>(bytes.size()) / (nWidth * nHeight * nBpp), nFlags | IMAGE_OWN_PALETTE);
        p.m_picture.m_pPalette = p.m_palette.data();
        p.m_picture.m_nColorKey = nKey;
        return p;
    }

    RasterPicture& Get()
    {
        m_picture.m_pPixels = m_bytes.data();
        if (!m_palette.empty())
            m_picture.m_pPalette = m_palette.data();
        return m_picture;
    }

private:
    void Init(int nWidth, int nHeight, int nFrames, uint32_t nFlags)
    {
        m_picture.m_nWidth = nWidth;
        m_picture.m_nHeight = nHeight;
        m_picture.m_nFrames = nFrames;
        m_picture.m_nFlags = nFlags;
        m_picture.m_nPixelBytes = static_cast<uint32_t>(m_bytes.size());
    }

    std::vector<uint8_t> m_bytes;
    std::vector<uint8_t> m_palette;
    RasterPicture m_picture;
};

// An unrotated sprite of the given size whose top-left corner is (x, y).
inline RasterSprite SpriteAt(int x, int y, int nWidth, int nHeight, double dRotation = 0, uint32_t nFlags = 0)
{
    RasterSprite s;
    s.m_nViewX = s.m_nCenterX = x + (nWidth + 1) / 2;
    s.m_nViewY = s.m_nCenterY = y + (nHeight + 1) / 2;
    s.m_nWidth = nWidth;
    s.m_nHeight = nHeight;
    s.m_dRotation = dRotation;
    s.m_nDrawFlags = nFlags;
    return s;
}
