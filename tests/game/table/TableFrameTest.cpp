// A frame of the table after a small deal, compared with the reference
// picture kept beside this file. On a mismatch the frame and a picture of
// the differing pixels are written to the test's folder.

#include "TableSceneFixture.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_FOPEN_WARNINGS
#include <stb_image_write.h>
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <cstdlib>
#include <memory>

namespace {

// A channel counts as off only when it differs by more than this: 100 against 124 still matches,
// 100 against 125 does not.
const int kChannelTolerance = 24;
// Text goes through the system's glyphs, which differ between builds.
const double kMaxDifferingShare = 0.02;

std::string ReferencePath()
{
    // Without the variable the path is relative to the working directory, one level up.
    const char* pszSource = getenv("VMBQ_SOURCE_DIR");
    return std::string(pszSource ? pszSource : "..") + "/tests/game/table/reference/table_frame.png";
}

std::vector<uint8_t> ReadFile(const std::string& strPath)
{
    // A file that cannot be opened gives the same empty vector as an empty one, and the test
    // treats both as no reference.
    std::vector<uint8_t> bytes;
    if (FILE* pFile = fopen(strPath.c_str(), "rb")) {
        uint8_t buffer[65536];
        for (size_t n; (n = fread(buffer, 1, sizeof(buffer), pFile)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + n);
        fclose(pFile);
    }
    return bytes;
}

std::vector<uint8_t> ToRgb(const CFrameSurface& frame)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(frame.GetWidth()) * frame.GetHeight() * 3);
    for (int i = 0; i < frame.GetWidth() * frame.GetHeight(); ++i) {
        // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the top byte is dropped.
        // 0xFF102030 becomes 16, 32, 48.
        const uint32_t p = frame.GetPixels()[i];
        rgb[i * 3] = static_cast<uint8_t>(p >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(p >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(p);
    }
    return rgb;
}

}  // namespace

TEST_F(TableSceneTest, AFrameAfterADealMatchesTheReferencePicture)
{
    RegisterPictures();
    Start(0);
    // Chair 0 takes wall sprites 56 to 61 and chairs 1 to 3 take 6 to 11, 12 to 17 and 18 to 23,
    // so no sprite is dealt twice and 100 stays free for the open card.
    for (int nChair = 0; nChair < 4; ++nChair)
        for (int i = 0; i < 6; ++i)
            m_scene.GetSeat(nChair)->TakeCard(m_scene.TakeFromWall(nChair * 6 + i + (nChair == 0 ? 56 : 0)));
    CCardSprite* pOpen = m_scene.TakeFromWall(100);
    m_scene.GetSeat(1)->TakeCard(pOpen);
    m_scene.GetSeat(1)->ReleaseOpenCard(pOpen);
    pOpen->m_bFaceUp = 1;
    pOpen->Refresh();
    m_scene.Layout();
    UINT t = 100;
    // Forty steps of 30 ms carry the clock from 100 to 1300.
    for (int i = 0; i < 40; ++i) {   // the glides and fades run out
        CFakeClock::Set(t += 30);
        m_scene.RunFrameTick();
    }
    const CFrameSurface* pFrame = m_scene.GetPresented();
    ASSERT_NE(pFrame, nullptr);
    const int w = pFrame->GetWidth(), h = pFrame->GetHeight();
    const std::vector<uint8_t> actual = ToRgb(*pFrame);

    int rw = 0, rh = 0, n = 0;
    const std::vector<uint8_t> png = ReadFile(ReferencePath());
    // The final 3 makes the decoder deliver three channels whatever the file holds, which matches
    // the layout of ToRgb.
    std::unique_ptr<uint8_t, void (*)(void*)> reference(
        png.empty() ? nullptr : stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &rw, &rh, &n, 3),
        stbi_image_free);
    // The sizes must agree before the loop runs, since it indexes the reference with offsets taken
    // from the frame.
    bool bMatch = reference && rw == w && rh == h;
    std::vector<uint8_t> diff(actual.size(), 0);
    int nDiffering = 0;
    for (size_t i = 0; bMatch && i < actual.size(); i += 3) {
        bool bOff = false;
        for (int c = 0; c < 3; ++c)
            bOff |= abs(actual[i + c] - reference.get()[i + c]) > kChannelTolerance;
        if (bOff) {
            ++nDiffering;
            // Only the red byte is set, so differing pixels show red on black.
            diff[i] = 255;
        }
    }
    // At 1024 by 768 the limit of 0.02 lets 15728 of 786432 pixels differ. If the comparison was
    // skipped the share is 0, and the reference and size checks below report the failure instead.
    const double dShare = static_cast<double>(nDiffering) / (static_cast<double>(w) * h);
    bMatch = bMatch && dShare <= kMaxDifferingShare;
    if (!bMatch) {
        stbi_write_png("table_frame_actual.png", w, h, 3, actual.data(), w * 3);
        if (reference)
            stbi_write_png("table_frame_diff.png", w, h, 3, diff.data(), w * 3);
    }
    EXPECT_TRUE(reference) << "no reference at " << ReferencePath();
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    EXPECT_LE(dShare, kMaxDifferingShare) << nDiffering << " pixels differ; see table_frame_diff.png";
}
