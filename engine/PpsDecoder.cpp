#include "engine/PpsDecoder.h"

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Runs and literals are written in blocks of 16 bytes wherever the output has
// room for a whole block, even when the run or literal ends inside it: the
// bytes past its end belong to later pixels, which are written afterwards (by
// the next run or literal, or by the zero fill of a plane cut short). A block
// reads at most 16 bytes of input, so literals read by blocks only while that
// many are left.
const size_t kBlockBytes = 16;

// Scratch memory, grown on demand and never cleared: each use writes all it reads.
class CScratch {
public:
    uint8_t* Get(size_t nBytes)
    {
        if (nBytes > m_nSize) {
            m_pData.reset(new uint8_t[nBytes]);
            m_nSize = nBytes;
        }
        return m_pData.get();
    }

private:
    std::unique_ptr<uint8_t[]> m_pData;
    size_t m_nSize = 0;
};

// Sixteen bytes as one vector. The shuffles below are the ones that map onto
// single instructions of every x86-64 processor (byte shifts, unpacking).
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint16_t Words8 __attribute__((vector_size(16)));
typedef uint32_t Dwords4 __attribute__((vector_size(16)));
typedef uint64_t Qwords2 __attribute__((vector_size(16)));

uint32_t LoadU32(const uint8_t* p)
{
    uint32_t n;
    memcpy(&n, p, sizeof(n));
    return n;
}

Bytes16 Load16(const uint8_t* p)
{
    Bytes16 v;
    memcpy(&v, p, sizeof(v));
    return v;
}

void Store16(uint8_t* p, Bytes16 v)
{
    memcpy(p, &v, sizeof(v));
}

// The writers below take the values of one plane, P bytes each, at value
// (pixel) o of the output:
//   RepeatBlock(o, pValue)         kBlock copies of one value (o + kBlock at
//                                  most the output's values)
//   Repeat(o, pValue, nCount)      nCount copies (o + nCount at most the
//                                  output's values)
//   Copy(o, pValues, nCount, nAvail)  nCount values from pValues, which holds
//                                  nAvail bytes
//   Plane()                        the output when it is the plane itself,
//                                  which zlib data inflates into, else null
// and, where kVectorBlocks, for DecodeShortTokens:
//   Value(pValue)                  a run value (after its control byte) as
//                                  Put takes it
//   Put(o, block)                  kBlock values from o on
//   PutGroup(o, pValues)           kGroup values from pValues, which holds
//                                  kGroupInput bytes
//   kShortRun                      values every short run writes, a
//                                  multiple of kBlock

// A plane of P-byte values one after the other: palette indices, alpha bytes,
// or B,G,R.
template <size_t P>
class CPlaneWriter {
public:
    static const size_t kValueBytes = P;
    static const size_t kBlock = kBlockBytes / P;

    CPlaneWriter(uint8_t* pOut, size_t nValues) : m_pOut(pOut), m_nValues(nValues) {}

    uint8_t* Plane() const { return m_pOut; }

    void RepeatBlock(size_t o, const uint8_t* pValue) const
    {
        if (P == 1)
            memset(m_pOut + o, *pValue, kBlock);
        else
            for (size_t k = 0; k < kBlock; ++k)
                memcpy(m_pOut + (o + k) * P, pValue, P);
    }

    void Repeat(size_t o, const uint8_t* pValue, size_t nCount) const
    {
        if (nCount <= kBlock && o + kBlock <= m_nValues)
            RepeatBlock(o, pValue);
        else if (P == 1)
            memset(m_pOut + o, *pValue, nCount);
        else
            for (size_t k = 0; k < nCount; ++k)
                memcpy(m_pOut + (o + k) * P, pValue, P);
    }

    void Copy(size_t o, const uint8_t* pValues, size_t nCount, size_t nAvail) const
    {
        if (nCount <= kBlock && nAvail >= kBlockBytes && o + kBlock <= m_nValues)
            memcpy(m_pOut + o * P, pValues, kBlock * P);
        else
            memcpy(m_pOut + o * P, pValues, nCount * P);
    }

