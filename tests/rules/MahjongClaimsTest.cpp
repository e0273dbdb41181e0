/*
 * Plays out claims on tiles at a four-chair table: who is offered hu, peng, gang or chi, which
 * requests are refused, how lower claims wait, and what applying one changes. A test lays out the
 * wall, gives hands and discards, which fills the claim words. A request from MakeClaim then goes
 * through a Check method, and only an accepted one is applied by the matching Apply method. Turns
 * run downwards, 0, 3, 2, 1, so chair 3 follows chair 0. Time-dependent answers change only as the
 * test advances the table's clock.
 */
#include "tests/rules/MahjongTestTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Chair 0 discards a 5. Chair 1 waits on it for hu, chair 2 can peng it and
// chair 3 (next after the discarder) can chi it with 4 and 6.
class ClaimScene
{
public:
    // Hands must be dealt before the discard, because the offers come from what the chairs hold at
    // that moment. Chair 1 has 1-1-1, 2-3-4, 6-7-8, 9-9-9 and a single 5, so another 5 completes
    // its pair. The 17 leaves chair 0 a tile after discarding.
    explicit ClaimScene(int nOptions = 0) : table(nOptions)
    {
        table.LayOutWall(0);
        discard = table.Give(0, {5, 17})[0];
        table.Give(1, {1, 1, 1, 2, 3, 4, 6, 7, 8, 9, 9, 9, 5});
        pengTiles = table.Give(2, {5, 5, 1});
        chiTiles = table.Give(3, {4, 6});
        table.Discard(0, discard);
    }
    OperationRequest Peng() const { return MakeClaim(2, 0, discard, {pengTiles[0], pengTiles[1]}); }
    OperationRequest Chi() const { return MakeClaim(3, 0, discard, {chiTiles[0], chiTiles[1]}); }

    CMahjongTestTable table;
    int discard = -1;
    std::vector<int> pengTiles, chiTiles;
};

TEST(MahjongClaims, ADiscardOffersEachChairItsClaims)
{
    ClaimScene scene;
    // Chair 1 also holds 4 and 6 but is offered no chi, since it does not follow the discarder,
    // and its single 5 is too few for a peng.
    const int expected[4] = {0, CLAIM_HU, CLAIM_PENG, CLAIM_CHI};
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(scene.table.GetClaimWord(c), expected[c]) << "chair " << c;
        EXPECT_EQ(scene.table.GetPassWord(c), 0) << "contested: chair " << c;
    }
    ClaimScene noChi(HAND_NO_CHI);
    EXPECT_EQ(noChi.table.GetClaimWord(3), 0);
    ClaimScene noDiscardHu(HAND_NO_DISCARD_HU);
    // Switching off hu on discards takes away chair 1's only offer and leaves chair 2's peng as it
    // was.
    EXPECT_EQ(noDiscardHu.table.GetClaimWord(1), 0);
    EXPECT_EQ(noDiscardHu.table.GetClaimWord(2), CLAIM_PENG);
}

TEST(MahjongClaims, AnUncontestedClaimGetsThePassMark)
{
    CMahjongTestTable table;
    table.LayOutWall(0);
    const int nDiscard = table.Give(0, {5})[0];
    table.Give(1, {1});
    table.Give(2, {5, 5, 1});
    table.Give(3, {1});
    table.Discard(0, nDiscard);
    // Only chair 2 can use the 5, so its pass word carries the mark. In ClaimScene three chairs
    // have offers and the pass words stay 0.
    EXPECT_EQ(table.GetPassWord(2), PASS_UNCONTESTED);
    EXPECT_EQ(table.GetPassWord(1), 0);
}

TEST(MahjongClaims, PengRequestRefusals)
{
    // Every row starts from the same acceptable peng by chair 2 and spoils one thing, either in
    // the table or in the request, so a refusal points to that one condition. The lambdas capture
    // nothing, which is what lets them convert to plain function pointers.
    struct Case
    {
        const char* pszName;
        int nExpected;
        void (*pSetUp)(ClaimScene&, OperationRequest&);
    } cases[] = {
        {"valid", 1, [](ClaimScene&, OperationRequest&) {}},
        {"never offered", 0, [](ClaimScene& s, OperationRequest&) { s.table.SetClaimWord(2, 0); }},
        {"requests blocked", 0, [](ClaimScene& s, OperationRequest&) { s.table.SetStateFlags(STATE_REQUESTS_BLOCKED); }},
        {"no discard open", 0, [](ClaimScene& s, OperationRequest&) { s.table.EnterOwnTurnState(); }},
        {"cards not held", 0, [](ClaimScene& s, OperationRequest& r) { r.anCards[1] = s.chiTiles[0]; }},
        {"same card twice", 0, [](ClaimScene&, OperationRequest& r) { r.anCards[1] = r.anCards[0]; }},
        {"wrong owner", 0, [](ClaimScene&, OperationRequest& r) { r.nOtherChair = 1; }},
        {"by the discarder", 0, [](ClaimScene&, OperationRequest& r) { r.nChair = 0; }},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.pszName);
        ClaimScene scene;
        // The request is built before the set-up runs, so the set-up can alter its fields. A fresh
        // scene for each row keeps changed flags and claim words out of the next one.
        OperationRequest request = scene.Peng();
        test.pSetUp(scene, request);
        EXPECT_EQ(scene.table.CheckPengRequest(request), test.nExpected);
    }
}

