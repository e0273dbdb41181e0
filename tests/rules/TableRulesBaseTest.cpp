/*
 * Tests the first level of the table rules without any game on top: seating, turns, round start,
 * fees, deposits, results, teams and small free helpers. A thin subclass opens a few protected
 * fields and runs on a manual clock, so times are exact numbers. Many tests seat the same four
 * users, and the result tests then start a round, fill a raw byte record and read it back by
 * offset. Expected values therefore depend on the ids, scores and deposits set by the helpers.
 */
#include "rules/TableRulesBase.h"

#include "rules/FourColorCards.h"
#include "rules/RecordBytes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {

// The record is created with new and passed to the table; nothing in these tests deletes it, even
// when a seat is refused.
TableUserRecord* MakeUser(int nId, int nScore, int nDeposit, int nRounds = 0)
{
    TableUserRecord* pUser = new TableUserRecord;
    pUser->nUserId = nId;
    pUser->nScore = nScore;
    pUser->nDeposit = nDeposit;
    pUser->nRoundsPlayed = nRounds;
    return pUser;
}

// The clock is a base so it outlives the rules object's destructor.
struct ManualClockHolder
{
    CManualRulesClock clock;
};

// Four seated users; values reachable by tests.
class CTestTable : public ManualClockHolder, public CTableRulesBase
{
public:
    // The holder is the first base, so the clock already exists when its address is passed on. The
    // 7 is the value that the message test expects back in header[1] and in each checked row.
    explicit CTestTable(int nOptions = 0) : CTableRulesBase(7, 0, 1, 4, nOptions, 0, 3) { SetClock(&clock); }
    // Chairs 0 to 3 get ids 100 to 103, each with score 50 and deposit 1000. Tests that expect id
    // 101 for chair 1 or level 2 for a score of 50 depend on these numbers.
    void SeatFour(int nFlags = 0)
    {
        for (int c = 0; c < 4; ++c)
            SeatUser(c, MakeUser(100 + c, 50, 1000), nFlags);
    }
    void SetStakes(const RoundStakes& stakes) { m_stakes = stakes; }
    // The multiple and the flag are set together because the deposit checks in the result and loss
    // cap tests need both.
    void SetMultiple(int nMultiple) { m_nStakeMultiple = nMultiple; m_bAllFlag4 = 1; }
    // Level 1 has no banker teams of its own: the banker alone against the rest.
    void SetTeamsForBanker()
    {
        for (int c = 0; c < 4; ++c)
            m_anTeam[c] = c == m_nBanker ? 0 : 1;
    }
};

TEST(TableRulesBase, TurnOrderRunsToTheLowerChairAndPrevIsItsInverse)
{
    CTestTable table;
    std::vector<int> order;
    // Five steps from chair 0 go once round the table and show the wrap from 0 to 3.
    for (int c = 0, i = 0; i < 5; ++i, c = table.GetNextChair(c))
        order.push_back(c);
    EXPECT_EQ(order, (std::vector<int>{0, 3, 2, 1, 0}));
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(table.GetPrevChair(table.GetNextChair(c)), c);
}

TEST(TableRulesBase, SeatingRefusesBadChairsDuplicatesAndRemovalLeavesNoSeat)
{
    CTestTable table;
    EXPECT_EQ(table.SeatUser(0, MakeUser(1, 0, 0), 0), 1);
    EXPECT_EQ(table.SeatUser(0, MakeUser(2, 0, 0), 0), 0);   // seat taken
    EXPECT_EQ(table.SeatUser(1, MakeUser(1, 0, 0), 0), 0);   // same user again
    EXPECT_EQ(table.SeatUser(4, MakeUser(3, 0, 0), 0), 0);   // no such chair
    EXPECT_EQ(table.SeatUser(2, nullptr, 0), 0);
    EXPECT_EQ(table.IsPlayer(1), 1);
    // Watchers are kept apart from players: user 9 is found as a watcher and not as a player,
    // although chair 1 has nobody seated.
    EXPECT_EQ(table.AddWatcher(1, MakeUser(9, 0, 0)), 1);
    EXPECT_EQ(table.IsWatcher(9), 1);
    EXPECT_EQ(table.IsPlayer(9), 0);

    EXPECT_EQ(table.RemoveUser(1, 0), 1);
    EXPECT_EQ(table.GetSeatUser(0), nullptr);
    EXPECT_EQ(table.IsPlayer(1), 0);
    EXPECT_EQ(table.SeatUser(0, MakeUser(2, 0, 0), 0), 1);  // the seat is free again
}

