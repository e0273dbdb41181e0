/*
 * Tests whether the open card completes a chair's hand, records the winner, and turns a finished
 * round into scores and a next banker. CheckHu is the common test behind the request check, the
 * choice of winner and the waiting flag. ApplyHu leaves its outcome in m_anHuValue,
 * m_aDecompositions and m_nWinner, which the win flags, the settlement and the banker choice read,
 * so it has to run before them. CalcScores also needs a result record that already holds the gang
 * and dealt-four counts.
 */
#include "rules/FourColorRules.h"

#include "rules/FourColorSettlement.h"
#include "rules/RecordBytes.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// Sections: the hu test, hu requests and winners, win flags, settlement,
// banker and counts, waiting flags.

// --- the hu test -------------------------------------------------------------------

namespace {

// Sends every step of the search through the rules object's SearchHu.
class CMemberSearchHook : public IHuSearchHook {
public:
    CMemberSearchHook(CFourColorRules& rules, int nChair) : m_rules(rules), m_nChair(nChair) {}
    int SearchHu(HuSearch& search, HuDecomposition& work) override { return m_rules.SearchHu(m_nChair, search, work); }

private:
    CFourColorRules& m_rules;
    int m_nChair;
};

} // namespace

// Wins need a complete split of the held tally plus nCard that scores points itself and reaches
// m_nHuThreshold together with the table points. With the threshold at 10, 4 table points need 6
// from the split; a split worth 0 fails whatever lies on the table. The mask is ignored.
int CFourColorRules::CheckHu(int nChair, int nCard, HuDecomposition* pOut, int /*nMask*/)
{
    HuDecomposition local;
    HuDecomposition& out = pOut ? *pOut : local;
    // Cleared before the chair check, so even a refused call wipes the caller's decomposition.
    // ApplyHu saves its stored ones for this reason.
    std::memset(&out, 0, sizeof out);
    if (!IsChair(nChair))
        return 0;
    m_nTablePointsScratch = CountTablePoints(nChair);
    // The hook holds a reference to this object and lives on the stack, so the search may use it
    // only during the call below.
    CMemberSearchHook hook(*this, nChair);
    return CheckFourColorHu(m_anTally[nChair], nCard, m_nTablePointsScratch, m_nHuThreshold, out, &hook);
}

// One step of the recursion: the free SearchHu tries a meld, TryMeld calls the hook, and the hook
// comes back here with the reduced counts. The :: is needed because this member hides the free
// function.
int CFourColorRules::SearchHu(int, HuSearch& search, HuDecomposition& work)
{
    return ::SearchHu(search, work);
}

// --- hu requests and winners -----------------------------------------------------------

int CFourColorRules::CheckHuRequest(const OperationRequest& request)
{
    const int nChair = request.nChair, nCard = request.nCard;
    if (!IsChair(nChair) || !IsChair(request.nOtherChair) || !IsValidCard(nCard))
        return 0;
    // A late request that names an earlier card is refused, since only the last turned-up card can
    // be won.
    if (!AreRequestsOpen() || nCard != m_nLastCard)
        return 0;
    if (!(m_nState & (STATE_DISCARD_OPEN | STATE_OPEN_OWN))) {
        WriteLog("胡牌检验失败,不是等待抓牌要牌状态!");
        return 0;
    }
    if (request.nOtherChair != GetCardOwner(nCard)) {
        WriteLog("胡牌检验失败,打出的牌不属于打出者!");
        return 0;
    }
    // A card that has gone into a meld or been passed is no longer open, even if it is still the
    // last card.
    if (GetCardState(nCard) != CARD_OPEN) {
        WriteLog("胡牌检验失败,打出的牌牌未处于打出状态!");
        return 0;
    }
    // Hu is open only to a chair it was offered to and that has not passed it
    // (never, for instance, on the chair's own discard).
    if (!(m_anClaimWord[nChair] & OP_HU)) {
        WriteLog("胡牌检验失败,没有可胡的牌!");
        return 0;
    }
    // The split goes to a local, so checking a request leaves m_aDecompositions alone; ApplyHu
    // runs the test again and stores it.
    HuDecomposition scratch;
    if (!CheckHu(nChair, nCard, &scratch, OP_HU)) {
        WriteLog("胡牌检验失败,不符合胡牌条件!");
        return 0;
    }
    return 1;
}

