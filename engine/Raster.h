#pragma once
// Software rasteriser: draws one rectangle of a picture onto a 32-bit canvas
// as a sprite (placed, stretched, turned, clipped, keyed or alpha-blended,
// faded, mixed with a matte colour, or inverting the canvas).
//
//   [Types]    RasterCanvas, RasterSprite, RasterPicture, draw flags
//   [Drawing]  GbDrawImage, DrawPointList
//   [Helpers]  ScaleSample, HalfDiagonal, GetEntityRect, ClipInView, GetClipRect,
//              ScaleImage32, ScaleImage8
//
// Rectangles are half-open everywhere here: (left, top, right, bottom) covers
// the pixels left <= x < right and top <= y < bottom, so a sprite of width w
// whose left edge is l writes the columns l .. l + w - 1.
//
// Integer arithmetic only inside the pixel loops: 10-bit (plain) or 16.16
// (smooth) rotation, 10-bit scale steps, 8-bit weights blended as
// (source * t + other * (255 - t)) >> 8.

#include "engine/EngineImage.h"
#include "platform/mfc/core/Types.h"

#include <cstdint>

// [Types] The surface drawn on: B, G, R, A per pixel, rows top-down without
// padding. The alpha records coverage: 0 means nothing was drawn there yet.
struct RasterCanvas
{
    uint8_t* m_pPixels = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
};

enum RasterDrawFlag : uint32_t {
    RASTER_CLIP = 2,        // clip to the sprite's clip rectangle
    RASTER_MASKED = 8,      // unrotated alpha pictures paint only canvas alpha 255
    RASTER_SMOOTH = 0x20,   // rotated pictures are filtered bilinearly
    RASTER_INVERT = 0x800,  // keyed pictures invert the canvas under them
};

// Where a picture goes: the sprite as the renderer sees it.
struct RasterSprite
{
    int m_nViewX = 0;        // the sprite's centre on the canvas
    int m_nViewY = 0;
    int m_nCenterX = 0;      // the same centre in world coordinates
    int m_nCenterY = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    double m_dRotation = 0;  // degrees, clockwise
    int m_nRadius = 0;       // half diagonal; below 1 it is computed (and stored)
    uint32_t m_nDrawFlags = 0;
    RECT m_rcClip = { 0, 0, 0, 0 };  // world coordinates, with RASTER_CLIP
};

// The picture fields a draw reads (not owned). Frames are stacked, so a
// source rectangle may reach below frame 0 into the later frames.
struct RasterPicture
{
    const uint8_t* m_pPixels = nullptr;
    uint32_t m_nPixelBytes = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;         // of one frame
    int m_nFrames = 0;
    uint32_t m_nFlags = 0;     // EngineImageFlag bits
    uint32_t m_nColorKey = IMAGE_NO_KEY;
    const uint8_t* m_pPalette = nullptr;  // 256 entries of R, G, B

    static RasterPicture Of(const EngineImage& image);
    bool IsIndexed() const { return (m_nFlags & (IMAGE_GLOBAL_PALETTE | IMAGE_OWN_PALETTE)) != 0; }
    int BytesPerPixel() const { return IsIndexed() ? ((m_nFlags & IMAGE_ALPHA) ? 2 : 1) : 4; }
};

// Matte colour meaning "mix with the canvas".
const uint32_t RASTER_NO_MATTE = 0xFF00FF;

// [Drawing] Draws the source rectangle (nSrcX, nSrcY, nWidth, nHeight) of the
// picture as the sprite, with global alpha dAlpha (clamped to 0..1) and
// matte nMatte: RASTER_NO_MATTE, or a colour R + 256 G + 65536 B mixed in
// place of the canvas whose top byte is the smallest source alpha drawn.
// The rectangle is cut to the picture; a source rectangle of another size
// than the sprite is stretched to it (nearest neighbour). Result 1 when the
// picture was drawn (possibly clipped away entirely), 0 when it was refused:
// a canvas or picture whose sizes, pixel bytes or palette do not hold
// together, a sprite without area, a source rectangle starting outside the
// picture, alpha 0, or an alpha picture whose cut rectangle no longer
// matches the sprite. Nothing is ever written outside the canvas.
int GbDrawImage(RasterCanvas& canvas, RasterSprite& sprite, const RasterPicture& picture,
                int nSrcX, int nSrcY, int nWidth, int nHeight, double dAlpha, uint32_t nMatte);

// One plotted point: world position and colour.
struct RasterPoint
{
    int x, y;
    uint8_t b, g, r, a;
};

// Plots the points lying in rcWorld (world coordinates, half-open) at canvas
// pixel (x - nOffsetX, y - nOffsetY). At full global alpha an opaque point is
// copied and the others blended by their alpha; below it every point is
// blended by its alpha times the global alpha byte. Canvas alpha becomes 255.
void DrawPointList(RasterCanvas& canvas, int nOffsetX, int nOffsetY, const RECT& rcWorld,
                   const RasterPoint* pPoints, int nCount, double dAlpha);

// [Helpers] Pixel of a source axis of nSourceSize pixels that drawn pixel
// nIndex of nDrawnSize samples: nearest neighbour with a 10-bit step.
int ScaleSample(long long nIndex, int nSourceSize, int nDrawnSize);
// floor(sqrt(((h + 1) / 2)^2 + ((w + 1) / 2)^2) + 0.5), 0 unless both
// sides are positive.
int HalfDiagonal(int nWidth, int nHeight);
// The canvas rectangle a sprite covers: the square of side 2R about its
// centre when rotated (R computed and stored when not positive), else its
// box.
RECT GetEntityRect(RasterSprite& sprite);
// The sprite's clip rectangle in canvas coordinates: moved by the sprite's
// world-to-canvas offset (its view position minus its world centre), so a
// clip rectangle follows a scrolled view like the sprite does.
RECT ClipInView(const RasterSprite& sprite);
// The same, cut to the canvas.
RECT GetClipRect(const RasterCanvas& canvas, const RasterSprite& sprite);
// A new[] block of nNewWidth x nNewHeight pixels sampled nearest-neighbour
// from the rectangle (nSrcX, nSrcY, nWidth, nHeight) of a source with
// nRowWidth pixels per row; null for a size without area or too large.
// ScaleImage8 samples indexed pixels: 2 bytes each with IMAGE_ALPHA in
// nPictureFlags, else 1.
uint8_t* ScaleImage32(const uint8_t* pSource, int nRowWidth, int nSrcX, int nSrcY,
                      int nWidth, int nHeight, int nNewWidth, int nNewHeight);
uint8_t* ScaleImage8(const uint8_t* pSource, int nRowWidth, int nSrcX, int nSrcY,
                     int nWidth, int nHeight, int nNewWidth, int nNewHeight, uint32_t nPictureFlags);
