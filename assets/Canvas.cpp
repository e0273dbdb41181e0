/*
 * Paints shapes into an array of pixels by source-over blending. Most shapes hand Cover a bounding
 * box and a test for one point; Cover counts the samples that pass and gives the share to Blend,
 * which is also where clipping to the canvas is guaranteed. FillRect, FillGlow and Draw go to
 * Blend directly, pixel by pixel. Fill and TurnedLeft set pixels outright instead. When the
 * drawing is done, CopyToFrame writes the pixels out as bytes of an engine picture.
 */
#include "assets/Canvas.h"

#include <algorithm>
#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;
const Argb kHole = 0x00FF00FF;
const int kSamples = 4;  // per axis

int Channel(Argb c, int nShift) { return int(c >> nShift & 0xFF); }

// Moves the point to the nearest spot of the rectangle shrunk by r on each side, then asks whether
// that spot is within r. Away from the corners at least one of the two differences is zero, so
// only the corners come out round.
bool InRoundRect(double px, double py, double x, double y, double w, double h, double r)
{
    // A width or height of zero or less always ends here. StrokeRoundRect relies on this when its
    // border is so thick that no inner rectangle is left.
    if (px < x || py < y || px >= x + w || py >= y + h)
        return false;
    const double cx = std::clamp(px, x + r, x + w - r), cy = std::clamp(py, y + r, y + h - r);
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
}

}  // namespace

Argb Faded(Argb c, int nPercent)
{
    // The clamp allows percentages above 100: alpha 128 at 150 gives 192, and alpha 255 at 150
    // stays 255 instead of spilling out of the top byte.
    return (c & 0xFFFFFF) | uint32_t(std::clamp(AlphaOf(c) * nPercent / 100, 0, 255)) << 24;
}

Argb Shaded(Argb c, int nPercent)
{
    // k is the share of the way to the target. A channel of 100 becomes 100 + 155 * 50 / 100 = 177
    // at +50, and 50 at -50; alpha is kept.
    const int nTarget = nPercent > 0 ? 255 : 0, k = std::min(std::abs(nPercent), 100);
    auto mix = [&](int nShift) { return Channel(c, nShift) + (nTarget - Channel(c, nShift)) * k / 100; };
    return MakeArgb(AlphaOf(c), mix(16), mix(8), mix(0));
}

CCanvas::CCanvas(int nWidth, int nHeight)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_pixels(size_t(nWidth) * nHeight, kHole)
{
}

void CCanvas::Blend(int x, int y, Argb c, int nCoverage)
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return;
    const int sa = AlphaOf(c) * nCoverage / 255;
    // Past this test sa is at least 1, so oa, the divisor below, cannot be zero.
    if (sa == 0)
        return;
    Argb& d = m_pixels[size_t(y) * m_nWidth + x];
    const int da = AlphaOf(d);
    // What shows of the old pixel through the new one. Over a hole it is 0, so the result takes
    // c's colour alone and no magenta bleeds into soft edges.
    const int nBack = da * (255 - sa) / 255;
    const int oa = sa + nBack;
    auto mix = [&](int nShift) { return (Channel(c, nShift) * sa + Channel(d, nShift) * nBack + oa / 2) / oa; };
    d = MakeArgb(oa, mix(16), mix(8), mix(0));
}

void CCanvas::Fill(Argb c)
{
    // Replaces the pixels without blending, and turns any fully transparent colour into the one
    // hole value.
    std::fill(m_pixels.begin(), m_pixels.end(), AlphaOf(c) ? c : kHole);
}

void CCanvas::FillRect(int x, int y, int w, int h, Argb c)
{
    for (int j = std::max(y, 0); j < std::min(y + h, m_nHeight); ++j)
        for (int i = std::max(x, 0); i < std::min(x + w, m_nWidth); ++i)
            Blend(i, j, c);
}

// The box is half-open and must enclose the whole shape, since nothing outside it is sampled.
// Cover clips it to the canvas, so callers may pass boxes that reach past the edges.
template <class Inside>
void CCanvas::Cover(int x0, int y0, int x1, int y1, Argb c, const Inside& inside)
{
    for (int y = std::max(y0, 0); y < std::min(y1, m_nHeight); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, m_nWidth); ++x) {
            int nHits = 0;
            // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on each axis. With 8 of
            // the 16 inside, the coverage is 8 * 255 / 16 = 127.
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    nHits += inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples) ? 1 : 0;
            if (nHits)
                Blend(x, y, c, nHits * 255 / (kSamples * kSamples));
        }
}

