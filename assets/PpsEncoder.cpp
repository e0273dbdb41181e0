/*
 * Serialises a picture into the .pps layout and a palette into the .quad layout. EncodePps writes
 * the header and the palette part, then has PutFrame write the frames one after another. For a
 * frame, SplitFrame separates colour from alpha, EncodePlane compresses the planes by run-length
 * or zlib as the method asks, and the coded sizes go out ahead of the data. The flags written with
 * a frame have to agree with the planes and coding that follow.
 */
#include "assets/PpsEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "engine/PpsDecoder.h"

namespace {

// The largest count the two-byte form of PutCount can hold, 16383.
const size_t kMaxRun = 255 * 64 + 63;

// Bit 0 tells a literal (1) from a repeat (0), bit 1 announces a second byte, and the six bits
// above hold the low part of the count. A literal of 200 is written as 35 and 3: 200 % 64 is 8, 8
// << 2 | 1 | 2 is 35, and 200 / 64 is 3.
void PutCount(ByteVector& out, size_t nCount, int nForm)
{
    if (nCount < 64) {
        out.push_back(uint8_t(nCount << 2 | nForm));
    } else {
        out.push_back(uint8_t((nCount % 64) << 2 | nForm | 2));
        out.push_back(uint8_t(nCount / 64));
    }
}

// P is the size of a pixel in bytes; pixels are compared and copied whole. The bytes 5 5 7 7 7
// with P = 1 become a literal of two (9, 5, 5) and a repeat of three (12, 7).
template <size_t P>
ByteVector EncodeRle(const uint8_t* pData, size_t nSize)
{
    const size_t nPixels = nSize / P;
    auto same = [pData](size_t a, size_t b) { return memcmp(pData + a * P, pData + b * P, P) == 0; };
    // A repeat pays off from three equal pixels on.
    auto runStarts = [&](size_t i) { return i + 2 < nPixels && same(i, i + 1) && same(i, i + 2); };
    ByteVector out;
    size_t i = 0;
    while (i < nPixels) {
        if (runStarts(i)) {
            size_t nRun = 3;
            while (i + nRun < nPixels && nRun < kMaxRun && same(i, i + nRun))
                ++nRun;
            PutCount(out, nRun, 0);
            out.insert(out.end(), pData + i * P, pData + i * P + P);
            i += nRun;
        } else {
            size_t nLiteral = 1;
            // The literal ends where a repeat would start, while a mere pair of equal pixels stays
            // inside it.
            while (i + nLiteral < nPixels && nLiteral < kMaxRun && !runStarts(i + nLiteral))
                ++nLiteral;
            PutCount(out, nLiteral, 1);
            out.insert(out.end(), pData + i * P, pData + (i + nLiteral) * P);
            i += nLiteral;
        }
    }
    return out;
}

ByteVector EncodeZlib(const ByteVector& plane)
{
    // compressBound gives room for the worst case. compress2 then sets nLen to the real length,
    // and the buffer is cut to it.
    uLongf nLen = compressBound(uLong(plane.size()));
    ByteVector out(nLen);
    compress2(out.data(), &nLen, plane.data(), uLong(plane.size()), Z_BEST_COMPRESSION);
    out.resize(nLen);
    return out;
}

struct FramePlanes {
    uint16_t nFlags = 0;
    ByteVector color;
    ByteVector alpha;
};

// Splits one decoded frame into its colour plane and, where it has one, its
// alpha plane, uncoded.
FramePlanes SplitFrame(const EngineImage& image, const uint8_t* pFrame)
{
    const size_t nPixels = size_t(image.m_nWidth) * image.m_nHeight;
    FramePlanes planes;
    if (image.IsIndexed()) {
        planes.nFlags = PPS_FRAME_INDEXED;
        // Whether an indexed frame has alpha follows from the picture's flag alone, even if its
        // pixels are all opaque.
        if (!(image.m_nFlags & IMAGE_ALPHA)) {
            planes.color.assign(pFrame, pFrame + nPixels);
            return planes;
        }
        planes.nFlags |= PPS_FRAME_ALPHA;
        for (size_t i = 0; i < nPixels; ++i) {
            planes.color.push_back(pFrame[2 * i]);
            planes.alpha.push_back(pFrame[2 * i + 1]);
        }
        return planes;
    }
    // A true-colour frame is judged by its pixels instead: the alpha plane is gathered first and
    // dropped if each value was 255.
    bool bOpaque = true;
    for (size_t i = 0; i < nPixels; ++i) {
        planes.color.insert(planes.color.end(), pFrame + 4 * i, pFrame + 4 * i + 3);
        planes.alpha.push_back(pFrame[4 * i + 3]);
        bOpaque = bOpaque && pFrame[4 * i + 3] == 255;
    }
    if (bOpaque)
        planes.alpha.clear();
    else
        planes.nFlags |= PPS_FRAME_ALPHA;
    return planes;
}

ByteVector EncodePlane(const ByteVector& plane, bool bZlib, bool bPixels24)
{
    if (bZlib)
        return EncodeZlib(plane);
    // The 24-bit coder compares three bytes at a time. Index and alpha planes have one byte per
    // pixel and use the 8-bit coder.
    return bPixels24 ? EncodeRle24(plane.data(), plane.size()) : EncodeRle8(plane.data(), plane.size());
}

void PutFrame(ByteVector& out, const EngineImage& image, int nFrame, int nMethod, bool bPlaneZlib)
{
    // The size of one frame in memory, which also gives the offset of frame nFrame in the pixel
    // buffer.
    const size_t nDecoded = size_t(image.m_nWidth) * image.m_nHeight * image.BytesPerPixel();
    const uint8_t* pFrame = image.m_pPixels + nFrame * nDecoded;
    FramePlanes planes = SplitFrame(image, pFrame);
    const bool bPixels24 = !image.IsIndexed();
    ByteVector color, alpha;
    // Raw frames keep their bytes interleaved as in memory, so the alpha part stays empty.
    if (nMethod == PPS_RAW) {
        color.assign(pFrame, pFrame + nDecoded);
    } else {
        const bool bColorZlib = nMethod == PPS_ZLIB || (nMethod == PPS_PLANE && bPlaneZlib);
        // The frame flag records the choice of zlib for PPS_PLANE, the one method where bPlaneZlib
        // decides.
        if (nMethod == PPS_PLANE && bPlaneZlib)
            planes.nFlags |= PPS_FRAME_ZLIB;
        color = EncodePlane(planes.color, bColorZlib, bPixels24);
        // Alpha is run-length coded for PPS_RLE and goes through zlib for the other coded methods,
        // even where the colour is run-length coded.
        if (planes.nFlags & PPS_FRAME_ALPHA)
            alpha = EncodePlane(planes.alpha, nMethod != PPS_RLE, false);
    }
    PutU16(out, planes.nFlags);
    PutU16(out, 0);
    PutU32(out, image.m_pDelays ? image.m_pDelays[nFrame] : 0);
    PutU32(out, uint32_t(color.size()));
    PutU32(out, uint32_t(alpha.size()));
    PutU32(out, uint32_t(nDecoded));
    out.insert(out.end(), color.begin(), color.end());
    out.insert(out.end(), alpha.begin(), alpha.end());
}

}  // namespace

