/*
 * Decides which claims a mahjong hand allows and whether it wins, and records how it splits into
 * melds. Tile ids become codes (suit * 10 + rank) through the context's scheme, and hands are
 * arrays of counts indexed by code. A winning test adds the winning tile, moves the jokers into
 * two pools, tries the whole-hand patterns and then a backtracking search for sets and one pair.
 * The wait tests first fix the meld that the winning tile completes and run the same search on the
 * rest. A return of 0 means no; read the result only after a nonzero return.
 */
#include "rules/HandAnalysis.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>

// Sections: default scheme, tile helpers, claim tests and finders, joker
// pools and the regular search, patterns, winning tests, wait shapes, result
// helpers.

// --- default scheme ------------------------------------------------------------------

int DefaultTileSuit(int nTile, int)
{
    // Ids 0 to 107 are three suits of 36, 108 to 135 the winds and dragons, 136 to 151 the
    // flowers. An id outside gets suit -1 here and rank 0 below, which MakeTileCode turns into
    // code 0, no tile.
    if (nTile < 0 || nTile > 151)
        return -1;
    if (nTile < 108)
        return nTile / 36;
    return nTile < 136 ? 3 : 4;
}

int DefaultTileRank(int nTile, int)
{
    if (nTile < 0 || nTile > 151)
        return 0;
    if (nTile < 108)
        return nTile % 9 + 1;
    // Honours repeat every 7 ids, so 108 to 114 give ranks 1 to 7 and codes 31 to 37. Flowers do
    // not repeat: 136 is rank 1 and 151 is rank 16. For a suited tile, id 40 has suit 40 / 36 = 1
    // and rank 40 % 9 + 1 = 5, code 15.
    return nTile < 136 ? (nTile - 108) % 7 + 1 : nTile - 135;
}

// Flower ranks run past 9, so their codes spill over several tens (41 to 56 by the default ranks);
// hence the test for a tens digit above 3 rather than equal to 4.
int DefaultIsFlower(int nCode, int, int, int) { return nCode / 10 > 3; }
int DefaultIsHonour(int nCode, int, int, int) { return IsWindCode(nCode) || IsDragonCode(nCode); }

int DefaultIsJoker(int nCode, int nJokerCode1, int nJokerCode2, int nOptions)
{
    return (nOptions & HAND_JOKERS) && nCode > 0 &&
           ((nJokerCode1 != -1 && nCode == nJokerCode1) || (nJokerCode2 != -1 && nCode == nJokerCode2));
}

int DefaultJokerSubstitute(int, int, int) { return 37; }

TileScheme TileScheme::Default()
{
    return TileScheme{DefaultTileSuit, DefaultTileRank, DefaultIsFlower,
                      DefaultIsHonour, DefaultIsJoker, DefaultJokerSubstitute};
}

// --- tile helpers ----------------------------------------------------------------------

int MakeTileCode(int nSuit, int nRank)
{
    if (nSuit < 0 || nRank < 1)
        return 0;
    const int nCode = nSuit * 10 + nRank;
    // A code is used as an index into count arrays of TILE_COUNT_SIZE, so one that would not fit
    // becomes 0, the value callers take as no tile.
    return nCode < TILE_COUNT_SIZE ? nCode : 0;
}

int TileCode(const HandContext& ctx, int nTile)
{
    if (nTile < 0)
        return 0;
    return MakeTileCode(ctx.pScheme->pSuit(nTile, ctx.nOptions), ctx.pScheme->pRank(nTile, ctx.nOptions));
}

int IsWindCode(int nCode) { return nCode >= 31 && nCode <= 34; }
int IsDragonCode(int nCode) { return nCode >= 35 && nCode <= 37; }

int Is258Code(int nCode)
{
    // The bound of 30 keeps out honours 32 and 35, whose last digits would otherwise match.
    return nCode > 0 && nCode < 30 && (nCode % 10 == 2 || nCode % 10 == 5 || nCode % 10 == 8);
}

// The scheme also gets the joker codes, so a variant may class a tile differently when it is a
// joker. The flower and joker tests below work the same way.
int IsHonourCode(const HandContext& ctx, int nCode)
{
    int nJoker1 = -1, nJoker2 = -1;
    GetJokerCodes(ctx, &nJoker1, &nJoker2);
    return ctx.pScheme->pIsHonour(nCode, nJoker1, nJoker2, ctx.nOptions);
}

int IsFlowerCode(const HandContext& ctx, int nCode)
{
    int nJoker1 = -1, nJoker2 = -1;
    GetJokerCodes(ctx, &nJoker1, &nJoker2);
    return ctx.pScheme->pIsFlower(nCode, nJoker1, nJoker2, ctx.nOptions);
}

int IsJokerCode(const HandContext& ctx, int nCode)
{
    int nJoker1 = -1, nJoker2 = -1;
    GetJokerCodes(ctx, &nJoker1, &nJoker2);
    return ctx.pScheme->pIsJoker(nCode, nJoker1, nJoker2, ctx.nOptions);
}

int IsJokerTile(const HandContext& ctx, int nTile) { return nTile >= 0 && IsJokerCode(ctx, TileCode(ctx, nTile)); }

int IsFlowerTile(const HandContext& ctx, int nTile) { return nTile >= 0 && IsFlowerCode(ctx, TileCode(ctx, nTile)); }

void ClearFourInts(int* pValues) { std::fill(pValues, pValues + 4, -1); }

int FindTileOfCode(const HandContext& ctx, int nCode)
{
    for (int nTile = 0; nTile < 168; ++nTile)
    {
        if (TileCode(ctx, nTile) == nCode)
            return nTile;
    }
    return -1;
}

// Two ids without a code are not the same tile, although both codes are 0; hence the test for a
// positive code.
int IsSameTileCode(const HandContext& ctx, int nTile1, int nTile2)
{
    const int nCode = TileCode(ctx, nTile1);
    return nCode > 0 && nCode == TileCode(ctx, nTile2);
}

int SelectTilesOfCode(const HandContext& ctx, const int* pIds, int nCount, int nCode, int* pOut, int nMax)
{
    int n = 0;
    for (int i = 0; i < nCount && n < nMax; ++i)
    {
        if (pIds[i] >= 0 && TileCode(ctx, pIds[i]) == nCode)
            pOut[n++] = pIds[i];
    }
    return n;
}

int SelectTilesLikeTile(const HandContext& ctx, const int* pIds, int nCount, int nTile, int* pOut, int nMax)
{
    return SelectTilesOfCode(ctx, pIds, nCount, TileCode(ctx, nTile), pOut, nMax);
}

int GetJokerCode(const HandContext& ctx)
{
    int nCode1 = -1, nCode2 = -1;
    GetJokerCodes(ctx, &nCode1, &nCode2);
    return ctx.pScheme->pJokerSubstitute(nCode1, nCode2, ctx.nOptions);
}

int IsJokerSubstituteCode(const HandContext& ctx, int nCode)
{
    return (ctx.nOptions & HAND_JOKERS) && nCode > 0 && nCode == GetJokerCode(ctx);
}

