/*
 * Exercises the mahjong hand checks on small hands written as lists of tile codes. A typical test
 * turns 13 codes into counts per code, passes the winning tile separately as a tile id, and
 * expects 8 for a win or 0 for none. The checkers also fill a HuResult, whose melds and pattern
 * and wait words are then inspected; it is cleared before its first use. Options and joker tiles
 * travel in a HandContext, so the same hand can be tried under different rules. Later tests build
 * melds directly, with jokers stored as negative codes.
 */
#include "rules/HandAnalysis.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

// Each HandContext made here keeps a pointer to this scheme, so it has to outlive them all; hence
// the namespace scope.
const TileScheme kScheme = TileScheme::Default();

// Default scheme ids: a tile of suit s (0-2) and rank r is s * 36 + r - 1;
// the honours start at 108 (east, south, west, north, then the dragons).
const int kEastTile = 108;      // code 31
const int kSouthTile = 109;     // code 32

// Jokers are given as tile ids, not codes, and -1 means none. Naming a joker is not enough:
// without HAND_JOKERS in nOptions it plays as a plain tile.
HandContext Context(int nOptions, int nJoker1 = -1, int nJoker2 = -1)
{
    return HandContext{&kScheme, nJoker1, nJoker2, nOptions, 0};
}

// Holds the number of tiles per code, the form the checkers read: {1, 1, 1, 2} gives an[1] = 3 and
// an[2] = 1. Codes index the array unchecked, so they must lie below TILE_COUNT_SIZE.
struct Counts
{
    int an[TILE_COUNT_SIZE] = {};
    Counts(std::initializer_list<int> codes)
    {
        for (int nCode : codes)
            ++an[nCode];
    }
};

// A tile id of a numbered or honour code.
int Tile(int nCode)
{
    // Good for honour codes 31 to 37 only, giving ids 108 to 114. The flower code 41 does not fit
    // this formula, so tests write its id 136 directly.
    if (nCode > 30)
        return 108 + (nCode - 31);
    // Gives the first copy of the tile: code 13 becomes 1 * 36 + 3 - 1 = 38. Further copies lie 9
    // ids apart, so Tile(13) + 9 is the next one.
    return (nCode / 10) * 36 + nCode % 10 - 1;
}

// Compares only the first tile of each meld and returns the first match, so a run is found by the
// code it starts with. The pointer leads into result and its content changes when a later check
// refills that.
const HuMeld* FindMeldWith(const HuResult& result, int nCode)
{
    for (int i = 0; i < result.nMeldCount; ++i)
    {
        if (result.aMelds[i].anCodes[0] == nCode)
            return &result.aMelds[i];
    }
    return nullptr;
}

TEST(HandAnalysis, DefaultSchemeCodes)
{
    const HandContext ctx = Context(0);
    EXPECT_EQ(TileCode(ctx, 0), 1);
    EXPECT_EQ(TileCode(ctx, 35), 9);
    EXPECT_EQ(TileCode(ctx, 36), 11);
    EXPECT_EQ(TileCode(ctx, kEastTile), 31);
    EXPECT_EQ(TileCode(ctx, 114), 37);
    EXPECT_EQ(TileCode(ctx, 136), 41);
    // Ids outside the tile set give code 0, which is no tile, instead of failing.
    EXPECT_EQ(TileCode(ctx, -1), 0);
    EXPECT_EQ(TileCode(ctx, 152), 0);
}

