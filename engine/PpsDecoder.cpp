#include "engine/PpsDecoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/EngineSupport.h"

namespace {

// No coding of the format expands its data more than this (a 3-byte repeat of
// RLE-1 yields 16383 bytes), so a header that claims more pixels than its data
// could ever fill is corrupt, and is refused before anything is allocated.
const uint64_t kMaxExpansion = 16384;

uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Planes decode straight into the frame: a plane of P-byte values (a palette
// index, B,G,R or an alpha byte) lands at a stride of S bytes, so B,G,R and
// alpha merge into B,G,R,A without a copy. B,G,R written at a stride of 4
// come with alpha 255, which an alpha plane decoded afterwards overwrites.
template <size_t P, size_t S>
struct PlaneLayout {
    static constexpr bool kOpaque = P == 3 && S == 4;

    static void Put(uint8_t* pTo, const uint8_t* pValue)
    {
        if (kOpaque) {
            const uint8_t bgra[4] = {pValue[0], pValue[1], pValue[2], 255};
            memcpy(pTo, bgra, 4);
        } else {
            memcpy(pTo, pValue, P);
        }
    }

    // nCount copies of one value from pixel o on.
    static void Repeat(uint8_t* pOut, size_t o, const uint8_t* pValue, size_t nCount)
    {
        if (S == 1 && nCount >= 16) {
            memset(pOut + o, *pValue, nCount);
        } else if (S == P && nCount >= 16) {
            // The value once, then the filled part onto the rest, doubling.
            const size_t nBytes = nCount * P;
            memcpy(pOut + o * P, pValue, P);
            for (size_t nDone = P; nDone < nBytes; nDone *= 2)
                memcpy(pOut + o * P + nDone, pOut + o * P, std::min(nDone, nBytes - nDone));
        } else {
            // A local copy the stores cannot alias stays in a register.
            uint8_t value[4] = {};
            Put(value, pValue);
            for (size_t k = 0; k < nCount; ++k)
                memcpy(pOut + (o + k) * S, value, kOpaque ? 4 : P);
        }
    }

    // nCount values one after the other from pixel o on.
    static void Copy(uint8_t* pOut, size_t o, const uint8_t* pValues, size_t nCount)
    {
        if (S == P) {
            memcpy(pOut + o * P, pValues, nCount * P);
        } else {
            for (size_t k = 0; k < nCount; ++k)
                Put(pOut + (o + k) * S, pValues + k * P);
        }
    }
};

// RLE-1 (P = 1) or RLE-3 (P = 3). Reads at most nIn bytes and writes at most
// nPixels values; a run that would pass the end is cut there. Returns the
// values written.
template <size_t P, size_t S>
size_t DecodeRle(const uint8_t* pIn, size_t nIn, uint8_t* pOut, size_t nPixels)
{
    typedef PlaneLayout<P, S> Layout;
    size_t i = 0, o = 0;
    while (i < nIn && o < nPixels) {
        const uint8_t c = pIn[i++];
        size_t nCount = c >> 2;
        if (c & 2) {
            if (i >= nIn)
                break;
            nCount += size_t(pIn[i++]) * 64;
        }
        if ((c & 1) == 0) {                      // a run of one value
            if (nIn - i < P)
                break;
            const size_t nRun = std::min(nCount, nPixels - o);
            Layout::Repeat(pOut, o, pIn + i, nRun);
            i += P;
            o += nRun;
        } else {                                 // literal values
            const size_t nStored = std::min(nCount, (nIn - i) / P);
            const size_t nCopy = std::min(nStored, nPixels - o);
            Layout::Copy(pOut, o, pIn + i, nCopy);
            i += nCount * P;
            o += nCopy;
        }
    }
    return o;
}

// Decodes one plane into exactly nPixels values: a plane that decodes to more
// is cut, one that decodes to less is filled with zero values. zlib planes of
// a stride above P go through scratch. Returns false only for zlib data that
// is not a valid stream.
template <size_t P, size_t S>
bool DecodePpsPlane(bool bZlib, const uint8_t* pIn, size_t nIn, uint8_t* pOut, size_t nPixels,
                    std::vector<uint8_t>& scratch)
{
    typedef PlaneLayout<P, S> Layout;
    size_t nDone;
    if (bZlib) {
        if (S != P && scratch.size() < nPixels * P)
            scratch.resize(nPixels * P);
        uint8_t* pTo = S == P ? pOut : scratch.data();
        uLongf nLen = uLongf(nPixels * P);
        const int rc = uncompress(pTo, &nLen, pIn, uLong(nIn));
        if (rc != Z_OK && rc != Z_BUF_ERROR)   // Z_BUF_ERROR: output full, cut
            return false;
        nDone = nLen / P;
        if (S != P)
            Layout::Copy(pOut, 0, scratch.data(), nDone);
    } else {
        nDone = DecodeRle<P, S>(pIn, nIn, pOut, nPixels);
    }
    const uint8_t kZero[P] = {};
    Layout::Repeat(pOut, nDone, kZero, nPixels - nDone);
    return true;
}

// Index and alpha planes into index, alpha pairs.
void InterleavePlanes(const uint8_t* __restrict pIndex, const uint8_t* __restrict pAlpha, uint8_t* __restrict pOut,
                      size_t nPixels)
{
    for (size_t i = 0; i < nPixels; ++i) {
        pOut[2 * i] = pIndex[i];
        pOut[2 * i + 1] = pAlpha[i];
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
    std::vector<uint8_t> m_scratch;   // a zlib plane on its way into the frame
    std::vector<uint8_t> m_index;     // the index plane of a frame with alpha
    std::vector<uint8_t> m_alpha;     // and its alpha plane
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
    bool bColorZlib = false, bAlphaZlib = true;
    switch (m_nMethod) {
    case PPS_RLE:
        bAlphaZlib = false;
        break;
    case PPS_RLE_ZALPHA:
        break;
    case PPS_ZLIB:
        bColorZlib = true;
        break;
    case PPS_PLANE:
        bColorZlib = (frame.nFlags & PPS_FRAME_ZLIB) != 0;
        break;
    default:
        memset(pOut, 0, frame.nDecodedSize);   // an unknown method decodes nothing
        return true;
    }
    const uint8_t* pColor = frame.pColor;
    const uint8_t* pAlpha = frame.pAlpha;
    if (bIndexed && !bAlpha)
        return DecodePpsPlane<1, 1>(bColorZlib, pColor, frame.nColorSize, pOut, nPixels, m_scratch);
    if (bIndexed) {
        // Both planes whole, then one interleaving pass: faster than two
        // passes of single-byte stores.
        m_index.resize(nPixels);
        m_alpha.resize(nPixels);
        if (!DecodePpsPlane<1, 1>(bColorZlib, pColor, frame.nColorSize, m_index.data(), nPixels, m_scratch) ||
            !DecodePpsPlane<1, 1>(bAlphaZlib, pAlpha, frame.nAlphaSize, m_alpha.data(), nPixels, m_scratch))
            return false;
        InterleavePlanes(m_index.data(), m_alpha.data(), pOut, nPixels);
        return true;
    }
    if (!DecodePpsPlane<3, 4>(bColorZlib, pColor, frame.nColorSize, pOut, nPixels, m_scratch))
        return false;
    return !bAlpha || DecodePpsPlane<1, 4>(bAlphaZlib, pAlpha, frame.nAlphaSize, pOut + 3, nPixels, m_scratch);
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
    return DecodeRle<1, 1>(pIn, nIn, pOut, nOut);
}

size_t DecodeRle24(const uint8_t* pIn, size_t nIn, uint8_t* pOut, size_t nOut)
{
    return DecodeRle<3, 3>(pIn, nIn, pOut, nOut / 3) * 3;
}