// Both outputs are set to -1 first, so callers may use them whatever the return value. When both
// joker tiles share one code, only the first output is set: the two pools must have different
// codes, or the same tiles would be counted twice. With only nJoker2 set, the code still goes to
// the second output.
int GetJokerCodes(const HandContext& ctx, int* pOut1, int* pOut2)
{
    *pOut1 = *pOut2 = -1;
    if (!(ctx.nOptions & HAND_JOKERS))
        return 0;
    int nFound = 0;
    if (ctx.nJoker1 >= 0 && TileCode(ctx, ctx.nJoker1) > 0)
    {
        *pOut1 = TileCode(ctx, ctx.nJoker1);
        ++nFound;
    }
    if (ctx.nJoker2 >= 0 && TileCode(ctx, ctx.nJoker2) > 0 && TileCode(ctx, ctx.nJoker2) != *pOut1)
    {
        *pOut2 = TileCode(ctx, ctx.nJoker2);
        ++nFound;
    }
    return nFound;
}

// Adds to the counts and does not clear them, so the caller zeroes the array first or tallies
// several lists into it. Ids without a code are skipped, and the return value shows how many were
// counted.
int TallyTiles(const HandContext& ctx, const int* pTiles, int nCount, int* pCounts)
{
    int nTallied = 0;
    for (int i = 0; i < nCount; ++i)
    {
        const int nCode = TileCode(ctx, pTiles[i]);
        if (nCode > 0)
        {
            ++pCounts[nCode];
            ++nTallied;
        }
    }
    return nTallied;
}

int CountFlowers(const HandContext& ctx, const int* pCounts)
{
    int nFlowers = 0;
    for (int nCode = 1; nCode < TILE_COUNT_SIZE; ++nCode)
    {
        if (pCounts[nCode] > 0 && IsFlowerCode(ctx, nCode))
            nFlowers += pCounts[nCode];
    }
    return nFlowers;
}

// Returns the first joker's count only; the second goes to pOutSecond, which may be null. The
// total is the sum of both.
int CountJokers(const HandContext& ctx, const int* pCounts, int* pOutSecond)
{
    int nJoker1 = -1, nJoker2 = -1;
    GetJokerCodes(ctx, &nJoker1, &nJoker2);
    if (pOutSecond)
        *pOutSecond = nJoker2 > 0 ? pCounts[nJoker2] : 0;
    return nJoker1 > 0 ? pCounts[nJoker1] : 0;
}

// --- claim tests and finders ---------------------------------------------------------------

namespace {

// A joker is claimable as a plain tile only with option 8.
bool IsClaimableTile(const HandContext& ctx, int nTile)
{
    return TileCode(ctx, nTile) > 0 && (!IsJokerTile(ctx, nTile) || (ctx.nOptions & HAND_JOKER_AS_TILE));
}

// Tries the tile as the high, middle and low end of a run. The rank limits keep the partners in
// its own suit: for code 19 only 17-18 can fit, since 20 is no tile and 21 belongs to the next
// suit.
bool IsRunPossible(const int* pCounts, int nCode)
{
    const int nRank = nCode % 10;
    auto held = [pCounts](int nOther) { return nOther > 0 && nOther < TILE_COUNT_SIZE && pCounts[nOther] > 0; };
    return (nRank >= 3 && held(nCode - 2) && held(nCode - 1)) ||
           (nRank >= 2 && nRank <= 8 && held(nCode - 1) && held(nCode + 1)) ||
           (nRank <= 7 && held(nCode + 1) && held(nCode + 2));
}

// The other codes of a wind or dragon group.
int HonourGroup(int nCode, int* pOut)
{
    // A code that is not a wind is treated as a dragon, so callers check for an honour first. The
    // output needs room for three codes: a wind has three others, a dragon two.
    const int nFirst = IsWindCode(nCode) ? 31 : 35, nLast = IsWindCode(nCode) ? 34 : 37;
    int n = 0;
    for (int c = nFirst; c <= nLast; ++c)
    {
        if (c != nCode)
            pOut[n++] = c;
    }
    return n;
}

// Three different winds in any combination form a run, as do the three dragons, so two other held
// codes of the group are enough.
bool IsHonourRunPossible(const int* pCounts, int nCode)
{
    int others[3];
    const int n = HonourGroup(nCode, others);
    return std::count_if(others, others + n, [pCounts](int c) { return pCounts[c] > 0; }) >= 2;
}

}  // namespace

// The counts are the hand without the offered tile, so two held copies make a triplet with it, and
// the exposed gang test below wants three. The claim tests and finders answer with separate bits:
// 1 peng, 2 gang, 4 chi, 16 flower.
int CanPengCounts(const HandContext& ctx, const int* pCounts, int nTile)
{
    return IsClaimableTile(ctx, nTile) && pCounts[TileCode(ctx, nTile)] > 1 ? 1 : 0;
}

int CanExposedGangCounts(const HandContext& ctx, const int* pCounts, int nTile)
{
    return IsClaimableTile(ctx, nTile) && pCounts[TileCode(ctx, nTile)] >= 3 ? 2 : 0;
}

// Reports the lowest code held four times, even if there are more. pOutCode may be null and is
// left untouched when nothing is found.
int CanConcealedGangCounts(const HandContext& ctx, const int* pCounts, int* pOutCode)
{
    for (int nCode = 1; nCode < TILE_COUNT_SIZE; ++nCode)
    {
        if (pCounts[nCode] >= 4 && (!IsJokerCode(ctx, nCode) || (ctx.nOptions & HAND_JOKER_AS_TILE)))
        {
            if (pOutCode)
                *pOutCode = nCode;
            return 2;
        }
    }
    return 0;
}

int CanDeclareFlowerCounts(const HandContext& ctx, const int* pCounts, int nTile)
{
    const int nCode = TileCode(ctx, nTile);
    return nCode > 0 && IsFlowerCode(ctx, nCode) && pCounts[nCode] > 0 ? 16 : 0;
}

// Besides HAND_NO_CHI, some option combinations rule chi out altogether: HAND_JOKER_AS_TILE
// without jokers in play, and HAND_SUBSTITUTE_AS_JOKER without jokers or together with honour
// runs.
int CanChiCounts(const HandContext& ctx, const int* pCounts, int nTile)
{
    const int nOptions = ctx.nOptions;
    if ((nOptions & HAND_NO_CHI) || ((nOptions & HAND_JOKER_AS_TILE) && !(nOptions & HAND_JOKERS)) ||
        ((nOptions & HAND_SUBSTITUTE_AS_JOKER) && ((nOptions & HAND_HONOUR_RUNS) || !(nOptions & HAND_JOKERS))))
        return 0;
    if (!IsClaimableTile(ctx, nTile))
        return 0;
    const int nCode = TileCode(ctx, nTile);
    int counts[TILE_COUNT_SIZE];
    std::memcpy(counts, pCounts, sizeof(counts));
    int nJoker1 = -1, nJoker2 = -1;
    GetJokerCodes(ctx, &nJoker1, &nJoker2);
    // Held jokers must not serve as run partners unless they may be played as plain tiles. With
    // joker 15, a hand of 15 and 16 does not chi a 14. The counts are cleared in a copy, so the
    // caller's hand stays intact.
    for (int nJoker : {nJoker1, nJoker2})
    {
        if (nJoker > 0 && !(nOptions & HAND_JOKER_AS_TILE))
            counts[nJoker] = 0;
    }
    if (IsHonourCode(ctx, nCode))
        return (nOptions & HAND_HONOUR_RUNS) && IsHonourRunPossible(counts, nCode) ? 4 : 0;
    return nCode < 30 && IsRunPossible(counts, nCode) ? 4 : 0;
}

