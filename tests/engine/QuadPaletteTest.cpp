/*
 * Builds palette blocks byte by byte and feeds them to CGlobalPalette::CopyFrom, which returns 1
 * on success and 0 on refusal. The tests cover a plain copy, an oversized count and refused input,
 * which must leave a fresh palette empty.
 */
#include "engine/QuadPalette.h"

#include <gtest/gtest.h>

#include "tests/engine/LogCapture.h"

#include <cstring>
#include <vector>

namespace {

// nEntryBytes is independent of nCount, so a block can claim more entries than it holds. szName
// may fill all 32 bytes, leaving no terminator, but must not exceed them.
std::vector<uint8_t> Quad(const char* szName, int nCount, size_t nEntryBytes)
{
    std::vector<uint8_t> b(32, 0);
    memcpy(b.data(), szName, strlen(szName));
    // Low byte first: 300 becomes 44, 1.
    b.push_back(uint8_t(nCount));
    b.push_back(uint8_t(nCount >> 8));
    for (size_t i = 0; i < nEntryBytes; ++i)
        b.push_back(uint8_t(i + 1));
    return b;
}

}  // namespace

TEST(QuadPalette, CopiesNameCountAndEntries)
{
    CGlobalPalette palette;
    palette.m_RGB[3 * 3] = 77;           // past the stored entries: kept
    const std::vector<uint8_t> b = Quad("pal", 2, 6);
    ASSERT_EQ(palette.CopyFrom(b.data(), b.size()), 1);
    EXPECT_STREQ(palette.m_szName, "pal");
    EXPECT_EQ(palette.m_nCount, 2);
    EXPECT_EQ(std::vector<uint8_t>(palette.GetRGB(), palette.GetRGB() + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(palette.m_RGB[9], 77);
}

TEST(QuadPalette, CutsTo256EntriesAndKeepsAFull32ByteName)
{
    CGlobalPalette palette;
    // 768 bytes hold 256 entries, not 300, so the count must be cut before the size is checked.
    const std::vector<uint8_t> b = Quad("0123456789abcdef0123456789abcdef", 300, 256 * 3);
    ASSERT_EQ(palette.CopyFrom(b.data(), b.size()), 1);
    EXPECT_EQ(palette.m_nCount, 256);
    EXPECT_EQ(strlen(palette.m_szName), 32u);
    EXPECT_EQ(palette.m_RGB[767], uint8_t(768));
}

TEST(QuadPalette, RefusesNullShortHeaderAndShortEntries)
{
    // Three entries need 9 bytes; this is one short.
    const std::vector<uint8_t> shortEntries = Quad("pal", 3, 8);
    // One byte below the 34-byte header.
    const std::vector<uint8_t> shortHeader(33, 0);
    CLogCapture log;
    CGlobalPalette palette;
    EXPECT_EQ(palette.CopyFrom(nullptr, 100), 0);
    EXPECT_EQ(palette.CopyFrom(shortHeader.data(), shortHeader.size()), 0);
    EXPECT_EQ(palette.CopyFrom(shortEntries.data(), shortEntries.size()), 0);
    const std::string strLog = CLogCapture::Read();
    EXPECT_NE(strLog.find("quad:"), std::string::npos);
    EXPECT_NE(strLog.find("quad:", strLog.find("quad:") + 1), std::string::npos);   // one line each
    EXPECT_EQ(palette.m_nCount, 0);
    EXPECT_STREQ(palette.m_szName, "");
}
