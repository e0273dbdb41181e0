/*
 * Checks winning: who may call hu, how one or several winners are picked, which fans and flags are
 * recorded, who pays, and how a gang is robbed. A hu request goes through CheckHuRequest and then
 * ApplyHu, which fills in the winner, the hu values and the results that SetWinFlags and the
 * payment checks build on. ApplyHu yields a winner only if ApplyFanRules gives a score, so most
 * tests use a table class that scores each hand 1. Turn order is 0, 3, 2, 1, which decides between
 * rival winners.
 */
#include "tests/rules/MahjongTestTable.h"

#include "rules/RecordBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A game level that scores every winning hand 1: the layer's own
// ApplyFanRules scores nothing, so nobody would ever win.
class CScoringTable : public CMahjongTestTable
{
public:
    explicit CScoringTable(int nOptions = 0, int nFanOptions = 0) : CMahjongTestTable(nOptions, nFanOptions) {}
    int ApplyFanRules(int nChair, int nTile, HuResult* pResult, int nKind) override
    {
        // The base call still records the fans in pResult; only its score is replaced.
        CMahjongTestTable::ApplyFanRules(nChair, nTile, pResult, nKind);
        return 1;
    }
};

OperationRequest HuOnDiscard(int nChair, int nFrom, int nTile)
{
    OperationRequest request = MakeClaim(nChair, nFrom, nTile, {});
    // In a hu request the first card slot holds the kind of hu, not a tile.
    request.anCards[0] = HU_KIND_DISCARD;
    return request;
}

// Chair 0 discards a 5; chairs 3, 2 and 1 each wait on it with a triplet and a 5.
template <typename Table>
int DealThreeWaiting(Table& table)
{
    // A template, so that the plain and the scoring table get the same deal. The tile returned
    // depends only on the layout and the order of these calls.
    table.LayOutWall(0);
    const int nFive = table.Give(0, {5, 17})[0];
    table.Give(3, {1, 1, 1, 5});
    table.Give(2, {3, 3, 3, 5});
    table.Give(1, {7, 7, 7, 5});
    table.Discard(0, nFive);
    return nFive;
}

TEST(MahjongHu, NobodyWinsWithoutAGameLevelScore)
{
    CMahjongTestTable table;
    const int nFive = DealThreeWaiting(table);
    EXPECT_EQ(table.GetClaimWord(3) & CLAIM_HU, CLAIM_HU);
    // The check passes because offer and hand are in order; the missing score stops the win only
    // later, in ApplyHu, which returns 0 winners.
    EXPECT_EQ(table.CheckHuRequest(HuOnDiscard(3, 0, nFive)), 1);
    EXPECT_EQ(table.ApplyHu(HuOnDiscard(3, 0, nFive)), 0);
    EXPECT_EQ(table.GetWinner(), -1);
}

TEST(MahjongHu, HuOnADiscardNeedsTheOffer)
{
    CScoringTable table;
    const int nFive = DealThreeWaiting(table);
    EXPECT_EQ(table.CheckHuRequest(HuOnDiscard(0, 0, nFive)), 0);    // the discarder
    table.SetClaimWord(2, 0);
    EXPECT_EQ(table.CheckHuRequest(HuOnDiscard(2, 0, nFive)), 0);    // offer withdrawn
    EXPECT_EQ(table.CheckHuRequest(HuOnDiscard(1, 0, nFive)), 1);
    OperationRequest unknown = HuOnDiscard(1, 0, nFive);
    unknown.anCards[0] = 3;
    EXPECT_EQ(table.CheckHuRequest(unknown), 0);
}

TEST(MahjongHu, OneWinnerUnlessSeveralAreAllowed)
{
    CScoringTable one;
    const int nFive = DealThreeWaiting(one);
    // Chair 2 asks, yet chair 3 wins: with one winner allowed, the other waiting chairs are
    // considered too, and chair 3 comes first after chair 0.
    EXPECT_EQ(one.ApplyHu(HuOnDiscard(2, 0, nFive)), 1);
    EXPECT_EQ(one.GetWinner(), 3);          // first after the discarder in turn order
    EXPECT_EQ(one.GetHuValue(2), 0);
    EXPECT_EQ(one.GetWinningCard(), nFive);
    EXPECT_EQ(one.GetWinningDiscarder(), 0);
    EXPECT_EQ(one.SetWinFlags(3), WIN_ON_DISCARD);

    CScoringTable several(0x40000);
    DealThreeWaiting(several);
    // The tile number from the first table is valid here because both tables were dealt alike. One
    // request brings in all three waiting chairs, and the return value is their number.
    EXPECT_EQ(several.ApplyHu(HuOnDiscard(2, 0, nFive)), 3);
    EXPECT_EQ(several.GetWinner(), 1);      // the lowest chair
    EXPECT_EQ(several.GetWinnerCount(), 3);
    EXPECT_EQ(several.SetWinFlags(1), WIN_ON_DISCARD | WIN_SEVERAL);
}

