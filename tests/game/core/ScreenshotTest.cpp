/*
 * Checks the two steps that turn a screen into a picture file's input: building the file path from
 * folder, application name, user number and time, and converting raw screen rows to packed red,
 * green, blue bytes. Both functions are called directly with made-up times and pixels. A return of
 * 1 means the output is usable; the refusals tested return 0.
 */
#include "game/core/ScreenPixels.h"
#include "game/core/ScreenshotName.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ScreenshotName, NameIsAppUserDateAndTimeWithoutLeadingZeros)
{
    // The date is the year followed by month * 100 + day, so 7 March 2012 gives 2012 and 307. The
    // time is one number, hour * 10000 + minute * 100 + second: 9:05:03 becomes 90503 and midnight
    // a plain 0.
    struct {
        LogTime time;
        const char* pszPath;
    } const cases[] = {
        {{2012, 3, 7, 9, 5, 3}, "C:\\vmbq\\temp\\vmbq_1234_2012307_90503.jpg"},
        {{2012, 12, 31, 23, 59, 59}, "C:\\vmbq\\temp\\vmbq_1234_20121231_235959.jpg"},
        {{2013, 1, 1, 0, 0, 0}, "C:\\vmbq\\temp\\vmbq_1234_2013101_0.jpg"},
    };
    for (const auto& c : cases)
    {
        CString strPath;
        EXPECT_EQ(MakeScreenshotPath("C:\\vmbq\\", "vmbq", 1234, c.time, strPath), 1);
        EXPECT_EQ(std::string(strPath), c.pszPath);
    }
}

TEST(ScreenshotName, APathBeyondAPathBufferIsRefused)
{
    CLogCapture log("GameCoreShot");
    const std::string strFolder = std::string(MAX_PATH - 33, 'x') + "\\";
    // 227 + 1 + 32 bytes.
    CString strPath = "unchanged";
    // The 260 bytes equal MAX_PATH and leave no place for the terminating null. A refusal must
    // also clear the old text from strPath.
    EXPECT_EQ(MakeScreenshotPath(strFolder.c_str(), "vmbq", 1234, {2012, 3, 7, 9, 5, 3}, strPath), 0);
    EXPECT_TRUE(strPath.IsEmpty());
    EXPECT_NE(log.Text().find("截图路径过长"), std::string::npos);
    // One byte shorter fits exactly.
    EXPECT_EQ(MakeScreenshotPath(strFolder.c_str() + 1, "vmbq", 1234, {2012, 3, 7, 9, 5, 3}, strPath), 1);
    EXPECT_EQ(strPath.GetLength(), MAX_PATH - 1);
}

TEST(ScreenPixels, SixteenBitValuesExpandToFullRange)
{
    // The expected bytes follow (value + 1) * 8, except that 0 stays 0 and 31 is capped at 255: 2
    // gives 24 and 30 gives 248.
    struct {
        int nValue;
        BYTE nByte;
    } const cases[] = {{0, 0}, {1, 16}, {2, 24}, {30, 248}, {31, 255}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nValue);
        // Red, green and blue each in a pixel of their own.
        const int arrPixels[] = {c.nValue << 10, c.nValue << 5, c.nValue};
        std::vector<BYTE> bits;
        for (int nPixel : arrPixels)
            bits.insert(bits.end(), {static_cast<BYTE>(nPixel), static_cast<BYTE>(nPixel >> 8)});
        bits.insert(bits.end(), {0xAB, 0xAB});  // row padding
        // The 0x77 fill proves that the zero bytes are written too and not just left over.
        std::vector<BYTE> rgb(9, 0x77);
        ASSERT_EQ(ScreenRowsToRgb(bits.data(), 16, 3, 1, 8, rgb.data()), 1);
        const std::vector<BYTE> want = {c.nByte, 0, 0, 0, c.nByte, 0, 0, 0, c.nByte};
        EXPECT_EQ(rgb, want);
    }
}

TEST(ScreenPixels, RowsHonourTheirPaddingAndKeepTheirOrder)
{
    // Two rows of three pixels: 16 bits with 2 bytes of padding per row, and
    // 32 bits (blue, green, red, unused) without.
    const std::vector<BYTE> bits16 = {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xAB, 0xAB,
                                      0xFF, 0x7F, 0x00, 0x00, 0x21, 0x04, 0xAB, 0xAB};
    // Pixels are little-endian with five bits a colour: 00 7C is 0x7C00, red 31, hence 255. 21 04
    // is 0x0421, the value 1 in all three colours, hence 16.
    const std::vector<BYTE> want16 = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 16, 16, 16};
    const std::vector<BYTE> bits32 = {1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99, 10, 11, 12, 99, 13, 14, 15, 99, 16, 17, 18, 99};
    const std::vector<BYTE> want32 = {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 15, 14, 13, 18, 17, 16};
    std::vector<BYTE> rgb(18);
    ASSERT_EQ(ScreenRowsToRgb(bits16.data(), 16, 3, 2, 8, rgb.data()), 1);
    EXPECT_EQ(rgb, want16);
    ASSERT_EQ(ScreenRowsToRgb(bits32.data(), 32, 3, 2, 12, rgb.data()), 1);
    EXPECT_EQ(rgb, want32);
}

TEST(ScreenPixels, OtherDepthsAreNotConverted)
{
    const BYTE bits[12] = {};
    BYTE rgb[12] = {};
    // Twelve bytes hold three pixels at either depth, so it is the depth that is refused.
    for (int nDepth : {8, 24})
        EXPECT_EQ(ScreenRowsToRgb(bits, nDepth, 3, 1, 12, rgb), 0);
}
