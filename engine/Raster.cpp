#include "engine/Raster.h"

#include "engine/EngineSupport.h"
#include "engine/RasterRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// [Sections]
//   Source blocks    the picture rectangle as a block of the drawn size
//   Pixel fetchers   one per source format: B, G, R, A and a key mark
//   Pixel rules      keyed, alpha (and masked), smooth, invert, copy
//   Row kernels      the common 32-bit rules a row at a time (RasterRows.h)
//   Loops            unrotated, plain rotation, smooth rotation
//   Dispatch         GbDrawImage

namespace {

typedef long long i64;

const double kPi = 3.14159;
// Largest block ScaleImage32 / ScaleImage8 hand out.
const i64 kMaxScaledBytes = 256LL << 20;

// Half-open canvas rectangle of the pixels a draw may touch.
struct Clip
{
    i64 l, t, r, b;
};

// --- Source blocks ---------------------------------------------------------
// The cut source rectangle seen as a block of nWidth x nHeight pixels: when
// that differs from the cut size, pixel i of an axis samples source pixel
// min((i * step) >> 10, cut - 1) with step = cut * 1024 / size, the
// nearest-neighbour rescale of ScaleImage32, without a temporary block.
struct SourceBlock
{
    const uint8_t* pOrigin;  // source pixel (x, y) of the rectangle
    i64 nRowBytes;
    int nBpp;
    int nWidth, nHeight;
    int nCutWidth, nCutHeight;
    i64 nStepX, nStepY;

    SourceBlock(const uint8_t* pPixels, int nRowWidth, int nBytesPerPixel, int nSrcX, int nSrcY,
                int nCutW, int nCutH, int nW, int nH)
        : pOrigin(pPixels + (static_cast<i64>(nSrcY) * nRowWidth + nSrcX) * nBytesPerPixel),
          nRowBytes(static_cast<i64>(nRowWidth) * nBytesPerPixel), nBpp(nBytesPerPixel),
          nWidth(nW), nHeight(nH), nCutWidth(nCutW), nCutHeight(nCutH),
          nStepX(Step(nCutW, nW)), nStepY(Step(nCutH, nH))
    {
    }

    i64 MapX(i64 x) const { return Sample(x, nStepX, nCutWidth); }
    i64 MapY(i64 y) const { return Sample(y, nStepY, nCutHeight); }
    static i64 Step(int nCut, int nSize) { return static_cast<i64>(nCut) * 1024 / nSize; }
    static i64 Sample(i64 i, i64 nStep, int nCut) { return std::min((i * nStep) >> 10, static_cast<i64>(nCut - 1)); }
    const uint8_t* Row(i64 y) const { return pOrigin + MapY(y) * nRowBytes; }
    const uint8_t* At(i64 x, i64 y) const
    {
        if (nWidth == nCutWidth && nHeight == nCutHeight)
            return pOrigin + y * nRowBytes + x * nBpp;  // unscaled: the mapping is the identity
        return Row(y) + MapX(x) * nBpp;
    }
};

// Copies the block into a new[] buffer, row by row.
uint8_t* CopyBlock(const SourceBlock& block)
{
    i64 nBytes = static_cast<i64>(block.nWidth) * block.nHeight * block.nBpp;
    if (nBytes > kMaxScaledBytes)
        return nullptr;
    uint8_t* pOut = new uint8_t[nBytes];
    uint8_t* pDst = pOut;
    for (int y = 0; y < block.nHeight; ++y)
        for (int x = 0; x < block.nWidth; ++x, pDst += block.nBpp)
            memcpy(pDst, block.At(x, y), block.nBpp);
    return pOut;
}

// --- Pixel fetchers --------------------------------------------------------
struct Px
{
    uint32_t b, g, r, a;
    bool bKeyed;  // transparent by the colour key (or alpha 0 for 32-bit keyed sources)
};

struct FetchIndex8
{
    const uint8_t* pPalette;
    uint32_t nKey;
    Px operator()(const uint8_t* p) const
    {
        const uint8_t* c = pPalette + 3 * p[0];
        return { c[2], c[1], c[0], 255, p[0] == nKey };
    }
};

struct FetchIndex8Alpha
{
    const uint8_t* pPalette;
    uint32_t nKey;
    Px operator()(const uint8_t* p) const
    {
        const uint8_t* c = pPalette + 3 * p[0];
        return { c[2], c[1], c[0], p[1], p[0] == nKey };
    }
};

struct FetchBgra
{
    bool bSkipClear;  // keyed rule: pixels of alpha 0 are not drawn
    Px operator()(const uint8_t* p) const
    {
        return { p[0], p[1], p[2], p[3], bSkipClear && p[3] == 0 };
    }
};

// --- Pixel rules -----------------------------------------------------------
inline uint8_t Mix(uint32_t nSource, uint32_t nOther, uint32_t t)
{
    return static_cast<uint8_t>((nSource * t + nOther * (255 - t)) >> 8);
}

inline void MixInto(uint8_t* d, const Px& s, const uint8_t* pOther, uint32_t t)
{
    d[0] = Mix(s.b, pOther[0], t);
    d[1] = Mix(s.g, pOther[1], t);
    d[2] = Mix(s.r, pOther[2], t);
}

inline void CopyColour(uint8_t* d, const Px& s)
{
    d[0] = static_cast<uint8_t>(s.b);
    d[1] = static_cast<uint8_t>(s.g);
    d[2] = static_cast<uint8_t>(s.r);
}

// The matte as canvas bytes B, G, R and its threshold.
struct Matte
{
    bool bOn;
    uint8_t bgr[3];
    uint32_t nThreshold;

