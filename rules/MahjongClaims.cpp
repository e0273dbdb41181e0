/*
 * Runs the contest over a discarded tile and the making of gangs. PlayCards puts a tile on the
 * table and fills a claim word per chair with what that chair may do. The request checks compare a
 * request with those words, the state flags and the tiles held; the outranking tests tell whether
 * a weaker claim has to wait; the Apply methods move the tiles into the meld lists and set the
 * turn. Check a request before applying it, since the Apply methods themselves test little more
 * than the chairs.
 */
#include "rules/MahjongRules.h"

#include <algorithm>
#include <iterator>

// Turn states and claim windows, claims on a discard: offers, request checks,
// outranking, rob-the-gang and applying claims into the meld lists.

// --- turn states and claim windows -------------------------------------------------------

int CMahjongRules::EnterPlayState() { return SetStateFlags(STATE_PLAYING | STATE_OWN_TURN); }

int CMahjongRules::EnterTurnState()
{
    // STATE_DISCARD_OPEN and STATE_OWN_TURN exclude each other: every change of turn state here
    // sets one and clears the other. DiscardCommonChecks needs the first, the checks for a gang
    // from the hand and for a self-drawn win need the second.
    return SetState((m_nState | STATE_DISCARD_OPEN) & ~(STATE_OWN_TURN | STATE_LOW_MARKS));
}

int CMahjongRules::EnterOwnTurnState()
{
    return SetState((m_nState | STATE_OWN_TURN) & ~(STATE_DISCARD_OPEN | STATE_LOW_MARKS));
}

int CMahjongRules::SetStateAfterPeng()
{
    // The after-peng mark makes CheckSelfDrawnHu refuse a win, since the chair took a discard and
    // has not drawn. SetStateAfterChi does the same with its own mark.
    return SetState((m_nState & ~STATE_DISCARD_OPEN) | STATE_OWN_TURN | STATE_AFTER_PENG);
}

int CMahjongRules::SetStateAfterChi()
{
    return SetState((m_nState & ~STATE_DISCARD_OPEN) | STATE_OWN_TURN | STATE_AFTER_CHI);
}

int CMahjongRules::SetStateAfterGang(int nChair)
{
    // The peng and chi marks must go, or CheckSelfDrawnHu would refuse a win on the tile drawn
    // after the gang.
    const int nState = m_nState & ~(STATE_AFTER_CHI | STATE_AFTER_PENG);
    if (GangPassesTurn(nChair))
        return SetState((nState & ~STATE_OWN_TURN) | STATE_DISCARD_OPEN);
    return SetState((nState & ~STATE_DISCARD_OPEN) | STATE_OWN_TURN | STATE_AFTER_GANG);
}

int CMahjongRules::SetChairAfterPeng(int nChair)
{
    // The claimer takes the turn, whatever chair was to move before, so chairs in between are
    // skipped.
    SetCurrentChair(nChair);
    return GetCurrentChair();
}

int CMahjongRules::SetChairAfterChi(int nChair)
{
    SetCurrentChair(nChair);
    return GetCurrentChair();
}

int CMahjongRules::SetChairAfterGang(int nChair)
{
    // This asks GangPassesTurn just as SetStateAfterGang does. The two must agree, or the current
    // chair and the state flags would describe different turns.
    SetCurrentChair(GangPassesTurn(nChair) ? GetNextChair(nChair) : nChair);
    return GetCurrentChair();
}

// With 0 the chair that made the gang keeps the turn and its state becomes STATE_OWN_TURN with the
// after-gang mark.
int CMahjongRules::GangPassesTurn(int) { return 0; }

int CMahjongRules::PassTurn()
{
    // The chair stays the same; just its time starts again. AdvanceToNextChair is the method that
    // moves the turn.
    RestartTurnTimer();
    return GetCurrentChair();
}

int CMahjongRules::AdvanceToNextChair()
{
    SetCurrentChair(GetNextChair(GetCurrentChair()));
    return GetCurrentChair();
}

