/*
 * Runs the four-colour round from shuffle and deal through draws and discards, and keeps the deck,
 * the held tallies and the table melds in step. A card's state and owner in m_deck say where it
 * is, while m_anTally counts only held cards by code. The turned-up card is tracked by m_nLastCard
 * and m_nLastCardChair and stays out of the tally. DealHands needs a full deck, and OnCardsDealt
 * then lays down the forced melds and sets the draw position. A draw first settles the previous
 * open card, then opens the next one.
 */
#include "rules/FourColorRules.h"

#include "rules/RandomSource.h"
#include "rules/RecordBytes.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// Sections: construction and reset, card model, deal, draws and turns,
// discards, lists and the prepared deck.

namespace {

// Values are matched by position, so their order must follow the members of CardGameSettings.
const CardGameSettings kCardSettings = {kCardCount, 4, kMaxHandCards, 0, kCodeCount, kValuesPerSuit, 8,
                                        nullptr, 20, 0x7fffffff, 2, 400, 0, 100};
const MahjongSettings kMahjongSettings = {20, 100, 0, 0};

TileScheme FourColorScheme()
{
    // Only the suit and rank functions are replaced; the rest of the scheme keeps its defaults.
    TileScheme scheme = TileScheme::Default();
    scheme.pSuit = GetCardKind;
    scheme.pRank = GetCardShape;
    return scheme;
}

constexpr int kDealtCount = 81;     // 20 cards to each of four chairs, then the open card

} // namespace

// --- construction and reset ----------------------------------------------------

CFourColorRules::CFourColorRules()
    : CMahjongRules(-1, -1, 1, kChairCount, 0, 0, 3, kCardSettings, kMahjongSettings, FourColorScheme())
{
    CFourColorRules::Reset(1);
    // Must follow Reset, which sets these words to 0. GetZeroScoreState returns -1 for a new
    // object and -2 once Reset has run again.
    std::fill(std::begin(m_anValueWord), std::end(m_anValueWord), 100);
}

CFourColorRules::~CFourColorRules()
{
    CFourColorRules::Reset(1);
}

// With bAll 0 only the state of the round is cleared; the running totals and the hu threshold
// survive into the next round.
void CFourColorRules::Reset(int bAll)
{
    CMahjongRules::Reset(bAll);
    if (bAll) {
        std::fill(std::begin(m_anStakeTotal), std::end(m_anStakeTotal), 0);
        std::fill(std::begin(m_anSecondTotal), std::end(m_anSecondTotal), 0);
        std::fill(std::begin(m_anThirdTotal), std::end(m_anThirdTotal), 0);
        m_nHuThreshold = kHuThreshold;
    }
    std::fill(std::begin(m_anPriority), std::end(m_anPriority), 0);
    std::memset(m_aDecompositions, 0, sizeof m_aDecompositions);
    for (auto& melds : m_aTableMelds)
        melds.clear();
    // Waiting flags belong to one round; nothing else clears them.
    std::fill(std::begin(m_anWaiting), std::end(m_anWaiting), 0);
    // -1 stands for none, since 0 is both a card id and a chair.
    m_nLastCard = m_nLastCardChair = -1;
    m_bNoClaim = 0;
    m_bPlainCard = 0;
    m_nTablePointsScratch = 0;
    std::fill(std::begin(m_anValueWord), std::end(m_anValueWord), 0);
}

// --- card model ----------------------------------------------------------------

int CFourColorRules::CountMeldPoints(const HuDecomposition& hu, int /*nChair*/)
{
    return ::CountMeldPoints(hu);
}

int CFourColorRules::CountTablePoints(int nChair) const
{
    if (!IsChair(nChair))
        return 0;
    const std::vector<MELD>& melds = m_aTableMelds[nChair];
    return ::CountTablePoints(melds.data(), static_cast<int>(melds.size()));
}

// Adds table points to the stored split, for example 4 + 6 = 10. The split is whatever ApplyHu
// last left for the chair, so the sum describes a win only for the winner.
int CFourColorRules::GetChairPoints(int nChair)
{
    if (!IsChair(nChair))
        return 0;
    return CountTablePoints(nChair) + CountMeldPoints(m_aDecompositions[nChair], nChair);
}

int CFourColorRules::HeldOfCode(int nChair, int nCode) const
{
    // An invalid chair or code counts as holding nothing, so callers need no range check.
    return IsChair(nChair) && nCode >= 0 && nCode < kTallySize ? m_anTally[nChair][nCode] : 0;
}

