#include "engine/SceneRenderer.h"

#include "engine/ResourceManager.h"
#include "engine/ResourceServices.h"
#include "engine/CloneEntity.h"
#include "engine/ListPayloads.h"
#include "engine/ParticleEntity.h"
#include "engine/SequencePayload.h"
#include "engine/PictureEntity.h"
#include "engine/PlaneEntity.h"
#include "tests/engine/PackBuilder.h"
#include "tests/engine/RasterTestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>

namespace {

// Records what reaches the screen.
class CRecordingPresenter : public IScenePresenter
{
public:
    SIZE GetTargetSize() override { return m_size; }
    void Present(const uint8_t* pFrame, int nWidth, int nHeight, int nBytesPerPixel,
                 const std::vector<RECT>& arrRects, int bDirect) override
    {
        m_frame.assign(pFrame, pFrame + static_cast<size_t>(nWidth) * nHeight * nBytesPerPixel);
        m_nBytesPerPixel = nBytesPerPixel;
        m_arrRects = arrRects;
        m_bDirect = bDirect;
        ++m_nFrames;
    }

    SIZE m_size = { 40, 30 };
    std::vector<uint8_t> m_frame;
    int m_nBytesPerPixel = 0;
    std::vector<RECT> m_arrRects;
    int m_bDirect = -1;
    int m_nFrames = 0;
};

// A solid square shown as a plane.
struct SolidSprite
{
    EntityGeometry geometry;
    PayloadDescriptor payload;
    std::vector<uint32_t> pixels;
    PlaneRecord plane;
    CloneRecord clone;
};

// Decodes every picture file into the image it was given.
class CFixedDecoder : public IPictureDecoder
{
public:
    CFixedDecoder(int nWidth, int nHeight, int nFrames, uint32_t nFlags, std::vector<uint32_t> pixels)
        : m_nWidth(nWidth), m_nHeight(nHeight), m_nFrames(nFrames), m_nFlags(nFlags), m_pixels(std::move(pixels))
    {
    }
    uint32_t DecodePps(const uint8_t*, size_t, EngineImage&) override { return 0; }
    int DecodeImage(const uint8_t*, size_t, const char*, EngineImage& image) override
    {
        image.m_nWidth = static_cast<uint16_t>(m_nWidth);
        image.m_nHeight = static_cast<uint16_t>(m_nHeight);
        image.m_nFrames = static_cast<uint16_t>(m_nFrames);
        image.m_nFlags = m_nFlags;
        image.m_nPixelBytes = static_cast<uint32_t>(m_pixels.size() * 4);
        image.m_pPixels = new uint8_t[image.m_nPixelBytes];
        memcpy(image.m_pPixels, m_pixels.data(), image.m_nPixelBytes);
        return 1;
    }

private:
    int m_nWidth, m_nHeight, m_nFrames;
    uint32_t m_nFlags;
    std::vector<uint32_t> m_pixels;
};

const uint32_t kFillPixel = Bgra(30, 20, 10, 255);  // fill colour RGB(10, 20, 30)

// An opaque plane pixel as drawn over an opaque canvas: blended by weight
// 255, so (c * 255) >> 8 per channel.
uint32_t Drawn(uint32_t b, uint32_t g, uint32_t r)
{
    return Bgra(b * 255 >> 8, g * 255 >> 8, r * 255 >> 8, 255);
}

class SceneRendererTest : public ::testing::Test
{
protected:
    SceneRendererTest() : m_renderer(&m_resources)
    {
        m_renderer.Create(32, 40, 30);
        m_renderer.SetFillColor(RGB(10, 20, 30));
    }
    ~SceneRendererTest() override { remove(kPictureFile); }

    // Registers a picture file that the decoder turns into its image.
    UINT RegisterPicture(IPictureDecoder& decoder)
    {
        m_resources.SetPictureDecoder(&decoder);
        WriteTestFile(kPictureFile, "PNG");
        return m_resources.RegisterFile(kPictureFile, nullptr, ".imge", 1, 0);
    }

