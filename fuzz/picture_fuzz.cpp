// Standard picture files through the picture layer; the first byte picks
// the extension the file is named with.
#include "platform/image/ImageDecode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include <stb_image.h>  // declarations only; the picture layer holds the reader

namespace {

const int64_t kLargestDecoded = 128 * 128;

// A file the JPEG reader takes as one: fill bytes, then the start-of-image
// marker.
bool IsJpeg(const std::vector<uint8_t>& file)
{
    size_t i = 0;
    while (i < file.size() && file[i] == 0xFF)
        ++i;
    return i > 0 && (i == file.size() || file[i] == 0xD8);
}

// The size in a JPEG's first frame header, found by walking its segments
// (the reader's own header reader is not asked: it would meet the Huffman
// tables the picture layer checks first). 0 when no frame header is found.
int64_t JpegPixels(const std::vector<uint8_t>& file)
{
    size_t i = 0;
    while (i + 1 < file.size()) {
        if (file[i] != 0xFF) {
            ++i;
            continue;
        }
        const uint8_t marker = file[i + 1];
        i += 2;
        const bool bStandalone = marker == 0xFF || marker == 0xD8 || marker == 0x01 ||
                                 (marker >= 0xD0 && marker <= 0xD7);
        if (bStandalone) {
            i -= marker == 0xFF ? 1 : 0;
            continue;
        }
        if (i + 7 > file.size())
            return 0;
        const bool bFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                            marker != 0xCC;
        if (bFrame)
            return int64_t((file[i + 3] << 8) | file[i + 4]) * ((file[i + 5] << 8) | file[i + 6]);
        i += size_t((file[i] << 8) | file[i + 1]);
    }
    return 0;
}

// Decoding a large picture takes long and reaches no code a small one does
// not; the refusal of pictures over the decoder's limit has a test of its own.
bool WorthDecoding(const std::vector<uint8_t>& file)
{
    if (IsJpeg(file))
        return JpegPixels(file) <= kLargestDecoded;
    int w = 0, h = 0, nChannels = 0;
    return !stbi_info_from_memory(file.data(), int(file.size()), &w, &h, &nChannels) ||
           int64_t(w) * h <= kLargestDecoded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1)
        return 0;
    static const char* const kExtensions[] = {".bmp", ".png", ".jpg", ".gif", ".tga", ".ico", ".pcx", ""};
    const char* pszExt = kExtensions[pData[0] % 8];
    std::vector<uint8_t> file(pData + 1, pData + nSize);
    if (!WorthDecoding(file))
        return 0;
    EngineImage image;
    if (DecodeImage(file.data(), file.size(), pszExt, image)) {
        volatile uint8_t nSum = 0;
        for (uint32_t i = 0; i < image.m_nPixelBytes; i += 61)
            nSum = nSum + image.m_pPixels[i];
    }
    return 0;
}
