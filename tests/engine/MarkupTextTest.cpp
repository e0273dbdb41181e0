#include "engine/MarkupText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Every pixel of a character's cell is covered by the same amount, so the
// pixels show where each character went; the fonts asked for are kept.
class CBlockGlyphs : public IGlyphRenderer
{
public:
    explicit CBlockGlyphs(uint8_t nCoverage, std::vector<int>* pSizes = nullptr)
        : m_nCoverage(nCoverage), m_pSizes(pSizes) {}
    void SelectFont(int nSize, int, const char*, int, int) override
    {
        if (m_pSizes)
            m_pSizes->push_back(nSize);
    }
    int RenderGlyph(const char*, int, int nRows, int nColumns, uint8_t* pCoverage) override
    {
        memset(pCoverage, m_nCoverage, static_cast<size_t>(nRows) * nColumns);
        return 1;
    }

private:
    uint8_t m_nCoverage;
    std::vector<int>* m_pSizes;
};

// A drawer at size 20 (single-byte advance 10) with wrapping on.
class MarkupText : public ::testing::Test
{
protected:
    void SetUp() override { Start(255); }

    // A fresh drawer, as its owner makes one.
    void Start(uint8_t nCoverage)
    {
        m_pDrawer = std::make_unique<CTextDrawer>();
        m_pDrawer->Init(std::make_unique<CBlockGlyphs>(nCoverage, &m_arrSizes));
        m_pDrawer->SetFont(20, 400, "宋体", 0, 0);
        FontState state;
        m_pDrawer->GetFontState(&state);
        state.bWrap = 1;
        m_pDrawer->SetFontState(state);
    }

    FontState State() const
    {
        FontState state;
        m_pDrawer->GetFontState(&state);
        return state;
    }

    int Widest(const char* pszText)
    {
        int nWidest = -1;
        int nHeight = -1;
        m_pDrawer->MeasureString(0, 0, pszText, &nWidest, &nHeight);
        return nWidest;
    }

    // Draws into a fresh transparent buffer of nWidth x nHeight.
    void Draw(int nWidth, int nHeight, const char* pszText, int x = 0, int y = 0)
    {
        m_nWidth = nWidth;
        m_arrPixels.assign(static_cast<size_t>(nWidth) * nHeight, 0);
        m_pDrawer->DrawString(m_arrPixels.data(), nWidth, nHeight, x, y, pszText);
    }

    uint32_t Pixel(int x, int y) const { return m_arrPixels[static_cast<size_t>(y) * m_nWidth + x]; }
    bool Covered(int x, int y) const { return (Pixel(x, y) >> 24) != 0; }
    int CoveredCount() const
    {
        int n = 0;
        for (uint32_t p : m_arrPixels)
            n += (p >> 24) != 0;
        return n;
    }

    std::unique_ptr<CTextDrawer> m_pDrawer;
    std::vector<int> m_arrSizes;
    std::vector<uint32_t> m_arrPixels;
    int m_nWidth = 0;
};

} // namespace