// Turns a card id into its position in the shuffled deck, by linear search. The two are different
// numbers: m_deck and the tally helpers take the position.
int CFourColorRules::DeckIndexOf(int nCard) const
{
    if (!IsValidCard(nCard))
        return -1;
    for (size_t i = 0; i < m_deck.size(); ++i)
        if (m_deck[i].nId == nCard)
            return static_cast<int>(i);
    return -1;
}

// --- deal ------------------------------------------------------------------------

int CFourColorRules::ShuffleDeck()
{
    // The chain's random source drives the shuffle, so one seam serves every draw.
    class CChainRandom : public IRandomSource
    {
    public:
        explicit CChainRandom(CFourColorRules& rules) : m_rules(rules) {}
        int Below(int nBound) override { return m_rules.RandomBelow(nBound); }

    private:
        CFourColorRules& m_rules;
    } random(*this);
    std::vector<int> ids(kCardCount);
    ShuffleCards(ids.data(), kCardCount, kCardCount, 0, random);
    // Comes between shuffle and build, so any change it makes to ids reaches the deck.
    LoadOrSaveTestDeck(ids);
    m_deck.clear();
    return BuildDeck(ids);
}

// Deals one card at a time round the table from m_nWallStart, then turns up one card for the
// banker. Returns 0 and deals nothing unless the deck is complete.
int CFourColorRules::DealHands()
{
    if (GetDeckSize() != kCardCount)
        return 0;
    // p keeps growing and is reduced modulo kCardCount at each use, so the deal can run over the
    // end of the deck. Four chairs with 20 cards use 80 positions and the open card the 81st,
    // which must agree with kDealtCount.
    int p = m_nWallStart;
    for (int nRound = 0; nRound < GetHandSize(); ++nRound) {
        int c = m_nStartChair;
        for (int i = 0; i < m_nChairCount; ++i, ++p) {
            CardRecord& card = m_deck[p % kCardCount];
            card.nState = CARD_HELD;
            card.nOwner = c;
            AddToTallyAt(c, p % kCardCount);
            c = GetNextChair(c);
        }
    }
    // The open card is not added to the banker's tally: the hu test adds the tested card itself
    // and would count it twice.
    CardRecord& open = m_deck[p % kCardCount];
    open.nState = CARD_OPEN;
    open.nOwner = m_nBanker;
    m_nLastCard = open.nId;
    m_nLastCardChair = m_nBanker;
    return 1;
}

// Accepts a deck only if the number of cards of each code is right, whatever their order.
int CFourColorRules::CheckDeck()
{
    int anCounts[kCodeCount] = {};
    for (const CardRecord& card : m_deck) {
        if (!IsValidCard(card.nId))
            return 0;
        ++anCounts[::GetCardCode(card.nId)];
    }
    for (int nCode = 1; nCode < kCodeCount; ++nCode) {
        // Codes that are multiples of kValuesPerSuit must not occur, codes from 33 up occur once,
        // and the others four times.
        const int nWanted = nCode % kValuesPerSuit == 0 ? 0 : nCode >= 33 ? 1 : 4;
        if (anCounts[nCode] != nWanted)
            return 0;
    }
    return 1;
}

// Moves a card into a meld of nChair. A card that is not in the deck is ignored.
void CFourColorRules::TakeIntoMeld(int nChair, int nCard, int bFromTally)
{
    const int nIndex = DeckIndexOf(nCard);
    if (nIndex < 0)
        return;
    // The state is tested before it changes below. An open card was never in the tally, so taking
    // it out would make the count wrong.
    if (bFromTally && m_deck[nIndex].nState == CARD_HELD)
        RemoveFromTallyAt(nChair, nIndex);
    m_deck[nIndex].nState = CARD_IN_MELD;
    m_deck[nIndex].nOwner = nChair;
}

