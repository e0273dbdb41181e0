/*
 * Checks the edges of two power-of-two helpers and the zeroing of a requested buffer.
 */
#include "support/MemUtil.h"

#include <gtest/gtest.h>

TEST(MemUtil, FloorLog2CountsHalvings)
{
    // 1023 reaches 1 after nine halvings and 1024 after ten; values below 1 give 0.
    const struct { int n, expected; } cases[] = {
        {-5, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 1}, {1023, 9}, {1024, 10}, {0x7FFFFFFF, 30},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloorLog2(c.n), c.expected) << c.n;
}

TEST(MemUtil, PowerOfTwoShiftsOne)
{
    // Negative exponents count as 0, and from 32 on the bit has left the 32-bit result.
    const struct { int n; unsigned expected; } cases[] = {
        {-3, 1}, {0, 1}, {1, 2}, {10, 1024}, {31, 0x80000000u}, {32, 0}, {100, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PowerOfTwo(c.n), c.expected) << c.n;
}

TEST(MemUtil, AllocBufferZeroesOnRequest)
{
    unsigned char* block = AllocBuffer(4096, 1);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(block[i], 0) << i;
    delete[] block;
}
