#pragma once
// FontState: how the markup text drawer sets its characters. A plain record
// copied whole; tags change it while a text is drawn.

#include <cstdint>

struct FontState
{
    char szFace[32];       // NUL-terminated GBK face name
    uint32_t nColor;       // 0x00BBGGRR; the top byte is ignored
    int32_t nSize;         // character height in pixels
    int32_t nWideAdvance;  // advance of a double-byte character
    int32_t nWeight;       // 400 normal, 700 bold
    int32_t nPitch;        // extra pixels before every character of a line but its first
    int32_t nRowSpace;     // extra pixels between lines
    int32_t nLeftMargin;   // from the buffer's left edge
    int32_t nRightMargin;  // from the buffer's right edge
    int32_t bWrap;         // 1 wrap at the right margin, 0 stop there
    int32_t bUnderline;
    int32_t bItalic;
};
static_assert(sizeof(FontState) == 76, "FontState is copied and stored as a 76-byte record");