// Lays down what may not stay in the hand, fours of a kind and cards of the extra kind, before the
// chairs' operations are computed from what is left.
int CFourColorRules::OnCardsDealt()
{
    m_nDealtCount = kDealtCount;
    // The dealt cards fill kDealtCount positions from the wall start, so a start at 10 puts the
    // first draw at 91, wrapped at the deck's end.
    m_nDrawPosition = (m_nWallStart + kDealtCount) % kCardCount;
    for (int c = 0; c < m_nChairCount; ++c) {
        for (int nCode = 1; nCode < kCodeCount; ++nCode) {
            if (m_anTally[c][nCode] != 4)
                continue;
            int anIds[4];
            // The tally of 4 promises that all four slots get filled; anIds has no initial values.
            // The ids must be collected before TakeIntoMeld, which ends their held state.
            GetHeldCardsOfCode(anIds, nCode, c);
            for (int nId : anIds)
                TakeIntoMeld(c, nId, 1);
            AddTableMeld(c, ::MakeMeld(MELD_DEALT_FOUR, c, anIds[0], anIds[1], anIds[2], anIds[3]));
        }
        for (const CardRecord& card : m_deck) {
            if (card.nOwner == c && card.nState == CARD_HELD && IsExtraKindCard(card.nId)) {
                const int nId = card.nId;
                TakeIntoMeld(c, nId, 1);
                AddTableMeld(c, ::MakeMeld(MELD_EXTRA, c, nId));
            }
        }
    }
    ComputeChairOperations(1);
    UpdatePlainCardFlag();
    // Set afresh for each deal; the banker and non-banker win flags depend on it.
    m_bNoClaim = 1;
    m_nPlayStamp = Now();
    return 0;
}

// Relies on the flag OnCardsDealt has just updated: a banker who still holds a plain card acts
// again, otherwise the open card is offered.
int CFourColorRules::EnterPlayState()
{
    return SetState(m_bPlainCard ? STATE_ACTS_AGAIN : STATE_CARD_OPEN);
}

void CFourColorRules::UpdatePlainCardFlag()
{
    m_bPlainCard = 0;
    if (!IsChair(m_nLastCardChair))
        return;
    for (const CardRecord& card : m_deck) {
        if (card.nOwner == m_nLastCardChair && card.nState == CARD_HELD && !IsJiangCard(card.nId) &&
            !IsBingCard(card.nId)) {
            m_bPlainCard = 1;
            return;
        }
    }
    // Reached only when the chair holds nothing but jiang and bing cards, or nothing at all.
    m_anPassWord[m_nLastCardChair] = 0;
}

// --- draws and turns ---------------------------------------------------------------

int CFourColorRules::CanDraw(int nChair)
{
    // Only the chair to act draws, and only while a card is open (never before
    // a claimant's discard).
    if (!AreRequestsOpen() || !IsChair(nChair) || nChair != GetCurrentChair() ||
        !(m_nState & (STATE_DISCARD_OPEN | STATE_OPEN_OWN)))
        return 0;
    for (int c = 0; c < m_nChairCount; ++c) {
        // A pending priority of any chair blocks the draw, including that of the drawing chair.
        if (m_anPriority[c] != 0) {
            WriteLog("有玩家等待操作,摸牌失败!");
            return 0;
        }
    }
    for (int c = 0; c < m_nChairCount; ++c) {
        // Another chair's open claim holds the draw back until the claim window is over. The
        // comparison is strict: with a window of 5000, 5000 elapsed is still refused and 5001 is
        // allowed.
        if (c != nChair && m_anClaimWord[c] != 0)
            return Now() - m_nTurnStamp > static_cast<uint32_t>(ClaimWindowMs()) ? 1 : 0;
    }
    return 1;
}

// Turns up the next wall card for nChair and returns its deck position, not its id, or -1 if
// nothing can be drawn.
int CFourColorRules::DrawCard(int nChair)
{
    if (!IsChair(nChair) || m_nDealtCount + m_nReplacementDraws >= kCardCount ||
        GetDeckSize() != kCardCount)
        return -1;
    // Steps over one position that is no longer in the wall; if the next one is not in the wall
    // either, the draw fails before anything but the position has changed.
    if (m_deck[m_nDrawPosition].nState != CARD_IN_WALL)
        m_nDrawPosition = (m_nDrawPosition + 1) % kCardCount;
    CardRecord& card = m_deck[m_nDrawPosition];
    if (!IsValidCard(card.nId) || card.nState != CARD_IN_WALL)
        return -1;
    // Works on the previous card through m_nLastCard, so it must run before that is overwritten
    // below.
    SettleTurnedUpCard();
    const int nIndex = m_nDrawPosition;
    card.nState = CARD_OPEN;
    card.nOwner = nChair;
    ++m_nDealtCount;
    ++m_anDrawCount[nChair];
    m_nDrawPosition = (m_nDrawPosition + 1) % kCardCount;
    m_nLastCard = card.nId;
    m_nLastCardChair = nChair;
    // The order matters: EnterOwnTurnState judges the new m_nLastCard, and PassTurn reads the
    // state it sets.
    EnterOwnTurnState();
    PassTurn();
    ComputeChairOperations(1);
    UpdatePlainCardFlag();
    return nIndex;
}

