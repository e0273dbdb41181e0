/*
 * Runs the card side of a table: it builds and deals the deck, answers who holds what, and settles
 * the bidding. m_deck is the main record of each card's state and owner, and m_anTally repeats the
 * held cards as counts per chair and card code, so code that moves or plays a card has to update
 * both. Reset must empty the deck before PrepareHand shuffles, picks the chairs and deals.
 * ResolveBid may then replace the banker, after which StartPlayAfterBid hands over the turn. Suit,
 * rank and points come from small methods with plain defaults, on which the codes and tallies
 * rest.
 */
#include "rules/CardGameRules.h"

#include "rules/IniFile.h"
#include "rules/RecordBytes.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// Sections: construction and reset, round preparation and deal, prepared deal,
// records, card look-ups, tallies and code counts, points, bids and turns.

namespace {

const char kTestSection[] = "Card";
const size_t kTestTotalMax = 4095;
const int kTestFieldMax = 514;

}  // namespace

// --- construction and reset ----------------------------------------------------------

CCardGameRules::CCardGameRules(int nTableNumber, int nTableValue, int nLevelUnit, int nChairCount,
                               int nOptions, int nOptions2, int nActionLimit, const CardGameSettings& settings)
    : CTableRulesBase(nTableNumber, nTableValue, nLevelUnit, nChairCount, nOptions, nOptions2, nActionLimit),
      m_nCardCount(std::max(settings.nCardCount, 0)),
      m_nCopiesPerCode(settings.nCopiesPerCode),
      m_nLargestHand(settings.nLargestHand),
      m_nBottomCount(std::clamp(settings.nBottomCount, 0, 32)),
      m_nCodeCount(std::clamp(settings.nCodeCount, 0, CARD_TALLY_SIZE)),
      m_nValuesPerSuit(std::max(settings.nValuesPerSuit, 1)),
      m_nShortCodeCount(std::clamp(settings.nShortCodeCount, 0, CARD_TALLY_SIZE)),
      m_nActionSeconds(settings.nActionSeconds),
      m_nSecondLimit(settings.nSecondLimit),
      m_nFirstLimit(settings.nFirstLimit),
      m_nHighBidThreshold(settings.nHighBidThreshold),
      m_nLowBidThreshold(settings.nLowBidThreshold),
      m_nDefaultBid(settings.nDefaultBid)
{
    // A null table leaves zeros. One that is given must be at least as large as m_aConfigTable,
    // because the whole array is copied.
    std::memset(m_aConfigTable, 0, sizeof(m_aConfigTable));
    if (settings.pConfigTable)
        std::memcpy(m_aConfigTable, settings.pConfigTable, sizeof(m_aConfigTable));
    // The qualified name runs this class's Reset, which calls the base's in turn. State added by a
    // derived class is not touched here and has to be set up by that class itself.
    CCardGameRules::Reset(1);
}

CCardGameRules::~CCardGameRules()
{
    CCardGameRules::Reset(1);
}

void CCardGameRules::Reset(int bAll)
{
    CTableRulesBase::Reset(bAll);
    // A partial reset keeps both chairs, so what FinishRound chose for the next round outlives the
    // clearing of the old one.
    if (bAll)
        m_nStartChair = m_nLeadChair = -1;
    m_deck.clear();
    std::memset(m_anTally, 0, sizeof(m_anTally));
    std::fill(std::begin(m_anBottomCards), std::end(m_anBottomCards), -1);
    m_nBidCount = 0;
    std::memset(m_aBids, 0, sizeof(m_aBids));
    std::fill(&m_anChairCards[0][0], &m_anChairCards[0][0] + RULES_MAX_CHAIRS * CARD_TALLY_SIZE, -1);
    std::fill(std::begin(m_anChairWords), std::end(m_anChairWords), 0);
    m_nPlayStamp = 0;
    m_nLastWord = 0;
    m_nPointsTotal = 0;
    // The default bid, not zero, is the starting point: ResolveBid compares the recorded bids with
    // this value.
    m_nWinningBid = m_nDefaultBid;
    m_nWallStart = 0;
    m_nSpecialIndex = m_nSpecialCard = -1;
}

// --- round preparation and deal ------------------------------------------------------

int CCardGameRules::PrepareHand()
{
    // The order counts. The banker is chosen before the lead chair, which defaults to it; the wall
    // start and start chair are read by DealHands; and the special index must be set before
    // GetSpecialCard looks up the card at that place.
    ShuffleDeck();
    m_nBanker = ChooseFirstBanker();
    m_nWallStart = GetWallStartIndex();
    m_nStartChair = ChooseStartChair();
    DealHands();
    m_nSpecialIndex = GetSpecialCardIndex();
    m_nSpecialCard = GetSpecialCard();
    m_nLeadChair = ChooseLeadChair();
    return 1;
}

