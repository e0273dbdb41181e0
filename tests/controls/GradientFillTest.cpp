// Gradient bands: counts, widths and colours of transitions, clipping to a
// stretch, rotation, and the pixels they paint in every direction.
#include "controls/GradientFill.h"

#include "tests/controls/MemoryCanvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlue200 = RGB(0, 0, 200);
const int kUnlimited = CGradientFill::kUnlimitedSteps;

// The colour of each pixel a band list covers, in order.
std::vector<COLORREF> Pixels(const CGradientStopArray& bands)
{
    std::vector<COLORREF> pixels;
    for (INT_PTR i = 0; i < bands.GetSize(); ++i)
        pixels.insert(pixels.end(), static_cast<size_t>(bands[i].width), bands[i].colour);
    return pixels;
}

TEST(GradientFillTest, TransitionBandsFollowTheLargestChannelDifference)
{
    const struct {
        int length;
        int maxSteps;
        INT_PTR bands;
        int width;
    } cases[] = {
        {100, kUnlimited, 100, 1},  // 200 steps of colour, reduced to the length
        {400, kUnlimited, 200, 2},  // one band per step of colour
        {400, 50, 50, 8},           // bounded by the palette's steps
    };
    for (const auto& c : cases) {
        CGradientFill fill;
        fill.SetColours(2, kBlack, kBlue200);
        CGradientStopArray bands;
        fill.SplitPlain(bands, c.length, 0, -1, c.maxSteps);
        ASSERT_EQ(bands.GetSize(), c.bands) << c.length << " " << c.maxSteps;
        for (INT_PTR u = 0; u < bands.GetSize(); ++u) {
            EXPECT_EQ(bands[u].width, c.width) << u;
            const float step = 200.0f / static_cast<float>(c.bands);
            EXPECT_EQ(bands[u].colour, RGB(0, 0, static_cast<int>(u * step))) << u;
        }
    }
}

TEST(GradientFillTest, ChannelsStepSeparatelyAndDownwards)
{
    CGradientFill fill;
    CGradientStopArray bands;
    // Red falls by 30 and green rises by 15 over 12 pixels: one band a pixel.
    fill.AddTransitionBands(bands, RGB(90, 0, 7), RGB(60, 15, 7), 12, 0, -1, kUnlimited);
    ASSERT_EQ(bands.GetSize(), 12);  // 30 steps reduced to the 12 pixels
    EXPECT_EQ(bands[0].colour, RGB(90, 0, 7));
    EXPECT_EQ(bands[1].colour, RGB(88, 1, 7));   // -2.5 and +1.25 truncated
    EXPECT_EQ(bands[11].colour, RGB(63, 13, 7));
}

TEST(GradientFillTest, EqualColoursMakeOneBand)
{
    CGradientFill fill;
    fill.SetColours(3, RGB(10, 20, 30), RGB(10, 20, 30), RGB(10, 20, 90));
    CGradientStopArray bands;
    fill.SplitPlain(bands, 120, 0, -1, kUnlimited);
    ASSERT_GE(bands.GetSize(), 2);
    EXPECT_EQ(bands[0].colour, RGB(10, 20, 30));
    EXPECT_EQ(bands[0].width, 60);
    // The second half steps blue by one per pixel from 30 up.
    EXPECT_EQ(bands.GetSize(), 61);
    EXPECT_EQ(bands[1].colour, RGB(10, 20, 30));
    EXPECT_EQ(bands[60].colour, RGB(10, 20, 89));
    EXPECT_EQ(Pixels(bands).size(), 120u);
}