    explicit Matte(uint32_t nMatte)
        : bOn(nMatte != RASTER_NO_MATTE),
          bgr{ static_cast<uint8_t>(nMatte >> 16), static_cast<uint8_t>(nMatte >> 8),
               static_cast<uint8_t>(nMatte) },
          nThreshold(nMatte >> 24)
    {
    }
};

// Global alpha as the byte the rules weigh with.
inline uint32_t AlphaByte(double dAlpha)
{
    return static_cast<uint32_t>(dAlpha * 255);
}

// Pictures without alpha: copied at full alpha, else blended by the global
// alpha with the canvas or the matte; the canvas alpha becomes 255.
struct KeyedRule
{
    bool bCopy;
    uint32_t t;
    Matte matte;

    KeyedRule(double dAlpha, uint32_t nMatte) : bCopy(dAlpha >= 1), t(AlphaByte(dAlpha)), matte(nMatte) {}
    void operator()(uint8_t* d, const Px& s) const
    {
        if (bCopy)
        {
            CopyColour(d, s);
            d[3] = static_cast<uint8_t>(s.a);
            return;
        }
        MixInto(d, s, matte.bOn ? matte.bgr : d, t);
        d[3] = 255;
    }
};

// Pictures with alpha: blended by their own alpha (faded by the global
// alpha); copied into untouched canvas pixels. Masked: only canvas pixels of
// alpha 255 are painted and their alpha is kept.
struct AlphaRule
{
    bool bFade;
    uint32_t nFade;
    Matte matte;
    bool bThresholdInclusive;  // indexed pictures draw alpha == threshold, 32-bit ones do not
    bool bMasked;

    AlphaRule(double dAlpha, uint32_t nMatte, bool bInclusive, bool bMask)
        : bFade(dAlpha < 1), nFade(AlphaByte(dAlpha)), matte(nMatte),
          bThresholdInclusive(bInclusive), bMasked(bMask)
    {
    }
    void operator()(uint8_t* d, const Px& s) const
    {
        uint32_t a = bFade ? (s.a * nFade) >> 8 : s.a;
        if (bMasked && d[3] != 255)
            return;
        if (matte.bOn)
        {
            if (bThresholdInclusive ? s.a < matte.nThreshold : s.a <= matte.nThreshold)
                return;
            MixInto(d, s, matte.bgr, a);
            if (!bMasked)
                d[3] = 255;
            return;
        }
        if (a == 0)
            return;
        if (bMasked)
        {
            MixInto(d, s, d, a);
        }
        else if (d[3] == 0)
        {
            CopyColour(d, s);
            d[3] = static_cast<uint8_t>(a);
        }
        else
        {
            MixInto(d, s, d, a);
            d[3] = static_cast<uint8_t>(std::max<uint32_t>(a, d[3]));
        }
    }
};

// Filtered pixels: weight = filtered alpha x global alpha byte >> 8; a fully
// transparent result leaves the canvas alone.
struct SmoothRule
{
    uint32_t nFade;

