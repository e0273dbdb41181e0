// The skinned splitter: how columns share a length, where panes land (one
// pixel further out with a client edge), and what each drawing style paints
// on the border and the bars, skin bitmaps tiled from the context's origin.
#include "controls/SkinSplitterWnd.h"

#include "tests/controls/MemoryCanvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const COLORREF kCanvas = RGB(1, 2, 3);

class SplitterProbe : public CSkinSplitterWnd {
public:
    using CSkinSplitterWnd::CRowColInfo;
    using CSkinSplitterWnd::DrawAllSplitBars;
    using CSkinSplitterWnd::ShareLength;
};

// The colour of pixel (x, y) of the 4 x 4 test bitmaps; kind tells them apart.
COLORREF TileColour(int kind, int x, int y)
{
    return RGB(40 * x + 10, 40 * y + 10, kind);
}

HBITMAP MakeTile(int kind)
{
    std::vector<DWORD> bits;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const COLORREF c = TileColour(kind, x, y);
            bits.push_back(static_cast<DWORD>(GetRValue(c)) << 16 | GetGValue(c) << 8 |
                           GetBValue(c));
        }
    return ::CreateBitmap(4, 4, 1, 32, bits.data());
}

TEST(SkinSplitterShareTest, ColumnsShareTheLength)
{
    const struct {
        std::vector<SplitterProbe::CRowColInfo> entries;  // min, ideal (cur ignored)
        int length;
        std::vector<int> sizes;
    } cases[] = {
        {{{10, 150, 0}, {0, 0, 0}}, 400, {150, 245}},
        {{{10, 5, 0}, {0, 0, 0}}, 400, {0, 395}},            // below its minimum: collapsed
        {{{0, 100, 0}, {0, 100, 0}, {50, 0, 0}}, 230, {100, 122, 0}},  // too little for the last
        {{{0, 100, 0}, {0, 0, 0}}, 103, {100, 0}},           // the gap eats the rest
        {{{0, 500, 0}, {0, 0, 0}}, 400, {397, 0}},  // all of it, less the gap but 2
        {{{10, 150, 0}, {0, 0, 0}}, -5, {0, 0}},
        {{{0, 0, 0}}, 77, {77}},
    };
    for (const auto& c : cases) {
        std::vector<SplitterProbe::CRowColInfo> entries = c.entries;
        SplitterProbe::ShareLength(entries.data(), static_cast<int>(entries.size()), c.length, 5);
        std::vector<int> sizes;
        for (const auto& e : entries)
            sizes.push_back(e.nCurSize);
        EXPECT_EQ(sizes, c.sizes) << c.length;
    }
}

struct SkinSplitterTest : ::testing::Test {
    CWnd parent;
    SplitterProbe splitter;
    CWnd left, right;
    HBITMAP vertical = MakeTile(200);
    HBITMAP horizontal = MakeTile(100);

    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400,
                                    nullptr, nullptr));
        ASSERT_TRUE(splitter.CreateStatic(&parent, 1, 2));
    }
    void TearDown() override
    {
        ::DeleteObject(vertical);
        ::DeleteObject(horizontal);
    }
    void AddPanes(DWORD rightExStyle)
    {
        ASSERT_TRUE(left.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1),
                                  &splitter, splitter.IdFromRowCol(0, 0)));
        ASSERT_TRUE(right.CreateEx(rightExStyle, nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                                   CRect(0, 0, 1, 1), &splitter, splitter.IdFromRowCol(0, 1)));
    }
    static CRect PaneRect(CWnd& pane)
    {
        CRect rect;
        pane.GetWindowRect(&rect);
        pane.GetParent()->ScreenToClient(&rect);
        return rect;
    }
};

TEST_F(SkinSplitterTest, PanesTakeTheirSharesInsideTheBorder)
{
    AddPanes(WS_EX_CLIENTEDGE);
    splitter.SetColumnInfo(0, 150, 10);
    splitter.MoveWindow(0, 0, 402, 302);  // 400 x 300 inside the 1-pixel border
    EXPECT_EQ(PaneRect(left), CRect(1, 1, 151, 301));
    // The client-edged pane reaches one pixel further on every side.
    EXPECT_EQ(PaneRect(right), CRect(156 - 1, 0, 401 + 1, 302));

    splitter.SetColumnInfo(0, 5, 10);
    splitter.RecalcLayout();
    EXPECT_EQ(PaneRect(left), CRect(1, 1, 1, 301));
    EXPECT_EQ(PaneRect(right), CRect(6 - 1, 0, 402, 302));
}