// Gives the last open card its final place with the chair that turned it up: jiang, bing and extra
// cards become a one-card meld, others join the discards. Returns 0 when there is no last card, as
// after a reset.
int CFourColorRules::SettleTurnedUpCard()
{
    const int nIndex = DeckIndexOf(m_nLastCard);
    if (nIndex < 0 || !IsChair(m_nLastCardChair))
        return 0;
    const int nCard = m_nLastCard, nChair = m_nLastCardChair;
    if (IsJiangCard(nCard) || IsBingCard(nCard) || IsExtraKindCard(nCard)) {
        AddTableMeld(nChair, ::MakeMeld(IsExtraKindCard(nCard) ? MELD_EXTRA : MELD_SINGLE, nChair, nCard));
        m_deck[nIndex].nState = CARD_IN_MELD;
    } else {
        m_aDiscards[nChair].push_back(nCard);
        m_deck[nIndex].nState = CARD_PASSED;
    }
    m_deck[nIndex].nOwner = nChair;
    m_nPlayStamp = Now();
    return 1;
}

int CFourColorRules::EnterOwnTurnState()
{
    const int nCard = m_nLastCard;
    // Tests the card just drawn, unlike EnterPlayState, which goes by the cards still in hand.
    const bool bActsAgain = IsJiangCard(nCard) || IsBingCard(nCard) || IsExtraKindCard(nCard);
    return SetState(bActsAgain ? STATE_ACTS_AGAIN : STATE_CARD_OPEN);
}

int CFourColorRules::PassTurn()
{
    // Falls back to the current chair when no chair owns a last card.
    const int nDrawer = IsChair(m_nLastCardChair) ? m_nLastCardChair : GetCurrentChair();
    // With this bit set the drawer stays in turn and gets a fresh timer; otherwise the turn goes
    // to the next chair.
    if (m_nState & STATE_OPEN_OWN) {
        SetCurrentChair(nDrawer);
        RestartTurnTimer();
    } else {
        SetCurrentChair(GetNextChair(nDrawer));
    }
    return GetCurrentChair();
}

// --- discards --------------------------------------------------------------------

int CFourColorRules::CheckDiscardRequest(const OperationRequest& request)
{
    const int nChair = request.nChair;
    // Any count other than one becomes -1, which is no card id.
    const int nCard = request.nCardCount == 1 ? request.anCardList[0] : -1;
    return AreRequestsOpen() && IsChair(nChair) && nChair == GetCurrentChair() &&
           (m_nState & STATE_OWN_TURN) && IsPlainCard(nCard) && IsCardHeldBy(nChair, nCard);
}

int CFourColorRules::PlayCards(int nChair, const int* pIds)
{
    // pIds is a request's 64-entry list: exactly one card, first.
    OperationRequest request = OperationRequest::Empty();
    request.nChair = nChair;
    if (pIds)
        std::copy(pIds, pIds + REQUEST_CARD_LIST, request.anCardList);
    // Counts the used slots, so a list with two cards is refused. A single card in the second slot
    // counts as one, but CheckDiscardRequest then reads -1 from the first.
    request.nCardCount = static_cast<int>(std::count_if(std::begin(request.anCardList), std::end(request.anCardList),
                                                        [](int nId) { return nId != -1; }));
    if (!CheckDiscardRequest(request))
        return 0;
    const int nCard = pIds[0];
    const int nIndex = DeckIndexOf(nCard);
    // The card leaves the tally before it is opened, so that the claim tests on it see only cards
    // still held.
    RemoveFromTallyAt(nChair, nIndex);
    m_deck[nIndex].nState = CARD_OPEN;
    m_nPlayStamp = Now();
    m_nLastCard = nCard;
    m_nLastCardChair = nChair;
    ComputeChairOperations(0);
    // The discard opens the claims and hands the turn on.
    SetState(STATE_CARD_OPEN);
    SetCurrentChair(GetNextChair(nChair));
    return 1;
}

