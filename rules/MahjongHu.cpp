/*
 * Tests whether a hand wins, looks for its best reading, picks the winners and adjusts the scores.
 * The tests turn a chair's tally into counts by tile code and give them to the hand checkers;
 * FindBestHu keeps the reading with the highest score from ApplyFanRules. ApplyHu fills
 * m_anHuValue and m_aHuResults, leaving the state and ownership checks to CheckHuRequest, and
 * SetWinFlags and the settlement read what it stored. The fan methods add bits to one shared
 * HuResult, so a later one can depend on an earlier one.
 */
#include "rules/MahjongRules.h"

#include "rules/RecordBytes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

// Winning hands: tests, best hand, hu requests and winners, win flags, fans,
// suit queries; then the settlement hooks.

namespace {

// Byte offsets into the result record. The score deltas take 4 bytes per chair, so chair 2 is at
// 56 + 8 = 64.
enum
{
    RR_SCORE_DELTAS = 56,
    RR_LIABLE_USER = 696,
};

// The wait-shape and pattern checkers tried by FindBestHu, in order.
using HandChecker = int (*)(const HandContext&, const int*, int, HuResult*, int);
// The two constants below are positions in this table, so a checker inserted or moved before them
// means changing them too. Order also settles ties: of two readings with equal scores the earlier
// one stays.
const HandChecker kBestHuCheckers[] = {
    CheckJokerPairWait, CheckPairWait, CheckTripletWait, CheckMiddleWait, CheckEdgeWait, CheckTwoSidedWait,
    CheckSevenPairsHand, CheckUnconnectedHand, CheckSevenHonoursHand, CheckAllHonoursHand, CheckAll258Hand};
const int kAllHonoursChecker = 9;
const int kAll258Checker = 10;

}  // namespace

void CMahjongRules::CopyTallyForHu(int nChair, int nTile, int nKind, int* pCounts)
{
    // Clearing comes before the chair test, so a bad chair gives all zeros and not leftovers from
    // the caller's array.
    std::fill(pCounts, pCounts + TILE_COUNT_SIZE, 0);
    if (!IsMahjongChair(nChair))
        return;
    // The tally counts by card code (suit * values per suit + rank); the
    // analysis counts by tile code (suit * 10 + rank).
    for (int nCode = 0; nCode < CARD_TALLY_SIZE; ++nCode)
    {
        const int nCount = m_anTally[nChair][nCode];
        if (nCount == 0)
            continue;
        // With 16 values per suit, card code 18 is suit 1, rank 2, and becomes tile code 12. Codes
        // outside the count array are dropped by the test below.
        const int nTileCode = MakeTileCode(nCode / m_nValuesPerSuit, nCode % m_nValuesPerSuit);
        if (nTileCode > 0 && nTileCode < TILE_COUNT_SIZE)
            pCounts[nTileCode] += nCount;
    }
    // A self-drawn tile is already in the tally, but the checkers get it separately as nTile.
    // Without this step it would count twice. A discard or a robbed tile is not in the winner's
    // tally, so nothing is taken out for those kinds.
    if ((nKind & HU_KIND_SELF_DRAWN) && nTile >= 0)
    {
        const int nTileCode = TileCode(MakeHandContext(), nTile);
        if (nTileCode > 0 && nTileCode < TILE_COUNT_SIZE && pCounts[nTileCode] > 0)
            --pCounts[nTileCode];
    }
}

// --- tests and the best hand ----------------------------------------------------------------

int CMahjongRules::CheckRegularHu(int nChair, int nTile, HuResult* pResult, int nKind)
{
    // A null result is refused here, so callers that want just yes or no must still pass a scratch
    // object.
    if (!IsMahjongChair(nChair) || nTile < 0 || !pResult)
        return 0;
    int nCounts[TILE_COUNT_SIZE];
    CopyTallyForHu(nChair, nTile, nKind, nCounts);
    return CheckHuWithJokers(MakeHandContext(), nCounts, nTile, pResult, nKind);
}

int CMahjongRules::CheckSpecialHu(int nChair, int nTile, HuResult* pResult, int nKind)
{
    if (!IsMahjongChair(nChair) || nTile < 0 || !pResult)
        return 0;
    int nCounts[TILE_COUNT_SIZE];
    CopyTallyForHu(nChair, nTile, nKind, nCounts);
    // Unlike CheckRegularHu, this passes on the suit pattern of the melds, because the counts
    // cover the tally and melded tiles have left it.
    return CheckSpecialHands(MakeHandContext(), nCounts, nTile, pResult, nKind, GetSuitPattern(nChair));
}

