/*
 * Checks the search that splits a hand into melds and the settlement that turns a finished round
 * into score changes. A hand is tallied by code, the tested card is passed separately, and the
 * search reports the best split even when its points stay below the threshold. A second, plain
 * search written here serves as the yardstick for the library's search on 400 random hands. The
 * settlement cases give the flags, gangs and dealt fours of a round and compare each chair's
 * change, which must sum to zero.
 */
#include "rules/FourColorHand.h"
#include "rules/FourColorSettlement.h"
#include "rules/RandomSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

// Card ids by colour and shape: colour k, shape s (1..7), copy n (0..3).
constexpr int Card(int nColour, int nShape, int nCopy = 0) { return nColour * 28 + nCopy * 7 + nShape - 1; }
constexpr int kGong = 112;

// Counts by code, the form in which CheckFourColorHu takes a hand. The tested card must not be
// counted in it.
std::vector<int> Tally(const std::vector<int>& cards)
{
    std::vector<int> tally(kTallySize, 0);
    TallyCards(cards.data(), static_cast<int>(cards.size()), tally.data());
    return tally;
}

std::vector<int> EntryTypes(const HuDecomposition& hu)
{
    std::vector<int> types;
    for (int i = 0; i < hu.count; ++i)
        types.push_back(hu.entries[i].type);
    return types;
}

// The tested card is not part of held. The expected types are checked for losing hands too, since
// the best split is kept whether or not it reaches the threshold.
struct HuCase {
    const char* pName;
    std::vector<int> held;
    int nCard;
    int nTablePoints;
    int nExpected;
    std::vector<int> expectedTypes;     // of the best decomposition, in search order
};

TEST(FourColorHand, WinsOnlyWithACompleteScoringSplitReachingTheThreshold)
{
    // With the tested card Card(2, 6) this gives 1 + 3 + 1 + 1 + 1 + 3 = 10: a single, the held
    // triple, two runs, another single and the extra card. The hand below lacks one run and stops
    // at 9.
    const std::vector<int> tenPoints = {kGong, Card(0, 1), Card(3, 1), Card(0, 5, 0), Card(0, 5, 1),
                                        Card(0, 5, 2), Card(1, 4), Card(1, 5), Card(1, 6),
                                        Card(2, 4), Card(2, 5)};
    const std::vector<int> ninePoints = {kGong, Card(0, 1), Card(3, 1), Card(0, 5, 0), Card(0, 5, 1),
                                         Card(0, 5, 2), Card(1, 4), Card(1, 5)};
    // Points on the table add to those of the split, but the split must score something itself:
    // pairs give 0, so 12 table points do not help. Two jiang of a code are taken as two singles
    // because a pair would be worth nothing. A triple that the tested card completes gives 1
    // instead of 3. Runs start at shape 1 or 4, so shapes 2, 3 and 4 form none.
    const HuCase cases[] = {
        {"ten points win alone", tenPoints, Card(2, 6), 0, kHuBit,
         {MELD_SINGLE, MELD_TRIPLE_HELD, MELD_RUN, MELD_RUN, MELD_SINGLE, MELD_EXTRA}},
        {"nine points fall short", ninePoints, Card(1, 6), 0, 0,
         {MELD_SINGLE, MELD_TRIPLE_HELD, MELD_RUN, MELD_SINGLE, MELD_EXTRA}},
        {"nine points and one on the table", ninePoints, Card(1, 6), 1, kHuBit,
         {MELD_SINGLE, MELD_TRIPLE_HELD, MELD_RUN, MELD_SINGLE, MELD_EXTRA}},
        {"two jiang of a code are two singles", {Card(0, 1, 0)}, Card(0, 1, 1), 8, kHuBit,
         {MELD_SINGLE, MELD_SINGLE}},
        {"pairs only never win", {Card(0, 5, 0), Card(1, 3, 0), Card(1, 3, 1)}, Card(0, 5, 1), 12, 0,
         {MELD_PAIR, MELD_PAIR}},
        {"triple completed by the card scores one", {Card(0, 5, 0), Card(0, 5, 1)}, Card(0, 5, 2), 9,
         kHuBit, {MELD_PENG}},
        {"triple completed by the card short of ten", {Card(0, 5, 0), Card(0, 5, 1)}, Card(0, 5, 2), 8,
         0, {MELD_PENG}},
        {"held triple scores three", {Card(0, 5, 0), Card(0, 5, 1), Card(0, 5, 2)}, Card(1, 7), 6,
         kHuBit, {MELD_TRIPLE_HELD, MELD_SINGLE}},
        {"fourth card makes a quad", {Card(0, 5, 0), Card(0, 5, 1), Card(0, 5, 2)}, Card(0, 5, 3), 4,
         kHuBit, {MELD_GANG}},
        {"a lone plain card leaves no split", {Card(0, 2), kGong, kGong + 1, kGong + 2}, kGong + 3, 20,
         0, {}},
        {"looks like a run but crosses colours", {Card(0, 4), Card(1, 5)}, Card(0, 6), 20, 0, {}},
        {"run from shape two does not exist", {Card(0, 3), Card(0, 4)}, Card(0, 2), 20, 0, {}},
        {"card outside the deck", {Card(0, 1)}, 117, 20, 0, {}},
    };
    for (const HuCase& c : cases) {
        SCOPED_TRACE(c.pName);
        const std::vector<int> tally = Tally(c.held);
        HuDecomposition hu;
        EXPECT_EQ(c.nExpected, CheckFourColorHu(tally.data(), c.nCard, c.nTablePoints, kHuThreshold, hu));
        EXPECT_EQ(c.expectedTypes, EntryTypes(hu));
        // These numbers must stay zero here, because the round result later uses the first two for
        // the winner's points and amount.
        for (int i = 0; i < 32; ++i)
            ASSERT_EQ(0, hu.reserved[i]);
    }
}

