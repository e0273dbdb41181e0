// The block descriptions the asset tool reads its pictures and sounds from.
#include "assets/Descriptions.h"

#include <gtest/gtest.h>

TEST(DescriptionsTest, BlocksKeepTheirKeysRepeatsInOrderAndIgnoreComments)
{
    std::vector<CDescription> blocks;
    std::string strError;
    // The sources are UTF-8 whatever the compiler's own character set.
    ASSERT_TRUE(ParseDescriptions(u8"# a comment\n[开始按钮]\r\nsize = 110 44\n  label = 1 2 3 #FFFFFF 一 二 \n"
                                  u8"label = 4 5 6 #000000 三\n\n[b]\nfill=#80102030\n",
                                  blocks, strError))
        << strError;
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].m_strName, u8"开始按钮");
    EXPECT_EQ(blocks[0].Words("size"), (std::vector<std::string>{"110", "44"}));
    // Both lines survive in file order with the blanks around the value removed. The # inside a
    // value does not start a comment, or the colours would be lost.
    EXPECT_EQ(blocks[0].All("label"),
              (std::vector<std::string>{u8"1 2 3 #FFFFFF 一 二", u8"4 5 6 #000000 三"}));
    EXPECT_EQ(blocks[1].Colour("fill", 0), 0x80102030u);
    // A key that is not in the block yields the fallback passed by the caller, here and for Int()
    // below.
    EXPECT_EQ(blocks[1].Colour("border", 0x12345678), 0x12345678u);
    EXPECT_EQ(blocks[1].Int("frames", 1), 1);
    EXPECT_FALSE(blocks[1].Has("size"));
}

TEST(DescriptionsTest, MalformedTextIsRefusedNamingTheLine)
{
    const struct {
        const char* szText;
        const char* szError;
    } cases[] = {
        {"size = 1 2\n", "line 1: expected [name] or key = value"},
        {"[a]\nsize 1 2\n", "line 2: expected [name] or key = value"},
        {"[a]\n[]\n", "line 2: empty or repeated name "},
        {"[a]\nx = 1\n[a]\n", "line 3: empty or repeated name a"},
    };
    // Lines are counted from 1, and the message ends with the offending name. For [] that name is
    // empty, so the expected text ends in a blank.
    for (const auto& c : cases) {
        std::vector<CDescription> blocks;
        std::string strError;
        EXPECT_FALSE(ParseDescriptions(c.szText, blocks, strError)) << c.szText;
        EXPECT_EQ(strError, c.szError) << c.szText;
    }
}

TEST(DescriptionsTest, ColoursAreHashedHexOfSixOrEightDigits)
{
    const struct {
        const char* szText;
        bool bValid;
        Argb colour;
    } cases[] = {
        {"#FF00FF", true, 0xFFFF00FF}, {"#00FF00FF", true, 0x00FF00FF}, {"#ff00f", false, 0},
        {"FF00FF", false, 0},          {"#GG00FF", false, 0},            {"#FF00FF0", false, 0},
    };
    // Six digits get full alpha, so #FF00FF becomes 0xFFFF00FF. Eight digits are taken as written
    // with alpha first, so #00FF00FF stays 0x00FF00FF. Five or seven digits, a missing # and a G
    // are refused.
    for (const auto& c : cases) {
        // Starts at 0, the value the refused rows expect to find again.
        Argb colour = 0;
        EXPECT_EQ(ParseColour(c.szText, colour), c.bValid) << c.szText;
        EXPECT_EQ(colour, c.colour) << c.szText;  // left alone when refused
    }
}
