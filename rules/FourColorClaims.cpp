/*
 * Decides which chairs may claim the open card, which claim wins, and carries the winning claim
 * out. ComputeChairOperations stores each chair's offer in m_anClaimWord and its right to pass in
 * m_anPassWord; the request checks accept a claim only if its bit was offered. The outranking
 * tests hold a weaker claim back by recording it in m_anPriority while a stronger one is still
 * possible, and ResolveClaims tells when a recorded claim has become the best left. The Apply
 * methods do not repeat the checks, so a request must pass its check first; FinishClaim then wipes
 * the shared words.
 */
#include "rules/FourColorRules.h"

#include <algorithm>
#include <iterator>

// Sections: offers, single tests, priorities and outranking, request checks,
// applying claims.

// --- offers ----------------------------------------------------------------------

int CFourColorRules::ComputeChairOperations(int bAfterDraw)
{
    // Cleared before the validity test, so no offers from an earlier card survive even when the
    // call returns 0.
    std::fill(std::begin(m_anPassWord), std::end(m_anPassWord), 0);
    std::fill(std::begin(m_anClaimWord), std::end(m_anClaimWord), 0);
    std::fill(std::begin(m_anPriority), std::end(m_anPriority), 0);
    const int nCard = m_nLastCard, nFrom = m_nLastCardChair;
    if (!IsValidCard(nCard) || !IsChair(nFrom))
        return 0;
    HuDecomposition scratch;
    // An extra card can be used only for a hu by the chair it came from, and only after a draw;
    // other chairs are offered nothing.
    if (IsExtraKindCard(nCard)) {
        if (bAfterDraw) {
            m_anClaimWord[nFrom] = GetOperationBits(nFrom, nCard, &scratch, OP_HU);
            if (m_anClaimWord[nFrom] & OP_HU)
                m_anPassWord[nFrom] = OP_PASS;
        }
        return 1;
    }
    const bool bJiangOrBing = IsJiangCard(nCard) || IsBingCard(nCard);
    for (int c = 0; c < m_nChairCount; ++c) {
        // On a discard the chair it came from is skipped and its words stay 0, which
        // CommonClaimChecks relies on to reject it.
        if (!bAfterDraw && c == nFrom)
            continue;
        // Jiang and bing cards can be ganged but not penged, and other chairs cannot hu on them.
        int nMask = OP_GANG | (bJiangOrBing ? 0 : OP_PENG);
        if (c == GetNextChair(nFrom) || c == nFrom)
            nMask |= OP_CHI;
        if (c == nFrom)
            nMask |= OP_ADDED_GANG | OP_HU;
        else if (!bJiangOrBing)
            nMask |= OP_HU;
        m_anClaimWord[c] = GetOperationBits(c, nCard, &scratch, nMask);
    }
    // Pass is derived from the finished offers, so a chair with no offer gets no pass either.
    for (int c = 0; c < m_nChairCount; ++c)
        if (CanClaimDiscard(c, nFrom))
            m_anPassWord[c] = OP_PASS;
    return 1;
}

// Builds the offer in the order hu, gang, added gang, peng, chi, and returns early once a gang
// fits, so a gang is never offered together with peng or chi. A hu bit found first is kept in each
// of these results.
int CFourColorRules::GetOperationBits(int nChair, int nCard, HuDecomposition* pScratch, int nMask)
{
    // Starts the claim window that IsOutranked measures. ComputeChairOperations calls this for one
    // chair after another, so the last call sets the start.
    m_nPlayStamp = Now();
    int nResult = (nMask & OP_HU) && CheckHu(nChair, nCard, pScratch, nMask) ? OP_HU : 0;
    int nGang = 0;
    if (nMask & OP_GANG) {
        nGang = CanGang(nChair, nCard, OP_GANG);
        if (nGang && HasCardsLeftAfterClaim(nChair, OP_GANG))
            return nResult | nGang;
    }
    if (nMask & OP_ADDED_GANG) {
        const int nAdded = CanGang(nChair, nCard, OP_ADDED_GANG);
        if (nAdded && HasCardsLeftAfterClaim(nChair, OP_GANG))
            return nResult | nAdded;
    }
    if ((nMask & OP_PENG) && CanPeng(nChair, nCard) && HasCardsLeftAfterClaim(nChair, OP_PENG)) {
        nResult |= OP_PENG;
        // Unless the user bit is set, a chair that can peng is not offered chi as well.
        if (!TestFirstUserBit3())
            return nResult;
    }
    // nGang can be non-zero here when a gang was possible but would have left no usable card; such
    // a chair gets no chi.
    if ((nMask & OP_CHI) && nGang == 0)
        return nResult | CanChi(nChair, nCard);
    return nResult;
}

