/*
 * Drives one seat of a started table scene and checks where its cards go: held, open to claims,
 * laid down in meld columns, passed, or back in the wall. Cards are taken from the wall by id and
 * handed to a seat, then a seat method is called and the sprites, columns and queued messages are
 * inspected. Since the sprites belong to the scene and are moved between seats, a claim is checked
 * on both sides, the seat that gains the card and the one that loses it.
 */
#include "TableSceneFixture.h"

#include "engine/PictureEntity.h"

namespace {

// Builds a card id from kind 0 to 3, shape 1 to 7 and copy k 0 to 3. CardOf(0, 4, 1) is 0 + 3 + 7
// = 10, the second copy of the shape with id 3.
int CardOf(int nKind, int nShape, int k = 0)
{
    return nKind * 28 + nShape - 1 + 7 * k;
}

struct SeatAreaTest : TableSceneTest
{
    void SetUp() override
    {
        RegisterPictures();
        Start(0);
        // The seat is looked up after Start, and SetUp runs anew for each test, so the pointer
        // belongs to the scene of the current test.
        m_pOwn = m_scene.GetOwnSeat();
    }
    // The own seat takes the cards and lays them out.
    void Deal(std::initializer_list<int> ids)
    {
        for (int nId : ids)
            m_pOwn->TakeCard(m_scene.TakeFromWall(nId));
        // One layout after the last card is enough, as the tests look at the hand only once it is
        // complete.
        m_pOwn->LayoutCards();
    }
    // A card of the chair open to claims.
    CCardSprite* Open(int nChair, int nId)
    {
        CCardSprite* pCard = m_scene.TakeFromWall(nId);
        // The card has to belong to the seat before that seat can release it as its open card.
        m_scene.GetSeat(nChair)->TakeCard(pCard);
        m_scene.GetSeat(nChair)->ReleaseOpenCard(pCard);
        return pCard;
    }
    // The game messages queued since the last call.
    std::vector<MessageRecord> Queued()
    {
        std::vector<MessageRecord> out;
        // A record with message number 0 marks the empty queue and ends the loop, so calling this
        // also discards whatever was waiting.
        for (MessageRecord r = m_scene.GetGameWorld().PopMessage(); r.m_nMessage; r = m_scene.GetGameWorld().PopMessage())
            out.push_back(r);
        return out;
    }

    CSeatArea* m_pOwn = nullptr;
};

}  // namespace

TEST_F(SeatAreaTest, MeldsOpenColumnsWithTheirCardsPointsAndClaimedMark)
{
    CCardSprite* pClaimed = Open(3, CardOf(0, 4, 0));
    ASSERT_EQ(pClaimed->m_nState, CARD_OPEN);
    Deal({ CardOf(0, 4, 1), CardOf(0, 4, 2), CardOf(0, 1, 0), CardOf(0, 1, 1), CardOf(1, 7, 0), CardOf(2, 3) });
    const int nHeldBefore = m_pOwn->m_nHeld;
    m_pOwn->AddMeld(CardOf(0, 4, 0), CardOf(0, 4, 1), CardOf(0, 4, 2), -1, 3, MELD_PENG, 0);
    ASSERT_EQ(m_pOwn->m_nMeldColumns, 1);
    // Three cards form the meld but the hand shrinks by two, because the claimed card comes from
    // chair 3.
    EXPECT_EQ(m_pOwn->m_nHeld, nHeldBefore - 2);
    EXPECT_EQ(m_pOwn->GetMeldColumn(0).nCount, 3);
    EXPECT_EQ(m_pOwn->GetMeldColumn(0).nPoints, 1);
    EXPECT_EQ(pClaimed->m_nState, CARD_IN_MELD);
    EXPECT_EQ(pClaimed->m_nOwner, 0);
    EXPECT_TRUE(pClaimed->m_bClaimed);
    EXPECT_EQ(m_scene.GetSeat(3)->GetCardCount(), 0);

    // Two 将 share a column, a 兵 starts its own; each a point, shown at 0.7.
    m_pOwn->AddMeld(CardOf(0, 1, 0), -1, -1, -1, 0, MELD_SINGLE, 0);
    m_pOwn->AddMeld(CardOf(0, 1, 1), -1, -1, -1, 0, MELD_SINGLE, 0);
    m_pOwn->AddMeld(CardOf(1, 7, 0), -1, -1, -1, 0, MELD_SINGLE, 0);
    // One column for the peng, one shared by the two 将 and one for the 兵.
    ASSERT_EQ(m_pOwn->m_nMeldColumns, 3);
    EXPECT_EQ(m_pOwn->GetMeldColumn(1).nCount, 2);
    EXPECT_EQ(m_pOwn->GetMeldColumn(1).nPoints, 2);
    EXPECT_EQ(m_pOwn->GetMeldColumn(2).nCount, 1);
    EXPECT_DOUBLE_EQ(m_pOwn->GetMeldColumn(1).apCards[1]->m_pPicture->GetAlpha(), 0.7);

    // The fourth copy onto the exposed peng: row 3 of its column, no new column.
    Open(3, CardOf(0, 4, 3));
    m_pOwn->AddMeld(CardOf(0, 4, 3), -1, -1, -1, 3, MELD_GANG_ON_PENG, 0);
    EXPECT_EQ(m_pOwn->m_nMeldColumns, 3);
    EXPECT_EQ(m_pOwn->GetMeldColumn(0).nCount, 4);
    // The exposed peng was worth 1 point; with the fourth card the same column is worth 6.
    EXPECT_EQ(m_pOwn->GetMeldColumn(0).nPoints, 6);
    EXPECT_EQ(m_pOwn->GetMeldColumn(0).apCards[3]->m_nCard, CardOf(0, 4, 3));
    // Melds are counted by declaration and not by column: the peng, three singles and the fourth
    // card make five, although there are three columns.
    EXPECT_EQ(m_pOwn->m_melds.size(), 5u);

    // Restored from the wall: four held at the deal.
    CSeatArea* pTop = m_scene.GetSeat(2);
    // These cards were not dealt to the seat beforehand. The source chair is the seat itself, so
    // no card carries the claimed mark, and the column is worth 8 points.
    pTop->AddMeld(CardOf(3, 2, 0), CardOf(3, 2, 1), CardOf(3, 2, 2), CardOf(3, 2, 3), 2, MELD_DEALT_FOUR, 1);
    EXPECT_EQ(pTop->GetMeldColumn(0).nCount, 4);
    EXPECT_EQ(pTop->GetMeldColumn(0).nPoints, 8);
    EXPECT_FALSE(pTop->GetMeldColumn(0).apCards[0]->m_bClaimed);
}