TEST(HandAnalysis, RegularHandWinsWithThePairWait)
{
    const HandContext ctx = Context(0);
    // Reads as 111, 234, 567, 789 and a lone 13, so only a second 13 completes it: four sets and a
    // pair make the five melds.
    const Counts hand{1, 1, 1, 2, 3, 4, 5, 6, 7, 7, 8, 9, 13};
    HuResult result;
    ClearHuResult(&result);
    EXPECT_EQ(CheckHuWithJokers(ctx, hand.an, Tile(13), &result, HU_KIND_DISCARD), 8);
    EXPECT_EQ(result.nMeldCount, 5);
    ASSERT_NE(FindMeldWith(result, 13), nullptr);
    EXPECT_EQ(FindMeldWith(result, 13)->nKind, HU_MELD_PAIR);

    EXPECT_EQ(CheckPairWait(ctx, hand.an, Tile(13), &result, HU_KIND_DISCARD), 8);
    EXPECT_EQ(result.nWord1 & HU_WAIT_PAIR, HU_WAIT_PAIR);
    // A triplet wait would need two 13s in hand, and there is only one.
    EXPECT_EQ(CheckTripletWait(ctx, hand.an, Tile(13), &result, HU_KIND_DISCARD), 0);
    EXPECT_EQ(CheckHuWithJokers(ctx, hand.an, Tile(14), &result, HU_KIND_DISCARD), 0);
}

TEST(HandAnalysis, AJokerStandsInAndIsStoredNegative)
{
    // East winds are jokers; one stands for the second 3 of the pair.
    const HandContext ctx = Context(HAND_JOKERS, kEastTile);
    const Counts hand{1, 1, 1, 2, 3, 4, 5, 6, 7, 7, 8, 9, 31};
    HuResult result;
    ClearHuResult(&result);
    ASSERT_EQ(CheckHuWithJokers(ctx, hand.an, Tile(13), &result, HU_KIND_SELF_DRAWN), 8);
    const HuMeld* pPair = FindMeldWith(result, 13);
    ASSERT_NE(pPair, nullptr);
    EXPECT_EQ(pPair->nKind, HU_MELD_PAIR);
    // The joker sits in the place of the tile it replaces, under its own code made negative;
    // CountJokerTilesInMelds depends on that sign.
    EXPECT_EQ(pPair->anCodes[1], -31);
    EXPECT_EQ(CountJokerTilesInMelds(result), 1);
    // Without jokers in play the east wind is a plain tile and the hand fails.
    EXPECT_EQ(CheckHuWithJokers(Context(0, kEastTile), hand.an, Tile(13), &result, HU_KIND_SELF_DRAWN), 0);
}

TEST(HandAnalysis, AJokerIsTakenFromThePoolWithFewerLeft)
{
    // Pools: one east, two south. The 8 takes two jokers: the first comes
    // from the east pool (fewer left), the second from the south pool.
    const HandContext ctx = Context(HAND_JOKERS, kEastTile, kSouthTile);
    const Counts hand{1, 1, 1, 2, 2, 2, 3, 3, 3, 8, 31, 32, 32};
    HuResult result;
    ClearHuResult(&result);
    ASSERT_EQ(CheckHuWithJokers(ctx, hand.an, Tile(9), &result, HU_KIND_SELF_DRAWN), 8);
    const HuMeld* pTriplet = FindMeldWith(result, 8);
    ASSERT_NE(pTriplet, nullptr);
    // After the first joker the east pool is empty. An empty pool is passed over although it has
    // fewer left, so the second joker is a south; the other south pairs the 9.
    EXPECT_EQ(pTriplet->anCodes[1], -31);
    EXPECT_EQ(pTriplet->anCodes[2], -32);
}

TEST(HandAnalysis, HonourRunsNeedTheirOption)
{
    const Counts hand{31, 32, 33, 1, 1, 1, 2, 3, 4, 5, 6, 7, 9};
    HuResult result;
    ClearHuResult(&result);
    // The rest of the hand is complete (111, 234, 567, 99), so the result depends only on whether
    // 31, 32, 33 may form a run.
    EXPECT_EQ(CheckHuWithJokers(Context(0), hand.an, Tile(9), &result, HU_KIND_DISCARD), 0);
    EXPECT_EQ(CheckHuWithJokers(Context(HAND_HONOUR_RUNS), hand.an, Tile(9), &result, HU_KIND_DISCARD), 8);
}