TEST_F(SkinSplitterTest, EachStylePaintsBorderAndBars)
{
    AddPanes(0);
    splitter.SetColumnInfo(0, 150, 10);
    splitter.MoveWindow(0, 0, 402, 302);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF grey = ::GetSysColor(COLOR_GRAYTEXT);
    const COLORREF tile = TileColour(200, 153 % 4, 100 % 4);
    // The bar between the columns covers x 151..155 and y 1..300.
    const struct {
        int style;
        bool bitmaps;
        COLORREF topLeft, bottomRight, bar;
    } cases[] = {
        {0, true, shadow, light, face},  {1, true, grey, light, shadow},
        {2, true, kCanvas, kCanvas, tile}, {2, false, kCanvas, kCanvas, face},
        {3, true, kCanvas, kCanvas, tile}, {4, true, shadow, shadow, shadow},
        {7, true, kCanvas, kCanvas, kCanvas},
    };
    for (const auto& c : cases) {
        splitter.SetStyle(c.style);
        splitter.SetBarBitmaps(c.bitmaps ? vertical : nullptr, c.bitmaps ? horizontal : nullptr);
        MemoryCanvas canvas(402, 302, kCanvas);
        splitter.DrawAllSplitBars(&canvas.dc, 400, 300);
        EXPECT_EQ(canvas.At(0, 0), c.topLeft) << c.style;
        EXPECT_EQ(canvas.At(401, 301), c.bottomRight) << c.style;
        EXPECT_EQ(canvas.At(153, 100), c.bar) << c.style;
        EXPECT_EQ(canvas.At(151, 1), c.style >= 2 && c.style <= 3 && c.bitmaps
                                         ? TileColour(200, 151 % 4, 1)
                                         : c.bar)
            << c.style;
        EXPECT_EQ(canvas.At(150, 100), kCanvas) << c.style;  // the panes are not painted
        EXPECT_EQ(canvas.At(156, 100), kCanvas) << c.style;
    }

    // A bar wider than tall takes the horizontal bitmap.
    splitter.SetStyle(2);
    MemoryCanvas canvas(40, 10, kCanvas);
    splitter.OnDrawSplitter(&canvas.dc, CSplitterWnd::splitBar, CRect(0, 3, 40, 8));
    EXPECT_EQ(canvas.At(6, 5), TileColour(100, 2, 1));
    EXPECT_EQ(canvas.At(6, 2), kCanvas);
}

// Style 3 copies the corner bitmap at the bar's top-left corner over the
// tiles, cut to the bar; style 2 leaves it out.
TEST_F(SkinSplitterTest, StyleThreeAddsTheCornerBitmap)
{
    HBITMAP corner = MakeTile(50);
    splitter.SetBarBitmaps(vertical, horizontal);
    splitter.SetCornerBitmap(corner);
    const CRect bar(10, 20, 13, 60);  // 3 wide: the 4 x 4 corner is cut
    const struct {
        int style;
        int x, y;
        COLORREF colour;
    } cases[] = {
        {3, 10, 20, TileColour(50, 0, 0)}, {3, 12, 23, TileColour(50, 2, 3)},
        {3, 13, 20, kCanvas},  // right of the bar
        {3, 10, 24, TileColour(200, 10 % 4, 24 % 4)},
        {2, 10, 20, TileColour(200, 10 % 4, 20 % 4)},
    };
    for (const auto& c : cases) {
        splitter.SetStyle(c.style);
        MemoryCanvas canvas(40, 80, kCanvas);
        splitter.OnDrawSplitter(&canvas.dc, CSplitterWnd::splitBar, bar);
        EXPECT_EQ(canvas.At(c.x, c.y), c.colour) << c.style << " " << c.x << "," << c.y;
    }
    // Without bar bitmaps the corner still marks the platform's bar.
    splitter.SetStyle(3);
    splitter.SetBarBitmaps(nullptr, nullptr);
    MemoryCanvas canvas(40, 80, kCanvas);
    splitter.OnDrawSplitter(&canvas.dc, CSplitterWnd::splitBar, bar);
    EXPECT_EQ(canvas.At(11, 21), TileColour(50, 1, 1));
    EXPECT_EQ(canvas.At(11, 30), ::GetSysColor(COLOR_BTNFACE));
    ::DeleteObject(corner);
}

}  // namespace
