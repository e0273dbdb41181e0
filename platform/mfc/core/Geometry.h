// CPoint, CSize and CRect over the Windows POINT, SIZE and RECT records.
// Rectangles are half-open: a point is inside when left <= x < right and
// top <= y < bottom; a rectangle with no area is empty.
#pragma once

#include "platform/mfc/core/Types.h"

// Adds no data members and no virtual functions, so the object keeps the layout of tagSIZE and can
// be passed wherever a SIZE is taken. CPoint and CRect extend their records in the same way.
class CSize : public tagSIZE {
public:
    CSize() : tagSIZE{0, 0} {}
    CSize(int w, int h) : tagSIZE{w, h} {}
    CSize(SIZE s) : tagSIZE(s) {}
    bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const CSize& o) const { return !(*this == o); }
    CSize operator+(const CSize& o) const { return CSize(cx + o.cx, cy + o.cy); }
    CSize operator-(const CSize& o) const { return CSize(cx - o.cx, cy - o.cy); }
};

class CPoint : public tagPOINT {
public:
    CPoint() : tagPOINT{0, 0} {}
    CPoint(int px, int py) : tagPOINT{px, py} {}
    CPoint(POINT p) : tagPOINT(p) {}
    void Offset(int dx, int dy) { x += dx; y += dy; }
    void Offset(const CSize& s) { Offset(s.cx, s.cy); }
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CPoint& o) const { return !(*this == o); }
    CPoint operator+(const CSize& s) const { return CPoint(x + s.cx, y + s.cy); }
    CPoint operator-(const CSize& s) const { return CPoint(x - s.cx, y - s.cy); }
    // The difference of two points is a displacement, hence a CSize: (7,9) - (2,4) gives (5,5).
    // Adding that size to the second point gives the first again.
    CSize operator-(const CPoint& o) const { return CSize(x - o.x, y - o.y); }
    CPoint& operator+=(const CSize& s) { Offset(s); return *this; }
    CPoint& operator-=(const CSize& s) { Offset(-s.cx, -s.cy); return *this; }
};

class CRect : public tagRECT {
public:
    CRect() : tagRECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : tagRECT{l, t, r, b} {}
    CRect(const RECT& r) : tagRECT(r) {}
    // The far edges are origin plus size: (10,20) with size (30,40) gives right 40 and bottom 60.
    CRect(const CPoint& topLeft, const CSize& size)
        : tagRECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    // Keeps the corners as given; swapped corners give a negative width or height until
    // NormalizeRect is called.
    CRect(const CPoint& topLeft, const CPoint& bottomRight)
        : tagRECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // The division truncates toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // Swapped edges also count as empty, so normalize a rectangle first if its corners may be
    // reversed.
    BOOL IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
    // Stricter than IsRectEmpty: (5,5,5,5) is empty but not null.
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // For (0,0,10,10) the point (9,9) is inside and (10,10) is not. A rectangle with swapped edges
    // contains no point.
    BOOL PtInRect(const POINT& p) const
    {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    BOOL EqualRect(const RECT& r) const
    {
        return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
    }

    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    void OffsetRect(const POINT& p) { OffsetRect(p.x, p.y); }
    // Shifts opposite edges by the same amount, so the size is kept: (10,10,30,40) moved to (0,0)
    // becomes (0,0,20,30).
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    // Both sides move, so the width grows by twice dx: (10,10,20,20) inflated by (2,3) becomes
    // (8,7,22,23). Negative values shrink it and can leave the edges swapped.
    void InflateRect(int dx, int dy) { left -= dx; top -= dy; right += dx; bottom += dy; }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void NormalizeRect();

    // Both return FALSE and leave this rectangle empty when the result has
    // no area; empty inputs take no part in a union.
    BOOL IntersectRect(const RECT& a, const RECT& b);
    BOOL UnionRect(const RECT& a, const RECT& b);

    bool operator==(const RECT& r) const { return EqualRect(r) != FALSE; }
    bool operator!=(const RECT& r) const { return !EqualRect(r); }
    CRect& operator&=(const RECT& r) { IntersectRect(*this, r); return *this; }
    CRect& operator|=(const RECT& r) { UnionRect(*this, r); return *this; }
    CRect operator&(const RECT& r) const { CRect c; c.IntersectRect(*this, r); return c; }
    CRect operator|(const RECT& r) const { CRect c; c.UnionRect(*this, r); return c; }
};