TEST(FourColorHand, DecompositionEntriesHoldCodes)
{
    // Copies 2, 3 and 1 are mixed on purpose of the case: entries name codes, not ids, so colour 1
    // with shapes 4 to 6 reads 12, 13, 14. The run gives 1 point, which with 9 on the table just
    // reaches ten.
    const std::vector<int> tally = Tally({Card(1, 4, 2), Card(1, 5, 3)});
    HuDecomposition hu;
    ASSERT_EQ(kHuBit, CheckFourColorHu(tally.data(), Card(1, 6, 1), 9, kHuThreshold, hu));
    ASSERT_EQ(1, hu.count);
    const HuEntry expected{MELD_RUN, {12, 13, 14, -1}, {0, 0}};
    EXPECT_EQ(0, std::memcmp(&expected, &hu.entries[0], sizeof expected));
}

TEST(FourColorHand, SearchRefusesANegativeTally)
{
    std::vector<int> tally = Tally({Card(0, 1)});
    // Without this entry the two jiang and 20 table points would win, so the refusal can come from
    // the negative count alone.
    tally[5] = -1;
    HuDecomposition hu;
    EXPECT_EQ(0, CheckFourColorHu(tally.data(), Card(0, 1, 1), 20, kHuThreshold, hu));
}

// The search as plainly stated: every branch on a fresh copy, no pruning. The
// library's pruned search must keep exactly the decomposition this one keeps.
void ReferenceSearch(int* pCounts, int nLastCode, int nHeldOfLast, int nTablePoints, int& nBest,
                     HuDecomposition& best, const HuDecomposition& work)
{
    bool bEmpty = true;
    for (int i = 0; i < kTallySize; ++i)
        bEmpty = bEmpty && pCounts[i] == 0;
    if (bEmpty) {
        const int nPoints = CountMeldPoints(work) + nTablePoints;
        // A tie keeps the split found first, which makes the order of the branches below part of
        // the result. With a start value of 0, a split is also dropped when it and the table score
        // nothing together.
        if (nPoints > nBest) {
            nBest = nPoints;
            best = work;
        }
        return;
    }
    // Code 0 belongs to no card. Taking the lowest remaining code first means a run has to be
    // tried from its lowest card only.
    int i = 1;
    while (i < kCodeCount && pCounts[i] == 0)
        ++i;
    if (i == kCodeCount)
        return;
    const int nKind = i / 8, nShape = i % 8, nCount = pCounts[i];
    auto branch = [&](int nType, std::vector<int> codes) {
        for (int c : codes) --pCounts[c];
        HuDecomposition next = work;
        // The padding comes after the counts have been lowered, since -1 is no valid index. The
        // loop that restores the counts skips it for the same reason.
        codes.resize(4, -1);
        AppendDecompositionMeld(next, nType, codes[0], codes[1], codes[2], codes[3]);
        ReferenceSearch(pCounts, nLastCode, nHeldOfLast, nTablePoints, nBest, best, next);
        for (int c : codes) if (c >= 0) ++pCounts[c];
    };
    if (nKind == 4) branch(MELD_EXTRA, {i});
    if (nKind < 4 && (nShape == 1 || nShape == 7)) branch(MELD_SINGLE, {i});
    if (nKind < 4 && (nShape == 1 || nShape == 4) && pCounts[i + 1] && pCounts[i + 2])
        branch(MELD_RUN, {i, i + 1, i + 2});
    if (nCount == 4) branch(MELD_GANG, {i, i, i, i});
    // With two held and the tested card as the third, the triple counts as a peng and gives 1
    // point. With three already held it stays a held triple and gives 3.
    if (nCount >= 3) branch(i == nLastCode && nHeldOfLast < 3 ? MELD_PENG : MELD_TRIPLE_HELD, {i, i, i});
    if (nCount >= 2) branch(MELD_PAIR, {i, i});
}