TEST(TableRulesBase, SetCurrentChairChargesTheLeavingChairOnly)
{
    CTestTable table;
    table.SetCurrentChair(2);
    table.clock.Advance(1500);
    table.SetCurrentChair(2);    // already current: nothing happens
    table.clock.Advance(500);
    // The turn passes on here and chair 2 is charged 1500 + 500 = 2000. Had the repeated call
    // restarted the count, only 500 would be left. Chair 1 has just received the turn and so
    // stands at 0.
    table.SetCurrentChair(1);
    EXPECT_EQ(table.GetChairTurnTime(2), 2000);
    EXPECT_EQ(table.GetChairTurnTime(1), 0);
}

// One row of the round start table. Each refusal row departs from the unlimited row in a single
// condition, so the returned code can have only one cause.
struct StartCase
{
    const char* pszName;
    int nEmptyChair;        // -1 none
    int nMinimumDeposit;
    int nMinimumScore, nMaximumScore;
    int nPlayerLimit, nTableLimit;
    int nExpected, nExpectedChair;
};

TEST(TableRulesBase, StartRoundRefusalsLeaveTheTableUnchanged)
{
    // The limits sit right at the edge: a deposit of 1000 fails against 1001, and a score of 50
    // against 51. A maximum score or a round limit of 0 is a real limit and does not mean
    // unlimited. The last column is -1 where the answer names no chair.
    const StartCase cases[] = {
        {"empty chair", 2, 0, INT_MIN, INT_MAX, INT_MAX, INT_MAX, ROUND_EMPTY_CHAIR, 2},
        {"deposit", -1, 1001, INT_MIN, INT_MAX, INT_MAX, INT_MAX, ROUND_DEPOSIT_TOO_LOW, 0},
        {"score low", -1, 0, 51, INT_MAX, INT_MAX, INT_MAX, ROUND_SCORE_TOO_LOW, 0},
        {"max score 0", -1, 0, INT_MIN, 0, INT_MAX, INT_MAX, ROUND_SCORE_TOO_HIGH, 0},
        {"player limit", -1, 0, INT_MIN, INT_MAX, 0, INT_MAX, ROUND_PLAYER_LIMIT, 0},
        {"table limit 0", -1, 0, INT_MIN, INT_MAX, INT_MAX, 0, ROUND_TABLE_LIMIT, -1},
        {"no limits", -1, 0, INT_MIN, INT_MAX, INT_MAX, INT_MAX, ROUND_STARTED, -1},
    };
    for (const StartCase& test : cases)
    {
        SCOPED_TRACE(test.pszName);
        CTestTable table;
        for (int c = 0; c < 4; ++c)
        {
            if (c != test.nEmptyChair)
                table.SeatUser(c, MakeUser(100 + c, 50, 1000), 0x4);   // deposit mode
        }
        RoundStartValues values = RoundStartValues::NoLimits();
        values.stakes.nMinimumDeposit = test.nMinimumDeposit;
        values.stakes.nMinimumScore = test.nMinimumScore;
        values.stakes.nMaximumScore = test.nMaximumScore;
        values.nPlayerRoundLimit = test.nPlayerLimit;
        values.nTableRoundLimit = test.nTableLimit;
        // Starts at -1, so the rows for the table limit and for success show that no chair is
        // reported.
        int nChair = -1;
        EXPECT_EQ(table.StartRound(&nChair, values), test.nExpected);
        EXPECT_EQ(nChair, test.nExpectedChair);
        const bool bStarted = test.nExpected == ROUND_STARTED;
        EXPECT_EQ(table.GetTableRoundCount(), bStarted ? 1 : 0);
        EXPECT_EQ(table.IsPlaying(), bStarted ? 1 : 0);
        for (int c = 0; c < 4; ++c)
        {
            // The empty chair row leaves one seat null. The other seats are all checked, so a
            // refusal at a later chair cannot leave counts raised at earlier ones.
            if (table.GetSeatUser(c))
            {
                EXPECT_EQ(table.GetSeatUser(c)->nRoundsPlayed, bStarted ? 1 : 0);
            }
        }
    }
}

