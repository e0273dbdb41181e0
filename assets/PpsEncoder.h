#pragma once
// Writers of the engine's picture (.pps) and palette (.quad) files, used by the
// asset tool and by tests that need well-formed files to read back.

#include <cstddef>
#include <cstdint>

#include "assets/ByteWriter.h"
#include "engine/EngineImage.h"


// Encodes image (flags, size, frames, colour key, pixels, own palette or the
// shared palette's name, delays and extras as the record holds them) with one
// coding method for every frame. bPlaneZlib picks zlib over run-length for
// the colour planes of method 6. A true-colour frame gets an alpha plane only
// when one of its pixels is not opaque.
ByteVector EncodePps(const EngineImage& image, int nMethod, bool bPlaneZlib = false);

// Run-length coders, the inverse of DecodeRle8 and DecodeRle24 (nSize in bytes).
ByteVector EncodeRle8(const uint8_t* pData, size_t nSize);
ByteVector EncodeRle24(const uint8_t* pData, size_t nSize);

// A .quad palette of nCount entries (R, G, B each) under szName.
ByteVector EncodeQuad(const char* szName, const uint8_t* pRGB, int nCount);
