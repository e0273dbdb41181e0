// Test tables of the four-colour rules: a prepared deck, fixed seams and small
// helpers to read the object.
#pragma once

#include "rules/FourColorRules.h"
#include "rules/RandomSource.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Card id of colour 0..3, shape 1..7, copy 0..3.
constexpr int Card(int nColour, int nShape, int nCopy = 0) { return nColour * 28 + nCopy * 7 + nShape - 1; }
constexpr int kGong = 112, kHou = 113;

// Always 0: the first banker is chair 0.
class CZeroRandom : public IRandomSource
{
public:
    int Below(int) override { return 0; }
};

class CTestLog : public CRulesLog
{
public:
    void WriteLine(const char* pszText) override { lines.push_back(pszText); }
    std::vector<std::string> lines;
};

// The hands a test needs; every other place is filled from unused ids.
struct PreparedDeal {
    std::vector<int> hands[kChairCount];   // at most 20 each
    int nOpen = -1;                        // the banker's turned-up card
    std::vector<int> wall;                 // the first cards to draw
};

// A deck order for the banker: deal position 4p+j goes to the j-th chair in
// turn order from the banker (0, 3, 2, 1 for banker 0).
inline std::vector<int> DeckOrder(const PreparedDeal& deal, int nBanker = 0)
{
    std::set<int> used(deal.wall.begin(), deal.wall.end());
    for (const auto& hand : deal.hands)
        used.insert(hand.begin(), hand.end());
    if (deal.nOpen >= 0)
        used.insert(deal.nOpen);
    std::vector<int> pool;
    for (int id = 0; id < kCardCount; ++id)
        if (!used.count(id))
            pool.push_back(id);
    // Extra cards last, so the filler declares none.
    std::stable_partition(pool.begin(), pool.end(), [](int id) { return id < 112; });
    // Fill deal position by position, so the filler spreads over the chairs and
    // gives none of them four of a code.
    size_t nNext = 0;
    std::vector<int> order(kCardCount, -1);
    int anChairOfSlot[kChairCount];
    for (int j = 0; j < kChairCount; ++j)
        anChairOfSlot[j] = (nBanker + kChairCount - j) % kChairCount;
    for (int i = 0; i < 80; ++i) {
        const std::vector<int>& hand = deal.hands[anChairOfSlot[i % 4]];
        const size_t p = static_cast<size_t>(i / 4);
        order[i] = p < hand.size() ? hand[p] : pool[nNext++];
    }
    order[80] = deal.nOpen >= 0 ? deal.nOpen : pool[nNext++];
    for (int i = 81; i < kCardCount; ++i) {
        const size_t k = static_cast<size_t>(i - 81);
        order[i] = k < deal.wall.size() ? deal.wall[k] : pool[nNext++];
    }
    return order;
}

// Rules whose shuffle lays out a prepared order (empty: the normal shuffle).
class CPreparedRules : public CFourColorRules
{
public:
    std::vector<int> order;
    int ShuffleDeck() override
    {
        if (order.empty())
            return CFourColorRules::ShuffleDeck();
        m_deck.clear();
        return BuildDeck(order);
    }
};

inline void SeatFour(CFourColorRules& rules)
{
    for (int c = 0; c < kChairCount; ++c) {
        auto* pUser = new TableUserRecord;
        pUser->nUserId = 1000 + c;
        rules.SeatUser(c, pUser, 0);
    }
}

inline int StartRound(CFourColorRules& rules)
{
    int nChair = -1;
    return rules.StartRound(&nChair, RoundStartValues::NoLimits());
}

inline OperationRequest Request(int nChair, int nFrom, int nCard, std::vector<int> cards = {}, int nKind = 0)
{
    OperationRequest request = OperationRequest::Empty();
    request.nChair = nChair;
    request.nOtherChair = nFrom;
    request.nCard = nCard;
    for (size_t i = 0; i < cards.size() && i < 3; ++i)
        request.anCards[i] = cards[i];
    request.nKind = nKind;
    return request;
}