int CMahjongRules::FindBestHu(int nChair, int nTile, HuResult* pResult, int nKind)
{
    if (!IsMahjongChair(nChair) || nTile < 0 || !pResult)
        return 0;
    const int nPattern = GetSuitPattern(nChair);
    int nCounts[TILE_COUNT_SIZE];
    CopyTallyForHu(nChair, nTile, nKind, nCounts);
    // The kind of win is written into the caller's result before any hand is tried, so it stays
    // there even when nothing wins. ApplyHu saves and restores its results for that reason.
    pResult->nWord0 |= nKind & (HU_KIND_DISCARD | HU_KIND_SELF_DRAWN | HU_KIND_ROB);
    const HandContext ctx = MakeHandContext();
    int nBest = 0;
    HuResult best;
    ClearHuResult(&best);
    for (int i = 0; i < static_cast<int>(std::size(kBestHuCheckers)); ++i)
    {
        if (i == kAllHonoursChecker && nPattern != 0 && !(nPattern & 1))
            continue;
        if (i == kAll258Checker && nPattern != 0 && !(nPattern & 2))
            continue;
        HuResult candidate;
        // Every checker starts from a cleared result, so a failed or weaker reading leaves no bits
        // in the next one.
        ClearHuResult(&candidate);
        if (!kBestHuCheckers[i](ctx, nCounts, nTile, &candidate, nKind))
            continue;
        // Bits the caller has already set go into the candidate before scoring, so that the fan
        // methods can see them.
        candidate.nWord0 |= pResult->nWord0;
        candidate.nWord1 |= pResult->nWord1;
        candidate.anReserved[0] |= pResult->anReserved[0];
        candidate.anReserved[1] |= pResult->anReserved[1];
        const int nScore = ApplyFanRules(nChair, nTile, &candidate, nKind);
        // The score has to beat the best so far, which starts at 0: a reading scored 0 or less is
        // not kept, and on a tie the earlier one stays.
        if (nScore > nBest)
        {
            nBest = nScore;
            best = candidate;
        }
    }
    // The caller's result is replaced just when some reading scored; otherwise the return value is
    // 0.
    if (nBest > 0)
        *pResult = best;
    return nBest;
}

int CMahjongRules::GetBestHu(int nChair, int nTile, HuResult* pResult, int nKind)
{
    return FindBestHu(nChair, nTile, pResult, nKind);
}

int CMahjongRules::ApplyFanRules(int nChair, int nTile, HuResult* pResult, int nKind)
{
    using FanPredicate = int (CMahjongRules::*)(int, int, HuResult*, int);
    // The same bit switches a fan on in m_nFanOptions and marks it in nWord0. FAN_NO_JOKER must
    // stay ahead of FAN_JOKER_AS_ITSELF, because FanSpecialJokerHand reads the bit that FanNoJoker
    // sets.
    static const struct
    {
        int nBit;
        FanPredicate pFan;
    } kFans[] = {
        {FAN_HEAVENLY, &CMahjongRules::FanHeavenlyHand},       {FAN_EARTHLY, &CMahjongRules::FanEarthlyHand},
        {FAN_BANKER_WIN, &CMahjongRules::FanBankerWin},        {FAN_ALL_TRIPLETS, &CMahjongRules::FanAllTriplets},
        {FAN_PURE_ONE_SUIT, &CMahjongRules::FanPureOneSuit},   {FAN_MIXED_ONE_SUIT, &CMahjongRules::FanMixedOneSuit},
        {FAN_ALL_HONOURS, &CMahjongRules::FanAllHonours},      {FAN_NO_JOKER, &CMahjongRules::FanNoJoker},
        {FAN_JOKER_AS_ITSELF, &CMahjongRules::FanSpecialJokerHand},
        {FAN_THREE_JOKERS, &CMahjongRules::FanThreeJokers},    {FAN_FOUR_JOKERS, &CMahjongRules::FanFourJokers},
        {FAN_AFTER_GANG, &CMahjongRules::FanAfterGangFlag},    {FAN_SINGLE_TILE, &CMahjongRules::FanSingleTileLeft},
        {FAN_LAST_TILE, &CMahjongRules::FanLastTile},          {FAN_CONCEALED, &CMahjongRules::FanConcealedHand},
        {FAN_LONE_TILE, &CMahjongRules::FanLoneTile},
    };
    for (const auto& fan : kFans)
    {
        // The return value is not used here; each method marks the result itself.
        if (m_nFanOptions & fan.nBit)
            (this->*fan.pFan)(nChair, nTile, pResult, nKind);
    }
    // Both low bits must be set. The joker run is kept out of the table because its mark goes into
    // nWord1, not nWord0.
    if ((m_nValue4 & 3) == 3)
        FanJokerDiscardRun(nChair, nTile, pResult, nKind);
    return 0;
}

