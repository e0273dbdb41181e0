/*
 * Drives a whole table scene through a fixture that supplies the scene, the player data, a hosting
 * window that records timers and a sound sink that records file names. Most tests register the
 * pictures, start the scene with a chosen own chair, then move cards, send mouse events or ask for
 * sounds and read the scene's members back. Chairs are the players' numbers, while seats are
 * screen positions that turn with the own chair: 3 is the bottom, 0 the left, 1 the top and 2 the
 * right. Time comes from a fake clock, so frames advance only when a test says so.
 */
#include "TableSceneFixture.h"

#include "game/table/TableText.h"

namespace {

struct Placed {
    const char* pszWhat;
    CEntity* pEntity;
    // A negative z means that the depth is not compared for this row.
    int x, y, z, bVisible;
};

// Card id of (kind, shape) for copy k: kind x 28 + shape - 1 + 7 k.
int CardOf(int nKind, int nShape, int k = 0)
{
    // CardOf(0, 5, 2) is 0 + 4 + 14 = 18. Kinds 0 to 3, shapes 1 to 7 and copies 0 to 3 cover ids
    // 0 to 111; the extra cards cannot be made this way.
    return nKind * 28 + nShape - 1 + 7 * k;
}

}  // namespace

TEST_F(TableSceneTest, ChairsMapToSeatsAroundTheOwnChair)
{
    RegisterPictures();
    for (int nOwn = 0; nOwn < 4; ++nOwn) {
        m_scene.m_nOwnChair = nOwn;
        const int anSeatOfChair[4] = { 3, 0, 1, 2 };   // by (chair - own) mod 4
        for (int nChair = 0; nChair < 4; ++nChair) {
            // The + 4 keeps the remainder from going negative. With own chair 1, chair 0 gives
            // index 3 and so seat 2, on the right.
            const int nSeat = anSeatOfChair[(nChair - nOwn + 4) % 4];
            EXPECT_EQ(m_scene.GetSeatOfChair(nChair), nSeat) << nOwn << " " << nChair;
            EXPECT_EQ(m_scene.GetChairOfSeat(nSeat), nChair) << nOwn << " " << nSeat;
        }
        for (int nBad : { -1, 4, 100 }) {
            EXPECT_EQ(m_scene.GetSeatOfChair(nBad), -1);
            EXPECT_EQ(m_scene.GetChairOfSeat(nBad), -1);
        }
    }
    // With three players the step back from chair 2 passes over chair 1 and lands on 0; with four
    // it is a plain decrement that wraps from 0 to 3.
    m_scene.m_nPlayerCount = 3;
    EXPECT_EQ(m_scene.PrevChairInTurn(2), 0);
    EXPECT_EQ(m_scene.PrevChairInTurn(1), 0);
    m_scene.m_nPlayerCount = 4;
    EXPECT_EQ(m_scene.PrevChairInTurn(2), 1);
    EXPECT_EQ(m_scene.PrevChairInTurn(0), 3);
}

