/*
 * Turns UTF-8 text into code points, has stb_truetype rasterise each one into a coverage bitmap,
 * and blends the bitmaps onto a canvas. Load must succeed before text is measured or drawn,
 * because both go through Render and the font state that Load sets up. Render lays the glyphs
 * along a pen on the baseline and reports the box of their ink; Measure and DrawCentred work from
 * that box.
 */
#include "assets/GlyphFont.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

// Defined here so that users of the header need not include stb_truetype.
struct CGlyphFont::Info {
    stbtt_fontinfo font;
};

std::vector<std::string> SplitUtf8(const std::string& strText)
{
    std::vector<std::string> characters;
    for (size_t i = 0; i < strText.size();) {
        const unsigned char c = strText[i];
        size_t nLen = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // A sequence cut short by the end of the text, or by a byte that is not a continuation
        // byte, falls back to length 1. That also ends this loop, and splitting resumes at the
        // next byte.
        for (size_t k = 1; k < nLen; ++k)
            if (i + k >= strText.size() || (strText[i + k] & 0xC0) != 0x80)
                nLen = 1;
        characters.push_back(strText.substr(i, nLen));
        i += nLen;
    }
    return characters;
}

std::vector<int> DecodeUtf8(const std::string& strText)
{
    std::vector<int> points;
    for (const std::string& c : SplitUtf8(strText)) {
        const unsigned char lead = c[0];
        // The mask keeps the payload bits of the lead byte. For the bytes E9 95 BF, E9 & 0F gives
        // 9, the second byte makes it hex 255 and the third hex 957F.
        int nPoint = c.size() == 1 ? lead : lead & (0x3F >> (c.size() - 1));
        for (size_t k = 1; k < c.size(); ++k)
            nPoint = nPoint << 6 | (c[k] & 0x3F);
        points.push_back(nPoint);
    }
    return points;
}

CGlyphFont::CGlyphFont() : m_pInfo(new Info()) {}

CGlyphFont::~CGlyphFont() { delete m_pInfo; }

bool CGlyphFont::Load(const char* szPath)
{
    // Font collections are large: one read, not a character at a time.
    std::ifstream in(szPath, std::ios::binary | std::ios::ate);
    const std::streamoff nSize = in ? std::streamoff(in.tellg()) : 0;
    // stb_truetype keeps a pointer to these bytes, so m_data must stay unchanged while the font is
    // in use.
    m_data.resize(size_t(std::max<std::streamoff>(nSize, 0)));
    in.seekg(0);
    if (m_data.empty() || !in.read(reinterpret_cast<char*>(m_data.data()), nSize))
        return false;
    const int nOffset = stbtt_GetFontOffsetForIndex(m_data.data(), 0);
    return nOffset >= 0 && stbtt_InitFont(&m_pInfo->font, m_data.data(), nOffset) != 0;
}

std::vector<CGlyphFont::Glyph> CGlyphFont::Render(const std::string& strText, const TextStyle& style, int& x0,
                                                  int& y0, int& x1, int& y1) const
{
    const float fScale = stbtt_ScaleForMappingEmToPixels(&m_pInfo->font, float(style.dSize));
    std::vector<Glyph> glyphs;
    // The box starts inside out, so the first inked glyph sets it. A space moves the pen but not
    // the box, and text without ink ends with a box of zeros.
    x0 = y0 = 1 << 20;
    x1 = y1 = -(1 << 20);
    int nPen = 0;
    for (int nPoint : DecodeUtf8(strText)) {
        Glyph g;
        int nAdvance, nBearing;
        stbtt_GetCodepointHMetrics(&m_pInfo->font, nPoint, &nAdvance, &nBearing);
        int gx1, gy1;
        stbtt_GetCodepointBitmapBox(&m_pInfo->font, nPoint, fScale, fScale, &g.x0, &g.y0, &gx1, &gy1);
        g.w = std::max(gx1 - g.x0, 0);
        g.h = std::max(gy1 - g.y0, 0);
        g.coverage.assign(size_t(g.w) * g.h, 0);
        if (g.w && g.h)
            stbtt_MakeCodepointBitmap(&m_pInfo->font, g.coverage.data(), g.w, g.h, g.w, fScale, fScale, nPoint);
        g.x0 += nPen;
        g.nAdvance = int(std::lround(nAdvance * fScale)) + style.nSpacing;
        if (g.w && g.h) {
            x0 = std::min(x0, g.x0), y0 = std::min(y0, g.y0);
            x1 = std::max(x1, g.x0 + g.w), y1 = std::max(y1, g.y0 + g.h);
        }
        nPen += g.nAdvance;
        glyphs.push_back(std::move(g));
    }
    if (x1 < x0)
        x0 = y0 = x1 = y1 = 0;
    return glyphs;
}

void CGlyphFont::Measure(const std::string& strText, const TextStyle& style, int& nWidth, int& nHeight) const
{
    int x0, y0, x1, y1;
    Render(strText, style, x0, y0, x1, y1);
    // The outline widens both sides, the bold shift just the right one.
    nWidth = x1 - x0 + 2 * style.nOutline + style.nBold;
    nHeight = y1 - y0 + 2 * style.nOutline;
}

void CGlyphFont::DrawCentred(CCanvas& canvas, const std::string& strText, double cx, double cy,
                             const TextStyle& style) const
{
    int x0, y0, x1, y1;
    const std::vector<Glyph> glyphs = Render(strText, style, x0, y0, x1, y1);
    // Subtracting x0 makes the ink, not the pen, start at the left edge. With x0 = 1, x1 = 11,
    // nBold = 2 and cx = 50, nLeft is 43 and the ink spans 44 to 56.
    const int nLeft = int(std::lround(cx - (x1 - x0 + style.nBold) / 2.0)) - x0;
    const int nTop = int(std::lround(cy - (y1 - y0) / 2.0)) - y0;
    auto stamp = [&](const Glyph& g, int dx, int dy, Argb c) {
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x)
                canvas.Blend(nLeft + g.x0 + x + dx, nTop + g.y0 + y + dy, c, g.coverage[size_t(y) * g.w + x]);
    };
    const int r = style.nOutline, b = style.nBold;
    // The outlines of all glyphs go down before any fill, so none covers a neighbour's strokes.
    // The offsets lie in discs round both ends of the bold shift: for r = 2 and no bold the limit
    // is 6, which admits (2, 1) but not (2, 2). Offsets that the fill stamps itself are left out.
    if (r > 0 && AlphaOf(style.outline))
        for (const Glyph& g : glyphs)
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r + b; ++dx)
                    if (std::min(dx * dx, (dx - b) * (dx - b)) + dy * dy <= r * r + r && (dx < 0 || dx > b || dy))
                        stamp(g, dx, dy, style.outline);
    // Bold strokes: the glyph again shifted right pixel by pixel.
    for (const Glyph& g : glyphs)
        for (int dx = 0; dx <= b; ++dx)
            stamp(g, dx, 0, style.colour);
}
