#pragma once
// Plane geometry of the engine. Angles are in degrees, clockwise on the screen
// (y grows downwards); pi is 3.14159 in every conversion.

struct EnginePoint
{
    int x;
    int y;
};

struct EnginePointD
{
    double x;
    double y;
};

// (x, y) turned about (cx, cy). Direction 0 and direction 1 turn opposite ways;
// the inside tests of rotated entities turn the pointer with direction 0.
EnginePoint RotatePoint(int x, int y, int cx, int cy, double dAngle, int nDirection);
// The same rounded coordinates as doubles.
EnginePointD RotatePointD(int x, int y, int cx, int cy, double dAngle, int nDirection);

// Segments P1P2 and P3P4: 1 proper crossing (the point goes to pOut when it is
// given), 2 touching (an end point lies on the other segment), 0 no contact.
int IntersectSegments(double x1, double y1, double x2, double y2,
                      double x3, double y3, double x4, double y4, double pOut[2]);
