#pragma once
// A 32-bit drawing surface for the asset tool: straight-alpha pixels with
// anti-aliased shapes, blended over what is already there. Colours are
// 0xAARRGGBB; a pixel of alpha 0 is written as transparent magenta so that
// the engine's colour-key blits also see it as a hole.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/EngineImage.h"

typedef uint32_t Argb;

inline Argb MakeArgb(int a, int r, int g, int b)
{
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}
inline int AlphaOf(Argb c) { return int(c >> 24); }

// The colour c with its alpha scaled by nPercent.
Argb Faded(Argb c, int nPercent);
// The colour c mixed towards white (nPercent > 0) or black (nPercent < 0).
Argb Shaded(Argb c, int nPercent);

class CCanvas {
public:
    CCanvas(int nWidth, int nHeight);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    Argb At(int x, int y) const { return m_pixels[size_t(y) * m_nWidth + x]; }

    // Blends c over the pixel with an extra coverage of 0..255.
    void Blend(int x, int y, Argb c, int nCoverage = 255);
    void Fill(Argb c);
    void FillRect(int x, int y, int w, int h, Argb c);
    // Top to bottom from c0 to c1, inside a rounded rectangle.
    void FillRoundRect(double x, double y, double w, double h, double dRadius, Argb c0, Argb c1);
    void FillRoundRect(double x, double y, double w, double h, double dRadius, Argb c)
    {
        FillRoundRect(x, y, w, h, dRadius, c, c);
    }
    // A border of dWidth pixels inside the rounded rectangle's edge.
    void StrokeRoundRect(double x, double y, double w, double h, double dRadius, double dWidth, Argb c);
    void FillEllipse(double cx, double cy, double rx, double ry, Argb c);
    void StrokeEllipse(double cx, double cy, double rx, double ry, double dWidth, Argb c);
    // A soft disc: c at the centre fading to nothing at radius r.
    void FillGlow(double cx, double cy, double r, Argb c);
    // A star of n points between the two radii, turned by dTurn degrees.
    void FillStar(double cx, double cy, double rOuter, double rInner, int nPoints, double dTurn, Argb c);
    // A line of dWidth pixels with round ends.
    void DrawLine(double x0, double y0, double x1, double y1, double dWidth, Argb c);
    // A filled polygon (even-odd), 4 x 4 samples per pixel.
    void FillPolygon(const std::vector<double>& xy, Argb c);
    // Draws the canvas src with its top-left corner at (x, y).
    void Draw(const CCanvas& src, int x, int y);
    // This canvas turned 90 degrees counter-clockwise (its top goes left).
    CCanvas TurnedLeft() const;

    // Writes the canvas as frame nFrame of a 32-bit picture of the same width.
    void CopyToFrame(EngineImage& image, int nFrame) const;

private:
    // Coverage 0..255 of the pixel (x, y) by the shape, from 4 x 4 samples.
    template <class Inside>
    void Cover(int x0, int y0, int x1, int y1, Argb c, const Inside& inside);

    int m_nWidth;
    int m_nHeight;
    std::vector<Argb> m_pixels;
};
