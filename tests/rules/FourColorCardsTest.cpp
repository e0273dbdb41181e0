/*
 * Checks the card helpers of the four-colour game: how an id maps to kind, shape and code, what
 * each meld type is worth, which chi options a hand offers, and how cards are selected, tallied,
 * shuffled and sorted. Most tests walk a table of cases and compare whole structures byte by byte,
 * so unused slots count as part of the result. The random tests use fixed seeds and repeat
 * exactly, except the one on the system source, which can check just that the result is a
 * permutation.
 */
#include "rules/FourColorCards.h"
#include "rules/RandomSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Card ids of white (kind 0) shapes; each shape has four ids 7 apart.
constexpr int kWhiteJiang = 0, kWhiteShi = 1, kWhiteXiang = 2, kWhiteChe = 3, kWhiteMa = 4,
              kWhitePao = 5, kWhiteBing = 6;

TEST(FourColorCards, IdsMapToKindShapeCodeAndName)
{
    struct Case { int nId, nKind, nShape, nCode; const char* pName; bool bJiang, bBing, bExtra; };
    // Below 112 the kind is id / 28, the shape id % 7 + 1 and the code kind * 8 + shape. Id 111
    // gives kind 3, shape 27 % 7 + 1 = 7 and code 3 * 8 + 7 = 31. Ids 112 to 116 are single cards
    // with codes 33 to 37. An id outside the deck yields zeros and an empty name.
    const Case cases[] = {
        {0, 0, 1, 1, "白将", true, false, false},
        {6, 0, 7, 7, "白兵", false, true, false},
        {7, 0, 1, 1, "白将", true, false, false},
        {27, 0, 7, 7, "白兵", false, true, false},
        {28, 1, 1, 9, "蓝将", true, false, false},
        {111, 3, 7, 31, "红兵", false, true, false},
        {112, 4, 1, 33, "公", false, false, true},
        {116, 4, 5, 37, "子", false, false, true},
        {-1, 0, 0, 0, "", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nId);
        EXPECT_EQ(c.nKind, GetCardKind(c.nId));
        EXPECT_EQ(c.nShape, GetCardShape(c.nId));
        EXPECT_EQ(c.nCode, GetCardCode(c.nId));
        EXPECT_STREQ(c.pName, GetCardName(GetCardCode(c.nId)));
        EXPECT_EQ(c.bJiang, IsJiangCard(c.nId));
        EXPECT_EQ(c.bBing, IsBingCard(c.nId));
        EXPECT_EQ(c.bExtra, IsExtraKindCard(c.nId));
        // The id test is needed for -1, which has no class flag set and yet is not a plain card.
        EXPECT_EQ(!c.bJiang && !c.bBing && !c.bExtra && c.nId >= 0, IsPlainCard(c.nId));
    }
}

TEST(FourColorCards, EveryColourCodeHasFourCardsAndEveryExtraOne)
{
    int anCounts[kCodeCount] = {};
    for (int id = 0; id < kCardCount; ++id)
        ++anCounts[GetCardCode(id)];
    for (int nCode = 0; nCode < kCodeCount; ++nCode) {
        // Shapes start at 1, so multiples of 8 belong to no card. That leaves 28 colour codes with
        // four cards and codes 33 to 37 with one: 28 * 4 + 5 = 117.
        const int nExpected = nCode % 8 == 0 ? 0 : nCode >= 33 ? 1 : 4;
        EXPECT_EQ(nExpected, anCounts[nCode]) << "code " << nCode;
    }
    EXPECT_STREQ("", GetCardName(8));
    EXPECT_STREQ("", GetCardName(38));
}

