// The markup text drawer's glyphs from GDI: each character is drawn white on
// black into a 32-bit memory bitmap, and its red channel is the coverage.

#include "engine/EngineSupport.h"
#include "engine/MarkupGlyphs.h"
#include "engine/win/SystemError.h"
#include "platform/mfc/win/TextConv.h"

#include <windows.h>

#include <algorithm>

namespace {

const int kCell = 300;  // the largest size the drawer draws, in both directions

class CGdiGlyphs : public IGlyphRenderer
{
public:
    CGdiGlyphs();
    ~CGdiGlyphs() override;
    CGdiGlyphs(const CGdiGlyphs&) = delete;
    CGdiGlyphs& operator=(const CGdiGlyphs&) = delete;

    void SelectFont(int nSize, int nWeight, const char* pszFace, int bItalic, int bUnderline) override;
    int RenderGlyph(const char* pChar, int nBytes, int nRows, int nColumns, uint8_t* pCoverage) override;

private:
    HDC m_hDC;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOldBitmap;
    const uint32_t* m_pData;  // kCell x kCell pixels, rows top-down
    HFONT m_hFont;
};

CGdiGlyphs::CGdiGlyphs() : m_hDC(CreateCompatibleDC(nullptr)), m_hBitmap(nullptr), m_hOldBitmap(nullptr),
                           m_pData(nullptr), m_hFont(nullptr)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kCell;
    info.bmiHeader.biHeight = -kCell;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    if (m_hDC)
        m_hBitmap = CreateDIBSection(m_hDC, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (!m_hBitmap || !pBits)
    {
        WriteGameLog("字体创建错误，m_hBitmap==NULL||m_data==NULL");
        ShowSystemError("字体创建");
        return;
    }
    m_pData = static_cast<const uint32_t*>(pBits);
    m_hOldBitmap = SelectObject(m_hDC, m_hBitmap);
    SetBkColor(m_hDC, RGB(0, 0, 0));
    SetTextColor(m_hDC, RGB(255, 255, 255));
}

CGdiGlyphs::~CGdiGlyphs()
{
    if (m_hOldBitmap)
        SelectObject(m_hDC, m_hOldBitmap);
    if (m_hFont)
        DeleteObject(m_hFont);
    if (m_hBitmap)
        DeleteObject(m_hBitmap);
    if (m_hDC)
        DeleteDC(m_hDC);
}

void CGdiGlyphs::SelectFont(int nSize, int nWeight, const char* pszFace, int bItalic, int bUnderline)
{
    HFONT hFont = CreateFontW(-nSize, 0, 0, 0, std::clamp(nWeight, 0, 1000), bItalic ? TRUE : FALSE,
                              bUnderline ? TRUE : FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH, GbkToWide(pszFace).c_str());
    if (m_hDC && hFont)
        SelectObject(m_hDC, hFont);
    if (m_hFont)
        DeleteObject(m_hFont);
    m_hFont = hFont;
}

int CGdiGlyphs::RenderGlyph(const char* pChar, int nBytes, int nRows, int nColumns, uint8_t* pCoverage)
{
    if (!m_pData || nRows > kCell || nColumns > kCell)
        return 0;
    // Clear the whole cell that is read, so nothing of a larger earlier glyph stays.
    RECT cell = { 0, 0, nColumns, nRows };
    FillRect(m_hDC, &cell, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const std::wstring strChar = GbkToWide(pChar, nBytes);
    TextOutW(m_hDC, 0, 0, strChar.c_str(), static_cast<int>(strChar.size()));
    GdiFlush();
    for (int i = 0; i < nRows; ++i)
    {
        const uint32_t* pRow = m_pData + static_cast<size_t>(i) * kCell;
        for (int j = 0; j < nColumns; ++j)
            *pCoverage++ = static_cast<uint8_t>((pRow[j] >> 16) & 0xFF);  // red: bytes are B, G, R, X
    }
    return 1;
}

} // namespace

std::unique_ptr<IGlyphRenderer> CreateSystemGlyphRenderer()
{
    return std::make_unique<CGdiGlyphs>();
}
