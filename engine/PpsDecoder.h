#pragma once
// Reader of the engine's own picture file (.pps): a 32-byte header, the
// palette or the name of a shared one, then per frame a 20-byte frame header
// with a colour plane and an optional alpha plane, each raw, run-length or
// zlib coded. Every read is bounded by the length of the data given.

#include <cstddef>
#include <cstdint>

#include "engine/EngineImage.h"

const int PPS_HEADER_SIZE = 32;
const int PPS_FRAME_HEADER_SIZE = 20;

enum PpsMethod {
    PPS_RAW = 1,
    PPS_RLE = 3,          // RLE colour, RLE-1 alpha
    PPS_RLE_ZALPHA = 4,   // RLE colour, zlib alpha
    PPS_ZLIB = 5,         // zlib both
    PPS_PLANE = 6,        // colour by frame flag (zlib or RLE), zlib alpha
};

enum PpsFrameFlag : uint16_t {
    PPS_FRAME_INDEXED = 1,    // one-byte pixels, else B, G, R
    PPS_FRAME_ALPHA = 4,      // an alpha plane follows the colour plane
    PPS_FRAME_ZLIB = 32,      // method 6: the colour plane is zlib data
};

// Decodes a .pps picture of nSize bytes into image (every field but the id).
// Returns the picture's pixel bytes, or 0 (logged, image left empty but for
// its id) when the data is not a well-formed .pps picture.
uint32_t LoadPps(const uint8_t* pData, size_t nSize, EngineImage& image);

// Run-length decoders. Each reads at most nIn bytes and writes at most nOut;
// a run that would pass the end of the output is cut there. Return the bytes
// decoded; the bytes after them (up to nOut) may have been overwritten.
size_t DecodeRle8(const uint8_t* pIn, size_t nIn, uint8_t* pOut, size_t nOut);
size_t DecodeRle24(const uint8_t* pIn, size_t nIn, uint8_t* pOut, size_t nOut);