    explicit SmoothRule(double dAlpha) : nFade(AlphaByte(dAlpha)) {}
    void operator()(uint8_t* d, const Px& s) const
    {
        uint32_t t = (s.a * nFade) >> 8;
        if (t == 0)
            return;
        if (d[3] == 0)
        {
            CopyColour(d, s);
            d[3] = static_cast<uint8_t>(t);
            return;
        }
        MixInto(d, s, d, t);
        d[3] = static_cast<uint8_t>(std::max(t, 255 - t));
    }
};

struct InvertRule
{
    void operator()(uint8_t* d, const Px& s) const
    {
        if (s.a == 0)
            return;
        d[0] = static_cast<uint8_t>(~d[0]);
        d[1] = static_cast<uint8_t>(~d[1]);
        d[2] = static_cast<uint8_t>(~d[2]);
        d[3] = 255;
    }
};

struct CopyRule
{
    void operator()(uint8_t* d, const Px& s) const
    {
        CopyColour(d, s);
        d[3] = static_cast<uint8_t>(s.a);
    }
};

// --- Row kernels -------------------------------------------------------------
// The rules nearly every table frame draws with, over whole rows of 32-bit
// source pixels (engine/RasterRows.h): the same results as the pixel rules.
inline uint32_t LoadWord(const uint8_t* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

// A row kernel standing for a fetcher and rule pair, or none.
struct RowKernel
{
    enum Kind { NONE, COPY, COPY_OPAQUE, BLEND } kind = NONE;
    uint32_t nFade = RASTER_ROW_UNFADED;

    explicit operator bool() const { return kind != NONE; }
    // Whether a source word of 0 leaves the canvas pixel as it is.
    bool ClearIsNoOp() const { return kind == COPY_OPAQUE || kind == BLEND; }
    void operator()(uint8_t* d, const uint8_t* s, i64 n) const
    {
        if (kind == COPY)
            RasterCopyRow(d, s, n);
        else if (kind == COPY_OPAQUE)
            RasterCopyOpaqueRow(d, s, n);
        else
            RasterBlendRow(d, s, n, nFade);
    }
};

template <class Fetch, class Rule>
RowKernel RowKernelFor(const Fetch&, const Rule&)
{
    return {};
}

RowKernel RowKernelFor(const FetchBgra& fetch, const KeyedRule& rule)
{
    if (!rule.bCopy)
        return {};
    return { fetch.bSkipClear ? RowKernel::COPY_OPAQUE : RowKernel::COPY };
}

RowKernel RowKernelFor(const FetchBgra&, const CopyRule&)
{
    return { RowKernel::COPY };
}

RowKernel RowKernelFor(const FetchBgra& fetch, const AlphaRule& rule)
{
    if (fetch.bSkipClear || rule.matte.bOn || rule.bMasked)
        return {};
    return { RowKernel::BLEND, rule.bFade ? rule.nFade : RASTER_ROW_UNFADED };
}

// --- Loops -----------------------------------------------------------------
inline uint8_t* CanvasAt(const RasterCanvas& canvas, i64 x, i64 y)
{
    return canvas.m_pPixels + (y * canvas.m_nWidth + x) * 4;
}

// The canvas columns [x0, x1) of a stretched 32-bit block sampled from a
// source row, once per source row: the canvas rows that show the same
// source row reuse the samples.
class CStretchedRow
{
public:
    CStretchedRow(const SourceBlock& block, i64 left, i64 x0, i64 x1) : m_samples(size_t(x1 - x0) * 4)
    {
        for (i64 x = x0; x < x1; ++x)
            m_columns.push_back(uint32_t(block.MapX(x - left) * 4));
    }
    const uint8_t* Samples(const uint8_t* pRow)
    {
        if (pRow != m_pRow)
        {
            for (size_t k = 0; k < m_columns.size(); ++k)
                memcpy(&m_samples[4 * k], pRow + m_columns[k], 4);
            m_pRow = pRow;
        }
        return m_samples.data();
    }

private:
    std::vector<uint32_t> m_columns;  // byte offsets in the source row
    std::vector<uint8_t> m_samples;
    const uint8_t* m_pRow = nullptr;
};

// The block with its top-left corner at (left, top), unturned.
template <class Fetch, class Rule>
void DrawUnrotated(const RasterCanvas& canvas, const Clip& clip, i64 left, i64 top,
                   const SourceBlock& block, const Fetch& fetch, const Rule& rule)
{
    i64 x0 = std::max(left, clip.l), x1 = std::min(left + block.nWidth, clip.r);
    i64 y0 = std::max(top, clip.t), y1 = std::min(top + block.nHeight, clip.b);
    bool bStretchedX = block.nWidth != block.nCutWidth;
    const RowKernel kernel = block.nBpp == 4 && x1 > x0 ? RowKernelFor(fetch, rule) : RowKernel{};
    if (kernel)
    {
        CStretchedRow stretched(block, left, bStretchedX ? x0 : 0, bStretchedX ? x1 : 0);
        for (i64 y = y0; y < y1; ++y)
        {
            const uint8_t* pRow = block.Row(y - top);
            kernel(CanvasAt(canvas, x0, y), bStretchedX ? stretched.Samples(pRow) : pRow + (x0 - left) * 4, x1 - x0);
        }
        return;
    }
    for (i64 y = y0; y < y1; ++y)
    {
        const uint8_t* pRow = block.Row(y - top);
        uint8_t* d = CanvasAt(canvas, x0, y);
        if (!bStretchedX)
        {
            // Unstretched rows walk the source directly.
            const uint8_t* p = pRow + (x0 - left) * block.nBpp;
            for (i64 x = x0; x < x1; ++x, d += 4, p += block.nBpp)
            {
                Px s = fetch(p);
                if (!s.bKeyed)
                    rule(d, s);
            }
            continue;
        }
        for (i64 x = x0; x < x1; ++x, d += 4)
        {
            Px s = fetch(pRow + block.MapX(x - left) * block.nBpp);
            if (!s.bKeyed)
                rule(d, s);
        }
    }
}

// Fixed-point sine and cosine of an angle in degrees.
struct Turn
{
    i64 c, s;
    Turn(double dDegrees, double dOne)
        : c(static_cast<i64>(cos(dDegrees * kPi / 180) * dOne)),
          s(static_cast<i64>(sin(dDegrees * kPi / 180) * dOne))
    {
    }
};

// Walks the canvas pixels of the square of side 2R centred at (cx, cy) that
// lie inside the clip; visit(canvas pixel, dx, dy) with dx, dy counted from
// the centre as the rotation formulas expect.
template <class Visit>
void WalkSquare(const RasterCanvas& canvas, const Clip& clip, i64 cx, i64 cy, i64 nRadius, const Visit& visit)
{
    i64 x0 = std::max(cx - nRadius, clip.l), x1 = std::min(cx + nRadius, clip.r);
    i64 y0 = std::max(cy - nRadius, clip.t), y1 = std::min(cy + nRadius, clip.b);
    for (i64 y = y0; y < y1; ++y)
    {
        uint8_t* d = CanvasAt(canvas, x0, y);
        for (i64 x = x0; x < x1; ++x, d += 4)
            visit(d, x - cx, y - cy);
    }
}

// Narrows [lo, hi) to the dx where qLo <= (k dx + m) >> 10 < qHi can hold,
// with a margin of two so that rounding never drops a pixel; the caller
// still tests each pixel of what is left.
void NarrowSpan(i64 k, i64 m, i64 qLo, i64 qHi, i64& lo, i64& hi)
{
    if (k == 0)
    {
        const i64 q = m >> 10;
        if (q < qLo || q >= qHi)
            hi = lo;
        return;
    }
    double a = (double(qLo) * 1024 - double(m)) / double(k), b = (double(qHi) * 1024 - double(m)) / double(k);
    if (a > b)
        std::swap(a, b);
    lo = std::max(lo, static_cast<i64>(floor(a)) - 2);
    hi = std::min(hi, static_cast<i64>(ceil(b)) + 2);
}

// The 32-bit source words under the canvas pixels dx = lo .. hi - 1 of row dy
// of a plain rotation (the mapping of DrawRotated), 0 where the block does
// not reach.
void GatherTurnedRow(const SourceBlock& block, const Turn& turn, i64 hw, i64 hh, i64 dy, i64 lo, i64 hi,
                     std::vector<uint32_t>& out)
{
    out.resize(size_t(hi - lo));
    const bool bScaled = block.nWidth != block.nCutWidth || block.nHeight != block.nCutHeight;
    const uint64_t nWidth = uint64_t(block.nWidth), nHeight = uint64_t(block.nHeight);
    i64 u = turn.c * lo - turn.s * dy, v = -turn.s * lo - turn.c * dy;
    for (size_t k = 0; k < out.size(); ++k, u += turn.c, v -= turn.s)
    {
        const i64 sx = hw + (u >> 10), sy = hh - (v >> 10);
        uint32_t nWord = 0;
        if (uint64_t(sx) < nWidth && uint64_t(sy) < nHeight)
            nWord = LoadWord(bScaled ? block.Row(sy) + block.MapX(sx) * 4 : block.pOrigin + sy * block.nRowBytes + sx * 4);
        out[k] = nWord;
    }
}

// Plain rotation, 10-bit: each covered pixel takes the source pixel under it.
// Each row of the square is first narrowed to the span the block can cover.
// With a row kernel to which a clear word means no change, the span's source
// words are gathered (0 where the block does not reach) and drawn at once.
template <class Fetch, class Rule>
void DrawRotated(const RasterCanvas& canvas, const Clip& clip, i64 cx, i64 cy, i64 nRadius,
                 double dRotation, const SourceBlock& block, const Fetch& fetch, const Rule& rule)
{
    Turn turn(dRotation, 1024);
    i64 hw = (block.nWidth + 1) / 2, hh = (block.nHeight + 1) / 2;
    i64 y0 = std::max(cy - nRadius, clip.t), y1 = std::min(cy + nRadius, clip.b);
    const RowKernel kernel = block.nBpp == 4 ? RowKernelFor(fetch, rule) : RowKernel{};
    const bool bGather = kernel && kernel.ClearIsNoOp();
    std::vector<uint32_t> gathered;
    for (i64 y = y0; y < y1; ++y)
    {
        const i64 dy = y - cy;
        i64 lo = std::max(cx - nRadius, clip.l) - cx, hi = std::min(cx + nRadius, clip.r) - cx;
        NarrowSpan(turn.c, -turn.s * dy, -hw, block.nWidth - hw, lo, hi);
        NarrowSpan(-turn.s, -turn.c * dy, hh - block.nHeight + 1, hh + 1, lo, hi);
        if (lo >= hi)
            continue;
        uint8_t* d = CanvasAt(canvas, cx + lo, y);
        if (bGather)
        {
            GatherTurnedRow(block, turn, hw, hh, dy, lo, hi, gathered);
            kernel(d, reinterpret_cast<const uint8_t*>(gathered.data()), hi - lo);
            continue;
        }
        for (i64 dx = lo; dx < hi; ++dx, d += 4)
        {
            i64 sx = hw + ((turn.c * dx - turn.s * dy) >> 10);
            i64 sy = hh - ((-turn.s * dx - turn.c * dy) >> 10);
            if (sx < 0 || sy < 0 || sx >= block.nWidth || sy >= block.nHeight)
                continue;
            Px s = fetch(block.At(sx, sy));
            if (!s.bKeyed)
                rule(d, s);
        }
    }
}

// Smooth rotation, 16.16: inside the block's border the four neighbours are
// mixed by the fractions, on the border the nearest pixel is taken. No key.
template <class Fetch>
void DrawSmoothRotated(const RasterCanvas& canvas, const Clip& clip, i64 cx, i64 cy, i64 nRadius,
                       double dRotation, const SourceBlock& block, const Fetch& fetch, const SmoothRule& rule)
{
    Turn turn(dRotation, 65536);
    i64 w = block.nWidth, h = block.nHeight;
    WalkSquare(canvas, clip, cx, cy, nRadius, [&](uint8_t* d, i64 dx, i64 dy) {
        i64 X = w * 32768 + 32768 + turn.c * dx - turn.s * dy;
        i64 Y = h * 32768 + 32768 + turn.s * dx + turn.c * dy;
        i64 sx = X >> 16, sy = Y >> 16;
        if (sx < 0 || sy < 0 || sx >= w || sy >= h)
            return;
        Px p = fetch(block.At(sx, sy));
        if (sx >= 1 && sy >= 1 && sx < w - 1 && sy < h - 1)
        {
            uint32_t fx = (X >> 8) & 255, fy = (Y >> 8) & 255, k = (fx * fy) >> 8;
            Px p10 = fetch(block.At(sx + 1, sy));
            Px p01 = fetch(block.At(sx, sy + 1));
            Px p11 = fetch(block.At(sx + 1, sy + 1));
            uint32_t w00 = 256 - fx - fy + k, w10 = fx - k, w01 = fy - k;
            auto mix = [&](uint32_t Px::*c) {
                return (p.*c * w00 + p10.*c * w10 + p01.*c * w01 + p11.*c * k) >> 8;
            };
            p = { mix(&Px::b), mix(&Px::g), mix(&Px::r), mix(&Px::a), false };
        }
        rule(d, p);
    });
}

// --- Dispatch --------------------------------------------------------------
bool IsCanvasValid(const RasterCanvas& canvas)
{
    return canvas.m_pPixels && canvas.m_nWidth > 0 && canvas.m_nHeight > 0;
}

// Rows of pixels the picture's buffer holds: all frames when there are two
// or more, else one frame.
i64 SourceRows(const RasterPicture& picture)
{
    return picture.m_nFrames < 2 ? picture.m_nHeight : static_cast<i64>(picture.m_nFrames) * picture.m_nHeight;
}

bool IsPictureValid(const RasterPicture& picture)
{
    if (!picture.m_pPixels || picture.m_nWidth <= 0 || picture.m_nHeight <= 0)
        return false;
    i64 nNeeded = SourceRows(picture) * picture.m_nWidth * picture.BytesPerPixel();
    return picture.m_nPixelBytes >= nNeeded;
}

// How a draw is placed: the square about the centre when it counts as
// rotated, else the box from the sprite's top-left corner.
struct Placement
{
    bool bRotated;
    i64 nLeft, nTop;  // unrotated corner
    i64 nRadius;
};

// The dispatcher's routines once the source and the clip are settled.
struct Draw
{
    const RasterCanvas& canvas;
    const Clip& clip;
    const RasterSprite& sprite;
    const Placement& place;
    const SourceBlock& block;

    template <class Fetch, class Rule>
    void Unrotated(const Fetch& fetch, const Rule& rule) const
    {
        DrawUnrotated(canvas, clip, place.nLeft, place.nTop, block, fetch, rule);
    }
    template <class Fetch, class Rule>
    void Rotated(const Fetch& fetch, const Rule& rule) const
    {
        DrawRotated(canvas, clip, sprite.m_nViewX, sprite.m_nViewY, place.nRadius, sprite.m_dRotation,
                    block, fetch, rule);
    }
    template <class Fetch>
    void Smooth(const Fetch& fetch, double dAlpha) const
    {
        DrawSmoothRotated(canvas, clip, sprite.m_nViewX, sprite.m_nViewY, place.nRadius, sprite.m_dRotation,
                          block, fetch, SmoothRule(dAlpha));
    }
    // Rotated pictures with the smooth flag are filtered, the others plain.
    template <class Fetch, class Rule>
    void Turned(const Fetch& fetch, const Rule& rule, double dAlpha) const
    {
        if (sprite.m_nDrawFlags & RASTER_SMOOTH)
            Smooth(fetch, dAlpha);
        else
            Rotated(fetch, rule);
    }
};

int DrawIndexed(const Draw& draw, const RasterPicture& picture, double dAlpha, uint32_t nMatte,
                bool bSizeMatches)
{
    const RasterSprite& sprite = draw.sprite;
    if (!(picture.m_nFlags & IMAGE_ALPHA))
    {
        FetchIndex8 fetch{ picture.m_pPalette, picture.m_nColorKey };
        KeyedRule rule(dAlpha, nMatte);
        if (draw.place.bRotated)
            draw.Turned(fetch, rule, dAlpha);
        else
            draw.Unrotated(fetch, rule);
        return 1;
    }
    if (!bSizeMatches)
        return 0;
    FetchIndex8Alpha fetch{ picture.m_pPalette, picture.m_nColorKey };
    if (draw.place.bRotated)
        draw.Turned(fetch, AlphaRule(dAlpha, nMatte, true, false), dAlpha);
    else
        draw.Unrotated(fetch, AlphaRule(dAlpha, nMatte, true, (sprite.m_nDrawFlags & RASTER_MASKED) != 0));
    return 1;
}

int DrawTrueColour(const Draw& draw, const RasterPicture& picture, double dAlpha, uint32_t nMatte,
                   bool bSizeMatches)
{
    const RasterSprite& sprite = draw.sprite;
    if (picture.m_nFlags & IMAGE_ALPHA)
    {
        FetchBgra fetch{ false };
        if (draw.place.bRotated)
        {
            draw.Turned(fetch, AlphaRule(dAlpha, nMatte, false, false), dAlpha);
            return 1;
        }
        if (!bSizeMatches)
            return 0;
        draw.Unrotated(fetch, AlphaRule(dAlpha, nMatte, false, (sprite.m_nDrawFlags & RASTER_MASKED) != 0));
        return 1;
    }
    FetchBgra keyed{ true };
    if (draw.place.bRotated)
        draw.Turned(keyed, KeyedRule(dAlpha, nMatte), dAlpha);
    else if ((picture.m_nFlags & IMAGE_KEYED) || dAlpha < 1)
        draw.Unrotated(keyed, KeyedRule(dAlpha, nMatte));
    else
        draw.Unrotated(FetchBgra{ false }, CopyRule());
    return 1;
}

// Inverts the canvas under the keyed picture's opaque pixels (plain rotation
// mapping, turned or not).
void DrawInverted(const Draw& draw, const RasterPicture& picture)
{
    if (!picture.IsIndexed())
        draw.Rotated(FetchBgra{ true }, InvertRule());
    else if (picture.m_nFlags & IMAGE_ALPHA)
        draw.Rotated(FetchIndex8Alpha{ picture.m_pPalette, picture.m_nColorKey }, InvertRule());
    else
        draw.Rotated(FetchIndex8{ picture.m_pPalette, picture.m_nColorKey }, InvertRule());
}

Clip ToClip(const RECT& rc)
{
    return { rc.left, rc.top, rc.right, rc.bottom };
}

} // namespace

RasterPicture RasterPicture::Of(const EngineImage& image)
{
    RasterPicture picture;
    picture.m_pPixels = image.m_pPixels;
    picture.m_nPixelBytes = image.m_nPixelBytes;
    picture.m_nWidth = image.m_nWidth;
    picture.m_nHeight = image.m_nHeight;
    picture.m_nFrames = image.m_nFrames;
    picture.m_nFlags = image.m_nFlags;
    picture.m_nColorKey = image.m_nColorKey;
    picture.m_pPalette = image.m_pPalette;
    return picture;
}

int ScaleSample(long long nIndex, int nSourceSize, int nDrawnSize)
{
    if (nSourceSize <= 0 || nDrawnSize <= 0)
        return 0;
    return static_cast<int>(SourceBlock::Sample(nIndex, SourceBlock::Step(nSourceSize, nDrawnSize), nSourceSize));
}

int HalfDiagonal(int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0)
        return 0;
    double hw = (static_cast<i64>(nWidth) + 1) / 2, hh = (static_cast<i64>(nHeight) + 1) / 2;
    double r = floor(sqrt(hh * hh + hw * hw) + 0.5);
    return r > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(r);
}