namespace {

// Up to nMax ids of the code from the list, in list order, but nSkip.
int SelectOfCode(const HandContext& ctx, const int* pIds, int nCount, int nCode, int nSkip, int* pOut, int nMax)
{
    int n = 0;
    for (int i = 0; i < nCount && n < nMax; ++i)
    {
        if (pIds[i] >= 0 && pIds[i] != nSkip && TileCode(ctx, pIds[i]) == nCode)
            pOut[n++] = pIds[i];
    }
    return n;
}

// The offered tile's own id is skipped, so a list that already contains it does not count it as a
// partner. On failure pOut may hold some of the ids; use it only when the result is true.
int FindSameTiles(const HandContext& ctx, const int* pIds, int nCount, int nTile, int* pOut, int nWanted)
{
    std::fill(pOut, pOut + nWanted, -1);
    return SelectOfCode(ctx, pIds, nCount, TileCode(ctx, nTile), nTile, pOut, nWanted) == nWanted;
}

}  // namespace

int FindPengTiles(const HandContext& ctx, const int* pIds, int nCount, int nTile, int* pOut)
{
    return IsClaimableTile(ctx, nTile) && FindSameTiles(ctx, pIds, nCount, nTile, pOut, 2) ? 1 : 0;
}

int FindExposedGangTiles(const HandContext& ctx, const int* pIds, int nCount, int nTile, int* pOut)
{
    return IsClaimableTile(ctx, nTile) && FindSameTiles(ctx, pIds, nCount, nTile, pOut, 3) ? 2 : 0;
}

// All four tiles come from the hand, so nTile itself may be among them; the skip id of -1 excludes
// nothing, as negative ids are passed over anyway.
int FindConcealedGangTiles(const HandContext& ctx, const int* pIds, int nCount, int nTile, int* pOut)
{
    std::fill(pOut, pOut + 4, -1);
    return SelectOfCode(ctx, pIds, nCount, TileCode(ctx, nTile), -1, pOut, 4) == 4 ? 2 : 0;
}

// Writes the partners two by two, one pair for each possible run, so nMax of 6 has room for all
// three. For tile 15 with 13, 14 and 16 in hand the output is 13-14, then 14-16. Unused places
// stay -1, and a pair that would not fit whole is not written.
int FindChiTiles(const HandContext& ctx, const int* pIds, int nCount, int nTile, int* pOut, int nMax)
{
    std::fill(pOut, pOut + nMax, -1);
    const int nCode = TileCode(ctx, nTile);
    if (nCode <= 0 || nCode >= 30 || !IsClaimableTile(ctx, nTile))
        return 0;
    const int nRank = nCode % 10;
    const int pairs[3][2] = {{nCode - 2, nCode - 1}, {nCode - 1, nCode + 1}, {nCode + 1, nCode + 2}};
    const bool bValid[3] = {nRank >= 3, nRank >= 2 && nRank <= 8, nRank <= 7};
    int nOut = 0;
    for (int i = 0; i < 3 && nOut + 2 <= nMax; ++i)
    {
        int first = -1, second = -1;
        if (bValid[i] && SelectOfCode(ctx, pIds, nCount, pairs[i][0], -1, &first, 1) &&
            SelectOfCode(ctx, pIds, nCount, pairs[i][1], -1, &second, 1))
        {
            pOut[nOut++] = first;
            pOut[nOut++] = second;
        }
    }
    return nOut > 0 ? 4 : 0;
}

// --- joker pools and the regular search ----------------------------------------------------

namespace {

// The hand prepared for a search: counts with the winning tile added and the
// jokers moved into two pools.
struct PooledHand
{
    int anCounts[TILE_COUNT_SIZE];
    // Jokers left to spend, indexed like anJokerCode. A pool may hold jokers only when its code is
    // set, because the code is what a meld records.
    int anPool[2];
    int anJokerCode[2];
};

// A tile without a code, such as -1, adds nothing, so the hand is tested as it stands. With
// bJokersAsTiles the pools stay empty and the jokers remain in the counts under their own codes.
PooledHand RemoveJokers(const HandContext& ctx, const int* pCounts, int nTile, bool bJokersAsTiles)
{
    PooledHand hand = {};
    std::memcpy(hand.anCounts, pCounts, sizeof(hand.anCounts));
    const int nCode = TileCode(ctx, nTile);
    if (nCode > 0)
        ++hand.anCounts[nCode];
    GetJokerCodes(ctx, &hand.anJokerCode[0], &hand.anJokerCode[1]);
    if (bJokersAsTiles)
        return hand;
    for (int i = 0; i < 2; ++i)
    {
        if (hand.anJokerCode[i] > 0)
        {
            hand.anPool[i] = hand.anCounts[hand.anJokerCode[i]];
            hand.anCounts[hand.anJokerCode[i]] = 0;
        }
    }
    // Substitute tiles play as the tile whose kind became the joker: with joker 15 and substitute
    // 37, two 37s become two plain 15s. This has to follow the emptying of the joker counts above,
    // or these tiles would land in the pool as wild ones.
    if ((ctx.nOptions & HAND_SUBSTITUTE_AS_JOKER) && hand.anJokerCode[0] > 0)
    {
        const int nSubstitute = ctx.pScheme->pJokerSubstitute(hand.anJokerCode[0], hand.anJokerCode[1], ctx.nOptions);
        if (nSubstitute > 0 && nSubstitute < TILE_COUNT_SIZE && nSubstitute != hand.anJokerCode[0])
        {
            hand.anCounts[hand.anJokerCode[0]] += hand.anCounts[nSubstitute];
            hand.anCounts[nSubstitute] = 0;
        }
    }
    return hand;
}

// Takes one joker from the pool with fewer left (the first on a tie; an empty
// pool is skipped). Returns the stored tile (minus the joker's code) or 0.
int TakeOneJoker(PooledHand& hand)
{
    int nPool = -1;
    // With pools of 1 and 3 the first is used, with 3 and 1 the second. An empty pool has to be
    // skipped explicitly, since 0 would otherwise count as the smaller one.
    if (hand.anPool[0] > 0 && (hand.anPool[1] == 0 || hand.anPool[0] <= hand.anPool[1]))
        nPool = 0;
    else if (hand.anPool[1] > 0)
        nPool = 1;
    if (nPool < 0)
        return 0;
    --hand.anPool[nPool];
    return -hand.anJokerCode[nPool];
}

// The negated code tells which pool the joker came from; this works because GetJokerCodes never
// gives both pools the same code.
void ReturnJoker(PooledHand& hand, int nStored)
{
    hand.anPool[-nStored == hand.anJokerCode[0] ? 0 : 1]++;
}

int JokersLeft(const PooledHand& hand) { return hand.anPool[0] + hand.anPool[1]; }

// Backtracking search that splits a hand into sets and exactly one pair. Each step looks at the
// lowest code left and tries only melds containing it: that tile has to go somewhere, so no split
// is missed. Melds are recorded as the recursion unwinds, last one first. For 11 11 11 12 13 14 15
// 15 it removes the triplet, the run and the pair, and records pair, run, triplet.
class CRegularSearch
{
public:
    CRegularSearch(const HandContext& ctx, HuResult* pResult) : m_ctx(ctx), m_pResult(pResult) {}

