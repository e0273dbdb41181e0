// Speed of the four-colour rules: the winning-hand search on the hardest hands
// found, and whole rounds played by robot seats.
#include "rules/FourColorRules.h"
#include "rules/RandomSource.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The slowest of 20000 random hands of jiang, bing and shapes 2-3 (the cards with
// the most ways to split), and the tested card.
const int kWorstHand[] = {21, 63, 93, 20, 28, 22, 105, 7, 91, 35, 111, 99, 107, 42, 27, 16, 84, 13, 55, 14};
const int kWorstCard = 76;

// The tally is built once before the loop, so only the search itself is timed; the loop passes the
// same tally and the same hu object each time.
void BM_HuSearchWorstHand(benchmark::State& state)
{
    int anTally[kTallySize] = {};
    TallyCards(kWorstHand, 20, anTally);
    HuDecomposition hu;
    // DoNotOptimize keeps the compiler from dropping a search whose result nothing else reads.
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckFourColorHu(anTally, kWorstCard, 0, kHuThreshold, hu));
}
BENCHMARK(BM_HuSearchWorstHand);

// Every card tried against the worst hand, as the waiting-flag update does.
void BM_HuSearchAllCards(benchmark::State& state)
{
    int anTally[kTallySize] = {};
    TallyCards(kWorstHand, 20, anTally);
    HuDecomposition hu;
    // One iteration here is kCardCount searches, so divide the reported time by kCardCount before
    // comparing it with the single search above.
    for (auto _ : state)
        for (int nCard = 0; nCard < kCardCount; ++nCard)
            benchmark::DoNotOptimize(CheckFourColorHu(anTally, nCard, 0, kHuThreshold, hu));
}
BENCHMARK(BM_HuSearchAllCards);

class CBenchClock : public CRulesClock
{
public:
    // Time moves only when it is asked for: the first call returns 1700, the second 2400. Rounds
    // therefore do not depend on how fast the machine runs.
    uint32_t GetTickCount() override { return m_nNow += 700; }

private:
    uint32_t m_nNow = 1000;
};

OperationRequest Request(int nChair, int nFrom, int nCard)
{
    // Fields not set here keep the values Empty() gives them; PlayRound adds the matching hand
    // cards for a gang or peng itself.
    OperationRequest request = OperationRequest::Empty();
    request.nChair = nChair;
    request.nOtherChair = nFrom;
    request.nCard = nCard;
    return request;
}

// One round by robot seats: hu when offered, a forced gang or peng, otherwise
// pass; claimants discard the engine's choice. Returns 1 for a win.
int PlayRound(CFourColorRules& rules, std::vector<unsigned char>& result)
{
    int nChair = -1;
    rules.StartRound(&nChair, RoundStartValues::NoLimits());
    for (;;) {
        // Read once per pass, because the requests and the passes below must all name the same
        // card and chair.
        const int nFrom = rules.GetLastCardChair(), nCard = rules.GetLastCard();
        int nWinner = -1, nClaim = -1;
        for (int c = 0; c < kChairCount; ++c) {
            const int nBits = rules.GetClaimWord(c);
            // The lowest chair offering hu wins, while among gang and peng the highest chair is
            // kept. A peng counts only while that chair's pass word is zero.
            if (nBits & OP_HU)
                nWinner = nWinner < 0 ? c : nWinner;
            else if ((nBits & (OP_GANG | OP_ADDED_GANG)) || ((nBits & OP_PENG) && !rules.GetPassWord(c)))
                nClaim = c;
        }
        // When ApplyHu does not return a positive value, the pass goes on to the claim and then to
        // the draw.
        if (nWinner >= 0 && rules.ApplyHu(Request(nWinner, nFrom, nCard)) > 0) {
            rules.SetWinFlags(nWinner);
            break;
        }
        if (nClaim >= 0) {
            OperationRequest request = Request(nClaim, nFrom, nCard);
            // Collects at most three held cards with the claimed card's code; the bound on pCard
            // keeps the writes within the first three entries of anCards.
            int* pCard = request.anCards;
            int anHeld[64];
            const int nHeld = rules.GetHeldCards(nClaim, anHeld, 64);
            for (int i = 0; i < nHeld; ++i)
                if (GetCardCode(anHeld[i]) == GetCardCode(nCard) && pCard < request.anCards + 3)
                    *pCard++ = anHeld[i];
            const int nBits = rules.GetClaimWord(nClaim);
            // With several bits set, an exposed gang goes before an added gang, and both before a
            // peng.
            if (nBits & OP_GANG)
                rules.ApplyExposedGang(request);
            else if (nBits & OP_ADDED_GANG)
                rules.ApplyAddedGang(request);
            else
                rules.ApplyPeng(request);
            OperationRequest discard = OperationRequest::Empty();
            discard.nChair = nClaim;
            rules.ChooseAutoDiscard(&discard);
            rules.PlayCards(nClaim, discard.anCardList);
            // Starts over without drawing, so the claims are looked at again after the discard.
            continue;
        }
        // Chairs that still have a claim pass it before the next card is drawn.
        for (int c = 0; c < kChairCount; ++c)
            if (rules.GetClaimWord(c))
                rules.ResolveClaims(c, nFrom);
        // A negative result from the draw ends the round without a winner.
        if (rules.DrawCard(rules.GetCurrentChair()) < 0) {
            rules.SetResultKindDraw(0);
            break;
        }
    }
    rules.FillResult(result.data(), 0, 0);
    // Read before FinishRound, so the return value describes this round whatever finishing resets.
    const int bWin = rules.GetWinner() >= 0;
    rules.FinishRound(result.data(), 0);
    return bWin;
}

void BM_SelfPlayedRounds(benchmark::State& state)
{
    // The fixed seed makes runs repeatable. The random source and clock are declared before the
    // rules, which receive pointers to them, so they are destroyed after the rules.
    CSeededRandom random(42);
    CBenchClock clock;
    CFourColorRules rules;
    rules.SetRandom(&random);
    rules.SetClock(&clock);
    for (int c = 0; c < kChairCount; ++c) {
        auto* pUser = new TableUserRecord;
        pUser->nUserId = 1 + c;
        rules.SeatUser(c, pUser, 0);
    }
    std::vector<unsigned char> result(rules.GetResultSize());
    int64_t nWins = 0;
    for (auto _ : state)
        nWins += PlayRound(rules, result);
    // Makes the report show rounds per second; the wins counter is the total over all iterations.
    state.SetItemsProcessed(state.iterations());
    state.counters["wins"] = benchmark::Counter(static_cast<double>(nWins));
}
BENCHMARK(BM_SelfPlayedRounds);

} // namespace