// Picks the first plain card the chair holds, in deck order. The caller sets nChair beforehand;
// when nothing fits, the list is all -1 and the count and flag keep their old values.
int CFourColorRules::ChooseAutoDiscard(OperationRequest* pRequest)
{
    if (!pRequest)
        return 0;
    std::fill(std::begin(pRequest->anCardList), std::end(pRequest->anCardList), -1);
    for (const CardRecord& card : m_deck) {
        if (card.nOwner == pRequest->nChair && card.nState == CARD_HELD && IsPlainCard(card.nId)) {
            pRequest->anCardList[0] = card.nId;
            pRequest->nCardCount = 1;
            pRequest->nDiscardFlag = 1;
            return 1;
        }
    }
    return 0;
}

// --- lists and the prepared deck ---------------------------------------------------

int CFourColorRules::CollectCards(int nOwner, int nState, int* pOut, int nMax) const
{
    // Slots past the returned count are not written, so callers that pass on the whole array fill
    // it with -1 first.
    int n = 0;
    for (const CardRecord& card : m_deck)
        if (n < nMax && card.nOwner == nOwner && card.nState == nState)
            pOut[n++] = card.nId;
    return n;
}

int CFourColorRules::GetChairCardsNotDiscarded(int nChair, int* pOut, int nMax) const
{
    // A negative nMax would put the end before the start, hence the lower limit of 0. Held, melded
    // and passed cards all qualify below; only an open one is left out.
    std::fill(pOut, pOut + std::max(nMax, 0), -1);
    int n = 0;
    for (const CardRecord& card : m_deck)
        if (n < nMax && card.nOwner == nChair && card.nState != CARD_OPEN)
            pOut[n++] = card.nId;
    return n;
}

// Writes at most four ids, so pOut needs room for four; slots past the returned count stay
// untouched.
int CFourColorRules::GetHeldCardsOfCode(int* pOut, int nCode, int nChair) const
{
    int n = 0;
    for (const CardRecord& card : m_deck)
        if (n < 4 && card.nOwner == nChair && card.nState == CARD_HELD && ::GetCardCode(card.nId) == nCode)
            pOut[n++] = card.nId;
    return n;
}

int CFourColorRules::GetUndrawnCards(int* pOut) const
{
    int n = 0;
    // Goes through the deck from position 0, so the list is not in draw order when the wall starts
    // elsewhere.
    for (const CardRecord& card : m_deck)
        if (n < kWallCards && card.nState == CARD_IN_WALL)
            pOut[n++] = card.nId;
    return n;
}

int CFourColorRules::GetZeroScoreState() const
{
    for (int nWord : m_anValueWord)
        if (nWord != 0)
            return -1;
    return -2;
}

// Lays given hands out in dealing order from position 0 with the banker first. DealHands gives the
// same hands back if the wall starts at 0 and the banker is the start chair.
int CFourColorRules::BuildDeckFromHands(const int (*pHands)[kMaxHandCards], const int* pOthers)
{
    std::vector<int> ids(kCardCount, -1);
    for (int p = 0; p < GetHandSize(); ++p) {
        int c = m_nBanker;
        // With four chairs, card 3 of the second chair after the banker goes to 4 * 3 + 2 = 14.
        for (int j = 0; j < kChairCount; ++j, c = GetNextChair(c))
            ids[kChairCount * p + j] = pHands[c][p];
    }
    // pOthers must supply all remaining cards; its first one follows the hands and so becomes the
    // open card.
    for (int i = 0; i < kCardCount - kChairCount * GetHandSize(); ++i)
        ids[kChairCount * GetHandSize() + i] = pOthers[i];
    m_deck.clear();
    BuildDeck(ids);
    if (CheckDeck())
        return 1;
    // A wrong set of cards leaves an empty deck, which DealHands refuses.
    m_deck.clear();
    return 0;
}

int CFourColorRules::FinishRound(unsigned char* pResult, int nArg)
{
    if (pResult) {
        for (int c = 0; c < kChairCount; ++c) {
            // Adds the round's deltas to the running totals, so finishing with the same record
            // twice would count it twice. A null record leaves the totals alone.
            m_anStakeTotal[c] += GetRecordInt(pResult, offsetof(RoundResult, anStakeDelta) + 4 * c);
            m_anSecondTotal[c] += GetRecordInt(pResult, offsetof(RoundResult, anSecondDelta) + 4 * c);
        }
    }
    return CCardGameRules::FinishRound(pResult, nArg);
}