    bool Search(PooledHand& hand, bool bPairTaken)
    {
        int w = 1;
        while (w < TILE_COUNT_SIZE && hand.anCounts[w] == 0)
            ++w;
        if (w == TILE_COUNT_SIZE)
            return SearchJokersOnly(hand, bPairTaken);
        int* c = hand.anCounts;
        // The order of these tries decides which split is reported when several work: a quad comes
        // before a triplet, sets before the pair, and runs last. Within the sets, natural tiles
        // are tried before jokers.
        if (c[w] >= 4 && TrySet(hand, bPairTaken, HU_MELD_QUAD, {w, w, w, w}, 0))
            return true;
        if (c[w] >= 3 && TrySet(hand, bPairTaken, HU_MELD_TRIPLET, {w, w, w}, 0))
            return true;
        if (c[w] >= 2 && TrySet(hand, bPairTaken, HU_MELD_TRIPLET, {w, w}, 1))
            return true;
        // One tile with two jokers is tried as a triplet only. A run of one tile and two jokers
        // would use up the same tiles, so it needs no try of its own.
        if (TrySet(hand, bPairTaken, HU_MELD_TRIPLET, {w}, 2))
            return true;
        if (!bPairTaken && c[w] >= 2 && TrySet(hand, true, HU_MELD_PAIR, {w, w}, 0))
            return true;
        if (!bPairTaken && TrySet(hand, true, HU_MELD_PAIR, {w}, 1))
            return true;
        // Codes from 30 up have no numeric neighbours in the sense of a suit, so they leave here.
        // This also keeps the lookups of w + 1 and w + 2 inside the suited codes.
        if (w > 29)
            return (m_ctx.nOptions & HAND_HONOUR_RUNS) && TryHonourRuns(hand, bPairTaken, w);
        const int k = w % 10;
        if (k <= 7 && c[w + 1] && c[w + 2] && TrySet(hand, bPairTaken, HU_MELD_RUN, {w, w + 1, w + 2}, 0))
            return true;
        // Rank 8 is allowed, as 18-19 with a joker for 17 is a run; rank 9 is not, since the next
        // code starts beyond the suit. With a gap, as in 16-18, the joker fills the middle.
        if (k != 9 && c[w + 1] && TrySet(hand, bPairTaken, HU_MELD_RUN, {w, w + 1}, 1))
            return true;
        return k <= 7 && c[w + 2] && TrySet(hand, bPairTaken, HU_MELD_RUN, {w, w + 2}, 1);
    }

private:
    // Removes the tiles and nJokers jokers, recurses, and on success records
    // the meld (joker tiles stored as the negative joker code).
    bool TrySet(PooledHand& hand, bool bPairTaken, int nKind, std::initializer_list<int> codes, int nJokers)
    {
        // Checked before anything is changed, so the early return needs no undo, and TakeOneJoker
        // below cannot come up empty.
        if (JokersLeft(hand) < nJokers)
            return false;
        for (int nCode : codes)
            --hand.anCounts[nCode];
        int stored[4] = {-1, -1, -1, -1};
        int n = 0;
        for (int nCode : codes)
            stored[n++] = nCode;
        for (int j = 0; j < nJokers; ++j)
            stored[n++] = TakeOneJoker(hand);
        bool bValid = true;
        for (int nCode : codes)
            bValid = bValid && hand.anCounts[nCode] >= 0;
        // The hand is restored whether or not the search succeeded, so the caller gets it back
        // unchanged and can try the next meld. Each joker goes back to the pool its stored code
        // names.
        const bool bFound = bValid && Search(hand, bPairTaken);
        for (int j = static_cast<int>(codes.size()); j < n; ++j)
            ReturnJoker(hand, stored[j]);
        for (int nCode : codes)
            ++hand.anCounts[nCode];
        // Recorded only after the rest of the hand has worked out, so failed branches leave no
        // melds behind in the result.
        if (bFound)
            AddHuMeldTiles(m_pResult, nKind, stored[0], stored[1], stored[2], stored[3]);
        return bFound;
    }

    bool TryHonourRuns(PooledHand& hand, bool bPairTaken, int w)
    {
        static const int kRuns[5][3] = {{31, 32, 33}, {31, 32, 34}, {32, 33, 34}, {31, 33, 34}, {35, 36, 37}};
        // Complete runs are tried first, then runs with one joker, so a joker is not spent where
        // natural tiles would do. Only runs containing w count, because w is the tile that must be
        // placed now. With 31 and 33 held and w = 31, the second round can complete 31-32-33 or
        // 31-33-34.
        for (int nJokers = 0; nJokers <= 1; ++nJokers)
        {
            for (const auto& run : kRuns)
            {
                if (std::find(run, run + 3, w) == run + 3)
                    continue;
                int present[3], n = 0, nMissing = 0;
                for (int nCode : run)
                {
                    if (hand.anCounts[nCode] > 0)
                        present[n++] = nCode;
                    else
                        ++nMissing;
                }
                if (nMissing != nJokers)
                    continue;
                if (n == 3 && TrySet(hand, bPairTaken, HU_MELD_RUN, {present[0], present[1], present[2]}, 0))
                    return true;
                if (n == 2 && TrySet(hand, bPairTaken, HU_MELD_RUN, {present[0], present[1]}, 1))
                    return true;
            }
        }
        return false;
    }

    bool SearchJokersOnly(PooledHand& hand, bool bPairTaken)
    {
        // No tiles are left, so the jokers must form melds among themselves. Five jokers with no
        // pair yet make a triplet and a pair; four fail, since a triplet leaves one over. Two
        // jokers fail as well once the pair is taken.
        if (JokersLeft(hand) > 2)
            return TrySet(hand, bPairTaken, HU_MELD_TRIPLET, {}, 3);
        if (JokersLeft(hand) == 2 && !bPairTaken)
            return TrySet(hand, true, HU_MELD_PAIR, {}, 2);
        // The regular shape is sets and one pair.
        return JokersLeft(hand) == 0 && bPairTaken;
    }

    const HandContext& m_ctx;
    HuResult* m_pResult;
};

}  // namespace

// --- patterns ------------------------------------------------------------------------------

