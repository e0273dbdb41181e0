/*
 * Writes key files with a known byte pattern and checks how they are split into two blocks of 128
 * bytes, and what remains in the caller's struct when reading fails. The last test compares the
 * key the program loads with the one of the checkout.
 */
#include "support/KeyFile.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

void WriteBytes(const char* pszPath, size_t n)
{
    std::ofstream out(pszPath, std::ios::binary | std::ios::trunc);
    // The step 7 is odd, so the first 256 bytes all differ and a swapped or shifted block shows.
    // Byte 128 is 897 mod 256 = 129.
    for (size_t i = 0; i < n; ++i)
        out.put(static_cast<char>(i * 7 + 1));
}

TEST(KeyFile, ReadsTheTwoBlocksInOrder)
{
    WriteBytes("keyfile_full.key", 260);  // bytes past the blocks are ignored
    DeploymentKeys keys;
    ASSERT_EQ(1, ReadKeyFile("keyfile_full.key", &keys));
    EXPECT_EQ(1, keys.abGameKey[0]);
    EXPECT_EQ(uint8_t(127 * 7 + 1), keys.abGameKey[127]);
    EXPECT_EQ(uint8_t(128 * 7 + 1), keys.abHallKey[0]);
    EXPECT_EQ(uint8_t(255 * 7 + 1), keys.abHallKey[127]);
    std::remove("keyfile_full.key");
}

TEST(KeyFile, ShortOrMissingFileIsRefusedWithoutItsBytes)
{
    CLogCapture log("keyfile");
    // One byte less than the two blocks need.
    WriteBytes("keyfile_short.key", 255);
    DeploymentKeys keys;
    // Filled with a non-zero value, so the zeros found below must come from ReadKeyFile.
    std::memset(&keys, 0xAA, sizeof keys);
    EXPECT_EQ(0, ReadKeyFile("keyfile_short.key", &keys));
    const DeploymentKeys zero{};
    EXPECT_EQ(0, std::memcmp(&zero, &keys, sizeof keys));
    EXPECT_EQ(0, ReadKeyFile("keyfile_missing.key", &keys));
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("key file keyfile_short.key is short: 255 of 256 bytes"));
    EXPECT_NE(std::string::npos, text.find("key file keyfile_missing.key cannot be opened"));
    std::remove("keyfile_short.key");
}

// The programs of every preset (the stand-in server of the host build, the
// client and hall of the Windows build) read the checkout's one key.
TEST(KeyFile, TheProgramsKeyIsTheCheckoutsKey)
{
    DeploymentKeys beside, checkout;
    ASSERT_EQ(1, LoadDeploymentKeys(&beside));
    ASSERT_EQ(1, ReadKeyFile(VMBQ_CHECKOUT_KEY, &checkout));
    EXPECT_EQ(0, std::memcmp(&beside, &checkout, sizeof beside));
}

}  // namespace