// Adds a parameter to the common fixture, as TEST_P requires; the parameter is the own chair.
class TableLayoutTest : public TableSceneTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(TableLayoutTest, EveryWidgetStandsInItsPlaceAfterSetUp)
{
    RegisterPictures();
    Start(GetParam());
    const int w = 1024, h = 768;
    ASSERT_EQ(m_scene.GetViewWidth(), w);
    ASSERT_EQ(m_scene.GetViewHeight(), h);
    // Goes from seat to chair first, because the scene stores its areas by chair. The expected
    // positions therefore hold for each own chair.
    auto plate = [&](int nSeat) { return m_scene.GetSeat(m_scene.GetChairOfSeat(nSeat))->GetPlate(); };
    auto card = [&](int n) { return m_scene.GetCardSprite(n)->m_pPicture; };
    // The wall is one row of 117 cards, each 2 to the left of the one before and one depth lower:
    // card 116 stands 232 left of card 0 at depth 200 - 116 = 84. The tool buttons along the
    // bottom are 67 apart.
    const Placed table[] = {
        { "own plate", plate(3), w / 2, h - 20, 1000, 1 },
        { "left plate", plate(0), 20, h / 2, 400, 1 },
        { "top plate", plate(1), w / 2, 20, 400, 1 },
        { "right plate", plate(2), w - 20, h / 2, 400, 1 },
        { "start", m_scene.m_pStartButton->GetEntity(), w / 2, h - 180, 7000, 1 },
        { "dialect", m_scene.m_pDialectButton->GetEntity(), w - 35, h - 15, 100, 1 },
        { "mandarin", m_scene.m_pMandarinButton->GetEntity(), w - 35, h - 15, 100, 0 },
        { "screenshot", m_scene.m_pScreenshotButton->GetEntity(), w - 102, h - 15, 100, 1 },
        { "sort", m_scene.m_pSortButton->GetEntity(), w - 169, h - 15, 100, 1 },
        { "auto-play", m_scene.m_pAutoPlayButton->GetEntity(), w - 236, h - 15, 100, 1 },
        { "see cards", m_scene.m_pSeeCardsButton->GetEntity(), 40, h - 15, -1, 0 },
        { "wait", m_scene.m_pWaitIndicator, w / 2, h - 261, 7000, 0 },
        { "glow", m_scene.m_pGlow, -100000, -100000, 5998, 0 },
        { "auto-play label", m_scene.m_pAutoPlayLabel, w / 2, h / 2, 5999, 0 },
        { "base silver", m_scene.m_pBaseSilverPlate, 100, 20, 10000, 0 },
        { "logo", m_scene.m_pLogo, w / 2, h / 2, 10, 1 },
        { "result box", m_scene.m_pResultBox, w / 2, h / 2, 8000, 0 },
        { "drawn stamp", m_scene.m_pDrawnStamp, w / 2, h / 2, -1, 0 },
        { "countdown", m_scene.m_pCountdown->GetEntity(), w / 2, h - 120, 100000, 0 },
        { "first wall card", card(0), w / 2 + 117, h / 2, 200, 1 },
        { "last wall card", card(116), w / 2 - 232 + 117, h / 2, 200 - 116, 1 },
    };
    for (const Placed& p : table) {
        // Ends the test on a missing widget before the lines below dereference it.
        ASSERT_NE(p.pEntity, nullptr) << p.pszWhat;
        EXPECT_EQ(p.pEntity->GetX(), p.x) << p.pszWhat;
        EXPECT_EQ(p.pEntity->GetY(), p.y) << p.pszWhat;
        if (p.z >= 0) {
            EXPECT_EQ(p.pEntity->GetZ(), p.z) << p.pszWhat;
        }
        EXPECT_EQ(p.pEntity->IsVisible(), p.bVisible) << p.pszWhat;
    }
    EXPECT_FALSE(m_scene.m_pOperateBar->IsShown() && m_scene.m_pOperateBar->IsEntityVisible());
    for (int i = 0; i < OP_BUTTON_COUNT; ++i) {
        const AdvancedButtonState& st = m_scene.m_apOperateButtons[i]->GetButtonState();
        // The button pictures lie side by side in one strip, 28 wide, and the messages are
        // consecutive. Button order, strip order and message order have to change together: button
        // 3 reads from x = 84 and sends TMSG_PASS + 3.
        EXPECT_EQ(st.m_image.m_nSrcX, 28 * i);
        EXPECT_EQ(st.m_click.m_nMessage, TMSG_PASS + i);
        EXPECT_FALSE(m_scene.m_apOperateButtons[i]->GetControlRecord()->IsEnabled());
    }
    EXPECT_EQ(m_app.m_nFront, 1);
}

INSTANTIATE_TEST_SUITE_P(OwnChairs, TableLayoutTest, ::testing::Values(0, 1, 2, 3));

