/*
 * Checks the exact order in which the table rules call their overridable operations over one
 * round. A tracing table appends a name to one shared list and then forwards to the ordinary test
 * table, so the rules behave as usual while the list grows. The tests compare that list after
 * construction, after a full reset, after a round start, and after filling and finishing a result.
 * Because whole lists are compared, a missing, extra or swapped call fails the test.
 */
#include "tests/rules/MahjongTestTable.h"

#include "rules/RecordBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records which operations the lower levels call on the top level, in order.
class CTracingTable : public CMahjongTestTable
{
public:
    // The argument is part of the entry, so a full reset can be told from the plain one that ends
    // a round. As in the other overrides, the entry is pushed before the base call, so calls
    // nested inside an operation appear after it.
    void Reset(int bAll) override { trace.push_back(bAll ? "Reset(all)" : "Reset"); CMahjongTestTable::Reset(bAll); }
    int RollDice() override { trace.push_back("RollDice"); return CMahjongTestTable::RollDice(); }
    int ShuffleDeck() override { trace.push_back("ShuffleDeck"); return CMahjongTestTable::ShuffleDeck(); }
    int ChooseFirstBanker() override { trace.push_back("ChooseFirstBanker"); return CMahjongTestTable::ChooseFirstBanker(); }
    int GetWallStartIndex() override { trace.push_back("GetWallStartIndex"); return CMahjongTestTable::GetWallStartIndex(); }
    int ChooseStartChair() override { trace.push_back("ChooseStartChair"); return CMahjongTestTable::ChooseStartChair(); }
    int DealHands() override { trace.push_back("DealHands"); return CMahjongTestTable::DealHands(); }
    int GetSpecialCardIndex() override { trace.push_back("GetSpecialCardIndex"); return CMahjongTestTable::GetSpecialCardIndex(); }
    int GetSpecialCard() override { trace.push_back("GetSpecialCard"); return CMahjongTestTable::GetSpecialCard(); }
    int ChooseLeadChair() override { trace.push_back("ChooseLeadChair"); return CMahjongTestTable::ChooseLeadChair(); }
    int OnCardsDealt() override { trace.push_back("OnCardsDealt"); return CMahjongTestTable::OnCardsDealt(); }
    int EnterPlayState() override { trace.push_back("EnterPlayState"); return CMahjongTestTable::EnterPlayState(); }
    int GiveTurnToBanker() override { trace.push_back("GiveTurnToBanker"); return CMahjongTestTable::GiveTurnToBanker(); }
    int AssignTeamPerChair() override { trace.push_back("AssignTeamPerChair"); return CMahjongTestTable::AssignTeamPerChair(); }
    int GetRoundCounters(int* pMatch, int* pRounds) override
    {
        trace.push_back("GetRoundCounters");
        return CMahjongTestTable::GetRoundCounters(pMatch, pRounds);
    }
    int CalcScores(unsigned char* pResult, int a, int b, int* pScores) override
    {
        // The settlement runs inside the level-1 filler, after the level-3 region.
        trace.push_back("CalcScores next banker " + std::to_string(GetRecordInt(pResult, 692)));
        return CMahjongTestTable::CalcScores(pResult, a, b, pScores);
    }
    int ChooseNextBanker(const unsigned char* pResult, int nArg) override
    {
        trace.push_back("ChooseNextBanker");
        return CMahjongTestTable::ChooseNextBanker(pResult, nArg);
    }
    std::vector<std::string> trace;
};

TEST(RulesChain, ConstructorsResetOnlyTheirOwnLevel)
{
    CTracingTable table;
    // While a base constructor runs, C++ resolves virtual calls to that base's own level, so a
    // reset made there cannot add an entry here.
    EXPECT_TRUE(table.trace.empty());   // no base constructor reached the top override
    table.ResetAll();
    EXPECT_EQ(table.trace, std::vector<std::string>{"Reset(all)"});
}

TEST(RulesChain, RoundStartAndFinishCallTheTopLevelInOrder)
{
    CTracingTable table;
    for (int c = 0; c < 4; ++c)
    {
        TableUserRecord* pUser = new TableUserRecord;
        // Ids run from 1 to 4 because a second seat for the same user id is refused.
        pUser->nUserId = c + 1;
        table.SeatUser(c, pUser, 0);
    }
    ASSERT_EQ(table.StartRound(nullptr, RoundStartValues::NoLimits()), ROUND_STARTED);
    const std::vector<std::string> start = {
        "RollDice", "ShuffleDeck", "ChooseFirstBanker", "GetWallStartIndex", "ChooseStartChair", "DealHands",
        "GetSpecialCardIndex", "GetSpecialCard", "ChooseLeadChair", "OnCardsDealt", "EnterPlayState",
        "GiveTurnToBanker", "AssignTeamPerChair", "GetRoundCounters"};
    EXPECT_EQ(table.trace, start);

    // The start entries are dropped so that the finish can be compared on its own.
    table.trace.clear();
    table.SetResultKindDraw(0);
    std::vector<unsigned char> result(table.GetResultSize(), 0);
    table.FillResult(result.data(), 0, 0);
    table.FinishRound(result.data(), 0);
    // The expected banker is worked out from the int at byte 16 of the filled record, so it must
    // be computed after the calls above.
    const std::vector<std::string> finish = {
        "CalcScores next banker " + std::to_string(table.GetNextChair(GetRecordInt(result.data(), 16))),
        "ChooseNextBanker", "Reset"};
    EXPECT_EQ(table.trace, finish);
}

}  // namespace
