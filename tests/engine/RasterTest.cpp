#include "engine/Raster.h"

#include "tests/engine/LogCapture.h"
#include "tests/engine/RasterTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Colour B 200, G 100, R 50 as a palette entry (R, G, B) at index 1.
const std::vector<uint8_t> kPalette = { 0, 0, 0, 50, 100, 200 };
const uint32_t kRedOpaque = Bgra(0, 0, 255, 255);
const uint32_t kWhiteMatte128 = 0x80FFFFFF;

enum Source { TRUE_COLOUR, INDEXED, INDEXED_ALPHA };

// One pixel drawn onto one canvas pixel: every rule of the blit family.
TEST(RasterTest, PixelRules)
{
    struct Case {
        const char* pszName;
        Source source;
        uint32_t nFlags;     // picture flags (indexed ones get their palette flag added)
        uint32_t nPixel;     // 32-bit pixel, or index | alpha << 8
        uint32_t nKey;
        uint32_t nCanvas;
        double dAlpha;
        uint32_t nMatte;
        uint32_t nDrawFlags;
        uint32_t nExpected;
    } cases[] = {
        { "opaque copies all four bytes", TRUE_COLOUR, 0, Bgra(200, 100, 50, 77), 0, Bgra(10, 20, 30, 0), 1, RASTER_NO_MATTE, 0, Bgra(200, 100, 50, 77) },
        { "keyed skips alpha 0", TRUE_COLOUR, IMAGE_KEYED, Bgra(200, 100, 50, 0), 0, Bgra(10, 20, 30, 40), 1, RASTER_NO_MATTE, 0, Bgra(10, 20, 30, 40) },
        { "keyed at half alpha over red", TRUE_COLOUR, IMAGE_KEYED, Bgra(200, 100, 50, 255), 0, kRedOpaque, 0.5, RASTER_NO_MATTE, 0, Bgra(99, 49, 152, 255) },
        { "opaque at half alpha over red", TRUE_COLOUR, 0, Bgra(200, 100, 50, 255), 0, kRedOpaque, 0.5, RASTER_NO_MATTE, 0, Bgra(99, 49, 152, 255) },
        { "keyed at half alpha on white matte", TRUE_COLOUR, IMAGE_KEYED, Bgra(200, 100, 50, 255), 0, kRedOpaque, 0.5, 0x00FFFFFF, 0, Bgra(226, 177, 152, 255) },
        { "alpha copies into untouched canvas", TRUE_COLOUR, IMAGE_ALPHA, Bgra(200, 100, 50, 128), 0, Bgra(10, 20, 30, 0), 1, RASTER_NO_MATTE, 0, Bgra(200, 100, 50, 128) },
        { "alpha blends and keeps larger alpha", TRUE_COLOUR, IMAGE_ALPHA, Bgra(200, 100, 50, 128), 0, Bgra(10, 20, 30, 200), 1, RASTER_NO_MATTE, 0, Bgra(104, 59, 39, 200) },
        { "alpha faded by global alpha", TRUE_COLOUR, IMAGE_ALPHA, Bgra(200, 100, 50, 128), 0, Bgra(10, 20, 30, 0), 0.5, RASTER_NO_MATTE, 0, Bgra(200, 100, 50, 63) },
        { "alpha 0 pixel skipped", TRUE_COLOUR, IMAGE_ALPHA, Bgra(200, 100, 50, 0), 0, Bgra(10, 20, 30, 40), 1, RASTER_NO_MATTE, 0, Bgra(10, 20, 30, 40) },
        { "masked leaves canvas alpha 200", TRUE_COLOUR, IMAGE_ALPHA, Bgra(200, 100, 50, 128), 0, Bgra(10, 20, 30, 200), 1, RASTER_NO_MATTE, RASTER_MASKED, Bgra(10, 20, 30, 200) },
        { "masked paints canvas alpha 255", TRUE_COLOUR, IMAGE_ALPHA, Bgra(200, 100, 50, 128), 0, Bgra(10, 20, 30, 255), 1, RASTER_NO_MATTE, RASTER_MASKED, Bgra(104, 59, 39, 255) },
        { "32-bit matte threshold is exclusive", TRUE_COLOUR, IMAGE_ALPHA, Bgra(200, 100, 50, 128), 0, Bgra(10, 20, 30, 0), 1, kWhiteMatte128, 0, Bgra(10, 20, 30, 0) },
        { "32-bit above matte threshold", TRUE_COLOUR, IMAGE_ALPHA, Bgra(200, 100, 50, 129), 0, Bgra(10, 20, 30, 0), 1, kWhiteMatte128, 0, Bgra(226, 175, 150, 255) },
        { "indexed copies palette colour", INDEXED, 0, 1, 0, Bgra(10, 20, 30, 0), 1, RASTER_NO_MATTE, 0, Bgra(200, 100, 50, 255) },
        { "indexed key skipped", INDEXED, IMAGE_KEYED, 1, 1, Bgra(10, 20, 30, 0), 1, RASTER_NO_MATTE, 0, Bgra(10, 20, 30, 0) },
        { "indexed at half alpha over red", INDEXED, 0, 1, 0, kRedOpaque, 0.5, RASTER_NO_MATTE, 0, Bgra(99, 49, 152, 255) },
        { "indexed alpha blends", INDEXED_ALPHA, 0, 1 | 128 << 8, 0, Bgra(10, 20, 30, 200), 1, RASTER_NO_MATTE, 0, Bgra(104, 59, 39, 200) },
        { "indexed alpha key skipped", INDEXED_ALPHA, IMAGE_KEYED, 1 | 255 << 8, 1, Bgra(10, 20, 30, 0), 1, RASTER_NO_MATTE, 0, Bgra(10, 20, 30, 0) },
        { "indexed matte threshold is inclusive", INDEXED_ALPHA, 0, 1 | 128 << 8, 0, Bgra(10, 20, 30, 0), 1, kWhiteMatte128, 0, Bgra(226, 176, 151, 255) },
        { "indexed below matte threshold", INDEXED_ALPHA, 0, 1 | 127 << 8, 0, Bgra(10, 20, 30, 0), 1, kWhiteMatte128, 0, Bgra(10, 20, 30, 0) },
        { "invert under keyed 32-bit", TRUE_COLOUR, IMAGE_KEYED, Bgra(1, 2, 3, 255), 0, Bgra(10, 20, 30, 0), 1, RASTER_NO_MATTE, RASTER_INVERT, Bgra(245, 235, 225, 255) },
        { "invert skips clear 32-bit", TRUE_COLOUR, IMAGE_KEYED, Bgra(1, 2, 3, 0), 0, Bgra(10, 20, 30, 0), 1, RASTER_NO_MATTE, RASTER_INVERT, Bgra(10, 20, 30, 0) },
        { "invert under indexed", INDEXED, IMAGE_KEYED, 1, 0, Bgra(10, 20, 30, 7), 1, RASTER_NO_MATTE, RASTER_INVERT, Bgra(245, 235, 225, 255) },
        { "invert skips indexed key", INDEXED, IMAGE_KEYED, 1, 1, Bgra(10, 20, 30, 7), 1, RASTER_NO_MATTE, RASTER_INVERT, Bgra(10, 20, 30, 7) },
        { "invert needs a keyed picture", TRUE_COLOUR, 0, Bgra(1, 2, 3, 255), 0, Bgra(10, 20, 30, 0), 1, RASTER_NO_MATTE, RASTER_INVERT, Bgra(1, 2, 3, 255) },
    };
    for (const Case& c : cases)
    {
        CTestPicture picture = c.source == TRUE_COLOUR
            ? CTestPicture::TrueColour(1, 1, { c.nPixel }, c.nFlags)
            : c.source == INDEXED
                ? CTestPicture::Indexed(1, 1, { static_cast<uint8_t>(c.nPixel) }, kPalette, c.nFlags, c.nKey)
                : CTestPicture::Indexed(1, 1, { static_cast<uint8_t>(c.nPixel), static_cast<uint8_t>(c.nPixel >> 8) },
                                        kPalette, c.nFlags | IMAGE_ALPHA, c.nKey);
        CTestCanvas canvas(1, 1, c.nCanvas);
        RasterSprite sprite = SpriteAt(0, 0, 1, 1, 0, c.nDrawFlags);
        EXPECT_EQ(1, GbDrawImage(canvas.Get(), sprite, picture.Get(), 0, 0, 1, 1, c.dAlpha, c.nMatte)) << c.pszName;
        EXPECT_EQ(c.nExpected, canvas.At(0, 0)) << c.pszName << std::hex << " got " << canvas.At(0, 0);
    }
}

