// The table's pictures drawn from descriptions: every painter, the text, the
// canvas operations they share and the pack they go into.
#include "assets/TablePictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "assets/PictureMaker.h"
#include "assets/TextCodec.h"

namespace {

// Paints pictures from short text descriptions and checks the resulting pixels, then the canvas,
// font and text conversions beneath them. Most tests go from Describe to PaintPicture or
// BuildTablePack, while the canvas tests draw directly and look at single pixels or at the box
// InkBox finds. The font is loaded once for the suite and shared by the tests that draw with it.
// Repeated painting must give identical bytes, for single pictures as well as for the whole pack.
class TablePicturesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(s_font.Load(VMBQ_CJK_FONT)); }

    static CDescription Describe(const std::string& strText)
    {
        std::vector<CDescription> blocks;
        std::string strError;
        EXPECT_TRUE(ParseDescriptions(strText, blocks, strError)) << strError;
        return blocks.empty() ? CDescription() : blocks[0];
    }

    // Box of the pixels whose alpha is above 0.
    static void InkBox(const CCanvas& canvas, int& x0, int& y0, int& x1, int& y1)
    {
        // Both corners are inclusive, so the width is x1 - x0 + 1. A canvas without ink keeps
        // these starting values, which leaves x1 below x0.
        x0 = y0 = 1 << 20;
        x1 = y1 = -1;
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x)
                if (AlphaOf(canvas.At(x, y))) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
    }

    static CGlyphFont s_font;
};

CGlyphFont TablePicturesTest::s_font;

// One small picture of every painter.
const char* const kEveryKind[] = {
    u8"[a]\nsize = 40 20\nkind = panel\nfill = #102030\nborder = #FFFFFF\ntext = 准备\n"
    u8"box = 2 2 10 10 #FF0000\nlabel = 30 10 8 #00FF00 一\nframe-alpha = 100 50\nframes = 2\n",
    u8"[a]\nsize = 40 20\nframes = 4\nkind = button\ntext = 开始\n",
    u8"[a]\nsize = 56 51\nkind = strip\ncells = 2\ntexts = 过 吃\ncolours = #607D8B #1565C0\n",
    u8"[a]\nsize = 130 16\nframes = 2\nkind = digits\nsymbol = 两\n",
    u8"[a]\nsize = 40 40\nkind = stamp\nshape = burst\ntext = 胡\n",
    u8"[a]\nsize = 30 40\nkind = stamp\nshape = seal\ntext = 天胡\nper-line = 1\n",
    u8"[a]\nsize = 30 30\nkind = stamp\nshape = circle\ntext = 庄\n",
    "[a]\nsize = 35 130\nkind = glow\n",
    "[a]\nsize = 10 61\nkind = bar\npart = left\n",
    "[a]\nsize = 36 61\nkind = bar\npart = middle\n",
    u8"[a]\nsize = 910 120\nkind = cards\nkind0 = 将 士\nkind4 = 公\n",
    "[a]\nsize = 25 120\nkind = back\n",
    "[a]\nsize = 100 20\nkind = particles\ncells = 5\n",
    "[a]\nsize = 64 40\nkind = felt\n",
    "[a]\nsize = 60 40\nkind = wisp\n",
};

}  // namespace

