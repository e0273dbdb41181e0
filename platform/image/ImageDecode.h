#pragma once
// Standard picture files (BMP, GIF, JPEG, PNG, TGA) decoded into the engine's
// picture record. Palettes come expanded, so the result is always 32-bit.

#include <cstddef>
#include <cstdint>

#include "engine/EngineImage.h"

// Decodes nSize bytes of a picture whose lower-case extension is szExt.
// Returns 1, or 0 (logged, image left empty) for an extension outside the
// engine's picture list, a format this build does not read, or corrupt data.
int DecodeImage(const uint8_t* pData, size_t nSize, const char* szExt, EngineImage& image);
