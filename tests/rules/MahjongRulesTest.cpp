/*
 * Checks a mahjong table's wall, deal, bank, flowers and byte records against fixed numbers. Tests
 * of single draws lay the deck out so that a tile's id equals its deck index, set the wall start,
 * draw position or indicator by hand, and look at what each draw returns. Tests of a whole round
 * seat four users and call StartRound, then ask the table for the banker and start chair. Records
 * are read at literal byte offsets, and a finished round passes through FillResult before
 * FinishRound gets the same buffer.
 */
#include "tests/rules/MahjongTestTable.h"

#include "rules/RecordBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TableUserRecord* MakeUser(int nId)
{
    TableUserRecord* pUser = new TableUserRecord;
    pUser->nUserId = nId;
    return pUser;
}

// Chairs 0 to 3 get user ids 500 to 503. Tests that call StartRound seat everyone first; tests
// that place tiles by hand do without.
void SeatFour(CMahjongRules& rules)
{
    for (int c = 0; c < 4; ++c)
        rules.SeatUser(c, MakeUser(500 + c), 0);
}

TEST(MahjongWall, WallStartFollowsTheDice)
{
    CMahjongTestTable table;
    table.SetBanker(0);
    table.SetDice(3, 4);
    // 50 is 36 + 14, and 14 is twice the dice total of 7. Banker 1 starts 36 tiles further on, a
    // quarter of the wall, at 86.
    EXPECT_EQ(table.GetWallStartIndex(), 50);
    table.SetBanker(1);
    EXPECT_EQ(table.GetWallStartIndex(), (36 * 2 + 14) % 144);
}

TEST(MahjongWall, ReplacementDrawsComeInPairsFromTheFarEnd)
{
    // Each pair lies two tiles before the previous one and gives its lower index first: from start
    // 50, k = 0 and 1 give 48 and 49, k = 2 and 3 give 46 and 47.
    const int expected[4] = {48, 49, 46, 47};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(GetWallEndIndex(50, 144, k, nullptr), expected[k]);
    int bWrapped = 0;
    // Two places before index 1 is -1, which wraps to 143 and sets the flag. The calls above pass
    // nullptr, so the flag is optional.
    EXPECT_EQ(GetWallEndIndex(1, 144, 0, &bWrapped), 143);
    EXPECT_EQ(bWrapped, 1);

    // A real table must follow the same order, with its own replacement counter in the part of k.
    CMahjongTestTable table;
    table.LayOutWall();
    table.SetWallStart(50);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(table.DrawReplacement(1), expected[k]);   // ids equal deck indices
    EXPECT_EQ(table.GetReplacementDraws(), 4);
    EXPECT_EQ(table.CountChairCards(1), 4);
}

TEST(MahjongWall, ReplacementDrawStepsOverTheIndicator)
{
    CMahjongTestTable table(0x1);
    table.LayOutWall();
    table.SetWallStart(50);
    // Index 48 would be the first replacement. The draw passes over it to 49 and counts both
    // places, so the next draw works with k = 2 and returns 46.
    table.SetSpecialIndex(48);
    EXPECT_EQ(table.DrawReplacement(1), 49);
    EXPECT_EQ(table.GetReplacementDraws(), 2);
    EXPECT_EQ(table.DrawReplacement(1), 46);
}

TEST(MahjongWall, JokerIsTheIndicatorOrTheTileAfterIt)
{
    // With 0x1 and 0x2 the joker is the successor of the indicator, so index 35 gives tile 0; with
    // 0x1 alone it is tile 35 itself. With neither, the getter returns -1 although a special index
    // is set.
    CMahjongTestTable next(0x1 | 0x2);
    next.LayOutWall();
    next.SetSpecialIndex(35);
    EXPECT_EQ(next.GetSpecialCard(), 0);
    CMahjongTestTable same(0x1);
    same.LayOutWall();
    same.SetSpecialIndex(35);
    EXPECT_EQ(same.GetSpecialCard(), 35);
    CMahjongTestTable none;
    none.LayOutWall();
    none.SetSpecialIndex(35);
    EXPECT_EQ(none.GetSpecialCard(), -1);

    // 35, 71 and 107 end a block of 36 ids and go back to its first id, while 8 simply goes on to
    // 9. From 108 on there are two separate cycles: 111 and 132 lead back to 108, 114 and 135 to
    // 112.
    struct { int nTile, nNext; } order[] = {{35, 0}, {71, 36}, {107, 72}, {8, 9}, {111, 108}, {132, 108},
                                            {114, 112}, {135, 112}, {110, 111}};
    for (const auto& test : order)
        EXPECT_EQ(next.GetNextTileInOrder(test.nTile), test.nNext) << test.nTile;
}