static int EnsureRadius(RasterSprite& sprite)
{
    if (sprite.m_nRadius < 1)
        sprite.m_nRadius = HalfDiagonal(sprite.m_nWidth, sprite.m_nHeight);
    return sprite.m_nRadius;
}

static int ClampToInt(i64 v)
{
    return static_cast<int>(std::max<i64>(INT32_MIN, std::min<i64>(INT32_MAX, v)));
}

RECT GetEntityRect(RasterSprite& sprite)
{
    i64 x = sprite.m_nViewX, y = sprite.m_nViewY;
    if (sprite.m_dRotation != 0)
    {
        i64 r = EnsureRadius(sprite);
        return { ClampToInt(x - r), ClampToInt(y - r), ClampToInt(x + r), ClampToInt(y + r) };
    }
    i64 l = x - (static_cast<i64>(sprite.m_nWidth) + 1) / 2;
    i64 t = y - (static_cast<i64>(sprite.m_nHeight) + 1) / 2;
    return { ClampToInt(l), ClampToInt(t), ClampToInt(l + sprite.m_nWidth), ClampToInt(t + sprite.m_nHeight) };
}

RECT ClipInView(const RasterSprite& sprite)
{
    i64 ox = static_cast<i64>(sprite.m_nViewX) - sprite.m_nCenterX;
    i64 oy = static_cast<i64>(sprite.m_nViewY) - sprite.m_nCenterY;
    return { ClampToInt(sprite.m_rcClip.left + ox), ClampToInt(sprite.m_rcClip.top + oy),
             ClampToInt(sprite.m_rcClip.right + ox), ClampToInt(sprite.m_rcClip.bottom + oy) };
}