TEST(FourColorCards, MeldPointsInBothColumns)
{
    struct Case { int nType, nDecomposition, nTable; };
    // The same meld can be worth different points in a winning split and on the table: a held
    // triple gives 3 in the split and 0 on the table, a run 1 and 0. The last row shows that an
    // unknown type scores nothing.
    const Case cases[] = {
        {MELD_SINGLE, 1, 1}, {MELD_PAIR, 0, 0}, {MELD_TRIPLE_HELD, 3, 0}, {MELD_RUN, 1, 0},
        {MELD_EXTRA, 3, 3}, {MELD_PENG, 1, 1}, {MELD_CHI_PAIR, 0, 0}, {MELD_CHI_RUN, 1, 1},
        {MELD_DEALT_FOUR, 8, 8}, {MELD_GANG, 6, 6}, {MELD_GANG_ON_PENG, 0, 0}, {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nType);
        HuDecomposition hu{};
        ASSERT_EQ(1, AppendDecompositionMeld(hu, c.nType, 1));
        EXPECT_EQ(c.nDecomposition, CountMeldPoints(hu));
        const MELD meld = MakeMeld(c.nType, 0, 0);
        EXPECT_EQ(c.nTable, CountTablePoints(&meld, 1));
    }
}

TEST(FourColorCards, DecompositionSumsItsEntriesAndRefusesAPastFullAppend)
{
    HuDecomposition hu{};
    for (int nType : {MELD_EXTRA, MELD_SINGLE, MELD_SINGLE, MELD_TRIPLE_HELD, MELD_RUN})
        AppendDecompositionMeld(hu, nType, 1);
    // 3 for the extra, 1 + 1 for the singles, 3 for the held triple and 1 for the run.
    EXPECT_EQ(9, CountMeldPoints(hu));
    // Codes that the caller leaves out are stored as -1 and the two trailing numbers as 0. The
    // byte comparison depends on both.
    const HuEntry expected{MELD_RUN, {1, -1, -1, -1}, {0, 0}};
    EXPECT_EQ(0, std::memcmp(&expected, &hu.entries[4], sizeof expected));
    EXPECT_EQ(5, hu.count);

    HuDecomposition full{};
    for (int i = 0; i < kMaxDecompositionMelds; ++i)
        ASSERT_EQ(1, AppendDecompositionMeld(full, MELD_SINGLE, 1));
    const HuDecomposition before = full;
    // A full decomposition answers 0 and stays unchanged to the last byte, so a caller can go on
    // using it after a refused append.
    EXPECT_EQ(0, AppendDecompositionMeld(full, MELD_GANG, 1, 1, 1, 1));
    EXPECT_EQ(0, std::memcmp(&before, &full, sizeof full));
}

struct ChiCase {
    const char* pName;
    int nCard;
    std::vector<int> hand;
    std::vector<MELD> expected;
};