// Whole rows are drawn a word or four at a time: every pixel of a row (and of
// a stretched row) must come out as that pixel drawn alone. The pixels cross
// every branch of the rules: clear and opaque source, untouched and painted
// canvas, global alpha below 1.
TEST(RasterTest, RowsDrawLikeTheirPixelsAlone)
{
    const int kWidth = 11;
    std::vector<uint32_t> source, canvasPixels;
    for (int i = 0; i < kWidth; ++i)
    {
        const uint32_t nAlpha[] = { 0, 255, 128, 1, 254, 77 };
        source.push_back(Bgra(200 - 13 * i, 17 * i, 90 + i, nAlpha[i % 6]));
        canvasPixels.push_back(Bgra(10 * i, 250 - 9 * i, 33, nAlpha[(i + 2) % 6]));
    }
    struct Case {
        const char* pszName;
        uint32_t nFlags;
        double dAlpha;
        int nDrawnWidth;  // the row stretched to this width
    } cases[] = {
        { "alpha", IMAGE_ALPHA, 1, kWidth },
        { "alpha faded", IMAGE_ALPHA, 0.6, kWidth },
        { "alpha stretched", IMAGE_ALPHA, 1, 2 * kWidth },
        { "keyed", IMAGE_KEYED, 1, kWidth },
        { "keyed stretched", IMAGE_KEYED, 1, 2 * kWidth + 1 },
        { "opaque", 0, 1, kWidth },
    };
    for (const Case& c : cases)
    {
        CTestPicture row = CTestPicture::TrueColour(kWidth, 1, source, c.nFlags);
        CTestCanvas canvas(c.nDrawnWidth, 1);
        for (int x = 0; x < c.nDrawnWidth; ++x)
            canvas.Set(x, 0, canvasPixels[x % kWidth]);
        RasterSprite sprite = SpriteAt(0, 0, c.nDrawnWidth, 1, 0, 0);
        ASSERT_EQ(1, GbDrawImage(canvas.Get(), sprite, row.Get(), 0, 0, kWidth, 1, c.dAlpha, RASTER_NO_MATTE)) << c.pszName;
        for (int x = 0; x < c.nDrawnWidth; ++x)
        {
            const int nSource = x * kWidth / c.nDrawnWidth;
            CTestPicture one = CTestPicture::TrueColour(1, 1, { source[nSource] }, c.nFlags);
            CTestCanvas alone(1, 1, canvasPixels[x % kWidth]);
            RasterSprite single = SpriteAt(0, 0, 1, 1, 0, 0);
            GbDrawImage(alone.Get(), single, one.Get(), 0, 0, 1, 1, c.dAlpha, RASTER_NO_MATTE);
            EXPECT_EQ(alone.At(0, 0), canvas.At(x, 0)) << c.pszName << " pixel " << x;
        }
        EXPECT_TRUE(canvas.GuardsIntact()) << c.pszName;
    }
}

