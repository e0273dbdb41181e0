// The operation bar, the claims and the requests they send.

#include "TablePlayFixture.h"

#include "game/table/TableSceneRules.h"

namespace {

// A hand for chair 0: two ma of colour 0 (4, 11), shi and xiang (1, 2), a
// jiang (0), and plain cards of the other colours.
const std::vector<int> kHand = { 4, 11, 1, 2, 0, 33, 34, 37, 38, 60, 61, 62, 64, 65, 89, 90, 92, 93, 94, 96 };

class ClaimsTest : public TablePlayTest {
protected:
    // Dealt, the deal over, and the banker's first card (a ma of colour 0,
    // id 18) open at chair 1 with the given bits for chair 0.
    void DealAndTurn(int nBits, int nOpen = 18)
    {
        Start(0);
        GameSnapshot snapshot = MakeSnapshot(1, 0, kHand);
        snapshot.blocks.nLastCard = nOpen;
        snapshot.blocks.nLastCardChair = 1;
        snapshot.blocks.anOperation[0] = nBits;
        snapshot.head.nState = 1 | STATE_CLAIMS_WINDOW;
        DeliverStart(snapshot);
        Settle();
        ASSERT_NE(nullptr, m_scene.GetClaimCard());
        ASSERT_EQ(nOpen, m_scene.GetClaimCard()->m_nCard);
        m_app.m_requests.m_sent.clear();
    }
    int BarShown() const { return m_scene.m_pOperateBar && m_scene.m_pOperateBar->IsEntityVisible(); }
};

}  // namespace

TEST_F(ClaimsTest, TheButtonsShownForEachOffer)
{
    struct Case { int nBits; uint32_t nRoomFlags; int nMask; int bBar; };
    const Case cases[] = {
        { OPBIT_PASS, 0, 0x01, 1 },
        { OPBIT_CHI | OPBIT_PASS, 0, 0x03, 1 },
        { OPBIT_PENG | OPBIT_PASS | OPBIT_HU, 0, 0x15, 1 },
        { OPBIT_PENG | OPBIT_PASS, ROOM_FLAG_NO_AUTO_PENG, 0x05, 1 },
        { OPBIT_PENG | OPBIT_PASS, 0, 0, 0 },          // automatic: the bar goes at once
        { OPBIT_GANG | OPBIT_PASS, ROOM_FLAG_NO_AUTO_PENG, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nBits);
        m_app.m_nRoomFlags = c.nRoomFlags;
        if (!m_bStarted)
            DealAndTurn(0);
        m_scene.HideOperateButtons();
        m_scene.ShowOperateButtons(c.nBits);
        int nMask = 0;
        for (int i = 0; i < OP_BUTTON_COUNT; ++i)
            nMask |= m_scene.IsOperateButtonOn(i) << i;
        EXPECT_EQ(c.nMask, nMask);
        EXPECT_EQ(c.bBar, BarShown());
    }
}

TEST_F(ClaimsTest, AutomaticPengGoesOut2000MsAfterTheOffer)
{
    DealAndTurn(0);
    m_scene.ShowOperateButtons(OPBIT_PENG | OPBIT_PASS);
    EXPECT_FALSE(BarShown());
    // Timed actions step with the 30 ms frames.
    Run(1960);
    EXPECT_EQ(0, m_app.m_requests.Count(GAME_REQ_PENG));
    Run(100);
    ASSERT_EQ(1, m_app.m_requests.Count(GAME_REQ_PENG));
    const SentRequest& peng = m_app.m_requests.m_sent.back();
    EXPECT_EQ(1, peng.nOwner);
    EXPECT_EQ(18, peng.nCard);
    EXPECT_EQ(4, peng.anCards[0]);
    EXPECT_EQ(11, peng.anCards[1]);
}

TEST_F(ClaimsTest, PengAndGangBothScheduledAndEachChecksItself)
{
    // Three ma held: the peng is refused by its own check, the gang goes out.
    Start(0);
    std::vector<int> hand = kHand;
    hand[4] = 25;
    GameSnapshot snapshot = MakeSnapshot(1, 0, hand);
    snapshot.blocks.nLastCard = 18;
    snapshot.blocks.nLastCardChair = 1;
    snapshot.head.nState = 1 | STATE_CLAIMS_WINDOW;
    DeliverStart(snapshot);
    Settle();
    m_app.m_requests.m_sent.clear();
    m_scene.ShowOperateButtons(OPBIT_PENG | OPBIT_GANG | OPBIT_PASS);
    Run(2100);
    EXPECT_EQ(std::vector<uint32_t>{ GAME_REQ_GANG }, m_app.m_requests.Ids());
    EXPECT_TRUE(m_app.ChatHas("游戏操作失败"));
    const SentRequest& gang = m_app.m_requests.m_sent.back();
    EXPECT_EQ(4, gang.anCards[0]);
    EXPECT_EQ(11, gang.anCards[1]);
    EXPECT_EQ(25, gang.anCards[2]);
}

TEST_F(ClaimsTest, ClaimRepliesSetThePendingOperation)
{
    struct Case { uint32_t nCode; int nPending; int bAccepted; const char* pszLine; };
    const Case cases[] = {
        { REPLY_CLAIM_ACCEPTED, PENDING_PENG, 1, nullptr },
        { REPLY_SUCCESS, PENDING_CLAIMS, 0, nullptr },
        { REPLY_FAILED, PENDING_CLAIMS, 0, "碰牌失败!" },
        { REPLY_SEND_FAILED, PENDING_CLAIMS, 0, "碰牌失败!" },
    };
    DealAndTurn(OPBIT_PENG | OPBIT_PASS | OPBIT_HU);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nCode);
        m_scene.m_nPending = PENDING_CLAIMS;
        m_scene.m_bRequestAccepted = 0;
        m_app.m_chat.clear();
        m_app.m_requests.m_codes[GAME_REQ_PENG] = c.nCode;
        m_scene.OnGameMessage(TMSG_PENG, nullptr, 0);
        EXPECT_EQ(c.nPending, m_scene.m_nPending);
        EXPECT_EQ(c.bAccepted, m_scene.m_bRequestAccepted);
        EXPECT_EQ(c.bAccepted, m_scene.m_pWaitIndicator->IsVisible());
        EXPECT_EQ(c.pszLine ? 1 : 0, c.pszLine ? m_app.ChatHas(c.pszLine) : static_cast<int>(!m_app.m_chat.empty()));
    }
}