TEST(MahjongClaims, OnlyTheNextChairMayChi)
{
    ClaimScene scene;
    // The chi is checked once the turn has moved on from the discarder to chair 3.
    scene.table.AdvanceToNextChair();
    EXPECT_EQ(scene.table.GetCurrentChair(), 3);
    EXPECT_EQ(scene.table.CheckChiRequest(scene.Chi()), 1);

    // Chair 2 holds a run too and is current, but it does not follow the discarder.
    ClaimScene other;
    const std::vector<int> run = other.table.Give(2, {4, 6});
    // The offer and the turn are forced by hand, so the seat order is the condition left to refuse
    // the chi: chair 3, not chair 2, comes after chair 0.
    other.table.SetClaimWord(2, CLAIM_CHI);
    other.table.SetCurrentChair(2);
    EXPECT_EQ(other.table.CheckChiRequest(MakeClaim(2, 0, other.discard, {run[0], run[1]})), 0);
}

TEST(MahjongClaims, AnOpenJokerRunRefusesClaimsOnDiscards)
{
    CMahjongTestTable table(0x1 | 0x20000);
    table.LayOutWall(0);
    const std::vector<int> discards = table.Give(0, {31, 5});
    table.SetJoker(discards[0]);
    const std::vector<int> peng = table.Give(2, {5, 5});
    table.Discard(0, discards[0]);       // a joker opens the run
    // Chair 0 has only the 5 left after the joker, so the 9 keeps its hand from running empty on
    // the second discard.
    table.Give(0, {9});
    table.Discard(0, discards[1]);
    // The run is closed by the plain discard, so the peng may go ahead...
    EXPECT_EQ(table.CheckPengRequest(MakeClaim(2, 0, discards[1], {peng[0], peng[1]})), 1);
    // ...but not while a run of another chair stays open.
    CMahjongTestTable open(0x1 | 0x20000);
    open.LayOutWall(0);
    const std::vector<int> joker = open.Give(3, {31});
    open.SetJoker(joker[0]);
    open.Discard(3, joker[0]);
    const int nFive = open.Give(0, {5})[0];
    const std::vector<int> pair = open.Give(2, {5, 5});
    // Chair 0's plain 5 does not end the joker run that chair 3 opened, so the same kind of peng
    // that passed above is refused.
    open.Discard(0, nFive);
    EXPECT_EQ(open.CheckPengRequest(MakeClaim(2, 0, nFive, {pair[0], pair[1]})), 0);
}

TEST(MahjongClaims, LowerClaimsWaitForHuUntilTheWindowCloses)
{
    ClaimScene scene;
    EXPECT_EQ(scene.table.IsPengOutranked(scene.Peng()), 1);
    EXPECT_EQ(scene.table.IsChiOutranked(scene.Chi()), 1);
    EXPECT_EQ(scene.table.CanDraw(3), 0);
    // The window lasts 19000 clock units: at 18999 the peng is still outranked by chair 1's hu,
    // and one more unit frees both peng and chi. Drawing stays barred for a further 500, until
    // 19500, which leaves the lower claims time to be made first.
    scene.table.clock.Advance(18999);
    EXPECT_EQ(scene.table.IsPengOutranked(scene.Peng()), 1);
    scene.table.clock.Advance(1);
    EXPECT_EQ(scene.table.IsPengOutranked(scene.Peng()), 0);
    EXPECT_EQ(scene.table.IsChiOutranked(scene.Chi()), 0);
    EXPECT_EQ(scene.table.CanDraw(3), 0);
    scene.table.clock.Advance(500);
    EXPECT_EQ(scene.table.CanDraw(3), 1);
}