RECT GetClipRect(const RasterCanvas& canvas, const RasterSprite& sprite)
{
    RECT rc = ClipInView(sprite);
    rc.left = std::max<LONG>(rc.left, 0);
    rc.top = std::max<LONG>(rc.top, 0);
    rc.right = std::min<LONG>(rc.right, canvas.m_nWidth);
    rc.bottom = std::min<LONG>(rc.bottom, canvas.m_nHeight);
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return { 0, 0, 0, 0 };
    return rc;
}

static uint8_t* ScaleBlock(const uint8_t* pSource, int nBpp, int nRowWidth, int nSrcX, int nSrcY,
                           int nWidth, int nHeight, int nNewWidth, int nNewHeight)
{
    if (!pSource || nWidth <= 0 || nHeight <= 0 || nNewWidth <= 0 || nNewHeight <= 0 || nSrcX < 0 || nSrcY < 0)
        return nullptr;
    return CopyBlock(SourceBlock(pSource, nRowWidth, nBpp, nSrcX, nSrcY, nWidth, nHeight, nNewWidth, nNewHeight));
}

uint8_t* ScaleImage32(const uint8_t* pSource, int nRowWidth, int nSrcX, int nSrcY,
                      int nWidth, int nHeight, int nNewWidth, int nNewHeight)
{
    return ScaleBlock(pSource, 4, nRowWidth, nSrcX, nSrcY, nWidth, nHeight, nNewWidth, nNewHeight);
}

