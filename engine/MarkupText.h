#pragma once
// CTextDrawer: draws GBK texts with the engine's markup into 32-bit pixel
// buffers (bytes blue, green, red, alpha; alpha 0 is transparent).
//
// A tag is a body of 1 to 255 bytes in angle brackets, read case-insensitively:
// ";"-separated items "name" or "name=value" (color, c, rgb, size, fontname,
// bold, underline, italic, rowspace, pitch, rightmargin, leftmargin, break and
// their "/" closing forms), a "script..." tag kept in GetScriptTags or a "//"
// comment. A tag whose first item is not understood is drawn as text.
//
// Advances are fixed by the size: a double-byte character takes size pixels,
// a single-byte one (size + 1) / 2. Lines wrap at the right margin and end at
// the break tag; each line is laid out once to find its height and again to
// draw it, so characters of different sizes stand on one bottom line.

#include "engine/FontState.h"
#include "engine/MarkupGlyphs.h"
#include "platform/mfc/core/CString.h"

#include <cstdint>
#include <memory>
#include <vector>

class CTextDrawer
{
public:
    // Sizes of 300 and more are not drawn.
    static const int kSizeLimit = 300;

    CTextDrawer();
    ~CTextDrawer();
    CTextDrawer(const CTextDrawer&) = delete;
    CTextDrawer& operator=(const CTextDrawer&) = delete;

    // Takes the glyph renderer (null: layout only), sets the colour to
    // 0xFF7D327D, pitch and rowspace to 0 and empties the script tags. No font
    // exists until the first SetFont.
    void Init(std::unique_ptr<IGlyphRenderer> pGlyphs = CreateSystemGlyphRenderer());
    void Destroy();

    // Nothing happens when a font exists with all five equal; the size is
    // limited to kSizeLimit.
    void SetFont(int nSize, int nWeight, const char* pszFace, int bItalic, int bUnderline);
    // SetFont with the current weight and face, italic and underline off.
    void SetSize(int nSize);
    void SetColor(uint32_t nColor);
    void GetFontState(FontState* pState) const { *pState = m_state; }
    // The record's font and colour, then the whole record.
    void SetFontState(const FontState& state);

    // Lays the text out from pen x and line top y and draws it. The state
    // afterwards is the one the text's tags left, or the one of the call's
    // start when the text did not fit.
    void DrawString(uint32_t* pPixels, int nWidth, int nHeight, int x, int y, const char* pszText);
    // The layout of DrawString over 9,999,999 x 999,999 pixels, drawing
    // nothing: the largest pen x + right margin reached and the bottom of
    // the last line.
    void MeasureString(int x, int y, const char* pszText, int* pnWidest, int* pnHeight);

    // 1 when the tag body (nLength bytes) or the item is accepted, else 0.
    int ParseTag(const char* pBody, int nLength);
    int ApplyTag(const char* pszName, const char* pszValue);

    const std::vector<CString>& GetScriptTags() const { return m_arrScriptTags; }
    void ClearScriptTags() { m_arrScriptTags.clear(); }

private:
    void UpdateAdvances();
    void RestoreSaved() { SetFontState(m_saved); }
    void Layout(int64_t x, int64_t y, const char* pszText);
    // Length of the body of the tag that opens at p, or -1 when no ">"
    // follows within 256 bytes.
    static int FindTagBody(const char* p, int nRemaining);
    void StartLine();
    void NewLine();
    void RewindLine();
    void DrawChar(const char* pChar, int nBytes, int64_t nTopRow);
    void BlendGlyph(int nRows, int nColumns, int64_t nTopRow);
    void SetFace(const char* pszFace);

    IGlyphRenderer* Glyphs() const { return m_pGlyphs.get(); }

    int m_nNarrowAdvance;
    FontState m_state;
    // The state at the start of the string being drawn; closing tags restore
    // from it and colour tags keep the colour they replace in it.
    FontState m_saved;
    std::unique_ptr<IGlyphRenderer> m_pGlyphs;
    std::vector<uint8_t> m_arrCoverage;  // kSizeLimit x kSizeLimit cell
    int m_bHasFont;
    uint32_t m_nDrawColor;

    // Layout of the string being drawn. Positions are 64-bit so that no
    // margin, pitch or spacing a tag asks for can overflow them.
    uint32_t* m_pPixels;
    int64_t m_nWidth;
    int64_t m_nHeight;
    int64_t m_nPenX;
    int64_t m_nLineTop;
    int64_t m_nLineHeight;
    int64_t m_nLineBottom;
    int m_nIndex;
    int m_nLineFirst;
    int64_t m_nLineStartX;
    int m_bDrawingPass;
    int m_bMeasureMode;
    FontState m_lineStart;
    int64_t m_nWidest;
    // Index at which the last line was wrapped outside a first pass: a
    // character that does not fit an empty line ends the text there.
    int m_nLastWrap;

    std::vector<CString> m_arrScriptTags;
};