int CFourColorRules::HasCardsLeftAfterClaim(int nChair, int nKind) const
{
    if (!IsChair(nChair) || !IsValidCard(m_nLastCard))
        return 0;
    int anCounts[kTallySize];
    std::copy(m_anTally[nChair], m_anTally[nChair] + kTallySize, anCounts);
    const int nCode = ::GetCardCode(m_nLastCard);
    if (nKind == OP_PENG && anCounts[nCode] >= 2)
        anCounts[nCode] -= 2;
    else if (nKind == OP_GANG)
        anCounts[nCode] = 0;
    // Stopping at 32 leaves out the extra cards, codes 33..37, so they do not count as cards left.
    for (int c = 0; c < 32; ++c) {
        const int nShape = c % kValuesPerSuit;
        if (nShape >= 2 && nShape <= 6 && anCounts[c] > 0)
            return 1;
    }
    return 0;
}

// --- single tests ------------------------------------------------------------------

int CFourColorRules::CanPeng(int nChair, int nCard)
{
    // Exactly two: a chair holding three of the code is offered a gang instead, if at all.
    return IsValidCard(nCard) && HeldOfCode(nChair, ::GetCardCode(nCard)) == 2 ? 1 : 0;
}

int CFourColorRules::CanGang(int nChair, int nCard, int nKind)
{
    if (!IsValidCard(nCard) || !IsChair(nChair))
        return 0;
    const int nCode = ::GetCardCode(nCard);
    if (nKind == OP_GANG)
        return HeldOfCode(nChair, nCode) == 3 ? OP_GANG : 0;
    // An added gang needs no held card of the code, only the chair's own peng on the table.
    if (nKind == OP_ADDED_GANG) {
        for (const MELD& meld : m_aTableMelds[nChair])
            if (meld.type == MELD_PENG && ::GetCardCode(meld.card0) == nCode)
                return OP_ADDED_GANG;
    }
    return 0;
}

int CFourColorRules::CanChi(int nChair, int nCard)
{
    if (!IsChair(nChair))
        return 0;
    int anHeld[kMaxHandCards];
    const int nHeld = CollectCards(nChair, CARD_HELD, anHeld, kMaxHandCards);
    ChiOptions options;
    CollectChiOptions(nCard, m_nLastCardChair, anHeld, nHeld, options);
    // An option counts only if a held card outside it remains that is neither jiang nor bing. Ids
    // are compared, not codes, so a second copy of a used card is enough, and so is an extra card,
    // unlike in HasCardsLeftAfterClaim.
    for (int i = 0; i < options.nCount; ++i) {
        const MELD& option = options.aOptions[i];
        for (int k = 0; k < nHeld; ++k) {
            const int nId = anHeld[k];
            if (nId != option.card1 && nId != option.card2 && !IsJiangCard(nId) && !IsBingCard(nId))
                return OP_CHI;
        }
    }
    return 0;
}

// Its result decides the pass bit, not the claim itself. A chair offered a gang of either sort
// gets no pass, and one offered peng gets it only when the user bit is set.
int CFourColorRules::CanClaimDiscard(int nChair, int nFrom)
{
    if (!IsChair(nChair))
        return 0;
    const int nBits = m_anClaimWord[nChair];
    if (nBits == 0 || (nBits & (OP_GANG | OP_ADDED_GANG)))
        return 0;
    if ((nBits & OP_PENG) && !TestFirstUserBit3())
        return 0;
    if ((nBits & OP_CHI) && nChair != GetNextChair(nFrom) && nChair != nFrom)
        return 0;
    return 1;
}

// --- priorities and outranking -------------------------------------------------------