int CMahjongRules::IsClaimWaitOver(int, int* pOutElapsed)
{
    // The elapsed time goes to pOutElapsed even when the wait is not over; a null pointer skips
    // that. The limit is the wait in seconds plus 2000 ms: a wait of 5 is over once more than 7000
    // ms have passed.
    const uint32_t nElapsed = Now() - m_nTurnStart;
    if (pOutElapsed)
        *pOutElapsed = static_cast<int>(nElapsed);
    return nElapsed > static_cast<uint32_t>(m_nClaimWait) * 1000u + 2000u;
}

int CMahjongRules::IsActionTimedOut(int)
{
    // The same sum as in IsClaimWaitOver, with the action time: 10 seconds run out after more than
    // 12000 ms.
    return Now() - m_nTurnStart > static_cast<uint32_t>(m_nActionSeconds) * 1000u + 2000u;
}

int CMahjongRules::CanDraw(int nChair)
{
    if (!AreRequestsOpen())
        return 0;
    // Once the claim wait is nearly over, open claims no longer hold up the draw. A wait of 5 lets
    // the chair draw from 4500 ms after the play stamp.
    if (Now() - m_nPlayStamp >= static_cast<uint32_t>(m_nClaimWait * 1000 - 500))
        return 1;
    // Before that, a claim bit of any third chair blocks the draw. The drawing chair's own claims
    // do not count, and neither do those of the chair before it.
    return !OtherChairHasBits(nChair, GetPrevChair(nChair), ~0);
}

int CMahjongRules::AreRequestsOpen() { return !(m_nState & STATE_REQUESTS_BLOCKED); }

// 1 when a chair other than nChair and nExcept has claim bits among nBits.
int CMahjongRules::OtherChairHasBits(int nChair, int nExcept, int nBits) const
{
    // Pass -1 as nExcept to leave out nChair alone, since no index equals -1. The smaller of the
    // two limits keeps the index inside m_anClaimWord.
    for (int c = 0; c < std::min(m_nChairCount, MAHJONG_CHAIRS); ++c)
    {
        if (c != nChair && c != nExcept && (m_anClaimWord[c] & nBits))
            return 1;
    }
    return 0;
}

// --- offers ------------------------------------------------------------------------------

int CMahjongRules::PlayCards(int nChair, const int* pIds)
{
    // The tile played is the first entry that is not -1. A list holding nothing but -1 gives nTile
    // -1, not a read past the end.
    const int* pFirst = std::find_if(pIds, pIds + REQUEST_CARD_LIST, [](int v) { return v != -1; });
    const int nTile = pFirst == pIds + REQUEST_CARD_LIST ? -1 : *pFirst;
    if (!IsMahjongChair(nChair) || !IsCardHeldBy(nChair, nTile))
        return 0;
    // A discard ends the run of gangs that FanAfterGangFlag looks at, and closes any chance to rob
    // an earlier gang.
    m_nAfterGang = 0;
    ClearRobGang();
    // The base class gets a list with this one tile and -1 behind it, so further entries of pIds
    // are not played.
    int single[REQUEST_CARD_LIST];
    std::fill(std::begin(single), std::end(single), -1);
    single[0] = nTile;
    CCardGameRules::PlayCards(nChair, single);
    // The tile must be the last in this list, because DiscardCommonChecks accepts a claim just on
    // the latest discard.
    m_aDiscards[nChair].push_back(nTile);
    if (IsSpecialCard(nTile))
        CountJokerDiscard(nChair, nTile);
    else
        EndJokerDiscardRun(nChair, nTile);
    const int nNext = GetNextChair(nChair);
    for (int c = 0; c < MAHJONG_CHAIRS && c < m_nChairCount; ++c)
    {
        HuResult scratch;
        ClearHuResult(&scratch);
        // Each call gets a cleared scratch result, so nothing from one chair's test reaches the
        // next. The next chair's mask is wider by the bit 4; this assignment also replaces the
        // words left from the previous discard.
        m_anClaimWord[c] = GetClaimOptions(c, nTile, &scratch, c == nNext ? 15 : 11);
        m_anPassWord[c] = 0;
    }
    // This needs a loop of its own: CanClaimDiscard compares a chair with the others, so all claim
    // words must be filled first.
    for (int c = 0; c < MAHJONG_CHAIRS && c < m_nChairCount; ++c)
    {
        if (CanClaimDiscard(c, nChair))
            m_anPassWord[c] |= PASS_UNCONTESTED;
    }
    return m_nChairCount;
}