    // A w x h sprite of one colour whose top-left corner is (x, y).
    SolidSprite& Solid(int x, int y, int w, int h, int z, uint32_t nPixel)
    {
        m_sprites.push_back({});
        SolidSprite& s = m_sprites.back();
        s.geometry.m_nX = x + (w + 1) / 2;
        s.geometry.m_nY = y + (h + 1) / 2;
        s.geometry.m_nWidth = w;
        s.geometry.m_nHeight = h;
        s.geometry.m_nZ = z;
        s.geometry.m_nRadius = HalfDiagonal(w, h);
        s.pixels.assign(static_cast<size_t>(w) * h, nPixel);
        s.plane = { w, h, s.pixels.data(), 0, 0, COLOR_NONE, COLOR_NONE, nullptr, {} };
        s.payload = { PAYLOAD_PLANE, 0, PLANE_RECORD_SIZE, w, h, &s.plane, 0 };
        return s;
    }
    UINT Add(int nLayer, UINT nOwner, SolidSprite& s)
    {
        UINT nId = m_renderer.AddObject(nLayer, nOwner, &s.geometry, 1, 1, &s.payload);
        m_renderer.SetHitTestable(nLayer, nId, 1);
        return nId;
    }
    uint32_t At(int x, int y) const
    {
        uint32_t n;
        memcpy(&n, m_renderer.GetCanvas().m_pPixels + 4 * (y * 40 + x), 4);
        return n;
    }