TEST_F(TableSceneTest, SeatGeometryFollowsTheSeatInAllFourDirections)
{
    RegisterPictures();
    Start(0);
    struct Expect { int nSeat; SeatPoint anchor, claim, countdown, effect, stamp, corner; };
    const int w = 1024, h = 768;
    // Each seat's points are measured from its own screen edge. The claim spot, for example, lies
    // towards the centre from the hand anchor: 140 up from 670 for the own seat, 150 to the right
    // of 100 for the left one.
    const Expect table[] = {
        { 3, { 512, 670 }, { 512, 530 }, { 762, 670 }, { 512, 550 }, { 387, 748 }, { w / 2 + 125, h - 25 } },
        { 0, { 100, 384 }, { 250, 384 }, { 100, 484 }, { 215, 384 }, { 20, 259 }, { 25, h / 2 + 125 } },
        { 1, { 512, 100 }, { 512, 240 }, { 412, 100 }, { 512, 215 }, { 387, 20 }, { w / 2 + 125, 25 } },
        { 2, { 924, 384 }, { 774, 384 }, { 924, 284 }, { 809, 384 }, { 1004, 509 }, { w - 25, h / 2 - 125 } },
    };
    auto same = [](SeatPoint a, SeatPoint b) { return a.x == b.x && a.y == b.y; };
    for (const Expect& e : table) {
        const CSeatArea* pSeat = m_scene.GetSeat(m_scene.GetChairOfSeat(e.nSeat));
        EXPECT_TRUE(same(pSeat->GetHandAnchor(), e.anchor)) << e.nSeat;
        EXPECT_TRUE(same(pSeat->GetClaimSpot(), e.claim)) << e.nSeat;
        EXPECT_TRUE(same(pSeat->GetCountdownSpot(), e.countdown)) << e.nSeat;
        EXPECT_TRUE(same(pSeat->GetEffectSpot(), e.effect)) << e.nSeat;
        EXPECT_TRUE(same(pSeat->GetStampSpot(), e.stamp)) << e.nSeat;
        EXPECT_TRUE(same(pSeat->GetWinnerCorner(), e.corner)) << e.nSeat;
    }
    // Passed cards in rows near the centre; slot 11 starts the own seat's second row.
    const CSeatArea* pOwn = m_scene.GetOwnSeat();
    EXPECT_TRUE(same(pOwn->GetPassedSlot(11), SeatPoint{ w / 2 - 130, h / 2 + 131 }));
    // GetSeat takes a chair, and with own chair 0 chair 1 sits on the left, which is seat 0.
    EXPECT_TRUE(same(m_scene.GetSeat(1)->GetPassedSlot(5), SeatPoint{ w / 2 + 25 - 178, h / 2 + 27 - 41 }));
}

TEST_F(TableSceneTest, AnotherPlayersHandIsAStackTwoPixelsApart)
{
    RegisterPictures();
    Start(0);
    CSeatArea* pLeft = m_scene.GetSeat(1);   // seat 0
    for (int i = 0; i < 20; ++i)
        pLeft->TakeCard(m_scene.TakeFromWall(i));
    ASSERT_EQ(pLeft->m_nHeld, 20);
    const SeatPoint a = pLeft->GetHandAnchor();
    // The first argument is the position in the stack here, not a hand column. Card 19 lies 19 x 2
    // = 38 below card 0, while x stays on the anchor.
    EXPECT_EQ(pLeft->GetHandSlot(0, 0).y, a.y - 25);
    EXPECT_EQ(pLeft->GetHandSlot(19, 0).y, a.y - 25 + 38);
    EXPECT_EQ(pLeft->GetHandSlot(5, 0).x, a.x);
}