TEST_F(ClaimsTest, AnAcceptedClaimIsNotAskedAgainWhenTheCountdownRunsOut)
{
    DealAndTurn(OPBIT_PENG | OPBIT_PASS | OPBIT_HU);
    m_app.m_requests.m_codes[GAME_REQ_PENG] = REPLY_CLAIM_ACCEPTED;
    m_scene.OnGameMessage(TMSG_PENG, nullptr, 0);
    ASSERT_EQ(PENDING_PENG, m_scene.m_nPending);
    m_scene.m_pCountdown->SetValue(1);
    Tick();
    Tick();
    m_scene.OnGameMessage(CTableScene::TMSG_MAIN_ACTION, nullptr, 0);
    EXPECT_EQ(1, m_app.m_requests.Count(GAME_REQ_PENG));
    EXPECT_EQ(static_cast<size_t>(1), m_app.m_requests.m_sent.size());
}

TEST_F(ClaimsTest, ChiChoiceSendsTheMeldOfTheClickedCard)
{
    // Open: shi of colour 0 (id 8) at chair 1; chair 0 holds jiang 0, xiang 2 and shi 1.
    DealAndTurn(OPBIT_CHI | OPBIT_PASS, 8);
    m_app.m_requests.m_codes[GAME_REQ_CHI] = REPLY_CLAIM_ACCEPTED;
    m_scene.OnGameMessage(TMSG_CHI, nullptr, 0);
    CSeatArea* pOwn = m_scene.GetOwnSeat();
    ASSERT_EQ(SEAT_MODE_CHI, pOwn->m_nMode);
    CCardSprite* pXiang = pOwn->FindHeld(2);
    ASSERT_NE(nullptr, pXiang);
    EXPECT_TRUE(pXiang->m_bChiCandidate);
    EXPECT_EQ(0, m_scene.OnGameMessage(TMSG_CHI_CLICK, pXiang, 0));   // keeps the sprite
    ASSERT_EQ(1, m_app.m_requests.Count(GAME_REQ_CHI));
    const SentRequest& chi = m_app.m_requests.m_sent.back();
    EXPECT_EQ(8, chi.nCard);
    EXPECT_EQ(MELD_CHI_RUN, chi.nMeldType);
    EXPECT_EQ(PENDING_CHI, m_scene.m_nPending);
    EXPECT_EQ(MELD_CHI_RUN, m_scene.m_savedChi.type);
    // The chi button toggles back from cancel.
    m_scene.OnGameMessage(TMSG_CHI, nullptr, 0);
    m_scene.OnGameMessage(TMSG_CHI, nullptr, 0);
    EXPECT_EQ(SEAT_MODE_NORMAL, pOwn->m_nMode);
}

TEST_F(ClaimsTest, AChiThatDoesNotCompleteTheCardIsNotSent)
{
    DealAndTurn(OPBIT_CHI | OPBIT_PASS, 8);
    m_scene.DoChi(MakeMeld(MELD_CHI_PAIR, 1, 8, 2));    // shi with xiang
    m_scene.DoChi(MakeMeld(MELD_CHI_RUN, 1, 9, 0, 2));  // not the open card
    EXPECT_EQ(0, m_app.m_requests.Count(GAME_REQ_CHI));
}

TEST_F(ClaimsTest, GangByHeldCopies)
{
    // Ma 4 and 11 are held, the open card is ma 18; the jiang 0 becomes the
    // third ma 25 and then the second is given up.
    struct Case { int nFrom; int nTo; uint32_t nRequest; };
    const Case cases[] = {
        { 0, 25, GAME_REQ_GANG },   // three held
        { 25, 0, 0 },               // two held: refused
        { 11, 32, 0 },              // one held: refused
    };
    DealAndTurn(OPBIT_GANG | OPBIT_PASS | OPBIT_HU);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nFrom);
        m_app.m_requests.m_sent.clear();
        m_app.m_chat.clear();
        m_scene.GetOwnSeat()->FindHeld(c.nFrom)->m_nCard = c.nTo;
        m_scene.OnGameMessage(TMSG_GANG, nullptr, 0);
        EXPECT_EQ(c.nRequest ? 1 : 0, static_cast<int>(m_app.m_requests.m_sent.size()));
        EXPECT_EQ(c.nRequest ? 0 : 1, m_app.ChatHas("游戏操作失败"));
    }
}

TEST_F(ClaimsTest, PassNeedsAnOpenCard)
{
    DealAndTurn(OPBIT_PASS);
    m_scene.OnGameMessage(TMSG_PASS, nullptr, 0);
    ASSERT_EQ(1, m_app.m_requests.Count(GAME_REQ_PASS));
    EXPECT_EQ(1, m_app.m_requests.m_sent.back().nOwner);
    EXPECT_FALSE(BarShown());
    m_scene.GetSeat(1)->SettleOpenCards();
    m_scene.DoPass();
    EXPECT_EQ(1, m_app.m_requests.Count(GAME_REQ_PASS));
    EXPECT_TRUE(m_app.ChatHas("过牌失败,没有可操作牌!"));
}