void CCanvas::FillRoundRect(double x, double y, double w, double h, double dRadius, Argb c0, Argb c1)
{
    const int y0 = int(std::floor(y)), y1 = int(std::ceil(y + h));
    // Cover takes a single colour, so it is called once for each row. With y = 0 and h = 11, row 5
    // gets k = 5 * 255 / 10 = 127, about halfway between the colours; alpha is mixed like the
    // other channels. A fractional y can put the first row above the shape, which the clamp brings
    // back to 0.
    for (int row = y0; row < y1; ++row) {
        // The gradient is taken per row; the shape's edge per sample.
        const int k = h > 1 ? std::clamp(int((row - y) * 255 / (h - 1)), 0, 255) : 0;
        auto mix = [&](int nShift) { return (Channel(c0, nShift) * (255 - k) + Channel(c1, nShift) * k) / 255; };
        const Argb c = MakeArgb(mix(24), mix(16), mix(8), mix(0));
        Cover(int(std::floor(x)), row, int(std::ceil(x + w)), row + 1, c,
              [&](double px, double py) { return InRoundRect(px, py, x, y, w, h, dRadius); });
    }
}

void CCanvas::StrokeRoundRect(double x, double y, double w, double h, double dRadius, double dWidth, Argb c)
{
    // The inner corner radius shrinks by the border width, so the band keeps its thickness round
    // the corners; it stops at 0, a sharp inner corner.
    const double d = dWidth, r2 = std::max(dRadius - d, 0.0);
    auto inside = [&](double px, double py) {
        return InRoundRect(px, py, x, y, w, h, dRadius) && !InRoundRect(px, py, x + d, y + d, w - 2 * d, h - 2 * d, r2);
    };
    // Only the band along the edge can be covered: the top and bottom rows
    // across, the sides between them.
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y)), x1 = int(std::ceil(x + w)), y1 = int(std::ceil(y + h));
    const int nBand = int(std::ceil(std::max(dRadius, d))) + 1;
    // The limits here and in the calls below keep the four areas from overlapping on small shapes.
    // A pixel visited twice would be blended twice and show darker or denser in a translucent
    // colour.
    const int yTop = std::min(y0 + nBand, y1), yBottom = std::max(y1 - nBand, yTop);
    Cover(x0, y0, x1, yTop, c, inside);
    Cover(x0, yBottom, x1, y1, c, inside);
    Cover(x0, yTop, std::min(x0 + nBand, x1), yBottom, c, inside);
    Cover(std::max(x1 - nBand, x0 + nBand), yTop, x1, yBottom, c, inside);
}

void CCanvas::FillEllipse(double cx, double cy, double rx, double ry, Argb c)
{
    // The conversion to int cuts towards zero, so the box is widened by a pixel or more to be sure
    // of holding the edge.
    Cover(int(cx - rx) - 1, int(cy - ry) - 1, int(cx + rx) + 2, int(cy + ry) + 2, c, [&](double px, double py) {
        const double dx = (px - cx) / rx, dy = (py - cy) / ry;
        return dx * dx + dy * dy <= 1;
    });
}

void CCanvas::StrokeEllipse(double cx, double cy, double rx, double ry, double dWidth, Argb c)
{
    Cover(int(cx - rx) - 1, int(cy - ry) - 1, int(cx + rx) + 2, int(cy + ry) + 2, c, [&](double px, double py) {
        const double dx = (px - cx) / rx, dy = (py - cy) / ry;
        // The hole is a second ellipse with both radii less by dWidth, so dWidth has to be smaller
        // than rx and ry.
        const double ix = (px - cx) / (rx - dWidth), iy = (py - cy) / (ry - dWidth);
        return dx * dx + dy * dy <= 1 && ix * ix + iy * iy > 1;
    });
}

void CCanvas::FillGlow(double cx, double cy, double r, Argb c)
{
    for (int y = std::max(int(cy - r), 0); y < std::min(int(cy + r) + 1, m_nHeight); ++y)
        for (int x = std::max(int(cx - r), 0); x < std::min(int(cx + r) + 1, m_nWidth); ++x) {
            // Measured once at the pixel's centre, as the fade has no hard edge to smooth. The
            // squared falloff leaves a quarter of the strength at half the radius: 255 * 0.5 * 0.5
            // = 63.
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
            if (d < 1)
                Blend(x, y, c, int(255 * (1 - d) * (1 - d)));
        }
}

