// The common pack and palette in the build's bin/, read the way the table
// scene reads them: the palette from skins\Common, the pack from
// skins\common\common.kzr with preloading, every picture by its GBK name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/EngineImage.h"
#include "engine/ResourceManager.h"
#include "engine/ResourceServices.h"

namespace {

// Loads the built palette and picture pack once through the resource manager and checks sizes,
// frames and pixels against what the table expects. The counting alerts stand in for message boxes
// and process exit, so a loading problem shows up as a count instead of stopping the run. The
// fixture keeps the manager, the palette and the entry count for all tests, which only read them.
// The tables and cell constants describe the layout, and Pixel and InkOfCell turn cell positions
// into colours.
class CCountingAlerts : public IResourceAlerts {
public:
    void ShowMessage(const char*) override { ++m_nMessages; }
    void EndProcess(int) override { ++m_nEnds; }
    int m_nMessages = 0;
    int m_nEnds = 0;
};

// The size is that of a single frame; the pixel block holds nFrames of them.
struct PictureSize {
    const char* szName;
    int nWidth;
    int nHeight;
    int nFrames;
};

// Every picture the table names, with the frame size and frame count the
// scene cuts it by: card cells 25 px at a 26 px pitch, image buttons of four
// states, operation buttons of six 28 x 51 cells, digit sets of ten cells.
const PictureSize kPictures[] = {
    {"大字牌桌面", 1280, 800, 1},   {"logo1", 440, 277, 1},
    {"提示框", 240, 80, 1},         {"光晕", 35, 130, 1},
    {"等待操作", 200, 44, 1},       {"托管中", 160, 45, 1},
    {"基础银", 100, 40, 1},         {"基础分基础银数字", 200, 40, 2},
    {"结算框", 460, 520, 1},        {"结果框关闭按钮", 80, 32, 4},
    {"结果框继续按钮", 80, 32, 4},  {"结果框胡单元数字", 130, 16, 1},
    {"结果框胡总数字", 190, 20, 1}, {"荒庄", 160, 100, 1},
    {"胡效果", 120, 120, 1},        {"吃效果", 100, 100, 1},
    {"碰效果", 100, 100, 1},        {"杠效果", 100, 100, 1},
    {"天胡印章", 61, 76, 1},        {"地胡印章", 61, 76, 1},
    {"大胡印章", 61, 76, 1},        {"自摸胡印章", 61, 76, 1},
    {"partical", 100, 20, 1},       {"lumenwisp", 300, 200, 1},
    {"开始按钮", 110, 44, 4},       {"排序按钮", 62, 26, 4},
    {"托管按钮", 62, 26, 4},        {"截图按钮", 62, 26, 4},
    {"普通话按钮", 62, 26, 4},      {"苍屿话按钮", 62, 26, 4},
    {"请求看牌", 88, 30, 4},        {"过吃碰杠胡消", 168, 51, 1},
    {"大字牌技能栏左", 10, 61, 1},  {"大字牌技能栏右", 10, 61, 1},
    {"大字牌技能栏中", 36, 61, 1},  {"准备", 64, 32, 1},
    {"庄", 36, 36, 1},              {"断线", 44, 44, 4},
    {"岚川数字1", 240, 36, 1},      {"岚川数字2", 240, 36, 1},
    {"岚川数字3", 240, 36, 1},      {"长牌牌面", 910, 120, 1},
    {"牌面竖", 120, 910, 1},        {"牌背", 25, 120, 1},
};

const int kCardWidth = 25;
const int kCardHeight = 120;
// Cell n begins at x = 26 * n and its 25 columns are followed by one clear column. The 910 px
// atlas has room for 35 cells, of which the cards take the first 33.
const int kCardPitch = 26;
const int kKinds = 5;
const int kCardCells = 33;  // codes 1-7, 9-15, 17-23, 25-31 and 33-37

// Atlas cell of a card: seven shapes per colour, five extra cards.
int CellOf(int nKind, int nShape) { return nKind * 7 + nShape - 1; }

class TablePackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pManager = new ResourceManager();
        // Alerts and decoder are set before anything is loaded, so that the palette and the
        // preloaded pictures already go through them.
        s_pManager->SetAlerts(&s_alerts);
        s_pManager->SetPictureDecoder(&GetEnginePictureDecoder());
        s_pPalette = s_pManager->LoadPaletteFile("skins\\Common\\pal.quad", 0);
        s_nEntries = s_pManager->LoadPack("skins\\common\\common.kzr", 0, 1);
    }
    static void TearDownTestSuite()
    {
        delete s_pManager;
        s_pManager = nullptr;
    }

    static const uint8_t* Pixel(const EngineImage& image, int x, int y)
    {
        // Rows are stored top down with 4 bytes a pixel in the order blue, green, red, alpha. The
        // position is counted from the start of the block, so this reads the first frame, and the
        // caller has to keep x and y within it.
        return image.m_pPixels + (size_t(y) * image.m_nWidth + x) * 4;
    }

    // Mean colour of the opaque pixels in the top 28 rows of a long card
    // cell that are far from the face's own dark ground: the character.
    static void InkOfCell(const EngineImage& atlas, int nCell, double rgb[3], int& nCount)
    {
        rgb[0] = rgb[1] = rgb[2] = 0;
        nCount = 0;
        // Rows 3 to 26 and columns 2 to 22 of the cell, a box of 21 x 24, leave out the card's
        // edge.
        for (int y = 3; y < 27; ++y)
            for (int x = nCell * kCardPitch + 2; x < nCell * kCardPitch + kCardWidth - 2; ++x) {
                const uint8_t* p = Pixel(atlas, x, y);
                // Ink is a fully opaque pixel whose three channels average above 110; darker ones
                // count as ground.
                if (p[3] == 255 && p[0] + p[1] + p[2] > 3 * 110) {
                    // The bytes are blue first, so they are swapped here to give rgb in red,
                    // green, blue order.
                    rgb[0] += p[2], rgb[1] += p[1], rgb[2] += p[0];
                    ++nCount;
                }
            }
        // Without any ink the sums stay 0 and the division is skipped; the caller sees this in
        // nCount.
        for (int i = 0; i < 3 && nCount; ++i)
            rgb[i] /= nCount;
    }

    static CCountingAlerts s_alerts;
    static ResourceManager* s_pManager;
    static CGlobalPalette* s_pPalette;
    static int s_nEntries;
};

