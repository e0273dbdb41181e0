// Pictures and palettes written by the asset tool's encoders and read back by
// the engine's own readers.
#include "assets/PpsEncoder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/PpsDecoder.h"
#include "engine/QuadPalette.h"

namespace {

// The indexed kinds carry a palette, and the alpha kinds set IMAGE_ALPHA. TRUE_COLOUR has a fourth
// byte as well, which is kept at 255.
enum PixelKind { INDEXED, INDEXED_ALPHA, TRUE_COLOUR, TRUE_COLOUR_ALPHA };

// Frames of 150x120 that mix a flat area longer than the longest run a
// control byte can code, short runs, and noise longer than the longest
// literal.
void MakePicture(EngineImage& image, PixelKind kind, uint16_t nFrames)
{
    image.m_nWidth = 150;
    image.m_nHeight = 120;
    image.m_nFrames = nFrames;
    image.m_nFlags = IMAGE_ANIMATED | IMAGE_EXTRAS | IMAGE_KEYED;
    if (kind == INDEXED || kind == INDEXED_ALPHA) {
        image.m_nFlags |= IMAGE_OWN_PALETTE;
        image.m_nPaletteCount = 3;
        image.m_pPalette = new uint8_t[256 * 3]();
        // Three colours of three bytes. The length of 9 also keeps the literal's terminating zero
        // out.
        memcpy(image.m_pPalette, "\x10\x20\x30\x40\x50\x60\x70\x80\x90", 9);
    }
    if (kind == INDEXED_ALPHA || kind == TRUE_COLOUR_ALPHA)
        image.m_nFlags |= IMAGE_ALPHA;
    image.m_nColorKey = 2;
    image.m_nExtra1 = 11;
    image.m_nExtra2 = 22;
    // Asked only now because the kind reaches the image through the flags set above.
    const int nBpp = image.BytesPerPixel();
    const size_t nFramePixels = size_t(image.m_nWidth) * image.m_nHeight;
    image.m_nPixelBytes = uint32_t(nFramePixels * nBpp * nFrames);
    image.m_pPixels = new uint8_t[image.m_nPixelBytes];
    image.m_pDelays = new uint32_t[nFrames];
    // A fixed seed gives the same noise in each run, so a failure can be repeated.
    uint32_t nSeed = 12345;
    for (size_t i = 0; i < nFramePixels * nFrames; ++i) {
        const size_t p = i % nFramePixels;
        nSeed = nSeed * 1103515245 + 12345;
        const uint8_t nNoise = uint8_t(nSeed >> 16);
        // The first 17000 of a frame's 18000 pixels are one flat run. After that, groups of five
        // alternate between noise and a constant: 17000 to 17004 are noise, then 17005 to 17009
        // all hold 1700 cut to a byte, which is 164.
        const uint8_t v = p < 17000 ? 7 : (p / 5) % 2 ? uint8_t(p / 10) : nNoise;
        uint8_t* px = image.m_pPixels + i * nBpp;
        // Channels differ by 40, so a flat pixel is 7, 47, 87 and so on. A reader that mixed up
        // the channels would be noticed.
        for (int c = 0; c < nBpp; ++c)
            px[c] = uint8_t(v + c * 40);
        if (kind == TRUE_COLOUR)
            px[3] = 255;
    }
    for (int f = 0; f < nFrames; ++f)
        image.m_pDelays[f] = 40u * (f + 1);
}

}  // namespace

TEST(PpsEncoder, EveryMethodAndPixelKindReadsBackUnchanged)
{
    const struct {
        const char* name;
        int nMethod;
        bool bPlaneZlib;
    } methods[] = {
        {"raw", PPS_RAW, false},     {"RLE", PPS_RLE, false},          {"RLE, zlib alpha", PPS_RLE_ZALPHA, false},
        {"zlib", PPS_ZLIB, false},   {"plane RLE", PPS_PLANE, false},  {"plane zlib", PPS_PLANE, true},
    };
    const PixelKind kinds[] = {INDEXED, INDEXED_ALPHA, TRUE_COLOUR, TRUE_COLOUR_ALPHA};
    for (const auto& m : methods) {
        for (PixelKind kind : kinds) {
            EngineImage source;
            MakePicture(source, kind, 2);
            const ByteVector file = EncodePps(source, m.nMethod, m.bPlaneZlib);
            EngineImage image;
            // Success is the number of pixel bytes. The ASSERT matters because the memcmp below
            // reads that many bytes from both pictures.
            ASSERT_EQ(LoadPps(file.data(), file.size(), image), source.m_nPixelBytes) << m.name << " kind " << kind;
            EXPECT_EQ(memcmp(image.m_pPixels, source.m_pPixels, source.m_nPixelBytes), 0) << m.name << " kind " << kind;
            EXPECT_EQ(image.m_nFlags, source.m_nFlags);
            EXPECT_EQ(image.m_nColorKey, 2u);
            // Frame 1 was given 40 * 2.
            EXPECT_EQ(image.m_pDelays[1], 80u);
            EXPECT_EQ(image.m_nExtra1, 11);
            EXPECT_EQ(image.m_nExtra2, 22);
            if (source.IsIndexed()) {
                EXPECT_EQ(memcmp(image.m_pPalette, source.m_pPalette, 9), 0);
            }
            // Raw storage is not expected to shrink the data. The other methods must, as most of
            // the picture is flat.
            if (m.nMethod != PPS_RAW) {
                EXPECT_LT(file.size(), source.m_nPixelBytes) << m.name << " kind " << kind;
            }
        }
    }
}