namespace {

int HandTiles(const PooledHand& hand)
{
    int n = JokersLeft(hand);
    for (int c = 1; c < TILE_COUNT_SIZE; ++c)
        n += hand.anCounts[c];
    return n;
}

// Takes the hand by value because filling the pairs uses up its jokers. Each code held an odd
// number of times needs one joker; once that is checked, the loop below cannot run out.
bool CheckSevenPairs(PooledHand hand, HuResult* pResult)
{
    const int nTiles = HandTiles(hand);
    if (nTiles != 12 && nTiles != 14)
        return false;
    int nOdd = 0;
    for (int c = 1; c < TILE_COUNT_SIZE; ++c)
        nOdd += hand.anCounts[c] % 2;
    if (nOdd > JokersLeft(hand))
        return false;
    for (int c = 1; c < TILE_COUNT_SIZE; ++c)
    {
        const int n = hand.anCounts[c];
        if (n == 1 || n == 2)
            AddHuMeldTiles(pResult, HU_MELD_PAIR, c, n == 2 ? c : TakeOneJoker(hand), -1, -1);
        else if (n >= 3)
            AddHuMeldTiles(pResult, HU_MELD_QUAD, c, c, c, n == 4 ? c : TakeOneJoker(hand));
    }
    // The tile total is even and each odd code has taken one joker, so the jokers left over are
    // even in number and pair up among themselves.
    while (JokersLeft(hand) >= 2)
    {
        const int a = TakeOneJoker(hand), b = TakeOneJoker(hand);
        AddHuMeldTiles(pResult, HU_MELD_PAIR, a, b, -1, -1);
    }
    pResult->nWord0 |= HU_PATTERN_SEVEN_PAIRS;
    return true;
}

// Wants 14 tiles with no code twice and suited tiles of one suit at least three ranks apart: 11,
// 14 and 17 pass, 11 and 13 do not. The rank limits stop a comparison across suits, as 9 and 11
// are two codes apart but not neighbours. Jokers count towards the 14 and are taken to fit.
bool CheckUnconnected(const HandContext& ctx, const PooledHand& hand, HuResult* pResult)
{
    if (HandTiles(hand) != 14)
        return false;
    for (int c = 1; c < TILE_COUNT_SIZE; ++c)
    {
        if (hand.anCounts[c] > 1)
            return false;
        if (hand.anCounts[c] == 1 && !IsHonourCode(ctx, c) && c % 10 < 9 &&
            (hand.anCounts[c + 1] || (c + 2 < TILE_COUNT_SIZE && c % 10 < 8 && hand.anCounts[c + 2])))
            return false;
    }
    AddHuMeldTiles(pResult, HU_MELD_UNCONNECTED, -1, -1, -1, -1);
    pResult->nWord0 |= HU_PATTERN_UNCONNECTED;
    return true;
}

bool CheckSevenHonours(const HandContext& ctx, const PooledHand& hand, HuResult* pResult)
{
    int nMissing = 0;
    for (int c = 31; c <= 37; ++c)
        nMissing += hand.anCounts[c] == 0;
    const bool bJokersMayFill = !(ctx.nFanOptions & 0x400000);
    // With five of the seven honours held, two jokers complete them, unless the fan option bit
    // tested above forbids jokers here; then all seven must be natural.
    if (nMissing > (bJokersMayFill ? JokersLeft(hand) : 0))
        return false;
    AddHuMeldTiles(pResult, HU_MELD_SEVEN_HONOURS, -1, -1, -1, -1);
    pResult->nWord0 |= HU_PATTERN_SEVEN_HONOURS;
    return true;
}

// Looks at the counts only, so pooled jokers pass whatever the predicate says. At least one
// natural tile is needed; a hand of jokers alone fails.
template <typename Predicate>
bool CheckEveryTile(const PooledHand& hand, Predicate isAllowed)
{
    int nTiles = 0;
    for (int c = 1; c < TILE_COUNT_SIZE; ++c)
    {
        if (hand.anCounts[c] > 0 && !isAllowed(c))
            return false;
        nTiles += hand.anCounts[c];
    }
    return nTiles > 0;
}

// Tries the patterns in a fixed order and stops at the first that fits, so a hand that is both
// seven pairs and a regular hand is reported as seven pairs. nFlags is 0 for everything including
// the regular search, or exactly one pattern; it is compared for equality, so two flags combined
// match nothing. A hand that still holds flowers does not win, and then pResult is not even
// cleared.
int CheckPatternsOn(const HandContext& ctx, const PooledHand& hand, HuResult* pResult, int nFlags)
{
    if (CountFlowers(ctx, hand.anCounts) > 0)
        return 0;
    ClearHuResult(pResult);
    auto tried = [nFlags](int nFlag) { return nFlags == 0 || nFlags == nFlag; };
    if (tried(HU_PATTERN_SEVEN_PAIRS) && CheckSevenPairs(hand, pResult))
        return 8;
    if (tried(HU_PATTERN_UNCONNECTED) && CheckUnconnected(ctx, hand, pResult))
        return 8;
    if (tried(HU_PATTERN_SEVEN_HONOURS) && CheckSevenHonours(ctx, hand, pResult))
        return 8;
    if (tried(HU_PATTERN_ALL_HONOURS) && CheckEveryTile(hand, [&](int c) { return IsHonourCode(ctx, c) != 0; }))
    {
        AddHuMeldTiles(pResult, HU_MELD_ALL_HONOURS, -1, -1, -1, -1);
        pResult->nWord0 |= HU_PATTERN_ALL_HONOURS;
        return 8;
    }
    if (tried(HU_PATTERN_ALL_258) && CheckEveryTile(hand, [](int c) { return Is258Code(c) != 0; }))
    {
        AddHuMeldTiles(pResult, HU_MELD_ALL_258, -1, -1, -1, -1);
        pResult->nWord0 |= HU_PATTERN_ALL_258;
        return 8;
    }
    if (nFlags != 0)
        return 0;
    // The search takes tiles out and puts them back as it goes, so it gets a copy of the const
    // hand.
    PooledHand work = hand;
    CRegularSearch search(ctx, pResult);
    if (search.Search(work, false))
        return 8;
    ClearHuResult(pResult);
    return 0;
}

}  // namespace

// Unlike the tests below, this one expects a prepared hand: the winning tile already counted, and
// the jokers taken out of pCounts and passed as two numbers. Jokers left in the counts are treated
// as plain tiles.
int CheckHandPatterns(const HandContext& ctx, const int* pCounts, int nJokersA, int nJokersB, HuResult* pResult,
                      int nPatternFlags)
{
    PooledHand hand = {};
    std::memcpy(hand.anCounts, pCounts, sizeof(hand.anCounts));
    hand.anPool[0] = nJokersA;
    hand.anPool[1] = nJokersB;
    GetJokerCodes(ctx, &hand.anJokerCode[0], &hand.anJokerCode[1]);
    return CheckPatternsOn(ctx, hand, pResult, nPatternFlags);
}

// --- winning tests -----------------------------------------------------------------------------