// A hand built from random whole melds (so that many hands do split), the last
// card taken out as the tested one.
std::vector<int> RandomMeldHand(IRandomSource& random, int nTarget)
{
    std::vector<int> copies(kCodeCount, 0);
    std::vector<int> codes;
    auto take = [&](int nCode) { codes.push_back(nCode); ++copies[nCode]; };
    auto room = [&](int nCode, int n) {
        // The bound is tested before the count is read. A colour code may be used four times, an
        // extra code once.
        return nCode < kCodeCount && copies[nCode] + n <= (nCode >= 33 ? 1 : 4);
    };
    while (static_cast<int>(codes.size()) < nTarget) {
        const int nKind = random.Below(5);
        if (nKind == 4) {
            const int nCode = 33 + random.Below(5);
            if (room(nCode, 1)) take(nCode);
            continue;
        }
        const int nStart = nKind * 8 + (random.Below(2) ? 1 : 4);
        const int nCode = nKind * 8 + 1 + random.Below(7);
        // A meld that no longer fits is skipped and the loop draws again. The last meld may carry
        // the hand past nTarget, by up to three cards.
        switch (random.Below(4)) {
        case 0:
            if (room(nStart, 1) && room(nStart + 1, 1) && room(nStart + 2, 1))
                take(nStart), take(nStart + 1), take(nStart + 2);
            break;
        case 1: {
            const int n = 2 + random.Below(3);
            if (room(nCode, n)) for (int k = 0; k < n; ++k) take(nCode);
            break;
        }
        default:
            if ((nCode % 8 == 1 || nCode % 8 == 7) && room(nCode, 1)) take(nCode);
        }
    }
    // Codes to ids: the k-th copy of a code is its k-th id.
    std::vector<int> used(kCodeCount, 0), cards;
    for (int nCode : codes) {
        const int nKind = nCode / 8, nShape = nCode % 8;
        // Counting the copies used gives equal codes different ids, as in a real deck.
        cards.push_back(nKind == 4 ? 112 + nShape - 1 : Card(nKind, nShape, used[nCode]++));
    }
    return cards;
}

TEST(FourColorHand, PrunedSearchKeepsTheReferenceDecomposition)
{
    CSeededRandom random(2024);
    int nWins = 0;
    for (int nRound = 0; nRound < 400; ++nRound) {
        std::vector<int> held = RandomMeldHand(random, 6 + nRound % 15);
        const int nCard = held[random.Below(static_cast<int>(held.size()))];
        held.erase(std::find(held.begin(), held.end(), nCard));
        if (nRound % 4 == 0)
            held.pop_back();        // some hands that only look like wins
        const int nTablePoints = nRound % 7;

        std::vector<int> tally = Tally(held);
        HuDecomposition hu;
        const int nResult = CheckFourColorHu(tally.data(), nCard, nTablePoints, kHuThreshold, hu);

        const int nCode = GetCardCode(nCard);
        // Read before the tested card is added, because the search needs to know how many of its
        // code were in the hand already.
        const int nHeldOfLast = tally[nCode];
        ++tally[nCode];
        int nBest = 0;
        HuDecomposition best{}, work{};
        ReferenceSearch(tally.data(), nCode, nHeldOfLast, nTablePoints, nBest, best, work);
        const int nPoints = CountMeldPoints(best);
        // The split must score by itself; points on the table cannot win alone.
        const int nExpected = nPoints > 0 && nPoints + nTablePoints >= kHuThreshold ? kHuBit : 0;
        ASSERT_EQ(nExpected, nResult) << "round " << nRound;
        ASSERT_EQ(0, std::memcmp(&best, &hu, sizeof hu)) << "round " << nRound;
        nWins += nResult != 0;
    }
    // Makes sure that the comparison has covered enough winning hands.
    EXPECT_GT(nWins, 100);
}

