#pragma once
// Row kernels of the rasteriser: the 32-bit rules nearly every table frame
// draws with, over n canvas pixels and n source pixels (B, G, R, A each) at
// once. Each has a portable form, a word at a time, and the form the
// rasteriser calls, which uses SSE2 where the compiler targets it and must
// give the same bytes.

#include <cstdint>

// Unfaded blending: the source alpha as it stands.
const uint32_t RASTER_ROW_UNFADED = 256;

// The source pixels copied over the canvas as they are.
void RasterCopyRow(uint8_t* pCanvas, const uint8_t* pSource, long long n);

// Keyed copy: the source pixels whose alpha is not 0, as they are.
void RasterCopyOpaqueRow(uint8_t* pCanvas, const uint8_t* pSource, long long n);
void RasterCopyOpaqueRowPortable(uint8_t* pCanvas, const uint8_t* pSource, long long n);

// Alpha blending without matte or mask, with the source alpha a weighed by
// nFade as (a * nFade) >> 8 (RASTER_ROW_UNFADED: a itself): a pixel of
// weight 0 leaves the canvas alone; over canvas alpha 0 the source colour is
// copied with the weight as alpha; else each channel becomes
// (source * t + canvas * (255 - t)) >> 8 and the alpha the larger of the two.
void RasterBlendRow(uint8_t* pCanvas, const uint8_t* pSource, long long n, uint32_t nFade);
void RasterBlendRowPortable(uint8_t* pCanvas, const uint8_t* pSource, long long n, uint32_t nFade);