TEST_F(TableSceneTest, EveryCardShowsItsOwnAtlasCell)
{
    RegisterPictures();
    Start(0);
    // One sprite is given each card id in turn, so the atlas lookup is tested without dealing 117
    // cards.
    CCardSprite* pCard = m_scene.GetCardSprite(0);
    pCard->m_bFaceUp = 1;
    pCard->m_nState = CARD_HELD;
    // Holds the cell first seen for each code, -1 until then; later copies of the code have to
    // give the same cell.
    std::vector<int> seenPerCode(kCodeCount, -1);
    for (int nId = 0; nId < kCardCount; ++nId) {
        pCard->m_nCard = nId;
        const int nCode = GetCardCode(nId);
        const int nCell = GetCardAtlasCell(nCode);
        ASSERT_GE(nCell, 0) << nId;
        ASSERT_LE(nCell, 34) << nId;
        if (seenPerCode[nCode] >= 0) {
            EXPECT_EQ(seenPerCode[nCode], nCell);
        }
        seenPerCode[nCode] = nCell;
        pCard->m_nSeat = 3;
        ImageFrameRef frame = pCard->GetFaceFrame();
        // The own seat reads from a strip laid out along x, and the left seat's meld further down
        // from one laid out along y. Cells are 25 wide at a step of 26, so cell 27 starts at 702.
        EXPECT_EQ(frame.m_nSrcX, 26 * nCell) << nId;
        EXPECT_EQ(frame.m_nWidth, 25);
        EXPECT_EQ(frame.m_nImageId, m_scene.GetImageFrame("长牌牌面", 0).m_nImageId);
        pCard->m_nSeat = 0;
        pCard->m_nState = CARD_IN_MELD;
        frame = pCard->GetFaceFrame();
        EXPECT_EQ(frame.m_nSrcY, 26 * nCell) << nId;
        EXPECT_EQ(frame.m_nHeight, 25);
        EXPECT_EQ(frame.m_nImageId, m_scene.GetImageFrame("牌面竖", 0).m_nImageId);
        // The next card begins with the own-hand check, which needs the held state again.
        pCard->m_nState = CARD_HELD;
    }
    // Distinct codes, distinct cells.
    std::vector<int> cells;
    for (int c : seenPerCode)
        if (c >= 0)
            cells.push_back(c);
    // std::unique only finds neighbouring duplicates, so the cells have to be sorted first; an
    // unchanged end means that there were none.
    std::sort(cells.begin(), cells.end());
    EXPECT_EQ(std::unique(cells.begin(), cells.end()), cells.end());
    // Codes run in steps of 8 per kind with 7 shapes in each, so the multiples of 8 are gaps.
    // Cells have no gaps: code 9 gives cell 7, and code 31 gives 3 x 7 + 6 = 27.
    for (int nCode : { -1, 0, 8, 16, 24, 32, 38, 39 })
        EXPECT_EQ(GetCardAtlasCell(nCode), -1) << nCode;
    struct { int nCode, nCell; } const known[] = { { 1, 0 }, { 7, 6 }, { 9, 7 }, { 31, 27 }, { 33, 28 }, { 37, 32 } };
    for (const auto& k : known)
        EXPECT_EQ(GetCardAtlasCell(k.nCode), k.nCell) << k.nCode;
    pCard->m_bFaceUp = 0;
    EXPECT_EQ(pCard->GetFaceFrame().m_nImageId, m_scene.GetImageFrame("牌背", 0).m_nImageId);
}

TEST_F(TableSceneTest, TheOwnHandGroupsByCodeAndKeepsNewCardsInOrder)
{
    RegisterPictures();
    Start(0);
    CSeatArea* pOwn = m_scene.GetOwnSeat();
    // Two 马 of kind 0, a 车 of kind 1, a 士 of kind 0, a third 马.
    const int anDeal[] = { CardOf(0, 5, 0), CardOf(1, 4), CardOf(0, 5, 1), CardOf(0, 2), CardOf(0, 5, 2) };
    for (int nId : anDeal)
        pOwn->TakeCard(m_scene.TakeFromWall(nId));
    ASSERT_EQ(pOwn->m_nColumns, 3);
    EXPECT_EQ(pOwn->GetColumn(0).nRows, 1);   // 士
    EXPECT_EQ(pOwn->GetColumn(1).nRows, 3);   // the three 马
    EXPECT_EQ(pOwn->GetColumn(2).nRows, 1);   // 车 of kind 1
    EXPECT_EQ(GetCardCode(pOwn->GetColumn(2).apCards[0]->m_nCard), GetCardCode(CardOf(1, 4)));
    pOwn->SortHand();
    EXPECT_EQ(pOwn->m_nColumns, 3);
    pOwn->LayoutCards();
    const SeatPoint a = pOwn->GetHandAnchor();
    const CEntity* pTop = pOwn->GetColumn(1).apCards[2]->m_pPicture;
    // The columns are centred on the anchor with integer division: 25 x 3 / 2 is 37, so column 1
    // stands at 512 + 25 - 37 = 500.
    EXPECT_EQ(pTop->GetX(), a.x + 25 - 25 * 3 / 2);
    EXPECT_EQ(pTop->GetY(), a.y - 54);
    EXPECT_EQ(pTop->GetZ(), pOwn->GetPlate()->GetZ() + 4 - 2 + 104);
    const RECT& rc = pOwn->GetHandBounds();
    EXPECT_EQ(rc.left, a.x - 50 - 10);
    EXPECT_EQ(rc.right, a.x + 50 + 10);
    EXPECT_EQ(rc.top, a.y - 91);
    EXPECT_EQ(rc.bottom, a.y);
}