// A second start during a running round succeeds but keeps the id, and the match value is still 1.
// Only after FinishRound is the id empty, and the next start gives a new one.
TEST(TableRulesBase, RoundIdIsKeptUntilTheRoundEnds)
{
    CTestTable table;
    table.SeatFour();
    ASSERT_EQ(table.StartRound(nullptr, RoundStartValues::NoLimits()), ROUND_STARTED);
    const std::string firstId = table.GetRoundId();
    // The id is 30 lowercase hexadecimal digits; the search below finds no other character.
    ASSERT_EQ(firstId.size(), 30u);
    EXPECT_EQ(firstId.find_first_not_of("0123456789abcdef"), std::string::npos);
    ASSERT_EQ(table.StartRound(nullptr, RoundStartValues::NoLimits()), ROUND_STARTED);
    EXPECT_EQ(firstId, table.GetRoundId());
    EXPECT_EQ(table.GetMatchValue(), 1);

    std::vector<unsigned char> result(table.GetResultSize(), 0);
    table.FinishRound(result.data(), 0);
    EXPECT_STREQ(table.GetRoundId(), "");
    EXPECT_EQ(table.IsIdle(), 1);
    ASSERT_EQ(table.StartRound(nullptr, RoundStartValues::NoLimits()), ROUND_STARTED);
    EXPECT_NE(firstId, table.GetRoundId());
}

TEST(TableRulesBase, LevelsAmountsAndStakeMultipliers)
{
    // A threshold belongs to the higher level: 9 gives 0 and 10 gives 1. The unit scales the
    // thresholds, so 100 at unit 10 is level 1 as well. Negative values stay at 0 and the largest
    // int stops at 19.
    struct { int nValue, nUnit, nLevel; } levels[] = {
        {0, 1, 0}, {9, 1, 0}, {10, 1, 1}, {86640, 1, 19}, {100, 10, 1}, {-5, 1, 0}, {INT_MAX, 1, 19}};
    for (const auto& test : levels)
        EXPECT_EQ(GetLevel(test.nValue, test.nUnit), test.nLevel) << test.nValue << " unit " << test.nUnit;

    const int scores[3] = {50, 700, 2000};
    EXPECT_EQ(GetLevelAmountOf(scores, 1, 3), 3);
    const int deposits[2] = {350, 900};
    EXPECT_EQ(GetStakeMultiplierOf(deposits, 0, 2), 2);
    // Lowering the first deposit from 350 to 50 brings the multiplier from 2 down to 1, not to 0,
    // so a stake is never wiped out by it here.
    const int small[2] = {50, 900};
    EXPECT_EQ(GetStakeMultiplierOf(small, 0, 2), 1);
    EXPECT_EQ(GetStakeMultiplierOf(deposits, 20, 2), 6);
}