// --- hu requests -------------------------------------------------------------------------------

int CMahjongRules::WinsRegularly(int nChair, int nTile, int nKind)
{
    // The scratch result keeps a mere request check from touching the stored m_aHuResults.
    HuResult scratch;
    ClearHuResult(&scratch);
    return CheckRegularHu(nChair, nTile, &scratch, nKind) == CLAIM_HU;
}

int CMahjongRules::CheckHuRequest(const OperationRequest& request)
{
    if (!AreRequestsOpen())
        return 0;
    const int nChair = request.nChair, nFrom = request.nOtherChair, nTile = request.nCard;
    // Each kind of win has its own rules on who owns the tile and which state must hold. Any kind
    // or rob kind not listed is refused.
    switch (request.HuKind())
    {
    case HU_KIND_ROB:
        if (request.RobKind() == ROB_EXPOSED)
            return CheckRobGangHu(nChair, nFrom, nTile);
        return request.RobKind() == ROB_CONCEALED ? CheckRobConcealedGangHu(nChair, nFrom, nTile) : 0;
    case HU_KIND_DISCARD:
        return CheckDiscardHu(nChair, nFrom, nTile);
    case HU_KIND_SELF_DRAWN:
        return CheckSelfDrawnHu(nChair, nFrom, nTile);
    default:
        return 0;
    }
}

int CMahjongRules::CheckRobGangHu(int nChair, int nFrom, int nTile)
{
    // The tile must be the one ArmRobGang recorded and must still lie on the table as the
    // discarder's. So the rob has to be checked before ApplyExposedGang, which moves the tile and
    // clears the record. The gang maker cannot rob its own gang.
    if (!(m_nOptions & 0x1000) || !(m_nState & STATE_DISCARD_OPEN) || !(m_nState & STATE_ROB_EXPOSED) ||
        GetCardOwner(nTile) != nFrom || GetCardState(nTile) != CARD_PLAYED || m_nRobTile != nTile ||
        m_nRobFromChair != nFrom || nChair == m_nRobGangChair)
        return 0;
    return WinsRegularly(nChair, nTile, HU_KIND_ROB);
}

int CMahjongRules::CheckRobConcealedGangHu(int nChair, int nFrom, int nTile)
{
    // Here the fourth tile must still be held by the gang maker, so this too comes before the gang
    // is applied: ApplyAddedGang changes the tile's state and clears the record.
    if (!(m_nOptions & 0x2000) || !(m_nState & STATE_OWN_TURN) || !(m_nState & STATE_ROB_CONCEALED) ||
        GetCardOwner(nTile) != nFrom || GetCardState(nTile) != CARD_HELD || m_nRobTile != nTile ||
        m_nRobFromChair != nFrom || nChair == m_nRobGangChair)
        return 0;
    return WinsRegularly(nChair, nTile, HU_KIND_ROB);
}

int CMahjongRules::CheckDiscardHu(int nChair, int nFrom, int nTile)
{
    // DiscardCommonChecks reads just these three fields, so the rest of the request can stay
    // empty.
    OperationRequest request = OperationRequest::Empty();
    request.nChair = nChair;
    request.nOtherChair = nFrom;
    request.nCard = nTile;
    // Only a chair that was offered hu on this discard may take it.
    if (!DiscardCommonChecks(request) || !(m_anClaimWord[nChair] & CLAIM_HU))
        return 0;
    return WinsRegularly(nChair, nTile, HU_KIND_DISCARD);
}

int CMahjongRules::CheckSelfDrawnHu(int nChair, int nFrom, int nTile)
{
    // The winner and the source must be the same chair. Right after a chi or peng the chair has
    // drawn nothing, so it cannot win by its own draw.
    if (nChair != GetCurrentChair() || nChair != nFrom || !(m_nState & STATE_OWN_TURN) ||
        (m_nState & (STATE_AFTER_CHI | STATE_AFTER_PENG)) || !IsCardHeldBy(nChair, nTile))
        return 0;
    return WinsRegularly(nChair, nTile, HU_KIND_SELF_DRAWN);
}

// --- winners --------------------------------------------------------------------------------

