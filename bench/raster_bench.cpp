// One full 1024 x 768 frame of a typical table: the background copied in,
// 117 keyed card sprites (40 x 56), 24 alpha sprites (64 x 64), 8 alpha
// sprites stretched 2x and 8 keyed cards turned by 90 degrees; first with the
// rasteriser alone, then the same sprites composited by pixman, then through
// the scene renderer (planes over a filled background, the whole view
// invalidated).

#include "engine/PlaneEntity.h"
#include "engine/Raster.h"
#include "engine/SceneRenderer.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <deque>
#include <vector>

namespace {

const int kWidth = 1024, kHeight = 768;

// w x h pixels; keyed pictures are clear in one corner, alpha ones fade across.
std::vector<uint32_t> MakePixels(int w, int h, bool bAlpha)
{
    // One 32-bit value per pixel, row by row with no gap between rows, which is why a row's stride
    // is w * 4 bytes wherever these pixels are used.
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // The alpha picture rises from left to right: at w = 64, column 0 gives 0, column 32
            // gives 127 and column 63 gives 251. The keyed one is either 0, in the 4 x 4 corner,
            // or 255.
            uint32_t a = bAlpha ? (x * 255 / w) : (x < 4 && y < 4 ? 0 : 255);
            // Alpha sits in the top byte. Pixel (10, 20) of a card has 30 in the low byte, 100 in
            // the next and 0x40 above, giving 0xFF40641E.
            pixels[y * w + x] = (x * 3) | (y * 5) << 8 | 0x40 << 16 | a << 24;
        }
    return pixels;
}

// Describes the pixels without copying them, so the vector must outlive the result and keep its
// size. nFlags tells the rasteriser whether to treat the picture as keyed or alpha.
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

// The position is the sprite's centre, not its corner; the pixman run subtracts half the drawn
// size to land in the same place.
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

// One sprite of the frame: where it goes, its drawn size, its picture
// (keyed card or alpha glow), its alpha and its rotation.
struct FrameSprite
{
    // The size is the one before turning, so a card turned by 90 degrees keeps w = 40 and h = 56
    // here.
    int x, y, w, h;
    bool bGlow;
    double dAlpha;
    double dRotation;
};

// The list order is the drawing order for both the rasteriser and the pixman run, so the two do
// the same work in the same sequence.
std::vector<FrameSprite> FrameSprites()
{
    std::vector<FrameSprite> sprites;
    // Three rows of 39 cards. Card 40 is column 1 of row 1, at (55, 300). The step of 25 is less
    // than the card width of 40, so neighbours overlap and pixels are drawn more than once, as in
    // a fanned hand.
    for (int i = 0; i < 117; ++i)
        sprites.push_back({30 + (i % 39) * 25, 100 + (i / 39) * 200, 40, 56, false, 1, 0});
    // Glows 64 wide and 40 apart overlap too, and the 0.8 makes each one combine its own alpha
    // with a constant one.
    for (int i = 0; i < 24; ++i)
        sprites.push_back({40 + i * 40, 700, 64, 64, true, 0.8, 0});
    // The glow picture is 64 x 64, so a drawn size of 128 x 128 is the 2x stretch.
    for (int i = 0; i < 8; ++i)
        sprites.push_back({100 + i * 110, 400, 128, 128, true, 1, 0});
    for (int i = 0; i < 8; ++i)
        sprites.push_back({30, 150 + i * 60, 40, 56, false, 1, 90});
    return sprites;
}

const int kCardWidth = 40, kCardHeight = 56, kGlowSize = 64;