struct SettleCase {
    const char* pName;
    SettlementInput in;
    std::vector<int> expected;
    int nAmount;
};

SettlementInput Win(int nWinner, int nPoints, int nWord)
{
    SettlementInput in;
    in.nWinner = nWinner;
    in.nWinnerPoints = nPoints;
    in.nResultWord = nWord;
    return in;
}

// Changes a copy of the input, so that a case can be written as one expression inside the table.
template <class F> SettlementInput With(SettlementInput in, F change) { change(in); return in; }

TEST(FourColorSettlement, PaysWinsGangsAndDealtFoursToZeroSum)
{
    // Each other chair pays 6 for a gang and 8 for a dealt four. In a win each loser pays the
    // points, doubled for a win on the own card: 10 becomes 20 and the winner gets 60. The
    // winner's own gang or dealt four doubles the amount and is not paid separately, while another
    // chair's gang still is. A banker without any claim triples, and the own card then adds
    // nothing: 10 becomes 30.
    const SettleCase cases[] = {
        {"draw with one gang", With(SettlementInput{}, [](auto& in) { in.nResultWord = RESULT_DRAW; in.anGangs[1] = 1; }),
         {-6, 18, -6, -6}, 0},
        {"draw with a dealt four and two gangs",
         With(SettlementInput{}, [](auto& in) { in.nResultWord = RESULT_DRAW; in.anDealtFours[2] = 1; in.anGangs[0] = 2; }),
         {36 - 8, -12 - 8, -12 + 24, -12 - 8}, 0},
        {"win on a discard", Win(1, 12, RESULT_WIN_ON_OTHERS_CARD), {-12, 36, -12, -12}, 12},
        {"win on the own card", Win(3, 10, RESULT_WIN_ON_OWN_CARD), {-20, -20, -20, 60}, 20},
        {"winner with a gang doubles",
         With(Win(2, 10, RESULT_WIN_ON_OTHERS_CARD), [](auto& in) { in.anGangs[2] = 1; }),
         {-20, -20, 60, -20}, 20},
        {"banker, own card, no claim: tripled only",
         Win(0, 10, RESULT_WIN_ON_OWN_CARD | RESULT_BANKER_NO_CLAIM), {90, -30, -30, -30}, 30},
        {"non-banker, no claim", Win(1, 11, RESULT_WIN_ON_OTHERS_CARD | RESULT_NON_BANKER_NO_CLAIM),
         {-22, 66, -22, -22}, 22},
        {"dealt four of the winner and a gang of another",
         With(Win(0, 10, RESULT_WIN_ON_OTHERS_CARD), [](auto& in) { in.anDealtFours[0] = 1; in.anGangs[2] = 1; }),
         {60 - 6, -20 - 6, -20 + 18, -20 - 6}, 20},
        {"neither a win nor a draw", SettlementInput{}, {0, 0, 0, 0}, 0},
        {"three chairs", With(Win(0, 10, RESULT_WIN_ON_OTHERS_CARD), [](auto& in) { in.nChairCount = 3; }),
         {20, -10, -10, 0}, 10},
    };
    for (const SettleCase& c : cases) {
        SCOPED_TRACE(c.pName);
        SettlementResult out;
        SettleFourColorRound(c.in, out);
        EXPECT_EQ(c.expected, std::vector<int>(out.anDeltas, out.anDeltas + kChairCount));
        EXPECT_EQ(0, std::accumulate(out.anDeltas, out.anDeltas + kChairCount, 0));
        EXPECT_EQ(c.nAmount, out.nAmount);
        // The winner's points are reported before any doubling, and as 0 when nobody has won.
        EXPECT_EQ(c.in.nWinner >= 0 ? c.in.nWinnerPoints : 0, out.nPoints);
    }
}

} // namespace
