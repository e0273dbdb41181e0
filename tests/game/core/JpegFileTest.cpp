#include "game/core/JpegFile.h"

#include "engine/EngineImage.h"
#include "platform/image/ImageDecode.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

const char kLogBase[] = "GameCoreJpeg";

struct Rgb {
    BYTE r, g, b;
};

// Solid 16 x 16 quarters fall on whole coding blocks, so each quarter comes
// back as its colour up to rounding and quantisation of its one level; only
// the pixel rows and columns beside an inner edge blend with the neighbour
// when the halved colour planes are widened again.
const int kSide = 32;
const int kTolerance = 8;
const Rgb kTopLeft = {220, 30, 40}, kTopRight = {20, 200, 60}, kBottomLeft = {30, 60, 210},
          kBottomRight = {250, 250, 250};

Rgb QuarterColour(int x, int yFromTop)
{
    if (yFromTop < kSide / 2)
        return x < kSide / 2 ? kTopLeft : kTopRight;
    return x < kSide / 2 ? kBottomLeft : kBottomRight;
}

// The picture in the writer's layout: bottom row first.
std::vector<BYTE> QuartersBottomUp()
{
    std::vector<BYTE> rgb;
    for (int row = 0; row < kSide; ++row)
        for (int x = 0; x < kSide; ++x)
        {
            const Rgb c = QuarterColour(x, kSide - 1 - row);
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
        }
    return rgb;
}

std::string ReadBytes(const char* pszPath)
{
    std::ifstream in(pszPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const char* pszPath)
{
    std::FILE* pFile = std::fopen(pszPath, "rb");
    if (pFile)
        std::fclose(pFile);
    return pFile != nullptr;
}

// The start-of-frame marker of the file: 0xC0 baseline, 0xC2 progressive;
// 0 when the segments before the scan hold none.
int FrameMarker(const std::string& bytes)
{
    size_t i = 2;
    while (i + 4 <= bytes.size() && static_cast<BYTE>(bytes[i]) == 0xFF)
    {
        const int nMarker = static_cast<BYTE>(bytes[i + 1]);
        if (nMarker >= 0xC0 && nMarker <= 0xCF && nMarker != 0xC4 && nMarker != 0xC8 && nMarker != 0xCC)
            return nMarker;
        if (nMarker == 0xDA)
            return 0;
        i += 2 + (static_cast<BYTE>(bytes[i + 2]) << 8 | static_cast<BYTE>(bytes[i + 3]));
    }
    return 0;
}

class CRecordingAlerts : public IJpegFileAlerts
{
public:
    void ShowCannotOpen(const char* pszMessage) override { m_strShown += pszMessage; }
    std::string m_strShown;
};

class JpegFileTest : public ::testing::Test
{
protected:
    CLogCapture m_log{kLogBase};
    CRecordingAlerts m_alerts;
    JpegFile m_writer{m_alerts};
};

}  // namespace

TEST_F(JpegFileTest, WritesABaselineFileTopRowFirstInItsColours)
{
    const char kPath[] = "JpegFileTest-quarters.jpg";
    const std::vector<BYTE> rgb = QuartersBottomUp();
    ASSERT_EQ(m_writer.WriteRgbToFile(kPath, rgb.data(), kSide, kSide, 75), 1);

    const std::string bytes = ReadBytes(kPath);
    std::remove(kPath);
    EXPECT_EQ(FrameMarker(bytes), 0xC0);
    EngineImage image;
    ASSERT_EQ(DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), ".jpg", image), 1);
    ASSERT_EQ(image.m_nWidth, kSide);
    ASSERT_EQ(image.m_nHeight, kSide);
    auto besideEdge = [](int v) { return v == kSide / 2 - 1 || v == kSide / 2; };
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            if (besideEdge(x) || besideEdge(y))
                continue;
            const uint8_t* pPixel = image.m_pPixels + (y * kSide + x) * 4;  // B, G, R, A
            const Rgb want = QuarterColour(x, y);
            ASSERT_NEAR(pPixel[2], want.r, kTolerance) << x << "," << y;
            ASSERT_NEAR(pPixel[1], want.g, kTolerance) << x << "," << y;
            ASSERT_NEAR(pPixel[0], want.b, kTolerance) << x << "," << y;
        }
    EXPECT_EQ(m_alerts.m_strShown, "");
}

TEST_F(JpegFileTest, AFileThatCannotBeOpenedIsAlertedAndNotWritten)
{
    const char kPath[] = "JpegFileTest-no-such-folder\\shot.jpg";
    const std::vector<BYTE> rgb = QuartersBottomUp();
    EXPECT_EQ(m_writer.WriteRgbToFile(kPath, rgb.data(), kSide, kSide, 75), 0);
    EXPECT_EQ(m_alerts.m_strShown, std::string("JpegFile :\nCan't open ") + kPath + "\n");
    EXPECT_FALSE(FileExists("JpegFileTest-no-such-folder/shot.jpg"));
}

TEST_F(JpegFileTest, RefusedWritesLeaveNoFileAndNoAlert)
{
    const std::vector<BYTE> rgb = QuartersBottomUp();
    const std::string strLongPath = std::string(MAX_PATH - 4, 'a') + ".jpg";
    const char kEmptyPath[] = "JpegFileTest-empty.jpg";
    struct {
        const char* pszPath;
        const BYTE* pRgb;
        int nWidth;
        const char* pszLogged;  // null: nothing to log
    } const cases[] = {
        {"JpegFileTest-null.jpg", nullptr, kSide, nullptr},
        {strLongPath.c_str(), rgb.data(), kSide, "JPEG文件路径过长"},
        // libjpeg itself refuses a picture without columns.
        {kEmptyPath, rgb.data(), 0, "libjpeg: "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszPath);
        EXPECT_EQ(m_writer.WriteRgbToFile(c.pszPath, c.pRgb, c.nWidth, kSide, 75), 0);
        EXPECT_FALSE(FileExists(c.pszPath));
        if (c.pszLogged)
        {
            EXPECT_NE(m_log.Text().find(c.pszLogged), std::string::npos);
        }
    }
    EXPECT_EQ(m_alerts.m_strShown, "");
}

#ifndef _WIN32
// A write that fails part way, like one on a full disk, is reported and its
// file removed, and the program goes on.
TEST_F(JpegFileTest, AFailingWriteIsReportedAndItsFileRemoved)
{
    const char kPath[] = "JpegFileTest-full.jpg";
    std::remove(kPath);
    ASSERT_EQ(symlink("/dev/full", kPath), 0);
    const std::vector<BYTE> rgb = QuartersBottomUp();
    EXPECT_EQ(m_writer.WriteRgbToFile(kPath, rgb.data(), kSide, kSide, 75), 0);
    EXPECT_NE(m_log.Text().find("JPEG文件JpegFileTest-full.jpg未能写入"), std::string::npos);
    EXPECT_NE(access(kPath, F_OK), 0);  // the link is gone, the device stays
    EXPECT_EQ(access("/dev/full", F_OK), 0);
}
#endif