TEST(TableRulesBase, FeesByMode)
{
    // In mode 6 the rate climbs with the winnings: 5000 pays 50 (1%), 50000 pays 1500 (3%) and
    // 200000 pays 10000 (5%). With unit 10 the same 5000 already pays 5%, which is 250. Mode 0
    // takes nothing and mode 1 takes the fixed fee.
    struct { int nMode, nUnit, nFixed, nWinnings, nFee; } cases[] = {
        {6, 1, 0, 100, 0}, {6, 1, 0, 5000, 50}, {6, 1, 0, 50000, 1500}, {6, 1, 0, 200000, 10000},
        {6, 10, 0, 5000, 250}, {0, 1, 0, 5000, 0}, {1, 0, 30, 5000, 30}};
    for (const auto& test : cases)
    {
        CTestTable table;
        table.SeatFour();
        RoundStakes stakes;
        stakes.nFeeMode = test.nMode;
        stakes.nFeeUnit = test.nUnit;
        stakes.nFixedFee = test.nFixed;
        table.SetStakes(stakes);
        int winnings[8] = {test.nWinnings, 0, 0, 0}, fees[8] = {};
        table.CalcFees(winnings, fees);
        EXPECT_EQ(fees[0], test.nFee) << "mode " << test.nMode << " winnings " << test.nWinnings;
        // CalcFees works in place: it fills the fees and also takes them out of the winnings, so
        // the array holds net amounts afterwards.
        EXPECT_EQ(winnings[0], test.nWinnings - test.nFee);
    }
}

TEST(TableRulesBase, FixedFeeUnpaidRestIsTakenInChairOrder)
{
    CTestTable table;
    for (int c = 0; c < 4; ++c)
        table.SeatUser(c, MakeUser(100 + c, 0, c == 3 ? 0 : 100), 0);
    RoundStakes stakes;
    stakes.nFeeMode = 1;
    stakes.nFixedFee = 30;
    table.SetStakes(stakes);
    // Chair 3 can pay nothing (-50 + deposit 0); its 30 come from chair 0 first.
    int winnings[8] = {40, 20, -10, -50}, fees[8] = {};
    // Four fees of 30 would make 120. Chair 0 pays its own 30 and the 10 left of its winnings of
    // 40 towards chair 3, chair 1 pays 30 although it won only 20, and chair 3 pays 0. The total
    // of 100 leaves 30 for chair 2, and 20 stay uncollected.
    EXPECT_EQ(table.CalcFees(winnings, fees), 100);
    EXPECT_EQ(fees[0], 40);
    EXPECT_EQ(fees[1], 30);
    EXPECT_EQ(fees[3], 0);
    // The extra share stops at the winnings: chair 0 drops to 0 and its deposit of 100 is not used
    // for another chair's fee.
    EXPECT_EQ(winnings[0], 0);
}

TEST(TableRulesBase, DepositSettlementKeepsTheZeroSum)
{
    // In the first row 31 - 10 = 21 is given back as 10 + 10 + 1, so the small winner ends at 0
    // and not below it. In the second row chair 1 owes 5 but holds 4, and the missing 1 comes off
    // chair 2 alone.
    struct { int nOptions; int deposits[4]; int deltas[4]; int expected[4]; } cases[] = {
        // The smallest deposit (10) caps the loss of 31: 21 come back from two equal winners.
        {0, {10, 500, 500, 500}, {-31, 15, 15, 1}, {-10, 5, 5, 0}},
        // Own-deposit cap: a shortfall of 1 shared by two equal winners takes 1, not 2.
        {0x4000000, {30, 4, 500, 500}, {-1, -5, 3, 3}, {-1, -4, 2, 3}},
    };
    for (const auto& test : cases)
    {
        CTestTable table(test.nOptions);
        int deltas[4];
        // The settlement changes the deltas in place, so it gets a copy and the table of cases
        // stays constant.
        std::memcpy(deltas, test.deltas, sizeof(deltas));
        table.SettleDeposits(test.deposits, deltas);
        // Whatever is cut from a loser must also be cut from the winners; otherwise points would
        // appear from nowhere.
        EXPECT_EQ(deltas[0] + deltas[1] + deltas[2] + deltas[3], 0);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(deltas[c], test.expected[c]) << "chair " << c;
    }
}

