/*
 * Checks point rotation and segment crossing against small tables of hand-worked cases. Both
 * rotation functions run over the same rows. The intersection function runs over its table without
 * an output point, then twice more with one to check the coordinates it writes.
 */
#include "engine/Geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineGeometryTest, RotatePoint)
{
    struct { int x, y, cx, cy; double dAngle; int nDirection; int nx, ny; } cases[] = {
        { 10, 0, 0, 0, 90, 0, 0, 10 },
        { 10, 0, 0, 0, 90, 1, 0, -10 },
        { 5, 5, 5, 5, 0, 0, 5, 5 },       // angle 0 returns the point itself
        { 7, -3, 1, 2, 0, 1, 7, -3 },
        { 20, 10, 10, 10, 180, 0, 0, 10 },
        { 1, 0, 0, 0, 60, 0, 1, 1 },      // x: cos 60 (just above 0.5) rounds to 1
        { -1, 0, 0, 0, 60, 0, -1, -1 },   // and its negative to -1
    };
    for (const auto& c : cases)
    {
        EnginePoint pt = RotatePoint(c.x, c.y, c.cx, c.cy, c.dAngle, c.nDirection);
        EXPECT_EQ(c.nx, pt.x) << c.dAngle << " dir " << c.nDirection;
        EXPECT_EQ(c.ny, pt.y) << c.dAngle << " dir " << c.nDirection;
        // RotatePointD returns doubles but has to give the same rounded whole numbers: for the 60
        // degree row 1 and 1, not 0.5 and 0.866.
        EnginePointD ptD = RotatePointD(c.x, c.y, c.cx, c.cy, c.dAngle, c.nDirection);
        EXPECT_EQ(static_cast<double>(c.nx), ptD.x);
        EXPECT_EQ(static_cast<double>(c.ny), ptD.y);
    }
}

TEST(EngineGeometryTest, IntersectSegments)
{
    // The result is 1 for a crossing inside both segments, 2 when they touch at an end or overlap,
    // and 0 when they share no point.
    struct { double a[8]; int nResult; } cases[] = {
        { { 0, 0, 10, 10, 0, 10, 10, 0 }, 1 },   // X crossing
        { { 0, 0, 5, 5, 5, 5, 10, 0 }, 2 },      // shared end point
        { { 0, 0, 10, 0, 5, 0, 5, 5 }, 2 },      // T junction
        { { 0, 0, 10, 0, 5, 0, 15, 0 }, 2 },     // collinear overlap
        { { 0, 0, 4, 0, 6, 0, 10, 0 }, 0 },      // collinear apart
        { { 0, 0, 10, 0, 0, 1, 10, 1 }, 0 },     // parallel apart
        { { 0, 0, 10, 0, 5, 1, 5, 5 }, 0 },      // would cross beyond an end
    };
    for (const auto& c : cases)
    {
        const double* a = c.a;
        // The null output pointer must be accepted even for the row that has a crossing point to
        // report.
        EXPECT_EQ(c.nResult, IntersectSegments(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], nullptr))
            << a[0] << "," << a[1] << " " << a[2] << "," << a[3] << " / " << a[4] << "," << a[5] << " "
            << a[6] << "," << a[7];
    }
    double pt[2] = { -1, -1 };
    EXPECT_EQ(1, IntersectSegments(0, 0, 10, 10, 0, 10, 10, 0, pt));
    EXPECT_DOUBLE_EQ(5, pt[0]);
    EXPECT_DOUBLE_EQ(5, pt[1]);
    // y = 0 for x 0 to 8 meets x = 2 for y -2 to 6, so the point is (2, 0).
    EXPECT_EQ(1, IntersectSegments(0, 0, 8, 0, 2, -2, 2, 6, pt));
    EXPECT_DOUBLE_EQ(2, pt[0]);
    EXPECT_DOUBLE_EQ(0, pt[1]);
}

} // namespace