TEST_F(TableSceneTest, DroppingOntoAColumnMovesTheCardAndAFullColumnSendsItBack)
{
    RegisterPictures();
    Start(0);
    CSeatArea* pOwn = m_scene.GetOwnSeat();
    for (int k = 0; k < 4; ++k)
        pOwn->TakeCard(m_scene.TakeFromWall(CardOf(0, 3, k)));   // four 象: one full column
    pOwn->TakeCard(m_scene.TakeFromWall(CardOf(0, 6)));
    pOwn->TakeCard(m_scene.TakeFromWall(CardOf(1, 6)));
    pOwn->LayoutCards();
    // Regrouping counts the columns anew and marks a column of four equal cards, whose cards can
    // then no longer be moved.
    pOwn->RegroupHand();
    ASSERT_EQ(pOwn->m_nColumns, 3);
    ASSERT_TRUE(pOwn->GetColumn(0).bFourSame);
    EXPECT_FALSE(pOwn->GetColumn(0).apCards[0]->m_bMovable);

    CCardSprite* pMoved = pOwn->GetColumn(2).apCards[0];
    const int x1 = pOwn->GetColumn(1).apCards[0]->m_pPicture->GetX();
    const RECT& rc = pOwn->GetHandBounds();
    // Onto column 1: d mod 25 >= 12 there.
    EXPECT_EQ(pOwn->DropCard(pMoved, rc.left + 35 + 25 * 0 + 12, rc.bottom - 10), 1);
    // The dropped card takes the target column's x at once, before any new layout.
    EXPECT_EQ(pMoved->m_pPicture->GetX(), x1);
    pOwn->RegroupHand();
    EXPECT_EQ(pOwn->m_nColumns, 2);
    EXPECT_EQ(pOwn->GetColumn(1).nRows, 2);

    // Onto the four-same column: back home, no change.
    pOwn->LayoutCards();
    // Taken after the new layout, since the hand now has two columns and its cards have shifted.
    const int xHome = pMoved->m_pPicture->GetX(), yHome = pMoved->m_pPicture->GetY();
    EXPECT_EQ(pOwn->DropCard(pMoved, rc.left + 30, rc.bottom - 10), 0);
    EXPECT_EQ(pMoved->m_pPicture->GetX(), xHome);
    EXPECT_EQ(pMoved->m_pPicture->GetY(), yHome);
}