    static constexpr const char* kPictureFile = "renderer_picture.png";
    ResourceManager m_resources;
    CSceneRenderer m_renderer;
    CRecordingPresenter m_presenter;
    std::deque<SolidSprite> m_sprites;
};

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(SceneRendererTest, ViewStartsCentredAndClamped)
{
    ViewRecord view;
    m_renderer.GetViewRect(&view);
    EXPECT_EQ(20, view.m_nCenterX);  // (40 / 2 + 1) clamped to world width - half width
    EXPECT_EQ(15, view.m_nCenterY);
    m_renderer.SetWorldSize(100, 30);
    m_renderer.ScrollBy(500, 7);
    m_renderer.GetViewRect(&view);
    EXPECT_EQ(80, view.m_nCenterX);
    EXPECT_EQ(15, view.m_nCenterY);
    EXPECT_EQ(100000, m_renderer.GetTopZ(7, 1));
}

// Layers 1 to 4 are drawn bottom to top whatever the z; layer 0 is never
// drawn; nothing dirty means nothing drawn or presented.
TEST_F(SceneRendererTest, ComposesTheLayersInOrder)
{
    EXPECT_EQ(-1, m_renderer.Render(1, &m_presenter));
    EXPECT_EQ(0, m_presenter.m_nFrames);

    const uint32_t kColours[5] = { Bgra(0, 0, 10, 255), Bgra(0, 0, 20, 255), Bgra(0, 0, 30, 255),
                                   Bgra(0, 0, 40, 255), Bgra(0, 0, 50, 255) };
    const uint32_t kDrawn[5] = { 0, Drawn(0, 0, 20), Drawn(0, 0, 30), Drawn(0, 0, 40), Drawn(0, 0, 50) };
    // Each layer's square starts 4 pixels further right, with falling z.
    for (int i = 0; i < 5; ++i)
        Add(i, 10 + i, Solid(4 * i, 0, 12, 10, 100 - i, kColours[i]));
    ASSERT_EQ(0, m_renderer.Render(3, &m_presenter));
    EXPECT_EQ(3u, m_renderer.GetRenderTime());
    const uint32_t kRow[10] = { kFillPixel, kDrawn[1], kDrawn[2], kDrawn[3],
                                kDrawn[4], kDrawn[4], kDrawn[4], kFillPixel, kFillPixel, kFillPixel };
    for (int x = 0; x < 40; ++x)  // column blocks of 4
        EXPECT_EQ(kRow[x / 4], At(x, 5)) << x;
    EXPECT_EQ(kFillPixel, At(5, 10));
    EXPECT_EQ(4 * 40 * 30u, m_presenter.m_frame.size());
    EXPECT_EQ(0, memcmp(m_presenter.m_frame.data(), m_renderer.GetCanvas().m_pPixels, m_presenter.m_frame.size()));

    // Hit tests go from the top layer down, not by z.
    EXPECT_EQ(14u, m_renderer.HitTest(17, 5));
    EXPECT_EQ(11u, m_renderer.HitTest(5, 5));
    EXPECT_EQ(0u, m_renderer.HitTest(2, 5));  // only layer 0 there
}

// A moved sprite: only the area it left and the area it took are redrawn
// and presented; a sprite elsewhere is not drawn again.
TEST_F(SceneRendererTest, RedrawsOnlyDirtyRectangles)
{
    SolidSprite& moving = Solid(0, 0, 6, 6, 1, Bgra(0, 0, 200, 255));
    UINT nMoving = Add(1, 1, moving);
    SolidSprite& still = Solid(30, 20, 6, 6, 1, Bgra(0, 200, 0, 255));
    Add(2, 2, still);
    ASSERT_EQ(0, m_renderer.Render(1, &m_presenter));

    still.pixels.assign(still.pixels.size(), Bgra(200, 0, 0, 255));  // changed without telling the layer
    moving.geometry.m_nY += 10;
    m_renderer.UpdateObject(1, nMoving, 1, 1, 1, &moving.geometry);
    ASSERT_EQ(0, m_renderer.Render(2, &m_presenter));
    ASSERT_EQ(1u, m_presenter.m_arrRects.size());
    EXPECT_TRUE(SameRect({ 0, 0, 6, 16 }, m_presenter.m_arrRects[0]));
    EXPECT_EQ(kFillPixel, At(2, 2));
    EXPECT_EQ(Drawn(0, 0, 200), At(2, 12));
    EXPECT_EQ(kFillPixel, At(32, 22));  // not redrawn: the canvas outside the rectangles is stale

    m_renderer.Invalidate(28, 18, 38, 28);
    ASSERT_EQ(0, m_renderer.Render(3, &m_presenter));
    EXPECT_EQ(Drawn(200, 0, 0), At(32, 22));

    m_renderer.SetDirectMode(1);
    m_renderer.InvalidateAll();
    ASSERT_EQ(0, m_renderer.Render(4, &m_presenter));
    EXPECT_EQ(1, m_presenter.m_bDirect);
    EXPECT_TRUE(SameRect({ 0, 0, 40, 30 }, m_presenter.m_arrRects[0]));
    EXPECT_EQ(Drawn(0, 0, 200), At(2, 12));
    EXPECT_EQ(-1, m_renderer.Render(5, &m_presenter));
}

// A clone draws its source's payload at its own place.
TEST_F(SceneRendererTest, CloneDrawsTheSourcePayload)
{
    SolidSprite& source = Solid(0, 0, 4, 4, 1, Bgra(90, 90, 90, 255));
    UINT nSource = Add(3, 1, source);
    SolidSprite& clone = Solid(20, 10, 4, 4, 1, 0);
    clone.clone = { nSource, 3 };
    clone.payload = { PAYLOAD_CLONE, 0, CLONE_RECORD_SIZE, 4, 4, &clone.clone, 0 };
    Add(2, 2, clone);
    ASSERT_EQ(0, m_renderer.Render(1, &m_presenter));
    EXPECT_EQ(Drawn(90, 90, 90), At(21, 11));
    EXPECT_EQ(PAYLOAD_CLONE, clone.payload.m_nKind);
}

// The target decides the view's size; 16- and 24-bit screens get converted frames.
TEST_F(SceneRendererTest, FollowsTheTargetAndConvertsTheFrame)
{
    CSceneRenderer renderer(&m_resources);
    renderer.Create(16, 40, 30);
    renderer.SetFillColor(RGB(0xF8, 0xFC, 0xF8));
    m_presenter.m_size = { 8, 4 };
    renderer.InvalidateAll();
    ASSERT_EQ(0, renderer.Render(1, &m_presenter));
    EXPECT_EQ(8, renderer.GetCanvas().m_nWidth);
    EXPECT_EQ(2, m_presenter.m_nBytesPerPixel);
    ASSERT_EQ(8 * 4 * 2u, m_presenter.m_frame.size());
    EXPECT_EQ(0xFF, m_presenter.m_frame[0]);
    EXPECT_EQ(0xFF, m_presenter.m_frame[1]);

    struct { uint32_t nPixel; uint16_t n16; } cases[] = {
        { Bgra(0xF8, 0xFC, 0xF8, 255), 0xFFFF },
        { Bgra(0xFF, 0, 0, 255), 0x001F },   // blue in the low bits
        { Bgra(0, 0xFF, 0, 0), 0x07E0 },
        { Bgra(0, 0, 0xFF, 255), 0xF800 },
        { Bgra(0x10, 0x20, 0x40, 255), 0x4102 },
    };
    for (const auto& c : cases)
    {
        uint8_t out[2], packed[3];
        CanvasTo16(reinterpret_cast<const uint8_t*>(&c.nPixel), 1, out);
        EXPECT_EQ(c.n16, out[0] | out[1] << 8) << std::hex << c.nPixel;
        CanvasTo24(reinterpret_cast<const uint8_t*>(&c.nPixel), 1, packed);
        EXPECT_EQ(c.nPixel & 0xFFFFFF, static_cast<uint32_t>(packed[0] | packed[1] << 8 | packed[2] << 16));
    }
}

// The background image is stretched over the view, the world shrinks to the
// view so it cannot scroll, and a pre-rendered background is copied per frame.
TEST_F(SceneRendererTest, BackgroundImage)
{
    CFixedDecoder decoder(2, 1, 1, 0, { Bgra(255, 0, 0, 255), Bgra(0, 0, 255, 255) });  // blue, red
    UINT nImage = RegisterPicture(decoder);
    EXPECT_EQ(0, m_renderer.SetBackgroundImage(nImage, 3, 0, 2, 1, 0));
    ASSERT_EQ(RENDER_SUCCESS, m_renderer.SetBackgroundImage(nImage, 0, 0, 5, 5, BACKGROUND_PRERENDER));
    m_renderer.ScrollBy(10, 10);
    ViewRecord view;
    m_renderer.GetViewRect(&view);
    EXPECT_EQ(20, view.m_nCenterX);
    EXPECT_EQ(15, view.m_nCenterY);
    ASSERT_EQ(0, m_renderer.Render(1, &m_presenter));
    EXPECT_EQ(Bgra(255, 0, 0, 255), At(19, 29));
    EXPECT_EQ(Bgra(0, 0, 255, 255), At(21, 0));  // column 21 samples (21 * 51) >> 10 = 1
}

// A picture stretched 2 x from frame 2 of three: drawn from its source
// rectangle, and hit pixel by pixel (draw flag 4) through the same mapping.
TEST_F(SceneRendererTest, PictureDrawnAndHitThroughItsSourceRectangle)
{
    const uint32_t c = Bgra(0, 0, 250, 255), clear = Bgra(1, 2, 3, 0);
    CFixedDecoder decoder(2, 2, 3, IMAGE_ALPHA, { c, c, c, c, c, c, c, c, clear, c, c, c });  // frame 2 starts at row 4
    UINT nImage = RegisterPicture(decoder);
    const EngineImage* pImage = static_cast<const EngineImage*>(m_resources.GetResObject(nImage));
    ASSERT_NE(nullptr, pImage);
    SolidSprite& s = Solid(10, 10, 4, 4, 1, 0);
    PictureRecord picture = { nImage, 0, 4, 2, 2, COLOR_NONE, 2, const_cast<EngineImage*>(pImage) };
    s.payload = { PAYLOAD_PICTURE, nImage, PICTURE_RECORD_SIZE, 4, 4, &picture, COLOR_NONE };
    s.geometry.m_nDrawFlags = DRAW_PIXEL_HIT;
    Add(1, 7, s);
    ASSERT_EQ(0, m_renderer.Render(1, &m_presenter));
    EXPECT_EQ(kFillPixel, At(11, 11));  // the clear source pixel covers 2 x 2
    EXPECT_EQ(Drawn(0, 0, 250), At(12, 11));
    EXPECT_EQ(0u, m_renderer.HitTest(11, 11));
    EXPECT_EQ(7u, m_renderer.HitTest(12, 12));
    EXPECT_EQ(7u, m_renderer.HitTest(11, 13));
    s.geometry.m_nDrawFlags = 0;
    EXPECT_EQ(7u, m_renderer.HitTest(11, 11));
}

// Point sets, particles and renderer-stepped sequences, each in layer 1.
TEST_F(SceneRendererTest, PointsParticlesAndSequences)
{
    PointItem second = { 5, 6, 1, 2, 3, 255, nullptr };
    PointItem first = { 4, 6, 7, 8, 9, 255, &second };
    PointSetRecord points = { nullptr, &first, {} };
    SolidSprite& pointSprite = Solid(0, 0, 40, 30, 1, 0);
    pointSprite.payload = { PAYLOAD_POINT_SET, 0, POINT_SET_RECORD_SIZE, 0, 0, &points, 2 };
    Add(1, 1, pointSprite);

    uint32_t spritePixels[4] = { Bgra(50, 60, 70, 255), Bgra(50, 60, 70, 255), Bgra(50, 60, 70, 255),
                                 Bgra(50, 60, 70, 255) };
    Particle particle = {};
    particle.m_nOriginX = 30;
    particle.m_nOriginY = 20;
    particle.m_nOffsetX = 1;
    particle.m_nOffsetY = 1;
    particle.m_dAlpha = 1;
    ParticleRecord particles = {};
    particles.m_nSpriteWidth = particles.m_nSpriteHeight = 2;
    particles.m_pSprite = spritePixels;
    particles.m_pFirst = particles.m_pLast = &particle;
    particles.m_nLive = 1;
    SolidSprite& emitter = Solid(20, 10, 20, 20, 1, 0);
    emitter.payload = { PAYLOAD_PARTICLES, 0, PARTICLE_RECORD_SIZE, 2, 2, &particles, 2 };
    Add(1, 2, emitter);

    CFixedDecoder decoder(1, 1, 2, 0, { Bgra(11, 12, 13, 255), Bgra(14, 15, 16, 255) });  // two 1 x 1 frames
    UINT nImage = RegisterPicture(decoder);
    SequenceItem frames[2] = { { nImage, 0, 0, 100 }, { nImage, 0, 1, 100 } };
    SequenceTrack track = { 1, 1, frames, 2, 200, nullptr };
    SequenceRecord sequence = {};
    sequence.m_bActive = 1;
    sequence.m_pTrack = &track;
    sequence.m_dSpeed = 1;
    sequence.m_nFlags = SEQ_PLAYING | SEQ_RENDERER_STEPS;
    SolidSprite& player = Solid(2, 20, 1, 1, 1, 0);
    player.payload = { PAYLOAD_SEQUENCE, 0, 0, 1, 1, &sequence, 0 };
    Add(1, 3, player);

    ASSERT_EQ(0, m_renderer.Render(1000, &m_presenter));
    EXPECT_EQ(Bgra(7, 8, 9, 255), At(4, 6));
    EXPECT_EQ(Bgra(1, 2, 3, 255), At(5, 6));
    EXPECT_EQ(Bgra(50, 60, 70, 255), At(30, 20));
    EXPECT_EQ(Bgra(50, 60, 70, 255), At(31, 21));
    EXPECT_EQ(kFillPixel, At(32, 21));
    EXPECT_EQ(Bgra(11, 12, 13, 255), At(2, 20));  // the sequence starts at the render time
    m_renderer.InvalidateAll();
    ASSERT_EQ(0, m_renderer.Render(1150, &m_presenter));
    EXPECT_EQ(Bgra(14, 15, 16, 255), At(2, 20));
}

} // namespace