int CMahjongRules::GetClaimOptions(int nChair, int nTile, HuResult* pScratch, int nMask)
{
    // The mask says which tests run at all. The options HAND_NO_CHI and HAND_NO_DISCARD_HU can
    // close chi and hu even when the mask asks for them. The result is the claim word that the
    // request checks look up later.
    int nBits = 0;
    if (nMask & CLAIM_PENG)
        nBits |= CanPeng(nChair, nTile);
    if (nMask & CLAIM_GANG)
        nBits |= CanGang(nChair, nTile, GANG_ON_DISCARD);
    if ((nMask & CLAIM_CHI) && !(m_nOptions & HAND_NO_CHI))
        nBits |= CanChi(nChair, nTile);
    if ((nMask & CLAIM_HU) && !(m_nOptions & HAND_NO_DISCARD_HU))
        nBits |= CheckRegularHu(nChair, nTile, pScratch, HU_KIND_DISCARD) ? CLAIM_HU : 0;
    return nBits;
}

int CMahjongRules::CanClaimDiscard(int nChair, int nFrom)
{
    if (nChair == nFrom || !IsMahjongChair(nChair) || m_anClaimWord[nChair] == 0)
        return 0;
    // Any claim of a third chair makes this one contested. If chairs 1 and 2 both hold bits on a
    // discard of chair 0, both get 0 here, and neither gets PASS_UNCONTESTED.
    if (OtherChairHasBits(nChair, nFrom, ~0))
        return 0;
    if ((m_anClaimWord[nChair] & CLAIM_CHI) && nChair != GetNextChair(nFrom))
        return 0;
    return 1;
}

int CMahjongRules::ClearClaimBits()
{
    // After this the discard can no longer be claimed: the peng, chi, exposed gang and discard hu
    // checks all ask for a bit in the claim word.
    std::fill(std::begin(m_anClaimWord), std::end(m_anClaimWord), 0);
    std::fill(std::begin(m_anPassWord), std::end(m_anPassWord), 0);
    return 0;
}

// --- tests on a chair ----------------------------------------------------------------------

int CMahjongRules::CanPeng(int nChair, int nTile)
{
    if (!IsMahjongChair(nChair) || nTile < 0)
        return 0;
    int nCounts[TILE_COUNT_SIZE];
    // With tile -1 and kind 0 CopyTallyForHu takes no tile out, so the counts cover the whole
    // tally of the chair.
    CopyTallyForHu(nChair, -1, 0, nCounts);
    return CanPengCounts(MakeHandContext(), nCounts, nTile);
}

int CMahjongRules::CanGang(int nChair, int nTile, int nKind)
{
    if (!IsMahjongChair(nChair) || nTile < 0)
        return 0;
    const HandContext ctx = MakeHandContext();
    int nCounts[TILE_COUNT_SIZE];
    CopyTallyForHu(nChair, -1, 0, nCounts);
    switch (nKind)
    {
    case GANG_ON_DISCARD:
        return CanExposedGangCounts(ctx, nCounts, nTile);
    case GANG_CONCEALED:
    {
        const int nCode = TileCode(ctx, nTile);
        // The range test guards the index. The count includes nTile itself when it is in the hand,
        // so 4 means the whole set is there. With fewer, the tile may still extend an exposed
        // triplet.
        if (nCode > 0 && nCode < TILE_COUNT_SIZE && nCounts[nCode] >= 4)
            return CLAIM_GANG;
        return CanAddToExposedTriplet(nChair, nTile);
    }
    case GANG_ADDED:
        return CanAddToExposedTriplet(nChair, nTile);
    default:
        return 0;
    }
}