TEST_F(TableSceneTest, ARightButtonDragThroughTheDispatcherRearrangesTheHand)
{
    RegisterPictures();
    Start(0);
    CSeatArea* pOwn = m_scene.GetOwnSeat();
    pOwn->TakeCard(m_scene.TakeFromWall(CardOf(0, 2)));
    pOwn->TakeCard(m_scene.TakeFromWall(CardOf(0, 4)));
    pOwn->TakeCard(m_scene.TakeFromWall(CardOf(0, 6)));
    pOwn->LayoutCards();
    CCardSprite* pLast = pOwn->GetColumn(2).apCards[0];
    const int x0 = pOwn->GetColumn(0).apCards[0]->m_pPicture->GetX();
    const int xStart = pLast->m_pPicture->GetX(), yStart = pLast->m_pPicture->GetY();
    UINT t = 1000;
    // Moves the clock on 30 ms before each tick. A frame follows every mouse event in this test,
    // so the scene handles them one at a time.
    auto frame = [&]() { CFakeClock::Set(t += 30); m_scene.RunFrameTick(); };
    m_scene.OnMouseMove(0, xStart, yStart);
    frame();
    // The card has to be under the pointer before the button goes down, otherwise the press would
    // have nothing to pick up.
    ASSERT_TRUE(pLast->m_bHovered);
    m_scene.OnRButtonDown(0, xStart, yStart);
    frame();
    const RECT& rc = pOwn->GetHandBounds();
    const int xDrop = rc.left + 28;   // column 0's band
    for (int x = xStart; x > xDrop; x -= 5) {
        m_scene.OnMouseMove(0x2, x, yStart - 10);
        frame();
    }
    // The loop stops short of the target whenever the distance is not a multiple of 5, so one more
    // move puts the card exactly on it.
    m_scene.OnMouseMove(0x2, xDrop, yStart - 10);
    frame();
    EXPECT_TRUE(pLast->m_bDragging);
    m_scene.OnRButtonUp(0, xDrop, yStart - 10);
    frame();
    EXPECT_FALSE(pLast->m_bDragging);
    EXPECT_EQ(pOwn->m_bArranged, 1);
    EXPECT_EQ(pOwn->m_nColumns, 2);
    EXPECT_EQ(pLast->m_nColumn, 0);
    // Laid out again: the two-column hand, the moved card on the other one.
    EXPECT_EQ(pLast->m_pPicture->GetX(), pOwn->GetHandSlot(0, 0).x);
    // The moved card may be in either row of column 0; this picks the card in the other row.
    EXPECT_EQ(pOwn->GetColumn(0).apCards[pLast->m_nRow == 0 ? 1 : 0]->m_pPicture->GetX(), pOwn->GetHandSlot(0, 0).x);
    // One column fewer means that the hand is centred anew, so column 0 no longer stands where it
    // began.
    EXPECT_NE(pOwn->GetHandSlot(0, 0).x, x0);
}

TEST_F(TableSceneTest, PlayerNamesAreDrawnAsTextNotMarkup)
{
    // Both names are put in before Start, so that the seats are set up with them.
    strcpy(m_app.m_players[2].szName, "<c=255>boss");
    // The array is filled to its last byte, so the name's length has to come from the array size
    // and not from a search for the end.
    memset(m_app.m_players[3].szName, 'x', sizeof(m_app.m_players[3].szName));   // no terminator
    RegisterPictures();
    Start(0);
    EXPECT_EQ(std::string(m_scene.GetSeat(2)->m_strName.GetString()).find('<'), std::string::npos);
    EXPECT_LE(m_scene.GetSeat(3)->m_strName.GetLength(), 32);
    // Only the opening bracket is replaced, by its full-width form; a closing one alone starts no
    // markup and stays.
    struct { const char* pszIn; const char* pszOut; } const cases[] = {
        { "", "" }, { "abc", "abc" }, { "<b>", "＜b>" }, { "a<<b", "a＜＜b" }, { "名字<", "名字＜" },
    };
    for (const auto& c : cases)
        EXPECT_STREQ(EscapeMarkup(c.pszIn).GetString(), c.pszOut) << c.pszIn;
}

TEST_F(TableSceneTest, AMissingPictureIsLeftOutAndTheSceneGoesOn)
{
    for (const char* pszMissing : { "结算框", "开始按钮", "牌背", "岚川数字3" }) {
        SCOPED_TRACE(pszMissing);
        // A fresh scene and picture set for each name, so nothing loaded in one pass can hide a
        // gap in the next.
        CTableScene scene(&m_app);
        CTestImages images;
        ASSERT_EQ(StartTableScene(scene, m_host, 800, 600, &images, pszMissing), 1);
        scene.ResetTable();
        scene.Layout();
        CFakeClock::Set(5000);
        scene.RunFrameTick();
        EXPECT_EQ(scene.GetSeat(0)->GetPlate() != nullptr, true);
        if (!strcmp(pszMissing, "结算框")) {
            EXPECT_EQ(scene.m_pResultBox, nullptr);
        }
        if (!strcmp(pszMissing, "开始按钮")) {
            EXPECT_EQ(scene.m_pStartButton, nullptr);
        }
        // The pictures are declared after the scene and destroyed before it, so the scene is
        // cleaned up here while both still exist.
        scene.SystemCleanup();
    }
}