TEST(FourColorCards, ChiOptionsComeRunFirstThenPair)
{
    const int nChair = 2;
    // In an expected meld the taken card comes first and the held cards follow in shape order, not
    // hand order: xiang with a hand of shi, jiang gives xiang, jiang, shi. A pair needs exactly
    // one held card of the code, so two held shi offer none.
    const ChiCase cases[] = {
        {"shi with jiang and xiang", kWhiteShi, {kWhiteJiang, kWhiteXiang, kWhiteMa},
         {MakeMeld(MELD_CHI_RUN, nChair, kWhiteShi, kWhiteJiang, kWhiteXiang)}},
        {"second shi adds the pair", kWhiteShi, {kWhiteXiang, kWhiteShi + 7, kWhiteJiang},
         {MakeMeld(MELD_CHI_RUN, nChair, kWhiteShi, kWhiteJiang, kWhiteXiang),
          MakeMeld(MELD_CHI_PAIR, nChair, kWhiteShi, kWhiteShi + 7)}},
        {"two shi held give no pair", kWhiteShi, {kWhiteShi + 7, kWhiteShi + 14}, {}},
        {"jiang never pairs", kWhiteJiang, {kWhiteJiang + 7}, {}},
        {"jiang takes the run", kWhiteJiang, {kWhiteXiang, kWhiteShi},
         {MakeMeld(MELD_CHI_RUN, nChair, kWhiteJiang, kWhiteShi, kWhiteXiang)}},
        {"che looks for ma and pao", kWhiteChe, {kWhitePao, kWhiteMa, kWhiteXiang},
         {MakeMeld(MELD_CHI_RUN, nChair, kWhiteChe, kWhiteMa, kWhitePao)}},
        {"xiang looks for jiang and shi", kWhiteXiang, {kWhiteShi + 14, kWhiteJiang + 21},
         {MakeMeld(MELD_CHI_RUN, nChair, kWhiteXiang, kWhiteJiang + 21, kWhiteShi + 14)}},
        {"another colour does not count", kWhiteShi, {28 + kWhiteJiang, 28 + kWhiteXiang}, {}},
        {"bing allows nothing", kWhiteBing, {kWhiteBing + 7}, {}},
        {"extra allows nothing", 112, {112, 113, 114}, {}},
        {"empty hand", kWhiteMa, {}, {}},
        {"foreign ids are ignored", kWhiteShi, {-1, 500, kWhiteJiang, kWhiteXiang},
         {MakeMeld(MELD_CHI_RUN, nChair, kWhiteShi, kWhiteJiang, kWhiteXiang)}},
    };
    for (const ChiCase& c : cases) {
        SCOPED_TRACE(c.pName);
        ChiOptions options;
        // A stale count shows that CollectChiOptions starts from zero itself; otherwise the cases
        // without options would still report 7.
        options.nCount = 7;
        CollectChiOptions(c.nCard, nChair, c.hand.data(), static_cast<int>(c.hand.size()), options);
        ASSERT_EQ(static_cast<int>(c.expected.size()), options.nCount);
        for (int i = 0; i < options.nCount; ++i)
            EXPECT_EQ(0, std::memcmp(&c.expected[i], &options.aOptions[i], sizeof(MELD))) << i;
        EXPECT_EQ(c.expected.empty() ? 0 : 8,
                  CanChiWith(c.hand.data(), static_cast<int>(c.hand.size()), c.nCard));
    }
}

TEST(FourColorCards, PairAndTripletNeedExactCounts)
{
    // Three ma and two pao, with an empty slot between them. FormsPair answers 1 for exactly two
    // of a code and FormsTriplet 2 for exactly three, so the three ma are no pair.
    const int hand[] = {kWhiteMa, kWhiteMa + 7, -1, kWhiteMa + 14, kWhitePao, kWhitePao + 7};
    EXPECT_EQ(0, FormsPair(hand, 6, kWhiteMa));
    EXPECT_EQ(2, FormsTriplet(hand, 6, kWhiteMa));
    EXPECT_EQ(1, FormsPair(hand, 6, kWhitePao));
    EXPECT_EQ(0, FormsTriplet(hand, 6, kWhitePao));
    EXPECT_EQ(0, FormsPair(hand, 6, 117));
}

TEST(FourColorCards, SelectByCodeWalksCodesAscendingAndStopsAtMax)
{
    int anWanted[kCodeCount] = {};
    anWanted[GetCardCode(kWhitePao)] = 1;
    anWanted[GetCardCode(kWhiteShi)] = 2;
    const int cards[] = {kWhitePao, kWhiteShi + 21, 999, kWhiteShi, kWhiteShi + 7};
    int out[4];
    EXPECT_EQ(3, SelectCardsByCode(anWanted, cards, 5, out, 4));
    // Code 2 comes before code 6, and within a code the input order holds. Two shi are wanted, so
    // the third one is left out, and the free slot at the end becomes -1.
    EXPECT_EQ((std::vector<int>{kWhiteShi + 21, kWhiteShi, kWhitePao, -1}),
              std::vector<int>(out, out + 4));
    EXPECT_EQ(2, SelectCardsByCode(anWanted, cards, 5, out, 2));
    EXPECT_EQ((std::vector<int>{kWhiteShi + 21, kWhiteShi}), std::vector<int>(out, out + 2));
}

TEST(FourColorCards, TallyIgnoresIdsOutsideTheDeck)
{
    // One cell more than there are codes: it would show a count written just past the end for id
    // 117.
    int anCounts[kCodeCount + 1] = {};
    const int cards[] = {-5, 117, 100000, 116, 0};
    TallyCards(cards, 5, anCounts);
    EXPECT_EQ(1, anCounts[37]);
    EXPECT_EQ(1, anCounts[1]);
    EXPECT_EQ(0, anCounts[kCodeCount]);
}