int CMahjongRules::CanAddToExposedTriplet(int nChair, int nTile)
{
    if (!IsMahjongChair(nChair))
        return 0;
    for (const TileMeldEntry& entry : m_aMelds[MELDS_PENG][nChair])
    {
        // One tile is enough to compare: CheckPengRequest lets a peng through just when all three
        // share a code. TakeDiscardIntoMeld puts the claimed discard at index 2.
        if (IsSameTile(entry.anTiles[2], nTile))
            return CLAIM_GANG;
    }
    return 0;
}

int CMahjongRules::CanChi(int nChair, int nTile)
{
    if (!IsMahjongChair(nChair) || nTile < 0)
        return 0;
    int nCounts[TILE_COUNT_SIZE];
    CopyTallyForHu(nChair, -1, 0, nCounts);
    return CanChiCounts(MakeHandContext(), nCounts, nTile);
}

int CMahjongRules::CanSelfDrawnHu(int nChair, int nTile)
{
    if (nTile == -1)
        return 0;
    HuResult scratch;
    ClearHuResult(&scratch);
    // The self-drawn kind makes CopyTallyForHu take nTile out of the counts, because a drawn tile
    // is already in the tally.
    return CheckRegularHu(nChair, nTile, &scratch, HU_KIND_SELF_DRAWN);
}

int CMahjongRules::HasExposedTriplet(int nChair, const int* pTiles, int nCount)
{
    if (!IsMahjongChair(nChair))
        return 0;
    for (const TileMeldEntry& entry : m_aMelds[MELDS_PENG][nChair])
    {
        if (SameSet(entry.anTiles, 3, pTiles, nCount))
            return 1;
    }
    return 0;
}

int CMahjongRules::FindMeldWithCards(int nChair, const int* pTiles, int nCount)
{
    if (!IsMahjongChair(nChair))
        return 0;
    std::vector<TileMeldEntry>& list = m_aMelds[MELDS_PENG][nChair];
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        if (SameSet(it->anTiles, 3, pTiles, nCount))
        {
            // Despite its name this method removes the peng it finds. It returns at once because
            // erase makes the loop's iterator invalid.
            list.erase(it);
            return 1;
        }
    }
    return 0;
}

int CMahjongRules::HasConcealedMeld(int nChair, const int* pTiles, int nCount)
{
    if (!IsMahjongChair(nChair))
        return 0;
    for (const TileMeldEntry& entry : m_aMelds[MELDS_CONCEALED_GANG][nChair])
    {
        if (ContainsAll(entry.anTiles, 4, pTiles, nCount))
            return 1;
    }
    return 0;
}

int CMahjongRules::IsSameTile(int a, int b)
{
    // Compares the kind of tile, not the id. Negative ids match nothing, so two empty slots of -1
    // are not the same tile.
    return a >= 0 && b >= 0 && GetCardCode(a) == GetCardCode(b);
}

int CMahjongRules::FindInArray(const std::vector<int>& values, int nValue)
{
    auto it = std::find(values.begin(), values.end(), nValue);
    return it == values.end() ? -1 : static_cast<int>(it - values.begin());
}

// --- request checks --------------------------------------------------------------------------

// What every claim on a discard needs: requests open, a discard open to
// claims, the tile the other chair's latest discard and still on the table.
int CMahjongRules::DiscardCommonChecks(const OperationRequest& request)
{
    const int nFrom = request.nOtherChair;
    // The order of the tests matters: nFrom must be a valid chair before it indexes m_aDiscards,
    // and the list must be non-empty before back is called. Callers also rely on this check before
    // they use nChair as an index.
    return AreRequestsOpen() && (m_nState & STATE_DISCARD_OPEN) && IsMahjongChair(request.nChair) &&
           IsMahjongChair(nFrom) && request.nChair != nFrom && GetCardOwner(request.nCard) == nFrom &&
           GetCardState(request.nCard) == CARD_PLAYED && !m_aDiscards[nFrom].empty() &&
           m_aDiscards[nFrom].back() == request.nCard;
}