TEST_F(SeatAreaTest, AChiPairPutsTheHeldCardUnderTheClaimedOne)
{
    Open(3, CardOf(0, 3, 0));
    Deal({ CardOf(0, 3, 1), CardOf(2, 5) });
    m_pOwn->AddMeld(CardOf(0, 3, 0), CardOf(0, 3, 1), -1, -1, 3, MELD_CHI_PAIR, 0);
    ASSERT_EQ(m_pOwn->m_nMeldColumns, 1);
    const MeldColumn& column = m_pOwn->GetMeldColumn(0);
    EXPECT_EQ(column.nCount, 2);
    EXPECT_EQ(column.nPoints, 0);
    // The order in the column differs from the order of the arguments: the claimed card is passed
    // first but ends up second.
    EXPECT_EQ(column.apCards[0]->m_nCard, CardOf(0, 3, 1));
    EXPECT_EQ(column.apCards[1]->m_nCard, CardOf(0, 3, 0));
}

TEST_F(SeatAreaTest, ChiOptionsMustLeaveAFreeCardAndMarkTheirCandidates)
{
    Open(3, CardOf(0, 4, 0));   // 车 of kind 0
    // With the open shape 4 the hand can form the run 4, 5, 6 or the pair 4, 4. The card of kind 1
    // fits neither and remains as the free card in both cases.
    Deal({ CardOf(0, 5), CardOf(0, 6), CardOf(0, 4, 1), CardOf(1, 2) });
    ASSERT_EQ(m_pOwn->ShowChiOptions(), 1);
    EXPECT_EQ(m_pOwn->m_nMode, SEAT_MODE_CHI);
    EXPECT_EQ(m_pOwn->m_chiOptions.size(), 2u);
    for (int nId : { CardOf(0, 5), CardOf(0, 6), CardOf(0, 4, 1) })
        EXPECT_TRUE(m_pOwn->FindHeld(nId)->m_bChiCandidate) << nId;
    CCardSprite* pFree = m_pOwn->FindHeld(CardOf(1, 2));
    EXPECT_FALSE(pFree->m_bChiCandidate);
    // A card outside all options is dimmed and locked, so that it cannot be moved while a chi is
    // being chosen.
    EXPECT_FALSE(pFree->m_bMovable);
    EXPECT_DOUBLE_EQ(pFree->m_pPicture->GetAlpha(), 0.5);
    ASSERT_NE(m_pOwn->FindChiOption(CardOf(0, 6)), nullptr);
    EXPECT_EQ(m_pOwn->FindChiOption(CardOf(0, 6))->type, MELD_CHI_RUN);
    EXPECT_EQ(m_pOwn->FindChiOption(CardOf(1, 2)), nullptr);
    m_pOwn->HideChiOptions();
    EXPECT_EQ(m_pOwn->m_nMode, SEAT_MODE_NORMAL);
    // Leaving the mode must undo the lock, or the card would stay stuck in the hand.
    EXPECT_TRUE(pFree->m_bMovable);
}