TEST_F(TablePicturesTest, EveryPainterFillsEveryFrameAndDrawsTheSameTwice)
{
    for (const char* szText : kEveryKind) {
        SCOPED_TRACE(szText);
        const CDescription spec = Describe(szText);
        EngineImage first, second;
        ASSERT_TRUE(PaintPicture(spec, s_font, first));
        // Painting again from the same description must match byte for byte, so a painter that
        // scatters things, such as particles, may not depend on state left by an earlier call.
        ASSERT_TRUE(PaintPicture(spec, s_font, second));
        const std::vector<std::string> size = spec.Words("size");
        EXPECT_EQ(first.m_nWidth, atoi(size[0].c_str()));
        EXPECT_EQ(first.m_nHeight, atoi(size[1].c_str()));
        EXPECT_EQ(first.m_nFrames, spec.Int("frames", 1));
        EXPECT_EQ(first.m_nFlags, uint32_t(IMAGE_KEYED | IMAGE_ALPHA));
        ASSERT_EQ(first.m_nPixelBytes, second.m_nPixelBytes);
        EXPECT_EQ(memcmp(first.m_pPixels, second.m_pPixels, first.m_nPixelBytes), 0);
        // Frames lie one after another in the pixel block, each with an equal share of the bytes.
        const size_t nFrame = first.m_nPixelBytes / first.m_nFrames;
        for (int f = 0; f < first.m_nFrames; ++f) {
            size_t nSeen = 0;
            // Byte 3 of each 4-byte pixel is its alpha. At least 5% of every frame has to be
            // visible: a 40 x 20 frame has 3200 bytes or 800 pixels, and more than 40 of them must
            // have ink.
            for (size_t i = 3; i < nFrame; i += 4)
                nSeen += first.m_pPixels[f * nFrame + i] != 0;
            EXPECT_GT(nSeen, nFrame / 4 / 20) << "frame " << f;
        }
    }
}

TEST_F(TablePicturesTest, UnknownKindsAndSizesThatAreNotPositiveAreRefused)
{
    // Besides an unknown kind, these cover a missing size, a zero width, a size without height and
    // zero frames. The last has only positive numbers, but three frames of 30000 rows make 90000
    // rows, which is refused too.
    for (const char* szText : {"[a]\nsize = 10 10\nkind = nothing\n", "[a]\nkind = panel\n",
                               "[a]\nsize = 0 10\nkind = panel\n", "[a]\nsize = 10\nkind = panel\n",
                               "[a]\nsize = 10 10\nframes = 0\nkind = panel\n",
                               "[a]\nsize = 10 30000\nframes = 3\nkind = panel\n"}) {
        EngineImage image;
        EXPECT_FALSE(PaintPicture(Describe(szText), s_font, image)) << szText;
    }
}

TEST_F(TablePicturesTest, AnAnimatedPictureCarriesItsFrameDelays)
{
    EngineImage image;
    // The single delay in the description is repeated for every frame, so the delay array has as
    // many entries as there are frames.
    ASSERT_TRUE(PaintPicture(Describe(u8"[a]\nsize = 20 20\nframes = 3\ndelay = 250\nkind = stamp\ntext = 断\n"),
                             s_font, image));
    EXPECT_TRUE(image.m_nFlags & IMAGE_ANIMATED);
    ASSERT_NE(image.m_pDelays, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(image.m_pDelays, image.m_pDelays + 3), (std::vector<uint32_t>{250, 250, 250}));
}

TEST_F(TablePicturesTest, TextIsCentredOnItsInkAndBoldAndOutlineWidenIt)
{
    int nPlainWidth = 0;
    const struct {
        int nBold;
        int nOutline;
    } cases[] = {{0, 0}, {1, 0}, {0, 2}};
    for (const auto& c : cases) {
        CCanvas canvas(80, 60);
        TextStyle style;
        style.dSize = 30;
        style.nBold = c.nBold;
        style.nOutline = c.nOutline;
        // The outline is opaque black, so InkBox counts it as ink just like the glyph.
        style.outline = 0xFF000000;
        s_font.DrawCentred(canvas, u8"田", 40, 30, style);
        int x0, y0, x1, y1;
        InkBox(canvas, x0, y0, x1, y1);
        EXPECT_NEAR((x0 + x1) / 2.0, 40, 1.0) << c.nBold << "/" << c.nOutline;
        EXPECT_NEAR((y0 + y1) / 2.0, 30, 1.0) << c.nBold << "/" << c.nOutline;
        EXPECT_GT(x1 - x0, 20);
        // Bold adds its value once to the width and an outline adds its value on both sides: bold
        // 1 gives one more pixel, outline 2 gives four.
        if (!c.nBold && !c.nOutline)
            nPlainWidth = x1 - x0;
        else
            EXPECT_EQ(x1 - x0, nPlainWidth + c.nBold + 2 * c.nOutline);
        int nMeasuredWidth, nMeasuredHeight;
        s_font.Measure(u8"田", style, nMeasuredWidth, nMeasuredHeight);
        // x1 - x0 + 1 is the inclusive ink width; Measure may differ from it by one pixel.
        EXPECT_NEAR(nMeasuredWidth, x1 - x0 + 1, 1);
    }
}

