#pragma once
// The pixel rows of a screen capture turned into 24-bit RGB.

#include "platform/mfc/core/Types.h"

// Converts nHeight rows of nWidth pixels, each row nStride bytes, into
// nWidth * 3 bytes per row (red, green, blue) without padding, keeping the
// row order. 32 bits per pixel are blue, green, red and an unused byte; 16
// bits are 5 each of red (highest), green and blue, a value v of 1..30
// becoming 8v + 8 and 31 becoming 255. 1, or 0 for any other depth.
int ScreenRowsToRgb(const BYTE* pBits, int nBitsPerPixel, int nWidth, int nHeight, int nStride, BYTE* pRgb);
