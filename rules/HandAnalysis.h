#pragma once
// Hand analysis of mahjong-style hands over 64-entry count tables by tile code
// (suit * 10 + rank): claim tests, tile finders, the regular winning shape with
// two joker pools, five special patterns and the wait shapes.
//
// Sections: tile scheme, HuResult, tile helpers, claim tests and finders,
// winning tests, result helpers.
//
// The tile scheme travels with every call (in a HandContext) instead of living
// in process-wide hooks, so two rules objects with different schemes can live
// side by side.

#include <cstdint>

constexpr int TILE_COUNT_SIZE = 64;
constexpr int HU_MAX_MELDS = 8;

// --- tile scheme ------------------------------------------------------------------
using TileSuitHook = int (*)(int nTile, int nOptions);
using TileRankHook = int (*)(int nTile, int nOptions);
// Flower, honour and joker tests take a tile code and the two joker codes (-1 none).
using TileCodeTestHook = int (*)(int nCode, int nJokerCode1, int nJokerCode2, int nOptions);
using JokerSubstituteHook = int (*)(int nCode1, int nCode2, int nOptions);

struct TileScheme
{
    TileSuitHook pSuit;
    TileRankHook pRank;
    TileCodeTestHook pIsFlower;
    TileCodeTestHook pIsHonour;
    TileCodeTestHook pIsJoker;
    JokerSubstituteHook pJokerSubstitute;
    // The default 152-tile scheme: three numbered suits, winds and dragons, flowers.
    static TileScheme Default();
};

int DefaultTileSuit(int nTile, int nOptions);
int DefaultTileRank(int nTile, int nOptions);
int DefaultIsFlower(int nCode, int nJokerCode1, int nJokerCode2, int nOptions);
int DefaultIsHonour(int nCode, int nJokerCode1, int nJokerCode2, int nOptions);
int DefaultIsJoker(int nCode, int nJokerCode1, int nJokerCode2, int nOptions);
int DefaultJokerSubstitute(int nCode1, int nCode2, int nOptions);

// Option bits of the hand analysis.
enum
{
    HAND_JOKERS = 0x1,
    HAND_SUBSTITUTE_AS_JOKER = 0x4,
    HAND_JOKER_AS_TILE = 0x8,
    HAND_HONOUR_RUNS = 0x20,
    HAND_NO_CHI = 0x100,
    HAND_NO_DISCARD_HU = 0x200,
    HAND_NO_ROB_HU = 0x400,
    HAND_NO_ROB_JOKER_PAIR = 0x4000,
    HAND_SELF_JOKER_PAIR = 0x1000000,
    HAND_SELF_JOKER_TRIPLET = 0x2000000,
    HAND_SELF_JOKER_MIDDLE = 0x4000000,
    HAND_SELF_JOKER_EDGE = 0x8000000,
};

// Win kinds (the test kind, also word 0 bits of a result).
enum
{
    HU_KIND_DISCARD = 1,
    HU_KIND_SELF_DRAWN = 2,
    HU_KIND_ROB = 4,
};

// What the analysis needs besides the counts.
struct HandContext
{
    const TileScheme* pScheme;
    int nJoker1;        // joker tile ids, -1 none
    int nJoker2;
    int nOptions;
    int nFanOptions;
};

// --- HuResult ---------------------------------------------------------------------
// Meld kinds: 1 run, 2 triplet, 4 pair, 8 quad; special hands 32 unconnected,
// 64 seven honours, 128 all honours, 256 all 2-5-8. A joker-supplied tile is
// stored as the negative of that joker's own code.
struct HuMeld
{
    int nKind;
    int anCodes[4];
    int anExtra[2];
};

enum
{
    HU_MELD_RUN = 1,
    HU_MELD_TRIPLET = 2,
    HU_MELD_PAIR = 4,
    HU_MELD_QUAD = 8,
    HU_MELD_UNCONNECTED = 32,
    HU_MELD_SEVEN_HONOURS = 64,
    HU_MELD_ALL_HONOURS = 128,
    HU_MELD_ALL_258 = 256,
};