void BM_RasterFullFrame(benchmark::State& state)
{
    // Every background byte is 0x30, matching the 0x30303030 pixels of the pixman run.
    std::vector<uint8_t> background(kWidth * kHeight * 4, 0x30), pixels(background.size());
    RasterCanvas canvas = { pixels.data(), kWidth, kHeight };
    std::vector<uint32_t> card = MakePixels(kCardWidth, kCardHeight, false), glow = MakePixels(kGlowSize, kGlowSize, true);
    RasterPicture keyed = Picture(card, kCardWidth, kCardHeight, IMAGE_KEYED);
    RasterPicture alpha = Picture(glow, kGlowSize, kGlowSize, IMAGE_ALPHA);
    const std::vector<FrameSprite> sprites = FrameSprites();
    for (auto _ : state)
    {
        // Part of the timed frame, and also what keeps frames equal: without it the glows would
        // blend over the previous frame's result.
        memcpy(pixels.data(), background.data(), pixels.size());
        for (const FrameSprite& f : sprites)
        {
            RasterSprite s = Sprite(f.x, f.y, f.w, f.h, f.dRotation);
            const RasterPicture& picture = f.bGlow ? alpha : keyed;
            // The source rectangle is the whole picture, while the drawn size comes from the
            // sprite; any difference between the two is the stretch.
            GbDrawImage(canvas, s, picture, 0, 0, picture.m_nWidth, picture.m_nHeight, f.dAlpha, RASTER_NO_MATTE);
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    // One item is one frame, so the items-per-second column reads as frames per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RasterFullFrame)->Unit(benchmark::kMicrosecond);

// The same frame composited by pixman (OVER, premultiplied pictures: the
// card's key colour becomes alpha 0), each sprite centred where ours is, the
// stretched and turned ones through a transform.
pixman_image_t* PixmanPicture(std::vector<uint32_t>& premultiplied, const std::vector<uint32_t>& source, int w, int h,
                              bool bKeyed)
{
    // pixman uses these bits in place and does not own them. The vector is therefore the caller's,
    // is filled before the image is created, and must outlive it unresized. The source is only
    // read here, so a temporary will do.
    premultiplied.resize(source.size());
    for (size_t i = 0; i < source.size(); ++i)
    {
        // A keyed picture has no partial alpha: any non-zero alpha becomes 255. The others keep
        // theirs.
        const uint32_t p = source[i], a = bKeyed ? ((p >> 24) ? 255 : 0) : p >> 24;
        // OVER expects colours already multiplied by alpha: a channel of 100 at alpha 127 becomes
        // 49.
        auto scale = [a](uint32_t c) { return c * a / 255; };
        premultiplied[i] = a << 24 | scale(p >> 16 & 255) << 16 | scale(p >> 8 & 255) << 8 | scale(p & 255);
    }
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, premultiplied.data(), w * 4);
}

void BM_PixmanFullFrame(benchmark::State& state)
{
    std::vector<uint32_t> background(kWidth * kHeight, 0x30303030), pixels(background.size());
    pixman_image_t* pCanvas = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, pixels.data(), kWidth * 4);
    std::vector<uint32_t> cardBits, glowBits;
    pixman_image_t* pCard = PixmanPicture(cardBits, MakePixels(kCardWidth, kCardHeight, false), kCardWidth, kCardHeight, true);
    pixman_image_t* pGlow = PixmanPicture(glowBits, MakePixels(kGlowSize, kGlowSize, true), kGlowSize, kGlowSize, false);
    // pixman colours have 16 bits per channel, so 0.8 becomes 52428. Used as a mask, this image
    // scales the source by that alpha.
    pixman_color_t fade = {0, 0, 0, uint16_t(0.8 * 0xffff)};
    pixman_image_t* pFade = pixman_image_create_solid_fill(&fade);
    const std::vector<FrameSprite> sprites = FrameSprites();
    for (auto _ : state)
    {
        memcpy(pixels.data(), background.data(), pixels.size() * 4);
        for (const FrameSprite& f : sprites)
        {
            pixman_image_t* pSource = f.bGlow ? pGlow : pCard;
            const int nSourceWidth = f.bGlow ? kGlowSize : kCardWidth, nSourceHeight = f.bGlow ? kGlowSize : kCardHeight;
            const bool bTurned = f.dRotation != 0;
            // A quarter turn swaps the sides: a 40 x 56 card covers 56 x 40 on the canvas.
            const int nDrawnWidth = bTurned ? f.h : f.w, nDrawnHeight = bTurned ? f.w : f.h;
            pixman_transform_t transform;
            pixman_transform_init_identity(&transform);
            if (bTurned)
            {
                // Destination (u, v) reads source (v, h - 1 - u): a quarter turn.
                pixman_transform_rotate(&transform, nullptr, 0, pixman_int_to_fixed(1));
                pixman_transform_translate(&transform, nullptr, 0, pixman_int_to_fixed(nSourceHeight));
            }
            // The transform leads from destination to source, so the factors are inverse to the
            // stretch: a 64-pixel glow drawn 128 wide gets 0.5, and a sprite at its own size gets
            // 1.
            pixman_transform_scale(&transform, nullptr, pixman_double_to_fixed(double(nSourceWidth) / f.w),
                                   pixman_double_to_fixed(double(nSourceHeight) / f.h));
            // The transform stays on the image, and all sprites share two images, so it has to be
            // set for each sprite. A frame ends with turned cards, and the upright first card of
            // the next one would otherwise inherit their transform.
            pixman_image_set_transform(pSource, &transform);
            // The mask is passed only for faded sprites, so opaque ones skip that multiplication.
            // A card centred at (30, 100) starts at (10, 72).
            pixman_image_composite32(PIXMAN_OP_OVER, pSource, f.dAlpha < 1 ? pFade : nullptr, pCanvas, 0, 0, 0, 0,
                                     f.x - nDrawnWidth / 2, f.y - nDrawnHeight / 2, nDrawnWidth, nDrawnHeight);
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations());
    for (pixman_image_t* pImage : {pCanvas, pCard, pGlow, pFade})
        pixman_image_unref(pImage);
}
BENCHMARK(BM_PixmanFullFrame)->Unit(benchmark::kMicrosecond);

// Keeps together the three records that describe one plane to the renderer; payload points at the
// plane beside it.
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
    // A deque leaves existing elements where they are on push_back. A growing vector would move
    // them, and each payload would still point at its plane's old address.
    std::deque<PlaneSprite> sprites;
    // 150 planes in rows of 39, the last row holding 33. All are upright cards at their own size,
    // with no glows or stretching, so this frame is lighter in kind than the two above.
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
        // All planes share the one card's pixels, which must stay alive while the renderer draws.
        s.plane = { 40, 56, card.data(), 0, 0, COLOR_NONE, COLOR_NONE, nullptr, {} };
        s.payload = { PAYLOAD_PLANE, 0, PLANE_RECORD_SIZE, 40, 56, &s.plane, 0 };
        // The second argument is different for each plane, 1 to 150, while the first cycles
        // through 1 to 4.
        renderer.AddObject(1 + i % 4, i + 1, &s.geometry, 1, 1, &s.payload);
    }
    UINT nTime = 0;
    for (auto _ : state)
    {
        // Nothing in the scene changes between iterations, so the whole view is invalidated each
        // time to make every Render a full frame.
        renderer.InvalidateAll();
        benchmark::DoNotOptimize(renderer.Render(++nTime, nullptr));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RendererFullFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