uint8_t* ScaleImage8(const uint8_t* pSource, int nRowWidth, int nSrcX, int nSrcY,
                     int nWidth, int nHeight, int nNewWidth, int nNewHeight, uint32_t nPictureFlags)
{
    int nBpp = (nPictureFlags & IMAGE_ALPHA) ? 2 : 1;
    return ScaleBlock(pSource, nBpp, nRowWidth, nSrcX, nSrcY, nWidth, nHeight, nNewWidth, nNewHeight);
}

void DrawPointList(RasterCanvas& canvas, int nOffsetX, int nOffsetY, const RECT& rcWorld,
                   const RasterPoint* pPoints, int nCount, double dAlpha)
{
    if (!IsCanvasValid(canvas) || !pPoints)
        return;
    uint32_t nFade = AlphaByte(std::isnan(dAlpha) ? 0 : std::max(0.0, std::min(1.0, dAlpha)));
    for (int i = 0; i < nCount; ++i)
    {
        const RasterPoint& p = pPoints[i];
        i64 x = static_cast<i64>(p.x) - nOffsetX, y = static_cast<i64>(p.y) - nOffsetY;
        if (p.x < rcWorld.left || p.x >= rcWorld.right || p.y < rcWorld.top || p.y >= rcWorld.bottom ||
            x < 0 || y < 0 || x >= canvas.m_nWidth || y >= canvas.m_nHeight)
            continue;
        uint8_t* d = CanvasAt(canvas, x, y);
        Px s = { p.b, p.g, p.r, p.a, false };
        if (nFade == 255 && p.a == 255)
            CopyColour(d, s);
        else
            MixInto(d, s, d, nFade == 255 ? p.a : (p.a * nFade) >> 8);
        d[3] = 255;
    }
}

