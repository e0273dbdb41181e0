// .pps pictures written byte by byte, decoded, and the ways a damaged one is
// refused.
#include "engine/PpsDecoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "tests/engine/LogCapture.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

// Numbers in the format are little-endian, low byte first.
void PutU16(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
void PutU32(Bytes& b, uint32_t v) { PutU16(b, v & 0xFFFF); PutU16(b, v >> 16); }

// Writes the 32-byte picture header. The damage tests patch it by position: flags at 4, frame
// count at 8, sizes at 10 and 12, colour key at 16, pixel bytes at 20, palette count at 28. The
// palette or its name, if any, follows directly and is appended by the caller. None of the values
// are checked against each other, so a test can make them disagree.
Bytes Header(int nMethod, uint32_t nFlags, uint16_t nFrames, uint16_t w, uint16_t h, uint32_t nKey,
             uint32_t nPixelBytes, uint16_t nPalette = 0)
{
    Bytes b = {'p', 'p', 's', uint8_t(nMethod)};
    PutU32(b, nFlags);
    PutU16(b, nFrames);
    PutU16(b, w);
    PutU16(b, h);
    PutU16(b, 0);
    PutU32(b, nKey);
    PutU32(b, nPixelBytes);
    PutU32(b, 0);
    PutU16(b, nPalette);
    PutU16(b, 0);
    return b;
}

// Appends a 20-byte frame header and then the two planes, colour before alpha. Within the header
// the colour size is at 8, the alpha size at 12 and the decoded size at 16. The plane sizes come
// from the data, while the decoded size is whatever the caller claims.
void Frame(Bytes& b, uint16_t nFlags, uint32_t nDelay, const Bytes& color, const Bytes& alpha, uint32_t nDecoded)
{
    PutU16(b, nFlags);
    PutU16(b, 0);
    PutU32(b, nDelay);
    PutU32(b, uint32_t(color.size()));
    PutU32(b, uint32_t(alpha.size()));
    PutU32(b, nDecoded);
    b.insert(b.end(), color.begin(), color.end());
    b.insert(b.end(), alpha.begin(), alpha.end());
}

Bytes Zlib(const Bytes& plain)
{
    // compressBound gives the largest size the result can need; compress then lowers n to the size
    // really used, and the buffer is cut to it.
    uLongf n = compressBound(uLong(plain.size()));
    Bytes out(n);
    compress(out.data(), &n, plain.data(), uLong(plain.size()));
    out.resize(n);
    return out;
}

Bytes Pixels(const EngineImage& image) { return Bytes(image.m_pPixels, image.m_pPixels + image.m_nPixelBytes); }

// One 2x2 true-colour frame: B,G,R (1,2,3) three times then (7,8,9), alpha
// 255, 255, 0, 128.
const Bytes kBgr = {1, 2, 3, 1, 2, 3, 1, 2, 3, 7, 8, 9};
// A control byte holds the count in its upper six bits and marks a literal with bit 0. 0x0C is a
// run of 3, here the pixel 1, 2, 3; 0x05 is a literal of 1 pixel. Counts are in values, so a
// 24-bit count covers three bytes each.
const Bytes kBgrRle = {0x0C, 1, 2, 3, 0x05, 7, 8, 9};
const Bytes kAlpha = {255, 255, 0, 128};
// 0x08 repeats 255 twice and 0x09 takes the next two bytes as they are.
const Bytes kAlphaRle = {0x08, 0xFF, 0x09, 0x00, 0x80};
// The decoded form has the alpha byte behind each pixel's three colour bytes.
const Bytes kBgra = {1, 2, 3, 255, 1, 2, 3, 255, 1, 2, 3, 0, 7, 8, 9, 128};

}  // namespace

