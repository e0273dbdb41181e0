// Settlement of a four-colour round: what each chair wins or pays.
#pragma once

#include "rules/FourColorCards.h"

// Result-word bits of the four-colour game.
enum : int {
    RESULT_DRAW = 0x2,
    RESULT_WIN_ON_OTHERS_CARD = 0x100000,
    RESULT_WIN_ON_OWN_CARD = 0x200000,
    RESULT_BANKER_NO_CLAIM = 0x400000,
    RESULT_NON_BANKER_NO_CLAIM = 0x800000,
};

struct SettlementInput {
    int nChairCount = kChairCount;
    int nResultWord = 0;
    int nWinner = -1;               // -1 none
    int nWinnerPoints = 0;          // table plus decomposition points of the winner
    int anGangs[kChairCount] = {};      // type-10 melds of each chair
    int anDealtFours[kChairCount] = {}; // type-9 melds of each chair
};

struct SettlementResult {
    int anDeltas[kChairCount] = {};
    int nPoints = 0;        // the winner's points before the multipliers
    int nAmount = 0;        // what each loser pays for the win
};

// Fills the deltas. Every chair of the table takes part; the winner receives
// what each other chair pays, so the deltas always sum to zero.
void SettleFourColorRound(const SettlementInput& in, SettlementResult& out);
