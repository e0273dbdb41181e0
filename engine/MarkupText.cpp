/*
 * Lays out GBK text with tags in angle brackets and blends it into a 32-bit pixel buffer. When
 * drawing, Layout goes over a line twice: the first pass applies tags and finds the tallest size,
 * then NewLine rewinds and the second pass renders the glyphs on a common bottom edge. Measuring
 * makes one pass per line and renders nothing. Tags change m_state as they are met, so a rewind
 * must also bring back the state the line began with. Init has to come before drawing, since it
 * allocates the coverage buffer and takes the glyph renderer.
 */
#include "engine/MarkupText.h"

#include "engine/EngineSupport.h"

#include <algorithm>
#include <cstring>

static const uint32_t kInitialColor = 0xFF7D327D;
static const int kMaxTagBody = 255;
static const int64_t kMeasureWidth = 9999999;
static const int64_t kMeasureHeight = 999999;

// Bytes of the character at p: a byte above 0x80 leads a double-byte one (so
// 0x80 alone is single-byte); a lead byte right before the end stands alone.
static int MarkupCharLength(const char* p, int nRemaining)
{
    return static_cast<unsigned char>(p[0]) > 0x80 && nRemaining > 1 ? 2 : 1;
}

CTextDrawer::CTextDrawer()
    : m_nNarrowAdvance(0), m_state(), m_saved(), m_bHasFont(0), m_nDrawColor(0), m_pPixels(nullptr),
      m_nWidth(0), m_nHeight(0), m_nPenX(0), m_nLineTop(0), m_nLineHeight(0), m_nLineBottom(0),
      m_nIndex(0), m_nLineFirst(0), m_nLineStartX(0), m_bDrawingPass(0), m_bMeasureMode(0),
      m_lineStart(), m_nWidest(0), m_nLastWrap(-1)
{
}

CTextDrawer::~CTextDrawer()
{
    Destroy();
}

void CTextDrawer::Init(std::unique_ptr<IGlyphRenderer> pGlyphs)
{
    m_pGlyphs = std::move(pGlyphs);
    // Allocated once for the largest cell; glyph rows and columns stay within it because sizes and
    // advances are clamped to kSizeLimit.
    m_arrCoverage.assign(static_cast<size_t>(kSizeLimit) * kSizeLimit, 0);
    SetColor(kInitialColor);
    m_state.nPitch = 0;
    m_state.nRowSpace = 0;
    m_arrScriptTags.clear();
    m_lineStart = FontState();
}

void CTextDrawer::Destroy()
{
    m_pGlyphs.reset();
    m_bHasFont = 0;
}

// ---------------------------------------------------------------------------
// Font state

void CTextDrawer::UpdateAdvances()
{
    m_state.nWideAdvance = m_state.nSize;
    // Rounds up: size 15 gives 8 for a single-byte character, and size 16 gives 8 as well.
    m_nNarrowAdvance = (m_state.nSize + 1) / 2;
}

// The face field keeps at most 31 bytes, cut between characters.
void CTextDrawer::SetFace(const char* pszFace)
{
    size_t nLen = 0;
    while (pszFace[nLen])
    {
        size_t nChar = static_cast<size_t>(GbkCharLength(pszFace + nLen));
        if (nLen + nChar >= sizeof(m_state.szFace))
            break;
        nLen += nChar;
    }
    memcpy(m_state.szFace, pszFace, nLen);
    m_state.szFace[nLen] = '\0';
}

// Sizes and advances measure the kSizeLimit x kSizeLimit coverage cell; one
// from outside (a tag's number, a caller's state) is brought inside it.
static int32_t ClampToCell(int32_t n)
{
    const int32_t nLimit = CTextDrawer::kSizeLimit;
    return std::clamp<int32_t>(n, 0, nLimit);
}