namespace {

bool IsRefusedKind(const HandContext& ctx, int nKind)
{
    return ((ctx.nOptions & HAND_NO_DISCARD_HU) && nKind == HU_KIND_DISCARD) ||
           ((ctx.nOptions & HAND_NO_ROB_HU) && nKind == HU_KIND_ROB);
}

int TestPooled(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, bool bAsTiles, int nFlags)
{
    return CheckPatternsOn(ctx, RemoveJokers(ctx, pCounts, nTile, bAsTiles), pResult, nFlags);
}

// The jokers-in-play rules of the winning test, for one pattern set.
int TestWithJokers(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind, int nFlags)
{
    if (IsRefusedKind(ctx, nKind))
        return 0;
    const bool bJokers = (ctx.nOptions & HAND_JOKERS) != 0;
    const bool bAsTilesAllowed = (ctx.nOptions & HAND_JOKER_AS_TILE) != 0;
    const bool bFromOther = nKind == HU_KIND_DISCARD || nKind == HU_KIND_ROB;
    // Without jokers in play there are no pools to fill, so a single test with all tiles at face
    // value settles it.
    if (!bJokers)
        return TestPooled(ctx, pCounts, nTile, pResult, true, nFlags);
    int nSecond = 0;
    const bool bHoldsJokers = CountJokers(ctx, pCounts, &nSecond) + nSecond > 0;
    if (!IsJokerTile(ctx, nTile))
    {
        // A reading with the jokers at face value is preferred, so a hand complete without wild
        // tiles is recorded that way. It is skipped when the hand holds no joker, and the wild
        // reading follows if it fails.
        if (bAsTilesAllowed && bHoldsJokers && TestPooled(ctx, pCounts, nTile, pResult, true, nFlags))
            return 8;
        return TestPooled(ctx, pCounts, nTile, pResult, false, nFlags);
    }
    if (bAsTilesAllowed && TestPooled(ctx, pCounts, nTile, pResult, true, nFlags))
        return 8;
    // A joker taken from another player wins only at face value, and only if HAND_JOKER_AS_TILE
    // allows that. The wild reading below is left to tiles that did not come from a discard or a
    // robbed gang.
    if (bFromOther)
        return 0;
    return TestPooled(ctx, pCounts, nTile, pResult, false, nFlags);
}

}  // namespace

int CheckHuWithJokers(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind)
{
    return TestWithJokers(ctx, pCounts, nTile, pResult, nKind, 0);
}

// This and the four tests after it follow the same joker and refusal rules as the full test, but
// pass a single pattern flag, so neither the other patterns nor the regular search are tried.
int CheckSevenPairsHand(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind)
{
    return TestWithJokers(ctx, pCounts, nTile, pResult, nKind, HU_PATTERN_SEVEN_PAIRS);
}

int CheckUnconnectedHand(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind)
{
    return TestWithJokers(ctx, pCounts, nTile, pResult, nKind, HU_PATTERN_UNCONNECTED);
}

int CheckSevenHonoursHand(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind)
{
    return TestWithJokers(ctx, pCounts, nTile, pResult, nKind, HU_PATTERN_SEVEN_HONOURS);
}

int CheckAllHonoursHand(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind)
{
    return TestWithJokers(ctx, pCounts, nTile, pResult, nKind, HU_PATTERN_ALL_HONOURS);
}

int CheckAll258Hand(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind)
{
    return TestWithJokers(ctx, pCounts, nTile, pResult, nKind, HU_PATTERN_ALL_258);
}

// --- wait shapes -------------------------------------------------------------------------------

namespace {

// The winning tile completes a meld with held partners (jokers may stand in
// for missing partners when bJokerPartners); the rest must then form a
// regular hand, with the pair already taken when the formed meld is the pair.
int TestWait(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind,
             std::initializer_list<int> partners, int nMeldKind, bool bJokerPartners, int nWaitBit,
             bool bJokerRequired = false)
{
    HuResult scratch;
    ClearHuResult(&scratch);
    // The hand must win under the full rules first, which also covers the refused kinds. That
    // reading goes to a scratch result, because its split may differ from the one built around the
    // winning tile below.
    if (!CheckHuWithJokers(ctx, pCounts, nTile, &scratch, nKind))
        return 0;
    const int nCode = TileCode(ctx, nTile);
    PooledHand hand = RemoveJokers(ctx, pCounts, nTile, false);
    // The jokers are now pooled, so a winning tile that went into a pool has no count left here
    // and cannot be the tile that completes the meld.
    if (nCode <= 0 || hand.anCounts[nCode] == 0)
        return 0;
    // The winning tile is taken out before the partners are looked up. A partner of the same code
    // therefore has to be another copy: a pair on 15 needs a second 15.
    --hand.anCounts[nCode];
    int stored[4] = {nCode, -1, -1, -1};
    int n = 1;
    for (int nPartner : partners)
    {
        // A natural partner is used when there is one, and a joker only in its place. With
        // bJokerRequired the natural tile is ignored and each partner must be a joker.
        if (!bJokerRequired && nPartner > 0 && nPartner < TILE_COUNT_SIZE && hand.anCounts[nPartner] > 0)
        {
            --hand.anCounts[nPartner];
            stored[n++] = nPartner;
        }
        else if ((bJokerPartners || bJokerRequired) && JokersLeft(hand) > 0)
        {
            stored[n++] = TakeOneJoker(hand);
        }
        else
        {
            return 0;
        }
    }
    ClearHuResult(pResult);
    CRegularSearch search(ctx, pResult);
    // The rest must use up all remaining tiles and jokers. Passing the pair as already taken stops
    // a second pair when the winning tile made one; otherwise the search still has to find it.
    if (!search.Search(hand, nMeldKind == HU_MELD_PAIR))
    {
        ClearHuResult(pResult);
        return 0;
    }
    // The completed meld is added after those of the search, so the one with the winning tile is
    // the last in the list.
    AddHuMeldTiles(pResult, nMeldKind, stored[0], stored[1], stored[2], stored[3]);
    pResult->nWord1 |= nWaitBit;
    return 8;
}

bool IsSelfDrawn(int nKind) { return nKind == HU_KIND_SELF_DRAWN; }

}  // namespace

// The drawn tile is paired with a joker even when a second copy of it is held; a discard or a
// robbed tile does not qualify.
int CheckJokerPairWait(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind)
{
    if (!(ctx.nOptions & HAND_JOKERS) || !IsSelfDrawn(nKind))
        return 0;
    const int nCode = TileCode(ctx, nTile);
    return TestWait(ctx, pCounts, nTile, pResult, nKind, {nCode}, HU_MELD_PAIR, true, HU_WAIT_JOKER_PAIR, true);
}

