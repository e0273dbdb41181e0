// Cutting GBK texts to a buffer between whole characters.

#include "engine/EngineSupport.h"

#include <gtest/gtest.h>

TEST(GbkFitLength, CutsBetweenWholeCharacters)
{
    const struct { const char* pszText; size_t nBuffer; size_t nLength; } cases[] = {
        { "abc", 4, 3 },
        { "abcd", 4, 3 },
        { "a四", 3, 1 },      // the two-byte character does not fit with the NUL
        { "a四", 4, 3 },
        { "四四", 4, 2 },
        { "", 1, 0 },
        { "abc", 0, 0 },
        { "\xA1", 4, 1 },     // a lead byte right before the end counts as one
    };
    for (const auto& c : cases)
        EXPECT_EQ(GbkFitLength(c.pszText, c.nBuffer), c.nLength) << c.pszText << " in " << c.nBuffer;
}
