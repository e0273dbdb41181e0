/*
 * Rotates integer points and tests two segments for contact. Rotation works on offsets from the
 * centre and rounds them before adding the centre back. The segment test compares the signs of
 * cross products, then checks end points for touching.
 */
#include "engine/Geometry.h"

#include <cmath>

static const double kPi = 3.14159;
static const double kEpsilon = 1e-7;

// Halves round away from zero.
static int RoundHalfAway(double v)
{
    return static_cast<int>(v > 0 ? v + 0.5 : v - 0.5);
}

EnginePoint RotatePoint(int x, int y, int cx, int cy, double dAngle, int nDirection)
{
    if (dAngle == 0)
        return { x, y };
    double a = dAngle * kPi / 180;
    double co = cos(a);
    double si = sin(a);
    double dx = x - cx;
    // Flipped so that the formulas work with y growing upwards; the results below subtract it from
    // cy to flip back. About (0, 0) by 90 degrees, (10, 0) goes to (0, 10) in direction 0 and to
    // (0, -10) in direction 1.
    double e = cy - y;
    if (nDirection == 0)
        return { cx + RoundHalfAway(co * dx + si * e), cy - RoundHalfAway(co * e - si * dx) };
    return { cx + RoundHalfAway(co * dx - si * e), cy - RoundHalfAway(co * e + si * dx) };
}

EnginePointD RotatePointD(int x, int y, int cx, int cy, double dAngle, int nDirection)
{
    EnginePoint pt = RotatePoint(x, y, cx, cy, dAngle, nDirection);
    return { static_cast<double>(pt.x), static_cast<double>(pt.y) };
}

static int Sign(double v)
{
    if (fabs(v) < kEpsilon)
        return 0;
    return v > 0 ? 1 : -1;
}

static double Cross(double ux, double uy, double vx, double vy)
{
    return ux * vy - uy * vx;
}

// Whether point P, already known to lie on the line AB, lies between A and B.
static bool OnSegment(double px, double py, double ax, double ay, double bx, double by)
{
    // The vectors from P to A and to B point opposite ways between the ends, giving a negative
    // product; at an end it is zero.
    double dot = (ax - px) * (bx - px) + (ay - py) * (by - py);
    return dot <= 0 || fabs(dot) < kEpsilon;
}

int IntersectSegments(double x1, double y1, double x2, double y2,
                      double x3, double y3, double x4, double y4, double pOut[2])
{
    double d1 = Cross(x2 - x1, y2 - y1, x3 - x1, y3 - y1);
    double d2 = Cross(x2 - x1, y2 - y1, x4 - x1, y4 - y1);
    double d3 = Cross(x4 - x3, y4 - y3, x1 - x3, y1 - y3);
    double d4 = Cross(x4 - x3, y4 - y3, x2 - x3, y2 - y3);
    int s1 = Sign(d1), s2 = Sign(d2), s3 = Sign(d3), s4 = Sign(d4);
    // Each segment's ends lie strictly on opposite sides of the other, so d2 - d1 cannot be zero.
    // For (0,0)-(4,0) and (1,-1)-(3,3), d1 is -4 and d2 is 12, giving x = (12 + 12) / 16 = 1.5 and
    // y = 0.
    if (s1 * s2 < 0 && s3 * s4 < 0)
    {
        if (pOut)
        {
            pOut[0] = (x3 * d2 - d1 * x4) / (d2 - d1);
            pOut[1] = (y3 * d2 - d1 * y4) / (d2 - d1);
        }
        return 1;
    }
    // Segments on one line have all four signs 0, so OnSegment decides: (0,0)-(1,0) and
    // (2,0)-(3,0) give 0. pOut is not written for results 2 and 0.
    if ((s1 == 0 && OnSegment(x3, y3, x1, y1, x2, y2)) ||
        (s2 == 0 && OnSegment(x4, y4, x1, y1, x2, y2)) ||
        (s3 == 0 && OnSegment(x1, y1, x3, y3, x4, y4)) ||
        (s4 == 0 && OnSegment(x2, y2, x3, y3, x4, y4)))
        return 2;
    return 0;
}
