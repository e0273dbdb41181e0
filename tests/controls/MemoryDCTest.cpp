// What is drawn through a memory context reaches its target only when the
// memory context goes, at the same target coordinates.
#include "controls/MemoryDC.h"

#include "tests/controls/MemoryCanvas.h"

#include <gtest/gtest.h>

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

TEST(MemoryDCTest, DrawingShowsOnTheTargetWhenTheContextGoes)
{
    MemoryCanvas target(60, 80);
    const CRect area(10, 20, 40, 60);
    {
        CMemoryDC memory(&target.dc, area);
        memory.FillSolidRect(area, kBlue);
        memory.FillSolidRect(15, 25, 5, 5, kRed);
        EXPECT_EQ(memory.GetPixel(15, 25), kRed);  // the target's coordinates
        EXPECT_EQ(target.At(15, 25), kWhite);
        EXPECT_EQ(target.At(10, 20), kWhite);
    }
    const struct {
        int x, y;
        COLORREF colour;
    } expected[] = {
        {15, 25, kRed},  {19, 29, kRed},    {20, 30, kBlue},  {10, 20, kBlue},
        {39, 59, kBlue}, {9, 20, kWhite},   {10, 19, kWhite}, {40, 59, kWhite},
        {39, 60, kWhite},
    };
    for (const auto& e : expected)
        EXPECT_EQ(target.At(e.x, e.y), e.colour) << e.x << "," << e.y;
}

}  // namespace