TEST(MahjongWall, DealGivesThirteenOrSixteenAndOneMoreToTheStartChair)
{
    for (int nOptions : {0, 0x10})
    {
        CMahjongTestTable table(nOptions);
        SeatFour(table);
        ASSERT_EQ(table.StartRound(nullptr, RoundStartValues::NoLimits()), ROUND_STARTED);
        const int nHand = nOptions ? 16 : 13;
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(table.CountChairCards(c), c == table.GetStartChair() ? nHand + 1 : nHand) << "chair " << c;
        // The extra tile makes 53 dealt tiles, or 65 with option 0x10. The draw position lies that
        // far past the wall start, modulo 144: a start of 120 with 53 tiles gives 173 % 144 = 29.
        EXPECT_EQ(table.GetDealtCount(), 4 * nHand + 1);
        EXPECT_EQ(table.GetDrawPosition(), (4 * nHand + 1 + table.GetWallStart()) % 144);
        EXPECT_EQ(table.GetState() & (STATE_PLAYING | STATE_OWN_TURN), STATE_PLAYING | STATE_OWN_TURN);
        EXPECT_EQ(table.GetDie(2), 0);
    }
}

TEST(MahjongWall, DrawsHandOutTilesAndStepOverTheIndicator)
{
    CMahjongTestTable table(0x1);
    table.LayOutWall();
    // The position picks the next tile and the dealt count tells when the wall is used up, so both
    // are set.
    table.SetDrawPosition(10);
    table.SetDealtCount(10);
    table.SetSpecialIndex(11);
    EXPECT_EQ(table.DrawCard(2), 10);
    EXPECT_EQ(table.DrawCard(2), 12);      // 11 is the indicator
    EXPECT_EQ(table.DrawCard(2), 13);
    // The dealt count rises by 4 for three tiles because the skipped indicator takes a place too;
    // the chair's own draw count leaves it out.
    EXPECT_EQ(table.GetDealtCount(), 14);
    EXPECT_EQ(table.GetDrawCount(2), 3);
    EXPECT_EQ(table.IsCardHeldBy(2, 11), 0);

    // Once all 144 places are counted as dealt, both kinds of draw return -1 and the hand keeps
    // its three tiles.
    table.SetDealtCount(144);
    EXPECT_EQ(table.DrawCard(2), -1);
    EXPECT_EQ(table.DrawReplacement(2), -1);
    EXPECT_EQ(table.CountChairCards(2), 3);
}

TEST(MahjongWall, ResetAndBankerStreak)
{
    CMahjongTestTable table;
    SeatFour(table);
    ASSERT_EQ(table.StartRound(nullptr, RoundStartValues::NoLimits()), ROUND_STARTED);
    EXPECT_EQ(table.GetBankerStreak(), 1);
    const int nBanker = table.GetBanker();
    table.SetStateFlags(STATE_AFTER_PENG | STATE_AFTER_GANG);

    // A round result that keeps the banker: the streak grows.
    std::vector<unsigned char> result(table.GetResultSize(), 0);
    // The winner must be set before FillResult, which derives the next banker at offset 692 from
    // it. The buffer starts zeroed because the filler adds into some of its fields.
    table.SetWinner(nBanker);
    table.SetResultKindWin(0, 0);
    table.FillResult(result.data(), 0, 0);
    EXPECT_EQ(GetRecordInt(result.data(), 692), nBanker);
    table.FinishRound(result.data(), 0);
    EXPECT_EQ(table.GetBankerStreak(), 2);
    EXPECT_EQ(table.GetBanker(), nBanker);
    EXPECT_EQ(table.GetState() & STATE_LOW_MARKS, 0);

    // A draw passes the bank on and restarts the streak.
    ASSERT_EQ(table.StartRound(nullptr, RoundStartValues::NoLimits()), ROUND_STARTED);
    // StartRound keeps the bank that FinishRound settled, so nBanker is still the chair the draw
    // moves on from.
    EXPECT_EQ(table.GetBanker(), nBanker);
    table.SetResultKindDraw(0);
    std::vector<unsigned char> draw(table.GetResultSize(), 0);
    table.FillResult(draw.data(), 0, 0);
    table.FinishRound(draw.data(), 0);
    EXPECT_EQ(table.GetBanker(), table.GetNextChair(nBanker));
    EXPECT_EQ(table.GetBankerStreak(), 1);
}