TEST_F(SeatAreaTest, AChiThatWouldUseUpTheHandIsNotOffered)
{
    Open(3, CardOf(0, 4, 0));
    // The run 4, 5, 6 would take both other cards. A 将 does not count as a free card, so the
    // option is dropped.
    Deal({ CardOf(0, 5), CardOf(0, 6), CardOf(1, 1) });   // the rest is a 将
    EXPECT_EQ(m_pOwn->ShowChiOptions(), 0);
    EXPECT_EQ(m_pOwn->m_nMode, SEAT_MODE_NORMAL);
    EXPECT_TRUE(m_pOwn->m_chiOptions.empty());
}

TEST_F(SeatAreaTest, InDiscardModeJiangAndBingAreDarkAndTheFirstFreeCardIsAutoDiscarded)
{
    Deal({ CardOf(0, 1), CardOf(0, 7), CardOf(1, 3), CardOf(2, 6) });
    // Messages from the start and the deal are thrown away here, so that the single message
    // expected below can come only from AutoDiscard.
    Queued();
    m_pOwn->EnterDiscardMode();
    CCardSprite* pJiang = m_pOwn->FindHeld(CardOf(0, 1));
    CCardSprite* pXiang = m_pOwn->FindHeld(CardOf(1, 3));
    EXPECT_FALSE(pJiang->m_bSelectable);
    EXPECT_DOUBLE_EQ(pJiang->m_pPicture->GetAlpha(), 0.5);
    // Without a click handler the 将 cannot start a discard, whatever its picture shows.
    EXPECT_EQ(pJiang->GetControlRecord()->GetHandler(INPUT_CLICK), nullptr);
    EXPECT_TRUE(pXiang->m_bSelectable);
    ASSERT_NE(pXiang->GetControlRecord()->GetHandler(INPUT_CLICK), nullptr);
    EXPECT_EQ(pXiang->GetControlRecord()->GetHandler(INPUT_CLICK)->m_nMessage, CARD_MSG_DISCARD_CLICK);
    // The 将 and the 兵 lie before it in the deal, yet the choice falls on the 象, the first card
    // that may be discarded.
    ASSERT_EQ(m_pOwn->AutoDiscard(), 1);
    std::vector<MessageRecord> queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].m_nMessage, TMSG_AUTO_DISCARD);
    EXPECT_EQ(queued[0].m_pData, pXiang);
    // A click on the chosen card asks the scene to discard it.
    m_scene.GetGameWorld().SendToControl(pXiang->GetControlId(), CARD_MSG_DISCARD_CLICK, pXiang, 0);
    // The click is delivered to the card's control, which answers by queueing a request; the scene
    // does the discarding when it handles that message.
    queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].m_nMessage, TMSG_DISCARD_CLICK);
    m_pOwn->LeaveDiscardMode();
    EXPECT_DOUBLE_EQ(pJiang->m_pPicture->GetAlpha(), 1.0);
}

TEST_F(SeatAreaTest, OpenCardsSettleIntoDeclaredMeldsOrThePassedRows)
{
    CSeatArea* pLeft = m_scene.GetSeat(1);
    CCardSprite* pJiang = Open(1, CardOf(2, 1));
    pLeft->SettleOpenCards();
    // A 将 that nobody claims is declared as a meld of its own seat instead of joining the passed
    // cards.
    EXPECT_EQ(pJiang->m_nState, CARD_IN_MELD);
    EXPECT_EQ(pLeft->m_nMeldColumns, 1);
    CCardSprite* pPlain = Open(1, CardOf(2, 4));
    pLeft->SettleOpenCards();
    EXPECT_EQ(pPlain->m_nState, CARD_PASSED);
    EXPECT_EQ(pPlain->m_nColumn, 0);
    CCardSprite* pSecond = Open(1, CardOf(3, 5));
    pLeft->SettleOpenCards();
    EXPECT_EQ(pSecond->m_nColumn, 1);
    // The count is two, since the 将 settled first went to a meld column and took no passed slot.
    EXPECT_EQ(pLeft->m_nPassed, 2);
    const SeatPoint slot = pLeft->GetPassedSlot(1);
    EXPECT_EQ(pSecond->m_pPicture->GetX(), slot.x);
    EXPECT_EQ(pSecond->m_pPicture->GetY(), slot.y);
    EXPECT_EQ(pSecond->m_pPicture->GetZ(), 701);
}

