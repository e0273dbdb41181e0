// Winning-hand search of the four-colour game: an exhaustive split of a tally
// of cards (by CardCode) into scored melds.
#pragma once

#include "rules/FourColorCards.h"

constexpr int kHuThreshold = 10;    // decomposition plus table points needed to win
constexpr int kHuBit = 0x10;        // the hu operation bit, the result of a winning test

struct HuSearch;

// Where the search goes one level deeper: a hook may watch or replace each
// step (the default is SearchHu itself).
class IHuSearchHook {
public:
    virtual ~IHuSearchHook() {}
    virtual int SearchHu(HuSearch& search, HuDecomposition& work) = 0;
};

// What a search works on. The counts are changed during the search and
// restored before it returns.
struct HuSearch {
    int anCounts[kTallySize];   // the hand plus the tested card
    int nLastCode;              // code of the tested (open) card
    int nHeldOfLastCode;        // held cards of that code, without the tested card
    int nTablePoints;           // the chair's table melds
    int nBestPoints = 0;        // decomposition plus table points of the best split
    HuDecomposition best{};
    int nNesting = 0;
    IHuSearchHook* pHook = nullptr;  // null: the recursion calls SearchHu
};

// Explores every split from the current counts; 1, or 0 when the nesting limit is hit.
int SearchHu(HuSearch& search, HuDecomposition& work);

// Tests whether a chair's held tally (kTallySize counts) plus the card wins with
// the given table points: kHuBit or 0; out receives the best decomposition found
// (zero when the hand cannot be split completely).
int CheckFourColorHu(const int* pHeldTally, int nCard, int nTablePoints, int nThreshold,
                     HuDecomposition& out, IHuSearchHook* pHook = nullptr);