int CFourColorRules::GetClaimPriority(int nChair, int nFrom, int nBits)
{
    // The hundreds come from the claim and the offset from the seat: 0 for the source chair, -1
    // for the next, -3 for the previous, -2 for another. Offsets are far smaller than 100, so the
    // seat decides only between equal claims: a hu by the next chair is 399 and beats one by the
    // previous chair at 397, while any hu beats any peng.
    int d = -2;
    if (nChair == nFrom)
        d = 0;
    else if (nChair == GetNextChair(nFrom))
        d = -1;
    else if (nChair == GetPrevChair(nFrom))
        d = -3;
    // Only the strongest bit counts, so an offer of hu and chi ranks as hu.
    if (nBits & OP_HU)
        return 400 + d;
    if (nBits & (OP_GANG | OP_ADDED_GANG))
        return 300 + d;
    if (nBits & OP_PENG)
        return 200 + d;
    if (nBits & OP_CHI)
        return 100 + d;
    return 0;
}

int CFourColorRules::IsOutranked(const OperationRequest& request, int nBits)
{
    const int nChair = request.nChair, nFrom = request.nOtherChair;
    if (!IsChair(nChair) || !IsChair(nFrom))
        return 1;
    const int a = GetClaimPriority(nChair, nFrom, nBits);
    // Claims already recorded are compared first; a stronger one blocks this claim however much
    // time has passed. A repeated request is not blocked by its own record, because equal values
    // do not outrank.
    for (int c = 0; c < m_nChairCount; ++c)
        if (m_anPriority[c] > a)
            return 1;
    for (int c = 0; c < m_nChairCount; ++c) {
        if (c == nChair)
            continue;
        // A chair that has not answered is rated by the best it could still claim. If the next
        // chair asks for a peng (199) while the previous one may still hu (397), the peng is
        // recorded and must wait.
        const int p = m_anPriority[c] ? m_anPriority[c] : GetClaimPriority(c, nFrom, m_anClaimWord[c]);
        if (p > a) {
            m_anPriority[nChair] = a;
            m_anPassWord[nChair] = 0;
            // The unsigned difference stays correct when the clock value wraps around. Inside the
            // window the record stays, so ResolveClaims can find it; afterwards the record is
            // removed and the claim may proceed over the unanswered offer.
            if (Now() - m_nPlayStamp < static_cast<uint32_t>(ClaimWindowMs()))
                return 1;
            m_anPriority[nChair] = 0;
            return 0;
        }
    }
    return 0;
}

int CFourColorRules::IsPengOutranked(const OperationRequest& request) { return IsOutranked(request, OP_PENG); }
int CFourColorRules::IsGangOutranked(const OperationRequest& request) { return IsOutranked(request, OP_GANG); }
int CFourColorRules::IsAddedGangOutranked(const OperationRequest& request)
{
    return IsOutranked(request, OP_ADDED_GANG);
}
int CFourColorRules::IsChiOutranked(const OperationRequest& request) { return IsOutranked(request, OP_CHI); }

// Withdraws the chair from the contest and returns 1 when nothing has to be waited for: either no
// claim is left or the best one is already recorded. If a peng is recorded at 199 and the chair
// with the only higher offer withdraws, the result is 1; if another chair still has an unanswered
// hu, it is 0.
int CFourColorRules::ResolveClaims(int nChair, int nFrom)
{
    // A chair whose own claim is recorded and waiting cannot withdraw.
    if (!IsChair(nChair) || !IsChair(nFrom) || m_anPriority[nChair] != 0)
        return 0;
    if (m_anClaimWord[nChair] != 0)
        m_anClaimWord[nChair] = m_anPassWord[nChair] = 0;
    int nBest = -1, nBestPriority = 0;
    for (int c = 0; c < m_nChairCount; ++c) {
        const int p = m_anPriority[c] ? m_anPriority[c] : GetClaimPriority(c, nFrom, m_anClaimWord[c]);
        if (p > nBestPriority) {
            nBestPriority = p;
            nBest = c;
        }
    }
    return nBest < 0 || m_anPriority[nBest] != 0 ? 1 : 0;
}

// --- request checks --------------------------------------------------------------------