int CMahjongRules::ApplyHu(const OperationRequest& request)
{
    // Values of an earlier win must go first, since any value above 0 counts as a winner below.
    std::fill(std::begin(m_anHuValue), std::end(m_anHuValue), 0);
    HuResult saved[MAHJONG_CHAIRS];
    // FindBestHu writes the kind of win into a result even for a hand that loses. The copy lets a
    // request without a winner leave the stored results as they were.
    std::memcpy(saved, m_aHuResults, sizeof(saved));
    int nWinners = 0;
    switch (request.HuKind())
    {
    case HU_KIND_ROB:
        // The gang maker comes from the record of ArmRobGang, not from the request, whose nChair
        // is not read here. The record must therefore still be set.
        nWinners = CollectRobGangWinners(m_nRobGangChair, request.nOtherChair, request.nCard);
        break;
    case HU_KIND_DISCARD:
        nWinners = CollectDiscardWinners(request.nChair, request.nOtherChair, request.nCard);
        break;
    case HU_KIND_SELF_DRAWN:
        nWinners = EvaluateSelfDrawnHu(request.nChair, 0, request.nCard);
        break;
    default:
        break;
    }
    if (nWinners == 0)
        std::memcpy(m_aHuResults, saved, sizeof(saved));
    return nWinners;
}

namespace {

// With several winners and the several-winners option clear, only the first
// in turn order after nSkip keeps its value. Returns the winner count.
int KeepWinners(CMahjongRules& rules, int* pValues, int nChairs, int nSkip, int bSeveral)
{
    // Values of 0 or below are no wins, so special negative values do not raise the count.
    int nCount = static_cast<int>(std::count_if(pValues, pValues + nChairs, [](int v) { return v > 0; }));
    if (nCount > 1 && !bSeveral)
    {
        int nKeep = -1;
        // If nSkip is 1 and the turn order goes on 2, 3, 0, winners 0 and 3 leave chair 3: it is
        // reached first, and chair 0 is set to 0. The counter i stops the walk after one round.
        for (int c = rules.GetNextChair(nSkip), i = 0; i < nChairs && nKeep < 0; c = rules.GetNextChair(c), ++i)
        {
            if (pValues[c] > 0)
                nKeep = c;
        }
        for (int c = 0; c < nChairs; ++c)
        {
            if (c != nKeep)
                pValues[c] = 0;
        }
        nCount = 1;
    }
    return nCount;
}

}  // namespace

// Keeps one winner unless several are allowed, then records who won on what.
int CMahjongRules::RecordWinners(int nSkipChair, int nDiscarder, int nTile)
{
    const int nChairs = std::min(m_nChairCount, MAHJONG_CHAIRS);
    const int nCount = KeepWinners(*this, m_anHuValue, nChairs, nSkipChair, (m_nOptions & 0x40000) != 0);
    // Without a winner the fields of the last recorded win stay unchanged.
    if (nCount > 0)
    {
        m_nWinningDiscarder = nDiscarder;
        m_nWinnerCount = nCount;
        m_nWinningCard = nTile;
        // With several winners this is the one with the lowest chair number, not the first in turn
        // order; m_anHuValue tells who the others are.
        m_nWinner = static_cast<int>(std::find_if(m_anHuValue, m_anHuValue + nChairs, [](int v) { return v > 0; }) -
                                     m_anHuValue);
    }
    return nCount;
}

int CMahjongRules::CollectRobGangWinners(int nGangChair, int nSkipChair, int nTile)
{
    const int nChairs = std::min(m_nChairCount, MAHJONG_CHAIRS);
    for (int c = 0; c < nChairs; ++c)
    {
        // Neither the gang maker nor the chair the tile came from can win on it. For an added gang
        // the two are the same chair.
        if (c != nSkipChair && c != nGangChair)
            m_anHuValue[c] = GetBestHu(c, nTile, &m_aHuResults[c], HU_KIND_ROB);
    }
    // The gang maker is recorded as the discarder, while turn order for a single winner is counted
    // from the skipped chair.
    return RecordWinners(nSkipChair, nGangChair, nTile);
}

int CMahjongRules::CollectDiscardWinners(int, int nSkipChair, int nTile)
{
    const int nChairs = std::min(m_nChairCount, MAHJONG_CHAIRS);
    for (int c = 0; c < nChairs; ++c)
    {
        // A chair that was never offered hu on this discard cannot win on it.
        if (c != nSkipChair && (m_anClaimWord[c] & CLAIM_HU))
            m_anHuValue[c] = GetBestHu(c, nTile, &m_aHuResults[c], HU_KIND_DISCARD);
    }
    // The discarder fills both roles: turn order starts after it, and it is recorded as the one
    // who gave the tile. The requesting chair gets no preference, as all chairs offered hu are
    // evaluated.
    return RecordWinners(nSkipChair, nSkipChair, nTile);
}

int CMahjongRules::EvaluateSelfDrawnHu(int nChair, int, int nTile)
{
    if (!IsMahjongChair(nChair))
        return 0;
    m_anHuValue[nChair] = GetBestHu(nChair, nTile, &m_aHuResults[nChair], HU_KIND_SELF_DRAWN);
    // The value stays stored even when it is not a win; the winner fields change just for a value
    // above 0.
    if (m_anHuValue[nChair] <= 0)
        return 0;
    m_nWinner = nChair;
    m_nWinnerCount = 1;
    m_nWinningCard = nTile;
    return 1;
}