void CTextDrawer::SetFont(int nSize, int nWeight, const char* pszFace, int bItalic, int bUnderline)
{
    nSize = ClampToCell(nSize);
    if (m_bHasFont && nSize == m_state.nSize && nWeight == m_state.nWeight && bItalic == m_state.bItalic
        && bUnderline == m_state.bUnderline && strcmp(pszFace, m_state.szFace) == 0)
        return;
    // The face may be the state's own field.
    const CString strFace(pszFace);
    m_state.nSize = nSize;
    m_state.nWeight = nWeight;
    m_state.bItalic = bItalic;
    m_state.bUnderline = bUnderline;
    SetFace(strFace);
    if (Glyphs())
        Glyphs()->SelectFont(nSize, nWeight, m_state.szFace, bItalic, bUnderline);
    m_bHasFont = 1;
    UpdateAdvances();
}

void CTextDrawer::SetSize(int nSize)
{
    // Italic and underline are passed as 0, so a size tag drops both.
    SetFont(nSize, m_state.nWeight, m_state.szFace, 0, 0);
}

void CTextDrawer::SetColor(uint32_t nColor)
{
    m_state.nColor = nColor;
    m_nDrawColor = nColor;
}

void CTextDrawer::SetFontState(const FontState& state)
{
    const FontState copy = state;  // state may be a field of this drawer
    SetFont(copy.nSize, copy.nWeight, copy.szFace, copy.bItalic, copy.bUnderline);
    SetColor(copy.nColor);
    // SetFont may return early and carries just the font fields; the full copy brings margins,
    // pitch, row space and wrapping too. It holds the raw numbers, so both clamps are needed
    // again.
    m_state = copy;
    m_state.nSize = ClampToCell(copy.nSize);
    m_state.nWideAdvance = ClampToCell(copy.nWideAdvance);
}

// ---------------------------------------------------------------------------
// Tags

// Blanks before a word or a name.
static const char* SkipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

// Returns 1 when the tag was consumed; on 0 Layout draws it as plain text, starting with the
// bracket.
int CTextDrawer::ParseTag(const char* pBody, int nLength)
{
    if (nLength < 1 || nLength > kMaxTagBody)
        return 0;
    char szBody[kMaxTagBody + 1];
    memcpy(szBody, pBody, static_cast<size_t>(nLength));
    szBody[nLength] = '\0';
    MakeLowerGBK(szBody);

    const char* pWord = SkipBlanks(szBody);
    const size_t nWord = strcspn(pWord, ":");
    if (nWord == 6 && strncmp(pWord, "script", 6) == 0)
    {
        m_arrScriptTags.emplace_back(szBody);
        return 1;
    }
    // A comment tag: //:note is swallowed, while //note is not, since the word runs up to a colon.
    if (nWord == 2 && strncmp(pWord, "//", 2) == 0)
        return 1;

    // For size=20;foo;bold the size is applied, foo stops the loop and bold is not reached, yet
    // the result is 1. With foo first nothing is applied and the result is 0.
    int bAccepted = 0;
    const char* p = szBody;
    for (;;)
    {
        while (*p == ' ' || *p == '\t' || *p == ';')
            ++p;
        if (!*p)
            break;
        const char* pName = p;
        p += strcspn(p, "=;");
        const std::string strName(pName, p);
        while (*p == ' ' || *p == '\t' || *p == '=')
            ++p;
        const char* pValue = p;
        p += strcspn(p, ";");
        const std::string strValue(pValue, p);
        if (!ApplyTag(strName.c_str(), strValue.c_str()))
            break;  // a later item that is not understood ends the tag quietly
        bAccepted = 1;
    }
    return bAccepted;
}