TEST(MahjongHu, SelfDrawnHuInTheOwnTurn)
{
    CScoringTable table;
    table.LayOutWall(2);
    const std::vector<int> hand = table.Give(2, {1, 1, 1, 5, 5});
    // The hand 1-1-1, 5-5 is already complete. The last 5 plays the drawn tile, and the chair
    // names itself as the other chair.
    OperationRequest request = MakeClaim(2, 2, hand[4], {});
    request.anCards[0] = HU_KIND_SELF_DRAWN;
    EXPECT_EQ(table.CheckHuRequest(request), 1);
    EXPECT_EQ(table.ApplyHu(request), 1);
    EXPECT_EQ(table.SetWinFlags(2), WIN_SELF_DRAWN);
    // After a peng the chair owes a discard and has drawn nothing, so there is no self-drawn tile
    // to win on.
    table.SetStateFlags(STATE_AFTER_PENG);
    EXPECT_EQ(table.CheckHuRequest(request), 0);
}

TEST(MahjongHu, FansAreRecordedOnlyWhenTheirOptionIsSet)
{
    const int nFans = FAN_BANKER_WIN | FAN_CONCEALED | FAN_ALL_TRIPLETS | FAN_PURE_ONE_SUIT | FAN_MIXED_ONE_SUIT;
    CScoringTable table(0, nFans);
    table.SetBanker(3);
    const int nFive = DealThreeWaiting(table);
    ASSERT_EQ(table.ApplyHu(HuOnDiscard(3, 0, nFive)), 1);
    const int nWord = table.GetHuResult(3).nWord0;
    // Chair 3 wins as banker with 1-1-1 and 5-5: concealed, all triplets and one suit. The mixed
    // fan is switched on too but must stay off, since there is no honour.
    EXPECT_EQ(nWord & nFans, FAN_BANKER_WIN | FAN_CONCEALED | FAN_ALL_TRIPLETS | FAN_PURE_ONE_SUIT);
    // The kind of hu is kept in the same word as the fans.
    EXPECT_EQ(nWord & HU_KIND_DISCARD, HU_KIND_DISCARD);

    CScoringTable plain;
    plain.SetBanker(3);
    DealThreeWaiting(plain);
    ASSERT_EQ(plain.ApplyHu(HuOnDiscard(3, 0, nFive)), 1);
    EXPECT_EQ(plain.GetHuResult(3).nWord0 & nFans, 0);
}

TEST(MahjongHu, LiablePayerTakesAllLosses)
{
    struct Case { int nWinner; int anTakenFrom[4]; int nLiable; } cases[] = {
        {1, {0, 0, 3, 0}, 2},       // the winner took three melds from chair 2
        {1, {3, 0, 3, 0}, 0},       // chair 0 comes first after the winner
        {1, {2, 0, 2, 0}, -1},      // two melds are not enough
    };
    for (const Case& test : cases)
    {
        CMahjongTestTable table(0x80000);
        for (int c = 0; c < 4; ++c)
        {
            TableUserRecord* pUser = new TableUserRecord;
            pUser->nUserId = 900 + c;
            table.SeatUser(c, pUser, 0);
            table.SetTaken(c, test.nWinner, test.anTakenFrom[c]);
        }
        table.SetWinner(test.nWinner);
        std::vector<unsigned char> result(table.GetResultSize(), 0);
        // Only the first four entries are chairs: winner 1 gains 24 and the others lose 8 each.
        // The liable chair takes on all three losses, 3 x -8 = -24, and the sum stays 0.
        int scores[8] = {-8, 24, -8, -8};
        EXPECT_EQ(table.CalcLiablePayer(result.data(), 0, 0, scores), test.nLiable);
        if (test.nLiable >= 0)
        {
            EXPECT_EQ(scores[test.nLiable], -24);
            EXPECT_EQ(scores[0] + scores[1] + scores[2] + scores[3], 0);
            // The result record holds the liable user's id at offset 696, for example 902 for
            // chair 2, not the chair number.
            EXPECT_EQ(GetRecordInt(result.data(), 696), 900 + test.nLiable);
        }
        else
        {
            EXPECT_EQ(scores[2], -8);
        }
    }
}

