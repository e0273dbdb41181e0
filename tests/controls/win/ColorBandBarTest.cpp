// The wait bar's band colours, their rotation and the bands it paints.
#include "controls/ColorBandBar.h"
#include "tests/controls/MemoryCanvas.h"
#include "tests/controls/win/ControlTestUtil.h"

#include <algorithm>

namespace {

// Each test gets a fresh 60 x 8 bar; the parent window has to exist before the bar can be created
// in it. Colours are read through GetBandColour, ticks are sent as WM_TIMER, and pixels come from
// canvases larger than the bar.
struct ColorBandBarTest : ::testing::Test {
    CCommandRecorder parent;
    CColorBandBar bar;
    void SetUp() override
    {
        ASSERT_TRUE(parent.Create());
        ASSERT_TRUE(bar.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 8), &parent, 100));
    }
    std::vector<COLORREF> Bands() const
    {
        std::vector<COLORREF> bands;
        for (int i = 0; i < CColorBandBar::BAND_COUNT; ++i)
            bands.push_back(bar.GetBandColour(i));
        return bands;
    }
};

COLORREF Grey(int n) { return RGB(n, n, n); }

TEST_F(ColorBandBarTest, BandsFadeFromThePeakTowardsTheBackgroundWithoutPassingIt)
{
    // Band 3 holds the peak. Each band further away moves by (peak - background) / 3 per channel,
    // rounded towards zero. For 200 on 255 the step is -18, giving 218, 236 and 254; the rounding
    // keeps the last one short of 255.
    struct Case {
        COLORREF peak, background;
        std::vector<COLORREF> bands;
    } cases[] = {
        {Grey(200), Grey(255), {Grey(254), Grey(236), Grey(218), Grey(200), Grey(218), Grey(236)}},
        {Grey(90), Grey(90), {Grey(90), Grey(90), Grey(90), Grey(90), Grey(90), Grey(90)}},
        // Channels apart: red falls towards 0 in steps of 80 (never below),
        // blue rises towards 100 in steps of -33.
        {RGB(240, 0, 0), RGB(0, 0, 100),
         {RGB(0, 0, 99), RGB(80, 0, 66), RGB(160, 0, 33), RGB(240, 0, 0), RGB(160, 0, 33),
          RGB(80, 0, 66)}},
    };
    for (const Case& c : cases) {
        bar.SetColors(c.peak, c.background);
        EXPECT_EQ(Bands(), c.bands) << std::hex << c.peak << " on " << c.background;
    }
}

TEST_F(ColorBandBarTest, TicksRotateTheColoursAndSixTicksBringThemBack)
{
    bar.SetColors(Grey(200), Grey(255));
    const std::vector<COLORREF> start = Bands();
    // SendMessage runs the handler at once, so the tick needs no waiting and no message pump.
    bar.SendMessage(WM_TIMER, 1);
    std::vector<COLORREF> forward = start;
    // Reverse iterators move each colour one band up and the last one to band 0: 254, 236, 218,
    // 200, 218, 236 becomes 236, 254, 236, 218, 200, 218.
    std::rotate(forward.rbegin(), forward.rbegin() + 1, forward.rend());
    EXPECT_EQ(Bands(), forward);
    // Starts at 1 because one tick has already been sent; five more complete the turn.
    for (int i = 1; i < CColorBandBar::BAND_COUNT; ++i)
        bar.SendMessage(WM_TIMER, 1);
    EXPECT_EQ(Bands(), start);

    bar.m_bForward = FALSE;
    bar.SendMessage(WM_TIMER, 1);
    std::vector<COLORREF> backward = start;
    std::rotate(backward.begin(), backward.begin() + 1, backward.end());
    EXPECT_EQ(Bands(), backward);
}

// Band i of the bar's colour runs [from, to) along the given axis.
void ExpectBands(MemoryCanvas& surface, const CColorBandBar& bar, const int (&edges)[7],
                 bool bHorizontal)
{
    // The fixed coordinate 4 must lie inside the bar's other dimension, which is 8 in both calls.
    for (int i = 0; i < CColorBandBar::BAND_COUNT; ++i)
        for (int pos = edges[i]; pos < edges[i + 1]; ++pos)
            EXPECT_EQ(bHorizontal ? surface.At(pos, 4) : surface.At(4, pos),
                      bar.GetBandColour(i))
                << "band " << i << " at " << pos;
}

TEST_F(ColorBandBarTest, LastBandTakesTheRemainderOfTheWidthOrHeight)
{
    // 10 / 6 gives bands of 1 pixel, so the last one runs from 5 to 10.
    bar.MoveWindow(0, 0, 10, 8);
    bar.SetColors(RGB(0, 200, 0), RGB(255, 255, 255));
    MemoryCanvas surface(20, 20);
    bar.DrawBar(&surface.dc);
    ExpectBands(surface, bar, {0, 1, 2, 3, 4, 5, 10}, true);

    bar.MoveWindow(0, 0, 8, 13);
    bar.m_bHorizontal = FALSE;
    bar.DrawBar(&surface.dc);
    ExpectBands(surface, bar, {0, 2, 4, 6, 8, 10, 13}, false);
}

TEST_F(ColorBandBarTest, BeforeTheColoursAreSetOnlyTheBackgroundIsPainted)
{
    MemoryCanvas surface(70, 10, RGB(1, 2, 3));
    bar.DrawBar(&surface.dc);
    for (int x = 0; x < 60; x += 7)
        EXPECT_EQ(surface.At(x, 3), RGB(255, 255, 255)) << x;
    // x = 65 is on the canvas but past the 60-pixel bar, so it keeps the canvas colour.
    EXPECT_EQ(surface.At(65, 3), RGB(1, 2, 3));
}

} // namespace
