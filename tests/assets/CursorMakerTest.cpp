// The animated cursor files: the RIFF form as the system's cursor loader
// walks it, and the cursor image inside each frame.
#include "assets/CursorMaker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

uint32_t U32(const ByteVector& d, size_t n)
{
    // Reads the low byte first, so 24 00 00 00 in hex gives 36. Nothing checks the range: n + 3
    // must lie inside the data.
    return uint32_t(d[n]) | uint32_t(d[n + 1]) << 8 | uint32_t(d[n + 2]) << 16 | uint32_t(d[n + 3]) << 24;
}
uint32_t U16(const ByteVector& d, size_t n) { return uint32_t(d[n]) | uint32_t(d[n + 1]) << 8; }
// The four characters have no terminating zero, so the end is given explicitly.
std::string Id(const ByteVector& d, size_t n) { return std::string(d.begin() + long(n), d.begin() + long(n) + 4); }

struct CursorCase {
    TableCursor nCursor;
    uint32_t nFrames;
    uint32_t nHotX;
    uint32_t nHotY;
};

const CursorCase kCursors[] = {
    {CURSOR_STANDARD, 1, 0, 0},
    {CURSOR_WAITING, 8, 0, 0},
    {CURSOR_MOVING, 1, 16, 16},
};

}  // namespace

TEST(CursorMakerTest, AniFormHoldsHeaderRatesAndOneCursorPerFrame)
{
    for (const CursorCase& c : kCursors) {
        SCOPED_TRACE(c.nCursor);
        const CursorFrames frames = DrawTableCursor(c.nCursor);
        const ByteVector ani = EncodeAni(frames);
        ASSERT_GT(ani.size(), 12u);
        EXPECT_EQ(Id(ani, 0), "RIFF");
        // A RIFF size leaves out its own eight bytes of id and size, hence the 8.
        EXPECT_EQ(U32(ani, 4) + 8, ani.size());
        EXPECT_EQ(Id(ani, 8), "ACON");
        ASSERT_EQ(Id(ani, 12), "anih");
        ASSERT_EQ(U32(ani, 16), 36u);
        EXPECT_EQ(U32(ani, 20), 36u);       // cbSize
        EXPECT_EQ(U32(ani, 24), c.nFrames);  // frames
        EXPECT_EQ(U32(ani, 28), c.nFrames);  // steps
        EXPECT_EQ(U32(ani, 32), 32u);
        EXPECT_EQ(U32(ani, 36), 32u);
        EXPECT_EQ(U32(ani, 52), 1u);         // frames are cursor files
        // 12 bytes of RIFF head, 8 of chunk head and 36 of header body put the next chunk at 56.
        size_t n = 20 + 36;
        ASSERT_EQ(Id(ani, n), "rate");
        EXPECT_EQ(U32(ani, n + 4), 4 * c.nFrames);
        // Eight frames have 32 bytes of rates, so LIST then starts at 56 + 8 + 32 = 96.
        n += 8 + 4 * c.nFrames;
        ASSERT_EQ(Id(ani, n), "LIST");
        EXPECT_EQ(n + 8 + U32(ani, n + 4), ani.size());
        EXPECT_EQ(Id(ani, n + 8), "fram");
        n += 12;
        for (uint32_t f = 0; f < c.nFrames; ++f) {
            ASSERT_EQ(Id(ani, n), "icon") << "frame " << f;
            const uint32_t nSize = U32(ani, n + 4);
            const size_t cur = n + 8;
            EXPECT_EQ(U16(ani, cur + 2), 2u);  // a cursor, not an icon
            EXPECT_EQ(U16(ani, cur + 4), 1u);
            EXPECT_EQ(ani[cur + 6], 32);
            // In a cursor file these two words hold the hot spot, where an icon would have its
            // planes and bit count.
            EXPECT_EQ(U16(ani, cur + 10), c.nHotX);
            EXPECT_EQ(U16(ani, cur + 12), c.nHotY);
            // 22 is the 6-byte directory head plus one 16-byte entry. The image fills the rest of
            // the chunk.
            EXPECT_EQ(U32(ani, cur + 14) + 22, nSize);
            EXPECT_EQ(U32(ani, cur + 22 + 8), 64u);  // the DIB is twice as high: colour and mask
            // Chunks start at even offsets and the size leaves out the padding: a size of 7 would
            // move on by 8 + 7 + 1.
            n += 8 + nSize + nSize % 2;
        }
        EXPECT_EQ(n, ani.size());
    }
}

TEST(CursorMakerTest, MaskMarksExactlyTheTransparentPixels)
{
    const CursorFrames frames = DrawTableCursor(CURSOR_STANDARD);
    const ByteVector ani = EncodeAni(frames);
    // The sum is 110 and holds for one frame only: 56 up to the rates, 12 for one rate chunk, 12
    // for the LIST head, 8 for the icon head and 22 for the cursor head.
    const size_t dib = 20 + 36 + 8 + 4 + 12 + 8 + 22;
    const size_t mask = dib + 40 + 32 * 32 * 4;
    int nHot = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Mask rows are stored bottom up, four bytes each, with the leftmost pixel in the
            // highest bit. For x = 10 that is byte 1, bit 0x20.
            const bool bHole = ani[mask + size_t(31 - y) * 4 + size_t(x / 8)] & (0x80 >> (x % 8));
            EXPECT_EQ(bHole, AlphaOf(frames.frames[0].At(x, y)) == 0) << x << "," << y;
            nHot += !bHole;
        }
    // The arrow's tip is the hot spot and is drawn.
    EXPECT_NE(AlphaOf(frames.frames[0].At(0, 0)), 0);
    // A blank picture with a full mask would pass the comparison above, so a fair number of drawn
    // pixels is required too.
    EXPECT_GT(nHot, 100);
}