TEST(MahjongHu, StakeDeltasFollowTheScores)
{
    CMahjongTestTable table;
    for (int c = 0; c < 4; ++c)
    {
        TableUserRecord* pUser = new TableUserRecord;
        pUser->nUserId = c + 1;
        pUser->nScore = 100;
        table.SeatUser(c, pUser, 0);
    }
    ASSERT_EQ(table.StartRound(nullptr, RoundStartValues::NoLimits()), ROUND_STARTED);
    std::vector<unsigned char> result(table.GetResultSize(), 0);
    const int deltas[4] = {6, -2, -2, -2};
    // The four score changes sit at offset 56, in chair order, where ComputeStakeDeltas picks them
    // up. They sum to 0, as 6 - 2 - 2 - 2.
    PutRecordInts(result.data(), 56, deltas, 4);
    // The 7s are markers: any write to the second array would show.
    int stakes[8] = {}, second[8] = {7, 7, 7, 7};
    table.ComputeStakeDeltas(result.data(), 0, stakes, second);
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(stakes[c], deltas[c] * table.GetBaseStake());
        EXPECT_EQ(second[c], 7);    // no stake multiple: untouched
    }
}

TEST(MahjongHu, ReplyCodeAndBankerFlag)
{
    CMahjongTestTable table;
    EXPECT_EQ(table.GetHuReplyCode(0), HU_REPLY_FAILED);
    table.SetBanker(2);
    // The banker is set but nobody has won yet, so the flag is 0. It turns 1 once the winner is
    // the banker, and the result kind set below switches it off again although the winner stays
    // the same.
    EXPECT_EQ(table.GetResultBankerFlag(nullptr, 0, 0), 0);
    table.SetWinner(2);
    EXPECT_EQ(table.GetResultBankerFlag(nullptr, 0, 0), 1);
    table.SetResultKindDraw(0);
    EXPECT_EQ(table.GetResultBankerFlag(nullptr, 0, 0), 0);
}

}  // namespace

namespace {

// Chair 0 discards a 5 that chair 2 gangs with three held 5s; chair 1
// waits on the 5 (a triplet, a pair and 3-4), chair 3 holds nothing that wins.
struct RobScene
{
    CScoringTable table{0x1000};
    int nFive = -1;
    std::vector<int> gangTiles;

    RobScene()
    {
        table.LayOutWall(0);
        nFive = table.Give(0, {5, 17})[0];
        gangTiles = table.Give(2, {5, 5, 5});
        // With the 5 the hand splits into 1-1-1, 3-4-5 and 9-9.
        table.Give(1, {1, 1, 1, 3, 4, 9, 9});
        table.Give(3, {19, 29});
        table.Discard(0, nFive);
    }
    OperationRequest Gang() const
    {
        return MakeClaim(2, 0, nFive, {gangTiles[0], gangTiles[1], gangTiles[2]}, GANG_ON_DISCARD);
    }
    OperationRequest Rob(int nChair) const
    {
        OperationRequest request = MakeClaim(nChair, 0, nFive, {});
        request.anCards[0] = HU_KIND_ROB;
        // The second slot says which sort of gang is robbed; it has to fit the mark that
        // ArmRobGang sets.
        request.anCards[1] = ROB_EXPOSED;
        return request;
    }
};

}  // namespace

TEST(MahjongHu, TheGangWaitsInsideTheWindowWhileAChairCanRob)
{
    RobScene scene;
    ASSERT_EQ(scene.table.CheckGangRequest(scene.Gang()), 1);
    // The gang is valid but held back, since chair 1 could win on the same tile. It is freed at
    // 19000 clock units, the same limit as for peng and chi.
    EXPECT_EQ(scene.table.IsGangOutranked(scene.Gang()), 1);
    scene.table.clock.Advance(18999);
    EXPECT_EQ(scene.table.IsGangOutranked(scene.Gang()), 1);
    scene.table.clock.Advance(1);
    EXPECT_EQ(scene.table.IsGangOutranked(scene.Gang()), 0);
}