TEST(PpsRle, DecodesEachFormAndCutsAtTheEnd)
{
    // Bit 1 of a control byte announces a second byte that adds 64 times its value. So 0x02, 0x01
    // is a run of 64, 0x07, 0x01 a literal of 65, and 0x06, 0x01 a run of 65 that a 9-byte output
    // cuts to three pixels. Input that stops early ends the output after the last whole value:
    // 0x11 promises four bytes but only two follow.
    struct Case {
        const char* name;
        bool b24;
        Bytes in;
        size_t nOut;
        Bytes expected;
    } cases[] = {
        {"short repeat", false, {0x0C, 9}, 8, {9, 9, 9}},
        {"short literal", false, {0x0D, 4, 5, 6}, 8, {4, 5, 6}},
        {"long repeat m*64+n", false, {0x02, 0x01, 0x07}, 100, Bytes(64, 7)},
        {"long literal", false, [] { Bytes b = {0x07, 0x01}; for (int i = 0; i < 65; ++i) b.push_back(uint8_t(i)); return b; }(),
         100, [] { Bytes b; for (int i = 0; i < 65; ++i) b.push_back(uint8_t(i)); return b; }()},
        {"repeat cut at the end", false, {0x02, 0x01, 0x07, 0x05, 1}, 10, Bytes(10, 7)},
        {"literal past the input", false, {0x11, 1, 2}, 8, {1, 2}},
        {"control byte without its count", false, {0x05, 3, 0x02}, 8, {3}},
        {"24-bit repeat", true, {0x08, 1, 2, 3}, 12, {1, 2, 3, 1, 2, 3}},
        {"24-bit literal", true, {0x09, 1, 2, 3, 4, 5, 6}, 12, {1, 2, 3, 4, 5, 6}},
        {"24-bit long repeat cut", true, {0x06, 0x01, 1, 2, 3}, 9, {1, 2, 3, 1, 2, 3, 1, 2, 3}},
        {"24-bit literal past the input keeps whole pixels", true, {0x0D, 1, 2, 3, 4}, 12, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        // The output is filled with 0xEE and then cut to the returned count, so a count larger
        // than what was really written shows up as 0xEE bytes.
        Bytes out(c.nOut, 0xEE);
        const size_t n = c.b24 ? DecodeRle24(c.in.data(), c.in.size(), out.data(), out.size())
                               : DecodeRle8(c.in.data(), c.in.size(), out.data(), out.size());
        out.resize(n);
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST(PpsDecoder, DecodesTrueColourFramesOfEveryMethod)
{
    // The same four pixels go in under each method and must come out alike. Raw data carries its
    // alpha interleaved in the colour plane, so its alpha plane is empty; the other methods store
    // alpha separately. For PPS_PLANE the frame's own flag chooses between run-length and zlib
    // colour. A method without a decoder still gives a picture of the claimed size, filled with
    // zeros.
    struct Case {
        const char* name;
        int nMethod;
        uint16_t nFrameFlags;
        Bytes color, alpha, expected;
    } cases[] = {
        {"raw", PPS_RAW, PPS_FRAME_ALPHA, kBgra, {}, kBgra},
        {"RLE, RLE alpha", PPS_RLE, PPS_FRAME_ALPHA, kBgrRle, kAlphaRle, kBgra},
        {"RLE, zlib alpha", PPS_RLE_ZALPHA, PPS_FRAME_ALPHA, kBgrRle, Zlib(kAlpha), kBgra},
        {"zlib, zlib alpha", PPS_ZLIB, PPS_FRAME_ALPHA, Zlib(kBgr), Zlib(kAlpha), kBgra},
        {"plane RLE", PPS_PLANE, PPS_FRAME_ALPHA, kBgrRle, Zlib(kAlpha), kBgra},
        {"plane zlib", PPS_PLANE, PPS_FRAME_ALPHA | PPS_FRAME_ZLIB, Zlib(kBgr), Zlib(kAlpha), kBgra},
        {"no alpha plane is opaque", PPS_RLE, 0, kBgrRle, {},
         {1, 2, 3, 255, 1, 2, 3, 255, 1, 2, 3, 255, 7, 8, 9, 255}},
        {"method 2 decodes nothing", 2, PPS_FRAME_ALPHA, kBgra, {}, Bytes(16, 0)},
    };
    for (const Case& c : cases) {
        Bytes b = Header(c.nMethod, IMAGE_ALPHA, 1, 2, 2, 0xFF00FF, 16);
        Frame(b, c.nFrameFlags, 0, c.color, c.alpha, 16);
        EngineImage image;
        ASSERT_EQ(LoadPps(b.data(), b.size(), image), 16u) << c.name;
        EXPECT_EQ(Pixels(image), c.expected) << c.name;
        EXPECT_EQ(image.m_nWidth, 2);
        EXPECT_EQ(image.m_nFrames, 1);
    }
}

TEST(PpsDecoder, DecodesIndexedFramesWithAndWithoutAlpha)
{
    const Bytes kIndex = {5, 5, 5, 9};
    const Bytes kIndexRle = {0x0C, 5, 0x05, 9};
    const Bytes kMask = {0, 255, 255, 255};
    // With alpha an indexed pixel takes two bytes, index then alpha, so four pixels make 8 bytes;
    // without alpha they make 4.
    const Bytes kInterleaved = {5, 0, 5, 255, 5, 255, 9, 255};
    struct Case {
        const char* name;
        int nMethod;
        uint32_t nFlags;
        uint16_t nFrameFlags;
        Bytes color, alpha, expected;
    } cases[] = {
        {"raw", PPS_RAW, 0, PPS_FRAME_INDEXED, kIndex, {}, kIndex},
        {"RLE", PPS_RLE, 0, PPS_FRAME_INDEXED, kIndexRle, {}, kIndex},
        {"zlib", PPS_ZLIB, 0, PPS_FRAME_INDEXED, Zlib(kIndex), {}, kIndex},
        {"plane zlib", PPS_PLANE, 0, PPS_FRAME_INDEXED | PPS_FRAME_ZLIB, Zlib(kIndex), {}, kIndex},
        {"raw alpha", PPS_RAW, IMAGE_ALPHA, PPS_FRAME_INDEXED | PPS_FRAME_ALPHA, kInterleaved, {}, kInterleaved},
        {"RLE alpha", PPS_RLE, IMAGE_ALPHA, PPS_FRAME_INDEXED | PPS_FRAME_ALPHA, kIndexRle, {0x05, 0, 0x0C, 255}, kInterleaved},
        {"RLE, zlib alpha", PPS_RLE_ZALPHA, IMAGE_ALPHA, PPS_FRAME_INDEXED | PPS_FRAME_ALPHA, kIndexRle, Zlib(kMask), kInterleaved},
        {"zlib alpha", PPS_ZLIB, IMAGE_ALPHA, PPS_FRAME_INDEXED | PPS_FRAME_ALPHA, Zlib(kIndex), Zlib(kMask), kInterleaved},
        {"plane RLE alpha", PPS_PLANE, IMAGE_ALPHA, PPS_FRAME_INDEXED | PPS_FRAME_ALPHA, kIndexRle, Zlib(kMask), kInterleaved},
    };
    const Bytes kPalette = {10, 20, 30, 40, 50, 60};
    for (const Case& c : cases) {
        // The claimed size follows from the expected pixels, so one loop serves both the one-byte
        // and the two-byte layout.
        const uint32_t nBytes = uint32_t(c.expected.size());
        Bytes b = Header(c.nMethod, IMAGE_OWN_PALETTE | c.nFlags, 1, 2, 2, 9, nBytes, 2);
        // The palette's two entries of three bytes each stand between the header and the first
        // frame, so they must be added before Frame is called.
        b.insert(b.end(), kPalette.begin(), kPalette.end());
        Frame(b, c.nFrameFlags, 0, c.color, c.alpha, nBytes);
        EngineImage image;
        ASSERT_EQ(LoadPps(b.data(), b.size(), image), nBytes) << c.name;
        EXPECT_EQ(Pixels(image), c.expected) << c.name;
        // With an own palette the header's key is kept as it is, unlike the shared palette case
        // further down.
        EXPECT_EQ(image.m_nColorKey, 9u);
        EXPECT_EQ(image.m_nPaletteCount, 2);
        // The own palette always spans 256 entries, zero past the stored two.
        EXPECT_EQ(Bytes(image.m_pPalette, image.m_pPalette + 6), kPalette);
        EXPECT_EQ(image.m_pPalette[255 * 3 + 2], 0);
    }
}

// One-row frames of 1 to 40 pixels, so every way a frame's end falls within
// the decoder's blocks of pixels is met: literals that end with the data
// (held in a buffer of exactly its size, where a read past it shows), and a
// colour run longer than the frame.
TEST(PpsDecoder, DecodesLiteralsEndingWithTheDataAndRunsCutByTheFrame)
{
    // Puts one control byte in front of a copy of the given bytes; the caller has to make the
    // count in it agree with them.
    auto token = [](uint8_t nControl, const uint8_t* pFrom, size_t nBytes) {
        Bytes b = {nControl};
        b.insert(b.end(), pFrom, pFrom + nBytes);
        return b;
    };
    const struct {
        const char* name;
        bool bIndexed, bAlphaPlane;
    } kinds[] = {{"true colour", false, true}, {"opaque true colour", false, false}, {"indexed", true, true}};
    for (const auto& kind : kinds) {
        // Stored and decoded sizes of a pixel: an index takes 1 byte and becomes 2 with its alpha,
        // a colour takes 3 and becomes 4.
        const size_t nValueBytes = kind.bIndexed ? 1 : 3, nBpp = kind.bIndexed ? 2 : 4;
        const uint16_t nFrameFlags = uint16_t((kind.bIndexed ? int(PPS_FRAME_INDEXED) : 0) | (kind.bAlphaPlane ? int(PPS_FRAME_ALPHA) : 0));
        for (uint16_t w = 1; w <= 40; ++w) {
            Bytes values, alpha;
            for (size_t j = 0; j < w * nValueBytes; ++j)
                values.push_back(uint8_t(j * 7 + 1));
            for (size_t k = 0; k < w; ++k)
                alpha.push_back(uint8_t(k * 13 + 5));
            // Widths up to 40 fit the six count bits, so one control byte is enough: 40 << 2 | 1
            // is 161.
            const Bytes alphaPlane = kind.bAlphaPlane ? token(uint8_t(w << 2 | 1), alpha.data(), w) : Bytes();
            for (bool bLiteral : {true, false}) {
                const Bytes colour = bLiteral ? token(uint8_t(w << 2 | 1), values.data(), values.size())
                                              : token(63 << 2, values.data(), nValueBytes);
                const uint32_t nBytes = uint32_t(w * nBpp);
                const Bytes file = [&] {
                    Bytes b = Header(PPS_RLE, IMAGE_ALPHA | (kind.bIndexed ? uint32_t(IMAGE_OWN_PALETTE) : 0), 1, w, 1, 0, nBytes);
                    Frame(b, nFrameFlags, 0, colour, alphaPlane, nBytes);
                    return b;
                }();
                std::unique_ptr<uint8_t[]> data(new uint8_t[file.size()]);
                memcpy(data.get(), file.data(), file.size());
                Bytes expected;
                for (size_t k = 0; k < w; ++k) {
                    // A literal steps through the values, while a run repeats the first one for
                    // the whole row.
                    const uint8_t* pValue = values.data() + (bLiteral ? k : 0) * nValueBytes;
                    expected.insert(expected.end(), pValue, pValue + nValueBytes);
                    // A frame without an alpha plane must come out with 255 in each alpha byte.
                    expected.push_back(kind.bAlphaPlane ? alpha[k] : 255);
                }
                EngineImage image;
                ASSERT_EQ(LoadPps(data.get(), file.size(), image), nBytes) << kind.name << " width " << w;
                EXPECT_EQ(Pixels(image), expected) << kind.name << " width " << w << (bLiteral ? " literal" : " run");
            }
        }
    }
}

TEST(PpsDecoder, KeepsDelaysExtrasAndTheSharedPaletteName)
{
    Bytes b = Header(PPS_RLE, IMAGE_GLOBAL_PALETTE | IMAGE_ANIMATED | IMAGE_EXTRAS, 2, 1, 2, 3, 4);
    // The name of a shared palette is a fixed field of 32 bytes, padded with zeros, and takes the
    // place of the palette data.
    Bytes name(32, 0);
    name[0] = 'p', name[1] = 'a', name[2] = 'l';
    b.insert(b.end(), name.begin(), name.end());
    Frame(b, PPS_FRAME_INDEXED, 120, {0x08, 1}, {}, 2);
    // Each frame decodes to two bytes: a run of 2 gives 1, 1 and a literal of 2 gives 2, 3. The
    // frames lie one after the other in the pixel buffer.
    Frame(b, PPS_FRAME_INDEXED, 250, {0x09, 2, 3}, {}, 2);
    // The extras come after the last frame. The first number stored ends up in m_nExtra2 and the
    // second in m_nExtra1.
    PutU16(b, 0x1111);
    PutU16(b, 0x2222);
    EngineImage image;
    // The id is set before loading to show that LoadPps leaves it alone; FreePps resets it to 0
    // with the rest.
    image.m_nId = 19840323;
    ASSERT_EQ(LoadPps(b.data(), b.size(), image), 4u);
    EXPECT_EQ(image.m_nId, 19840323u);
    EXPECT_EQ(Pixels(image), (Bytes{1, 1, 2, 3}));
    EXPECT_STREQ(image.m_szPaletteName, "pal");
    EXPECT_EQ(image.m_pPalette, nullptr);
    // The header's key of 3 is dropped for 256, a value no one-byte index can equal, so no pixel
    // is taken for transparent.
    EXPECT_EQ(image.m_nColorKey, 256u);          // shared palette, not keyed
    ASSERT_NE(image.m_pDelays, nullptr);
    EXPECT_EQ(image.m_pDelays[0], 120u);
    EXPECT_EQ(image.m_pDelays[1], 250u);
    EXPECT_EQ(image.m_nExtra2, 0x1111);
    EXPECT_EQ(image.m_nExtra1, 0x2222);

    FreePps(image);
    EXPECT_EQ(image.m_pPixels, nullptr);
    EXPECT_EQ(image.m_nFlags, 0u);
    EXPECT_EQ(image.m_nId, 0u);
}

TEST(PpsDecoder, RefusesDataThatRunsPastItsLengthOrContradictsItself)
{
    // Writes exactly one frame whatever the arguments say, so a frame count of 0 or 2 or a
    // different pixel size contradicts the data that follows.
    auto valid = [](uint16_t nFrames = 1, uint32_t nPixelBytes = 16) {
        Bytes b = Header(PPS_RLE, IMAGE_ALPHA, nFrames, 2, 2, 0, nPixelBytes);
        Frame(b, PPS_FRAME_ALPHA, 0, kBgrRle, kAlphaRle, 16);
        return b;
    };
    // Overwrites four bytes, low byte first, and works on a copy so the cases stay independent.
    auto withU32 = [](Bytes b, size_t nAt, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[nAt + i] = uint8_t(v >> (8 * i));
        return b;
    };
    auto cut = [](Bytes b, size_t n) {
        b.resize(n);
        return b;
    };
    // The single frame's header starts right behind the picture header, since the valid picture
    // has no palette. The cases reach its fields from here: +8 colour size, +12 alpha size, +16
    // decoded size.
    const size_t kFrame = PPS_HEADER_SIZE;
    struct Case {
        const char* name;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"header cut short", cut(valid(), 31)},
        {"wrong magic", [&] { Bytes b = valid(); b[0] = 'q'; return b; }()},
        {"frame count 0", valid(0, 0)},
        {"pixel bytes 0xFFFFFFFF", valid(1, 0xFFFFFFFF)},
        {"pixel bytes short of the frames", valid(1, 8)},
        {"frame header cut short", cut(valid(), kFrame + 10)},
        {"colour plane 0xFFFFFFFF", withU32(valid(), kFrame + 8, 0xFFFFFFFF)},
        {"alpha plane 0xFFFFFFFF", withU32(valid(), kFrame + 12, 0xFFFFFFFF)},
        {"plane cut short", cut(valid(), valid().size() - 1)},
        {"decoded size 0xFFFFFFFF", withU32(valid(), kFrame + 16, 0xFFFFFFFF)},
        {"second frame missing", valid(2, 32)},
        {"one-byte frame in a true-colour picture", [&] { Bytes b = valid(); b[kFrame] |= PPS_FRAME_INDEXED; return b; }()},
        {"extras missing", withU32(valid(), 4, IMAGE_ALPHA | IMAGE_EXTRAS)},
        {"own palette past the data", [] {
             // 200 palette entries need 600 bytes, but only the frame's 21 bytes follow the
             // header.
             Bytes b = Header(PPS_RAW, IMAGE_OWN_PALETTE, 1, 1, 1, 0, 1, 200);
             Frame(b, PPS_FRAME_INDEXED, 0, {1}, {}, 1);
             return b;
         }()},
        {"palette name past the data", Header(PPS_RAW, IMAGE_GLOBAL_PALETTE, 1, 1, 1, 0, 1)},
        {"corrupt zlib plane", [] {
             // The first two bytes form a valid zlib header, so the failure comes from the stream
             // itself and not from its start.
             Bytes b = Header(PPS_ZLIB, 0, 1, 2, 2, 0, 16);
             Frame(b, 0, 0, {0x78, 0x9C, 0xFF, 0xFF}, {}, 16);
             return b;
         }()},
        {"more pixels than the data could hold", [] {
             // A 52-byte file claims 64 MiB of pixels. Its numbers agree with each other, so only
             // a comparison with the amount of data can refuse it, and that has to happen before
             // the memory is taken.
             Bytes b = Header(2, 0, 1, 4096, 4096, 0, 4096u * 4096 * 4);
             Frame(b, 0, 0, {}, {}, 4096u * 4096 * 4);
             return b;
         }()},
    };
    CLogCapture log;
    for (const Case& c : cases) {
        // The log is searched from its length before the call, so a message left by an earlier
        // case cannot satisfy this one.
        const size_t nLogged = CLogCapture::Read().size();
        EngineImage image;
        EXPECT_EQ(LoadPps(c.data.data(), c.data.size(), image), 0u) << c.name;
        EXPECT_EQ(image.m_pPixels, nullptr) << c.name;
        EXPECT_EQ(image.m_pPalette, nullptr) << c.name;
        EXPECT_NE(CLogCapture::Read().find("pps:", nLogged), std::string::npos) << c.name;
    }
    // If the unpatched picture were refused as well, the cases above would pass for the wrong
    // reason.
    const Bytes sound = valid();
    EngineImage image;
    EXPECT_EQ(LoadPps(sound.data(), sound.size(), image), 16u);  // the base case is sound
}

namespace {

// The run-length format decoded a value at a time, the plain reading the
// decoder's blocks must agree with: nValues values of P bytes, zero where the
// data ends early; a run or literal stops at the end of the output, a value
// the input does not hold whole ends the plane.
Bytes ModelRle(const Bytes& in, size_t P, size_t nValues)
{
    // Starting from zeros gives the values that the data does not reach, which the picture decoder
    // must also leave at 0.
    Bytes out(nValues * P, 0);
    size_t i = 0, o = 0;
    while (i < in.size() && o < nValues) {
        const uint8_t c = in[i++];
        size_t nCount = c >> 2;
        if (c & 2) {
            if (i >= in.size())
                break;
            nCount += size_t(in[i++]) * 64;
        }
        const bool bLiteral = (c & 1) != 0;
        // A run needs its value to be there in full even when its count is 0, because the value is
        // stored all the same and skipped below.
        if (!bLiteral && in.size() - i < P)
            break;
        for (size_t k = 0; k < nCount && o < nValues; ++k, ++o) {
            if (bLiteral && in.size() - i < P)
                return out;
            // A run reads the same position each time, as i moves only for literals. The check
            // above keeps a literal from reading a value the input holds only in part.
            memcpy(&out[o * P], &in[i], P);
            if (bLiteral)
                i += P;
        }
        // A run's value is passed over once, after all repeats, whether or not the output cut the
        // run short.
        if (!bLiteral)
            i += P;
        else if (o == nValues)
            break;
    }
    return out;
}

// A plane of tokens drawn from a seeded sequence: short and long runs and
// literals, zero-length ones, counts that pass the frame's end, and at
// times data cut anywhere, inside a token or its values.
Bytes RandomPlane(uint32_t& nSeed, size_t P, size_t nValues)
{
    // The seed is the caller's, so successive planes differ while a whole test run repeats
    // exactly. The low bits of such a generator have short periods, so the lowest eight are
    // dropped.
    auto next = [&nSeed](uint32_t nBelow) { nSeed = nSeed * 1103515245 + 12345; return (nSeed >> 8) % nBelow; };
    Bytes b;
    size_t nCovered = 0;
    // The goal exceeds the frame by up to 2 * 39 = 78 values, so some planes carry tokens the
    // decoder must ignore.
    const size_t nGoal = nValues + next(3) * next(40);   // at times past the end
    while (nCovered < nGoal) {
        const uint32_t nKind = next(10);
        // One token in ten is empty, three have 1 to 20 values, three 1 to 63, and three 64 to 763
        // values, which need the second count byte.
        size_t nCount = nKind == 0 ? 0 : nKind < 7 ? 1 + next(nKind < 4 ? 20 : 63) : 64 + next(700);
        const bool bLiteral = next(2) != 0;
        if (nCount < 64) {
            b.push_back(uint8_t(nCount << 2 | bLiteral));
        } else {
            // The count is split into its remainder and its multiple of 64. 763 becomes 59 and 11,
            // so the second byte cannot overflow.
            b.push_back(uint8_t((nCount % 64) << 2 | 2 | bLiteral));
            b.push_back(uint8_t(nCount / 64));
        }
        // A run stores one value even when its count is 0, as ModelRle reads it; a literal stores
        // as many as it counts. A quarter of the bytes are set to 255 directly.
        for (size_t k = 0; k < (bLiteral ? nCount : 1) * P; ++k)
            b.push_back(uint8_t(next(4) ? next(256) : 255));
        nCovered += nCount;
    }
    // One plane in four is cut to a random length shorter than it was, possibly to nothing.
    if (next(4) == 0 && !b.empty())
        b.resize(next(uint32_t(b.size())));
    return b;
}

}  // namespace

// Pictures of method 3 of many sizes, each plane a random token stream, in
// every pixel kind: the decoder gives what the value-at-a-time reading of
// the same planes gives, and the run-length decoders what it gives alone.
TEST(PpsDecoder, RunLengthPicturesDecodeAsTheFormatReads)
{
    const struct {
        const char* name;
        bool bIndexed, bAlphaPlane;
    } kinds[] = {{"true colour", false, true}, {"opaque true colour", false, false}, {"indexed", true, false},
                 {"indexed with alpha", true, true}};
    uint32_t nSeed = 1;
    for (int nPicture = 0; nPicture < 1200; ++nPicture) {
        const auto& kind = kinds[nPicture % 4];
        // The size, 1 to 200 by 1 to 6 pixels, is read from the seed without advancing it. Drawing
        // the planes below moves the seed on for the next picture.
        const uint16_t w = uint16_t(1 + (nSeed >> 7) % 200), h = uint16_t(1 + (nSeed >> 17) % 6);
        const size_t nPixels = size_t(w) * h, P = kind.bIndexed ? 1 : 3;
        const Bytes colour = RandomPlane(nSeed, P, nPixels);
        const Bytes alpha = kind.bAlphaPlane ? RandomPlane(nSeed, 1, nPixels) : Bytes();
        const Bytes colourValues = ModelRle(colour, P, nPixels);
        // Opaque true colour has no alpha plane but still decodes to four bytes a pixel, so its
        // expected alpha is 255 throughout.
        const Bytes alphaValues = kind.bAlphaPlane ? ModelRle(alpha, 1, nPixels) : Bytes(nPixels, 255);
        Bytes expected;
        for (size_t k = 0; k < nPixels; ++k) {
            expected.insert(expected.end(), &colourValues[k * P], &colourValues[k * P] + P);
            // Only an indexed picture without alpha has no alpha byte, which gives 1, 2 or 4 bytes
            // a pixel in all.
            if (kind.bAlphaPlane || !kind.bIndexed)
                expected.push_back(alphaValues[k]);
        }
        const uint32_t nBytes = uint32_t(expected.size());
        // The picture flag says whether decoded pixels have an alpha byte, the frame flag whether
        // a plane is stored for it. For opaque true colour the two differ.
        const uint32_t nFlags = (kind.bIndexed ? uint32_t(IMAGE_OWN_PALETTE) : 0) | (kind.bIndexed && !kind.bAlphaPlane ? 0 : uint32_t(IMAGE_ALPHA));
        const uint16_t nFrameFlags = uint16_t((kind.bIndexed ? int(PPS_FRAME_INDEXED) : 0) | (kind.bAlphaPlane ? int(PPS_FRAME_ALPHA) : 0));
        Bytes file = Header(PPS_RLE, nFlags, 1, w, h, 0, nBytes);
        Frame(file, nFrameFlags, 0, colour, alpha, nBytes);
        // Held in a buffer of exactly its size, so a read past the data shows.
        std::unique_ptr<uint8_t[]> data(new uint8_t[file.size()]);
        memcpy(data.get(), file.data(), file.size());
        EngineImage image;
        ASSERT_EQ(LoadPps(data.get(), file.size(), image), nBytes) << kind.name << " picture " << nPicture;
        ASSERT_EQ(Pixels(image), expected) << kind.name << " picture " << nPicture << ", " << w << " x " << h;

        // The extra byte behind the plane is not offered to the decoder as room, so it must still
        // be 0xEE afterwards.
        Bytes plane(nPixels * P + 1, 0xEE);
        const size_t nDone = P == 1 ? DecodeRle8(colour.data(), colour.size(), plane.data(), nPixels)
                                    : DecodeRle24(colour.data(), colour.size(), plane.data(), nPixels * 3);
        EXPECT_EQ(plane[nPixels * P], 0xEE) << "picture " << nPicture;
        // The decoder on its own returns how far it got and does not pad, so only that part is
        // compared with the model, whose remainder is zeros.
        plane.resize(nDone);
        EXPECT_EQ(plane, Bytes(colourValues.begin(), colourValues.begin() + nDone)) << "picture " << nPicture;
    }
}
