#include "platform/image/PictureDecoder.h"

#include <cstdlib>
#include <cstring>

#include "engine/EngineSupport.h"

// Frame sizes are 16-bit in the engine's picture record.
#define STBI_MAX_DIMENSIONS 65535
#define STBI_NO_STDIO
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace {

const struct {
    const char* szExt;
    int nType;
} kExtensions[] = {
    {".bmp", PICTURE_BMP}, {".gif", PICTURE_GIF}, {".jpg", PICTURE_JPG}, {".png", PICTURE_PNG},
    {".ico", PICTURE_ICO}, {".tif", PICTURE_TIF}, {".tga", PICTURE_TGA}, {".pcx", PICTURE_PCX},
    {".wbmp", PICTURE_WBMP}, {".wmf", PICTURE_WMF}, {".mng", PICTURE_MNG},
};

// The client draws pictures on a screen a few thousand pixels wide. A file
// whose header claims more than this per frame is refused before anything is
// allocated, so that a few bytes of a pack cannot make it reserve gigabytes.
const uint64_t kMaxFramePixels = 4096u * 4096u;

// The GIF reader keeps every frame at the full screen size, however small
// the frame's own rectangle: a few bytes per frame can reserve 64 MB each.
// An animation may hold this many pixels over all its frames.
const uint64_t kMaxAnimationPixels = 4 * kMaxFramePixels;

// The JPEG reader builds each Huffman table into arrays of 256 codes without
// checking that the table's sixteen counts add up to no more: a table that
// claims more writes past them. It also decodes a scan with whatever Huffman
// and quantisation tables it names, defined or not: an undefined one is
// memory left from earlier, whose codes index far outside the table. The
// walk reads the marker segments as the reader will and finds both faults.
// Bytes past the end read as 0, as the reader reads them.
class CJpegTableWalk
{
public:
    CJpegTableWalk(const uint8_t* p, size_t n) : m_p(p), m_n(n)
    {
        memset(m_nComponentTable, 0xFF, sizeof m_nComponentTable);
    }

    // From offset i, just after the start-of-image marker, skipping the
    // entropy-coded data of each scan.
    bool TablesSafe(size_t i)
    {
        while (i + 1 < m_n) {
            if (m_p[i] != 0xFF) {
                ++i;
                continue;
            }
            const unsigned nMarker = m_p[i + 1];
            if (nMarker == 0xFF || nMarker == 0x00 || (nMarker >= 0xD0 && nMarker <= 0xD8) || nMarker == 0x01) {
                i += nMarker == 0xFF ? 1 : 2;  // fill byte, stuffed zero, restart or standalone marker
                continue;
            }
            if (nMarker == 0xD9)
                return true;
            const size_t nEnd = i + 2 + ((At(i + 2) << 8) | At(i + 3));
            if (nMarker == 0xC4 && !HuffmanTablesFit(i + 4, nEnd))
                return false;
            if (nMarker == 0xDB)
                QuantisationTables(i + 4, nEnd);
            if (nMarker == 0xC0 || nMarker == 0xC1 || nMarker == 0xC2)
                Frame(i + 4, nMarker == 0xC2);
            if (nMarker == 0xDA && !ScanTablesDefined(i + 4))
                return false;
            i = nEnd;
        }
        return true;
    }

private:
    unsigned At(size_t k) const { return k < m_n ? m_p[k] : 0u; }

    bool HuffmanTablesFit(size_t t, size_t nEnd)
    {
        while (t < nEnd && t < m_n) {
            unsigned nCodes = 0;
            for (size_t c = 1; c <= 16; ++c)
                nCodes += At(t + c);
            if (nCodes > 256)
                return false;
            m_nHuffmanDefined[(At(t) >> 4) & 1] |= 1u << (At(t) & 15);
            t += 17 + nCodes;
        }
        return true;
    }

    void QuantisationTables(size_t t, size_t nEnd)
    {
        while (t < nEnd && t < m_n) {
            m_nQuantisationDefined |= 1u << (At(t) & 15);
            t += 1 + ((At(t) >> 4) ? 128 : 64);  // 16- or 8-bit entries
        }
    }

    void Frame(size_t i, bool bProgressive)
    {
        m_bProgressive = bProgressive;
        for (size_t c = 0, nComponents = At(i + 5); c < nComponents; ++c)
            m_nComponentTable[At(i + 6 + 3 * c)] = uint8_t(At(i + 8 + 3 * c));
    }

    bool IsDefined(unsigned nMask, unsigned nTable) const { return nTable < 16 && ((nMask >> nTable) & 1); }

    // A progressive scan of DC coefficients uses only DC tables, and its
    // refinements none; one of AC coefficients only AC tables. A component
    // the frame does not hold is the reader's own refusal.
    bool ScanTablesDefined(size_t i) const
    {
        const size_t nComponents = At(i);
        const bool bDc = At(i + 1 + 2 * nComponents) == 0;
        const bool bFirstPass = (At(i + 3 + 2 * nComponents) >> 4) == 0;
        const bool bUsesDc = !m_bProgressive || (bDc && bFirstPass);
        const bool bUsesAc = !m_bProgressive || !bDc;
        for (size_t c = 0; c < nComponents; ++c) {
            const unsigned nQuantisation = m_nComponentTable[At(i + 1 + 2 * c)];
            const unsigned nHuffman = At(i + 2 + 2 * c);
            if ((nQuantisation != 0xFF && !IsDefined(m_nQuantisationDefined, nQuantisation)) ||
                (bUsesDc && !IsDefined(m_nHuffmanDefined[0], nHuffman >> 4)) ||
                (bUsesAc && !IsDefined(m_nHuffmanDefined[1], nHuffman & 15)))
                return false;
        }
        return true;
    }

    const uint8_t* m_p;
    size_t m_n;
    unsigned m_nHuffmanDefined[2] = {0, 0};  // a bit per table id, DC and AC
    unsigned m_nQuantisationDefined = 0;
    uint8_t m_nComponentTable[256];          // quantisation table per component id, 0xFF none
    bool m_bProgressive = false;
};

// The offset after the start-of-image marker when the data open as the JPEG
// reader takes them (fill bytes 0xFF may stand before the marker), else 0.
size_t JpegStart(const uint8_t* p, size_t n)
{
    if (n < 2 || p[0] != 0xFF)
        return 0;
    size_t i = 1;
    while (i < n && p[i] == 0xFF)
        ++i;
    return i < n && p[i] == 0xD8 ? i + 1 : 0;
}

// The PNG reader reserves each data chunk's claimed length before reading
// it. True unless the data open as a PNG (its 8-byte signature) and a chunk
// claims more bytes than the file still holds.
bool PngChunksFit(const uint8_t* p, size_t n)
{
    static const uint8_t kSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    if (n < 8 || memcmp(p, kSignature, 8) != 0)
        return true;
    for (size_t i = 8; i + 8 <= n;) {
        const uint64_t nLength = uint64_t(p[i]) << 24 | uint64_t(p[i + 1]) << 16 | uint64_t(p[i + 2]) << 8 | p[i + 3];
        if (nLength > n - i - 8)
            return false;
        i += 12 + size_t(nLength);  // length, type, data and CRC
    }
    return true;
}

// The image descriptors of a GIF, counted by walking its blocks up to the
// trailer, a block the reader would refuse, or the end of the data.
uint64_t GifFrameCount(const uint8_t* p, size_t n)
{
    if (n < 13 || memcmp(p, "GIF", 3) != 0)
        return 0;
    auto skipSubBlocks = [&](size_t i) {
        while (i < n && p[i] != 0)
            i += 1 + size_t(p[i]);
        return i + 1;
    };
    auto colourTable = [](uint8_t nFlags) { return (nFlags & 0x80) ? size_t(3) << ((nFlags & 7) + 1) : 0; };
    uint64_t nFrames = 0;
    for (size_t i = 13 + colourTable(p[10]); i < n;) {
        if (p[i] == 0x21) {           // extension: label, then sub-blocks
            i = skipSubBlocks(i + 2);
        } else if (p[i] == 0x2C) {    // image descriptor, local table, code size, sub-blocks
            ++nFrames;
            if (i + 10 > n)
                break;
            i = skipSubBlocks(i + 11 + colourTable(p[i + 9]));
        } else {
            break;
        }
    }
    return nFrames;
}

bool IsReadable(int nType)
{
    return nType == PICTURE_BMP || nType == PICTURE_GIF || nType == PICTURE_JPG || nType == PICTURE_PNG ||
           nType == PICTURE_TGA;
}

}  // namespace