// Pixel (x, y) of a picture numbered by its index, opaque.
std::vector<uint32_t> Numbered(int nWidth, int nHeight)
{
    std::vector<uint32_t> pixels;
    for (int i = 0; i < nWidth * nHeight; ++i)
        pixels.push_back(Bgra(i, 0, 0, 255));
    return pixels;
}

// The written rectangle is half-open: a 4 x 3 sprite whose centre is (10, 10)
// covers columns 8..11 and rows 8..10, exactly GetEntityRect.
TEST(RasterTest, RectangleConvention)
{
    CTestPicture picture = CTestPicture::TrueColour(4, 3, Numbered(4, 3), 0);
    CTestCanvas canvas(16, 16);
    RasterSprite sprite;
    sprite.m_nViewX = 10;
    sprite.m_nViewY = 10;
    sprite.m_nWidth = 4;
    sprite.m_nHeight = 3;
    RECT rc = GetEntityRect(sprite);
    EXPECT_EQ(8, rc.left);
    EXPECT_EQ(8, rc.top);
    EXPECT_EQ(12, rc.right);
    EXPECT_EQ(11, rc.bottom);
    ASSERT_EQ(1, GbDrawImage(canvas.Get(), sprite, picture.Get(), 0, 0, 4, 3, 1, RASTER_NO_MATTE));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            bool bInside = x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
            uint32_t nExpected = bInside ? Bgra((y - 8) * 4 + (x - 8), 0, 0, 255) : 0;
            EXPECT_EQ(nExpected, canvas.At(x, y)) << x << "," << y;
        }
    sprite.m_dRotation = 30;
    rc = GetEntityRect(sprite);
    EXPECT_EQ(3, sprite.m_nRadius);  // floor(sqrt(2^2 + 2^2) + 0.5)
    EXPECT_EQ(7, rc.left);
    EXPECT_EQ(13, rc.bottom);
}