int CMahjongRules::SetWinFlags(int)
{
    m_nResultKind = 0;
    int nWinners = 0, nKind = 0;
    for (int c = 0; c < MAHJONG_CHAIRS && c < m_nChairCount; ++c)
    {
        if (m_anHuValue[c] >= 1)
        {
            ++nWinners;
            // The last winner's word stands for all, because ApplyHu evaluates every chair with
            // one and the same kind. FindBestHu put that kind into nWord0, so this must run after
            // ApplyHu.
            nKind = m_aHuResults[c].nWord0;
        }
    }
    if (nKind & HU_KIND_DISCARD)
        m_nResultKind |= WIN_ON_DISCARD;
    if (nKind & HU_KIND_SELF_DRAWN)
        m_nResultKind |= WIN_SELF_DRAWN;
    if (nKind & HU_KIND_ROB)
        m_nResultKind |= WIN_ROBBED_GANG;
    if (nWinners > 1)
        m_nResultKind |= WIN_SEVERAL;
    return m_nResultKind;
}

int CMahjongRules::GetHuReplyCode(int nChair)
{
    // A stored value of -1000 marks a chair whose answer is still waiting. It is negative, so the
    // winner counts ignore it.
    return IsMahjongChair(nChair) && m_anHuValue[nChair] == -1000 ? HU_REPLY_WAITING : HU_REPLY_FAILED;
}

// --- fans -----------------------------------------------------------------------------------

namespace {

int SetFan(HuResult* pResult, int nBit, bool bHolds)
{
    // A fan that does not hold leaves the result untouched; a bit set earlier is not cleared here.
    if (!bHolds)
        return 0;
    pResult->nWord0 |= nBit;
    return nBit;
}

}  // namespace

int CMahjongRules::FanHeavenlyHand(int nChair, int, HuResult* pResult, int)
{
    // Flowers are checked for the winner alone, but melds and discards for all chairs: one discard
    // or claim by anybody ends the chance.
    bool bUntouched = m_aFlowers[nChair].empty();
    for (int c = 0; c < MAHJONG_CHAIRS && bUntouched; ++c)
        bUntouched = !HasAnyMeld(c) && m_aDiscards[c].empty();
    return SetFan(pResult, FAN_HEAVENLY, nChair == m_nBanker && bUntouched);
}

int CMahjongRules::FanEarthlyHand(int nChair, int, HuResult* pResult, int nKind)
{
    bool bUntouched = m_aDiscards[nChair].empty() && m_aFlowers[nChair].empty();
    for (int nList = MELDS_PENG; nList < MELDS_ADDED_GANG; ++nList)
        bUntouched = bUntouched && m_aMelds[nList][nChair].empty();
    // A chair that has not drawn yet can win on a discard, one that has drawn once on that very
    // tile. Later draws are too late, and a robbed gang does not count.
    const bool bFirstChance = (m_anDrawCount[nChair] == 0 && (nKind & HU_KIND_DISCARD)) ||
                              (m_anDrawCount[nChair] == 1 && (nKind & HU_KIND_SELF_DRAWN));
    return SetFan(pResult, FAN_EARTHLY, nChair != m_nBanker && bUntouched && bFirstChance);
}

int CMahjongRules::FanBankerWin(int nChair, int, HuResult* pResult, int)
{
    return SetFan(pResult, FAN_BANKER_WIN, nChair == m_nBanker);
}

int CMahjongRules::FanAllTriplets(int nChair, int, HuResult* pResult, int)
{
    int nPairs = 0;
    // A chi on the table rules this out at once. A result without any recorded meld fails too,
    // since there is nothing that shows triplets.
    bool bSets = m_aMelds[MELDS_CHI][nChair].empty() && pResult->nMeldCount > 0;
    for (int i = 0; i < std::min(pResult->nMeldCount, HU_MAX_MELDS) && bSets; ++i)
    {
        const int nKind = pResult->aMelds[i].nKind;
        nPairs += nKind == HU_MELD_PAIR;
        bSets = nKind == HU_MELD_TRIPLET || nKind == HU_MELD_QUAD || nKind == HU_MELD_PAIR;
    }
    // At most one pair is allowed, so a reading made of seven pairs is not taken for triplets.
    return SetFan(pResult, FAN_ALL_TRIPLETS, bSets && nPairs <= 1);
}