inline std::vector<int> HeldCards(CFourColorRules& rules, int nChair)
{
    int anCards[64];
    const int n = rules.GetHeldCards(nChair, anCards, 64);
    return std::vector<int>(anCards, anCards + n);
}

// Empty when the table accounts for every card once, else what is wrong.
inline std::string CheckCards(const CFourColorRules& rules)
{
    std::ostringstream error;
    if (rules.GetDeckSize() != kCardCount)
        return "deck size " + std::to_string(rules.GetDeckSize());
    std::vector<int> places(kCardCount, 0);     // melds and passed lists
    std::vector<int> tally[kChairCount];
    for (auto& t : tally)
        t.assign(kTallySize, 0);
    int nOpen = 0, nWall = 0;
    std::vector<int> seen(kCardCount, 0);
    for (int i = 0; i < kCardCount; ++i) {
        const CardRecord& card = rules.GetDeckRecord(i);
        if (!IsValidCard(card.nId) || seen[card.nId]++)
            error << "deck id " << card.nId << " at " << i << "; ";
        if (card.nState == CARD_IN_WALL) {
            ++nWall;
            if (card.nOwner != -1)
                error << "wall card " << card.nId << " has owner " << card.nOwner << "; ";
        }
        if (card.nState == CARD_HELD) {
            if (card.nOwner < 0 || card.nOwner >= kChairCount)
                error << "held card " << card.nId << " without owner; ";
            else
                ++tally[card.nOwner][GetCardCode(card.nId)];
        } else if (card.nState == CARD_OPEN) {
            ++nOpen;
            if (card.nId != rules.GetLastCard())
                error << "open card " << card.nId << " is not the last card; ";
        } else if (card.nState != CARD_IN_WALL && card.nState != CARD_PASSED && card.nState != CARD_IN_MELD) {
            error << "card " << card.nId << " in state " << card.nState << "; ";
        }
    }
    if (nOpen > 1)
        error << nOpen << " open cards; ";
    // Every card dealt, turned up by a draw or drawn as a replacement has left the wall.
    const int nUndealt = kCardCount - rules.GetDealtCount() - rules.GetReplacementDraws();
    if (nWall != nUndealt)
        error << nWall << " cards in the wall, " << nUndealt << " not dealt or drawn; ";
    auto place = [&](int nId, int nChair, int nState, const char* pWhere) {
        if (!IsValidCard(nId)) {
            error << pWhere << " holds id " << nId << "; ";
            return;
        }
        ++places[nId];
        const int nIndex = [&] {
            for (int i = 0; i < kCardCount; ++i)
                if (rules.GetDeckRecord(i).nId == nId)
                    return i;
            return -1;
        }();
        const CardRecord& card = rules.GetDeckRecord(nIndex);
        if (card.nState != nState || card.nOwner != nChair)
            error << pWhere << " card " << nId << " has state " << card.nState << " owner " << card.nOwner
                  << " (chair " << nChair << "); ";
    };
    for (int c = 0; c < kChairCount; ++c) {
        for (const MELD& meld : rules.GetTableMelds(c))
            for (int nId : {meld.card0, meld.card1, meld.card2, meld.card3})
                if (nId != -1)
                    place(nId, c, CARD_IN_MELD, "meld");
        for (int nId : rules.GetDiscards(c))
            place(nId, c, CARD_PASSED, "passed list");
        for (int nCode = 0; nCode < kTallySize; ++nCode)
            if (rules.GetTally(c)[nCode] != tally[c][nCode])
                error << "chair " << c << " tally of code " << nCode << " is " << rules.GetTally(c)[nCode]
                      << ", holds " << tally[c][nCode] << "; ";
    }
    for (int i = 0; i < kCardCount; ++i) {
        const CardRecord& card = rules.GetDeckRecord(i);
        const int nWanted = card.nState == CARD_IN_MELD || card.nState == CARD_PASSED ? 1 : 0;
        if (IsValidCard(card.nId) && places[card.nId] != nWanted)
            error << "card " << card.nId << " in " << places[card.nId] << " lists; ";
    }
    return error.str();
}