TEST_F(MarkupText, TagsChangeTheStateOrAreDrawnAsText)
{
    struct Case
    {
        std::string strText;
        int nWidest;  // 10 per single-byte character drawn
        uint32_t nColor;
        int nSize;
        int nWeight;
        int bItalic;
        int bUnderline;
        std::string strFace;
    };
    const uint32_t kStart = 0xFF7D327D;
    const std::string strLong(256, 'a');
    const std::string strAtLimit = "c=255" + std::string(250, ';');
    const Case arrCases[] = {
        { "<>", 20, kStart, 20, 400, 0, 0, "宋体" },
        { "<" + strLong + ">", 2580, kStart, 20, 400, 0, 0, "宋体" },
        { "<" + strAtLimit + ">", 0, 255, 20, 400, 0, 0, "宋体" },
        { "<color=255", 100, kStart, 20, 400, 0, 0, "宋体" },
        { "<bogus=1>", 90, kStart, 20, 400, 0, 0, "宋体" },
        { "< >", 30, kStart, 20, 400, 0, 0, "宋体" },
        { "<color=255;bogus>", 0, 255, 20, 400, 0, 0, "宋体" },
        { "<c=1><c=2></color>", 0, 1, 20, 400, 0, 0, "宋体" },
        { "<color=99999999999>", 0, 0x7FFFFFFF, 20, 400, 0, 0, "宋体" },
        { "<rgb=255,0,0>", 0, 255, 20, 400, 0, 0, "宋体" },
        { "<rgb=256,-1,513;>", 0, 0x01FF00, 20, 400, 0, 0, "宋体" },
        { "<rgb=1,2>", 90, kStart, 20, 400, 0, 0, "宋体" },
        { "<BOLD>", 0, kStart, 20, 700, 0, 0, "宋体" },
        { "<bold=300;italic;underline>", 0, kStart, 20, 300, 1, 1, "宋体" },
        { "<italic><bold>", 0, kStart, 20, 700, 0, 0, "宋体" },
        { "<bold></bold>", 0, kStart, 20, 400, 0, 0, "宋体" },
        { "<FontName=\"Arial Black\">", 0, kStart, 20, 400, 0, 0, "arial black" },
        { "<fontname=" + std::string(40, 'x') + ">", 0, kStart, 20, 400, 0, 0, std::string(31, 'x') },
        { "<fontname=abcdefghijklmnopqrstuvwxyz1234中>", 0, kStart, 20, 400, 0, 0,
          "abcdefghijklmnopqrstuvwxyz1234" },
        { "<size=30></size>", 0, kStart, 20, 400, 0, 0, "宋体" },
        { "<size=100000>", 0, kStart, 300, 400, 0, 0, "宋体" },
        { "<script:Run 1>", 0, kStart, 20, 400, 0, 0, "宋体" },
        { "<//>", 0, kStart, 20, 400, 0, 0, "宋体" },
        { "<// note>", 90, kStart, 20, 400, 0, 0, "宋体" },
        { "\x80", 10, kStart, 20, 400, 0, 0, "宋体" },
        { "中a", 30, kStart, 20, 400, 0, 0, "宋体" },
    };
    for (const Case& c : arrCases)
    {
        SCOPED_TRACE(c.strText);
        Start(255);
        EXPECT_EQ(Widest(c.strText.c_str()), c.nWidest);
        const FontState state = State();
        EXPECT_EQ(state.nColor, c.nColor);
        EXPECT_EQ(state.nSize, c.nSize);
        EXPECT_EQ(state.nWeight, c.nWeight);
        EXPECT_EQ(state.bItalic, c.bItalic);
        EXPECT_EQ(state.bUnderline, c.bUnderline);
        EXPECT_EQ(state.szFace, c.strFace);
    }
}

TEST_F(MarkupText, ScriptTagsAreKeptLowerCased)
{
    Widest("a<script:Run Me>b<SCRIPT>");
    ASSERT_EQ(m_pDrawer->GetScriptTags().size(), 2u);
    EXPECT_STREQ(m_pDrawer->GetScriptTags()[0], "script:run me");
    EXPECT_STREQ(m_pDrawer->GetScriptTags()[1], "script");
    m_pDrawer->ClearScriptTags();
    EXPECT_TRUE(m_pDrawer->GetScriptTags().empty());
}

TEST_F(MarkupText, SpacingTagsAndMeasuring)
{
    int nWidest = -1;
    int nHeight = -1;
    m_pDrawer->MeasureString(0, 0, "", &nWidest, &nHeight);
    EXPECT_EQ(nWidest, 0);
    EXPECT_EQ(nHeight, 1);
    m_pDrawer->MeasureString(0, 0, "a<break>bb", &nWidest, &nHeight);
    EXPECT_EQ(nWidest, 20);
    EXPECT_EQ(nHeight, 40);
    m_pDrawer->MeasureString(0, 0, "<rowspace=5>a<break>b</rowspace>", &nWidest, &nHeight);
    EXPECT_EQ(nHeight, 45);
    EXPECT_EQ(Widest("<pitch=3>a中b"), 10 + 2 * 3 + 20 + 3 + 10);
    Start(255);
    EXPECT_EQ(Widest("<rightmargin=7>ab"), 27);
    Start(255);
    EXPECT_EQ(Widest("<size=12>ab"), 12);
}

TEST_F(MarkupText, LineEndingAtTheRightMarginKeepsItsLastCharacter)
{
    Draw(40, 60, "aaaa");
    EXPECT_TRUE(Covered(39, 19));
    EXPECT_FALSE(Covered(0, 20));

    Draw(39, 60, "aaaa");  // one pixel less: the last character goes to the next line
    EXPECT_FALSE(Covered(30, 0));
    EXPECT_TRUE(Covered(0, 20));
    EXPECT_TRUE(Covered(9, 39));
    EXPECT_FALSE(Covered(10, 20));
}

TEST_F(MarkupText, WrapOffCutsAtTheMarginAndRestoresTheState)
{
    FontState state = State();
    state.bWrap = 0;
    m_pDrawer->SetFontState(state);
    Draw(35, 20, "<c=255;size=10>aaaaaaaa");
    EXPECT_EQ(CoveredCount(), 7 * 5 * 10);  // seven characters of 5 x 10
    EXPECT_EQ(State().nColor, state.nColor);
    EXPECT_EQ(State().nSize, 20);
    EXPECT_EQ(m_arrSizes.back(), 20);  // the font follows the restored state
}