// Closing tags take their value from m_saved, which Layout fills with the state at the start of
// the text. They do not nest: after size=20 and size=30, /size goes back to the starting size.
// Colour differs, as each opening colour tag saves the one before it, so /color undoes one step.
int CTextDrawer::ApplyTag(const char* pszName, const char* pszValue)
{
    const std::string strName(pszName);
    const int nValue = StrToInt(pszValue);
    FontState& s = m_state;
    if (strName == "color" || strName == "c")
    {
        m_saved.nColor = s.nColor;
        SetColor(static_cast<uint32_t>(nValue));
    }
    else if (strName == "rgb")
    {
        std::vector<std::string> arrPieces;
        if (SplitComma(pszValue, arrPieces) != 3)
            return 0;
        uint32_t nColor = 0;
        // The first number lands in the low byte: 255,128,0 gives 0x0080FF.
        for (int i = 0; i < 3; ++i)
            nColor |= (static_cast<uint32_t>(StrToInt(arrPieces[i].c_str())) & 0xFF) << (8 * i);
        m_saved.nColor = s.nColor;
        SetColor(nColor);
    }
    else if (strName == "/color")
        SetColor(m_saved.nColor);
    else if (strName == "size")
        SetSize(nValue);
    else if (strName == "/size")
        SetSize(m_saved.nSize);
    else if (strName == "fontname")
        SetFont(s.nSize, s.nWeight, StripQuotes(pszValue).c_str(), 0, 0);
    else if (strName == "/fontname")
        SetFont(s.nSize, s.nWeight, m_saved.szFace, 0, 0);
    else if (strName == "bold")
        SetFont(s.nSize, *pszValue ? nValue : 700, s.szFace, 0, 0);
    else if (strName == "/bold")
        SetFont(s.nSize, m_saved.nWeight, s.szFace, 0, 0);
    else if (strName == "underline" || strName == "/underline")
        SetFont(s.nSize, s.nWeight, s.szFace, s.bItalic, strName[0] != '/');
    else if (strName == "italic" || strName == "/italic")
        SetFont(s.nSize, s.nWeight, s.szFace, strName[0] != '/', s.bUnderline);
    else if (strName == "rowspace")
        s.nRowSpace = nValue;
    else if (strName == "/rowspace")
        s.nRowSpace = m_saved.nRowSpace;
    else if (strName == "pitch")
        s.nPitch = nValue;
    else if (strName == "/pitch")
        s.nPitch = m_saved.nPitch;
    else if (strName == "rightmargin")
        s.nRightMargin = nValue;
    else if (strName == "/rightmargin")
        s.nRightMargin = m_saved.nRightMargin;
    else if (strName == "leftmargin")
    {
        s.nLeftMargin = nValue;
        // RewindLine puts the pen at the line's start, so raising it makes the drawing pass begin
        // at the new margin. A start already beyond the margin stays.
        m_nLineStartX = std::max(m_nLineStartX, static_cast<int64_t>(nValue));
    }
    else if (strName == "/leftmargin")
        s.nLeftMargin = m_saved.nLeftMargin;
    else if (strName == "break")
        m_nPenX = m_nWidth - s.nRightMargin;
    else
        return 0;
    return 1;
}

// ---------------------------------------------------------------------------
// Layout

void CTextDrawer::DrawString(uint32_t* pPixels, int nWidth, int nHeight, int x, int y, const char* pszText)
{
    m_pPixels = pPixels;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    Layout(x, y, pszText);
    m_pPixels = nullptr;
}

void CTextDrawer::MeasureString(int x, int y, const char* pszText, int* pnWidest, int* pnHeight)
{
    // At x 0 and y 0 with size 16, two double-byte characters without pitch or margins give 32 by
    // 16. The results are positions, so a start away from 0 is included in them.
    m_bMeasureMode = 1;
    m_pPixels = nullptr;
    m_nWidth = kMeasureWidth;
    m_nHeight = kMeasureHeight;
    Layout(x, y, pszText);
    m_bMeasureMode = 0;
    *pnWidest = static_cast<int>(std::min<int64_t>(m_nWidest, INT32_MAX));
    *pnHeight = static_cast<int>(std::max<int64_t>(std::min<int64_t>(m_nLineBottom, INT32_MAX), INT32_MIN));
}

int CTextDrawer::FindTagBody(const char* p, int nRemaining)
{
    // The result is the number of bytes between the brackets, so 0 means an empty pair and -1 no
    // closing bracket in reach. A plain byte scan works because GBK trail bytes start at 0x40,
    // above the closing bracket's 0x3E.
    for (int i = 1; i <= kMaxTagBody + 1 && i < nRemaining; ++i)
    {
        if (p[i] == '>')
            return i - 1;
    }
    return -1;
}