TEST(FourColorCards, ShuffleIsAPermutationAndRepeatsForTheSameSeed)
{
    for (uint64_t nSeed = 0; nSeed < 200; ++nSeed) {
        CSeededRandom first(nSeed), second(nSeed);
        int a[kCardCount], b[kCardCount];
        ASSERT_EQ(1, ShuffleCards(a, kCardCount, kCardCount, 0, first));
        ASSERT_EQ(1, ShuffleCards(b, kCardCount, kCardCount, 0, second));
        // This comparison has to come before the sort, which destroys the shuffled order of the
        // first deck.
        ASSERT_TRUE(std::equal(a, a + kCardCount, b)) << "seed " << nSeed;
        std::sort(a, a + kCardCount);
        for (int i = 0; i < kCardCount; ++i)
            ASSERT_EQ(i, a[i]) << "seed " << nSeed;
    }
    CSeededRandom one(1), two(2);
    int a[kCardCount], b[kCardCount];
    ShuffleCards(a, kCardCount, kCardCount, 0, one);
    ShuffleCards(b, kCardCount, kCardCount, 0, two);
    EXPECT_FALSE(std::equal(a, a + kCardCount, b));
}

TEST(FourColorCards, ShuffleEdgeSizes)
{
    CSeededRandom random(7);
    int out[4] = {9, 9, 9, 9};
    EXPECT_EQ(1, ShuffleCards(out, 4, 0, 0, random));
    EXPECT_EQ(9, out[0]);
    EXPECT_EQ(1, ShuffleCards(out, 4, 1, 0, random));
    EXPECT_EQ(0, out[0]);
    // Three cards and a start of 2 need five slots and there are four.
    EXPECT_EQ(0, ShuffleCards(out, 4, 3, 2, random));     // does not fit
    EXPECT_EQ(0, ShuffleCards(out, 4, -1, 0, random));
}

TEST(FourColorCards, SystemSourceShufflesToAPermutation)
{
    int a[kCardCount];
    ASSERT_EQ(1, ShuffleCards(a, kCardCount, kCardCount, 0, DefaultRandomSource()));
    std::sort(a, a + kCardCount);
    for (int i = 0; i < kCardCount; ++i)
        ASSERT_EQ(i, a[i]);
    unsigned char bytes[32] = {};
    EXPECT_EQ(1, ReadSystemRandom(bytes, sizeof bytes));
    EXPECT_NE(std::vector<unsigned char>(32, 0), std::vector<unsigned char>(bytes, bytes + 32));
}

TEST(FourColorCards, BelowStaysInRange)
{
    CSeededRandom random(3);
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 1000; ++i) {
        const int n = random.Below(5);
        ASSERT_TRUE(n >= 0 && n < 5);
        ++seen[n];
    }
    // An even spread gives about 200 hits per value. The bound of 100 leaves room for chance, and
    // the fixed seed keeps the outcome the same on each run.
    for (int n : seen)
        EXPECT_GT(n, 100);
    EXPECT_EQ(0, random.Below(1));
    EXPECT_EQ(0, random.Below(0));
}

TEST(FourColorCards, SortPairsByKeyKeepsEqualKeysInPlace)
{
    int values[] = {10, 11, 12, 13, 14};
    int keys[] = {3, 1, 3, 0, 1};
    SortPairsByKey(values, keys, 5);
    EXPECT_EQ((std::vector<int>{0, 1, 1, 3, 3}), std::vector<int>(keys, keys + 5));
    // Values 11 and 14 share key 1, and 10 and 12 share key 3. Both pairs keep their input order.
    EXPECT_EQ((std::vector<int>{13, 11, 14, 10, 12}), std::vector<int>(values, values + 5));

    int same[] = {1, 2, 3};
    int equalKeys[] = {4, 4, 4};
    SortPairsByKey(same, equalKeys, 3);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), std::vector<int>(same, same + 3));
}

} // namespace
