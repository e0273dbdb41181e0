// The idle buttons, the start button's place, the tip box and the hidden
// command.

#include "TableSceneFixture.h"

#include <memory>

namespace {

// A state holder whose start record says the table's round.
void SetRound(CGameInfo& info, int nRound)
{
    // The record is zeroed as a whole, so the round is the one value in it that can differ from
    // zero.
    auto pSnapshot = std::make_unique<GameSnapshot>();
    memset(pSnapshot.get(), 0, sizeof(GameSnapshot));
    pSnapshot->head.nTableRound = nRound;
    info.SetStartData(*pSnapshot);
}

}  // namespace

TEST_F(TableSceneTest, TheIdleButtonsFollowWhoMayShowTheOwnCards)
{
    // The last field stands for both language buttons: the Mandarin button is expected to show
    // exactly when the dialect button does not.
    struct Case { int bWatcher, bGranted, bMandarin, bSort, bAutoPlay, bDialectButton; };
    const Case cases[] = {
        { 0, 0, 1, 1, 1, 1 },   // a player in Mandarin: sort, auto-play, the dialect button
        { 0, 0, 0, 1, 1, 0 },   // in the dialect: the Mandarin button
        { 1, 0, 1, 0, 0, 1 },   // a watcher: neither sort nor auto-play
        { 1, 1, 1, 1, 0, 1 },   // a watcher who may see the cards: sort only
    };
    RegisterPictures();
    Start(0);
    for (const Case& c : cases) {
        // Hiding first gives each case the same starting point, so what shows afterwards follows
        // from its own flags, and the screenshot button's fade starts again from 0.
        m_scene.HideIdleButtons();
        m_scene.m_bWatcher = c.bWatcher;
        m_scene.m_bMandarin = c.bMandarin;
        m_app.m_info.SetSeeCardsGranted(c.bGranted);
        m_scene.ShowIdleButtons();
        EXPECT_EQ(m_scene.m_pSortButton->IsEntityVisible(), c.bSort) << c.bWatcher << c.bGranted;
        EXPECT_EQ(m_scene.m_pAutoPlayButton->IsEntityVisible(), c.bAutoPlay) << c.bWatcher << c.bGranted;
        EXPECT_EQ(m_scene.m_pDialectButton->IsEntityVisible(), c.bDialectButton);
        EXPECT_EQ(m_scene.m_pMandarinButton->IsEntityVisible(), !c.bDialectButton);
        EXPECT_TRUE(m_scene.m_pScreenshotButton->IsEntityVisible());
        EXPECT_DOUBLE_EQ(m_scene.m_pScreenshotButton->GetEntity()->GetAlpha(), 0.0);   // fading in
    }
    // 210015 toggles: hidden while the sort button shows, then shown again.
    EXPECT_EQ(m_scene.OnGameMessage(TMSG_IDLE_BUTTONS, nullptr, 0), 1);
    // The last case left the sort button showing, so the first message hides the buttons. The
    // second finds it hidden and brings them back. Reordering the cases so that a plain watcher
    // comes last would break this part.
    EXPECT_FALSE(m_scene.m_pSortButton->IsEntityVisible());
    EXPECT_FALSE(m_scene.m_pScreenshotButton->IsEntityVisible());
    m_scene.OnGameMessage(TMSG_IDLE_BUTTONS, nullptr, 0);
    EXPECT_TRUE(m_scene.m_pSortButton->IsEntityVisible());
}

TEST_F(TableSceneTest, TheStartButtonMovesToTheCornerFromTheSecondRound)
{
    RegisterPictures();
    Start(0);
    // Round 0 puts the button at 512, 588. Rounds 1 and 5 both put it at 904, 668, so the place
    // depends on whether the round is past 0 and not on its number.
    struct { int nRound, x, y; } const cases[] = { { 0, 512, 768 - 180 }, { 1, 1024 - 120, 768 - 100 },
                                                   { 5, 1024 - 120, 768 - 100 } };
    for (const auto& c : cases) {
        // The round has to be in the state holder before Layout runs, because that call is what
        // moves the button.
        SetRound(m_app.m_info, c.nRound);
        m_scene.Layout();
        EXPECT_EQ(m_scene.m_pStartButton->GetEntity()->GetX(), c.x) << c.nRound;
        EXPECT_EQ(m_scene.m_pStartButton->GetEntity()->GetY(), c.y) << c.nRound;
    }
}

TEST_F(TableSceneTest, AWatcherGetsNoStartButtonAndASmallScreenIsFixed)
{
    // Both flags are set before Start, as the expectations are about what startup makes of them.
    m_app.m_bLookOn = 1;
    m_app.m_bSmall = 1;
    RegisterPictures();
    Start(2);
    EXPECT_FALSE(m_scene.m_pStartButton->IsEntityVisible());
    EXPECT_EQ(m_scene.GetLogicalWidth(), 780);
    EXPECT_EQ(m_scene.GetLogicalHeight(), 720);
    EXPECT_EQ(m_scene.GetViewWidth(), 780);
    EXPECT_EQ(m_scene.m_bWatcher, 1);
    EXPECT_EQ(m_scene.m_nOwnChair, 2);
}