// Plain rotation by 90 degrees of a numbered 5 x 5 picture, hand-worked from
// the 10-bit mapping (C = 0, S = 1023): column j of the canvas square reads
// source column sx(j), row i reads source row sy(i); -1 is not covered.
TEST(RasterTest, PlainRotationMapping)
{
    const int sx[8] = { -1, -1, 4, 3, 3, 2, 1, 0 };   // by canvas row
    const int sy[8] = { 0, 1, 2, 3, 3, 4, -1, -1 };   // by canvas column
    CTestPicture picture = CTestPicture::TrueColour(5, 5, Numbered(5, 5), 0);
    CTestCanvas canvas(8, 8);
    RasterSprite sprite = SpriteAt(1, 1, 5, 5, 90);  // centre (4, 4), R = 4
    ASSERT_EQ(1, GbDrawImage(canvas.Get(), sprite, picture.Get(), 0, 0, 5, 5, 1, RASTER_NO_MATTE));
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i)
        {
            bool bCovered = sx[j] >= 0 && sy[i] >= 0;
            uint32_t nExpected = bCovered ? Bgra(sy[i] * 5 + sx[j], 0, 0, 255) : 0;
            EXPECT_EQ(nExpected, canvas.At(i, j)) << i << "," << j;
        }
}

// Below one whole degree a picture without alpha is drawn unrotated at its
// box; an alpha picture is turned over its 2R square.
TEST(RasterTest, SmallRotation)
{
    CTestPicture picture = CTestPicture::TrueColour(5, 5, Numbered(5, 5), 0);
    CTestCanvas straight(9, 9), turned(9, 9);
    RasterSprite sprite = SpriteAt(2, 2, 5, 5);
    GbDrawImage(straight.Get(), sprite, picture.Get(), 0, 0, 5, 5, 1, RASTER_NO_MATTE);
    sprite.m_dRotation = 0.5;
    GbDrawImage(turned.Get(), sprite, picture.Get(), 0, 0, 5, 5, 1, RASTER_NO_MATTE);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(straight.At(x, y), turned.At(x, y)) << x << "," << y;

    CTestPicture alpha = CTestPicture::TrueColour(5, 5, Numbered(5, 5), IMAGE_ALPHA);
    CTestCanvas alphaTurned(9, 9);
    GbDrawImage(alphaTurned.Get(), sprite, alpha.Get(), 0, 0, 5, 5, 1, RASTER_NO_MATTE);
    int nDiffer = 0;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            nDiffer += straight.At(x, y) != alphaTurned.At(x, y);
    EXPECT_GT(nDiffer, 0);
}