TEST(MahjongClaims, ApplyingAPengMovesTheTiles)
{
    ClaimScene scene;
    CMahjongTestTable& table = scene.table;
    ASSERT_EQ(table.CheckPengRequest(scene.Peng()), 1);
    table.ApplyPeng(scene.Peng());
    ASSERT_EQ(table.GetMelds(MELDS_PENG, 2).size(), 1u);
    // The two tiles from the hand come first and the claimed discard third; -1 marks the fourth
    // place as unused, since a peng has three tiles.
    const TileMeldEntry& meld = table.GetMelds(MELDS_PENG, 2)[0];
    EXPECT_EQ(meld.anTiles[0], scene.pengTiles[0]);
    EXPECT_EQ(meld.anTiles[2], scene.discard);
    EXPECT_EQ(meld.anTiles[3], -1);
    EXPECT_EQ(meld.nFromChair, 0);
    EXPECT_EQ(table.GetCardState(scene.pengTiles[0]), TILE_PENG_HELD);
    EXPECT_EQ(table.GetCardState(scene.discard), TILE_PENG_CLAIMED);
    // Chair 2 held 5, 5 and 1, so only the 1 is left. The claimed tile also leaves chair 0's
    // discards, so that it is not counted in two places.
    EXPECT_EQ(table.CountChairCards(2), 1);
    EXPECT_TRUE(table.GetDiscards(0).empty());
    EXPECT_EQ(table.GetCurrentChair(), 2);
    // STATE_DISCARD_OPEN is in the mask but not in the expected value, which checks that the peng
    // closed the discard.
    EXPECT_EQ(table.GetState() & (STATE_OWN_TURN | STATE_AFTER_PENG | STATE_DISCARD_OPEN),
              STATE_OWN_TURN | STATE_AFTER_PENG);
    // The first argument is the chair that gave the tile, the second the chair that took it.
    // LiablePayer tests build on this count.
    EXPECT_EQ(table.GetTakenMelds(0, 2), 1);
    // All offers are withdrawn, including chair 1's hu, because the tile they referred to is gone.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(table.GetClaimWord(c), 0);
    // The same discard cannot be claimed twice.
    EXPECT_EQ(table.CheckPengRequest(scene.Peng()), 0);
}

TEST(MahjongClaims, GangsOnADiscardInTheHandAndOntoAPeng)
{
    CMahjongTestTable table;
    table.LayOutWall(0);
    const int nNine = table.Give(0, {9})[0];
    const std::vector<int> three = table.Give(2, {9, 9, 9});
    table.Discard(0, nNine);
    // Three held 9s allow either a peng with two of them or a gang with all three, so both bits
    // are set.
    EXPECT_EQ(table.GetClaimWord(2), CLAIM_PENG | CLAIM_GANG);
    EXPECT_EQ(table.GetPassWord(2), PASS_UNCONTESTED);
    OperationRequest gang = MakeClaim(2, 0, nNine, {three[0], three[1], three[2]}, GANG_ON_DISCARD);
    OperationRequest unknown = gang;
    unknown.nKind = 3;
    EXPECT_EQ(table.CheckGangRequest(unknown), 0);
    ASSERT_EQ(table.CheckGangRequest(gang), 1);
    table.ApplyExposedGang(gang);
    EXPECT_EQ(table.GetMelds(MELDS_EXPOSED_GANG, 2).size(), 1u);
    EXPECT_EQ(table.GetCardState(nNine), TILE_GANG_CLAIMED);
    EXPECT_EQ(table.GetCardState(three[1]), TILE_GANG_HELD);
    EXPECT_EQ(table.GetState() & (STATE_OWN_TURN | STATE_AFTER_GANG), STATE_OWN_TURN | STATE_AFTER_GANG);
    EXPECT_EQ(table.GetCurrentChair(), 2);
    EXPECT_EQ(table.GetAfterGangFlag(), 1);

    // Four in the hand during the own turn: a concealed gang.
    const std::vector<int> four = table.Give(2, {1, 1, 1, 1});
    // A concealed gang names the chair itself as the other chair. Three tiles go in the card list
    // and the fourth is the request's tile.
    OperationRequest concealed = MakeClaim(2, 2, four[3], {four[0], four[1], four[2]});
    ASSERT_EQ(table.CheckConcealedGangRequest(concealed), 1);
    // Chair 1 neither has the turn nor holds these tiles.
    concealed.nChair = 1;
    concealed.nOtherChair = 1;
    EXPECT_EQ(table.CheckConcealedGangRequest(concealed), 0);
}