TEST_F(MarkupText, CharactersOfOneLineShareItsBottom)
{
    Draw(60, 40, "<size=12>a<size=24>b");
    EXPECT_FALSE(Covered(0, 11));
    EXPECT_TRUE(Covered(0, 12));
    EXPECT_TRUE(Covered(5, 23));
    EXPECT_FALSE(Covered(5, 11));
    EXPECT_TRUE(Covered(6, 0));  // the 12-pixel character is 6 wide
    EXPECT_TRUE(Covered(17, 23));
    EXPECT_FALSE(Covered(0, 24));
}

TEST_F(MarkupText, CoverageBlendsInTheDrawingColour)
{
    Start(128);
    m_pDrawer->SetColor(0x00336699);  // red 0x99, green 0x66, blue 0x33
    Draw(10, 20, "a");
    EXPECT_EQ(Pixel(0, 0), 0x80996633u);  // alpha 0: the colour with the coverage as alpha

    std::vector<uint32_t> arrPixels(200, 0xC8102030u);  // alpha 200
    m_pDrawer->DrawString(arrPixels.data(), 10, 20, 0, 0, "a");
    const uint32_t nRed = (0x99 * 128 + 0x10 * 127) >> 8;
    const uint32_t nGreen = (0x66 * 128 + 0x20 * 127) >> 8;
    const uint32_t nBlue = (0x33 * 128 + 0x30 * 127) >> 8;
    EXPECT_EQ(arrPixels[0], 0xC8000000u | nRed << 16 | nGreen << 8 | nBlue);
}

TEST_F(MarkupText, TextThatCannotBePlacedDrawsNothing)
{
    m_pDrawer->SetSize(400);
    EXPECT_EQ(State().nSize, 300);
    Draw(40, 40, "a");
    EXPECT_EQ(CoveredCount(), 0);
    m_pDrawer->SetSize(20);
    Draw(40, 40, "a", 0, -5);  // the top row would be above the buffer
    EXPECT_EQ(CoveredCount(), 0);
    Draw(40, 19, "a");  // the first line does not fit
    EXPECT_EQ(CoveredCount(), 0);
}

// A size below 0 from a tag, and a size and an advance past the limit from a
// caller's state, stay inside the glyph cell (the renderer writes rows x
// columns of coverage into it).
TEST_F(MarkupText, SizesFromOutsideStayInsideTheGlyphCell)
{
    Draw(40, 40, "<size=-2000000000>字a");
    EXPECT_EQ(State().nSize, 0);
    EXPECT_EQ(CoveredCount(), 0);
    FontState state = State();
    state.nSize = 100000;
    state.nWideAdvance = -7;
    m_pDrawer->SetFontState(state);
    EXPECT_EQ(State().nSize, 300);
    EXPECT_EQ(State().nWideAdvance, 0);
    Draw(40, 40, "字a");
    EXPECT_EQ(CoveredCount(), 0);
    // An extreme pitch moves a pen left of the buffer without overflowing.
    m_pDrawer->SetSize(20);
    Draw(40, 20, "<pitch=-2147483648>字字", -30);
    EXPECT_EQ(CoveredCount(), 0);
}

TEST_F(MarkupText, PenLeftOfTheBufferWritesNothingOutside)
{
    FontState state = State();
    state.nLeftMargin = -50;
    m_pDrawer->SetFontState(state);
    Draw(40, 20, "aaaaaaa", -30);
    // The pen starts at -30: the characters at -30, -20 and -10 are skipped.
    EXPECT_EQ(CoveredCount(), 4 * 10 * 20);
    EXPECT_TRUE(Covered(0, 0));
}

TEST_F(MarkupText, CharacterThatFitsNoLineEndsTheText)
{
    int nWidest = -1;
    int nHeight = -1;
    m_pDrawer->MeasureString(0, 0, "<rightmargin=9999995>ab", &nWidest, &nHeight);
    EXPECT_EQ(nWidest, 0);
    Draw(40, 400, "<rowspace=-20;rightmargin=35>aaa");
    EXPECT_EQ(CoveredCount(), 0);
    EXPECT_EQ(State().nRightMargin, 0);
    // Spacing this large fits nothing, and must not overflow the positions.
    Draw(40, 40, "<pitch=2147483647>a<leftmargin=2147483647;rowspace=2147483647>a");
    EXPECT_EQ(CoveredCount(), 0);
    Draw(40, 40, "<rowspace=2147483647>a<break>a");
    EXPECT_EQ(CoveredCount(), 10 * 20);
}

TEST_F(MarkupText, DoubleByteCharactersStayWhole)
{
    // A character two bytes wide never straddles a wrap: it moves whole.
    Draw(49, 40, "a中中");
    EXPECT_TRUE(Covered(29, 0));
    EXPECT_FALSE(Covered(30, 0));
    EXPECT_TRUE(Covered(19, 20));
    // A lead byte at the very end stands alone.
    EXPECT_EQ(Widest("a\xB0"), 20);
}