TEST_F(SeatAreaTest, HoveringAnOwnCardSoundsAndColoursIt)
{
    Deal({ CardOf(0, 2), CardOf(0, 3) });
    CCardSprite* pCard = m_pOwn->FindHeld(CardOf(0, 3));
    // Sounds made while dealing are dropped, so the list holds just what the hover causes.
    m_sounds.m_played.clear();
    m_scene.GetGameWorld().SendToControl(pCard->GetControlId(), INPUT_ENTER, nullptr, 0);
    ASSERT_EQ(m_sounds.m_played.size(), 1u);
    EXPECT_EQ(m_sounds.m_played[0], "C:\\vmbq\\sound\\Common\\接触到牌.wav");
    EXPECT_EQ(CPictureEntity(pCard->m_pPicture).GetBackColor(), 0x50ff0000u);
    EXPECT_DOUBLE_EQ(pCard->m_pPicture->GetAlpha(), 0.8);
    m_scene.GetGameWorld().SendToControl(pCard->GetControlId(), INPUT_LEAVE, nullptr, 0);
    // Leaving must take the tint off again; the entity is wrapped afresh to read the colour now on
    // the picture.
    EXPECT_EQ(CPictureEntity(pCard->m_pPicture).GetBackColor(), COLOR_NONE);
    // Another player's card is not the player's to touch.
    CCardSprite* pOther = m_scene.TakeFromWall(CardOf(1, 2));
    m_scene.GetSeat(2)->TakeCard(pOther);
    m_sounds.m_played.clear();
    m_scene.GetGameWorld().SendToControl(pOther->GetControlId(), INPUT_ENTER, nullptr, 0);
    EXPECT_TRUE(m_sounds.m_played.empty());
    EXPECT_FALSE(pOther->m_bHovered);
}

TEST_F(SeatAreaTest, MarksStandAtTheirSpots)
{
    const int w = 1024, h = 768;
    m_scene.MarkReady(0);
    EXPECT_TRUE(m_pOwn->m_pReady->IsVisible());
    EXPECT_EQ(m_pOwn->m_pReady->GetX(), w / 2);
    // The ready mark of the own seat is centred on the screen and 180 above its lower edge: 512,
    // 588.
    EXPECT_EQ(m_pOwn->m_pReady->GetY(), h - 180);
    EXPECT_EQ(m_pOwn->m_pReady->GetZ(), 8000);
    // Offsets from the seat's stamp spot differ by chair: 0 and 2 shift the mark 42 to the left, 1
    // moves it up by 42 and right by 5, and 3 moves it down by 47.
    struct { int nChair, dx, dy; } const offsets[] = { { 0, -42, 0 }, { 1, 5, -42 }, { 2, -42, 0 }, { 3, 0, 47 } };
    for (const auto& o : offsets) {
        CSeatArea* pSeat = m_scene.GetSeat(o.nChair);
        pSeat->ShowDisconnected(1);
        const SeatPoint stamp = pSeat->GetStampSpot();
        EXPECT_EQ(pSeat->m_pDisconnected->GetX(), stamp.x + o.dx) << o.nChair;
        EXPECT_EQ(pSeat->m_pDisconnected->GetY(), stamp.y + o.dy) << o.nChair;
        EXPECT_TRUE(pSeat->m_pDisconnected->IsVisible());
        pSeat->ShowDisconnected(0);
        EXPECT_FALSE(pSeat->m_pDisconnected->IsVisible());
    }
    // While the settlement box shows, only the flag is set.
    CSeatArea* pRight = m_scene.GetSeat(3);
    // The box has to be shown before the mark is asked for, as the scene looks at it in MarkReady.
    m_scene.m_pResultBox->Show();
    m_scene.MarkReady(3);
    EXPECT_EQ(m_scene.m_abReady[3], 1);
    EXPECT_FALSE(pRight->m_pReady->IsVisible());
    EXPECT_EQ(pRight->m_nTextColor, PLATE_TEXT_COLOR);
}

TEST_F(SeatAreaTest, ResetTableReturnsEveryCardToTheWall)
{
    Deal({ CardOf(0, 2), CardOf(0, 3), CardOf(1, 4) });
    // The reset has to collect an open card of another seat as well as the held ones, and clear a
    // pending count that is not zero.
    Open(2, CardOf(3, 3));
    m_scene.m_nPending = 3;
    m_scene.ResetTable();
    EXPECT_EQ(m_scene.GetWallCount(), kCardCount);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_scene.GetSeat(i)->GetCardCount(), 0);
    // No sprite answers to the old card id any more, while lookup by index still works; the sprite
    // at index 40 is back face down at x 512 - 80 + 117 = 549.
    EXPECT_EQ(m_scene.FindCardSprite(CardOf(0, 2)), nullptr);
    EXPECT_EQ(m_scene.m_nPending, 0);
    CCardSprite* pCard = m_scene.GetCardSprite(40);
    EXPECT_EQ(pCard->m_pPicture->GetX(), 1024 / 2 - 80 + 117);
    EXPECT_EQ(pCard->m_pPicture->GetZ(), 160);
    EXPECT_FALSE(pCard->m_bFaceUp);
}