TEST(MahjongClaims, AddedGangNeedsTheChairsOwnPeng)
{
    CMahjongTestTable table;
    table.LayOutWall(0);
    const int nFive = table.Give(0, {5})[0];
    const std::vector<int> pair = table.Give(2, {5, 5});
    table.Discard(0, nFive);
    table.ApplyPeng(MakeClaim(2, 0, nFive, {pair[0], pair[1]}));
    const int nFourth = table.Give(2, {5})[0];
    // One tile repeated three times has the right code but does not name the three tiles of the
    // peng, so it is refused. The accepted request lists both held tiles and the claimed discard.
    const OperationRequest forged = MakeClaim(2, 2, nFourth, {pair[0], pair[0], pair[0]}, GANG_ADDED);
    EXPECT_EQ(table.CheckAddedGangRequest(forged), 0);
    const OperationRequest added = MakeClaim(2, 2, nFourth, {pair[0], pair[1], nFive}, GANG_ADDED);
    ASSERT_EQ(table.CheckGangRequest(added), 1);
    table.ApplyAddedGang(added);
    EXPECT_EQ(table.GetMelds(MELDS_ADDED_GANG, 2).size(), 1u);
    // The peng entry stays in its list beside the added gang, so code that counts melds over both
    // lists would count this one twice.
    EXPECT_EQ(table.GetMelds(MELDS_PENG, 2).size(), 1u);
    // The tiles keep their origin when the peng grows: the former discard becomes a claimed gang
    // tile, the others held ones.
    EXPECT_EQ(table.GetCardState(nFive), TILE_GANG_CLAIMED);
    EXPECT_EQ(table.GetCardState(pair[0]), TILE_GANG_HELD);
    EXPECT_EQ(table.GetCardState(nFourth), TILE_GANG_HELD);
    EXPECT_EQ(table.CountChairCards(2), 0);
}

TEST(MahjongClaims, RobTheGangMarks)
{
    CMahjongTestTable table(0x1000);
    table.LayOutWall(0);
    // Arming needs no dealt tiles: the card list is empty and it still returns 1. The gang kind
    // decides the mark, and an unknown kind such as 7 arms nothing.
    EXPECT_EQ(table.ArmRobGang(MakeClaim(2, 0, 40, {}, GANG_ON_DISCARD)), 1);
    EXPECT_EQ(table.GetState() & STATE_ROB_EXPOSED, STATE_ROB_EXPOSED);
    table.ClearRobGang();
    EXPECT_EQ(table.GetState() & (STATE_ROB_EXPOSED | STATE_ROB_CONCEALED), 0);
    EXPECT_EQ(table.ArmRobGang(MakeClaim(2, 0, 40, {}, 7)), 0);
}

}  // namespace

namespace {

TEST(MahjongClaims, OutOfRangeChairsAndTilesAreRefused)
{
    // Chairs run from 0 to 3, so -1 and 4 lie just outside. For tiles, 144 is the first number
    // past the end of a 0 to 143 range.
    const int chairs[] = {-1, 4, 99};
    const int tiles[] = {-5, 144, 100000};
    ClaimScene scene;
    CMahjongTestTable& table = scene.table;
    for (int nChair : chairs)
    {
        for (int nTile : tiles)
        {
            SCOPED_TRACE(testing::Message() << "chair " << nChair << " tile " << nTile);
            // Each request has one bad field: the claiming chair, the other chair, or the tiles.
            // All six checks get all three, because an unchecked number would be used as an index.
            for (const OperationRequest& request :
                 {MakeClaim(nChair, 0, scene.discard, {scene.pengTiles[0], scene.pengTiles[1]}),
                  MakeClaim(2, nChair, scene.discard, {scene.pengTiles[0], scene.pengTiles[1]}),
                  MakeClaim(2, 0, nTile, {nTile, nTile, nTile}, GANG_ON_DISCARD)})
            {
                EXPECT_EQ(table.CheckPengRequest(request), 0);
                EXPECT_EQ(table.CheckChiRequest(request), 0);
                EXPECT_EQ(table.CheckGangRequest(request), 0);
                EXPECT_EQ(table.CheckConcealedGangRequest(request), 0);
                EXPECT_EQ(table.CheckFlowerRequest(request), 0);
                EXPECT_EQ(table.CheckHuRequest(request), 0);
            }
            EXPECT_EQ(table.ApplyPeng(MakeClaim(nChair, 0, nTile, {nTile, nTile})), 0);
            EXPECT_EQ(table.DrawCard(nChair), -1);
            EXPECT_EQ(table.CanPeng(nChair, nTile), 0);
            EXPECT_EQ(table.CanSelfDrawnHu(nChair, nTile), 0);
        }
    }
    // Nothing moved: the peng is still there to take.
    EXPECT_EQ(table.CheckPengRequest(scene.Peng()), 1);
    // No wall has been laid out on this table, so there is nothing to draw and -1 stands for no
    // tile.
    CMahjongTestTable empty;
    EXPECT_EQ(empty.DrawCard(0), -1);
    EXPECT_EQ(empty.DrawReplacement(0), -1);
    EXPECT_EQ(empty.SkipWallCard(), -1);
}

}  // namespace
