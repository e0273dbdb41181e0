#include "rules/RandomSource.h"

#include <cstdlib>

int CWordRandom::Below(int nBound)
{
    if (nBound < 2)
        return 0;
    const uint32_t nRange = static_cast<uint32_t>(nBound);
    // Reject the top partial block of the 32-bit range so every value is equally likely.
    const uint32_t nLimit = UINT32_MAX - UINT32_MAX % nRange;
    uint32_t nWord;
    do
        nWord = NextWord();
    while (nWord >= nLimit);
    return static_cast<int>(nWord % nRange);
}

uint32_t CSystemRandom::NextWord()
{
    if (m_nNext == 64) {
        // Without a working system generator there is no safe fallback for a deal.
        if (!ReadSystemRandom(m_aBlock, sizeof m_aBlock))
            std::abort();
        m_nNext = 0;
    }
    return m_aBlock[m_nNext++];
}

// splitmix64: small, fast and well distributed; fine for tests, never for real deals.
uint32_t CSeededRandom::NextWord()
{
    uint64_t z = (m_nState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

IRandomSource& DefaultRandomSource()
{
    static CSystemRandom s_random;
    return s_random;
}