int PictureTypeOfExtension(const char* szExt)
{
    for (const auto& e : kExtensions) {
        if (strcmp(szExt, e.szExt) == 0)
            return e.nType;
    }
    return PICTURE_NONE;
}

CPictureDecoder::~CPictureDecoder() { Clear(); }

void CPictureDecoder::Clear()
{
    stbi_image_free(m_pPixels);
    stbi_image_free(m_pDelays);
    m_pPixels = nullptr;
    m_pDelays = nullptr;
    m_nWidth = m_nHeight = m_nFrames = m_nFrame = 0;
    m_bAlpha = m_bKeyed = false;
}

int CPictureDecoder::Decode(const uint8_t* pData, size_t nSize, int nType)
{
    Clear();
    if (!IsReadable(nType)) {
        WriteGameLog("图片格式%d不支持!", nType);
        return 0;
    }
    if (!pData || nSize == 0 || nSize > size_t(INT32_MAX)) {
        WriteGameLog("图片数据长度%u错误!", unsigned(nSize));
        return 0;
    }
    // The reader tells formats by their content, whatever the extension.
    const size_t nJpegStart = JpegStart(pData, nSize);
    if (nJpegStart && !CJpegTableWalk(pData, nSize).TablesSafe(nJpegStart)) {
        WriteGameLog("图片编码表损坏,格式%d无法解码!", nType);
        return 0;
    }
    if (!PngChunksFit(pData, nSize)) {
        WriteGameLog("图片数据块长度超出数据,格式%d无法解码!", nType);
        return 0;
    }
    int nChannels = 0;
    if (stbi_info_from_memory(pData, int(nSize), &m_nWidth, &m_nHeight, &nChannels) &&
        uint64_t(m_nWidth) * uint64_t(m_nHeight) > kMaxFramePixels) {
        WriteGameLog("图片%dx%d过大!", m_nWidth, m_nHeight);
        Clear();
        return 0;
    }
    const uint64_t nGifFrames = nType == PICTURE_GIF ? GifFrameCount(pData, nSize) : 0;
    if (nGifFrames * uint64_t(m_nWidth) * uint64_t(m_nHeight) > kMaxAnimationPixels) {
        WriteGameLog("动画%dx%d共%llu帧,过大!", m_nWidth, m_nHeight, static_cast<unsigned long long>(nGifFrames));
        Clear();
        return 0;
    }
    if (nType == PICTURE_GIF) {
        m_pPixels = stbi_load_gif_from_memory(pData, int(nSize), &m_pDelays, &m_nWidth, &m_nHeight, &m_nFrames,
                                              &nChannels, 4);
    } else {
        m_pPixels = stbi_load_from_memory(pData, int(nSize), &m_nWidth, &m_nHeight, &nChannels, 4);
        m_nFrames = 1;
    }
    if (!m_pPixels) {
        WriteGameLog("图片数据损坏,格式%d无法解码!", nType);
        Clear();
        return 0;
    }
    // A GIF marks transparency with a colour index, which arrives as alpha 0;
    // so does a PNG whose palette or colour key is transparent.
    m_bAlpha = nType != PICTURE_GIF && (nChannels == 2 || nChannels == 4);
    m_bKeyed = nType == PICTURE_GIF || nType == PICTURE_PNG;
    return 1;
}

int CPictureDecoder::GetFrameDelay(int nFrame) const
{
    return (m_pDelays && nFrame >= 0 && nFrame < m_nFrames) ? m_pDelays[nFrame] : 0;
}

void CPictureDecoder::SetFrame(int nFrame)
{
    if (nFrame >= 0 && nFrame < m_nFrames)
        m_nFrame = nFrame;
}

const uint8_t* CPictureDecoder::Pixel(int x, int y) const
{
    return m_pPixels + ((size_t(m_nFrame) * m_nHeight + y) * m_nWidth + x) * 4;
}

uint32_t CPictureDecoder::GetPixelColor(int x, int y) const
{
    const uint8_t* p = Pixel(x, y);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

uint8_t CPictureDecoder::AlphaGet(int x, int y) const { return Pixel(x, y)[3]; }

void CPictureDecoder::SetTransColor(uint32_t nColor)
{
    m_nTransColor = nColor;
    m_bTransColor = true;
}

bool CPictureDecoder::IsTransparent(int x, int y) const
{
    return (m_bKeyed && AlphaGet(x, y) == 0) || (m_bTransColor && GetPixelColor(x, y) == m_nTransColor);
}
