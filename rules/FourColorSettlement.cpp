/*
 * Turns the facts of a finished round into one signed change per chair. A winner takes the
 * multiplied points from each other chair, while the losers' gangs and dealt fours still earn
 * bonuses, from the winner too. A draw pays the meld bonuses alone; with neither a winner nor the
 * draw bit the deltas stay zero.
 */
#include "rules/FourColorSettlement.h"

namespace {

// The chair receives nEach from every other chair.
void CollectFromOthers(SettlementResult& out, int nChairs, int nChair, int nEach)
{
    for (int c = 0; c < nChairs; ++c) {
        if (c == nChair)
            continue;
        out.anDeltas[c] -= nEach;
        out.anDeltas[nChair] += nEach;
    }
}

// Gangs earn 6 and dealt fours 8 from every other chair.
void PayMeldBonuses(const SettlementInput& in, SettlementResult& out, int nChairs, int nSkip)
{
    for (int c = 0; c < nChairs; ++c) {
        if (c == nSkip)
            continue;
        CollectFromOthers(out, nChairs, c, 6 * in.anGangs[c]);
        CollectFromOthers(out, nChairs, c, 8 * in.anDealtFours[c]);
    }
}

} // namespace

void SettleFourColorRound(const SettlementInput& in, SettlementResult& out)
{
    out = SettlementResult{};
    const int nChairs = in.nChairCount < 0 ? 0 : in.nChairCount > kChairCount ? kChairCount : in.nChairCount;
    const int w = in.nWinner;
    if (w >= 0 && w < nChairs) {
        int nAmount = in.nWinnerPoints;
        out.nPoints = nAmount;
        // The winner's melds double the win instead of earning bonuses: 10 points with a gang and
        // RESULT_BANKER_NO_CLAIM give 10 * 2 * 3 = 60 from each loser.
        if (in.anGangs[w] != 0 || in.anDealtFours[w] != 0)
            nAmount *= 2;
        if (in.nResultWord & RESULT_BANKER_NO_CLAIM)
            nAmount *= 3;
        else if (in.nResultWord & (RESULT_WIN_ON_OWN_CARD | RESULT_NON_BANKER_NO_CLAIM))
            nAmount *= 2;
        out.nAmount = nAmount;
        CollectFromOthers(out, nChairs, w, nAmount);
        PayMeldBonuses(in, out, nChairs, w);
    } else if (in.nResultWord & RESULT_DRAW) {
        PayMeldBonuses(in, out, nChairs, -1);
    }
}