int CMahjongRules::CheckPengRequest(const OperationRequest& request)
{
    const int nChair = request.nChair;
    // DiscardCommonChecks has to stand first, since it proves nChair valid for m_anClaimWord.
    if (!DiscardCommonChecks(request) || !(m_anClaimWord[nChair] & CLAIM_PENG) || IsOpenJokerRun())
        return 0;
    const int* pTiles = request.anCards;
    // The hand is tested again with CanPeng, so a claim bit alone does not suffice. Both offered
    // tiles must match the discard in kind.
    return HoldsCards(nChair, pTiles, 2) && pTiles[0] >= 0 && pTiles[1] >= 0 &&
           CanPeng(nChair, request.nCard) && IsSameTile(pTiles[0], request.nCard) &&
           IsSameTile(pTiles[1], request.nCard);
}

int CMahjongRules::CheckChiRequest(const OperationRequest& request)
{
    const int nChair = request.nChair;
    if (!DiscardCommonChecks(request) || !(m_anClaimWord[nChair] & CLAIM_CHI) || IsOpenJokerRun())
        return 0;
    // The claimer must already be the current chair as well as the one after the discarder, so the
    // turn has to have moved on before a chi can pass.
    if (nChair != GetCurrentChair() || nChair != GetNextChair(request.nOtherChair))
        return 0;
    const int* pTiles = request.anCards;
    if (!HoldsCards(nChair, pTiles, 2) || pTiles[0] < 0 || pTiles[1] < 0 || !CanChi(nChair, request.nCard))
        return 0;
    const HandContext ctx = MakeHandContext();
    int codes[3] = {TileCode(ctx, request.nCard), TileCode(ctx, pTiles[0]), TileCode(ctx, pTiles[1])};
    // Sorting lets the discard stand anywhere in the run: a discard 13 with held 11 and 12 becomes
    // 11, 12, 13 and passes, while 11, 12, 14 fails. Neighbouring honour codes are refused because
    // they form no run.
    std::sort(codes, codes + 3);
    return codes[1] == codes[0] + 1 && codes[2] == codes[1] + 1 && !IsHonourCode(ctx, codes[0]);
}

int CMahjongRules::CheckExposedGangRequest(const OperationRequest& request)
{
    const int nChair = request.nChair;
    if (!DiscardCommonChecks(request) || !(m_anClaimWord[nChair] & CLAIM_GANG) || IsOpenJokerRun())
        return 0;
    const int* pTiles = request.anCards;
    // Exactly three held tiles must be named; the discard is the fourth. CountNonNegative keeps
    // out a request with empty slots.
    if (!HoldsCards(nChair, pTiles, 3) || CountNonNegative(pTiles, 3) != 3 ||
        !CanGang(nChair, request.nCard, GANG_ON_DISCARD))
        return 0;
    return std::all_of(pTiles, pTiles + 3, [&](int t) { return IsSameTile(t, request.nCard); });
}

int CMahjongRules::CheckConcealedGangRequest(const OperationRequest& request)
{
    const int nChair = request.nChair;
    // A gang from the chair's own hand names that chair in both chair fields, which tells it from
    // a claim on another chair's discard.
    if (!AreRequestsOpen() || nChair != GetCurrentChair() || !(m_nState & STATE_OWN_TURN) ||
        nChair != request.nOtherChair)
        return 0;
    const int* pTiles = request.anCards;
    // nCard must not be one of the three in anCards, or one tile would be counted twice and three
    // tiles could pass as four.
    if (!HoldsCards(nChair, pTiles, 3) || CountNonNegative(pTiles, 3) != 3 || !IsCardHeldBy(nChair, request.nCard) ||
        std::find(pTiles, pTiles + 3, request.nCard) != pTiles + 3 || !CanGang(nChair, request.nCard, GANG_CONCEALED))
        return 0;
    return std::all_of(pTiles, pTiles + 3, [&](int t) { return IsSameTile(t, request.nCard); });
}