// Word 0 pattern bits and word 1 wait bits.
enum
{
    HU_PATTERN_SEVEN_PAIRS = 0x10,
    HU_PATTERN_UNCONNECTED = 0x20,
    HU_PATTERN_SEVEN_HONOURS = 0x40,
    HU_PATTERN_ALL_HONOURS = 0x80,
    HU_PATTERN_ALL_258 = 0x1000000,
    HU_WAIT_JOKER_PAIR = 0x1,
    HU_WAIT_PAIR = 0x10,
    HU_WAIT_TRIPLET = 0x20,
    HU_WAIT_MIDDLE = 0x40,
    HU_WAIT_EDGE = 0x80,
    HU_WAIT_TWO_SIDED = 0x100,
};

struct HuResult
{
    int nWord0;     // win kind, fan and pattern bits
    int nWord1;     // wait-shape bits
    int anReserved[2];
    int anCountersA[32];
    int anCountersB[32];
    int nMeldCount;
    HuMeld aMelds[HU_MAX_MELDS];
    int anSpare[4];
};
static_assert(sizeof(HuResult) == 129 * 4, "HuResult layout");

// --- tile helpers ----------------------------------------------------------------
// Sets four ints to -1 (an empty meld's tiles).
void ClearFourInts(int* pValues);
int MakeTileCode(int nSuit, int nRank);
int TileCode(const HandContext& ctx, int nTile);
int IsWindCode(int nCode);
int IsDragonCode(int nCode);
int Is258Code(int nCode);
int IsHonourCode(const HandContext& ctx, int nCode);
int IsFlowerCode(const HandContext& ctx, int nCode);
int IsJokerCode(const HandContext& ctx, int nCode);
int IsJokerTile(const HandContext& ctx, int nTile);
int IsFlowerTile(const HandContext& ctx, int nTile);
// The first tile id 0..167 of the code, -1 when none has it.
int FindTileOfCode(const HandContext& ctx, int nCode);
// Two tiles of one (valid) code.
int IsSameTileCode(const HandContext& ctx, int nTile1, int nTile2);
// Up to nMax ids of pIds with the code (of nTile), in list order; negative
// ids are skipped. Returns the number taken.
int SelectTilesOfCode(const HandContext& ctx, const int* pIds, int nCount, int nCode, int* pOut, int nMax);
int SelectTilesLikeTile(const HandContext& ctx, const int* pIds, int nCount, int nTile, int* pOut, int nMax);
// The code the jokers stand for (the scheme's substitute hook), and whether a
// code is it while jokers are in play.
int GetJokerCode(const HandContext& ctx);
int IsJokerSubstituteCode(const HandContext& ctx, int nCode);
// Codes of the two jokers (-1 none, or when jokers are not in play).
int GetJokerCodes(const HandContext& ctx, int* pOut1, int* pOut2);
// Counts tiles of 0 or more into a 64-entry table: tiles counted.
int TallyTiles(const HandContext& ctx, const int* pTiles, int nCount, int* pCounts);
int CountFlowers(const HandContext& ctx, const int* pCounts);
// Held jokers of the first code; the second pool into *pOutSecond.
int CountJokers(const HandContext& ctx, const int* pCounts, int* pOutSecond);

// --- claim tests and finders -----------------------------------------------------
int CanPengCounts(const HandContext& ctx, const int* pCounts, int nTile);             // 1
int CanChiCounts(const HandContext& ctx, const int* pCounts, int nTile);              // 4
int CanExposedGangCounts(const HandContext& ctx, const int* pCounts, int nTile);      // 2
int CanConcealedGangCounts(const HandContext& ctx, const int* pCounts, int* pOutCode); // 2
int CanDeclareFlowerCounts(const HandContext& ctx, const int* pCounts, int nTile);    // 16
// The finders fill pOut with -1 first (2, 2 per option up to nMax, 3, 4 ids).
int FindPengTiles(const HandContext& ctx, const int* pIds, int nCount, int nTile, int* pOut);
int FindChiTiles(const HandContext& ctx, const int* pIds, int nCount, int nTile, int* pOut, int nMax);
int FindExposedGangTiles(const HandContext& ctx, const int* pIds, int nCount, int nTile, int* pOut);
int FindConcealedGangTiles(const HandContext& ctx, const int* pIds, int nCount, int nTile, int* pOut);