// Smooth rotation by 360 degrees (C = 65535, S = 0): every fraction is about
// one half, so inside the border each pixel is the mean of a 2 x 2 block; on
// the border the nearest pixel is taken. Source B = 60 x column, alpha 255,
// so the canvas alpha becomes 255 * 255 >> 8 = 254.
TEST(RasterTest, SmoothRotationFilters)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels.push_back(Bgra(60 * x, 0, 0, 255));
    CTestPicture picture = CTestPicture::TrueColour(4, 4, pixels, IMAGE_ALPHA);
    CTestCanvas canvas(6, 6);
    RasterSprite sprite = SpriteAt(1, 1, 4, 4, 360, RASTER_SMOOTH);  // centre (3, 3), R = 3
    ASSERT_EQ(1, GbDrawImage(canvas.Get(), sprite, picture.Get(), 0, 0, 4, 4, 1, RASTER_NO_MATTE));
    const int border[4] = { 0, 60, 120, 180 };
    const int inner[4] = { 0, 90, 150, 180 };
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i)
        {
            bool bCovered = i >= 1 && i <= 4 && j >= 1 && j <= 4;
            const int* row = (j == 2 || j == 3) ? inner : border;
            uint32_t nExpected = bCovered ? Bgra(row[i - 1], 0, 0, 254) : 0;
            EXPECT_EQ(nExpected, canvas.At(i, j)) << i << "," << j;
        }
}

// Nearest-neighbour stretch of 2 x 2 to 5 x 3: columns 0 0 0 1 1, rows 0 0 1,
// drawn and as a block.
TEST(RasterTest, Rescale)
{
    CTestPicture picture = CTestPicture::TrueColour(2, 2, Numbered(2, 2), 0);
    CTestCanvas canvas(5, 3);
    RasterSprite sprite = SpriteAt(0, 0, 5, 3);
    ASSERT_EQ(1, GbDrawImage(canvas.Get(), sprite, picture.Get(), 0, 0, 2, 2, 1, RASTER_NO_MATTE));
    const int col[5] = { 0, 0, 0, 1, 1 }, row[3] = { 0, 0, 1 };
    std::unique_ptr<uint8_t[]> block(ScaleImage32(picture.Get().m_pPixels, 2, 0, 0, 2, 2, 5, 3));
    ASSERT_TRUE(block);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
        {
            uint32_t nExpected = Bgra(row[y] * 2 + col[x], 0, 0, 255);
            EXPECT_EQ(nExpected, canvas.At(x, y)) << x << "," << y;
            uint32_t nScaled;
            memcpy(&nScaled, block.get() + 4 * (y * 5 + x), 4);
            EXPECT_EQ(nExpected, nScaled);
        }
    EXPECT_EQ(nullptr, ScaleImage32(picture.Get().m_pPixels, 2, 0, 0, 2, 2, 0, 3));
    std::unique_ptr<uint8_t[]> indexed(ScaleImage8(picture.Get().m_pPixels, 8, 0, 0, 8, 1, 3, 1, IMAGE_ALPHA));
    ASSERT_TRUE(indexed);  // 2 bytes per pixel: columns 0, 2, 5 of the 8 pairs
    EXPECT_EQ(0, memcmp(indexed.get(), picture.Get().m_pPixels + 0, 2));
    EXPECT_EQ(0, memcmp(indexed.get() + 2, picture.Get().m_pPixels + 4, 2));
    EXPECT_EQ(0, memcmp(indexed.get() + 4, picture.Get().m_pPixels + 10, 2));
}

// A source rectangle below frame 0 reads the stacked later frames.
TEST(RasterTest, SourceReachesLaterFrames)
{
    CTestPicture picture = CTestPicture::TrueColour(1, 1, Numbered(1, 3), 0);  // 3 frames of 1 x 1
    CTestCanvas canvas(1, 1);
    RasterSprite sprite = SpriteAt(0, 0, 1, 1);
    ASSERT_EQ(1, GbDrawImage(canvas.Get(), sprite, picture.Get(), 0, 2, 1, 1, 1, RASTER_NO_MATTE));
    EXPECT_EQ(Bgra(2, 0, 0, 255), canvas.At(0, 0));
    EXPECT_EQ(0, GbDrawImage(canvas.Get(), sprite, picture.Get(), 0, 3, 1, 1, 1, RASTER_NO_MATTE));
}