TEST(MahjongWall, JokerDiscardRun)
{
    CMahjongTestTable table(0x1 | 0x20000);
    table.LayOutWall();
    const std::vector<int> tiles = table.Give(0, {5, 5, 7});
    // The joker is set by one tile's id, yet the other 5 also extends the run, so the match is by
    // code and not by id. The 7 then ends the run and clears both chair and length.
    table.SetJoker(tiles[0]);
    table.Discard(0, tiles[0]);
    EXPECT_EQ(table.GetJokerRunChair(), 0);
    table.Discard(0, tiles[1]);
    EXPECT_EQ(table.GetJokerRunLength(), 2);
    table.Discard(0, tiles[2]);
    EXPECT_EQ(table.GetJokerRunChair(), -1);
    EXPECT_EQ(table.GetJokerRunLength(), 0);
}

TEST(MahjongWall, FlowerIsSetAsideForAReplacementTile)
{
    // The default 144 tiles come without flowers, so this table asks for 152. The turn is laid on
    // chair 1, which will declare.
    CMahjongTestTable table(0, 0, 152);
    table.LayOutWall(1);
    table.SetWallStart(50);
    const std::vector<int> flower = table.Give(1, {41});
    ASSERT_EQ(flower[0], 136);
    EXPECT_EQ(table.FindFlowerInHand(1), 136);
    OperationRequest request = MakeClaim(1, 1, 136, {});
    EXPECT_EQ(table.CheckFlowerRequest(request), 1);
    // Chair 2 neither holds the tile nor has the turn, so the otherwise equal request is refused.
    request.nChair = 2;
    EXPECT_EQ(table.CheckFlowerRequest(request), 0);
    EXPECT_EQ(table.DeclareFlowerAndDraw(1, 136), 48);
    EXPECT_EQ(table.GetCardState(136), TILE_FLOWER);
    EXPECT_EQ(table.GetFlowers(1), std::vector<int>{136});
    // The flower has left the hand and tile 48, the first replacement for start 50, has come in,
    // so the count is still 1.
    EXPECT_EQ(table.CountChairCards(1), 1);
    EXPECT_EQ(table.GetAfterGangFlag(), 1);
    EXPECT_EQ(table.DeclareFlowerAndDraw(1, 48), -1);    // not a flower
}

TEST(MahjongWall, AutomaticDiscardTakesTheFirstHeldTile)
{
    CMahjongTestTable table;
    table.LayOutWall();
    const std::vector<int> tiles = table.Give(3, {9, 2});
    OperationRequest request = OperationRequest::Empty();
    request.nChair = 3;
    EXPECT_EQ(table.ChooseAutoDiscard(&request), 1);
    EXPECT_EQ(request.anCardList[0], tiles[1]);     // deck order: the 2 comes first
    EXPECT_EQ(request.anCardList[1], -1);
    EXPECT_EQ(request.nCardCount, 1);
    EXPECT_EQ(request.nDiscardFlag, 1);
    request.nChair = 1;
    EXPECT_EQ(table.ChooseAutoDiscard(&request), 0);
}

TEST(MahjongRecords, SizesAndRefusedShortBuffers)
{
    CMahjongTestTable table;
    EXPECT_EQ(table.GetResultSize(), 832);
    EXPECT_EQ(table.GetTableStateSize(), 10716);
    // One byte too few is refused before anything is written, which the untouched 0xcc shows.
    std::vector<unsigned char> state(10716, 0xcc);
    EXPECT_EQ(table.FillTableState(state.data(), 10715, 0, 0), 0);
    EXPECT_EQ(state[0], 0xcc);
    EXPECT_EQ(table.FillTableState(state.data(), 10716, 0, 0), 1);
    EXPECT_EQ(GetRecordInt(state.data(), 5764), 20);
    EXPECT_EQ(GetRecordInt(state.data(), 5768), 100);
    EXPECT_EQ(GetRecordInt(state.data(), 6076), -1);     // first meld slot empty
    EXPECT_EQ(GetRecordInt(state.data(), 6076 + 16), -1);
    EXPECT_EQ(GetRecordInt(state.data(), 9516), -1);     // no discards
    std::vector<unsigned char> head(195);
    EXPECT_EQ(table.FillInfoHead(head.data(), 195), 0);
}