void CTextDrawer::Layout(int64_t x, int64_t y, const char* pszText)
{
    m_nWidest = 0;
    m_nLineBottom = 0;
    if (m_state.nSize >= kSizeLimit)
        return;
    m_nPenX = x;
    m_nLineTop = y;
    m_nIndex = 0;
    m_saved = m_state;
    UpdateAdvances();
    m_nDrawColor = m_state.nColor;
    if (y + m_state.nSize > m_nHeight)
    {
        RestoreSaved();  // not even the first line fits
        return;
    }
    if (m_state.nLeftMargin > 0 && m_nPenX < m_state.nLeftMargin)
        m_nPenX = m_state.nLeftMargin;
    StartLine();
    m_nLastWrap = -1;

    const int nLength = static_cast<int>(strlen(pszText));
    while (m_nIndex < nLength)
    {
        const char* pChar = pszText + m_nIndex;
        if (*pChar == '<')
        {
            const int nBody = FindTagBody(pChar, nLength - m_nIndex);
            if (nBody > 0 && ParseTag(pChar + 1, nBody))
            {
                m_nIndex += nBody + 2;
                // A break tag has put the pen at the right margin, which ends the line here. Text
                // that ends in a tag also needs NewLine, or its last line would get no drawing
                // pass.
                if (m_nPenX >= m_nWidth - m_state.nRightMargin
                    || (m_nIndex >= nLength && !m_bDrawingPass && !m_bMeasureMode))
                    NewLine();
                continue;
            }
        }
        const int nBytes = MarkupCharLength(pChar, nLength - m_nIndex);
        const int64_t nAdvance = nBytes == 2 ? m_state.nWideAdvance : m_nNarrowAdvance;
        if (m_nPenX + int64_t(nBytes) * m_state.nPitch + nAdvance > m_nWidth - m_state.nRightMargin)
        {
            const bool bFirstPass = !m_bDrawingPass && !m_bMeasureMode;
            if (!m_state.bWrap && !bFirstPass)
            {
                RestoreSaved();
                return;
            }
            // Without wrapping the first pass still ends the line here, so
            // that what fits before the margin is drawn.
            if (m_state.bWrap && !bFirstPass)
            {
                // The next line must fit before the pen moves on: its bottom is the current top
                // plus line height, row space and the current size.
                if (m_bDrawingPass
                    && m_state.nRowSpace + m_nLineHeight + m_nLineTop + m_state.nSize > m_nHeight)
                {
                    RestoreSaved();
                    return;
                }
                // A second wrap at the same index means the new line did not help; without this
                // test the loop would not end.
                if (m_nLastWrap == m_nIndex)
                {
                    RestoreSaved();  // the character fits no line at all
                    return;
                }
                m_nLastWrap = m_nIndex;
            }
            // In the first pass this rewinds to the line's start, otherwise it opens the next
            // line. Either way the loop must read the text again at m_nIndex.
            NewLine();
            if (m_nPenX + nAdvance > m_nWidth)
            {
                RestoreSaved();
                return;
            }
            continue;
        }
        if (m_nPenX != m_nLineStartX)
            m_nPenX += int64_t(nBytes) * m_state.nPitch;
        // Sizes share a bottom edge: on a line with top 10 and sizes 16 and 24 the bottom is 34,
        // so the smaller one starts at row 18.
        DrawChar(pChar, nBytes, m_nLineBottom - m_state.nSize);
        m_nIndex += nBytes;
        m_nWidest = std::max(m_nWidest, m_nPenX + m_state.nRightMargin);
        if (m_nIndex >= nLength && !m_bDrawingPass && !m_bMeasureMode)
            NewLine();
    }
}

void CTextDrawer::StartLine()
{
    m_lineStart = m_state;
    m_nLineStartX = m_nPenX;
    m_nLineHeight = 1;
    m_nLineBottom = m_nLineTop + 1;
    m_nLineFirst = m_nIndex;
    m_bDrawingPass = 0;
}

