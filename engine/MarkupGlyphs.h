#pragma once
// The font engine behind the markup text drawer: it turns one GBK character
// into its coverage in a cell. The drawer does the layout and the blending.

#include <cstdint>
#include <memory>

class IGlyphRenderer
{
public:
    virtual ~IGlyphRenderer() = default;
    // The font the following characters are rendered in; nSize is the
    // character height in pixels.
    virtual void SelectFont(int nSize, int nWeight, const char* pszFace, int bItalic, int bUnderline) = 0;
    // Renders the character of nBytes (1 or 2) GBK bytes at the cell's
    // top-left corner and writes the coverage (0-255) of its nRows x nColumns
    // pixels, row after row, to pCoverage; 0 when nothing could be rendered.
    virtual int RenderGlyph(const char* pChar, int nBytes, int nRows, int nColumns, uint8_t* pCoverage) = 0;
};

// The system's font engine; null where there is none (the host build), so
// that drawers there lay texts out and measure them without pixels.
std::unique_ptr<IGlyphRenderer> CreateSystemGlyphRenderer();