TEST(HandAnalysis, AFlowerNeverWins)
{
    // Two jokers could make a set of the flower; the flower still forbids the win.
    const Counts hand{1, 1, 1, 2, 3, 4, 5, 6, 7, 41, 31, 31, 13};
    HuResult result;
    ClearHuResult(&result);
    EXPECT_EQ(CheckHuWithJokers(Context(HAND_JOKERS, kEastTile), hand.an, Tile(13), &result, HU_KIND_SELF_DRAWN), 0);
    // The same hand with a 9 in place of the flower wins, which shows that the flower and not the
    // shape caused the refusal above.
    const Counts plain{1, 1, 1, 2, 3, 4, 5, 6, 7, 9, 31, 31, 13};
    EXPECT_EQ(CheckHuWithJokers(Context(HAND_JOKERS, kEastTile), plain.an, Tile(13), &result, HU_KIND_SELF_DRAWN), 8);
}

TEST(HandAnalysis, SevenPairsRecordFourOfAKindAsOneQuad)
{
    const Counts hand{1, 1, 1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11};
    HuResult result;
    ClearHuResult(&result);
    ASSERT_EQ(CheckHuWithJokers(Context(0), hand.an, Tile(11), &result, HU_KIND_DISCARD), 8);
    EXPECT_EQ(result.nWord0 & HU_PATTERN_SEVEN_PAIRS, HU_PATTERN_SEVEN_PAIRS);
    EXPECT_EQ(CountQuadMelds(result), 1);
    // Four 1s count as two of the seven pairs but take one entry, leaving one quad and five pairs.
    EXPECT_EQ(result.nMeldCount, 6);
}

TEST(HandAnalysis, PatternsAndRefusedKinds)
{
    HuResult result;
    ClearHuResult(&result);
    // The single 34 rules out both sets with a pair and seven pairs, so the hand can win only by
    // being all honours.
    const Counts honours{31, 31, 31, 32, 32, 33, 34, 35, 36, 36, 37, 37, 35};
    EXPECT_EQ(CheckAllHonoursHand(Context(0), honours.an, Tile(33), &result, HU_KIND_DISCARD), 8);
    EXPECT_EQ(result.nWord0 & HU_PATTERN_ALL_HONOURS, HU_PATTERN_ALL_HONOURS);
    // With the winning 37 this holds all seven honours once, and the numbered tiles of a suit are
    // three ranks apart: 1-4-7, 2-5-8 and a lone 3. It therefore satisfies both of the checks
    // below.
    const Counts seven{31, 32, 33, 34, 35, 36, 1, 4, 7, 12, 15, 18, 23};
    EXPECT_EQ(CheckSevenHonoursHand(Context(0), seven.an, Tile(37), &result, HU_KIND_DISCARD), 8);
    EXPECT_EQ(CheckUnconnectedHand(Context(0), seven.an, Tile(37), &result, HU_KIND_DISCARD), 8);
    const Counts regular{1, 1, 1, 2, 3, 4, 5, 6, 7, 7, 8, 9, 13};
    // One winning hand is used three times, so only the option and the way of winning decide.
    // Refusing discards leaves a self-drawn win allowed.
    EXPECT_EQ(CheckHuWithJokers(Context(HAND_NO_DISCARD_HU), regular.an, Tile(13), &result, HU_KIND_DISCARD), 0);
    EXPECT_EQ(CheckHuWithJokers(Context(HAND_NO_DISCARD_HU), regular.an, Tile(13), &result, HU_KIND_SELF_DRAWN), 8);
    EXPECT_EQ(CheckHuWithJokers(Context(HAND_NO_ROB_HU), regular.an, Tile(13), &result, HU_KIND_ROB), 0);
}

