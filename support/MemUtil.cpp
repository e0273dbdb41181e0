/*
 * Allocates byte blocks and does power-of-two arithmetic by shifting.
 */
#include "support/MemUtil.h"

#include <cstring>

unsigned char* AllocBuffer(unsigned len, int zero)
{
    unsigned char* block = new unsigned char[len];
    if (zero)
        std::memset(block, 0, len);
    return block;
}

int FloorLog2(int n)
{
    int halvings = 0;
    // For example, 10 goes to 5, 2 and 1, which gives 3.
    while (n > 1) {
        n >>= 1;
        ++halvings;
    }
    return halvings;
}

unsigned PowerOfTwo(int n)
{
    if (n <= 0)
        return 1;
    // Shifting a 32-bit value by 32 or more is undefined in C++, so those counts are answered
    // directly.
    return n >= 32 ? 0 : 1u << n;
}