int CMahjongRules::CheckAddedGangRequest(const OperationRequest& request)
{
    const int nChair = request.nChair;
    if (!AreRequestsOpen() || nChair != GetCurrentChair() || !(m_nState & STATE_OWN_TURN) ||
        nChair != request.nOtherChair)
        return 0;
    // Here anCards names the peng already on the table and nCard the fourth tile, which must still
    // be in the hand.
    return HasExposedTriplet(nChair, request.anCards, 3) && IsCardHeldBy(nChair, request.nCard) &&
           CanGang(nChair, request.nCard, GANG_ADDED) != 0;
}

int CMahjongRules::CheckGangRequest(const OperationRequest& request)
{
    switch (request.nKind)
    {
    case GANG_ON_DISCARD:
        return CheckExposedGangRequest(request);
    case GANG_ADDED:
        return CheckAddedGangRequest(request);
    default:
        return 0;   // an unknown gang kind is no gang
    }
}

// --- outranking and rob-the-gang -----------------------------------------------------------

int CMahjongRules::IsPengOutranked(const OperationRequest& request)
{
    // A peng waits while another chair may win, but just for the claim window that starts at the
    // play stamp. After that the hu bits no longer hold it back.
    return OtherChairHasBits(request.nChair, -1, CLAIM_HU) &&
           Now() - m_nPlayStamp < static_cast<uint32_t>(ClaimWindowMs());
}

int CMahjongRules::IsChiOutranked(const OperationRequest& request)
{
    // Chi is the weakest claim, so peng and gang bits hold it back as well as hu.
    return OtherChairHasBits(request.nChair, -1, CLAIM_PENG | CLAIM_GANG | CLAIM_HU) &&
           Now() - m_nPlayStamp < static_cast<uint32_t>(ClaimWindowMs());
}

int CMahjongRules::IsGangOutranked(const OperationRequest& request)
{
    for (int c = 0; c < MAHJONG_CHAIRS && c < m_nChairCount; ++c)
    {
        if (c == request.nChair || c == request.nOtherChair)
            continue;
        HuResult scratch;
        ClearHuResult(&scratch);
        // This tests the hands anew as a robbing win instead of reading the claim words. The first
        // such chair settles the answer, because the time limit is the same for all.
        if (CheckSpecialHu(c, request.nCard, &scratch, HU_KIND_ROB) & CLAIM_HU)
            return Now() - m_nPlayStamp < static_cast<uint32_t>(ClaimWindowMs());
    }
    return 0;
}

int CMahjongRules::IsAddedGangOutranked(const OperationRequest& request)
{
    for (int c = 0; c < MAHJONG_CHAIRS && c < m_nChairCount; ++c)
    {
        if (c == request.nChair || c == request.nOtherChair)
            continue;
        HuResult scratch;
        ClearHuResult(&scratch);
        // The window runs from m_nRobStamp, not from the play stamp, because the fourth tile comes
        // from the hand and was not discarded. ArmRobGang sets that stamp, so it has to run first.
        if (CheckSpecialHu(c, request.nCard, &scratch, HU_KIND_ROB) & CLAIM_HU)
            return Now() - m_nRobStamp < static_cast<uint32_t>(ClaimWindowMs());
    }
    return 0;
}

int CMahjongRules::ArmRobGang(const OperationRequest& request)
{
    if (request.nKind == GANG_ON_DISCARD)
    {
        // For an exposed gang the tile still counts as the discarder's, for an added gang as the
        // gang maker's. CheckRobGangHu and CheckRobConcealedGangHu compare their nFrom with the
        // chair stored here.
        SetStateFlags(STATE_ROB_EXPOSED);
        m_nRobFromChair = request.nOtherChair;
    }
    else if (request.nKind == GANG_ADDED)
    {
        SetStateFlags(STATE_ROB_CONCEALED);
        m_nRobFromChair = request.nChair;
    }
    else
    {
        // Other kinds cannot be robbed, and no field has been changed at this point.
        return 0;
    }
    m_nRobTile = request.nCard;
    m_nRobGangChair = request.nChair;
    m_nRobStamp = Now();
    return 1;
}