TEST_F(TableSceneTest, TheTipBoxShowsAtThePointerAndFadesIn)
{
    RegisterPictures();
    Start(0);
    // The pointer is moved first because the tip box takes its place from the last known position:
    // x stays 300, and y is 200 less half of a height of 40, which is 180.
    m_scene.OnMouseMove(0, 300, 200);
    EXPECT_EQ(m_scene.ShowTip("<c=255>tip"), 0);
    EXPECT_TRUE(m_scene.m_pTipBox->IsVisible());
    EXPECT_EQ(m_scene.m_pTipBox->GetX(), 300);
    EXPECT_EQ(m_scene.m_pTipBox->GetY(), 200 - 40 / 2);
    // No frame has run since ShowTip, so the fade has not yet left 0.
    EXPECT_DOUBLE_EQ(m_scene.m_pTipBox->GetAlpha(), 0.0);
    UINT t = 100;
    // Twelve steps of 30 ms give the fade 360 ms.
    for (int i = 0; i < 12; ++i) {
        CFakeClock::Set(t += 30);
        m_scene.RunFrameTick();
    }
    // The fade ends at 0.8, not at full opacity; the margin accepts values from 0.789 to 0.811.
    EXPECT_NEAR(m_scene.m_pTipBox->GetAlpha(), 0.8, 0.011);
    EXPECT_EQ(m_scene.HideTip(), 1);
    EXPECT_FALSE(m_scene.m_pTipBox->IsVisible());
}

TEST_F(TableSceneTest, ATipTextOnAnImageButtonRaisesTheTipCallbacks)
{
    RegisterPictures();
    Start(0);
    // An empty tip and one of blanks alone must leave the button without hover handlers. The third
    // text is expected to arrive with its outer blanks trimmed.
    struct { const char* pszTip; int bTip; } const cases[] = { { "", 0 }, { "   ", 0 }, { " 排序 ", 1 } };
    for (const auto& c : cases) {
        CImageButton* pButton = m_scene.CreateImageButton("排序按钮", TMSG_SORT, c.pszTip, 4);
        ASSERT_NE(pButton, nullptr);
        CControlRecord* pRecord = pButton->GetControlRecord();
        MessageRecord* pHover = pRecord->GetHandler(INPUT_HOVER);
        EXPECT_EQ(pHover != nullptr, c.bTip != 0) << c.pszTip;
        // The record is null in the two cases without a tip, so its fields are read only under
        // this check.
        if (pHover) {
            EXPECT_EQ(pHover->m_nMessage, 91);
            EXPECT_STREQ(static_cast<const char*>(pHover->m_pData), "排序");
            ASSERT_NE(pRecord->GetHandler(INPUT_HOVER_END), nullptr);
            EXPECT_EQ(pRecord->GetHandler(INPUT_HOVER_END)->m_nMessage, 92);
        }
        // Depth and hidden state are the same with or without a tip.
        EXPECT_EQ(pButton->GetEntity()->GetZ(), 100);
        EXPECT_FALSE(pButton->IsEntityVisible());
    }
    // A name with no registered picture yields null, not an empty button.
    EXPECT_EQ(m_scene.CreateImageButton("没有这张图", TMSG_SORT, "", 4), nullptr);
}

TEST_F(TableSceneTest, TheHiddenCommandPlaysAndFadesItsPictureAway)
{
    RegisterPictures();
    Start(0);
    m_pImages->Add("lumenwisp", 100, 60, 1, 0xFF102030);
    // Earlier sounds are dropped so that the count of one below belongs to the command alone.
    m_sounds.m_played.clear();
    // Counts are compared with this baseline because the started scene already holds entities of
    // its own.
    const int nEntities = m_scene.GetGameWorld().GetEntityCount();
    m_scene.OnHiddenCommand();
    ASSERT_EQ(m_sounds.m_played.size(), 1u);
    EXPECT_EQ(m_sounds.m_played[0], "C:\\vmbq\\sound\\Common\\lumenwisp.mp3");
    EXPECT_EQ(m_scene.GetGameWorld().GetEntityCount(), nEntities + 2);
    UINT t = 100;
    // The loop stops as soon as one of the two new entities is gone. The cap of 400 steps, 12
    // seconds of clock time, turns a picture that never leaves into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 400 && m_scene.GetGameWorld().GetEntityCount() > nEntities + 1; ++i) {
        CFakeClock::Set(t += 30);
        m_scene.RunFrameTick();
    }
    EXPECT_EQ(m_scene.GetGameWorld().GetEntityCount(), nEntities + 1);   // the picture went, the plane stays
}