void CCanvas::FillStar(double cx, double cy, double rOuter, double rInner, int nPoints, double dTurn, Argb c)
{
    std::vector<double> xy;
    for (int i = 0; i < 2 * nPoints; ++i) {
        // Corners alternate between outer and inner radius, half a point apart: 36 degrees for
        // five points. Since y grows downwards, the -90 sets the first point straight up and a
        // positive dTurn goes clockwise.
        const double a = (dTurn - 90) * kPi / 180 + i * kPi / nPoints, r = i % 2 ? rInner : rOuter;
        xy.push_back(cx + r * std::cos(a));
        xy.push_back(cy + r * std::sin(a));
    }
    FillPolygon(xy, c);
}

void CCanvas::DrawLine(double x0, double y0, double x1, double y1, double dWidth, Argb c)
{
    // The floor on len2 avoids dividing by zero when both ends coincide; the line is then a dot of
    // dWidth across.
    const double dx = x1 - x0, dy = y1 - y0, len2 = std::max(dx * dx + dy * dy, 1e-9), r = dWidth / 2;
    Cover(int(std::min(x0, x1) - r) - 1, int(std::min(y0, y1) - r) - 1, int(std::max(x0, x1) + r) + 2,
          int(std::max(y0, y1) + r) + 2, c, [&](double px, double py) {
              // t is the place on the segment nearest to the sample. Clamping it to 0..1 measures
              // from the end points beyond the ends, which makes them round.
              const double t = std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0, 1.0);
              const double ex = px - x0 - t * dx, ey = py - y0 - t * dy;
              return ex * ex + ey * ey <= r * r;
          });
}

void CCanvas::FillPolygon(const std::vector<double>& xy, Argb c)
{
    const size_t n = xy.size() / 2;
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (size_t i = 0; i < n; ++i) {
        minX = std::min(minX, xy[2 * i]), maxX = std::max(maxX, xy[2 * i]);
        minY = std::min(minY, xy[2 * i + 1]), maxY = std::max(maxY, xy[2 * i + 1]);
    }
    Cover(int(minX) - 1, int(minY) - 1, int(maxX) + 2, int(maxY) + 2, c, [&](double px, double py) {
        bool bInside = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const double xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
            // Counts the edges crossed to the right of the sample; an odd count is inside.
            // Comparing with > at both ends counts a shared corner once and skips level edges, so
            // yj - yi is never zero here.
            if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
                bInside = !bInside;
        }
        return bInside;
    });
}

void CCanvas::Draw(const CCanvas& src, int x, int y)
{
    for (int j = 0; j < src.m_nHeight; ++j)
        for (int i = 0; i < src.m_nWidth; ++i)
            Blend(x + i, y + j, src.At(i, j));
}

CCanvas CCanvas::TurnedLeft() const
{
    CCanvas turned(m_nHeight, m_nWidth);
    // The pixel (x, y) goes to column y of row m_nWidth - 1 - x: on a canvas 4 wide and 3 high,
    // the top right pixel (3, 0) lands at (0, 0).
    for (int y = 0; y < m_nHeight; ++y)
        for (int x = 0; x < m_nWidth; ++x)
            turned.m_pixels[size_t(m_nWidth - 1 - x) * m_nHeight + y] = At(x, y);
    return turned;
}

void CCanvas::CopyToFrame(EngineImage& image, int nFrame) const
{
    // Frames lie one after another, each of the image's full size. The caller must have made room
    // for nFrame + 1 frames of 4 bytes a pixel; nothing is checked here.
    uint8_t* p = image.m_pPixels + size_t(nFrame) * image.m_nWidth * image.m_nHeight * 4;
    // Only the area common to both is written; the rest of a larger frame keeps its bytes.
    for (int y = 0; y < std::min<int>(m_nHeight, image.m_nHeight); ++y)
        for (int x = 0; x < std::min<int>(m_nWidth, image.m_nWidth); ++x) {
            const Argb c = AlphaOf(At(x, y)) ? At(x, y) : kHole;
            uint8_t* q = p + (size_t(y) * image.m_nWidth + x) * 4;
            q[0] = uint8_t(c), q[1] = uint8_t(c >> 8), q[2] = uint8_t(c >> 16), q[3] = uint8_t(c >> 24);
        }
}