TEST(PpsEncoder, SharedPaletteNameIsWrittenAndOpaqueFramesGetNoAlphaPlane)
{
    EngineImage source;
    MakePicture(source, INDEXED, 1);
    // Replaces the whole set of flags, so the picture no longer claims a palette of its own and
    // refers to one by name.
    source.m_nFlags = IMAGE_GLOBAL_PALETTE;
    delete[] source.m_pPalette;
    // Clears the pointer so that neither the encoder nor the image's clean-up meets the freed
    // palette.
    source.m_pPalette = nullptr;
    strcpy(source.m_szPaletteName, "pal");
    ByteVector file = EncodePps(source, PPS_RLE);
    EngineImage image;
    ASSERT_NE(LoadPps(file.data(), file.size(), image), 0u);
    EXPECT_STREQ(image.m_szPaletteName, "pal");

    EngineImage opaque;
    MakePicture(opaque, TRUE_COLOUR, 1);
    file = EncodePps(opaque, PPS_ZLIB);
    // The first frame's header follows the file header directly.
    const size_t nFrame = PPS_HEADER_SIZE;
    // MakePicture() gave this kind alpha 255 throughout, so the encoder has nothing to store in an
    // alpha plane.
    EXPECT_EQ(file[nFrame] & PPS_FRAME_ALPHA, 0);
    EXPECT_EQ(file[nFrame + 12], 0);   // alpha plane size
}

TEST(PpsEncoder, RunLengthCodesRoundTripAtTheirLimits)
{
    // The lengths stand on both sides of 64 and 16384, and 40000 lies well beyond both.
    for (size_t n : {1, 2, 3, 63, 64, 16383, 16384, 40000}) {
        // The two inputs are the extremes: flat is a single run, while noise has no two equal
        // neighbours, since its values climb by 7 or 8 each step (0, 7, 14, 22).
        ByteVector flat(n, 9), noise(n);
        for (size_t i = 0; i < n; ++i)
            noise[i] = uint8_t(i * 7 + i / 3);
        for (const ByteVector* plain : {&flat, &noise}) {
            const ByteVector coded = EncodeRle8(plain->data(), plain->size());
            ByteVector out(plain->size());
            EXPECT_EQ(DecodeRle8(coded.data(), coded.size(), out.data(), out.size()), plain->size()) << n;
            EXPECT_EQ(out, *plain) << n;
            ByteVector wide(plain->size() * 3);
            // Repeats each byte three times, so a 24-bit pixel stands for one plain byte and the
            // run lengths in pixels stay the same as in the 8-bit test.
            for (size_t i = 0; i < wide.size(); ++i)
                wide[i] = (*plain)[i / 3];
            const ByteVector coded24 = EncodeRle24(wide.data(), wide.size());
            ByteVector out24(wide.size());
            EXPECT_EQ(DecodeRle24(coded24.data(), coded24.size(), out24.data(), out24.size()), wide.size()) << n;
            EXPECT_EQ(out24, wide) << n;
        }
    }
}

TEST(QuadEncoder, PaletteReadsBack)
{
    uint8_t rgb[256 * 3];
    // The values wrap at 256, so colour 85 is 255, 0, 1. Swapped channels or shifted entries would
    // not compare equal.
    for (int i = 0; i < 256 * 3; ++i)
        rgb[i] = uint8_t(i);
    const ByteVector file = EncodeQuad("common", rgb, 256);
    CGlobalPalette palette;
    // CopyFrom() returns 1 when it accepts the file, and the checks below make sense only then.
    ASSERT_EQ(palette.CopyFrom(file.data(), file.size()), 1);
    EXPECT_STREQ(palette.m_szName, "common");
    EXPECT_EQ(palette.m_nCount, 256);
    EXPECT_EQ(memcmp(palette.GetRGB(), rgb, sizeof rgb), 0);
}