namespace {

int PairWait(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind, bool bJoker)
{
    return TestWait(ctx, pCounts, nTile, pResult, nKind, {TileCode(ctx, nTile)}, HU_MELD_PAIR, bJoker,
                    HU_WAIT_PAIR);
}

int TripletWait(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind, bool bJoker)
{
    const int nCode = TileCode(ctx, nTile);
    return TestWait(ctx, pCounts, nTile, pResult, nKind, {nCode, nCode}, HU_MELD_TRIPLET, bJoker, HU_WAIT_TRIPLET);
}

// Covers ranks 2 to 8 of the suits, for example 15 between 14 and 16. Ends of a suit, honours and
// joker tiles have no middle wait.
int MiddleWait(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind, bool bJoker)
{
    const int nCode = TileCode(ctx, nTile);
    const int nRank = nCode % 10;
    if (nCode <= 0 || nCode >= 30 || nRank == 1 || nRank == 9 || IsJokerTile(ctx, nTile))
        return 0;
    return TestWait(ctx, pCounts, nTile, pResult, nKind, {nCode - 1, nCode + 1}, HU_MELD_RUN, bJoker, HU_WAIT_MIDDLE);
}

// Only two shapes count: 1-2 completed by 3, and 8-9 completed by 7. Winning tile 13 thus needs 11
// and 12, and 17 needs 18 and 19.
int EdgeWait(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind, bool bJoker)
{
    const int nCode = TileCode(ctx, nTile);
    const int nRank = nCode % 10;
    if (nCode <= 0 || nCode >= 30 || (nRank != 3 && nRank != 7) || IsJokerTile(ctx, nTile))
        return 0;
    if (nRank == 3)
        return TestWait(ctx, pCounts, nTile, pResult, nKind, {nCode - 2, nCode - 1}, HU_MELD_RUN, bJoker, HU_WAIT_EDGE);
    return TestWait(ctx, pCounts, nTile, pResult, nKind, {nCode + 1, nCode + 2}, HU_MELD_RUN, bJoker, HU_WAIT_EDGE);
}

}  // namespace

int CheckPairWait(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind)
{
    // A joker may replace the partner only on a self-drawn win and with the option bit of this
    // shape. The three tests below follow the same rule, each with its own bit. Jokers elsewhere
    // in the hand are not affected by it.
    const bool bJoker = IsSelfDrawn(nKind) && (ctx.nOptions & HAND_SELF_JOKER_PAIR);
    return PairWait(ctx, pCounts, nTile, pResult, nKind, bJoker);
}

int CheckTripletWait(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind)
{
    const bool bJoker = IsSelfDrawn(nKind) && (ctx.nOptions & HAND_SELF_JOKER_TRIPLET);
    return TripletWait(ctx, pCounts, nTile, pResult, nKind, bJoker);
}

int CheckMiddleWait(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind)
{
    const bool bJoker = IsSelfDrawn(nKind) && (ctx.nOptions & HAND_SELF_JOKER_MIDDLE);
    return MiddleWait(ctx, pCounts, nTile, pResult, nKind, bJoker);
}

int CheckEdgeWait(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind)
{
    const bool bJoker = IsSelfDrawn(nKind) && (ctx.nOptions & HAND_SELF_JOKER_EDGE);
    return EdgeWait(ctx, pCounts, nTile, pResult, nKind, bJoker);
}

// The WithJokers variants allow jokers as partners for any kind of win and without the shape's
// option bit. The kind is still passed on, so refused kinds stay refused.
int CheckPairWaitWithJokers(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind)
{
    return PairWait(ctx, pCounts, nTile, pResult, nKind, true);
}

int CheckTripletWaitWithJokers(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind)
{
    return TripletWait(ctx, pCounts, nTile, pResult, nKind, true);
}

int CheckMiddleWaitWithJokers(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind)
{
    return MiddleWait(ctx, pCounts, nTile, pResult, nKind, true);
}

int CheckEdgeWaitWithJokers(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind)
{
    return EdgeWait(ctx, pCounts, nTile, pResult, nKind, true);
}

// Returns 0 for a code that is neither wind nor dragon, which HonourGroup would not notice. pOut
// needs room for three codes.
int ListHonourRunPartners(int nCode, int* pOut)
{
    return IsWindCode(nCode) || IsDragonCode(nCode) ? HonourGroup(nCode, pOut) : 0;
}

// Tries each pair of partners from the tile's group: for wind 31 these are 32-33, 32-34 and 33-34,
// for a dragon just the other two. Partners must be natural tiles, and a hit is reported with the
// two-sided bit.
int CheckHonourRunWait(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind)
{
    const int nCode = TileCode(ctx, nTile);
    if (!(ctx.nOptions & HAND_HONOUR_RUNS) || !IsHonourCode(ctx, nCode) || IsJokerTile(ctx, nTile))
        return 0;
    int others[3];
    const int n = ListHonourRunPartners(nCode, others);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (TestWait(ctx, pCounts, nTile, pResult, nKind, {others[i], others[j]}, HU_MELD_RUN, false,
                         HU_WAIT_TWO_SIDED))
                return 8;
    return 0;
}

// Ranks 4 to 6 can end a run on either side and get both tries: 15 first with 16-17, then with
// 13-14. Lower ranks have only the first, higher ones only the second. Partners must be natural
// tiles, while the rest of the hand may use jokers.
int CheckTwoSidedWait(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind)
{
    const int nCode = TileCode(ctx, nTile);
    if (nCode <= 0 || IsJokerTile(ctx, nTile))
        return 0;
    if (IsHonourCode(ctx, nCode))
        return CheckHonourRunWait(ctx, pCounts, nTile, pResult, nKind);
    const int nRank = nCode % 10;
    if (nCode >= 30)
        return 0;
    // A run ended by the winning tile, not an edge (1-2 waiting on 3, 8-9 on 7).
    if (nRank <= 6 && TestWait(ctx, pCounts, nTile, pResult, nKind, {nCode + 1, nCode + 2}, HU_MELD_RUN, false,
                               HU_WAIT_TWO_SIDED))
        return 8;
    if (nRank >= 4 && TestWait(ctx, pCounts, nTile, pResult, nKind, {nCode - 2, nCode - 1}, HU_MELD_RUN, false,
                               HU_WAIT_TWO_SIDED))
        return 8;
    return 0;
}

int CheckSpecialHands(const HandContext& ctx, const int* pCounts, int nTile, HuResult* pResult, int nKind,
                      int nSuitPattern)
{
    using Checker = int (*)(const HandContext&, const int*, int, HuResult*, int);
    // The order is the priority. The first test that passes fills the result and ends the search,
    // so a hand that can be read in several ways reports one of them: a pair wait hides a
    // two-sided one, and wait shapes come before whole-hand patterns.
    static const Checker kCheckers[] = {CheckJokerPairWait, CheckPairWait, CheckTripletWait, CheckMiddleWait,
                                        CheckEdgeWait, CheckTwoSidedWait, CheckSevenPairsHand,
                                        CheckUnconnectedHand, CheckSevenHonoursHand};
    for (Checker check : kCheckers)
    {
        if (check(ctx, pCounts, nTile, pResult, nKind))
            return 8;
    }
    // nSuitPattern selects the last two tests: bit 1 for all honours, bit 2 for all 258, and 0 for
    // both. A value with neither bit, such as 4, skips them.
    if ((nSuitPattern == 0 || (nSuitPattern & 1)) && CheckAllHonoursHand(ctx, pCounts, nTile, pResult, nKind))
        return 8;
    if ((nSuitPattern == 0 || (nSuitPattern & 2)) && CheckAll258Hand(ctx, pCounts, nTile, pResult, nKind))
        return 8;
    return 0;
}

// --- result helpers --------------------------------------------------------------------------

void ClearHuResult(HuResult* pResult) { std::memset(pResult, 0, sizeof(*pResult)); }