int GbDrawImage(RasterCanvas& canvas, RasterSprite& sprite, const RasterPicture& picture,
                int nSrcX, int nSrcY, int nWidth, int nHeight, double dAlpha, uint32_t nMatte)
{
    if (!IsCanvasValid(canvas) || !IsPictureValid(picture))
        return 0;
    if (sprite.m_nWidth <= 0 || sprite.m_nHeight <= 0 || nSrcX < 0 || nSrcY < 0 || !std::isfinite(sprite.m_dRotation))
        return 0;
    if (picture.IsIndexed() && !picture.m_pPalette)
    {
        WriteGameLog("256color pic without rgbquad!");
        return 0;
    }
    i64 nCutW = std::min<i64>(nWidth, static_cast<i64>(picture.m_nWidth) - nSrcX);
    i64 nCutH = std::min<i64>(nHeight, SourceRows(picture) - nSrcY);
    if (nCutW <= 0 || nCutH <= 0)
        return 0;
    dAlpha = std::isnan(dAlpha) ? 0 : std::min(1.0, dAlpha);
    if (dAlpha <= 0)
        return 0;

    bool bAlphaPicture = (picture.m_nFlags & IMAGE_ALPHA) != 0;
    bool bRescale = nWidth != sprite.m_nWidth || nHeight != sprite.m_nHeight;
    int nBlockW = bRescale ? sprite.m_nWidth : static_cast<int>(nCutW);
    int nBlockH = bRescale ? sprite.m_nHeight : static_cast<int>(nCutH);
    SourceBlock block(picture.m_pPixels, picture.m_nWidth, picture.BytesPerPixel(), nSrcX, nSrcY,
                      static_cast<int>(nCutW), static_cast<int>(nCutH), nBlockW, nBlockH);
    bool bSizeMatches = nBlockW == sprite.m_nWidth && nBlockH == sprite.m_nHeight;

    // Pictures without alpha turn from one whole degree on; placement and
    // routine follow the same test so a small angle cannot shift the picture.
    Placement place;
    place.bRotated = bAlphaPicture ? sprite.m_dRotation != 0 : std::fabs(sprite.m_dRotation) >= 1;
    place.nLeft = sprite.m_nViewX - (static_cast<i64>(sprite.m_nWidth) + 1) / 2;
    place.nTop = sprite.m_nViewY - (static_cast<i64>(sprite.m_nHeight) + 1) / 2;
    place.nRadius = EnsureRadius(sprite);

    RECT rcClip = (sprite.m_nDrawFlags & RASTER_CLIP) ? GetClipRect(canvas, sprite)
                                                      : RECT{ 0, 0, canvas.m_nWidth, canvas.m_nHeight };
    Clip clip = ToClip(rcClip);
    Draw draw{ canvas, clip, sprite, place, block };

    if ((sprite.m_nDrawFlags & RASTER_INVERT) && (picture.m_nFlags & IMAGE_KEYED))
    {
        DrawInverted(draw, picture);
        return 1;
    }
    if (picture.IsIndexed())
        return DrawIndexed(draw, picture, dAlpha, nMatte, bSizeMatches);
    return DrawTrueColour(draw, picture, dAlpha, nMatte, bSizeMatches);
}