int CMahjongRules::FanPureOneSuit(int nChair, int, HuResult* pResult, int)
{
    int suits[5] = {}, melds[5] = {};
    CountResultSuits(*pResult, suits);
    CountMeldSuits(nChair, 0, melds);
    // The result covers the concealed tiles and m_aMelds the open ones, so both are added: 11
    // tiles of suit 0 in the hand and 3 in a meld give 14.
    for (int i = 0; i < 5; ++i)
        suits[i] += melds[i];
    // Suits 0 to 2 are the numbered ones. Counts of 14, 0, 0, 0, 0 hold; 11, 0, 0, 3, 0 have two
    // suits and fail, but pass as a mixed suit.
    const bool bOneNumbered = CountNonZero5(suits) == 1 && (suits[0] || suits[1] || suits[2]);
    return SetFan(pResult, FAN_PURE_ONE_SUIT, bOneNumbered);
}

int CMahjongRules::FanMixedOneSuit(int nChair, int, HuResult* pResult, int)
{
    int suits[5] = {}, melds[5] = {};
    CountResultSuits(*pResult, suits);
    CountMeldSuits(nChair, 0, melds);
    for (int i = 0; i < 5; ++i)
        suits[i] += melds[i];
    const int nNumbered = (suits[0] != 0) + (suits[1] != 0) + (suits[2] != 0);
    // Exactly one numbered suit together with some tiles of suit 3, and nothing in slot 4, where
    // GetTileSuitIndex puts all higher codes.
    return SetFan(pResult, FAN_MIXED_ONE_SUIT, nNumbered == 1 && suits[3] != 0 && suits[4] == 0);
}

int CMahjongRules::FanAllHonours(int nChair, int, HuResult* pResult, int)
{
    int suits[5] = {}, melds[5] = {};
    CountResultSuits(*pResult, suits);
    CountMeldSuits(nChair, 0, melds);
    for (int i = 0; i < 5; ++i)
        suits[i] += melds[i];
    // Slot 3 has to be the single slot in use, over hand and melds together.
    return SetFan(pResult, FAN_ALL_HONOURS, CountNonZero5(suits) == 1 && suits[3] != 0);
}

int CMahjongRules::FanNoJoker(int nChair, int nTile, HuResult* pResult, int)
{
    // The winning tile is tested by itself because a discard or robbed tile is not in the hand
    // that CountJokersInHand counts.
    return SetFan(pResult, FAN_NO_JOKER,
                  (m_nOptions & HAND_JOKERS) && !IsSpecialCard(nTile) && CountJokersInHand(nChair) == 0);
}

int CMahjongRules::FanSpecialJokerHand(int nChair, int nTile, HuResult* pResult, int nKind)
{
    if (!(m_nOptions & HAND_JOKERS) || (pResult->nWord0 & FAN_NO_JOKER))
        return 0;
    HandContext plain = MakeHandContext();
    // The option is cleared in a local copy, so the game's own rules stay as they are. If the hand
    // still wins without joker play, its jokers stand for themselves.
    plain.nOptions &= ~HAND_JOKERS;
    int nCounts[TILE_COUNT_SIZE];
    CopyTallyForHu(nChair, nTile, nKind, nCounts);
    HuResult scratch;
    ClearHuResult(&scratch);
    return SetFan(pResult, FAN_JOKER_AS_ITSELF, CheckHuWithJokers(plain, nCounts, nTile, &scratch, nKind) != 0);
}

int CMahjongRules::FanThreeJokers(int nChair, int, HuResult* pResult, int)
{
    // The count must be exactly 3, so a hand with four jokers gets the four-joker fan and not
    // both.
    return SetFan(pResult, FAN_THREE_JOKERS, CountJokersInHand(nChair) == 3);
}

int CMahjongRules::FanFourJokers(int nChair, int, HuResult* pResult, int)
{
    return SetFan(pResult, FAN_FOUR_JOKERS, CountJokersInHand(nChair) == 4);
}

int CMahjongRules::FanAfterGangFlag(int nChair, int, HuResult* pResult, int)
{
    const bool bGang = !m_aMelds[MELDS_EXPOSED_GANG][nChair].empty() ||
                       !m_aMelds[MELDS_CONCEALED_GANG][nChair].empty() ||
                       !m_aMelds[MELDS_ADDED_GANG][nChair].empty() || !m_aFlowers[nChair].empty();
    // Having a gang or flower is not enough: the counter must still run, and PlayCards, ApplyPeng
    // and ApplyChi set it to 0.
    return SetFan(pResult, FAN_AFTER_GANG, bGang && m_nAfterGang != 0);
}

