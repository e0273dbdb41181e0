// Test tables of the four-colour rules: a prepared deck, fixed seams and small
// helpers to read the object.
#pragma once

#include "rules/FourColorRules.h"
#include "rules/RandomSource.h"

#include <algorithm>
#include <set>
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

// A deck order for banker 0: deal position 4p+j goes to chair 0, 3, 2, 1 for j = 0..3.
inline std::vector<int> DeckOrder(const PreparedDeal& deal)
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
    size_t nNext = 0;
    std::vector<int> order(kCardCount, -1);
    const int anChairOfSlot[kChairCount] = {0, 3, 2, 1};
    for (int j = 0; j < kChairCount; ++j) {
        const std::vector<int>& hand = deal.hands[anChairOfSlot[j]];
        for (int p = 0; p < 20; ++p)
            order[4 * p + j] = p < static_cast<int>(hand.size()) ? hand[p] : pool[nNext++];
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