    // For one-byte values: an alpha plane's runs are mostly short, so
    // every run writes four blocks.
    static const bool kVectorBlocks = P == 1;
    static const size_t kShortRun = 64, kGroup = kBlock, kGroupInput = kBlockBytes;
    static Bytes16 Value(const uint8_t* p) { return Bytes16{} + p[0]; }
    void Put(size_t o, Bytes16 block) const { Store16(m_pOut + o, block); }
    void PutGroup(size_t o, const uint8_t* pValues) const { Put(o, Load16(pValues)); }

private:
    uint8_t* m_pOut;
    size_t m_nValues;
};

// Where SSE2 is there the shuffles are spelt as its instructions: GCC turns
// some of the generic forms into stores and loads through the stack.
#if defined(__SSE2__)
inline __m128i Sse(Bytes16 v) { return __m128i(v); }
#endif

// Bytes 4J .. 4J + 3 of v at bytes 3, 7, 11 and 15, zero elsewhere.
template <int J>
Bytes16 DwordTopsOf(Bytes16 v)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = J < 2 ? _mm_unpacklo_epi8(zero, Sse(v)) : _mm_unpackhi_epi8(zero, Sse(v));
    return Bytes16(J % 2 == 0 ? _mm_unpacklo_epi16(zero, half) : _mm_unpackhi_epi16(zero, half));
#else
    const Bytes16 zero = {};
    const Dwords4 d = Dwords4(v);
    const Bytes16 w = __builtin_shufflevector(zero, Bytes16(__builtin_shufflevector(d, d, J, J, J, J)), 0, 16, 1, 17, 2, 18, 3, 19, 4,
                                              20, 5, 21, 6, 22, 7, 23);
    return Bytes16(__builtin_shufflevector(Words8(zero), Words8(w), 0, 8, 1, 9, 2, 10, 3, 11));
#endif
}