// Checks every claim shares. The operation must have been offered to the chair:
// that alone keeps a discarder off his own discard.
int CFourColorRules::CommonClaimChecks(const OperationRequest& request, int nBit, int nStates)
{
    const int nChair = request.nChair, nCard = request.nCard;
    return IsChair(nChair) && IsChair(request.nOtherChair) && IsValidCard(nCard) && AreRequestsOpen() &&
           (m_nState & nStates) && nCard == m_nLastCard && GetCardOwner(nCard) == request.nOtherChair &&
           GetCardState(nCard) == CARD_OPEN && (m_anClaimWord[nChair] & nBit);
}

int CFourColorRules::HoldsRequestCards(int nChair, const int* pCards, int nCount)
{
    for (int i = 0; i < nCount; ++i) {
        if (!IsCardHeldBy(nChair, pCards[i]))
            return 0;
        // Repeated ids are refused because FormsPair and FormsTriplet count list entries: one held
        // card named twice would otherwise pass as a pair.
        for (int k = 0; k < i; ++k)
            if (pCards[k] == pCards[i])
                return 0;
    }
    return 1;
}

int CFourColorRules::CheckPengRequest(const OperationRequest& request)
{
    const int nCard = request.nCard;
    // CanPeng looks at the chair's tally and FormsPair at the named cards; both are needed, since
    // the chair could hold a pair yet name other cards.
    return CommonClaimChecks(request, OP_PENG, STATE_DISCARD_OPEN | STATE_OPEN_OWN) && IsPlainCard(nCard) &&
           HoldsRequestCards(request.nChair, request.anCards, 2) && CanPeng(request.nChair, nCard) &&
           FormsPair(request.anCards, 2, nCard) == 1;
}

int CFourColorRules::CheckChiRequest(const OperationRequest& request)
{
    const int nChair = request.nChair, nCard = request.nCard;
    if (!CommonClaimChecks(request, OP_CHI, STATE_DISCARD_OPEN | STATE_OPEN_OWN) || IsExtraKindCard(nCard) ||
        IsBingCard(nCard))
        return 0;
    const int nCurrent = GetCurrentChair();
    // The neighbour allowed beside the current chair depends on the state: the next chair in
    // STATE_OPEN_OWN, the previous one otherwise.
    const int nOther = (m_nState & STATE_OPEN_OWN) ? GetNextChair(nCurrent) : GetPrevChair(nCurrent);
    if (nChair != nCurrent && nChair != nOther)
        return 0;
    if (request.nKind == MELD_CHI_PAIR)
        return HoldsRequestCards(nChair, request.anCards, 1) && CanChi(nChair, nCard) && !IsJiangCard(nCard) &&
               ::GetCardCode(request.anCards[0]) == ::GetCardCode(nCard);
    if (request.nKind != MELD_CHI_RUN || !HoldsRequestCards(nChair, request.anCards, 2) || !CanChi(nChair, nCard))
        return 0;
    // The two cards must be the rest of a run, not a pair card and a stray one.
    ChiOptions options;
    // Only the two named cards are passed in, so the run must come from them and not from the rest
    // of the hand. For id 30 (code 11) they must have codes 9 and 10, in either order.
    CollectChiOptions(nCard, request.nOtherChair, request.anCards, 2, options);
    return options.nCount > 0 && options.aOptions[0].type == MELD_CHI_RUN;
}

int CFourColorRules::CheckExposedGangRequest(const OperationRequest& request)
{
    const int nCard = request.nCard;
    // Unlike a peng, this accepts jiang and bing cards.
    return CommonClaimChecks(request, OP_GANG, STATE_DISCARD_OPEN | STATE_OPEN_OWN) && !IsExtraKindCard(nCard) &&
           HoldsRequestCards(request.nChair, request.anCards, 3) && CanGang(request.nChair, nCard, OP_GANG) &&
           FormsTriplet(request.anCards, 3, nCard) == 2;
}

// The peng cards come from the chair's own peng meld: whatever ids the request
// names, a card can neither be duplicated nor lost.
int CFourColorRules::CheckAddedGangRequest(const OperationRequest& request)
{
    const int nCard = request.nCard;
    return CommonClaimChecks(request, OP_ADDED_GANG, STATE_DISCARD_OPEN) && IsPlainCard(nCard) &&
           request.nChair == GetPrevChair(GetCurrentChair()) && CanGang(request.nChair, nCard, OP_ADDED_GANG);
}

