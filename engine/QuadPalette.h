#pragma once
// The shared palette (.quad file): a 32-byte NUL-padded name, a u16 entry
// count (cut to 256), then count entries of R, G, B.

#include <cstddef>
#include <cstdint>

#include "engine/EngineImage.h"

const int QUAD_HEADER_SIZE = IMAGE_PALETTE_NAME_LEN + 2;

struct CGlobalPalette {
    char m_szName[IMAGE_PALETTE_NAME_LEN + 1] = {};
    uint8_t m_RGB[IMAGE_PALETTE_ENTRIES * 3] = {};
    int m_nCount = 0;

    // Fills the palette from .quad bytes; entries past the stored ones keep
    // their values. Returns 1, or 0 (logged, palette unchanged) for null or
    // data shorter than its header or its entries.
    int CopyFrom(const uint8_t* pData, size_t nSize);
    const uint8_t* GetRGB() const { return m_RGB; }
};