TEST(MahjongHu, RobbingTheGangFromArmingToTheWinner)
{
    RobScene scene;
    CScoringTable& table = scene.table;
    EXPECT_EQ(table.CheckHuRequest(scene.Rob(1)), 0);  // nothing armed yet
    // Arming has to come before the hu: the same request by chair 1 is refused above and accepted
    // below.
    ASSERT_EQ(table.ArmRobGang(scene.Gang()), 1);
    EXPECT_EQ(table.GetState() & STATE_ROB_EXPOSED, STATE_ROB_EXPOSED);
    EXPECT_EQ(table.CheckHuRequest(scene.Rob(2)), 0);  // the ganging chair
    EXPECT_EQ(table.CheckHuRequest(scene.Rob(3)), 0);  // a hand that does not win
    ASSERT_EQ(table.CheckHuRequest(scene.Rob(1)), 1);
    ASSERT_EQ(table.ApplyHu(scene.Rob(1)), 1);
    EXPECT_EQ(table.GetWinner(), 1);
    EXPECT_EQ(table.GetWinnerCount(), 1);
    EXPECT_EQ(table.GetWinningCard(), scene.nFive);
    // Chair 0 discarded the tile, but the loss moves to chair 2, which tried to gang it.
    EXPECT_EQ(table.GetWinningDiscarder(), 2);  // the robbed gang's chair pays
    EXPECT_GT(table.GetHuValue(1), 0);
    EXPECT_EQ(table.GetHuResult(1).nWord0 & HU_KIND_ROB, HU_KIND_ROB);
    // The mask includes the two ordinary ways to win, so this also checks that a robbed gang is
    // not flagged as either of them.
    EXPECT_EQ(table.SetWinFlags(1) & (WIN_ROBBED_GANG | WIN_ON_DISCARD | WIN_SELF_DRAWN), WIN_ROBBED_GANG);
}

TEST(MahjongHu, ConcealedGangAndTheSpecialHuCheck)
{
    CScoringTable table;
    table.LayOutWall(1);
    const std::vector<int> quad = table.Give(1, {7, 7, 7, 7});
    table.Give(1, {11});
    const OperationRequest gang = MakeClaim(1, 1, quad[3], {quad[0], quad[1], quad[2]}, GANG_CONCEALED);
    ASSERT_EQ(table.CheckConcealedGangRequest(gang), 1);
    // Naming quad[0] twice leaves only three different tiles, so the request is refused although
    // the chair holds all four.
    EXPECT_EQ(table.CheckConcealedGangRequest(MakeClaim(1, 1, quad[3], {quad[0], quad[0], quad[1]}, GANG_CONCEALED)), 0);
    table.ApplyConcealedGang(gang);
    ASSERT_EQ(table.GetMelds(MELDS_CONCEALED_GANG, 1).size(), 1u);
    const TileMeldEntry& meld = table.GetMelds(MELDS_CONCEALED_GANG, 1)[0];
    // The meld keeps the request's order: its three cards, then its tile.
    EXPECT_EQ((std::vector<int>(meld.anTiles, meld.anTiles + 4)), (std::vector<int>{quad[0], quad[1], quad[2], quad[3]}));
    EXPECT_EQ(table.CountChairCards(1), 1);
    EXPECT_EQ(table.GetAfterGangFlag(), 1);
    EXPECT_EQ(table.GetCurrentChair(), 1);

    // Seven pairs complete on the last single; another tile completes nothing.
    CScoringTable pairs;
    pairs.LayOutWall(0);
    // Six pairs and a single 31 make 13 tiles, so one more 31 gives the seventh pair. The tiles
    // tried are held by chair 3 and passed in by number.
    pairs.Give(2, {1, 1, 3, 3, 5, 5, 12, 12, 14, 14, 26, 26, 31});
    const int nLast = pairs.Give(3, {31})[0];
    const int nOther = pairs.Give(3, {9})[0];
    HuResult result;
    ClearHuResult(&result);
    ASSERT_EQ(pairs.CheckSpecialHu(2, nLast, &result, HU_KIND_DISCARD), CLAIM_HU);
    EXPECT_EQ(result.nWord0 & HU_PATTERN_SEVEN_PAIRS, HU_PATTERN_SEVEN_PAIRS);
    EXPECT_EQ(result.nMeldCount, 7);
    // The result is reused, so the melds and pattern bits of the first hand are cleared before the
    // second check.
    ClearHuResult(&result);
    EXPECT_EQ(pairs.CheckSpecialHu(2, nOther, &result, HU_KIND_DISCARD), 0);
}