TEST(TableRulesBase, ResultFillsStakesLevelsAndReportsABadSum)
{
    CTestTable table;
    table.SeatFour();
    ASSERT_EQ(table.StartRound(nullptr, RoundStartValues::NoLimits()), ROUND_STARTED);
    table.SetChairPoints(0, 3);
    std::vector<unsigned char> result(table.GetResultSize(), 0);
    EXPECT_EQ(table.FillResult(result.data(), 0, 0), 1);
    // The record is read by byte offset: 8 holds the number of chairs, 152 the base stake, and
    // 120, 224 and 384 hold the points, the delta and the level of chair 0. The delta is the
    // points times the base stake.
    EXPECT_EQ(GetRecordInt(result.data(), 8), 4);
    EXPECT_EQ(GetRecordInt(result.data(), 152), table.GetBaseStake());
    EXPECT_EQ(GetRecordInt(result.data(), 120), 3);
    EXPECT_EQ(GetRecordInt(result.data(), 224), 3 * table.GetBaseStake());
    EXPECT_EQ(GetRecordInt(result.data(), 384), GetLevel(50, 1));

    // Deposits in play and a winner whose delta is not paid for: the sum check fails.
    table.SetMultiple(1);
    std::vector<unsigned char> bad(table.GetResultSize(), 0);
    table.SetChairPoints(0, 5);
    // Chair 0 is given 5 points and no chair is given a matching loss, so the deltas do not add up
    // to zero and the filler returns 0.
    EXPECT_EQ(table.FillResult(bad.data(), 0, 0), 0);
    EXPECT_EQ(GetRecordInt(bad.data(), 320), 0);
}

TEST(TableRulesBase, ProcessedResultUpdatesPlayersAndFillsTheMessage)
{
    CTestTable table;
    table.SeatFour();
    ASSERT_EQ(table.StartRound(nullptr, RoundStartValues::NoLimits()), ROUND_STARTED);
    table.SetChairPoints(1, 4);
    // 125000 ms are 125 seconds, or 2 whole minutes; the message rows below carry both figures.
    table.clock.Advance(125000);
    LevelTitleMap titles;
    LevelTitle title;
    // Key 2 is the level that a score of 50 reaches, so this title is the one looked up for the
    // seated users.
    title.nKey = 2;
    std::memcpy(title.szTitle, "0123456789abcdefghij0123456789ab", sizeof(title.szTitle));   // unterminated
    titles[2] = title;
    // Nonzero bytes stand in the buffer on purpose, unlike in the tests that call FillResult
    // directly: they show that ProcessRoundResult clears the record itself.
    std::vector<unsigned char> result(table.GetResultSize(), 0xee);
    ASSERT_EQ(table.ProcessRoundResult(result.data(), 0, 0, 0, &titles), 1);
    EXPECT_EQ(GetRecordInt(result.data(), 4), 0);           // zeroed before filling
    // The record keeps 15 characters and a terminator, so the longer, unterminated title is cut
    // and not run past its end.
    EXPECT_STREQ(reinterpret_cast<const char*>(result.data() + 416), "0123456789abcde");
    EXPECT_EQ(table.GetSeatUser(1)->nScore, 50);            // no stake deltas at this level

    int header[5], rows[4 * RESULT_MESSAGE_ROW_INTS];
    ASSERT_EQ(table.FillResultMessage(result.data(), 0, 0, 77, header, rows), 1);
    EXPECT_EQ(header[0], 4);
    EXPECT_EQ(header[1], 7);
    EXPECT_EQ(header[2], 77);
    EXPECT_EQ(header[4], 0x1);                              // nobody plays with a deposit
    // Rows lie one after another by chair, so one row length further on is chair 1, the chair with
    // the 4 points.
    const int* pRow = rows + RESULT_MESSAGE_ROW_INTS;
    EXPECT_EQ(pRow[0], 101);
    EXPECT_EQ(pRow[1], 7);
    EXPECT_EQ(pRow[3], 1);
    EXPECT_EQ(pRow[4], 77);
    EXPECT_EQ(pRow[9], 2);      // minutes
    EXPECT_EQ(pRow[10], 125);   // seconds
    EXPECT_EQ(pRow[11], 1);
    EXPECT_EQ(pRow[15], 1);     // no change
    // Filling the message leaves the users' totals alone; this call applies the rows, here adding
    // 2 minutes to user 101.
    table.AddResultToPlayers(rows);
    EXPECT_EQ(table.GetSeatUser(1)->nMinutesPlayed, 2);

    // Five leading ints are followed by 13 ints per chair, so chair 2 starts at 5 + 26 = 31. Its
    // id is at 31, its level at 35 and its title from 36 on, where 32 bytes fill the last eight
    // ints.
    int ready[5 + 13 * 4] = {};
    // Nothing is given out until every chair is ready, hence 0 before the loop and 1 after it.
    EXPECT_EQ(table.FillPlayersIfAllReady(ready, &titles), 0);
    for (int c = 0; c < 4; ++c)
        table.SetChairReady(c);
    ASSERT_EQ(table.FillPlayersIfAllReady(ready, &titles), 1);
    EXPECT_EQ(ready[0], 4);
    EXPECT_EQ(ready[5 + 13 * 2], 102);
    EXPECT_EQ(ready[5 + 13 * 2 + 4], 2);    // the level the result gave
    // The comparison covers all 32 bytes: 31 characters of the title and the terminator that
    // replaced the last one.
    EXPECT_EQ(std::memcmp(&ready[5 + 13 * 2 + 5], "0123456789abcdefghij0123456789a", 32), 0);
}