int CMahjongRules::ClearRobGang()
{
    if (m_nState & (STATE_ROB_EXPOSED | STATE_ROB_CONCEALED | STATE_ROB_FURTHER))
        ClearStateFlags(STATE_ROB_EXPOSED | STATE_ROB_CONCEALED | STATE_ROB_FURTHER);
    m_nRobStamp = 0;
    // The value -1 makes sure that no real tile or chair matches a gang that is already settled.
    m_nRobTile = m_nRobGangChair = m_nRobFromChair = -1;
    return 0;
}

int CMahjongRules::CollectHuClaims(const OperationRequest& request, int* pOut)
{
    int nCount = 0;
    for (int c = 0; c < MAHJONG_CHAIRS && c < m_nChairCount; ++c)
    {
        if (c == request.nChair || c == request.nOtherChair)
            continue;
        HuResult result;
        ClearHuResult(&result);
        if (CheckSpecialHu(c, request.nCard, &result, HU_KIND_ROB) & CLAIM_HU)
        {
            // Results are stored for chairs that can win; the others keep what they had. The
            // return value counts the chairs that could rob, without choosing between them.
            m_aHuResults[c] = result;
            ++nCount;
        }
    }
    if (pOut)
    {
        pOut[0] = request.nChair;
        pOut[1] = request.nOtherChair;
        pOut[2] = request.nCard;
        pOut[3] = request.nKind;
    }
    return nCount;
}

// --- applying claims -------------------------------------------------------------------------

void CMahjongRules::AddMeld(int nList, int nChair, const int* pTiles, int nFrom)
{
    // Four entries are read whatever the meld, so pTiles must hold four; a meld of three has -1 in
    // the last.
    TileMeldEntry entry = {{pTiles[0], pTiles[1], pTiles[2], pTiles[3]}, nFrom, {0, 0}};
    m_aMelds[nList][nChair].push_back(entry);
}

void CMahjongRules::TakeFromDiscards(int nFrom, int nTile)
{
    if (!IsMahjongChair(nFrom))
        return;
    std::vector<int>& discards = m_aDiscards[nFrom];
    auto it = std::find(discards.begin(), discards.end(), nTile);
    // A tile that is not in the list changes nothing.
    if (it != discards.end())
        discards.erase(it);
}

void CMahjongRules::MoveToMeld(int nChair, int nTile, int nState, int bFromTally)
{
    // Tiles from the hand leave the tally; a claimed discard was never counted in the claimer's
    // tally and passes 0. Mixing the two up would spoil the counts that later hand tests use.
    if (bFromTally)
        RemoveFromTally(nChair, nTile);
    SetCardState(nTile, nState);
    SetCardOwner(nTile, nChair);
}

// Peng, chi and exposed gang: the held tiles of the request and the claimed
// discard into a meld list. 0 for a request naming no chair.
int CMahjongRules::TakeDiscardIntoMeld(const OperationRequest& request, int nList, int nHeld, int nHeldState,
                                       int nClaimedState)
{
    const int nChair = request.nChair, nFrom = request.nOtherChair;
    if (!IsMahjongChair(nChair) || !IsMahjongChair(nFrom))
        return 0;
    ClearRobGang();
    // The discard is settled, so the claims of the other chairs on it lapse together with the
    // chance to rob.
    ClearClaimBits();
    int tiles[4] = {-1, -1, -1, -1};
    for (int i = 0; i < nHeld; ++i)
    {
        tiles[i] = request.anCards[i];
        MoveToMeld(nChair, tiles[i], nHeldState, 1);
    }
    // The claimed tile goes behind the held ones, so nHeld may be 3 at most. A peng gives held,
    // held, claimed, -1; a gang gives three held and the claimed one.
    tiles[nHeld] = request.nCard;
    MoveToMeld(nChair, request.nCard, nClaimedState, 0);
    AddMeld(nList, nChair, tiles, nFrom);
    TakeFromDiscards(nFrom, request.nCard);
    return 1;
}

