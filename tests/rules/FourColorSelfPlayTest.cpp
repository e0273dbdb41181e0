// Four robot seats play seeded rounds through the public operations; after
// every operation all 117 cards must be where exactly one place says they are,
// and every settlement must pay out what it takes in.
#include "FourColorTable.h"

#include <gtest/gtest.h>

#include <numeric>
#include <sstream>
#include <string>

namespace {

// The settlement written out by hand: what every chair should have won or paid.
std::vector<int> ExpectedDeltas(const RoundResult& r, int nBanker)
{
    std::vector<int> deltas(kChairCount, 0);
    // Moves nEach from each other chair to nChair, so no call changes the sum of the deltas.
    auto collect = [&](int nChair, int nEach) {
        for (int c = 0; c < kChairCount; ++c)
            if (c != nChair) {
                deltas[c] -= nEach;
                deltas[nChair] += nEach;
            }
    };
    const int w = r.nWinnerCount > 0 ? r.nWinner : -1;
    if (w >= 0) {
        // reserved[0] is the amount before the multipliers, reserved[1] the amount after them.
        // Example: 5 with a gang in anGangCount becomes 10, and RESULT_WIN_ON_OWN_CARD makes it
        // 20; the winner then gains 60 and the other three chairs pay 20 each.
        int a = r.winnerHu.reserved[0];
        if (r.anGangCount[w] || r.anDealtFourCount[w])
            a *= 2;
        // The factors do not stack: with the banker's flag set the amount is tripled, whatever the
        // other two flags say.
        if (r.nResultWord & RESULT_BANKER_NO_CLAIM)
            a *= 3;
        else if (r.nResultWord & (RESULT_WIN_ON_OWN_CARD | RESULT_NON_BANKER_NO_CLAIM))
            a *= 2;
        EXPECT_EQ(a, r.winnerHu.reserved[1]);
        if (r.nResultWord & RESULT_BANKER_NO_CLAIM) {
            EXPECT_EQ(nBanker, w);
        }
        if (r.nResultWord & RESULT_NON_BANKER_NO_CLAIM) {
            EXPECT_NE(nBanker, w);
        }
        collect(w, a);
    }
    // Gangs and dealt fours are paid on a win or a draw; with neither, the deltas stay zero. The
    // winner is skipped because its own ones already count through the doubling above. On a draw w
    // is -1, so each chair collects: one gang brings 6 from each other chair, 18 in all.
    if (w >= 0 || (r.nResultWord & RESULT_DRAW))
        for (int c = 0; c < kChairCount; ++c)
            if (c != w) {
                collect(c, 6 * r.anGangCount[c]);
                collect(c, 8 * r.anDealtFourCount[c]);
            }
    return deltas;
}

class CRobotTable
{
public:
    explicit CRobotTable(uint64_t nSeed) : m_random(nSeed)
    {
        m_rules.SetRandom(&m_random);
        m_rules.SetClock(&m_clock);
        m_rules.SetLog(&m_log);
        SeatFour(m_rules);
    }

    // Plays one round; returns "" or the first violation with its step.
    std::string PlayRound(int& nWins, int& nDraws)
    {
        if (StartRound(m_rules) != 1)
            return "round start refused";
        // The limit turns a round that makes no progress into a reported failure instead of a
        // hang.
        for (m_nStep = 0; m_nStep < 1000; ++m_nStep) {
            std::string error = CheckCards(m_rules);
            if (!error.empty())
                return Where(error);
            const int nFrom = m_rules.GetLastCardChair(), nCard = m_rules.GetLastCard();
            // A hu ends the round, so it is looked for before the forced claims, and those before
            // anything is passed.
            if (const int nHu = FindChair(OP_HU); nHu >= 0) {
                const OperationRequest request = Request(nHu, nFrom, nCard);
                if (!m_rules.CheckHuRequest(request) || m_rules.ApplyHu(request) <= 0)
                    return Where("offered hu refused");
                m_rules.SetWinFlags(nHu);
                ++nWins;
                return Settle();
            }
            if (const int nClaim = FindForcedClaim(); nClaim >= 0) {
                error = Claim(nClaim, nFrom, nCard);
                if (!error.empty())
                    return Where(error);
                // Claim has already discarded, so the new open card must be offered to the chairs
                // before anyone draws.
                continue;
            }
            // Only claims the robots need not take are left, such as a peng that may be passed.
            // They are answered here because the draw below must then be allowed.
            for (int c = 0; c < kChairCount; ++c)
                if (m_rules.GetClaimWord(c) != 0)
                    m_rules.ResolveClaims(c, nFrom);
            const int nDrawer = m_rules.GetCurrentChair();
            if (!m_rules.CanDraw(nDrawer))
                return Where("draw refused after every chair passed");
            if (m_rules.DrawCard(nDrawer) < 0) {
                m_rules.SetResultKindDraw(0);
                ++nDraws;
                return Settle();
            }
            m_clock.Advance(700);
        }
        return Where("round did not end");
    }

private:
    std::string Where(const std::string& error) const
    {
        return "step " + std::to_string(m_nStep) + ": " + error;
    }

    int FindChair(int nBit)
    {
        for (int c = 0; c < kChairCount; ++c)
            if (m_rules.GetClaimWord(c) & nBit)
                return c;
        return -1;
    }