TEST(TableRulesBase, TeamsSharesAndLossCaps)
{
    CTestTable table;
    table.SeatFour();
    table.SetBanker(2);
    table.SetTeamsForBanker();
    EXPECT_EQ(table.CountTeams(), 2);
    EXPECT_EQ(table.GetTeamSize(1), 3);
    EXPECT_EQ(table.GetTeamSize(8), 0);
    // The banker has no partner, so the search in its own team gives -1. The search outside it
    // follows the turn order and finds chair 1 straight after chair 2.
    EXPECT_EQ(table.FindNextChairInTeam(2, 0), -1);
    EXPECT_EQ(table.FindNextChairOutsideTeam(2, 0), 1);
    // 10 shared by the three opponents of the banker: the first after it takes the rest.
    EXPECT_EQ(table.ShareAmongOpponents(1, 2, 10), 4);
    // 10 / 3 is 3 with 1 left over, so chair 1 gets 4 and chairs 0 and 3 get 3 each, which adds up
    // to 10 again. The banker has no share in its own payment.
    EXPECT_EQ(table.ShareAmongOpponents(0, 2, 10), 3);
    EXPECT_EQ(table.ShareAmongOpponents(2, 2, 10), 0);
    EXPECT_EQ(table.CompareTeams(0, 3, 5), 0);
    EXPECT_EQ(table.CompareTeams(0, 2, 5), 1);
    // Comparing a chair with itself gives the third argument negated, while partners and a chair
    // outside the table give 0.
    EXPECT_EQ(table.CompareTeams(1, 1, 5), -5);
    EXPECT_EQ(table.CompareTeams(1, 9, 5), 0);

    RoundStakes stakes;
    stakes.nLossCap = 300;
    stakes.nFeePercent = 10;
    table.SetStakes(stakes);
    table.SetMultiple(10);
    int nFee = 0;
    // The loss is 20 * 10 = 200, below both the cap of 300 and the deposit of 1000, and the fee is
    // 10% of it, 20. Below, 50 * 10 = 500 is held to the lowest limit: first the cap of 300, then
    // a deposit of 120.
    EXPECT_EQ(table.CapLoss(0, -20, &nFee), -200);
    EXPECT_EQ(nFee, 20);
    EXPECT_EQ(table.CapLoss(0, -50, &nFee), -300);      // the loss cap
    table.GetSeatUser(1)->nDeposit = 120;
    EXPECT_EQ(table.CapLoss(1, -50, &nFee), -120);      // the deposit
    EXPECT_EQ(table.CapLoss(9, -50, &nFee), 0);
}

