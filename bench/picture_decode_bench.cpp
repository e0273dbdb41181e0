// Decoding a 1024x768 .pps picture with each coding method, against a plain
// copy of the decoded bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "assets/PpsEncoder.h"
#include "engine/PpsDecoder.h"

namespace {

// A picture like the game's art: flat areas, gradients and a noisy patch.
void MakePicture(EngineImage& image, bool bIndexed)
{
    image.m_nWidth = 1024;
    image.m_nHeight = 768;
    image.m_nFrames = 1;
    image.m_nFlags = IMAGE_ALPHA | (bIndexed ? uint32_t(IMAGE_OWN_PALETTE) : 0);
    if (bIndexed) {
        image.m_nPaletteCount = 256;
        image.m_pPalette = new uint8_t[256 * 3]();
    }
    const int nBpp = image.BytesPerPixel();
    image.m_nPixelBytes = 1024u * 768 * nBpp;
    image.m_pPixels = new uint8_t[image.m_nPixelBytes];
    uint32_t nSeed = 1;
    for (int y = 0; y < 768; ++y) {
        for (int x = 0; x < 1024; ++x) {
            nSeed = nSeed * 1103515245 + 12345;
            uint8_t v = y < 256 ? 40 : y < 512 ? uint8_t(x / 4) : uint8_t(nSeed >> 16);
            if (x < 300 && y > 600)
                v = 200;
            uint8_t* px = image.m_pPixels + (size_t(y) * 1024 + x) * nBpp;
            for (int c = 0; c < nBpp; ++c)
                px[c] = uint8_t(v + c * 30);
            px[nBpp - 1] = (x > 900) ? 0 : 255;
        }
    }
}

// A picture like a sprite sheet: round shapes with a shaded surface and soft
// edges on a transparent ground, so runs and literals are short and the alpha
// plane changes at every edge.
void MakeSprites(EngineImage& image, bool bIndexed)
{
    MakePicture(image, bIndexed);   // the record and its buffer; every pixel is redrawn
    const int nBpp = image.BytesPerPixel();
    for (int y = 0; y < 768; ++y) {
        for (int x = 0; x < 1024; ++x) {
            const int dx = x % 64 - 32, dy = y % 64 - 32;
            const int nDist2 = dx * dx + dy * dy;
            const uint8_t nAlpha = nDist2 < 26 * 26 ? 255 : nDist2 < 30 * 30 ? uint8_t(128 + (x ^ y) % 64) : 0;
            const uint8_t v = nAlpha ? uint8_t((x * 3 + y * 5) / 16 + (nDist2 > 20 * 20 ? x & 3 : 0)) : 0;
            uint8_t* px = image.m_pPixels + (size_t(y) * 1024 + x) * nBpp;
            for (int c = 0; c < nBpp; ++c)
                px[c] = uint8_t(v + c * 30);
            px[nBpp - 1] = nAlpha;
        }
    }
}

void BM_Memcpy(benchmark::State& state)
{
    const size_t nBytes = 1024u * 768 * size_t(state.range(0));
    std::vector<uint8_t> from(nBytes, 1), to(nBytes);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), nBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * nBytes));
}

// range(0): method, range(1): 1 for zlib colour planes of method 6,
// range(2): 1 for an indexed picture, range(3): 1 for the sprites in place of
// the flat, graded and noisy picture.
void BM_LoadPps(benchmark::State& state)
{
    EngineImage source;
    if (state.range(3))
        MakeSprites(source, state.range(2) != 0);
    else
        MakePicture(source, state.range(2) != 0);
    const ByteVector file = EncodePps(source, int(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        EngineImage image;
        benchmark::DoNotOptimize(LoadPps(file.data(), file.size(), image));
    }
    state.SetBytesProcessed(int64_t(state.iterations() * source.m_nPixelBytes));
    state.counters["file_kb"] = double(file.size()) / 1024;
}

}  // namespace

BENCHMARK(BM_Memcpy)->ArgName("bpp")->Arg(4)->Arg(2);
BENCHMARK(BM_LoadPps)
    ->ArgNames({"method", "zlib", "indexed", "sprites"})
    ->Args({PPS_RAW, 0, 0, 0})
    ->Args({PPS_RLE, 0, 0, 0})
    ->Args({PPS_RLE_ZALPHA, 0, 0, 0})
    ->Args({PPS_ZLIB, 0, 0, 0})
    ->Args({PPS_PLANE, 0, 0, 0})
    ->Args({PPS_PLANE, 1, 0, 0})
    ->Args({PPS_RAW, 0, 1, 0})
    ->Args({PPS_RLE, 0, 1, 0})
    ->Args({PPS_RLE_ZALPHA, 0, 1, 0})
    ->Args({PPS_ZLIB, 0, 1, 0})
    ->Args({PPS_PLANE, 0, 1, 0})
    ->Args({PPS_PLANE, 1, 1, 0})
    ->Args({PPS_RLE, 0, 0, 1})
    ->Args({PPS_RLE, 0, 1, 1})
    ->Args({PPS_ZLIB, 0, 0, 1})
    ->Args({PPS_ZLIB, 0, 1, 1});
BENCHMARK_MAIN();