// Bytes 0..7 of a and of b by turns.
Bytes16 InterleaveLow(Bytes16 a, Bytes16 b)
{
#if defined(__SSE2__)
    return Bytes16(_mm_unpacklo_epi8(Sse(a), Sse(b)));
#else
    return __builtin_shufflevector(a, b, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
#endif
}

// Bytes 8..15 of a and of b by turns.
Bytes16 InterleaveHigh(Bytes16 a, Bytes16 b)
{
#if defined(__SSE2__)
    return Bytes16(_mm_unpackhi_epi8(Sse(a), Sse(b)));
#else
    return __builtin_shufflevector(a, b, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
#endif
}

// Four B,G,R values (bytes 0..11 of v) as four dwords B,G,R,0.
Bytes16 WidenBgr(Bytes16 v)
{
    // Quadwords of bytes 0..7 and 6..13 each hold two pixels, the second of
    // which moves up one byte.
#if defined(__SSE2__)
    const Qwords2 pairs = Qwords2(_mm_unpacklo_epi64(Sse(v), _mm_srli_si128(Sse(v), 6)));
#else
    const Bytes16 zero = {};
    const Bytes16 from6 = __builtin_shufflevector(v, zero, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 16, 16, 16, 16, 16);
    const Qwords2 pairs = __builtin_shufflevector(Qwords2(v), Qwords2(from6), 0, 2);
#endif
    const Qwords2 kFirst = Qwords2{} + 0xFFFFFFu, kSecond = kFirst << 32;
    return Bytes16((pairs & kFirst) | ((pairs << 8) & kSecond));
}

// P-byte colour values (a palette index, or B,G,R) joined with the bytes of an
// alpha plane decoded before them into pixels of P + 1 bytes, so the frame is
// written once, in whole blocks. The alpha plane is read 16 bytes at a time
// and so has 16 bytes more after its last pixel.
template <size_t P>
class CAlphaMergeWriter {
    static const size_t kPixelBytes = P + 1;

public:
    static const size_t kValueBytes = P;
    static const size_t kBlock = kBlockBytes / kPixelBytes;

    CAlphaMergeWriter(uint8_t* pOut, const uint8_t* pAlpha, size_t nPixels)
        : m_pOut(pOut), m_pAlpha(pAlpha), m_nPixels(nPixels) {}

    uint8_t* Plane() const { return nullptr; }

    void RepeatBlock(size_t o, const uint8_t* pValue) const { StoreBlock(o, Broadcast(ValueAt(pValue))); }

    static const bool kVectorBlocks = true;
    static const size_t kShortRun = kBlock;
    // The run value after a control byte, read as one word with that byte.
    static Bytes16 Value(const uint8_t* p)
    {
        return P == 1 ? Bytes16(Qwords2{p[0] * 0x0101010101010101u, 0}) : Broadcast(LoadU32(p - 1) >> 8);
    }
    void Put(size_t o, Bytes16 colors) const { StoreBlock(o, colors); }
    void PutGroup(size_t o, const uint8_t* pValues) const
    {
        StoreGroup(o, [pValues](size_t j) { return Colors(pValues + j * P); });
    }

    // Sixteen pixels share one load of their alpha bytes; their colours take
    // this many bytes of input when literal.
    static const size_t kGroup = 16;
    static const size_t kGroupInput = P == 1 ? 16 : 3 * kBlock * P + kBlockBytes;

    void Repeat(size_t o, const uint8_t* pValue, size_t nCount) const
    {
        const Bytes16 color = Broadcast(ValueAt(pValue));
        const size_t nEnd = o + nCount;
        for (; o + kGroup <= nEnd; o += kGroup)
            StoreGroup(o, [color](size_t) { return color; });
        for (; o + kBlock <= nEnd; o += kBlock)
            StoreBlock(o, color);
        if (o < nEnd && o + kBlock <= m_nPixels)
            StoreBlock(o, color);
        else
            for (; o < nEnd; ++o)
                Store(o, pValue);
    }

    void Copy(size_t o, const uint8_t* pValues, size_t nCount, size_t nAvail) const
    {
        size_t k = 0;
        for (; k + kGroup <= nCount && k * P + kGroupInput <= nAvail; k += kGroup)
            StoreGroup(o + k, [pValues, k](size_t j) { return Colors(pValues + (k + j) * P); });
        for (; k + kBlock <= nCount && k * P + kBlockBytes <= nAvail; k += kBlock)
            StoreBlock(o + k, Colors(pValues + k * P));
        if (k < nCount && o + k + kBlock <= m_nPixels && k * P + kBlockBytes <= nAvail)
            StoreBlock(o + k, Colors(pValues + k * P));
        else
            for (; k < nCount; ++k)
                Store(o + k, pValues + k * P);
    }

private:
    static uint32_t ValueAt(const uint8_t* p) { return P == 1 ? p[0] : p[0] | p[1] << 8 | p[2] << 16; }

    // One value in every lane StoreBlock takes colours from.
    static Bytes16 Broadcast(uint32_t nValue)
    {
        // An index reaches the lanes by a multiply rather than a shuffle.
        return P == 1 ? Bytes16(Qwords2{} + nValue * 0x0101010101010101u) : Bytes16(Dwords4{} + nValue);
    }

    // A block's colour values from 16 bytes of input.
    static Bytes16 Colors(const uint8_t* p) { return P == 1 ? Load16(p) : WidenBgr(Load16(p)); }

    // kBlock pixels from o on: for indices, bytes 0..7 of color paired with
    // alpha bytes; for B,G,R, the dwords of color with an alpha byte on top.
    void StoreBlock(size_t o, Bytes16 color) const
    {
        const Bytes16 alpha = Load16(m_pAlpha + o);
        Store16(m_pOut + o * kPixelBytes, P == 1 ? InterleaveLow(color, alpha) : color | DwordTopsOf<0>(alpha));
    }

    // kGroup pixels from o on; colorAt(j) gives the colours of pixels j ..
    // j + kBlock - 1 as StoreBlock takes them, for indices all sixteen at j 0.
    template <class ColorAt>
    void StoreGroup(size_t o, const ColorAt& colorAt) const
    {
        const Bytes16 alpha = Load16(m_pAlpha + o);
        uint8_t* pOut = m_pOut + o * kPixelBytes;
        if constexpr (P == 1) {
            const Bytes16 color = colorAt(0);
            Store16(pOut, InterleaveLow(color, alpha));
            Store16(pOut + 16, InterleaveHigh(color, alpha));
        } else {
            Store16(pOut, colorAt(0) | DwordTopsOf<0>(alpha));
            Store16(pOut + 16, colorAt(4) | DwordTopsOf<1>(alpha));
            Store16(pOut + 32, colorAt(8) | DwordTopsOf<2>(alpha));
            Store16(pOut + 48, colorAt(12) | DwordTopsOf<3>(alpha));
        }
    }

    void Store(size_t o, const uint8_t* pValue) const
    {
        memcpy(m_pOut + o * kPixelBytes, pValue, P);
        m_pOut[o * kPixelBytes + P] = m_pAlpha[o];
    }

    uint8_t* m_pOut;
    const uint8_t* m_pAlpha;
    size_t m_nPixels;
};

// The tokens with a one-byte count (below 64), while the input and the
// output have room for the longest of them and its last block: runs and
// literals are written a whole block or group at a time, the commonest runs
// without a test of their length, so bounds are tested once per batch of
// tokens and lengths seldom. The values past a token's end belong to later
// tokens and are written again. Returns at the first token with a second
// count byte, or where the room ends, with i and o moved past the tokens
// decoded.
template <class Writer>
void DecodeShortTokens(const uint8_t* pIn, size_t nIn, const Writer& writer, size_t nPixels, size_t& iAt, size_t& oAt)
{
    const size_t P = Writer::kValueBytes, kBlock = Writer::kBlock, kGroup = Writer::kGroup;
    const size_t kInRoom = 1 + 64 * P + Writer::kGroupInput, kOutRoom = 64 + kGroup;
    const size_t kShortest = std::min<size_t>(Writer::kShortRun, 63);   // runs written without a test of their length
    if (nIn < kInRoom || nPixels < kOutRoom)
        return;
    const size_t iEnd = nIn - kInRoom, oEnd = nPixels - kOutRoom;
    size_t i = iAt, o = oAt;
    while (i <= iEnd && o <= oEnd) {
        // As many tokens as the room holds, should each take the most a token
        // can: 1 + 63 P bytes and 63 values.
        size_t nBatch = std::min((iEnd - i) / (1 + 63 * P), (oEnd - o) / 63) + 1;
        do {
            // Rotated, the control byte is a run's count, a literal's count
            // plus 64, or 128 and above for a token with a second count byte.
            const uint8_t nRotated = uint8_t(pIn[i] >> 2 | pIn[i] << 6);
            const uint8_t* p = pIn + i + 1;
            if (nRotated <= kShortest) {
                const Bytes16 run = writer.Value(p);
                for (size_t k = 0; k < Writer::kShortRun; k += kBlock)
                    writer.Put(o + k, run);
                i += 1 + P;
                o += nRotated;
            } else if (nRotated < 64) {
                const Bytes16 run = writer.Value(p);
                for (size_t k = 0; k < nRotated; k += kBlock)
                    writer.Put(o + k, run);
                i += 1 + P;
                o += nRotated;
            } else if (nRotated < 128) {
                const size_t nCount = nRotated - 64;
                size_t k = 0;
                do {
                    writer.PutGroup(o + k, p + k * P);
                    k += kGroup;
                } while (k < nCount);
                i += 1 + nCount * P;
                o += nCount;
            } else {
                iAt = i, oAt = o;
                return;
            }
        } while (--nBatch);
    }
    iAt = i, oAt = o;
}

// RLE-1 or RLE-3 (as the writer's values are 1 or 3 bytes). Reads at most nIn
// bytes and writes at most nPixels values; a run that would pass the end is
// cut there. Returns the values written. The writer is a copy the output
// cannot alias, so its fields stay in registers.
template <class Writer>
size_t DecodeRle(const uint8_t* pIn, size_t nIn, const Writer writer, size_t nPixels)
{
    const size_t P = Writer::kValueBytes;
    size_t i = 0, o = 0;
    while (i < nIn && o < nPixels) {
        if constexpr (Writer::kVectorBlocks) {
            DecodeShortTokens(pIn, nIn, writer, nPixels, i, o);
            if (i >= nIn || o >= nPixels)
                break;
        }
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
            const size_t nEnd = std::min(o + nCount, nPixels);
            writer.Repeat(o, pIn + i, nEnd - o);
            i += P;
            o = nEnd;
        } else {                                 // literal values
            const size_t nStored = std::min(nCount, (nIn - i) / P);
            const size_t nCopy = std::min(nStored, nPixels - o);
            writer.Copy(o, pIn + i, nCopy, nIn - i);
            i += nCount * P;
            o += nCopy;
        }
    }
    return o;
}

// Decodes one plane into exactly nPixels values: a plane that decodes to more
// is cut, one that decodes to less is filled with zero values. Returns false
// only for zlib data that is not a valid stream.
template <class Writer>
bool DecodePpsPlane(bool bZlib, const uint8_t* pIn, size_t nIn, const Writer& writer, size_t nPixels,
                    CScratch& scratch)
{
    const size_t P = Writer::kValueBytes;
    size_t nDone;
    if (bZlib) {
        uint8_t* pTo = writer.Plane() ? writer.Plane() : scratch.Get(nPixels * P);
        uLongf nLen = uLongf(nPixels * P);
        const int rc = uncompress(pTo, &nLen, pIn, uLong(nIn));
        if (rc != Z_OK && rc != Z_BUF_ERROR)   // Z_BUF_ERROR: output full, cut
            return false;
        nDone = nLen / P;
        if (!writer.Plane())
            writer.Copy(0, pTo, nDone, nLen);
    } else {
        nDone = DecodeRle(pIn, nIn, writer, nPixels);
    }
    const uint8_t kZero[P] = {};
    writer.Repeat(nDone, kZero, nPixels - nDone);
    return true;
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
    CScratch m_zlib;    // a zlib plane on its way into the frame
    CScratch m_alpha;   // the alpha plane, decoded before the colour plane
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
    if (bIndexed && !bAlpha)
        return DecodePpsPlane(bColorZlib, frame.pColor, frame.nColorSize, CPlaneWriter<1>(pOut, nPixels), nPixels, m_zlib);
    // With alpha, or true colour with alpha 255: the alpha plane first, then
    // the colour plane merged with it.
    uint8_t* pAlpha = m_alpha.Get(nPixels + kBlockBytes);
    memset(pAlpha + nPixels, 0, kBlockBytes);
    if (bAlpha) {
        if (!DecodePpsPlane(bAlphaZlib, frame.pAlpha, frame.nAlphaSize, CPlaneWriter<1>(pAlpha, nPixels), nPixels, m_zlib))
            return false;
    } else {
        memset(pAlpha, 255, nPixels);
    }
    if (bIndexed)
        return DecodePpsPlane(bColorZlib, frame.pColor, frame.nColorSize, CAlphaMergeWriter<1>(pOut, pAlpha, nPixels), nPixels, m_zlib);
    return DecodePpsPlane(bColorZlib, frame.pColor, frame.nColorSize, CAlphaMergeWriter<3>(pOut, pAlpha, nPixels), nPixels, m_zlib);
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
    return DecodeRle(pIn, nIn, CPlaneWriter<1>(pOut, nOut), nOut);
}

size_t DecodeRle24(const uint8_t* pIn, size_t nIn, uint8_t* pOut, size_t nOut)
{
    return DecodeRle(pIn, nIn, CPlaneWriter<3>(pOut, nOut / 3), nOut / 3) * 3;
}