TEST(TableRulesBase, TitlesAreCutOnCharacterBoundaries)
{
    // Six bytes leave room for five and the terminator. The fifth byte would be the first half of
    // a two-byte character, so both texts stop after four.
    char szField[6];
    CopyGbkField(szField, sizeof(szField), "\xb0\xd7\xbd\xab\xb1\xf8");   // three GBK characters
    EXPECT_STREQ(szField, "\xb0\xd7\xbd\xab");
    CopyGbkField(szField, sizeof(szField), "ab\xb0\xd7\xbd\xab");
    EXPECT_STREQ(szField, "ab\xb0\xd7");
}

TEST(TableRulesBase, TurnTimeoutAndChairCounters)
{
    CTestTable table;
    table.SetCurrentChair(1);
    // 5001 ms is just over a limit of 5 seconds and under one of 6. The answer changes from 1 to 2
    // with the limit, while both chairs get the same answer at 5.
    table.clock.Advance(5001);
    EXPECT_EQ(table.CheckTurnTimeout(2, 5), 1);
    EXPECT_EQ(table.CheckTurnTimeout(1, 5), 1);
    EXPECT_EQ(table.CheckTurnTimeout(2, 6), 2);
    // A chair may count three actions; the fourth try is refused with 0.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(table.TryCountChairAction(0), 1);
    EXPECT_EQ(table.TryCountChairAction(0), 0);
}

}  // namespace

TEST(TableRulesBase, FreeHelpersOnFlagsNamesAndRecords)
{
    // A helper answers 1 only if its bit is set in all three values, whatever other bits are
    // there. In the first row 0x2, 0x6 and 0x4002 share just the bit 0x2.
    const struct {
        int anFlags[3];
        int bFlag2, bFlag4, bFlag4000;
    } cases[] = {
        {{0x2, 0x6, 0x4002}, 1, 0, 0},
        {{0x4, 0x4004, 0x6}, 0, 1, 0},
        {{0x4000, 0x4004, 0x7FFF}, 0, 0, 1},
        {{0x4006, 0x4006, 0x4006}, 1, 1, 1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(AllHaveFlag2(c.anFlags, 3), c.bFlag2);
        EXPECT_EQ(AllHaveFlag4(c.anFlags, 3), c.bFlag4);
        EXPECT_EQ(AllHaveFlag4000(c.anFlags, 3), c.bFlag4000);
    }

    LevelTitleMap titles;
    LevelTitle title;
    title.nKey = 3;
    std::memcpy(title.szTitle, "\xb8\xdf\xca\xd6", 5);  // a two-character GBK title
    titles[3] = title;
    char szName[16];
    EXPECT_EQ(FindUserName(titles, 3, szName, sizeof szName), szName);
    EXPECT_STREQ(szName, "\xb8\xdf\xca\xd6");
    // Old text in the buffer proves that a key without a title empties it, and the buffer is
    // returned in that case too.
    std::memcpy(szName, "stale", 6);
    EXPECT_EQ(FindUserName(titles, 4, szName, sizeof szName), szName);
    EXPECT_STREQ(szName, "");

    // The target starts longer than the source, so the copy has to shrink it and not just
    // overwrite the first record.
    std::vector<Record7> dst = {Record7{9, 9, 9, 9, 9, 9, 9}, Record7{8, 8, 8, 8, 8, 8, 8}};
    const std::vector<Record7> src = {Record7{1, 2, 3, 4, 5, 6, 7}};
    CopyRecords7(dst, src);
    EXPECT_EQ(dst, src);

    // Three cells with a count of 2: the 7 must survive, which shows that the fill stops at the
    // count.
    int32_t anCards[3] = {5, 6, 7};
    EXPECT_EQ(FillMinusOne(anCards, 2), -1);
    EXPECT_EQ((std::vector<int32_t>(anCards, anCards + 3)), (std::vector<int32_t>{-1, -1, 7}));
}