int CMahjongRules::FanSingleTileLeft(int nChair, int, HuResult* pResult, int nKind)
{
    const int nHeld = CountChairCards(nChair);
    // Both cases mean one waiting tile: a win on a discard is tested before that tile joins the
    // hand, so 1 is held, while a drawn tile is already among the 2.
    return SetFan(pResult, FAN_SINGLE_TILE,
                  ((nKind & HU_KIND_DISCARD) && nHeld == 1) || ((nKind & HU_KIND_SELF_DRAWN) && nHeld == 2));
}

int CMahjongRules::FanLastTile(int nChair, int, HuResult* pResult, int nKind)
{
    return SetFan(pResult, FAN_LAST_TILE, (nKind & HU_KIND_SELF_DRAWN) && IsWallExhausted(nChair));
}

int CMahjongRules::FanJokerDiscardRun(int nChair, int, HuResult* pResult, int)
{
    // The lowest bits of m_nValue4 and nWord1 must agree. ApplyFanRules calls this just when that
    // bit of m_nValue4 is set, so on that path nWord1 needs it as well.
    if (!(m_nOptions & 0x20000) || nChair != m_nJokerRunChair || m_nJokerRunLength == 0 ||
        (m_nValue4 & 1) != (pResult->nWord1 & 1))
        return 0;
    pResult->nWord1 |= FAN_WORD1_JOKER_RUN;
    return FAN_WORD1_JOKER_RUN;
}

int CMahjongRules::FanConcealedHand(int nChair, int, HuResult* pResult, int)
{
    // A concealed gang does not open the hand, so its list is not asked.
    return SetFan(pResult, FAN_CONCEALED, m_aMelds[MELDS_PENG][nChair].empty() && m_aMelds[MELDS_CHI][nChair].empty() &&
                                              m_aMelds[MELDS_EXPOSED_GANG][nChair].empty());
}

int CMahjongRules::FanLoneTile(int nChair, int, HuResult* pResult, int nKind)
{
    // Stricter than FanSingleTileLeft: it needs a win on a discard, and a concealed gang rules it
    // out.
    return SetFan(pResult, FAN_LONE_TILE, (nKind & HU_KIND_DISCARD) && CountChairCards(nChair) == 1 &&
                                              m_aMelds[MELDS_CONCEALED_GANG][nChair].empty());
}

// --- suit and meld queries --------------------------------------------------------------------

int CMahjongRules::CountNonZero5(const int* pCounts)
{
    return static_cast<int>(std::count_if(pCounts, pCounts + 5, [](int v) { return v != 0; }));
}

int CMahjongRules::GetTileSuitIndex(int nCode, int bJoker)
{
    const HandContext ctx = MakeHandContext();
    // When the substitute tile plays as joker, it is counted in the suit of the joker it stands
    // for, if GetJokerCodes gives one.
    if ((m_nOptions & HAND_SUBSTITUTE_AS_JOKER) && bJoker &&
        nCode == m_scheme.pJokerSubstitute(nCode, nCode, m_nOptions))
    {
        int nJoker1 = -1, nJoker2 = -1;
        if (GetJokerCodes(ctx, &nJoker1, &nJoker2) && nJoker1 > 0)
            nCode = nJoker1;
    }
    // Code 35 gives 3. The clamp keeps other codes inside the five slots, so 57 lands in slot 4.
    return std::clamp(nCode / 10, 0, 4);
}

int CMahjongRules::CountResultSuits(const HuResult& result, int* pOut)
{
    // The counts are added to pOut, so the caller must pass five ints set to 0. CountMeldSuits
    // works the same way.
    int nTiles = 0;
    for (int i = 0; i < std::min(result.nMeldCount, HU_MAX_MELDS); ++i)
    {
        for (int nCode : result.aMelds[i].anCodes)
        {
            // Joker-supplied tiles (negative) take no suit.
            if (nCode > 0)
            {
                ++pOut[GetTileSuitIndex(nCode, 0)];
                ++nTiles;
            }
        }
    }
    return nTiles;
}

int CMahjongRules::CountMeldSuits(int nChair, int bJoker, int* pOut)
{
    if (!IsMahjongChair(nChair))
        return 0;
    const HandContext ctx = MakeHandContext();
    int nTiles = 0;
    for (const auto& list : m_aMelds)
    {
        for (const TileMeldEntry& entry : list[nChair])
        {
            for (int nTile : entry.anTiles)
            {
                // The fourth slot of a peng or chi is -1 and takes no suit.
                if (nTile >= 0)
                {
                    ++pOut[GetTileSuitIndex(TileCode(ctx, nTile), bJoker)];
                    ++nTiles;
                }
            }
        }
    }
    return nTiles;
}

int CMahjongRules::HasAnyMeld(int nChair)
{
    if (!IsMahjongChair(nChair))
        return 0;
    return std::any_of(std::begin(m_aMelds), std::end(m_aMelds), [nChair](const auto& list) { return !list[nChair].empty(); });
}