// A 4 x 4 opaque picture, 32-bit and indexed with alpha, placed across each
// canvas edge and corner, plain, stretched, turned and smooth: inside pixels
// are painted exactly where the sprite's box meets the canvas, nothing is
// written outside.
TEST(RasterTest, ClipsAtEveryEdge)
{
    const uint32_t kWhite = Bgra(255, 255, 255, 255);
    std::vector<uint8_t> indexed;
    for (int i = 0; i < 16; ++i)
        indexed.insert(indexed.end(), { 1, 255 });
    CTestPicture pictures[2] = { CTestPicture::TrueColour(4, 4, std::vector<uint32_t>(16, kWhite), 0),
                                 CTestPicture::Indexed(4, 4, indexed, { 0, 0, 0, 255, 255, 255 }, IMAGE_ALPHA, 0) };
    const int pos[] = { -3, 2, 5, -100, 100 };
    for (CTestPicture& picture : pictures)
        for (int x : pos)
            for (int y : pos)
            {
                CTestCanvas canvas(7, 7);
                RasterSprite sprite = SpriteAt(x, y, 4, 4);
                GbDrawImage(canvas.Get(), sprite, picture.Get(), 0, 0, 4, 4, 1, RASTER_NO_MATTE);
                for (int cy = 0; cy < 7; ++cy)
                    for (int cx = 0; cx < 7; ++cx)
                    {
                        bool bIn = cx >= x && cx < x + 4 && cy >= y && cy < y + 4;
                        EXPECT_EQ(bIn ? kWhite : 0u, canvas.At(cx, cy)) << x << "," << y << " at " << cx << "," << cy;
                    }
                EXPECT_TRUE(canvas.GuardsIntact());
                for (uint32_t nFlags : { 0u, static_cast<uint32_t>(RASTER_SMOOTH) })
                {
                    CTestCanvas turned(7, 7);
                    RasterSprite rotated = SpriteAt(x, y, 4, 4, 37, nFlags);
                    GbDrawImage(turned.Get(), rotated, picture.Get(), 0, 0, 4, 4, 1, RASTER_NO_MATTE);
                    RasterSprite stretched = SpriteAt(x, y, 40, 40, 0, nFlags);
                    GbDrawImage(turned.Get(), stretched, picture.Get(), 0, 0, 4, 4, 1, RASTER_NO_MATTE);
                    EXPECT_TRUE(turned.GuardsIntact());
                }
            }
}

// With the clip flag only the clip rectangle (world coordinates, moved by
// the sprite's world-to-canvas offset) is painted.
TEST(RasterTest, ClipRectangle)
{
    std::vector<uint32_t> white(64, Bgra(255, 255, 255, 255));
    CTestPicture picture = CTestPicture::TrueColour(8, 8, white, 0);
    CTestCanvas canvas(8, 8);
    RasterSprite sprite = SpriteAt(0, 0, 8, 8, 0, RASTER_CLIP);
    sprite.m_nCenterX += 100;  // the view is scrolled by (100, 0)
    sprite.m_rcClip = { 102, 3, 105, 20 };
    RECT rc = GetClipRect(canvas.Get(), sprite);
    EXPECT_EQ(2, rc.left);
    EXPECT_EQ(3, rc.top);
    EXPECT_EQ(5, rc.right);
    EXPECT_EQ(8, rc.bottom);
    GbDrawImage(canvas.Get(), sprite, picture.Get(), 0, 0, 8, 8, 1, RASTER_NO_MATTE);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(x >= 2 && x < 5 && y >= 3 ? white[0] : 0u, canvas.At(x, y)) << x << "," << y;
}

// Points inside the world rectangle and the canvas are plotted; full global
// alpha copies opaque points, otherwise the weights multiply.
TEST(RasterTest, PointList)
{
    CTestCanvas canvas(4, 4, Bgra(10, 20, 30, 0));
    const RasterPoint points[] = {
        { 101, 101, 200, 100, 50, 255 },
        { 102, 101, 200, 100, 50, 128 },
        { 103, 101, 1, 1, 1, 255 },    // right edge of the rectangle is outside
        { 99, 101, 1, 1, 1, 255 },
        { 150, 150, 1, 1, 1, 255 },    // in the rectangle, off the canvas
    };
    DrawPointList(canvas.Get(), 100, 100, { 100, 100, 200, 200 }, points, 2, 1);
    DrawPointList(canvas.Get(), 100, 100, { 100, 100, 103, 104 }, points + 2, 3, 1);
    const RasterPoint faded = { 101, 102, 200, 100, 50, 255 };
    DrawPointList(canvas.Get(), 100, 100, { 100, 100, 103, 104 }, &faded, 1, 0.5);
    EXPECT_EQ(Bgra(200, 100, 50, 255), canvas.At(1, 1));
    EXPECT_EQ(Bgra(104, 59, 39, 255), canvas.At(2, 1));
    EXPECT_EQ(Bgra(103, 59, 39, 255), canvas.At(1, 2));  // weight 255 * 127 >> 8 = 126
    EXPECT_EQ(3, canvas.CountNot(Bgra(10, 20, 30, 0)));
    EXPECT_TRUE(canvas.GuardsIntact());
}