CCountingAlerts TablePackTest::s_alerts;
ResourceManager* TablePackTest::s_pManager = nullptr;
CGlobalPalette* TablePackTest::s_pPalette = nullptr;
int TablePackTest::s_nEntries = 0;

}  // namespace

TEST_F(TablePackTest, PaletteAndPackLoadWithoutAlerts)
{
    ASSERT_NE(s_pPalette, nullptr);
    EXPECT_STREQ(s_pPalette->m_szName, "pal");
    EXPECT_EQ(s_pPalette->m_nCount, 256);
    // The count has to match exactly, so a picture added to the pack also needs a row in
    // kPictures.
    EXPECT_EQ(s_nEntries, int(sizeof(kPictures) / sizeof(kPictures[0])));
    EXPECT_EQ(s_alerts.m_nMessages, 0);
    EXPECT_EQ(s_alerts.m_nEnds, 0);
}

TEST_F(TablePackTest, EveryPictureIsFoundWithItsFrameSizeAndCount)
{
    for (const PictureSize& picture : kPictures) {
        SCOPED_TRACE(picture.szName);
        ASSERT_NE(s_pManager->FindImage(picture.szName), 0u);
        const EngineImage* pImage = s_pManager->GetImage(picture.szName);
        ASSERT_NE(pImage, nullptr);
        EXPECT_EQ(pImage->m_nWidth, picture.nWidth);
        EXPECT_EQ(pImage->m_nHeight, picture.nHeight);
        EXPECT_EQ(pImage->m_nFrames, picture.nFrames);
        ASSERT_EQ(pImage->BytesPerPixel(), 4);
        // The byte count covers all frames: 开始按钮 has 110 * 44 * 4 frames * 4 bytes = 77440.
        EXPECT_EQ(pImage->m_nPixelBytes, uint32_t(picture.nWidth) * picture.nHeight * picture.nFrames * 4);
    }
}

TEST_F(TablePackTest, ButtonStatesAreDifferentFrames)
{
    for (const char* szName : {"开始按钮", "排序按钮", "结果框继续按钮", "请求看牌"}) {
        SCOPED_TRACE(szName);
        const EngineImage* pImage = s_pManager->GetImage(szName);
        ASSERT_NE(pImage, nullptr);
        const size_t nFrame = pImage->m_nPixelBytes / pImage->m_nFrames;
        // Every pair is compared, six for four states, so two states that look the same fail even
        // when they are not neighbours.
        for (int a = 0; a < pImage->m_nFrames; ++a)
            for (int b = a + 1; b < pImage->m_nFrames; ++b)
                EXPECT_NE(memcmp(pImage->m_pPixels + a * nFrame, pImage->m_pPixels + b * nFrame, nFrame), 0)
                    << "frames " << a << " and " << b;
    }
}