int CMahjongRules::IsAll258(int nChair)
{
    if (!IsMahjongChair(nChair))
        return 0;
    const HandContext ctx = MakeHandContext();
    for (const auto& list : m_aMelds)
    {
        for (const TileMeldEntry& entry : list[nChair])
        {
            for (int nTile : entry.anTiles)
            {
                if (nTile >= 0 && !Is258Code(TileCode(ctx, nTile)))
                    return 0;
            }
        }
    }
    // A chair without melds also gets 1, so GetSuitPattern asks HasAnyMeld before it relies on
    // this.
    return 1;
}

int CMahjongRules::GetSuitPattern(int nChair)
{
    if (!HasAnyMeld(nChair))
        return 0x10000000;
    int suits[5] = {};
    CountMeldSuits(nChair, 0, suits);
    // Bit 2 stands for melds made of 258 tiles throughout, bit 1 for melds that all lie in suit 3.
    const int nPattern = (IsAll258(nChair) ? 2 : 0) | (CountNonZero5(suits) == 1 && suits[3] != 0 ? 1 : 0);
    return nPattern != 0 ? nPattern : 0x10000000;
}

// --- settlement -------------------------------------------------------------------------------

int CMahjongRules::CalcScores(unsigned char* pResult, int a, int b, int* pScores)
{
    if (!(m_nResultKind & 0x2) && m_nWinner >= 0)
    {
        // The base class fills pScores first, because CalcLiablePayer moves losses that must
        // already be there. Without a winner, or with bit 0x2 set, both are skipped and
        // CalcFinalScores still runs.
        CTableRulesBase::CalcScores(pResult, a, b, pScores);
        if (m_nOptions & 0x80000)
            CalcLiablePayer(pResult, a, b, pScores);
    }
    CalcFinalScores();
    return 0;
}

int CMahjongRules::CalcLiablePayer(unsigned char* pResult, int, int, int* pScores)
{
    const int nWinner = m_nWinner;
    if (!IsMahjongChair(nWinner))
        return -1;
    const int nChairs = std::min(m_nChairCount, MAHJONG_CHAIRS);
    int nLiable = -1;
    // The search starts after the winner and covers the other chairs once, so the first in turn
    // order is liable when several qualify. More than two melds taken between the pair are enough,
    // in either direction.
    for (int c = GetNextChair(nWinner), i = 0; i < nChairs - 1 && nLiable < 0; c = GetNextChair(c), ++i)
    {
        if (GetTakenMelds(c, nWinner) > 2 || GetTakenMelds(nWinner, c) > 2)
            nLiable = c;
    }
    if (nLiable < 0)
        return -1;
    int nLosses = 0;
    // Just the negative scores add up. With 30, -10, -10, -10, winner 0 and chair 2 liable, the
    // sum is -30 and the scores become 30, 0, -30, 0; the winner's own score is not touched.
    for (int c = 0; c < nChairs; ++c)
        nLosses += std::min(pScores[c], 0);
    for (int c = 0; c < nChairs; ++c)
    {
        if (c != nWinner)
            pScores[c] = c == nLiable ? nLosses : 0;
    }
    // An empty seat is recorded as user 0. A null record skips this, but the scores have moved all
    // the same.
    if (pResult)
        PutRecordInt(pResult, RR_LIABLE_USER, m_apSeatUser[nLiable] ? m_apSeatUser[nLiable]->nUserId : 0);
    return nLiable;
}

int CMahjongRules::CalcFinalScores() { return 1; }

int CMahjongRules::GetResultBankerFlag(const unsigned char*, int, int)
{
    // The banker's chair is tested before it indexes m_anHuValue. The flag says that the banker is
    // among the winners, even if m_nWinner names another chair.
    return !(m_nResultKind & 0x2) && m_nWinner >= 0 && IsMahjongChair(m_nBanker) && m_anHuValue[m_nBanker] > 0;
}

int CMahjongRules::ComputeStakeDeltas(const unsigned char* pResult, int, int* pStakeDeltas, int* pSecondDeltas)
{
    if (!pResult)
        return 0;
    for (int c = 0; c < m_nChairCount; ++c)
    {
        // The deltas are read back from the record at 4 bytes per chair. A delta of -3 at a base
        // stake of 5 gives -15.
        const int nDelta = GetRecordInt(pResult, RR_SCORE_DELTAS + 4 * c);
        pStakeDeltas[c] = nDelta * m_nBaseStake;
        // Without a multiple pSecondDeltas is not written, so the caller has to set it beforehand.
        if (m_nStakeMultiple != 0)
            pSecondDeltas[c] = m_nStakeMultiple * nDelta;
    }
    return 0;
}