TEST_F(TableSceneTest, ChairsAndCardIdsFromOutsideAreCheckedBeforeUse)
{
    RegisterPictures();
    Start(0);
    for (int nBad : { -1, 4, 1000 })
        EXPECT_EQ(m_scene.GetSeat(nBad), nullptr);
    for (int nBad : { -1, 117, 100000 }) {
        EXPECT_EQ(m_scene.GetCardSprite(nBad), nullptr);
        EXPECT_EQ(m_scene.FindCardSprite(nBad), nullptr);
        EXPECT_EQ(m_scene.TakeFromWall(nBad), nullptr);
    }
    // Chair and card are bad in turn: chair 9 with a good card, then chair 1 with card 500. Each
    // call has to return without effect, and the empty sound list below shows that none of them
    // spoke.
    m_scene.MarkReady(7);
    m_scene.SpeakCard(9, 3);
    m_scene.SpeakCard(1, 500);
    m_scene.MoveCountdownTo(-3);
    EXPECT_TRUE(m_sounds.m_played.empty());
    // A dealt card is not taken again from the wall.
    CCardSprite* pCard = m_scene.TakeFromWall(5);
    m_scene.GetSeat(1)->TakeCard(pCard);
    EXPECT_EQ(m_scene.TakeFromWall(5), nullptr);
    // Hand ids outside 0..116 are refused.
    const int anIds[] = { 500 };
    m_scene.GetSeat(1)->SetHandCards(anIds, 1);
    // The refused id leaves the sprite that the seat already holds with its old card.
    EXPECT_EQ(pCard->m_nCard, 5);
    m_scene.MarkReady(2);
    EXPECT_EQ(m_scene.m_abReady[2], 1);
    EXPECT_EQ(m_scene.GetSeat(2)->m_nTextColor, PLATE_READY_COLOR);
}

TEST_F(TableSceneTest, TheRightSeatSpeaksAtTheRightTime)
{
    RegisterPictures();
    Start(0);
    // Expects exactly one sound since the last call and empties the list. None or several give
    // "?", which matches no expected path, so a doubled sound fails as well as a missing one.
    auto played = [&]() {
        std::string s = m_sounds.m_played.size() == 1 ? m_sounds.m_played[0] : std::string("?");
        m_sounds.m_played.clear();
        return s;
    };
    // Keeps the path up to and including the last backslash. Without one, rfind gives npos, npos +
    // 1 wraps to 0 and the folder comes out empty.
    auto folderOf = [](const std::string& s) { return s.substr(0, s.rfind('\\') + 1); };
    m_scene.SpeakClaimNotice(0, MELD_VOICE_PENG);   // heard at the click
    EXPECT_TRUE(m_sounds.m_played.empty());
    m_scene.SpeakClaimNotice(0, MELD_VOICE_CHI);
    EXPECT_EQ(folderOf(played()), "C:\\vmbq\\sound\\男普通\\");
    m_scene.SpeakClaimNotice(1, MELD_VOICE_GANG);
    EXPECT_EQ(played(), "C:\\vmbq\\sound\\女普通\\杠1.wav");
    m_scene.SpeakOwnClaim(MELD_VOICE_GANG);
    EXPECT_EQ(played(), "C:\\vmbq\\sound\\男普通\\杠1.wav");
    // The first flag set decides: heaven before earth, earth before big, and the plain call when
    // none is set. Only the start of the file name is compared.
    struct { int bHeaven, bEarth, bBig; const char* pszPrefix; } const winners[] = {
        { 1, 1, 1, "天胡" }, { 0, 1, 1, "地胡" }, { 0, 0, 1, "大胡" }, { 0, 0, 0, "胡1" },
    };
    for (const auto& w : winners) {
        m_scene.SpeakWinner(2, w.bHeaven, w.bEarth, w.bBig);
        const std::string s = played();
        EXPECT_EQ(s.substr(folderOf(s).size(), strlen(w.pszPrefix)), w.pszPrefix);
    }
    m_scene.SpeakDrawnRound();
    EXPECT_EQ(played(), "C:\\vmbq\\sound\\男普通\\流局.wav");
    // Card 112 is the first of the extra cards.
    m_scene.SpeakCard(3, 112);
    EXPECT_EQ(played(), "C:\\vmbq\\sound\\男普通\\男1.wav");
    m_scene.ToggleVoiceLanguage();
    m_scene.SpeakCard(1, 112);
    EXPECT_EQ(played(), "C:\\vmbq\\sound\\女方言\\男1.wav");
    // The countdown speaks only with this switch on, and even then stays silent at 6.
    m_scene.m_bCountdownVoice = 1;
    m_scene.PlayCountdownVoice(3);
    EXPECT_EQ(played(), "C:\\vmbq\\sound\\Common\\方言\\3.wav");
    m_scene.PlayCountdownVoice(6);
    EXPECT_TRUE(m_sounds.m_played.empty());
}