    // A gang, or a peng that may not be passed.
    int FindForcedClaim()
    {
        // Searches from chair 0 up, not by rank of claim; Claim copes with a chair that another
        // one outranks.
        for (int c = 0; c < kChairCount; ++c) {
            const int nBits = m_rules.GetClaimWord(c);
            if ((nBits & (OP_GANG | OP_ADDED_GANG)) || ((nBits & OP_PENG) && !(m_rules.GetPassWord(c) & OP_PASS)))
                return c;
        }
        return -1;
    }

    std::string Claim(int nChair, int nFrom, int nCard)
    {
        const int nBits = m_rules.GetClaimWord(nChair);
        OperationRequest request = Request(nChair, nFrom, nCard);
        int nCards = 0;
        // Lists at most three held cards of the claimed code; slots left over keep their value
        // from Empty().
        for (int nId : HeldCards(m_rules, nChair))
            if (GetCardCode(nId) == GetCardCode(nCard) && nCards < 3)
                request.anCards[nCards++] = nId;
        // The three pointers must always name the same kind of claim. Peng is the default; an
        // exposed gang goes before an added one when both bits are set.
        int (CFourColorRules::*pCheck)(const OperationRequest&) = &CFourColorRules::CheckPengRequest;
        int (CFourColorRules::*pOutranked)(const OperationRequest&) = &CFourColorRules::IsPengOutranked;
        int (CFourColorRules::*pApply)(const OperationRequest&) = &CFourColorRules::ApplyPeng;
        if (nBits & OP_GANG) {
            pCheck = &CFourColorRules::CheckExposedGangRequest;
            pOutranked = &CFourColorRules::IsGangOutranked;
            pApply = &CFourColorRules::ApplyExposedGang;
        } else if (nBits & OP_ADDED_GANG) {
            pCheck = &CFourColorRules::CheckAddedGangRequest;
            pOutranked = &CFourColorRules::IsAddedGangOutranked;
            pApply = &CFourColorRules::ApplyAddedGang;
        }
        if (!(m_rules.*pCheck)(request))
            return "offered claim refused, bits " + std::to_string(nBits);
        // An outranked claim is kept, not dropped: the clock is moved on and the question asked
        // again, and only a second yes is a failure.
        if ((m_rules.*pOutranked)(request)) {
            m_clock.Advance(19001);     // the claim window closes
            if ((m_rules.*pOutranked)(request))
                return "claim still outranked after the window";
        }
        (m_rules.*pApply)(request);
        if (m_rules.GetState() != STATE_MUST_DISCARD || m_rules.GetCurrentChair() != nChair)
            return "claim did not hand the discard to the claimant";
        // Checks the table between the meld and the discard, a state the check in PlayRound's loop
        // would miss.
        if (!CheckCards(m_rules).empty())
            return "after claim: " + CheckCards(m_rules);
        OperationRequest discard = OperationRequest::Empty();
        discard.nChair = nChair;
        if (!m_rules.ChooseAutoDiscard(&discard) || !m_rules.CheckDiscardRequest(discard) ||
            m_rules.PlayCards(nChair, discard.anCardList) != 1)
            return "claimant could not discard";
        return "";
    }

    std::string Settle()
    {
        // Filled with a non-zero byte so that a field FillResult leaves unwritten does not pass
        // for a zero.
        std::vector<unsigned char> bytes(m_rules.GetResultSize(), 0xCD);
        m_rules.FillResult(bytes.data(), 0, 0);
        RoundResult result;
        if (!ReadRoundResult(bytes.data(), bytes.size(), result))
            return Where("result record refused by its reader");
        const int* pDeltas = result.anScoreDelta;
        // ExpectedDeltas sums to zero by construction, so this test comes first to name an
        // unbalanced payout as such.
        if (std::accumulate(pDeltas, pDeltas + kChairCount, 0) != 0)
            return Where("score deltas do not sum to zero");
        if (ExpectedDeltas(result, m_rules.GetBanker()) != std::vector<int>(pDeltas, pDeltas + kChairCount))
            return Where("score deltas differ from the settlement rules");
        for (int c = 0; c < kChairCount; ++c)
            if (result.anStakeDelta[c] != pDeltas[c] * result.nBaseStake)
                return Where("stake delta is not score delta times base stake");
        // Reached only when all checks pass; it closes the round so that the same table can start
        // the next one.
        m_rules.FinishRound(bytes.data(), 0);
        return "";
    }

    CSeededRandom m_random;
    CManualRulesClock m_clock;
    CTestLog m_log;
    // Declared after the random source, clock and log it is given pointers to, so it is destroyed
    // before them.
    CFourColorRules m_rules;
    int m_nStep = 0;
};

TEST(FourColorSelfPlay, SeededRoundsKeepEveryCardAndPayOutWhatTheyTake)
{
    int nWins = 0, nDraws = 0;
    for (uint64_t nSeed = 1; nSeed <= 100; ++nSeed) {
        CRobotTable table(nSeed);
        for (int nRound = 0; nRound < 20; ++nRound) {
            const std::string error = table.PlayRound(nWins, nDraws);
            ASSERT_EQ("", error) << "seed " << nSeed << " round " << nRound;
        }
    }
    // 100 seeds of 20 rounds, each ending as a win or a draw. The two checks below make sure that
    // both endings were really exercised.
    EXPECT_EQ(2000, nWins + nDraws);
    EXPECT_GT(nWins, 0);
    EXPECT_GT(nDraws, 0);
}

} // namespace
