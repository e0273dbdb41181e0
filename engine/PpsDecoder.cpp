#include "engine/PpsDecoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/EngineSupport.h"

namespace {

// No coding of the format expands its data more than this (a 3-byte repeat of
// RLE-1 yields 16383 bytes), so a header that claims more pixels than its data
// could ever fill is corrupt, and is refused before anything is allocated.
const uint64_t kMaxExpansion = 16384;

uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

enum PlaneCode { PLANE_RLE8, PLANE_RLE24, PLANE_ZLIB };

template <size_t P>
size_t DecodeRle(const uint8_t* pIn, size_t nIn, uint8_t* pOut, size_t nOut)
{
    size_t i = 0, o = 0;
    while (i < nIn && o < nOut) {
        const uint8_t c = pIn[i++];
        size_t nCount = c >> 2;
        if (c & 2) {
            if (i >= nIn)
                break;
            nCount += size_t(pIn[i++]) * 64;
        }
        if ((c & 1) == 0) {                      // a run of one pixel
            if (nIn - i < P)
                break;
            const uint8_t* pPixel = pIn + i;
            i += P;
            const size_t nRun = std::min(nCount, (nOut - o) / P);
            if (P == 1) {
                memset(pOut + o, *pPixel, nRun);
            } else if (nRun < 16) {
                uint8_t* pTo = pOut + o;
                for (size_t k = 0; k < nRun; ++k, pTo += P) {
                    for (size_t b = 0; b < P; ++b)
                        pTo[b] = pPixel[b];
                }
            } else {
                // A long run: the pixel once, then the filled part onto the rest.
                const size_t nBytes = nRun * P;
                memcpy(pOut + o, pPixel, P);
                for (size_t nDone = P; nDone < nBytes; nDone *= 2)
                    memcpy(pOut + o + nDone, pOut + o, std::min(nDone, nBytes - nDone));
            }
            o += nRun * P;
            if (nRun < nCount)
                break;
        } else {                                 // literal pixels
            const size_t nBytes = std::min(nCount * P, nIn - i);
            const size_t nCopy = std::min(nBytes, nOut - o);
            memcpy(pOut + o, pIn + i, nCopy);
            o += nCopy;
            i += nBytes;
        }
    }
    return o;
}

// Decodes one plane into exactly nOut bytes: a plane that decodes to more is
// cut, one that decodes to less is zero-filled. Returns false only for zlib
// data that is not a valid stream.
bool DecodePpsPlane(PlaneCode code, const uint8_t* pIn, size_t nIn, uint8_t* pOut, size_t nOut)
{
    size_t nDone = 0;
    switch (code) {
    case PLANE_RLE8:
        nDone = DecodeRle<1>(pIn, nIn, pOut, nOut);
        break;
    case PLANE_RLE24:
        nDone = DecodeRle<3>(pIn, nIn, pOut, nOut);
        break;
    case PLANE_ZLIB: {
        uLongf nLen = uLongf(nOut);
        const int rc = uncompress(pOut, &nLen, pIn, uLong(nIn));
        if (rc != Z_OK && rc != Z_BUF_ERROR)   // Z_BUF_ERROR: output full, cut
            return false;
        nDone = nLen;
        break;
    }
    }
    memset(pOut + nDone, 0, nOut - nDone);
    return true;
}

// Interleaves index and alpha planes, or merges B,G,R and alpha planes into
// B,G,R,A (alpha 255 without an alpha plane), for nPixels pixels.
void MergePpsPlanes(bool bIndexed, const uint8_t* __restrict pColor, const uint8_t* __restrict pAlpha,
                    uint8_t* __restrict pOut, size_t nPixels)
{
    if (bIndexed) {
        for (size_t i = 0; i < nPixels; ++i) {
            pOut[2 * i] = pColor[i];
            pOut[2 * i + 1] = pAlpha[i];
        }
        return;
    }
    for (size_t i = 0; i < nPixels; ++i) {
        pOut[4 * i] = pColor[3 * i];
        pOut[4 * i + 1] = pColor[3 * i + 1];
        pOut[4 * i + 2] = pColor[3 * i + 2];
        pOut[4 * i + 3] = pAlpha ? pAlpha[i] : 255;
    }
}

struct PpsFrame {
    uint16_t nFlags;
    uint32_t nDelay;
    const uint8_t* pColor;
    uint32_t nColorSize;
    const uint8_t* pAlpha;
    uint32_t nAlphaSize;
    uint32_t nDecodedSize;
};

class CPpsReader {
public:
    CPpsReader(const uint8_t* pData, size_t nSize, EngineImage& image) : m_pData(pData), m_nSize(nSize), m_image(image) {}
    uint32_t Load();

private:
    bool ReadHeader();
    bool ReadPalette();
    bool ReadFrame(PpsFrame& frame);
    bool DecodePpsFrame(const PpsFrame& frame, uint8_t* pOut);
    bool Refuse(const char* szWhat);

    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
    EngineImage& m_image;
    int m_nMethod = 0;
    std::unique_ptr<uint8_t[]> m_pColor;   // one frame's colour plane, decoded
    std::unique_ptr<uint8_t[]> m_pAlpha;   // one frame's alpha plane, decoded
};

bool CPpsReader::Refuse(const char* szWhat)
{
    WriteGameLog("pps:图片数据错误,%s!", szWhat);
    m_image.Reset();
    return false;
}

bool CPpsReader::ReadHeader()
{
    if (m_nSize < size_t(PPS_HEADER_SIZE))
        return Refuse("文件头不完整");
    const uint8_t* h = m_pData;
    if (memcmp(h, "pps", 3) != 0)
        return Refuse("不是pps图片");
    m_nMethod = h[3];
    m_image.m_nFlags = ReadU32(h + 4);
    m_image.m_nFrames = ReadU16(h + 8);
    m_image.m_nWidth = ReadU16(h + 10);
    m_image.m_nHeight = ReadU16(h + 12);
    m_image.m_nColorKey = ReadU32(h + 16);
    m_image.m_nPixelBytes = ReadU32(h + 20);
    m_image.m_nPaletteCount = ReadU16(h + 28);
    m_nPos = PPS_HEADER_SIZE;
    if (m_image.m_nFrames == 0)
        return Refuse("帧数为0");
    if (m_image.m_nWidth == 0 || m_image.m_nHeight == 0)
        return Refuse("尺寸为0");
    const uint64_t nExpected = uint64_t(m_image.m_nFrames) * m_image.m_nWidth * m_image.m_nHeight * m_image.BytesPerPixel();
    if (nExpected != m_image.m_nPixelBytes)
        return Refuse("像素长度与尺寸不符");
    if (nExpected > kMaxExpansion * m_nSize)
        return Refuse("像素长度超出数据所能解出的长度");
    if ((m_image.m_nFlags & IMAGE_GLOBAL_PALETTE) && !(m_image.m_nFlags & IMAGE_KEYED))
        m_image.m_nColorKey = 256;
    return true;
}

bool CPpsReader::ReadPalette()
{
    const size_t nLeft = m_nSize - m_nPos;
    if (m_image.m_nFlags & IMAGE_GLOBAL_PALETTE) {
        if (nLeft < size_t(IMAGE_PALETTE_NAME_LEN))
            return Refuse("调色板名超出数据");
        memcpy(m_image.m_szPaletteName, m_pData + m_nPos, IMAGE_PALETTE_NAME_LEN);
        m_image.m_szPaletteName[IMAGE_PALETTE_NAME_LEN] = 0;
        m_nPos += IMAGE_PALETTE_NAME_LEN;
    } else if (m_image.m_nFlags & IMAGE_OWN_PALETTE) {
        const size_t nBytes = size_t(m_image.m_nPaletteCount) * 3;
        if (nLeft < nBytes)
            return Refuse("调色板超出数据");
        const size_t nAlloc = std::max(nBytes, size_t(IMAGE_PALETTE_ENTRIES) * 3);
        m_image.m_pPalette = new uint8_t[nAlloc]();
        memcpy(m_image.m_pPalette, m_pData + m_nPos, nBytes);
        m_nPos += nBytes;
    }
    return true;
}

bool CPpsReader::ReadFrame(PpsFrame& frame)
{
    if (m_nSize - m_nPos < size_t(PPS_FRAME_HEADER_SIZE))
        return Refuse("帧头超出数据");
    const uint8_t* h = m_pData + m_nPos;
    frame.nFlags = ReadU16(h);
    frame.nDelay = ReadU32(h + 4);
    frame.nColorSize = ReadU32(h + 8);
    frame.nAlphaSize = ReadU32(h + 12);
    frame.nDecodedSize = ReadU32(h + 16);
    m_nPos += PPS_FRAME_HEADER_SIZE;
    const size_t nLeft = m_nSize - m_nPos;
    if (frame.nColorSize > nLeft || frame.nAlphaSize > nLeft - frame.nColorSize)
        return Refuse("帧数据超出数据");
    frame.pColor = m_pData + m_nPos;
    frame.pAlpha = frame.pColor + frame.nColorSize;
    m_nPos += size_t(frame.nColorSize) + frame.nAlphaSize;

    const bool bIndexed = (frame.nFlags & PPS_FRAME_INDEXED) != 0;
    const int nBytesPerPixel = bIndexed ? ((frame.nFlags & PPS_FRAME_ALPHA) ? 2 : 1) : 4;
    if (bIndexed != m_image.IsIndexed() || nBytesPerPixel != m_image.BytesPerPixel())
        return Refuse("帧像素格式与图片不符");
    if (frame.nDecodedSize != uint32_t(m_image.m_nWidth) * m_image.m_nHeight * nBytesPerPixel)
        return Refuse("帧长度与尺寸不符");
    return true;
}

bool CPpsReader::DecodePpsFrame(const PpsFrame& frame, uint8_t* pOut)
{
    const bool bIndexed = (frame.nFlags & PPS_FRAME_INDEXED) != 0;
    const bool bAlpha = (frame.nFlags & PPS_FRAME_ALPHA) != 0;
    const size_t nPixels = size_t(m_image.m_nWidth) * m_image.m_nHeight;
    if (m_nMethod == PPS_RAW) {
        const size_t nCopy = std::min<size_t>(frame.nColorSize, frame.nDecodedSize);
        memcpy(pOut, frame.pColor, nCopy);
        memset(pOut + nCopy, 0, frame.nDecodedSize - nCopy);
        return true;
    }
    PlaneCode colorCode = bIndexed ? PLANE_RLE8 : PLANE_RLE24;
    PlaneCode alphaCode = PLANE_ZLIB;
    switch (m_nMethod) {
    case PPS_RLE:
        alphaCode = PLANE_RLE8;
        break;
    case PPS_RLE_ZALPHA:
        break;
    case PPS_ZLIB:
        colorCode = PLANE_ZLIB;
        break;
    case PPS_PLANE:
        if (frame.nFlags & PPS_FRAME_ZLIB)
            colorCode = PLANE_ZLIB;
        break;
    default:
        memset(pOut, 0, frame.nDecodedSize);   // an unknown method decodes nothing
        return true;
    }
    if (bIndexed && !bAlpha)
        return DecodePpsPlane(colorCode, frame.pColor, frame.nColorSize, pOut, frame.nDecodedSize);

    const size_t nColorBytes = bIndexed ? nPixels : nPixels * 3;
    if (!m_pColor)
        m_pColor.reset(new uint8_t[nColorBytes]);
    if (!DecodePpsPlane(colorCode, frame.pColor, frame.nColorSize, m_pColor.get(), nColorBytes))
        return false;
    const uint8_t* pAlpha = nullptr;
    if (bAlpha) {
        if (!m_pAlpha)
            m_pAlpha.reset(new uint8_t[nPixels]);
        if (!DecodePpsPlane(alphaCode, frame.pAlpha, frame.nAlphaSize, m_pAlpha.get(), nPixels))
            return false;
        pAlpha = m_pAlpha.get();
    }
    MergePpsPlanes(bIndexed, m_pColor.get(), pAlpha, pOut, nPixels);
    return true;
}

uint32_t CPpsReader::Load()
{
    m_image.Reset();
    if (!ReadHeader() || !ReadPalette())
        return 0;
    const bool bAnimated = (m_image.m_nFlags & IMAGE_ANIMATED) != 0;
    if (bAnimated)
        m_image.m_pDelays = new uint32_t[m_image.m_nFrames]();
    m_image.m_pPixels = new uint8_t[m_image.m_nPixelBytes];   // every frame writes all its bytes
    size_t nOffset = 0;
    for (int f = 0; f < m_image.m_nFrames; ++f) {
        PpsFrame frame;
        if (!ReadFrame(frame))
            return 0;
        if (!DecodePpsFrame(frame, m_image.m_pPixels + nOffset))
            return Refuse("zlib数据损坏");
        if (bAnimated)
            m_image.m_pDelays[f] = frame.nDelay;
        nOffset += frame.nDecodedSize;
    }
    if (m_image.m_nFlags & IMAGE_EXTRAS) {
        if (m_nSize - m_nPos < 4)
            return Refuse("附加值超出数据");
        m_image.m_nExtra2 = ReadU16(m_pData + m_nPos);
        m_image.m_nExtra1 = ReadU16(m_pData + m_nPos + 2);
    }
    return m_image.m_nPixelBytes;
}

}  // namespace

uint32_t LoadPps(const uint8_t* pData, size_t nSize, EngineImage& image)
{
    if (!pData)
        nSize = 0;
    return CPpsReader(pData, nSize, image).Load();
}

size_t DecodeRle8(const uint8_t* pIn, size_t nIn, uint8_t* pOut, size_t nOut)
{
    return DecodeRle<1>(pIn, nIn, pOut, nOut);
}

size_t DecodeRle24(const uint8_t* pIn, size_t nIn, uint8_t* pOut, size_t nOut)
{
    return DecodeRle<3>(pIn, nIn, pOut, nOut);
}
