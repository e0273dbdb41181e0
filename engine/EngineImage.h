#pragma once
// The decoded picture every drawing routine reads, and the shared palette
// record that indexed pictures can point into.
//
// Pixel layout: all frames stacked vertically, frame 0 on top, rows top-down
// without padding. Indexed pictures (flag 2 or 4) have 1 byte per pixel
// (palette index), or 2 (index, alpha) with flag 8; all others 4 (B, G, R, A).

#include <cstdint>

enum EngineImageFlag : uint32_t {
    IMAGE_KEYED = 1,          // has transparent pixels
    IMAGE_GLOBAL_PALETTE = 2, // indexed, palette shared through a CGlobalPalette
    IMAGE_OWN_PALETTE = 4,    // indexed, palette owned by the record
    IMAGE_ALPHA = 8,          // per-pixel alpha
    IMAGE_ANIMATED = 16,      // frame delays present
    IMAGE_EXTRAS = 32,        // .pps only: the two extra values were stored
};

const uint32_t IMAGE_NO_KEY = 0xFF00FF;
const int IMAGE_PALETTE_NAME_LEN = 32;
const int IMAGE_PALETTE_ENTRIES = 256;

struct EngineImage {
    uint32_t m_nId = 0;
    uint16_t m_nWidth = 0;
    uint16_t m_nHeight = 0;
    uint8_t* m_pPixels = nullptr;   // owned
    uint32_t m_nPixelBytes = 0;
    uint32_t m_nColorKey = IMAGE_NO_KEY;
    uint16_t m_nFrames = 0;
    uint32_t m_nFlags = 0;
    // R, G, B per entry. Owned with flag 4, where it always holds 256 entries
    // (zero past the stored ones) so any index byte can be looked up. With
    // flag 2 it is null until the owner binds the shared palette named below.
    uint8_t* m_pPalette = nullptr;
    uint16_t m_nPaletteCount = 0;
    uint32_t* m_pDelays = nullptr;  // m_nFrames entries in ms, owned; null unless flag 16
    uint16_t m_nExtra1 = 0;
    uint16_t m_nExtra2 = 0;
    char m_szPaletteName[IMAGE_PALETTE_NAME_LEN + 1] = {};  // flag 2: the shared palette's name

    EngineImage() = default;
    ~EngineImage() { Free(); }
    EngineImage(const EngineImage&) = delete;
    EngineImage& operator=(const EngineImage&) = delete;

    bool IsIndexed() const { return (m_nFlags & (IMAGE_GLOBAL_PALETTE | IMAGE_OWN_PALETTE)) != 0; }
    bool OwnsPalette() const { return (m_nFlags & (IMAGE_GLOBAL_PALETTE | IMAGE_OWN_PALETTE)) == IMAGE_OWN_PALETTE; }
    int BytesPerPixel() const { return IsIndexed() ? ((m_nFlags & IMAGE_ALPHA) ? 2 : 1) : 4; }

    // Frees what the record owns (never a bound shared palette) and zeroes it.
    void Free()
    {
        Reset();
        m_nId = 0;
        m_nColorKey = 0;
    }

    // Frees what the record owns and returns it to a new record's state,
    // keeping its id: readers start from here.
    void Reset()
    {
        delete[] m_pPixels;
        delete[] m_pDelays;
        if (OwnsPalette())
            delete[] m_pPalette;
        m_nWidth = m_nHeight = 0;
        m_pPixels = nullptr;
        m_nPixelBytes = m_nFlags = 0;
        m_nColorKey = IMAGE_NO_KEY;
        m_nFrames = m_nPaletteCount = 0;
        m_pPalette = nullptr;
        m_pDelays = nullptr;
        m_nExtra1 = m_nExtra2 = 0;
        m_szPaletteName[0] = 0;
    }
};

// Frees the picture's delays, own palette and pixels, then zeroes the record.
inline void FreePps(EngineImage& image) { image.Free(); }