TEST(HandAnalysis, WaitShapes)
{
    // The hands share 111, 456, 789 and 22, 22; only the two tiles waiting for 13 differ. 12 and
    // 14 enclose it, 11 and 12 can take nothing else, 14 and 15 could also take 16, and a pair of
    // 13s becomes a triplet.
    struct Case { const char* pszName; Counts hand; int nWinCode; int nWaitBit; } cases[] = {
        {"middle", {1, 1, 1, 4, 5, 6, 7, 8, 9, 12, 14, 22, 22}, 13, HU_WAIT_MIDDLE},
        {"edge", {1, 1, 1, 4, 5, 6, 7, 8, 9, 11, 12, 22, 22}, 13, HU_WAIT_EDGE},
        {"two-sided", {1, 1, 1, 4, 5, 6, 7, 8, 9, 14, 15, 22, 22}, 13, HU_WAIT_TWO_SIDED},
        {"triplet", {1, 1, 1, 4, 5, 6, 7, 8, 9, 13, 13, 22, 22}, 13, HU_WAIT_TRIPLET},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.pszName);
        HuResult result;
        ClearHuResult(&result);
        ASSERT_EQ(CheckSpecialHands(Context(0), test.hand.an, Tile(test.nWinCode), &result, HU_KIND_DISCARD, 0), 8);
        // Compares the whole word, not just one bit, so a second wait reported beside the right
        // one fails too.
        EXPECT_EQ(result.nWord1, test.nWaitBit);
    }
}

TEST(HandAnalysis, ClaimTestsOnCounts)
{
    const HandContext ctx = Context(0);
    // Chi on 2 uses 3 and 4, chi on 6 uses 4 and 5, and 7 fails for want of a 6 or an 8. The
    // functions answer with different values, 1 for peng, 2 for a gang and 4 for chi, so exact
    // numbers are compared.
    const Counts hand{5, 5, 5, 3, 4, 31, 33, 9, 9, 9, 9};
    int nCode = 0;
    EXPECT_EQ(CanPengCounts(ctx, hand.an, Tile(5)), 1);
    EXPECT_EQ(CanExposedGangCounts(ctx, hand.an, Tile(5)), 2);
    EXPECT_EQ(CanConcealedGangCounts(ctx, hand.an, &nCode), 2);
    EXPECT_EQ(nCode, 9);
    EXPECT_EQ(CanChiCounts(ctx, hand.an, Tile(2)), 4);
    EXPECT_EQ(CanChiCounts(ctx, hand.an, Tile(6)), 4);
    EXPECT_EQ(CanChiCounts(ctx, hand.an, Tile(7)), 0);
    EXPECT_EQ(CanChiCounts(Context(HAND_NO_CHI), hand.an, Tile(2)), 0);
    EXPECT_EQ(CanChiCounts(ctx, hand.an, Tile(32)), 0);
    EXPECT_EQ(CanChiCounts(Context(HAND_HONOUR_RUNS), hand.an, Tile(32)), 4);
    // A joker is not claimable unless option 8 lets it play as a tile.
    const HandContext jokers = Context(HAND_JOKERS, Tile(5));
    EXPECT_EQ(CanPengCounts(jokers, hand.an, Tile(5)), 0);
    EXPECT_EQ(CanPengCounts(Context(HAND_JOKERS | HAND_JOKER_AS_TILE, Tile(5)), hand.an, Tile(5)), 1);

    // The result is the number of ids written, two for each possible run: 3 with 4, then 4 with 6.
    // No 7 is held, so the third pair is missing; out has room for it.
    const int ids[5] = {Tile(3), Tile(4), Tile(6), Tile(5), Tile(5) + 9};
    int out[6];
    EXPECT_EQ(FindChiTiles(ctx, ids, 5, Tile(5), out, 6), 4);
    EXPECT_EQ(out[0], Tile(3));
    EXPECT_EQ(out[1], Tile(4));
    EXPECT_EQ(out[2], Tile(4));
    EXPECT_EQ(out[3], Tile(6));
    // The claimed tile is a third copy that is not in ids. Here the result is a yes or no, not a
    // count.
    EXPECT_EQ(FindPengTiles(ctx, ids, 5, Tile(5) + 18, out), 1);
    EXPECT_EQ(out[0], Tile(5));
    EXPECT_EQ(out[1], Tile(5) + 9);
}

}  // namespace