int CCardGameRules::FinishRound(unsigned char* pResult, int nArg)
{
    // Both choices are made from the result before the base class finishes the round with it.
    m_nStartChair = ChooseStartChairAfter(pResult, nArg);
    m_nLeadChair = ChooseLeadChairAfter(pResult, nArg);
    return CTableRulesBase::FinishRound(pResult, nArg);
}

int CCardGameRules::ChooseAutoDiscard(OperationRequest*) { return 1; }

int CCardGameRules::AssignBankerTeams()
{
    // The banker stands alone against the rest: with four chairs and banker 2 the teams are 1, 1,
    // 0, 1.
    for (int c = 0; c < m_nChairCount; ++c)
        m_anTeam[c] = c == m_nBanker ? 0 : 1;
    return 2;
}

int CCardGameRules::GetWallStartIndex() { return 0; }
// The middle of the deck: 54 cards give index 27. An empty deck has no card there, and GetCardIdAt
// then returns -1.
int CCardGameRules::GetSpecialCardIndex() { return m_nCardCount / 2; }
int CCardGameRules::GetSpecialCard() { return GetCardIdAt(m_nSpecialIndex); }
int CCardGameRules::ChooseStartChair() { return RandomBelow(m_nChairCount); }
int CCardGameRules::ChooseLeadChair() { return m_nBanker; }
int CCardGameRules::ChooseStartChairAfter(const unsigned char*, int) { return RandomBelow(m_nChairCount); }
int CCardGameRules::ChooseLeadChairAfter(const unsigned char*, int) { return m_nBanker; }
int CCardGameRules::IsStateBit9Clear() { return !(m_nState & 0x200); }

int CCardGameRules::FindNextChairWithCards(int nChair)
{
    if (!IsValidChair(nChair))
        return -1;
    // The search ends on coming back to nChair, which is not tested itself. If nChair is the only
    // one with cards left, the answer is therefore -1. The current chair is not changed, unlike in
    // AdvanceToNextChair.
    for (int c = GetNextChair(nChair); c != nChair; c = GetNextChair(c))
    {
        if (CountChairCards(c) != 0)
            return c;
    }
    return -1;
}

int CCardGameRules::ShuffleDeck()
{
    // The position in ids becomes the position in the deck. A prepared deal can reorder the list
    // after the shuffle and before the records are built.
    std::vector<int> ids;
    RandomPermutation(ids, m_nCardCount);
    LoadOrSaveTestDeck(ids);
    return BuildDeck(ids);
}

int CCardGameRules::BuildDeck(const std::vector<int>& ids)
{
    // Appends without clearing, so a second call without a Reset between would double the deck.
    // Suit and rank are stored in the record here, and the searches by code compare these stored
    // values.
    for (int nId : ids)
        m_deck.push_back(CardRecord{nId, GetCardSuit(nId), GetCardRank(nId), CARD_NOT_DEALT, -1, -1, 0});
    return static_cast<int>(ids.size());
}

int CCardGameRules::GetHandSize()
{
    // Whole cards only: 54 cards with 3 for the bottom and 3 chairs give 17 each. With 52 cards,
    // no bottom and 3 chairs it is 17 again, and one card stays undealt. The chair count must not
    // be zero.
    return (m_nCardCount - m_nBottomCount) / m_nChairCount;
}

int CCardGameRules::DealHands()
{
    const int nDeck = GetDeckSize();
    if (nDeck == 0)
        return 0;
    const int nHand = GetHandSize();
    // One position runs through the hands and on into the bottom cards, so no card is given out
    // twice as long as the hands and the bottom fit in the deck.
    int p = m_nWallStart;
    for (int nRound = 0; nRound < nHand; ++nRound)
    {
        int c = m_nStartChair;
        for (int i = 0; i < m_nChairCount; ++i, ++p)
        {
            // Wraps in both directions: in a deck of 54, position 55 becomes 1, and -1 becomes 53,
            // where a single % would leave it negative.
            const int nIndex = ((p % nDeck) + nDeck) % nDeck;
            // State, owner and tally are set together, because IsCardHeldBy reads the record while
            // CountChairCards reads the tally.
            m_deck[nIndex].nState = CARD_HELD;
            m_deck[nIndex].nOwner = c;
            AddToTallyAt(c, nIndex);
            c = GetNextChair(c);
        }
    }
    // Bottom cards are noted by id only. Their records stay undealt and ownerless, and they enter
    // no chair's tally. With 54 cards, hands of 17 for 3 chairs and wall start 0, they are
    // positions 51 to 53.
    for (int i = 0; i < m_nBottomCount; ++i, ++p)
        m_anBottomCards[i] = m_deck[((p % nDeck) + nDeck) % nDeck].nId;
    return m_nBottomCount;
}