// Joins flags and adds counters but leaves the melds of pResult as they are; those of the other
// result are not copied. Merging the same result twice changes no flag yet doubles its counters.
void MergeHuResult(HuResult* pResult, const HuResult& other)
{
    pResult->nWord0 |= other.nWord0;
    pResult->nWord1 |= other.nWord1;
    pResult->anReserved[0] |= other.anReserved[0];
    pResult->anReserved[1] |= other.anReserved[1];
    for (int i = 0; i < 32; ++i)
    {
        pResult->anCountersA[i] += other.anCountersA[i];
        pResult->anCountersB[i] += other.anCountersB[i];
    }
}

int AddHuMeldTiles(HuResult* pResult, int nKind, int nCode0, int nCode1, int nCode2, int nCode3)
{
    // A full list, or a negative count, refuses the meld instead of writing outside the array. The
    // searches above do not look at this return value.
    if (pResult->nMeldCount < 0 || pResult->nMeldCount >= HU_MAX_MELDS)
        return 0;
    pResult->aMelds[pResult->nMeldCount++] = HuMeld{nKind, {nCode0, nCode1, nCode2, nCode3}, {0, 0}};
    return 1;
}

int CountQuadMelds(const HuResult& result)
{
    // The count is clamped before use so that a bad value in the result cannot lead the read past
    // the array.
    const int n = std::clamp(result.nMeldCount, 0, HU_MAX_MELDS);
    return static_cast<int>(std::count_if(result.aMelds, result.aMelds + n,
                                          [](const HuMeld& m) { return m.nKind == HU_MELD_QUAD; }));
}

int CountJokerTilesInMelds(const HuResult& result)
{
    int nJokers = 0;
    for (int i = 0; i < std::clamp(result.nMeldCount, 0, HU_MAX_MELDS); ++i)
        nJokers += static_cast<int>(std::count_if(std::begin(result.aMelds[i].anCodes), std::end(result.aMelds[i].anCodes),
                                                  [](int c) { return c < -1; }));
    return nJokers;
}

// Builds a meld from its first code, with a joker at each position whose bit is set in
// nJokerSlots. A run from 14 with slots 0x2 becomes 14, joker, 16. The pools are worked on as
// copies and written back only once the meld is stored, so on failure the caller's joker counts
// are unchanged.
int AddHuMeld(HuResult* pResult, int nKind, int nCode, int* pJokersA, int* pJokersB, int nJokerCodeA,
              int nJokerCodeB, int nJokerSlots)
{
    int nTiles = 0;
    switch (nKind)
    {
    case HU_MELD_RUN:
    case HU_MELD_TRIPLET:
        nTiles = 3;
        break;
    case HU_MELD_PAIR:
        nTiles = 2;
        break;
    case HU_MELD_QUAD:
        nTiles = 4;
        break;
    default:
        return 0;
    }
    PooledHand pools = {};
    pools.anPool[0] = *pJokersA;
    pools.anPool[1] = *pJokersB;
    pools.anJokerCode[0] = nJokerCodeA;
    pools.anJokerCode[1] = nJokerCodeB;
    int codes[4];
    ClearFourInts(codes);
    for (int i = 0; i < nTiles; ++i)
    {
        codes[i] = nKind == HU_MELD_RUN ? nCode + i : nCode;
        if (nJokerSlots & (1 << i))
        {
            codes[i] = TakeOneJoker(pools);
            if (codes[i] == 0)
                return 0;
        }
    }
    if (!AddHuMeldTiles(pResult, nKind, codes[0], codes[1], codes[2], codes[3]))
        return 0;
    *pJokersA = pools.anPool[0];
    *pJokersB = pools.anPool[1];
    return 1;
}

int AppendHuMeld(HuResult* pResult, int nKind, int* pJokersA, int* pJokersB, int nJokerCodeA, int nJokerCodeB)
{
    if (nKind != HU_MELD_PAIR && nKind != HU_MELD_TRIPLET)
        return 0;
    // The mask 0x7 puts a joker in each position, so the code of 0 is never stored. A pair looks
    // at the lower two bits only.
    return AddHuMeld(pResult, nKind, 0, pJokersA, pJokersB, nJokerCodeA, nJokerCodeB, 0x7);
}

// Tells whether a meld still holds when its jokers count as the tiles they show. A run of 14, 15
// and joker 16 is valid; with joker 22 in the same place it is not.
int IsMeldValidAsTiles(const HandContext& ctx, const HuMeld& meld)
{
    int codes[4], n = 0;
    for (int c : meld.anCodes)
    {
        if (c < -1)
            codes[n++] = -c;
        else if (c > 0)
            codes[n++] = c;
    }
    // Sorting lets the run test below compare neighbours, since a joker turned back into its own
    // code may belong anywhere in the run.
    for (int i = 1; i < n; ++i)  // at most four codes, in order
        for (int j = i; j > 0 && codes[j - 1] > codes[j]; --j)
            std::swap(codes[j - 1], codes[j]);
    const bool bOneCode = n > 0 && std::all_of(codes, codes + n, [&](int c) { return c == codes[0]; });
    switch (meld.nKind)
    {
    case HU_MELD_PAIR:
        return n == 2 && bOneCode;
    case HU_MELD_TRIPLET:
        return n == 3 && bOneCode;
    case HU_MELD_QUAD:
        return n == 4 && bOneCode;
    case HU_MELD_RUN:
    {
        if (n != 3)
            return 0;
        // The codes are sorted, so a highest code under 30 means all three are suited. The tens
        // digits must agree as well as the steps of one.
        if (codes[2] < 30)
            return codes[0] % 10 >= 1 && codes[0] / 10 == codes[2] / 10 && codes[1] == codes[0] + 1 &&
                   codes[2] == codes[0] + 2;
        int partners[3];
        const int nPartners = ListHonourRunPartners(codes[0], partners);
        const auto isPartner = [&](int c) { return std::count(partners, partners + nPartners, c) > 0; };
        // In sorted order two comparisons of neighbours prove all three codes different. A suited
        // lowest code has no partners, so a mix of suited tiles and honours fails.
        return (ctx.nOptions & HAND_HONOUR_RUNS) && codes[0] != codes[1] && codes[1] != codes[2] &&
               isPartner(codes[1]) && isPartner(codes[2]);
    }
    default:
        // Kinds numbered from HU_MELD_UNCONNECTED up pass without a look at their codes, since a
        // whole-hand meld lists none.
        return meld.nKind >= HU_MELD_UNCONNECTED;
    }
}

int CheckJokerMeldsAsTiles(const HandContext& ctx, const HuResult& result)
{
    for (int i = 0; i < std::clamp(result.nMeldCount, 0, HU_MAX_MELDS); ++i)
    {
        const HuMeld& meld = result.aMelds[i];
        const bool bJoker =
            std::any_of(std::begin(meld.anCodes), std::end(meld.anCodes), [](int c) { return c < -1; });
        // Melds without a joker are passed over unchecked, so a result with no jokers, or with no
        // melds at all, gives 1.
        if (bJoker && !IsMeldValidAsTiles(ctx, meld))
            return 0;
    }
    return 1;
}