ByteVector EncodeRle8(const uint8_t* pData, size_t nSize) { return EncodeRle<1>(pData, nSize); }
ByteVector EncodeRle24(const uint8_t* pData, size_t nSize) { return EncodeRle<3>(pData, nSize); }

ByteVector EncodePps(const EngineImage& image, int nMethod, bool bPlaneZlib)
{
    ByteVector out = {'p', 'p', 's', uint8_t(nMethod)};
    PutU32(out, image.m_nFlags);
    PutU16(out, image.m_nFrames);
    PutU16(out, image.m_nWidth);
    PutU16(out, image.m_nHeight);
    PutU16(out, 0);
    PutU32(out, image.m_nColorKey);
    PutU32(out, image.m_nPixelBytes);
    PutU32(out, 0);
    PutU16(out, image.m_nPaletteCount);
    PutU16(out, 0);
    if (image.m_nFlags & IMAGE_GLOBAL_PALETTE) {
        // The name fills a field of fixed size padded with zeros; a name as long as the field has
        // no terminator.
        char szName[IMAGE_PALETTE_NAME_LEN] = {};
        memcpy(szName, image.m_szPaletteName, strnlen(image.m_szPaletteName, sizeof szName));
        out.insert(out.end(), szName, szName + sizeof szName);
    } else if (image.m_nFlags & IMAGE_OWN_PALETTE) {
        out.insert(out.end(), image.m_pPalette, image.m_pPalette + image.m_nPaletteCount * 3);
    }
    for (int f = 0; f < image.m_nFrames; ++f)
        PutFrame(out, image, f, nMethod, bPlaneZlib);
    // The extras follow the last frame, the second value before the first.
    if (image.m_nFlags & IMAGE_EXTRAS) {
        PutU16(out, image.m_nExtra2);
        PutU16(out, image.m_nExtra1);
    }
    return out;
}

ByteVector EncodeQuad(const char* szName, const uint8_t* pRGB, int nCount)
{
    ByteVector out(IMAGE_PALETTE_NAME_LEN, 0);
    // A name longer than the field is cut to fit.
    memcpy(out.data(), szName, std::min(strlen(szName), out.size()));
    PutU16(out, uint32_t(nCount));
    out.insert(out.end(), pRGB, pRGB + nCount * 3);
    return out;
}
