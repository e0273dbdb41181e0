// One full 1024 x 768 frame of a typical table: the background copied in,
// 117 keyed card sprites (40 x 56), 24 alpha sprites (64 x 64), 8 alpha
// sprites stretched 2x and 8 keyed cards turned by 90 degrees; first with the
// rasteriser alone, then through the scene renderer (planes over a filled
// background, the whole view invalidated).

#include "engine/PlaneEntity.h"
#include "engine/Raster.h"
#include "engine/SceneRenderer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <deque>
#include <vector>

namespace {

const int kWidth = 1024, kHeight = 768;

// w x h pixels; keyed pictures are clear in one corner, alpha ones fade across.
std::vector<uint32_t> MakePixels(int w, int h, bool bAlpha)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint32_t a = bAlpha ? (x * 255 / w) : (x < 4 && y < 4 ? 0 : 255);
            pixels[y * w + x] = (x * 3) | (y * 5) << 8 | 0x40 << 16 | a << 24;
        }
    return pixels;
}

RasterPicture Picture(const std::vector<uint32_t>& pixels, int w, int h, uint32_t nFlags)
{
    RasterPicture p;
    p.m_pPixels = reinterpret_cast<const uint8_t*>(pixels.data());
    p.m_nPixelBytes = static_cast<uint32_t>(pixels.size() * 4);
    p.m_nWidth = w;
    p.m_nHeight = h;
    p.m_nFrames = 1;
    p.m_nFlags = nFlags;
    return p;
}

RasterSprite Sprite(int x, int y, int w, int h, double dRotation = 0)
{
    RasterSprite s;
    s.m_nViewX = s.m_nCenterX = x;
    s.m_nViewY = s.m_nCenterY = y;
    s.m_nWidth = w;
    s.m_nHeight = h;
    s.m_dRotation = dRotation;
    return s;
}

void BM_RasterFullFrame(benchmark::State& state)
{
    std::vector<uint8_t> background(kWidth * kHeight * 4, 0x30), pixels(background.size());
    RasterCanvas canvas = { pixels.data(), kWidth, kHeight };
    std::vector<uint32_t> card = MakePixels(40, 56, false), glow = MakePixels(64, 64, true);
    RasterPicture keyed = Picture(card, 40, 56, IMAGE_KEYED), alpha = Picture(glow, 64, 64, IMAGE_ALPHA);
    for (auto _ : state)
    {
        memcpy(pixels.data(), background.data(), pixels.size());
        for (int i = 0; i < 117; ++i)
        {
            RasterSprite s = Sprite(30 + (i % 39) * 25, 100 + (i / 39) * 200, 40, 56);
            GbDrawImage(canvas, s, keyed, 0, 0, 40, 56, 1, RASTER_NO_MATTE);
        }
        for (int i = 0; i < 24; ++i)
        {
            RasterSprite s = Sprite(40 + i * 40, 700, 64, 64);
            GbDrawImage(canvas, s, alpha, 0, 0, 64, 64, 0.8, RASTER_NO_MATTE);
        }
        for (int i = 0; i < 8; ++i)
        {
            RasterSprite s = Sprite(100 + i * 110, 400, 128, 128);
            GbDrawImage(canvas, s, alpha, 0, 0, 64, 64, 1, RASTER_NO_MATTE);
        }
        for (int i = 0; i < 8; ++i)
        {
            RasterSprite s = Sprite(30, 150 + i * 60, 40, 56, 90);
            GbDrawImage(canvas, s, keyed, 0, 0, 40, 56, 1, RASTER_NO_MATTE);
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RasterFullFrame)->Unit(benchmark::kMicrosecond);

struct PlaneSprite
{
    EntityGeometry geometry;
    PlaneRecord plane;
    PayloadDescriptor payload;
};

void BM_RendererFullFrame(benchmark::State& state)
{
    CSceneRenderer renderer;
    renderer.Create(32, kWidth, kHeight);
    renderer.SetFillColor(0x204020);
    std::vector<uint32_t> card = MakePixels(40, 56, false);
    std::deque<PlaneSprite> sprites;
    for (int i = 0; i < 150; ++i)
    {
        sprites.push_back({});
        PlaneSprite& s = sprites.back();
        s.geometry.m_nX = 30 + (i % 39) * 25;
        s.geometry.m_nY = 100 + (i / 39) * 160;
        s.geometry.m_nWidth = 40;
        s.geometry.m_nHeight = 56;
        s.geometry.m_nZ = i;
        s.geometry.m_nRadius = HalfDiagonal(40, 56);
        s.plane = { 40, 56, card.data(), 0, 0, COLOR_NONE, COLOR_NONE, nullptr, {} };
        s.payload = { PAYLOAD_PLANE, 0, PLANE_RECORD_SIZE, 40, 56, &s.plane, 0 };
        renderer.AddObject(1 + i % 4, i + 1, &s.geometry, 1, 1, &s.payload);
    }
    UINT nTime = 0;
    for (auto _ : state)
    {
        renderer.InvalidateAll();
        benchmark::DoNotOptimize(renderer.Render(++nTime, nullptr));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RendererFullFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