// Finds the one winner on nCard and returns 1, or returns 0 with the stored decompositions as they
// were. On another chair's card the winner need not be the requester: a chair nearer in turn order
// with an open hu offer comes first.
int CFourColorRules::ApplyHu(const OperationRequest& request)
{
    const int nChair = request.nChair, nFrom = request.nOtherChair, nCard = request.nCard;
    if (!IsChair(nChair) || !IsChair(nFrom) || !IsValidCard(nCard))
        return 0;
    // SetWinFlags takes any positive value as a win, so values from an earlier call must go first.
    std::fill(std::begin(m_anHuValue), std::end(m_anHuValue), 0);
    HuDecomposition saved[kChairCount];
    std::copy(std::begin(m_aDecompositions), std::end(m_aDecompositions), saved);
    // The card is the requester's own, so no other chair is tested and m_nWinningDiscarder is left
    // unchanged.
    if (nChair == m_nLastCardChair) {
        m_anHuValue[nChair] = (m_anClaimWord[nChair] & OP_HU) ? CheckHu(nChair, nCard, &m_aDecompositions[nChair], OP_HU) : 0;
        if (m_anHuValue[nChair] > 0) {
            m_nWinningCard = nCard;
            m_nWinner = nChair;
            m_nWinnerCount = 1;
            return 1;
        }
        std::copy(std::begin(saved), std::end(saved), m_aDecompositions);
        return 0;
    }
    // Only chairs whose hu offer is still open can win; the first of them after
    // the card's chair in turn order keeps the win (one winner per card).
    int nWinner = -1;
    int c = nFrom;
    // Starting at 1 leaves out nFrom itself. With four chairs in the order 0, 1, 2, 3 and a card
    // from chair 2, the chairs are tried as 3, 0, 1.
    for (int k = 1; k < m_nChairCount; ++k) {
        c = GetNextChair(c);
        if (!IsChair(c) || !(m_anClaimWord[c] & OP_HU))
            continue;
        m_anHuValue[c] = CheckHu(c, nCard, &m_aDecompositions[c], OP_HU);
        if (m_anHuValue[c] > 0) {
            nWinner = c;
            break;
        }
    }
    if (nWinner < 0) {
        // The failed tests have overwritten entries of m_aDecompositions, so all of them are put
        // back.
        std::copy(std::begin(saved), std::end(saved), m_aDecompositions);
        return 0;
    }
    for (int c = 0; c < kChairCount; ++c)
        if (c != nWinner)
            m_anHuValue[c] = 0;
    m_nWinningDiscarder = nFrom;
    m_nWinnerCount = 1;
    m_nWinningCard = nCard;
    m_nWinner = nWinner;
    return 1;
}

// --- win flags ---------------------------------------------------------------------------

int CFourColorRules::SetWinFlags(int nChair)
{
    // Assigned here and below, then extended with |= by the two flag methods; calling those
    // earlier would lose their bits.
    m_nResultKind = 0;
    if (std::any_of(std::begin(m_anHuValue), std::end(m_anHuValue), [](int v) { return v > 0; })) {
        m_nResultKind = nChair == m_nLastCardChair ? RESULT_WIN_ON_OWN_CARD : RESULT_WIN_ON_OTHERS_CARD;
        SetBankerWinFlag(m_nWinner);
        SetNonBankerWinFlag(m_nWinner);
    }
    return m_nResultKind;
}

// Adds its bit only if the banker won while m_bNoClaim still holds. It and SetNonBankerWinFlag
// test opposite sides of the banker comparison, so at most one of them adds a bit for a winner.
int CFourColorRules::SetBankerWinFlag(int nChair)
{
    if (nChair != m_nBanker || !m_bNoClaim)
        return 0;
    m_nResultKind |= RESULT_BANKER_NO_CLAIM;
    return 1;
}

int CFourColorRules::SetNonBankerWinFlag(int nChair)
{
    if (!IsChair(nChair) || nChair == m_nBanker || !m_bNoClaim)
        return 0;
    m_nResultKind |= RESULT_NON_BANKER_NO_CLAIM;
    return 1;
}

// --- settlement ----------------------------------------------------------------------------