int CCardGameRules::CheckDeck()
{
    std::vector<int> counts(static_cast<size_t>(m_nCodeCount), 0);
    for (const CardRecord& card : m_deck)
    {
        // Ranks count from 1, so a code that is a multiple of m_nValuesPerSuit belongs to no card:
        // with 16 values per suit, codes 0, 16 and 32 are refused.
        const int nCode = GetCardCode(card.nId);
        if (nCode < 0 || nCode >= m_nCodeCount || nCode % m_nValuesPerSuit == 0)
            return 0;
        ++counts[static_cast<size_t>(nCode)];
    }
    // Every remaining code must occur exactly m_nCopiesPerCode times, so a code with no card at
    // all fails the check as well, unless the setting is 0.
    for (int nCode = 0; nCode < m_nCodeCount; ++nCode)
    {
        if (nCode % m_nValuesPerSuit != 0 && counts[static_cast<size_t>(nCode)] != m_nCopiesPerCode)
            return 0;
    }
    return 1;
}

// --- prepared deal -------------------------------------------------------------------

// Strict "%d|" list: every field an id of the deck, none twice, at most one
// field per card. Returns 1 with the fields, 0 for a malformed list.
int CCardGameRules::ParseTestDeck(const std::string& text, std::vector<int>& fields) const
{
    fields.clear();
    if (text.size() > kTestTotalMax)
        return 0;
    std::vector<bool> seen(static_cast<size_t>(m_nCardCount), false);
    size_t nStart = 0;
    int nFields = 0;
    while (nStart < text.size())
    {
        // The last bar may be missing: "3|7" and "3|7|" give the same two fields. An empty field
        // inside, as in "3||7", makes the list malformed.
        size_t nEnd = text.find('|', nStart);
        if (nEnd == std::string::npos)
            nEnd = text.size();
        const std::string field = text.substr(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (++nFields > kTestFieldMax)
            return 0;
        // Digits alone rule out signs and spaces, and the limit of six keeps std::stoi within the
        // range of int, so it cannot throw.
        if (field.empty() || field.size() > 6 || field.find_first_not_of("0123456789") != std::string::npos)
            return 0;
        const int nId = std::stoi(field);
        // The range test has to come first, since nId then serves as an index into seen.
        if (nId >= m_nCardCount || seen[static_cast<size_t>(nId)] || static_cast<int>(fields.size()) >= m_nCardCount)
            return 0;
        seen[static_cast<size_t>(nId)] = true;
        fields.push_back(nId);
    }
    return fields.empty() ? 0 : 1;
}

int CCardGameRules::LoadOrSaveTestDeck(std::vector<int>& ids)
{
    if (m_testIniPath.empty())
        return 0;
    const CIniFile ini(m_testIniPath);
    // While Made is 0 the current order is written out, replacing the one stored before, and the
    // deck is left as shuffled. With Made set, the stored order is used instead. The return value
    // is 1 only when ids was changed.
    if (ini.ReadInt(kTestSection, "Made", 0) == 0)
    {
        std::string total;
        for (int nId : ids)
            total += std::to_string(nId) + "|";
        ini.WriteString(kTestSection, "Total", total);
        return 0;
    }
    std::vector<int> fields;
    if (!ParseTestDeck(ini.ReadString(kTestSection, "Total", ""), fields))
    {
        WriteLog("test.ini: [Card] Total is not a list of distinct card ids; ignored");
        return 0;
    }
    // The listed ids lead; the others follow in their current order, so the
    // deck stays a permutation even for a partial list.
    std::vector<int> order(fields);
    // With "3|1|" listed and a current order of 4, 3, 2, 1, 0 the deck becomes 3, 1, 4, 2, 0.
    for (int nId : ids)
    {
        if (std::find(fields.begin(), fields.end(), nId) == fields.end())
            order.push_back(nId);
    }
    ids = order;
    return 1;
}

int CCardGameRules::LoadOrSaveTestValue(const char* pszKey, int* pValue)
{
    // Without a test file the caller's value comes back unchanged; a null pValue gives 0.
    if (m_testIniPath.empty() || !pszKey || !pValue)
        return pValue ? *pValue : 0;
    const CIniFile ini(m_testIniPath);
    // Works like the prepared deck: with Made set the file's value replaces the caller's,
    // otherwise the caller's is recorded under the key.
    if (ini.ReadInt(kTestSection, "Made", 0) != 0)
        *pValue = ini.ReadInt(kTestSection, pszKey, 0);
    else
        ini.WriteString(kTestSection, pszKey, std::to_string(*pValue));
    return *pValue;
}

// --- records -------------------------------------------------------------------------

int CCardGameRules::GetTableStateSize() { return TABLE_STATE_SIZE_LEVEL2; }

int CCardGameRules::FillTableState(unsigned char* pOut, int nSize, int nChair, int bNoHand)
{
    if (!CTableRulesBase::FillTableState(pOut, nSize, nChair, bNoHand))
        return 0;
    const int settings[7] = {m_nCardCount, m_nCopiesPerCode, m_nLargestHand, m_nBottomCount,
                             m_nCodeCount, m_nValuesPerSuit, m_nShortCodeCount};
    // The offsets are fixed byte positions with four bytes to an int, and each block starts where
    // the one before ends: 444 + 7 * 4 = 472 for the table, whose 64 bytes lead to 536, and 536 +
    // 8 * 4 = 568. A changed array size or an inserted field shifts everything behind it.
    PutRecordInts(pOut, 444, settings, 7);
    std::memcpy(pOut + 472, m_aConfigTable, sizeof(m_aConfigTable));
    const int values[8] = {m_nActionSeconds, m_nSecondLimit, m_nFirstLimit, m_nHighBidThreshold,
                           m_nLowBidThreshold, m_nDefaultBid, m_nStartChair, m_nLeadChair};
    PutRecordInts(pOut, 536, values, 8);
    // Only the banker's own view carries the bottom cards; any other chair gets -1 in all 32
    // places.
    for (int i = 0; i < 32; ++i)
        PutRecordInt(pOut, 568 + 4 * i, nChair == m_nBanker ? m_anBottomCards[i] : -1);
    // All hands are blanked first and then only the viewer's own is filled in, so this block does
    // not tell one player another's cards. Chair 2's hand starts at 696 + 256 * 2 = 1208.
    for (int i = 0; i < RULES_MAX_CHAIRS * CARD_TALLY_SIZE; ++i)
        PutRecordInt(pOut, 696 + 4 * i, -1);
    if (!bNoHand && IsTallyChair(nChair))
    {
        int held[CARD_TALLY_SIZE];
        GetHeldCards(nChair, held, CARD_TALLY_SIZE);
        PutRecordInts(pOut, 696 + 256 * nChair, held, CARD_TALLY_SIZE);
    }
    PutRecordInt(pOut, 2744, m_nBidCount);
    // Reads the bid array as one run of ints, which holds only while BidRecord is exactly seven
    // ints: chair, pass, value and four more.
    PutRecordInts(pOut, 2748, &m_aBids[0].nChair, CARD_MAX_BIDS * 7);
    const int deal[4] = {m_nWinningBid, m_nWallStart, m_nSpecialIndex, m_nSpecialCard};
    PutRecordInts(pOut, 3644, deal, 4);
    PutRecordInt(pOut, 3660, m_nPointsTotal);
    PutRecordInts(pOut, 3664, &m_anChairCards[0][0], RULES_MAX_CHAIRS * CARD_TALLY_SIZE);
    PutRecordInts(pOut, 5712, m_anChairWords, RULES_MAX_CHAIRS);
    PutRecordInt(pOut, 5744, m_nLastWord);
    return 1;
}

int CCardGameRules::GetResultSize() { return RESULT_SIZE_LEVEL2; }
int CCardGameRules::FillResult(unsigned char* pOut, int a, int b) { return CTableRulesBase::FillResult(pOut, a, b); }

int CCardGameRules::AccumulateResult(const unsigned char* pResult, int)
{
    // The value lies directly behind the level 1 part of the result. A null result adds nothing,
    // and the running total is returned either way.
    const int nValue = pResult ? GetRecordInt(pResult, RESULT_SIZE_LEVEL1) : 0;
    if (nValue != 0)
        m_nMatchValue += nValue;
    return m_nMatchValue;
}

// --- card look-ups -------------------------------------------------------------------

int CCardGameRules::FindCardIndex(int nId)
{
    for (size_t i = 0; i < m_deck.size(); ++i)
    {
        if (m_deck[i].nId == nId)
            return static_cast<int>(i);
    }
    return -1;
}

int CCardGameRules::GetCardIdAt(int nIndex)
{
    return nIndex >= 0 && nIndex < GetDeckSize() ? m_deck[static_cast<size_t>(nIndex)].nId : -1;
}

int CCardGameRules::CountChairCards(int nChair)
{
    // Counts from the tally, not the deck, so a held card whose code is unknown is missing here
    // although GetHeldCards lists it.
    return IsTallyChair(nChair) ? SumInts(m_anTally[nChair], CARD_TALLY_SIZE) : 0;
}

int CCardGameRules::IsCardHeldBy(int nChair, int nId)
{
    if (nId == -1)
        return 0;
    const int nIndex = FindCardIndex(nId);
    return nIndex >= 0 && m_deck[nIndex].nOwner == nChair && m_deck[nIndex].nState == CARD_HELD;
}

// Reads CARD_TALLY_SIZE entries, so a shorter list has to be padded with -1.
int CCardGameRules::HoldsAllCards(int nChair, const int* pIds) { return HoldsCards(nChair, pIds, CARD_TALLY_SIZE); }

int CCardGameRules::HoldsCards(int nChair, const int* pIds, int nCount)
{
    // A list without any card counts as not held, and a repeated id is refused, so one card cannot
    // stand for two.
    if (CountNonNegative(pIds, nCount) == 0 || !AllDistinct(pIds, nCount))
        return 0;
    for (int i = 0; i < nCount; ++i)
    {
        if (pIds[i] != -1 && !IsCardHeldBy(nChair, pIds[i]))
            return 0;
    }
    return 1;
}

int CCardGameRules::GetHeldCards(int nChair, int* pOut, int nMax)
{
    // Unused places stay -1. GetFirstHeldCard relies on this to return -1 for an empty hand. Cards
    // come out in deck order.
    std::fill(pOut, pOut + std::max(nMax, 0), -1);
    int nCount = 0;
    for (const CardRecord& card : m_deck)
    {
        if (nCount >= nMax)
            break;
        if (card.nOwner == nChair && card.nState == CARD_HELD)
            pOut[nCount++] = card.nId;
    }
    return nCount;
}

int CCardGameRules::GetFirstHeldCard(int nChair)
{
    int nId = -1;
    GetHeldCards(nChair, &nId, 1);
    return nId;
}

int CCardGameRules::GetCardOwner(int nId)
{
    const int nIndex = FindCardIndex(nId);
    return nIndex >= 0 ? m_deck[nIndex].nOwner : -1;
}

int CCardGameRules::GetCardState(int nId)
{
    const int nIndex = FindCardIndex(nId);
    return nIndex >= 0 ? m_deck[nIndex].nState : CARD_STATE_UNKNOWN;
}

int CCardGameRules::SetCardState(int nId, int nState)
{
    // Changes the record alone. The tally keeps its old count, so a caller that takes a card out
    // of a hand this way must also call RemoveFromTally.
    int nPrevious = 0;
    for (CardRecord& card : m_deck)
    {
        if (card.nId == nId)
        {
            nPrevious = card.nState;
            card.nState = nState;
        }
    }
    return nPrevious;
}

int CCardGameRules::SetCardOwner(int nId, int nChair)
{
    // Leaves the tallies alone, as SetCardState does; MoveCardToChair is the way to hand over a
    // held card with both kept in step.
    int nPrevious = 0;
    for (CardRecord& card : m_deck)
    {
        if (card.nId == nId)
        {
            nPrevious = card.nOwner;
            card.nOwner = nChair;
        }
    }
    return nPrevious;
}

int CCardGameRules::MoveCardToChair(int nId, int nChair)
{
    const int nIndex = FindCardIndex(nId);
    if (nIndex < 0 || !IsTallyChair(nChair))
        return 0;
    CardRecord& card = m_deck[nIndex];
    // Refuses a card that is not in a hand, a move to the chair that already has it, and an owner
    // without a tally. Nothing has been changed at this point.
    if (card.nState != CARD_HELD || card.nOwner == nChair || !IsTallyChair(card.nOwner))
        return 0;
    // Must come before nOwner is overwritten, because the old owner's tally is the one to lower.
    RemoveFromTallyAt(card.nOwner, nIndex);
    card.nOwner = nChair;
    AddToTallyAt(nChair, nIndex);
    return 1;
}

int CCardGameRules::PlayCards(int nChair, const int* pIds)
{
    int nPlayed = 0;
    for (int i = 0; i < CARD_TALLY_SIZE; ++i)
    {
        // Empty places and cards the chair does not hold are skipped without failing the call. A
        // repeated id counts once, since its first turn has already changed the state to played;
        // callers that need all or nothing check HoldsCards first.
        if (pIds[i] == -1 || !IsCardHeldBy(nChair, pIds[i]))
            continue;
        const int nIndex = FindCardIndex(pIds[i]);
        // The owner stays in the record, so GetCardOwner still tells who played the card.
        m_deck[nIndex].nState = CARD_PLAYED;
        RemoveFromTallyAt(nChair, nIndex);
        ++nPlayed;
    }
    m_nPlayStamp = Now();
    return nPlayed;
}

// --- tallies and code counts ---------------------------------------------------------

int CCardGameRules::RemoveFromTally(int nChair, int nId)
{
    const int nIndex = FindCardIndex(nId);
    return nIndex >= 0 ? RemoveFromTallyAt(nChair, nIndex) : 0;
}

int CCardGameRules::AddToTally(int nChair, int nId)
{
    const int nIndex = FindCardIndex(nId);
    return nIndex >= 0 ? AddToTallyAt(nChair, nIndex) : 0;
}

int CCardGameRules::RemoveFromTallyAt(int nChair, int nIndex)
{
    if (!IsTallyChair(nChair) || nIndex < 0 || nIndex >= GetDeckSize())
        return 0;
    const int nCode = GetCardCode(m_deck[nIndex].nId);
    // The code is used as an index, so it is checked first; the second test keeps a tally from
    // going below zero.
    if (!IsKnownCode(nCode) || m_anTally[nChair][nCode] <= 0)
        return 0;
    --m_anTally[nChair][nCode];
    return 1;
}

int CCardGameRules::AddToTallyAt(int nChair, int nIndex)
{
    if (!IsTallyChair(nChair) || nIndex < 0 || nIndex >= GetDeckSize())
        return 0;
    const int nCode = GetCardCode(m_deck[nIndex].nId);
    if (!IsKnownCode(nCode))
        return 0;
    ++m_anTally[nChair][nCode];
    return 1;
}

int CCardGameRules::IsSpecialCard(int nId)
{
    // Compares suit and rank, not the id, so with two copies per code both copies are special.
    // Before the special card is set, none is.
    return m_nSpecialCard >= 0 && GetCardSuit(nId) == GetCardSuit(m_nSpecialCard) &&
           GetCardRank(nId) == GetCardRank(m_nSpecialCard);
}

int CCardGameRules::TallyCards(const int* pIds, int nCount, int* pCounts)
{
    int nTallied = 0;
    for (int i = 0; i < nCount; ++i)
    {
        // Negative ids are empty places and are passed over. pCounts is added to, not cleared, so
        // the caller zeroes it first or lets several lists add up.
        const int nCode = pIds[i] >= 0 ? GetCardCode(pIds[i]) : -1;
        if (IsKnownCode(nCode))
        {
            ++pCounts[nCode];
            ++nTallied;
        }
    }
    return nTallied;
}

int CCardGameRules::CollectCardsByCode(const int* pCounts, const int* pIds, int nCount, int* pOut)
{
    std::fill(pOut, pOut + std::max(nCount, 0), -1);
    int nOut = 0;
    // pCounts only selects codes here; its size does not limit the number taken. A count of 1 with
    // three matching cards in pIds yields all three. The result is ordered by code, then by place
    // in pIds, and pOut must be a separate array because it is blanked before pIds is read.
    for (int nCode = 0; nCode < m_nCodeCount; ++nCode)
    {
        if (pCounts[nCode] == 0)
            continue;
        for (int i = 0; i < nCount && nOut < nCount; ++i)
        {
            if (pIds[i] >= 0 && GetCardCode(pIds[i]) == nCode)
                pOut[nOut++] = pIds[i];
        }
    }
    return nOut;
}

int CCardGameRules::PickHeldCardsByCounts(const int* pCounts, int* pOut, int nChair)
{
    std::fill(pOut, pOut + CARD_TALLY_SIZE, -1);
    // TakeCardOfCode marks what it finds as taken. On a copy this keeps a card from being picked
    // twice and leaves the real deck untouched.
    std::vector<CardRecord> copy(m_deck);
    int nOut = 0;
    for (int nCode = 0; nCode < m_nCodeCount; ++nCode)
    {
        for (int k = 0; k < pCounts[nCode] && nOut < CARD_TALLY_SIZE; ++k)
        {
            // If the chair has fewer cards than asked, the search goes on with the next code:
            // three wanted and two held gives two. The caller sees a shortfall only by comparing
            // the return value with the sum of the counts.
            const int nId = TakeCardOfCode(copy, nChair, nCode);
            if (nId < 0)
                break;
            pOut[nOut++] = nId;
        }
    }
    return nOut;
}

int CCardGameRules::TakeCardOfCode(std::vector<CardRecord>& list, int nChair, int nCode)
{
    for (CardRecord& card : list)
    {
        // Undoes GetCardCode: with 16 values per suit, code 35 is suit 2, rank 3. This works only
        // while ranks stay below m_nValuesPerSuit.
        if (card.nId != -1 && card.nOwner == nChair && card.nSuit == nCode / m_nValuesPerSuit &&
            card.nRank == nCode % m_nValuesPerSuit && card.nState == CARD_HELD)
        {
            card.nState = CARD_TAKEN;
            return card.nId;
        }
    }
    return -1;
}

int CCardGameRules::FindCardOfCode(int nCode)
{
    // Owner and state do not matter here, so the card returned may be held, played or undealt.
    for (const CardRecord& card : m_deck)
    {
        if (card.nSuit == nCode / m_nValuesPerSuit && card.nRank == nCode % m_nValuesPerSuit)
            return card.nId;
    }
    return -1;
}

int CCardGameRules::GetCardCode(int nId) { return GetCardSuit(nId) * m_nValuesPerSuit + GetCardRank(nId); }

int CCardGameRules::CountNonZeroCodes(const int* pCounts)
{
    return static_cast<int>(std::count_if(pCounts, pCounts + m_nCodeCount, [](int v) { return v != 0; }));
}

int CCardGameRules::CountNonZeroCodesShort(const int* pCounts)
{
    // The short variants look only at codes below m_nShortCodeCount and ignore the rest of the
    // array.
    return static_cast<int>(std::count_if(pCounts, pCounts + m_nShortCodeCount, [](int v) { return v != 0; }));
}

int CCardGameRules::SumCodeCounts(const int* pCounts) { return SumInts(pCounts, m_nCodeCount); }
int CCardGameRules::SumCodeCountsShort(const int* pCounts) { return SumInts(pCounts, m_nShortCodeCount); }

int CCardGameRules::FirstNonZeroCode(const int* pCounts)
{
    const int* p = std::find_if(pCounts, pCounts + m_nCodeCount, [](int v) { return v != 0; });
    return p == pCounts + m_nCodeCount ? -1 : static_cast<int>(p - pCounts);
}

int CCardGameRules::FirstNonZeroCodeShort(const int* pCounts)
{
    const int* p = std::find_if(pCounts, pCounts + m_nShortCodeCount, [](int v) { return v != 0; });
    return p == pCounts + m_nShortCodeCount ? -1 : static_cast<int>(p - pCounts);
}

int CCardGameRules::GetCardSuit(int) { return 0; }
// By default all cards are of suit 0 and id 0 has rank 1, so no card gets code 0. Games with real
// suits replace both methods together, since the code is built from the pair.
int CCardGameRules::GetCardRank(int nId) { return nId + 1; }
int CCardGameRules::ReservedHookD() { return -1; }
// Bits set in nMask are disregarded: 0x13 equals 0x03 under mask 0x10.
int CCardGameRules::EqualsIgnoringBits(int a, int b, int nMask) { return (a & ~nMask) == (b & ~nMask); }
int CCardGameRules::ReservedHookE() { return 1; }
int CCardGameRules::EnterTurnState() { return SetStateFlags(0x100); }

int CCardGameRules::AdvanceToNextChair()
{
    // At most one full cycle: when nobody holds a card the turn ends where it began.
    for (int i = 0; i < m_nChairCount; ++i)
    {
        // The chair that had the turn is tested last, so a player who alone has cards left gets
        // the turn again.
        SetCurrentChair(GetNextChair(GetCurrentChair()));
        if (CountChairCards(GetCurrentChair()) != 0)
            break;
    }
    return GetCurrentChair();
}

int CCardGameRules::ReservedHookF() { return 1; }
int CCardGameRules::ReservedHookG() { return 1; }

// --- points ------------------------------------------------------------------------

int CCardGameRules::SumCardPoints(int, const int* pIds, int)
{
    int nPoints = 0;
    // Looks at all CARD_TALLY_SIZE places whatever the last argument says, so pIds must be that
    // long, with negative ids for empty places.
    for (int i = 0; i < CARD_TALLY_SIZE; ++i)
    {
        if (pIds[i] >= 0)
            nPoints += GetCardPoints(pIds[i]);
    }
    return nPoints;
}

int CCardGameRules::ReservedHookH() { return 0; }

int CCardGameRules::AddCardPoints(int a, const int* pIds, int c)
{
    // The sum is kept in m_nPointsTotal; the return value is 0 whatever was added.
    m_nPointsTotal += SumCardPoints(a, pIds, c);
    return 0;
}

int CCardGameRules::ReservedHookI() { return 0; }

int CCardGameRules::GetCardPoints(int nId)
{
    // Rank 4 is worth 5 points, ranks 9 and 12 are worth 10, others nothing. With the default
    // ranks, id 3 has rank 4 and so brings 5.
    const int nRank = GetCardRank(nId);
    if (nRank == 4)
        return 5;
    return nRank == 9 || nRank == 12 ? 10 : 0;
}

int CCardGameRules::ClearResultKind()
{
    m_nResultKind = 0;
    return 0;
}

// --- bids and turns ------------------------------------------------------------------

int CCardGameRules::ResolveBid(const int* pRequest, int* pOutDone)
{
    const int nChair = pRequest[3];
    const int bPass = pRequest[4] != 0;
    const int nValue = pRequest[5];
    if (!IsValidChair(nChair))
        return 0;
    // Once the list is full a bid is no longer recorded, but it is still judged below.
    if (m_nBidCount < CARD_MAX_BIDS)
    {
        BidRecord& bid = m_aBids[m_nBidCount++];
        bid = BidRecord{nChair, bPass, nValue, {0, 0, 0, 0}};
    }
    const bool bLowerWins = (m_nOptions & 0x200000) != 0;
    // Equality counts as beating. A bid that just meets the threshold therefore wins, and of
    // several equal best bids the latest is taken.
    auto beats = [bLowerWins](int nBid, int nBest) { return bLowerWins ? nBid <= nBest : nBid >= nBest; };
    // A bid that reaches the threshold ends the bidding at once: with a high threshold of 3, a bid
    // of 3 makes its chair the banker without asking the others.
    if (!bPass && beats(nValue, bLowerWins ? m_nLowBidThreshold : m_nHighBidThreshold))
    {
        m_nWinningBid = nValue;
        m_nBanker = nChair;
        *pOutDone = 1;
    }
    else if ((m_nOptions & 0x100000) && m_nBidCount >= m_nChairCount)
    {
        *pOutDone = 1;
        bool bAnyBid = false;
        // Compares one bid per chair, starting from the winning bid that Reset set to the default.
        // With default 0 and bids of 1, 2 and 2 where higher wins, the third bidder becomes
        // banker. If nobody beats the default, the banker chosen by PrepareHand stays.
        for (int i = 0; i < m_nChairCount; ++i)
        {
            const BidRecord& bid = m_aBids[i];
            if (!bid.bPass && beats(bid.nValue, m_nWinningBid))
            {
                m_nWinningBid = bid.nValue;
                m_nBanker = bid.nChair;
                bAnyBid = true;
            }
        }
        if (!bAnyBid)
            m_nWinningBid = m_nDefaultBid;
    }
    // This method only ever sets *pOutDone to 1, so the caller must pass it in as 0. The turn
    // moves on only while bidding is open.
    if (!*pOutDone)
        SetCurrentChair(GetNextChair(GetCurrentChair()));
    return 1;
}

int CCardGameRules::StartPlayAfterBid()
{
    ClearStateFlags(0x2);
    // Needs the final banker, so it belongs after ResolveBid has reported the end; both the first
    // turn and the teams follow from it.
    SetCurrentChair(m_nBanker);
    AssignBankerTeams();
    return 1;
}

int CCardGameRules::ReservedHookJ() { return 1; }

int CCardGameRules::IsActionTimedOut(int)
{
    // The stamps are in milliseconds, and two seconds are granted on top: a limit of 15 seconds
    // runs out after more than 17000.
    return Now() - m_nTurnStamp > static_cast<uint32_t>(m_nActionSeconds) * 1000u + 2000u;
}

int CCardGameRules::CopyBlock256(int, const void* pSrc, int, int, void* pDst)
{
    // Both buffers must hold 256 bytes and must not overlap; the other arguments have no effect.
    std::memcpy(pDst, pSrc, 256);
    return 1;
}