TEST_F(TablePicturesTest, TurningLeftSendsTheTopRowToTheLeftColumn)
{
    CCanvas canvas(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            canvas.Blend(x, y, MakeArgb(255, x, y, 7));
    const CCanvas turned = canvas.TurnedLeft();
    ASSERT_EQ(turned.Width(), 2);
    ASSERT_EQ(turned.Height(), 3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(turned.At(y, 2 - x), canvas.At(x, y)) << x << "," << y;
}

TEST_F(TablePicturesTest, HolesAreTransparentMagentaAndTakeWhatIsBlendedOverThem)
{
    CCanvas canvas(2, 1);
    canvas.Blend(1, 0, 0x80336699);
    EngineImage image;
    MakeBlankPicture(image, 2, 1, 1, IMAGE_ALPHA);
    canvas.CopyToFrame(image, 0);
    // Bytes run blue, green, red, alpha. The untouched pixel stays magenta with alpha 0; the
    // blended one keeps the full colour 336699 with alpha 80, neither mixed with the magenta nor
    // scaled by its alpha.
    const uint8_t kExpected[8] = {0xFF, 0x00, 0xFF, 0x00, 0x99, 0x66, 0x33, 0x80};
    EXPECT_EQ(memcmp(image.m_pPixels, kExpected, 8), 0);
}

TEST_F(TablePicturesTest, NamesBecomeTheGbkTheEngineHashes)
{
    std::string strGbk;
    ASSERT_TRUE(Utf8ToGbk(u8"长牌牌面.pps", strGbk));
    EXPECT_EQ(strGbk, "长牌牌面.pps");  // this file's literals are GBK
    // This character has no GBK code, and the bytes FF FE below are not valid UTF-8; both must
    // fail instead of giving a substitute name.
    EXPECT_FALSE(Utf8ToGbk(u8"\U0001F600", strGbk));
    EXPECT_FALSE(Utf8ToGbk("\xFF\xFE", strGbk));
}

TEST_F(TablePicturesTest, PackFailsOnAPictureItCannotMakeAndIsTheSameEachTime)
{
    std::vector<CDescription> specs = {Describe(u8"[托管中]\nsize = 16 8\nkind = panel\n"),
                                       Describe("[logo1]\nsize = 8 8\nkind = back\n")};
    ByteVector first, second;
    std::string strError;
    ASSERT_TRUE(BuildTablePack(specs, s_font, first, strError)) << strError;
    ASSERT_TRUE(BuildTablePack(specs, s_font, second, strError)) << strError;
    EXPECT_EQ(first, second);
    // One picture that cannot be made fails the whole pack, even though the two before it are
    // good, and the message gives its name and kind.
    specs.push_back(Describe("[x]\nsize = 8 8\nkind = none\n"));
    EXPECT_FALSE(BuildTablePack(specs, s_font, first, strError));
    EXPECT_EQ(strError, "cannot make the picture x (kind none)");
}

TEST(Utf8Test, CharactersAndCodePointsWithMalformedBytesStandingAlone)
{
    // E4 B8 opens a three-byte character, but b cannot continue it, so each of the two bytes
    // stands alone with its own value as code point. The literal is split before b because b is a
    // hex digit and would otherwise be taken into the \xB8 escape.
    const std::string strText = u8"a两\U0001F600" "\xE4\xB8" "b";
    EXPECT_EQ(SplitUtf8(strText),
              (std::vector<std::string>{"a", u8"两", u8"\U0001F600", "\xE4", "\xB8", "b"}));
    EXPECT_EQ(DecodeUtf8(strText), (std::vector<int>{'a', 0x4E24, 0x1F600, 0xE4, 0xB8, 'b'}));
}