namespace {

// Slots not given hold -1, as unused slots do in melds the library builds.
HuMeld Meld(int nKind, int a, int b, int c = -1, int d = -1) { return HuMeld{nKind, {a, b, c, d}, {0, 0}}; }

} // namespace

TEST(HandAnalysis, TileLookupsAndSelections)
{
    const HandContext ctx = Context(HAND_JOKERS, kEastTile);
    int four[4] = {1, 2, 3, 4};
    ClearFourInts(four);
    EXPECT_EQ((std::vector<int>(four, four + 4)), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(FindTileOfCode(ctx, 13), Tile(13));
    EXPECT_EQ(FindTileOfCode(ctx, 31), kEastTile);
    EXPECT_EQ(FindTileOfCode(ctx, 41), 136);
    EXPECT_EQ(FindTileOfCode(ctx, 10), -1);
    EXPECT_EQ(IsSameTileCode(ctx, Tile(13), Tile(13) + 9), 1);  // the next copy of 3 of suit 1
    EXPECT_EQ(IsSameTileCode(ctx, Tile(13), Tile(14)), 0);
    // Equal ids are not enough: -1 is no tile and matches nothing, not even itself.
    EXPECT_EQ(IsSameTileCode(ctx, -1, -1), 0);

    const int ids[] = {Tile(13), -1, Tile(14), Tile(13) + 9, Tile(13) + 18, Tile(13) + 27};
    int out[4];
    // Four copies are present, but the limit of 3 stops the search. The -1 is skipped and the
    // order of ids is kept.
    EXPECT_EQ(SelectTilesOfCode(ctx, ids, 6, 13, out, 3), 3);
    EXPECT_EQ((std::vector<int>(out, out + 3)), (std::vector<int>{Tile(13), Tile(13) + 9, Tile(13) + 18}));
    EXPECT_EQ(SelectTilesLikeTile(ctx, ids, 6, Tile(13) + 27, out, 4), 4);
    EXPECT_EQ(SelectTilesOfCode(ctx, ids, 6, 0, out, 4), 0);  // the -1 is no tile of code 0

    // The code reported is 37 although the joker tile is the east wind, code 31; code 31 itself is
    // not a substitute code.
    EXPECT_EQ(GetJokerCode(ctx), 37);
    EXPECT_EQ(IsJokerSubstituteCode(ctx, 37), 1);
    EXPECT_EQ(IsJokerSubstituteCode(ctx, 31), 0);
    EXPECT_EQ(IsJokerSubstituteCode(Context(0, kEastTile), 37), 0);
    EXPECT_EQ(IsFlowerTile(ctx, 136), 1);
    EXPECT_EQ(IsFlowerTile(ctx, kEastTile), 0);
    EXPECT_EQ(IsFlowerTile(ctx, -1), 0);
}

TEST(HandAnalysis, JokerMeldsAreAddedFromThePoolWithFewerLeft)
{
    HuResult result;
    ClearHuResult(&result);
    int nJokersA = 1, nJokersB = 2;
    // A run 4-5-6 with the 5 from a joker: pool A has fewer left.
    ASSERT_EQ(AddHuMeld(&result, HU_MELD_RUN, 4, &nJokersA, &nJokersB, 31, 32, 0x2), 1);
    EXPECT_EQ((std::vector<int>(result.aMelds[0].anCodes, result.aMelds[0].anCodes + 4)),
              (std::vector<int>{4, -31, 6, -1}));
    EXPECT_EQ(nJokersA, 0);
    // Three jokers wanted, two left: refused, nothing taken.
    EXPECT_EQ(AppendHuMeld(&result, HU_MELD_TRIPLET, &nJokersA, &nJokersB, 31, 32), 0);
    EXPECT_EQ(nJokersB, 2);
    EXPECT_EQ(result.nMeldCount, 1);
    // A pair of jokers from the one pool left; a run cannot be all jokers.
    ASSERT_EQ(AppendHuMeld(&result, HU_MELD_PAIR, &nJokersA, &nJokersB, 31, 32), 1);
    EXPECT_EQ((std::vector<int>(result.aMelds[1].anCodes, result.aMelds[1].anCodes + 4)),
              (std::vector<int>{-32, -32, -1, -1}));
    EXPECT_EQ(nJokersB, 0);
    EXPECT_EQ(AppendHuMeld(&result, HU_MELD_RUN, &nJokersA, &nJokersB, 31, 32), 0);
    EXPECT_EQ(CountJokerTilesInMelds(result), 3);
}

TEST(HandAnalysis, JokerMeldsReadAsTheirOwnTiles)
{
    // Each joker is read as the tile it really is, so -8 fits between 7 and 9 but -31 does not fit
    // between 4 and 6. Honour runs take three different winds, not necessarily neighbours, and
    // never mix winds with dragons. A special hand entry is not held to the shape of a set.
    struct Case {
        const char* pszName;
        HuMeld meld;
        int nOptions;
        int bValid;
    } cases[] = {
        {"pair of a joker's own code", Meld(HU_MELD_PAIR, 31, -31), 0, 1},
        {"pair of two codes", Meld(HU_MELD_PAIR, 13, -31), 0, 0},
        {"triplet of the joker code", Meld(HU_MELD_TRIPLET, -31, -31, 31), 0, 1},
        {"quad short of a tile", Meld(HU_MELD_QUAD, 5, 5, -5), 0, 0},
        {"numbered run", Meld(HU_MELD_RUN, 7, -8, 9), 0, 1},
        {"run across suits", Meld(HU_MELD_RUN, 8, 9, -11), 0, 0},
        {"run of a joker that is another tile", Meld(HU_MELD_RUN, 4, -31, 6), 0, 0},
        {"wind run with honour runs", Meld(HU_MELD_RUN, 31, 32, -34), HAND_HONOUR_RUNS, 1},
        {"wind run without them", Meld(HU_MELD_RUN, 31, 32, -34), 0, 0},
        {"wind and dragon", Meld(HU_MELD_RUN, 33, 34, -35), HAND_HONOUR_RUNS, 0},
        {"special hand entry", Meld(HU_MELD_SEVEN_HONOURS, 31, 32, 33, -31), 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        const HandContext ctx = Context(HAND_JOKERS | c.nOptions, kEastTile);
        EXPECT_EQ(IsMeldValidAsTiles(ctx, c.meld), c.bValid);
        HuResult result;
        ClearHuResult(&result);
        AddHuMeldTiles(&result, HU_MELD_RUN, 1, 2, 3, -1);  // no joker: never looked at
        AddHuMeldTiles(&result, c.meld.nKind, c.meld.anCodes[0], c.meld.anCodes[1], c.meld.anCodes[2],
                       c.meld.anCodes[3]);
        // The meld added above is the only one with a joker, so the check of the whole result must
        // agree with the check of that meld.
        EXPECT_EQ(CheckJokerMeldsAsTiles(ctx, result), c.bValid);
    }
    // A meld without jokers is not checked, whatever it holds.
    HuResult plain;
    ClearHuResult(&plain);
    AddHuMeldTiles(&plain, HU_MELD_PAIR, 13, 14, -1, -1);
    EXPECT_EQ(CheckJokerMeldsAsTiles(Context(HAND_JOKERS, kEastTile), plain), 1);
}

// Self-drawn with one joker and the partner missing: the plain wait fails
// unless its option lets the joker stand in; the joker variant always does.
TEST(HandAnalysis, WaitShapesWithJokerPartners)
{
    using Checker = int (*)(const HandContext&, const int*, int, HuResult*, int);
    struct Case {
        const char* pszName;
        Counts hand;
        int nWinCode;
        Checker plain;
        Checker withJokers;
        int nOption;
        int nWaitBit;
    } cases[] = {
        {"pair", {1, 1, 1, 4, 5, 6, 7, 8, 9, 12, 13, 14, 31}, 22, CheckPairWait, CheckPairWaitWithJokers,
         HAND_SELF_JOKER_PAIR, HU_WAIT_PAIR},
        {"triplet", {1, 1, 1, 4, 5, 6, 7, 8, 9, 22, 22, 13, 31}, 13, CheckTripletWait, CheckTripletWaitWithJokers,
         HAND_SELF_JOKER_TRIPLET, HU_WAIT_TRIPLET},
        {"middle", {1, 1, 1, 4, 5, 6, 7, 8, 9, 12, 22, 22, 31}, 13, CheckMiddleWait, CheckMiddleWaitWithJokers,
         HAND_SELF_JOKER_MIDDLE, HU_WAIT_MIDDLE},
        {"edge", {1, 1, 1, 4, 5, 6, 7, 8, 9, 11, 22, 22, 31}, 13, CheckEdgeWait, CheckEdgeWaitWithJokers,
         HAND_SELF_JOKER_EDGE, HU_WAIT_EDGE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        HuResult result;
        ClearHuResult(&result);
        const HandContext strict = Context(HAND_JOKERS, kEastTile);
        EXPECT_EQ(c.plain(strict, c.hand.an, Tile(c.nWinCode), &result, HU_KIND_SELF_DRAWN), 0);
        ASSERT_EQ(c.withJokers(strict, c.hand.an, Tile(c.nWinCode), &result, HU_KIND_SELF_DRAWN), 8);
        EXPECT_EQ(result.nWord1 & c.nWaitBit, c.nWaitBit);
        EXPECT_EQ(CountJokerTilesInMelds(result), 1);
        const HandContext allowed = Context(HAND_JOKERS | c.nOption, kEastTile);
        EXPECT_EQ(c.plain(allowed, c.hand.an, Tile(c.nWinCode), &result, HU_KIND_SELF_DRAWN), 8);
        // The option covers self-drawn wins only; the same hand on a discard is still refused.
        EXPECT_EQ(c.plain(allowed, c.hand.an, Tile(c.nWinCode), &result, HU_KIND_DISCARD), 0);
    }
}

TEST(HandAnalysis, HonourRunWaitNeedsItsOption)
{
    const Counts hand{1, 1, 1, 4, 5, 6, 7, 8, 9, 31, 32, 22, 22};
    int partners[3];
    // Partners are the other tiles of the same group: three for a wind, two for a dragon, none for
    // a numbered tile. The array needs room for three.
    ASSERT_EQ(ListHonourRunPartners(33, partners), 3);
    EXPECT_EQ((std::vector<int>(partners, partners + 3)), (std::vector<int>{31, 32, 34}));
    EXPECT_EQ(ListHonourRunPartners(36, partners), 2);
    EXPECT_EQ(ListHonourRunPartners(13, partners), 0);
    HuResult result;
    ClearHuResult(&result);
    EXPECT_EQ(CheckHonourRunWait(Context(0), hand.an, Tile(33), &result, HU_KIND_DISCARD), 0);
    ASSERT_EQ(CheckHonourRunWait(Context(HAND_HONOUR_RUNS), hand.an, Tile(33), &result, HU_KIND_DISCARD), 8);
    // Reported as two-sided: any three different winds form a run, so 31 and 32 could be completed
    // by 34 as well as 33.
    EXPECT_EQ(result.nWord1, HU_WAIT_TWO_SIDED);
}
