/*
 * Checks that rectangles exclude their right and bottom edges, and that intersection, union and
 * normalizing agree with hand-worked coordinates, including empty and inverted rectangles.
 */
#include "platform/mfc/core/Geometry.h"

#include <gtest/gtest.h>

TEST(CRectTest, IsHalfOpen)
{
    const CRect r(0, 0, 10, 5);
    EXPECT_TRUE(r.PtInRect(CPoint(0, 0)));
    EXPECT_TRUE(r.PtInRect(CPoint(9, 4)));
    EXPECT_FALSE(r.PtInRect(CPoint(10, 4)));
    EXPECT_FALSE(r.PtInRect(CPoint(9, 5)));
    EXPECT_EQ(r.Size(), CSize(10, 5));
    // The middle of 0 and 5 is rounded down to 2.
    EXPECT_EQ(r.CenterPoint(), CPoint(5, 2));
    // Rectangles that only touch do not intersect.
    CRect touch;
    EXPECT_FALSE(touch.IntersectRect(CRect(0, 0, 1, 1), CRect(1, 1, 2, 2)));
    EXPECT_TRUE(touch.IsRectNull());
}

TEST(CRectTest, IntersectAndUnion)
{
    struct Case { CRect a, b, inter, uni; };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, {0, 0, 15, 15}},
        {{0, 0, 10, 10}, {2, 2, 4, 4}, {2, 2, 4, 4}, {0, 0, 10, 10}},
        {{0, 0, 10, 10}, {20, 20, 30, 30}, {0, 0, 0, 0}, {0, 0, 30, 30}},
        {{0, 0, 0, 0}, {3, 3, 6, 6}, {0, 0, 0, 0}, {3, 3, 6, 6}},  // empty takes no part
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a & c.b, c.inter);
        EXPECT_EQ(c.a | c.b, c.uni);
    }
    CRect r(5, 8, 1, 2);
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(1, 2, 5, 8));
    // From (1, 2, 5, 8) the offset gives (2, 3, 6, 9). Inflating then moves left and right out by
    // 1 and top and bottom out by 2, giving (1, 1, 7, 11).
    r.OffsetRect(1, 1);
    r.InflateRect(1, 2);
    EXPECT_EQ(r, CRect(1, 1, 7, 11));
}
