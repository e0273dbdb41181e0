// Standard picture files through the picture layer; the first byte picks
// the extension the file is named with.
#include "platform/image/ImageDecode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include <stb_image.h>  // declarations only; the picture layer holds the reader

namespace {

// A file the JPEG reader takes as one: fill bytes, then the start-of-image
// marker. Its size is not asked for: the header reader itself would meet
// the Huffman tables the picture layer checks first.
bool IsJpeg(const std::vector<uint8_t>& file)
{
    size_t i = 0;
    while (i < file.size() && file[i] == 0xFF)
        ++i;
    return i > 0 && (i == file.size() || file[i] == 0xD8);
}

// Decoding a large picture takes long and reaches no code a small one does
// not; the refusal of pictures over the decoder's limit has a test of its own.
bool WorthDecoding(const std::vector<uint8_t>& file)
{
    int w = 0, h = 0, nChannels = 0;
    if (IsJpeg(file))
        return true;
    return !stbi_info_from_memory(file.data(), int(file.size()), &w, &h, &nChannels) ||
           int64_t(w) * h <= 128 * 128;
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