// Pictures and draws that cannot be drawn are refused and leave the canvas.
TEST(RasterTest, RefusesBadInput)
{
    CLogCapture log;
    struct Case {
        const char* pszName;
        int nPixelBytes;      // -1: as built
        bool bDropPalette;
        int nSpriteW, nSpriteH;
        int nSrcX, nSrcY, nW, nH;
        double dAlpha, dRotation;
        uint32_t nFlags;
    } cases[] = {
        { "pixel bytes short of the frames", 15, false, 2, 2, 0, 0, 2, 2, 1, 0, IMAGE_ALPHA },
        { "zero sprite width", -1, false, 0, 2, 0, 0, 2, 2, 1, 0, 0 },
        { "negative sprite height", -1, false, 2, -2, 0, 0, 2, 2, 1, 0, 0 },
        { "negative source x", -1, false, 2, 2, -1, 0, 2, 2, 1, 0, 0 },
        { "source x past the picture", -1, false, 2, 2, 2, 0, 2, 2, 1, 0, 0 },
        { "empty source rectangle", -1, false, 2, 2, 0, 0, 0, 2, 1, 0, 0 },
        { "alpha 0", -1, false, 2, 2, 0, 0, 2, 2, 0, 0, 0 },
        { "not a number rotation", -1, false, 2, 2, 0, 0, 2, 2, 1, NAN, 0 },
        { "alpha picture cut smaller than the sprite", -1, false, 2, 2, 1, 0, 2, 2, 1, 0, IMAGE_ALPHA },
        { "indexed without palette", -1, true, 2, 2, 0, 0, 2, 2, 1, 0, IMAGE_OWN_PALETTE },
    };
    for (const Case& c : cases)
    {
        CTestPicture picture = CTestPicture::TrueColour(2, 2, Numbered(2, 2), c.nFlags);
        RasterPicture pic = picture.Get();
        if (c.nPixelBytes >= 0)
            pic.m_nPixelBytes = c.nPixelBytes;
        if (c.bDropPalette)
            pic.m_pPalette = nullptr;
        CTestCanvas canvas(4, 4);
        RasterSprite sprite = SpriteAt(1, 1, c.nSpriteW, c.nSpriteH, c.dRotation);
        EXPECT_EQ(0, GbDrawImage(canvas.Get(), sprite, pic, c.nSrcX, c.nSrcY, c.nW, c.nH, c.dAlpha, RASTER_NO_MATTE))
            << c.pszName;
        EXPECT_EQ(0, canvas.CountNot(0)) << c.pszName;
    }
    EXPECT_NE(std::string::npos, CLogCapture::Read().find("256color pic without rgbquad!"));

    // A huge stretch is clipped to the canvas, not allocated.
    CTestPicture picture = CTestPicture::TrueColour(2, 2, Numbered(2, 2), 0);
    CTestCanvas canvas(4, 4);
    RasterSprite huge = SpriteAt(-1000000000, -1000000000, 2000000000, 2000000000);
    EXPECT_EQ(1, GbDrawImage(canvas.Get(), huge, picture.Get(), 0, 0, 2, 2, 1, RASTER_NO_MATTE));
    EXPECT_EQ(0, canvas.CountNot(Bgra(0, 0, 0, 255)));
    EXPECT_TRUE(canvas.GuardsIntact());
    EXPECT_EQ(nullptr, ScaleImage32(picture.Get().m_pPixels, 2, 0, 0, 2, 2, 100000, 100000));
}

} // namespace