void CTextDrawer::NewLine()
{
    if (!m_bMeasureMode && !m_bDrawingPass)
    {
        // The first pass has found the line's height: lay it out again and draw.
        m_bDrawingPass = 1;
        RewindLine();
        return;
    }
    m_nLineTop += m_state.nRowSpace + m_nLineHeight;
    m_nPenX = m_state.nLeftMargin;
    StartLine();
    if (!m_bMeasureMode)
    {
        // A drawn line starts with the current size as its least height. A measured one keeps 1
        // until a character comes, so a trailing break adds just one row plus the row space.
        m_nLineHeight = m_state.nSize;
        m_nLineBottom = m_nLineTop + m_state.nSize;
    }
}

void CTextDrawer::RewindLine()
{
    m_nIndex = m_nLineFirst;
    m_nPenX = m_nLineStartX;
    // The tags of this line will be parsed again and must meet the same state as the first time.
    SetFontState(m_lineStart);
}

void CTextDrawer::DrawChar(const char* pChar, int nBytes, int64_t nTopRow)
{
    int64_t nAdvance = nBytes == 2 ? m_state.nWideAdvance : m_nNarrowAdvance;
    if (m_nPenX + nAdvance >= m_nWidth)
    {
        // Cuts the character at the buffer's right edge: at pen 92 of 100 an advance of 16 becomes
        // 8.
        nAdvance = m_nWidth - m_nPenX;
        if (nAdvance <= 0)
            return;
    }
    if (m_state.nSize > m_nLineHeight)
    {
        m_nLineHeight = m_state.nSize;
        m_nLineBottom = m_nLineTop + m_state.nSize;
    }
    if (!m_bDrawingPass)
    {
        m_nPenX += nAdvance;
        return;
    }
    // A margin below 0 can put the pen left of the buffer: skipped as well.
    if (m_nPenX < m_state.nLeftMargin || m_nPenX < 0 || nTopRow < 0)
    {
        m_nPenX += int64_t(nBytes) * m_state.nPitch + nAdvance;
        return;
    }
    // Rows below the buffer are cut off here; BlendGlyph does no clipping of its own.
    const int nRows = static_cast<int>(std::min<int64_t>(m_state.nSize, m_nHeight - nTopRow));
    const int nColumns = static_cast<int>(nAdvance);
    if (m_pPixels && Glyphs() && nRows > 0
        && Glyphs()->RenderGlyph(pChar, nBytes, nRows, nColumns, m_arrCoverage.data()))
        BlendGlyph(nRows, nColumns, nTopRow);
    m_nPenX += nAdvance;
}

void CTextDrawer::BlendGlyph(int nRows, int nColumns, int64_t nTopRow)
{
    const unsigned nRed = m_nDrawColor & 0xFF;
    const unsigned nGreen = (m_nDrawColor >> 8) & 0xFF;
    const unsigned nBlue = (m_nDrawColor >> 16) & 0xFF;
    for (int i = 0; i < nRows; ++i)
    {
        // Coverage rows are packed at the clipped column count, not at the full cell width.
        const uint8_t* pCoverage = &m_arrCoverage[static_cast<size_t>(i) * nColumns];
        uint8_t* pRow = reinterpret_cast<uint8_t*>(m_pPixels + (nTopRow + i) * m_nWidth + m_nPenX);
        for (int j = 0; j < nColumns; ++j)
        {
            const unsigned k = pCoverage[j];
            if (k == 0)
                continue;
            uint8_t* p = pRow + 4 * j;  // blue, green, red, alpha
            if (p[3] != 0)
            {
                // The shift divides by 256 instead of 255, so a blue of 200 at full coverage gives
                // 199.
                p[0] = static_cast<uint8_t>((nBlue * k + p[0] * (255 - k)) >> 8);
                p[1] = static_cast<uint8_t>((nGreen * k + p[1] * (255 - k)) >> 8);
                p[2] = static_cast<uint8_t>((nRed * k + p[2] * (255 - k)) >> 8);
                p[3] = static_cast<uint8_t>(std::max<unsigned>(p[3], k));
            }
            else
            {
                // A fully transparent pixel has no colour worth mixing: it takes the text colour,
                // and the coverage becomes its alpha.
                p[0] = static_cast<uint8_t>(nBlue);
                p[1] = static_cast<uint8_t>(nGreen);
                p[2] = static_cast<uint8_t>(nRed);
                p[3] = static_cast<uint8_t>(k);
            }
        }
    }
}
