/*
 * Compares the CRC-32 class with a slow bitwise reference, both in one call and fed in pieces.
 */
#include "net/Crc32.h"

#include <gtest/gtest.h>

#include <vector>

// Bit by bit, straight from the polynomial.
static uint32_t ReferenceCrc(const std::vector<uint8_t>& bytes, size_t n)
{
    // The value starts as all ones and is inverted at the end; bits are taken lowest first, hence
    // the right shift.
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

TEST(Crc32, CheckValue)
{
    EXPECT_EQ(0xCBF43926u, CCrc32().Compute("123456789", 9));
    // A null pointer gives 0 even with a length of 9, and so does a zero length.
    EXPECT_EQ(0u, CCrc32().Compute(nullptr, 9));
    EXPECT_EQ(0u, CCrc32().Compute("1", 0));
}

TEST(Crc32, MatchesTheBitwiseFormAtEveryLengthAndAlignment)
{
    std::vector<uint8_t> bytes(80);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 131 + 17);
    CCrc32 crc;
    for (size_t n = 1; n < 40; ++n) {
        ASSERT_EQ(ReferenceCrc(bytes, n), crc.Compute(bytes.data(), n)) << n;
        // Fed in two pieces at an odd boundary: the running value carries over.
        uint32_t running = 0xFFFFFFFFu;
        // For n of 1 and 2 the first piece is empty, so Update must then leave the running value
        // alone. It does not invert at the end either, hence the ~ in the comparison.
        size_t nFirst = n / 3;
        crc.Update(bytes.data(), nFirst, running);
        crc.Update(bytes.data() + nFirst, n - nFirst, running);
        ASSERT_EQ(ReferenceCrc(bytes, n), ~running) << n;
    }
}