TEST_F(TablePackTest, CardCellsAreSeparatedByClearColumns)
{
    const EngineImage* pAtlas = s_pManager->GetImage("长牌牌面");
    ASSERT_NE(pAtlas, nullptr);
    for (int nCell = 0; nCell < kCardCells; ++nCell) {
        // For cell 0 the gap is column 25, and for the last cell, 32, it is column 857. A clear
        // gap keeps a neighbour's pixels from showing at a card's edge.
        const int xGap = nCell * kCardPitch + kCardWidth;
        int nOpaqueInCell = 0;
        for (int y = 0; y < kCardHeight; ++y) {
            EXPECT_EQ(Pixel(*pAtlas, xGap, y)[3], 0) << "cell " << nCell << " row " << y;
            // The middle column, 12 for cell 0, must be opaque over all 120 rows, which shows that
            // the cell holds a full-height card and not just a clear gap.
            nOpaqueInCell += Pixel(*pAtlas, nCell * kCardPitch + kCardWidth / 2, y)[3] == 255;
        }
        EXPECT_EQ(nOpaqueInCell, kCardHeight) << "cell " << nCell;
    }
}

TEST_F(TablePackTest, CardCharactersShowTheFiveColoursApart)
{
    const EngineImage* pAtlas = s_pManager->GetImage("长牌牌面");
    ASSERT_NE(pAtlas, nullptr);
    // The colour of each kind is taken from its 车 (the extra cards' 男).
    double ink[kKinds][3];
    for (int nKind = 0; nKind < kKinds; ++nKind)
        for (int nShape = 1; nShape <= (nKind < 4 ? 7 : 5); ++nShape) {
            double rgb[3];
            int nCount = 0;
            // Only shape 4 keeps its colour; the others are measured for their pixel count alone.
            // Kind 2, shape 4 is cell 2 * 7 + 4 - 1 = 17, starting at x = 442.
            InkOfCell(*pAtlas, CellOf(nKind, nShape), nShape == 4 ? ink[nKind] : rgb, nCount);
            // A character covers a good part of the 21 x 24 box it stands in.
            EXPECT_GT(nCount, 60) << "kind " << nKind << " shape " << nShape;
        }
    for (int a = 0; a < kKinds; ++a)
        for (int b = a + 1; b < kKinds; ++b) {
            // Straight-line distance between the mean colours in RGB, with channels from 0 to 255.
            const double d = std::sqrt(std::pow(ink[a][0] - ink[b][0], 2) + std::pow(ink[a][1] - ink[b][1], 2) +
                                       std::pow(ink[a][2] - ink[b][2], 2));
            EXPECT_GT(d, 80.0) << "kinds " << a << " and " << b;
        }
}

TEST_F(TablePackTest, UprightAtlasIsTheLongOneTurnedLeft)
{
    const EngineImage* pLong = s_pManager->GetImage("长牌牌面");
    const EngineImage* pTall = s_pManager->GetImage("牌面竖");
    ASSERT_NE(pLong, nullptr);
    ASSERT_NE(pTall, nullptr);
    // One cell from each colour group. The steps of 7 and 3 end exactly on row 119 and column 24,
    // so both edges of the card are sampled.
    for (int nCell : {0, 8, 17, 27, 32})
        for (int y = 0; y < kCardHeight; y += 7)
            for (int x = 0; x < kCardWidth; x += 3) {
                // A point (x, y) of the upright card lands at (y, 24 - x) of the lying one.
                const uint8_t* pA = Pixel(*pLong, nCell * kCardPitch + x, y);
                // Each cell is turned in its own place and the cells keep their order from top to
                // bottom. Cell 8 fills rows 208 to 232, with its x = 0 column in row 232; turning
                // the whole atlas at once would put the first cell at the bottom.
                const uint8_t* pB = Pixel(*pTall, y, nCell * kCardPitch + kCardWidth - 1 - x);
                ASSERT_EQ(memcmp(pA, pB, 4), 0) << "cell " << nCell << " at " << x << "," << y;
            }
}

TEST_F(TablePackTest, DigitSetsHoldTenSeparateDigits)
{
    for (const char* szName : {"岚川数字1", "岚川数字2", "岚川数字3", "结果框胡单元数字", "结果框胡总数字", "基础分基础银数字"}) {
        SCOPED_TRACE(szName);
        const EngineImage* pImage = s_pManager->GetImage(szName);
        ASSERT_NE(pImage, nullptr);
        // The ten cells share the width evenly, for example 240 / 10 = 24 or 130 / 10 = 13 px.
        const int nCell = pImage->m_nWidth / 10;
        for (int d = 0; d < 10; ++d) {
            int nInked = 0, nEdge = 0;
            for (int y = 0; y < pImage->m_nHeight; ++y) {
                for (int x = d * nCell; x < (d + 1) * nCell; ++x)
                    nInked += Pixel(*pImage, x, y)[3] > 128;
                nEdge += Pixel(*pImage, d * nCell, y)[3] > 128;
            }
            // More inked pixels than rows means over one a row on average, so an empty or nearly
            // empty cell fails.
            EXPECT_GT(nInked, pImage->m_nHeight) << "digit " << d;
            // Only alpha above 128 counts, so a faint smoothed fringe may reach the edge but a
            // solid stroke may not.
            EXPECT_EQ(nEdge, 0) << "digit " << d << " touches its cell's left edge";
        }
    }
}