// --- applying claims --------------------------------------------------------------------

void CFourColorRules::FinishClaim(int nChair)
{
    m_bNoClaim = 0;
    // With no last card set, a late request for the same card fails in CommonClaimChecks.
    m_nLastCard = m_nLastCardChair = -1;
    std::fill(std::begin(m_anPriority), std::end(m_anPriority), 0);
    std::fill(std::begin(m_anClaimWord), std::end(m_anClaimWord), 0);
    std::fill(std::begin(m_anPassWord), std::end(m_anPassWord), 0);
    SetCurrentChair(nChair);
}

// Requires a request accepted by CheckPengRequest, as the card ids are used unchecked. The hand
// cards are taken with 1 as the last argument and the open card with 0, and the claimed card goes
// first in the meld, where CanGang later reads its code.
int CFourColorRules::ApplyPeng(const OperationRequest& request)
{
    const int nChair = request.nChair, nCard = request.nCard;
    TakeIntoMeld(nChair, request.anCards[0], 1);
    TakeIntoMeld(nChair, request.anCards[1], 1);
    TakeIntoMeld(nChair, nCard, 0);
    AddTableMeld(nChair, ::MakeMeld(MELD_PENG, request.nOtherChair, nCard, request.anCards[0], request.anCards[1]));
    SetStateAfterPeng();
    FinishClaim(nChair);
    return 0;
}

int CFourColorRules::ApplyChi(const OperationRequest& request)
{
    const int nChair = request.nChair, nCard = request.nCard;
    const bool bRun = request.nKind == MELD_CHI_RUN;
    TakeIntoMeld(nChair, request.anCards[0], 1);
    // A chi pair uses one hand card, so the second id in the request is ignored and the meld gets
    // -1 in its place.
    if (bRun)
        TakeIntoMeld(nChair, request.anCards[1], 1);
    TakeIntoMeld(nChair, nCard, 0);
    AddTableMeld(nChair, ::MakeMeld(bRun ? MELD_CHI_RUN : MELD_CHI_PAIR, request.nOtherChair, nCard,
                                    request.anCards[0], bRun ? request.anCards[1] : -1));
    SetStateAfterChi();
    FinishClaim(nChair);
    return 0;
}

int CFourColorRules::ApplyExposedGang(const OperationRequest& request)
{
    const int nChair = request.nChair, nCard = request.nCard;
    int anIds[4] = {-1, -1, -1, -1};
    // The ids are read from the hand, not from the request, and before the cards are taken.
    // CheckExposedGangRequest has ensured that exactly three are held, so the first three slots
    // are filled.
    GetHeldCardsOfCode(anIds, ::GetCardCode(nCard), nChair);
    for (int i = 0; i < 3; ++i)
        TakeIntoMeld(nChair, anIds[i], 1);
    TakeIntoMeld(nChair, nCard, 0);
    AddTableMeld(nChair, ::MakeMeld(MELD_GANG, request.nOtherChair, nCard, anIds[0], anIds[1], anIds[2]));
    SetStateAfterGang(nChair);
    FinishClaim(nChair);
    return 0;
}

// Replaces the peng meld by a gang of its three cards plus the open one. It returns 1 when done
// and 0 when there is no matching peng, whereas the other Apply methods return 0 on success.
int CFourColorRules::ApplyAddedGang(const OperationRequest& request)
{
    const int nChair = request.nChair, nCard = request.nCard;
    std::vector<MELD>& melds = m_aTableMelds[nChair];
    const auto peng = std::find_if(melds.begin(), melds.end(), [&](const MELD& m) {
        return m.type == MELD_PENG && ::GetCardCode(m.card0) == ::GetCardCode(nCard);
    });
    if (peng == melds.end())
        return 0;
    // The gang is built before the erase, because erasing invalidates the iterator to the peng.
    // Its chair is the source of the fourth card, so the source of the original peng is not kept.
    const MELD gang = ::MakeMeld(MELD_GANG, request.nOtherChair, nCard, peng->card0, peng->card1, peng->card2);
    melds.erase(peng);
    TakeIntoMeld(nChair, nCard, 0);
    AddTableMeld(nChair, gang);
    SetStateAfterGang(nChair);
    FinishClaim(nChair);
    return 1;
}