TEST_F(TableSceneTest, TheCountdownTimerRunsOnTheHostingWindow)
{
    RegisterPictures();
    Start(0);
    m_scene.StartCountdownTimer();
    ASSERT_EQ(m_host.m_timers.size(), 1u);
    EXPECT_EQ(m_host.m_timers[0], std::make_pair(COUNTDOWN_TIMER_ID, COUNTDOWN_TIMER_MS));
    m_scene.KillCountdownTimer();
    EXPECT_EQ(m_host.m_killed, std::vector<UINT>{ COUNTDOWN_TIMER_ID });

    // A shorter tick set for unattended runs; 0 goes back to the second.
    m_scene.SetCountdownTickMs(150);
    m_scene.StartCountdownTimer();
    m_scene.SetCountdownTickMs(0);
    m_scene.StartCountdownTimer();
    ASSERT_EQ(m_host.m_timers.size(), 3u);
    EXPECT_EQ(m_host.m_timers[1].second, 150u);
    EXPECT_EQ(m_host.m_timers[2].second, COUNTDOWN_TIMER_MS);

    // A player who left hides the countdown; it stops ticking as well.
    m_host.m_killed.clear();
    m_scene.HideCountdown();
    EXPECT_EQ(m_host.m_killed, std::vector<UINT>{ COUNTDOWN_TIMER_ID });
}

TEST_F(TableSceneTest, ALowDeviceFixesTheLogicalScreenAtTheDisplaysAspect)
{
    RegisterPictures();
    Start(0);
    // A height of 600 is raised to 720 and the width scaled with it: 1024 x 720 / 600 is 1228 in
    // integers. A height of 670 is already taken as it is.
    struct { int w, h, nLogicalW, nLogicalH; } const cases[] = {
        { 1024, 600, 1024 * 720 / 600, 720 },
        { 1280, 1024, 1280, 1024 },
        { 1280, 670, 1280, 670 },
    };
    for (const auto& c : cases) {
        m_scene.OnDeviceResize(c.w, c.h);
        EXPECT_EQ(m_scene.GetLogicalWidth(), c.nLogicalW) << c.w << "x" << c.h;
        EXPECT_EQ(m_scene.GetLogicalHeight(), c.nLogicalH) << c.w << "x" << c.h;
    }
}

TEST_F(TableSceneTest, MusicChangesOnlyWhenThereIsMusic)
{
    RegisterPictures();
    Start(0);
    // With no music to choose from, both the path and the setting have to stay as they were.
    m_app.m_settings.nMusicCount = 0;
    m_scene.NextMusic();
    EXPECT_STREQ(m_scene.m_szMusicPath, "");
    EXPECT_EQ(m_app.m_settings.nMusic, 0);
    m_app.m_settings.nMusicCount = 3;
    m_scene.NextMusic();
    // Copied into a std::string so that == compares the text and not the addresses. Any of the
    // three names is accepted, because the test does not fix which one is picked.
    const std::string strPath = m_scene.m_szMusicPath;
    EXPECT_TRUE(strPath == "BkSound0.mid" || strPath == "BkSound1.mid" || strPath == "BkSound2.mid") << strPath;
    EXPECT_EQ(m_app.m_settings.nMusic, 1);
}