int CMahjongRules::ApplyPeng(const OperationRequest& request)
{
    // The result is 0 for success and failure alike, so callers cannot tell from it whether the
    // peng was made.
    if (!TakeDiscardIntoMeld(request, MELDS_PENG, 2, TILE_PENG_HELD, TILE_PENG_CLAIMED))
        return 0;
    m_nAfterGang = 0;
    SetStateAfterPeng();
    SetChairAfterPeng(request.nChair);
    // The first index is the chair that gave the tile, the second the one that took it. The chi
    // and gang counters use the same order.
    ++m_anPengTaken[request.nOtherChair][request.nChair];
    // The hook runs last and so sees the finished meld, state and turn.
    OnPengApplied(request);
    return 0;
}

int CMahjongRules::ApplyChi(const OperationRequest& request)
{
    if (!TakeDiscardIntoMeld(request, MELDS_CHI, 2, TILE_CHI_HELD, TILE_CHI_CLAIMED))
        return 0;
    m_nAfterGang = 0;
    SetStateAfterChi();
    SetChairAfterChi(request.nChair);
    ++m_anChiTaken[request.nOtherChair][request.nChair];
    OnChiApplied(request);
    return 0;
}

int CMahjongRules::ApplyExposedGang(const OperationRequest& request)
{
    if (!TakeDiscardIntoMeld(request, MELDS_EXPOSED_GANG, 3, TILE_GANG_HELD, TILE_GANG_CLAIMED))
        return 0;
    // Gangs add up instead of resetting: two in a row leave 2. A peng, a chi or a discard sets the
    // count back to 0.
    ++m_nAfterGang;
    SetStateAfterGang(request.nChair);
    SetChairAfterGang(request.nChair);
    ++m_anGangTaken[request.nOtherChair][request.nChair];
    OnExposedGangApplied(request);
    return 0;
}

int CMahjongRules::ApplyConcealedGang(const OperationRequest& request)
{
    const int nChair = request.nChair;
    if (!IsMahjongChair(nChair))
        return 0;
    ClearRobGang();
    ++m_nAfterGang;
    const int tiles[4] = {request.anCards[0], request.anCards[1], request.anCards[2], request.nCard};
    // All four tiles come from the hand, so all four leave the tally, unlike an exposed gang,
    // where the claimed tile skips it.
    for (int nTile : tiles)
        MoveToMeld(nChair, nTile, TILE_GANG_HELD, 1);
    AddMeld(MELDS_CONCEALED_GANG, nChair, tiles, request.nOtherChair);
    SetStateAfterGang(nChair);
    SetChairAfterGang(nChair);
    OnConcealedGangApplied(request);
    return 0;
}

int CMahjongRules::ApplyAddedGang(const OperationRequest& request)
{
    const int nChair = request.nChair;
    if (!IsMahjongChair(nChair))
        return 0;
    ClearRobGang();
    ++m_nAfterGang;
    const int tiles[4] = {request.anCards[0], request.anCards[1], request.anCards[2], request.nCard};
    // These three left the tally when the peng was made, so just their state changes. The one once
    // claimed keeps a claimed mark, and the fourth alone is taken from the tally below.
    for (int i = 0; i < 3; ++i)
        SetCardState(tiles[i], GetCardState(tiles[i]) == TILE_PENG_CLAIMED ? TILE_GANG_CLAIMED : TILE_GANG_HELD);
    MoveToMeld(nChair, request.nCard, TILE_GANG_HELD, 1);
    AddMeld(MELDS_ADDED_GANG, nChair, tiles, request.nOtherChair);
    SetStateAfterGang(nChair);
    SetChairAfterGang(nChair);
    OnAddedGangApplied(request);
    return 0;
}

// The five hooks for peng, chi and gangs are the last step of their Apply methods, which ignore
// what they return.
int CMahjongRules::OnPengApplied(const OperationRequest&) { return 0; }
int CMahjongRules::OnChiApplied(const OperationRequest&) { return 0; }
int CMahjongRules::OnExposedGangApplied(const OperationRequest&) { return 0; }
int CMahjongRules::OnConcealedGangApplied(const OperationRequest&) { return 0; }
int CMahjongRules::OnAddedGangApplied(const OperationRequest&) { return 0; }
int CMahjongRules::OnFlowerApplied(const OperationRequest&) { return 0; }