int CFourColorRules::CalcScores(unsigned char* pResult, int, int, int* pScores)
{
    // Gathers the settlement input from the record and the live winner, then adds the deltas to
    // what pScores already holds.
    SettlementInput in;
    in.nChairCount = m_nChairCount;
    in.nResultWord = GetRecordInt(pResult, offsetof(RoundResult, nResultWord));
    for (int c = 0; c < kChairCount; ++c) {
        // Each count is a 4-byte int, so chair 2 is read 8 bytes past the start of the array.
        in.anGangs[c] = GetRecordInt(pResult, offsetof(RoundResult, anGangCount) + 4 * c);
        in.anDealtFours[c] = GetRecordInt(pResult, offsetof(RoundResult, anDealtFourCount) + 4 * c);
    }
    if (m_nWinnerCount > 0 && IsChair(m_nWinner)) {
        in.nWinner = m_nWinner;
        in.nWinnerPoints = GetChairPoints(m_nWinner);
    }
    SettlementResult out;
    SettleFourColorRound(in, out);
    if (in.nWinner >= 0) {
        // Points and amount go into the first two ints of the reserved area in the winner's
        // decomposition. FillResult zeroes the whole record at its start, so running it afterwards
        // would erase them.
        const int nHu = offsetof(RoundResult, winnerHu) + offsetof(HuDecomposition, reserved);
        PutRecordInt(pResult, nHu, out.nPoints);
        PutRecordInt(pResult, nHu + 4, out.nAmount);
    }
    int nSum = 0;
    for (int c = 0; c < kChairCount; ++c) {
        pScores[c] += out.anDeltas[c];
        nSum += out.anDeltas[c];
    }
    // Points only move between chairs: +9, -3, -3, -3 passes. Any other sum voids the result,
    // including the values pScores held on entry.
    if (nSum != 0) {
        WriteLog("错误的记分错误，记分总和不为0!");
        std::fill(pScores, pScores + kChairCount, 0);
    }
    return 0;
}

// --- banker and counts ------------------------------------------------------------------------

int CFourColorRules::GetResultBankerFlag(const unsigned char*, int, int)
{
    // A draw counts like a banker win here; otherwise the banker must have a positive hu value.
    if (m_nResultKind & RESULT_DRAW)
        return 1;
    return IsChair(m_nWinner) && IsChair(m_nBanker) && m_anHuValue[m_nBanker] > 0 ? 1 : 0;
}

int CFourColorRules::GetNextBanker(const unsigned char* pResult)
{
    // Without a record the live result kind is used, and the counts below are taken from the
    // melds.
    const int nWord = pResult ? GetRecordInt(pResult, offsetof(RoundResult, nResultWord)) : m_nResultKind;
    if ((nWord & RESULT_DRAW) || !IsChair(m_nWinner))
        return m_nBanker;
    const bool bBonusMelds = pResult ? GetRecordInt(pResult, offsetof(RoundResult, anGangCount) + 4 * m_nWinner) != 0 ||
                                           GetRecordInt(pResult, offsetof(RoundResult, anDealtFourCount) + 4 * m_nWinner) != 0
                                     : CountGangMelds(m_nWinner) != 0 || CountDealtFours(m_nWinner) != 0;
    // A winner without a gang or dealt four becomes banker; one with either leads to a random pick
    // among all chairs.
    return bBonusMelds ? RandomBelow(kChairCount) : m_nWinner;
}

int CFourColorRules::CountGangMelds(int nChair) const
{
    if (!IsChair(nChair))
        return 0;
    int n = 0;
    // Only the winner's split counts, because other chairs may have a stored decomposition that
    // won nothing. A winner with one gang in the split and one on the table gets 2.
    if (nChair == m_nWinner) {
        const HuDecomposition& hu = m_aDecompositions[nChair];
        for (int i = 0; i < hu.count && i < kMaxDecompositionMelds; ++i)
            n += hu.entries[i].type == MELD_GANG;
    }
    for (const MELD& meld : m_aTableMelds[nChair])
        n += meld.type == MELD_GANG;
    return n;
}

int CFourColorRules::CountDealtFours(int nChair) const
{
    if (!IsChair(nChair))
        return 0;
    // Looking at the table is enough, as OnCardsDealt lays these fours down right after the deal.
    return static_cast<int>(std::count_if(m_aTableMelds[nChair].begin(), m_aTableMelds[nChair].end(),
                                          [](const MELD& m) { return m.type == MELD_DEALT_FOUR; }));
}

// --- waiting flags ----------------------------------------------------------------------------------

void CFourColorRules::UpdateWaitingFlag(int nChair)
{
    // Once set, the flag stays until Reset, which spares the searches below.
    if (!IsChair(nChair) || m_anWaiting[nChair])
        return;
    HuDecomposition scratch;
    // Tries every card id, including cards already in view. Ids of the same code repeat the same
    // search, so a chair that waits for nothing costs the full kCardCount searches.
    for (int nCard = 0; nCard < kCardCount; ++nCard) {
        if (CheckHu(nChair, nCard, &scratch, OP_HU)) {
            m_anWaiting[nChair] = 1;
            return;
        }
    }
}
