/*
 * Checks the random bytes and the identifiers made from them, including what happens when the
 * source of randomness fails. MakeUniqueId fills an empty buffer and refuses one that already
 * holds text, so the tests start from "" wherever an identifier is expected.
 */
#include "support/UniqueId.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Returns 0, the failure result, without touching the buffer.
int FailingSource(unsigned char*, int)
{
    return 0;
}

bool IsLowerHex(const std::string& text)
{
    return text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

} // namespace

TEST(UniqueId, RandomBytesFillsEveryByte)
{
    // 37 bytes span more than two of the system's 16-byte pieces. Two fills
    // that agree, or a fill that leaves the marker pattern, mean a fault.
    unsigned char first[37];
    unsigned char second[37];
    std::memset(first, 0xA5, sizeof first);
    std::memset(second, 0xA5, sizeof second);
    ASSERT_EQ(RandomBytes(first, sizeof first), 1);
    ASSERT_EQ(RandomBytes(second, sizeof second), 1);
    EXPECT_NE(std::memcmp(first, second, sizeof first), 0);
    // The last 5 bytes lie past two full pieces; comparing them alone catches a tail left
    // unfilled, which the comparison of the whole would miss.
    EXPECT_NE(std::memcmp(first + 32, second + 32, 5), 0);
}

TEST(UniqueId, MakesThirtyLowercaseHexDigits)
{
    char first[UNIQUE_ID_DIGITS + 1] = "";
    char second[UNIQUE_ID_DIGITS + 1] = "";
    ASSERT_EQ(MakeUniqueId(first), 1);
    ASSERT_EQ(MakeUniqueId(second), 1);
    EXPECT_EQ(std::strlen(first), 30u);
    EXPECT_TRUE(IsLowerHex(first)) << first;
    EXPECT_STRNE(first, second);
}

TEST(UniqueId, LeavesANonEmptyBufferAlone)
{
    char buf[UNIQUE_ID_DIGITS + 1] = "kept";
    EXPECT_EQ(MakeUniqueId(buf), 0);
    EXPECT_STREQ(buf, "kept");
}

TEST(UniqueId, FailedRandomSourceGivesNoId)
{
    char buf[UNIQUE_ID_DIGITS + 1] = "";
    EXPECT_EQ(MakeUniqueIdFrom(buf, FailingSource), 0);
    EXPECT_STREQ(buf, "");
}