TEST(MahjongRecords, InfoHeadAndResultFields)
{
    CMahjongTestTable table(0x1);
    SeatFour(table);
    ASSERT_EQ(table.StartRound(nullptr, RoundStartValues::NoLimits()), ROUND_STARTED);
    // The filler must overwrite the 0xee everywhere it matters: the round id needs its own
    // terminator to compare equal, and the last int must read 0.
    std::vector<unsigned char> head(INFO_HEAD_SIZE, 0xee);
    ASSERT_EQ(table.FillInfoHead(head.data(), INFO_HEAD_SIZE), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(head.data())), table.GetRoundId());
    EXPECT_EQ(GetRecordInt(head.data(), 44), table.GetBanker());
    EXPECT_EQ(GetRecordInt(head.data(), 48), 1);
    EXPECT_EQ(GetRecordInt(head.data(), 56), table.GetState());
    EXPECT_EQ(GetRecordInt(head.data(), 72), 20);
    EXPECT_EQ(GetRecordInt(head.data(), 92), table.GetDie(0));
    EXPECT_EQ(GetRecordInt(head.data(), 112), 1);
    EXPECT_EQ(GetRecordInt(head.data(), 128), table.GetWallStart());
    EXPECT_EQ(GetRecordInt(head.data(), 132), table.GetSpecialIndex());
    EXPECT_EQ(GetRecordInt(head.data(), 136), table.GetSpecialCardId());
    EXPECT_EQ(GetRecordInt(head.data(), 140), -1);
    EXPECT_EQ(GetRecordInt(head.data(), 152), table.GetDrawPosition());
    EXPECT_EQ(GetRecordInt(head.data(), 156), 20);
    EXPECT_EQ(GetRecordInt(head.data(), 160), 2);
    EXPECT_EQ(GetRecordInt(head.data(), 192), 0);

    table.SetWinner(1);
    table.SetResultKindWin(0, 1);
    std::vector<unsigned char> result(table.GetResultSize(), 0);
    ASSERT_EQ(table.FillResult(result.data(), 0, 0), 1);
    EXPECT_EQ(GetRecordInt(result.data(), 0), 8);
    EXPECT_EQ(GetRecordInt(result.data(), 644 + 4), 1);
    EXPECT_EQ(GetRecordInt(result.data(), 660 + 4), 1);
    EXPECT_EQ(GetRecordInt(result.data(), 660), 0);
    EXPECT_EQ(GetRecordInt(result.data(), 680), 1);
    EXPECT_EQ(GetRecordInt(result.data(), 688), 1);
    // A winner who is not the banker does not take the bank: with banker 2 and winner 1, the
    // record names the chair after 2.
    EXPECT_EQ(GetRecordInt(result.data(), 692),
              table.GetBanker() == 1 ? 1 : table.GetNextChair(table.GetBanker()));
}

TEST(MahjongRecords, ListCountsNeverExceedTheRecordSlots)
{
    CMahjongTestTable table;
    table.LayOutWall();
    std::vector<int> tiles;
    for (int nCopy = 0; nCopy < 4; ++nCopy)
    {
        // Ten codes in four copies make 40 tiles, more than the 36 slots of a record row. Every
        // code here needs four tiles in the wall, since Give returns an empty list when none is
        // left.
        for (int nCode : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11})
            tiles.push_back(table.Give(0, {nCode})[0]);
    }
    for (int nTile : tiles)
        table.Discard(0, nTile);
    ASSERT_EQ(table.GetDiscards(0).size(), 40u);
    std::vector<unsigned char> state(10716);
    ASSERT_EQ(table.FillTableState(state.data(), 10716, 0, 0), 1);
    // The row keeps the first 36 discards and drops the last four; writing on would spill into
    // chair 1's row, which has to stay at -1.
    EXPECT_EQ(GetRecordInt(state.data(), 9516 + 35 * 4), tiles[35]);
    EXPECT_EQ(GetRecordInt(state.data(), 9516 + 36 * 4), -1);     // chair 1's row
    // The counts follow four rows of 36 ints, 576 bytes on. The count is cut to 36 as well, so a
    // reader that trusts it stays inside the row.
    EXPECT_EQ(GetRecordInt(state.data(), 9516 + 4 * 144), 36);
    std::vector<unsigned char> blocks(MAHJONG_BLOCKS_SIZE);
    ASSERT_EQ(table.FillPlayerBlocks(blocks.data(), MAHJONG_BLOCKS_SIZE, 0, 0), 1);
    EXPECT_EQ(GetRecordInt(blocks.data(), 3440 + 4 * 144), 36);
}

}  // namespace
