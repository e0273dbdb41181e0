#include "engine/RasterRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A source row of B, G, R, A pixels: a stretch without clear pixels, one of
// clear pixels only, every alpha 0..255 in a scattered order, then groups of
// four clear and four opaque pixels by turns; colours from a fixed sequence.
std::vector<uint8_t> SourceRow()
{
    std::vector<uint8_t> row;
    uint32_t nSeed = 7;
    auto push = [&](uint32_t nAlpha) {
        for (int c = 0; c < 3; ++c)
            row.push_back(static_cast<uint8_t>((nSeed = nSeed * 1103515245 + 12345) >> 16));
        row.push_back(static_cast<uint8_t>(nAlpha));
    };
    for (int i = 0; i < 48; ++i)
        push(255 - i % 3);
    for (int i = 0; i < 48; ++i)
        push(0);
    for (int i = 0; i < 256; ++i)
        push((i * 37) % 256);
    for (int i = 0; i < 48; ++i)
        push((i / 4) % 2 ? 255 : 0);
    return row;
}

// A canvas row as long: untouched pixels (alpha 0), opaque ones and others,
// in stretches and mixed.
std::vector<uint8_t> CanvasRow(size_t nBytes)
{
    std::vector<uint8_t> row(nBytes);
    const uint8_t kAlphas[] = { 0, 255, 0x30, 1, 254, 128, 0, 0, 255, 255, 255, 255 };
    for (size_t i = 0; i < nBytes; ++i)
        row[i] = i % 4 == 3 ? kAlphas[(i / 4 / 5) % sizeof(kAlphas)] : static_cast<uint8_t>(i * 29 + 3);
    return row;
}

// Every row of 0 to 33 pixels at offsets across the source, at each byte
// alignment of source and canvas: the kernel the rasteriser calls writes
// the same bytes as its portable form, and nothing past the row.
template <class Fast, class Portable>
void ExpectSameRows(const char* pszName, Fast fast, Portable portable)
{
    const std::vector<uint8_t> source = SourceRow();
    const size_t nPixels = source.size() / 4;
    for (int nLength = 0; nLength <= 33; ++nLength)
        for (size_t nStart = 0; nStart + nLength <= nPixels; nStart += 7)
            for (int nMisalign = 0; nMisalign < 4; ++nMisalign)
            {
                std::vector<uint8_t> from(source.size() + 4), expected = CanvasRow(source.size() + 8);
                memcpy(from.data() + nMisalign, source.data(), source.size());
                std::vector<uint8_t> got = expected;
                const uint8_t* pFrom = from.data() + nMisalign + 4 * nStart;
                portable(expected.data() + 4 + (3 - nMisalign) + 4 * nStart, pFrom, nLength);
                fast(got.data() + 4 + (3 - nMisalign) + 4 * nStart, pFrom, nLength);
                ASSERT_EQ(expected, got) << pszName << ": " << nLength << " pixels from " << nStart << ", misaligned by "
                                         << nMisalign;
            }
}

TEST(RasterRowsTest, KeyedCopyMatchesPortable)
{
    ExpectSameRows("keyed copy", RasterCopyOpaqueRow, RasterCopyOpaqueRowPortable);
}

TEST(RasterRowsTest, BlendMatchesPortableAtEveryFade)
{
    for (uint32_t nFade : { RASTER_ROW_UNFADED, 255u, 204u, 128u, 1u, 0u })
    {
        SCOPED_TRACE(nFade);
        ExpectSameRows(
            "blend", [nFade](uint8_t* d, const uint8_t* s, long long n) { RasterBlendRow(d, s, n, nFade); },
            [nFade](uint8_t* d, const uint8_t* s, long long n) { RasterBlendRowPortable(d, s, n, nFade); });
    }
}

// The portable blend against the rule written out per channel, for every
// source alpha over an untouched, a half-covered and an opaque canvas pixel.
TEST(RasterRowsTest, PortableBlendFollowsTheRule)
{
    for (uint32_t nFade : { RASTER_ROW_UNFADED, 204u })
        for (uint32_t nCanvasAlpha : { 0u, 0x80u, 255u })
            for (uint32_t nAlpha = 0; nAlpha < 256; ++nAlpha)
            {
                const uint8_t s[4] = { 200, 17, 99, static_cast<uint8_t>(nAlpha) };
                const uint8_t c[4] = { 3, 250, 120, static_cast<uint8_t>(nCanvasAlpha) };
                uint8_t d[4];
                memcpy(d, c, 4);
                RasterBlendRowPortable(d, s, 1, nFade);
                const uint32_t t = (nAlpha * nFade) >> 8;
                for (int k = 0; k < 3; ++k)
                {
                    const uint32_t nExpected = t == 0 ? c[k] : nCanvasAlpha == 0 ? s[k] : (s[k] * t + c[k] * (255 - t)) >> 8;
                    ASSERT_EQ(nExpected, d[k]) << "alpha " << nAlpha << " fade " << nFade << " canvas " << nCanvasAlpha;
                }
                const uint32_t nExpectedAlpha = t == 0 ? nCanvasAlpha : nCanvasAlpha == 0 ? t : std::max(t, nCanvasAlpha);
                ASSERT_EQ(nExpectedAlpha, d[3]) << "alpha " << nAlpha << " fade " << nFade << " canvas " << nCanvasAlpha;
            }
}

} // namespace