// --- winning tests ----------------------------------------------------------------
// pCounts excludes the winning tile; every test returns 8 for a win and fills
// the result. nKind is HU_KIND_*.
int CheckHuWithJokers(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind);
// Seven pairs, unconnected, seven honours, all honours, all 2-5-8, then the
// regular shape; nPatternFlags limits the test to one pattern (0 all).
int CheckHandPatterns(const HandContext& ctx, const int* pCounts, int nJokersA, int nJokersB,
                      HuResult* pResult, int nPatternFlags);
// The first wait shape or pattern that holds (suit pattern gates the last two).
int CheckSpecialHands(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind,
                      int nSuitPattern);
int CheckJokerPairWait(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind);
int CheckPairWait(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind);
int CheckTripletWait(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind);
int CheckMiddleWait(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind);
int CheckEdgeWait(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind);
int CheckTwoSidedWait(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind);
// The wait shapes with jokers standing in for missing partners, whatever the
// options say (the checkers above call them when their options allow).
int CheckPairWaitWithJokers(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind);
int CheckTripletWaitWithJokers(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind);
int CheckMiddleWaitWithJokers(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind);
int CheckEdgeWaitWithJokers(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind);
// The two-sided wait of an honour run (option HAND_HONOUR_RUNS).
int CheckHonourRunWait(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind);
// The other codes of an honour's run group (winds 31-34, dragons 35-37): 0, 2 or 3.
int ListHonourRunPartners(int nCode, int* pOut);
int CheckSevenPairsHand(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind);
int CheckUnconnectedHand(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind);
int CheckSevenHonoursHand(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind);
int CheckAllHonoursHand(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind);
int CheckAll258Hand(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind);

// --- result helpers ----------------------------------------------------------------
void ClearHuResult(HuResult* pResult);
// ORs words 0-3 and adds the counter arrays.
void MergeHuResult(HuResult* pResult, const HuResult& other);
// Appends a meld (refused, 0, when the result is full).
int AddHuMeldTiles(HuResult* pResult, int nKind, int nCode0, int nCode1, int nCode2, int nCode3);
// Appends a meld of nKind from nCode (a run: nCode, +1, +2) whose tiles at
// the positions of the bits of nJokerSlots are jokers, each taken from the
// pool with fewer left (the first on a tie; an empty pool is skipped) and
// stored as the negative of its joker code. 0, with nothing taken, when the
// jokers do not suffice or the result is full.
int AddHuMeld(HuResult* pResult, int nKind, int nCode, int* pJokersA, int* pJokersB, int nJokerCodeA,
              int nJokerCodeB, int nJokerSlots);
// Appends a pair or triplet made only of jokers.
int AppendHuMeld(HuResult* pResult, int nKind, int* pJokersA, int* pJokersB, int nJokerCodeA, int nJokerCodeB);
int CountQuadMelds(const HuResult& result);
int CountJokerTilesInMelds(const HuResult& result);
// Whether the meld is valid with its jokers read as their own tiles: a pair,
// triplet or quad of one code, a run of one numbered suit or (with
// HAND_HONOUR_RUNS) an honour run; the special-hand entries always are.
int IsMeldValidAsTiles(const HandContext& ctx, const HuMeld& meld);
// Every meld of the result that holds a joker passes IsMeldValidAsTiles.
int CheckJokerMeldsAsTiles(const HandContext& ctx, const HuResult& result);
