/*
 * Checks the lookups that turn a card id, a meld kind or a speaker into the name of a wave file or
 * folder. Numbers outside the known range give an empty string, which a caller can test before
 * building a path.
 */
#include "game/core/VoiceNames.h"

#include <gtest/gtest.h>

#include <string>

TEST(VoiceNames, CardVoicesByIdAndVariant)
{
    // Ids 0 to 111 are four kinds of 28 cards, and id % 7 gives the shape. Shapes 0 and 6 also
    // depend on the kind, id / 28: 55 is kind 1 and says 卒, while 62 is kind 2 and says 兵. Ids 112
    // to 116 have one recording, returned for both variants.
    struct {
        int nCard;
        const char* pszVariant1;
        const char* pszVariant2;
    } const cases[] = {
        {0, "将1.wav", "将2.wav"},   {7, "将1.wav", "将2.wav"},   {28, "将1.wav", "将2.wav"},
        {56, "帅1.wav", "帅2.wav"},  {111 - 6, "帅1.wav", "帅2.wav"},
        {1, "士1.wav", "士2.wav"},   {30, "象1.wav", "象2.wav"},  {59, "车1.wav", "车2.wav"},
        {88, "马1.wav", "马2.wav"},  {5, "炮1.wav", "炮2.wav"},
        {6, "卒1.wav", "卒2.wav"},   {55, "卒1.wav", "卒2.wav"},  {62, "兵1.wav", "兵2.wav"},
        {111, "兵1.wav", "兵2.wav"},
        {112, "男1.wav", "男1.wav"}, {113, "子1.wav", "子1.wav"}, {114, "公1.wav", "公1.wav"},
        {115, "侯1.wav", "侯1.wav"}, {116, "伯1.wav", "伯1.wav"},
        {-1, "", ""},                {117, "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nCard);
        EXPECT_EQ(std::string(GetCardVoiceFile(c.nCard, 1)), c.pszVariant1);
        EXPECT_EQ(std::string(GetCardVoiceFile(c.nCard, 2)), c.pszVariant2);
    }
}

TEST(VoiceNames, MeldVoicesByKindAndVariant)
{
    // Kinds with a single recording return it for variant 2 as well, so a caller may draw a
    // variant without knowing the kind.
    struct {
        int nKind;
        const char* pszVariant1;
        const char* pszVariant2;
    } const cases[] = {
        {MELD_VOICE_CHI, "吃1.wav", "吃2.wav"},         {MELD_VOICE_PENG, "碰1.wav", "碰2.wav"},
        {MELD_VOICE_GANG, "杠1.wav", "杠1.wav"},        {MELD_VOICE_HU, "胡1.wav", "胡1.wav"},
        {MELD_VOICE_BIG_HU, "大胡1.wav", "大胡2.wav"},  {MELD_VOICE_EARTH_HU, "地胡1.wav", "地胡2.wav"},
        {MELD_VOICE_HEAVEN_HU, "天胡1.wav", "天胡2.wav"}, {MELD_VOICE_DRAWN, "流局.wav", "流局.wav"},
        {-1, "", ""},                                   {8, "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nKind);
        EXPECT_EQ(std::string(GetMeldVoiceFile(c.nKind, 1)), c.pszVariant1);
        EXPECT_EQ(std::string(GetMeldVoiceFile(c.nKind, 2)), c.pszVariant2);
    }
}

TEST(VoiceNames, VoiceFoldersBySexAndLanguage)
{
    // The first argument is 1 for female, the second 1 for dialect. The closing backslash lets the
    // file name be appended directly.
    EXPECT_STREQ(GetVoiceFolder(1, 1), "女方言\\");
    EXPECT_STREQ(GetVoiceFolder(0, 1), "男方言\\");
    EXPECT_STREQ(GetVoiceFolder(1, 0), "女普通\\");
    EXPECT_STREQ(GetVoiceFolder(0, 0), "男普通\\");
}
