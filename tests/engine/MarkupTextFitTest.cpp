/*
 * Checks how FitTextInBox lays a text out in a box. It writes the size, spacing and left margin
 * into the font state, returns the origin, and may shorten the text in place. A last argument of 0
 * lets it choose the size; any other value here is a fixed size.
 */
#include "engine/MarkupTextFit.h"

#include <gtest/gtest.h>

namespace {

FontState StartState()
{
    FontState state = {};
    state.nSize = 20;
    state.bWrap = 1;
    return state;
}

} // namespace

TEST(MarkupTextFit, ChoosesSizeSpacingAndOrigin)
{
    struct Case
    {
        int nWidth;
        int nHeight;
        const char* pszText;
        int nSize;
        int nPitch;
        int nRowSpace;
        int nLeft;
        CPoint origin;
    };
    // The y origins centre the text: (40 - 26) / 2 = 7, (30 - 20) / 2 = 5, and for two lines (120
    // - (2 * 40 + 14)) / 2 = 13.
    const Case arrCases[] = {
        { 100, 40, "确定", 26, 11, 0, 13, CPoint(13, 7) },
        { 80, 30, "OK", 20, 20, 0, 20, CPoint(20, 5) },
        { 120, 120, "开始游戏", 40, 0, 14, 20, CPoint(20, 13) },  // two lines
    };
    for (const Case& c : arrCases)
    {
        SCOPED_TRACE(c.pszText);
        CString strText(c.pszText);
        FontState state = StartState();
        EXPECT_EQ(FitTextInBox(c.nWidth, c.nHeight, strText, state, 0, 0, 0), c.origin);
        EXPECT_EQ(state.nSize, c.nSize);
        EXPECT_EQ(state.nPitch, c.nPitch);
        EXPECT_EQ(state.nRowSpace, c.nRowSpace);
        EXPECT_EQ(state.nLeftMargin, c.nLeft);
        EXPECT_STREQ(strText, c.pszText);
    }
}

TEST(MarkupTextFit, FixedSizeShortensBetweenWholeCharacters)
{
    struct Case
    {
        int nWidth;
        const char* pszText;
        const char* pszFitted;
    };
    // At size 20 a single byte advances 10 and a double-byte character 20, so "abcdef.." takes 80
    // of the 100. The boxes 20 and 10 wide get no dots.
    const Case arrCases[] = {
        { 100, "abcdefghijkl", "abcdef.." },
        { 100, "中文字符测试", "中文字.." },
        { 100, "ab中文字符", "ab中文.." },
        // The second byte of 丂 is below 0x80: the byte count alone would cut it.
        { 60, "xx\x81\x40" "abc", "xx.." },
        { 20, "abc", "a" },
        { 10, "abc", "" },
    };
    for (const Case& c : arrCases)
    {
        SCOPED_TRACE(c.pszText);
        CString strText(c.pszText);
        FontState state = StartState();
        FitTextInBox(c.nWidth, 200, strText, state, 0, 0, 20);
        EXPECT_STREQ(strText, c.pszFitted);
        EXPECT_EQ(state.nSize, 20);
    }
}

TEST(MarkupTextFit, OnlyAChosenSizeBelowTheSmallestShortens)
{
    // Smallest acceptable size in 200 x 120 is 24; a fixed 20 stays one pass.
    CString strText("abcdefghij");
    FontState state = StartState();
    FitTextInBox(200, 120, strText, state, 0, 0, 20);
    EXPECT_STREQ(strText, "abcdefghij");
    EXPECT_EQ(state.nSize, 20);

    // A chosen size: 2 * 100 / 22 = 9 is below 12, so the text is shortened
    // until the size it gets is acceptable.
    strText = "abcdefghijklmnopqrst";
    FitTextInBox(100, 100, strText, state, 0, 0, 0);
    EXPECT_STREQ(strText, "abcdef..");
    // The shortened text has 8 bytes, and 2 * 100 / (8 + 2) = 20.
    EXPECT_EQ(state.nSize, 20);
}

TEST(MarkupTextFit, WideInnerMarginKeepsSpacingInsideTheBox)
{
    CString strText("OK");
    FontState state = StartState();
    // An inner margin of 60 is more than half the box width, so the spacing is checked by range:
    // it must be neither negative nor wider than the box.
    const CPoint origin = FitTextInBox(100, 40, strText, state, 60, 0, 0);
    EXPECT_GE(state.nPitch, 0);
    EXPECT_LE(state.nPitch, 100);
    EXPECT_GE(origin.x, 0);
    EXPECT_LE(origin.x, 100);
    EXPECT_EQ(state.nLeftMargin, origin.x);
}
