// Packs written by the asset tool, registered and loaded by the engine's own
// resource manager with its real picture decoder.
#include "assets/PackWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "assets/PictureMaker.h"
#include "engine/PpsDecoder.h"
#include "engine/ResourceManager.h"
#include "engine/ResourceServices.h"

namespace {

// Counts the manager's alerts instead of showing a box or ending the process, so a case can check
// afterwards that loading never asked for the end.
class CQuietAlerts : public IResourceAlerts {
public:
    void ShowMessage(const char*) override { ++m_nMessages; }
    void EndProcess(int) override { ++m_nEnds; }
    int m_nMessages = 0;
    int m_nEnds = 0;
};

class PackWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_manager.SetAlerts(&m_alerts);
        m_manager.SetPictureDecoder(&GetEnginePictureDecoder());
    }
    // Runs even when an ASSERT has left the case early, so the pack does not stay behind for the
    // next one.
    void TearDown() override { remove(kPack); }

    void WritePack(const ByteVector& bytes)
    {
        FILE* pFile = fopen(kPack, "wb");
        // A failed ASSERT leaves only this helper. The case itself goes on to its check of
        // LoadPack().
        ASSERT_NE(pFile, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), pFile);
        fclose(pFile);
    }

    static constexpr const char* kPack = "assets_pack_test.kzr";
    // Declared before m_manager and so destroyed after it: the manager holds a pointer to this
    // object.
    CQuietAlerts m_alerts;
    ResourceManager m_manager;
};

// The terminating zero is not copied, which is why the texts read back are compared with a given
// length.
ByteVector Text(const char* sz) { return ByteVector(sz, sz + strlen(sz)); }

}  // namespace

TEST_F(PackWriterTest, EntriesAreFoundByNameAndKindAndReadBackUnchanged)
{
    EngineImage picture;
    MakeBlankPicture(picture, 3, 2, 1, IMAGE_ALPHA);
    for (uint32_t i = 0; i < picture.m_nPixelBytes; ++i)
        picture.m_pPixels[i] = uint8_t(i * 11);
    const ByteVector pps = EncodePps(picture, PPS_RLE);
    CPackWriter pack;
    // The picture is found below as 牌背, without its folder and extension.
    ASSERT_EQ(pack.Add("cards/牌背.PPS", pps), 1);
    // This entry is looked up as readme.text, so the name it gets in the pack differs from the
    // file's. data.xyz keeps its name.
    ASSERT_EQ(pack.Add("readme.txt", Text("hello")), 1);
    ASSERT_EQ(pack.Add("data.xyz", Text("raw")), 1);
    // An entry without data is refused with 0 and does not enter the pack, so LoadPack() counts
    // three.
    EXPECT_EQ(pack.Add("empty.txt", ByteVector()), 0);
    WritePack(pack.Write());

    ASSERT_EQ(m_manager.LoadPack(kPack, 0, 0), 3);
    const EngineImage* pImage = m_manager.GetImage("牌背");
    ASSERT_NE(pImage, nullptr);
    ASSERT_EQ(pImage->m_nPixelBytes, picture.m_nPixelBytes);
    EXPECT_EQ(memcmp(pImage->m_pPixels, picture.m_pPixels, picture.m_nPixelBytes), 0);
    EXPECT_EQ(pImage->m_nId, m_manager.FindImage("牌背"));
    const char* pText = static_cast<const char*>(m_manager.GetObjectByName("readme.text"));
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(std::string(pText, 5), "hello");
    const char* pRaw = static_cast<const char*>(m_manager.GetObjectByName("data.xyz"));
    ASSERT_NE(pRaw, nullptr);
    EXPECT_EQ(std::string(pRaw, 3), "raw");
    EXPECT_EQ(m_alerts.m_nEnds, 0);
}

TEST_F(PackWriterTest, DemoPackPreloadsWithItsPaletteFirst)
{
    WritePack(BuildDemoPack());
    // The seven are the palette pal and the pictures digits, button, spark, back, badge and dot.
    ASSERT_EQ(m_manager.LoadPack(kPack, 0, 1), 7);
    EXPECT_EQ(m_alerts.m_nEnds, 0);
    ASSERT_NE(m_manager.FindPalette("pal"), nullptr);

    const EngineImage* pDigits = m_manager.GetImage("digits");
    ASSERT_NE(pDigits, nullptr);
    EXPECT_EQ(pDigits->m_nFrames, 10);
    // The same address, not just equal colours: the picture uses the registered palette itself, so
    // the palette must be there before the picture is loaded.
    EXPECT_EQ(pDigits->m_pPalette, m_manager.FindPalette("pal")->GetRGB());
    // Frame 1 ("1") lights the right edge only; frame 8 also the top bar.
    const uint8_t* pOne = pDigits->m_pPixels + 12 * 16;
    EXPECT_EQ(pOne[0], 0);
    // Column 11 is the last of the top row, on the right edge.
    EXPECT_EQ(pOne[11], 215);
    const uint8_t* pEight = pDigits->m_pPixels + 8 * 12 * 16;
    EXPECT_EQ(pEight[5], 215);

    const EngineImage* pButton = m_manager.GetImage("button");
    ASSERT_NE(pButton, nullptr);
    EXPECT_EQ(pButton->m_nFrames, 4);
    EXPECT_EQ(pButton->m_pPixels[3], 0);                          // a rounded-off corner
    // Four bytes per pixel with alpha last: row 14, column 40 of an 80-wide frame is (14 * 80 +
    // 40) * 4 + 3 = 4643.
    EXPECT_EQ(pButton->m_pPixels[(14 * 80 + 40) * 4 + 3], 255);   // the middle

    const EngineImage* pSpark = m_manager.GetImage("spark");
    ASSERT_NE(pSpark, nullptr);
    EXPECT_TRUE(pSpark->m_nFlags & IMAGE_GLOBAL_PALETTE);
    ASSERT_NE(pSpark->m_pDelays, nullptr);
    EXPECT_EQ(pSpark->m_pDelays[2], 80u);
    for (const char* szName : {"back", "badge", "dot"})
        EXPECT_NE(m_manager.GetImage(szName), nullptr) << szName;
}
