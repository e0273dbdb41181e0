#pragma once
// Pictures and palettes the asset tool makes: from standard picture files, by
// mapping onto a shared palette, and the small demo pack.

#include "assets/PpsEncoder.h"
#include "engine/EngineImage.h"
#include "engine/QuadPalette.h"

// A new picture of the given size and flags with zeroed pixels (and a zeroed
// 256-entry palette with flag 4).
void MakeBlankPicture(EngineImage& image, uint16_t nWidth, uint16_t nHeight, uint16_t nFrames, uint32_t nFlags);

// Turns a 32-bit picture into one indexed on a shared palette: each pixel
// becomes the nearest palette entry; alpha other than 255 keeps an alpha
// byte per pixel (flag 8).
void MapToPalette(const EngineImage& source, const CGlobalPalette& palette, EngineImage& indexed);

// A palette of the first 256 distinct colours of a 32-bit picture.
void PaletteOfPicture(const EngineImage& image, const char* szName, CGlobalPalette& palette);

// The demo pack: the palette "pal.quad" first, then pictures of every coding
// method, indexed on it and in true colour with alpha.
ByteVector BuildDemoPack();