TEST(GradientFillTest, StretchesAreCutFromThePlainGradient)
{
    CGradientFill fill;
    fill.SetColours(3, kBlack, RGB(0, 0, 100), RGB(0, 100, 100));
    CGradientStopArray whole, part;
    fill.SplitPlain(whole, 200, 0, -1, kUnlimited);
    const std::vector<COLORREF> all = Pixels(whole);
    const struct {
        int start, end;
    } stretches[] = {{0, 200}, {10, 50}, {99, 101}, {150, -1}, {0, 1}};
    for (const auto& s : stretches) {
        part.RemoveAll();
        fill.SplitPlain(part, 200, s.start, s.end, kUnlimited);
        const int end = s.end == -1 ? 200 : s.end;
        EXPECT_EQ(Pixels(part), std::vector<COLORREF>(all.begin() + s.start, all.begin() + end))
            << s.start << "-" << s.end;
    }
}

TEST(GradientFillTest, RotationShiftsColoursCyclically)
{
    CGradientFill fill;
    fill.SetColours(2, kBlack, kBlue200);
    CGradientStopArray plainBands;
    fill.SplitPlain(plainBands, 100, 0, -1, kUnlimited);
    const std::vector<COLORREF> plain = Pixels(plainBands);
    for (int rotation : {0, 1, 37, 100, 137, -30}) {
        CGradientStopArray bands;
        fill.SplitIntoBands(bands, rotation, 100, 20, 90, kUnlimited);
        const std::vector<COLORREF> pixels = Pixels(bands);
        ASSERT_EQ(pixels.size(), 70u) << rotation;
        for (int x = 20; x < 90; ++x)
            EXPECT_EQ(pixels[x - 20], plain[((x - rotation) % 100 + 100) % 100])
                << rotation << " at " << x;
    }
}

TEST(GradientFillTest, DrawPaintsOnlyTheStretchInEachDirection)
{
    // Along the direction a 100-pixel black to blue-200 ramp: pixel i of the
    // gradient has blue 2i; positions 10 to 50 only.
    const struct {
        int direction;
        bool vertical;
        bool reversed;
    } cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, true, true}};
    for (const auto& c : cases) {
        MemoryCanvas canvas(120, 120);
        CGradientFill fill;
        fill.SetColours(2, kBlack, kBlue200);
        fill.m_nDirection = c.direction;
        // The rectangle starts at 10 on both axes, 100 long along the direction.
        const int right = c.vertical ? 30 : 110;
        const int bottom = c.vertical ? 110 : 30;
        fill.Draw(&canvas.dc, 10, 10, right, bottom, 10, 50, 0);
        for (int i = 0; i < 100; ++i) {
            const int along = 10 + (c.reversed ? 99 - i : i);
            const int x = c.vertical ? 20 : along;
            const int y = c.vertical ? along : 20;
            const COLORREF expected = i >= 10 && i < 50 ? RGB(0, 0, 2 * i) : kWhite;
            ASSERT_EQ(canvas.At(x, y), expected) << "direction " << c.direction << " at " << i;
        }
        // Across the direction the bands fill the rectangle's 20 pixels exactly.
        const int along = 10 + (c.reversed ? 69 : 30);
        EXPECT_NE(canvas.At(c.vertical ? 29 : along, c.vertical ? along : 29), kWhite);
        EXPECT_EQ(canvas.At(c.vertical ? 30 : along, c.vertical ? along : 30), kWhite);
    }
}

TEST(GradientFillTest, ScaleStretchesTheBandsAndEndpointsAreExact)
{
    MemoryCanvas canvas(200, 4);
    CGradientFill fill;
    fill.SetColours(2, RGB(255, 0, 0), RGB(0, 0, 255));
    fill.Draw(&canvas.dc, 0, 0, 200, 4);
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
    // 255 steps of colour reduced to 200 bands of 1.275 each: the last band
    // is trunc(199 * 1.275) = 253 from the start colour.
    EXPECT_EQ(canvas.At(199, 3), RGB(2, 0, 253));

    // A scale of 0.5 makes the bands cover the first half only.
    MemoryCanvas half(200, 4);
    fill.m_fScale = 0.5f;
    fill.Draw(&half.dc, 0, 0, 200, 4);
    EXPECT_EQ(half.At(99, 0), RGB(3, 0, 252));  // trunc(99 * 2.55)
    EXPECT_EQ(half.At(100, 0), kWhite);
}

}  // namespace
