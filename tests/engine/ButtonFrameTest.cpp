// Button frames: piece layout, slots, fading with the pointer, and the
// core's reset of a frame's picture buttons.

#include "engine/ButtonFrame.h"

#include "engine/GameBase.h"
#include "engine/PictureEntity.h"

#include "TestImages.h"
#include "WorldFixture.h"

namespace {

// Builds a three-slot frame at 100, 50 inside a whole game object, because the reset test goes
// through the core's system callback. Tests place recording buttons in the slots and then check
// positions, parent links, enabled state and the fades waiting in the world. The layout is a
// member, so the address given to the frame stays valid as long as the fixture.
struct ButtonFrameTest : ::testing::Test
{
    ButtonFrameTest()
    {
        m_images.Add("cap", 10, 16, 1, 0x101010);
        m_images.Add("middle", 20, 16, 1, 0x202020);
        m_game.InitParams();
        m_game.SystemInit();
        m_game.InitScreen(400, 300);
        m_layout = { m_game.GetImageFrame("cap", 0), m_game.GetImageFrame("cap", 0), m_game.GetImageFrame("middle", 0) };
        m_pFrame = m_game.CreateButtonFrame(3, &m_layout);
        m_pFrame->MoveTo(100, 50);
        m_pFrame->Layout();
    }
    // The cleanup runs while the clock and images are still alive, since members are destroyed
    // only after this body. They are declared before the game and so also outlive it.
    ~ButtonFrameTest() override { m_game.SystemCleanup(); }

    // Makes a picture button whose widget writes the messages it gets into the log. The widget is
    // installed first, then bound to its picture. Its leave handler sends message 3 back to the
    // widget itself, which the log shows as 1003.
    CControlRecord* MakeButton(std::vector<int>* pLog)
    {
        auto* pWidget = new CRecordingWidget(pLog, 1);
        m_game.GetGameWorld().InstallWidget(pWidget);
        CEntity* pPicture = m_game.CreatePictureEntity(RENDER_TOP_LAYER, 0, 0, m_game.GetImageFrame("middle", 0), "b",
                                                       COLOR_NONE);
        m_game.GetGameWorld().BindControl(pWidget->GetControlRecord(), pPicture, CONTROL_WIDGET_FLAGS);
        pWidget->GetControlRecord()->SetHandler(INPUT_LEAVE, 3, pWidget->GetControlId(), nullptr);
        return pWidget->GetControlRecord();
    }

    CFakeClock m_clock;
    CTestImages m_images;
    CGameBase m_game;
    ButtonFrameLayout m_layout;
    BUTTONFRAME* m_pFrame;
};

TEST_F(ButtonFrameTest, PiecesAndSlotsAreLaidOutFromTheLeftEdge)
{
    CEntity* pFrame = m_pFrame->GetEntity();
    EXPECT_EQ(pFrame->GetWidth(), 80);
    // The width is 10 + 3 * 20 + 10 = 80, centred on x 100, so the frame runs from 60 to 140.
    // Positions are centres: the left cap lies at 60 + 5 = 65, the first middle at 70 + 10 = 80.
    // Slot offsets count from the frame's centre, so slot 0 is 80 - 100 = -20.
    const int expected[] = { 65, 135, 80, 100, 120 };   // left cap, right cap, middles
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m_pFrame->GetPart(i)->GetX(), expected[i]) << i;
    EXPECT_EQ(m_pFrame->GetSlot(0).m_nOffsetX, -20);
    EXPECT_EQ(m_pFrame->GetSlot(2).m_nOffsetX, 20);
}

TEST_F(ButtonFrameTest, SlotsTakeGiveAndForgetButtons)
{
    std::vector<int> log;
    CControlRecord* pButton = MakeButton(&log);
    // Null comes back for a button put into an empty slot and also for a slot out of range, so the
    // result alone does not tell whether the button was placed.
    EXPECT_EQ(m_pFrame->OnButton(1, pButton), nullptr);
    EXPECT_EQ(pButton->m_pEntity->GetX(), 100);
    EXPECT_EQ(pButton->m_pEntity->GetZ(), m_pFrame->GetEntity()->GetZ() + 2);
    EXPECT_EQ(pButton->m_pEntity->GetParent(), m_pFrame->GetEntity());
    EXPECT_EQ(m_pFrame->OnButton(1, pButton), pButton);   // already there: unchanged
    EXPECT_EQ(m_pFrame->OnButton(3, pButton), nullptr);   // out of range
    EXPECT_EQ(m_pFrame->GetButton(-1), nullptr);
    EXPECT_EQ(m_pFrame->OffButton(1), pButton);
    EXPECT_EQ(pButton->m_pEntity->GetParent(), nullptr);
    EXPECT_EQ(m_pFrame->GetButton(1), nullptr);

    m_pFrame->OnButton(0, pButton);
    // The control is deleted without being taken off the frame first. The slot must then read as
    // empty and not hand out the dead record.
    m_game.GetGameWorld().DeleteControl(pButton->m_nControlId);
    EXPECT_EQ(m_pFrame->GetButton(0), nullptr);   // its control is gone
    EXPECT_EQ(m_pFrame->RefreshButtons(), 0);
}

TEST_F(ButtonFrameTest, ResetRestoresPictureButtons)
{
    std::vector<int> log;
    CControlRecord* pButton = MakeButton(&log);
    m_pFrame->OnButton(2, pButton);
    pButton->Enable(0);
    // Spoils the back colour, as the line above spoils the enabled state, so that the reset has
    // both to restore.
    CPictureEntity(pButton->m_pEntity).SetBackColor(COLOR_NONE);
    // Drops what creating and disabling the button logged; the order checked below is then the
    // reset's alone.
    log.clear();
    MessageRecord reset = { 67, m_pFrame, 0 };
    EXPECT_EQ(m_game.OnSystemCallback(&reset), 0);
    EXPECT_EQ(CPictureEntity(pButton->m_pEntity).GetBackColor(), 0u);
    EXPECT_TRUE(pButton->IsEnabled());
    EXPECT_EQ(log, (std::vector<int>{ 1070, 1003 }));   // enabled, then the leave handler
}

TEST_F(ButtonFrameTest, PointerEnteringAndLeavingFadesTheFrame)
{
    std::vector<int> log;
    CControlRecord* pButton = MakeButton(&log);
    m_pFrame->OnButton(0, pButton);
    InputState state = {};
    // The frame covers x 60 to 140, so 200 and 300 miss it and 100 hits. The enter call returns 1
    // even for a miss, so only IsShown and the apply count tell whether a fade began.
    state.m_nX = 200;   // outside
    state.m_nY = 50;
    EXPECT_EQ(m_pFrame->OnPointerEnter(&state), 1);
    EXPECT_FALSE(m_pFrame->IsShown());
    EXPECT_EQ(m_game.GetGameWorld().GetApplyCount(), 0);
    state.m_nX = 100;
    m_pFrame->OnPointerEnter(&state);
    EXPECT_TRUE(m_pFrame->IsShown());
    EXPECT_GT(m_game.GetGameWorld().GetApplyCount(), 0);   // the fade in
    m_pFrame->EnableButtons(0);   // refused while shown
    EXPECT_TRUE(pButton->IsEnabled());
    state.m_nX = 300;
    m_pFrame->OnPointerLeave(&state);
    // The frame counts as hidden at once, before its fade has run, and leaving also disables the
    // buttons, which EnableButtons refused to do while the frame was shown.
    EXPECT_FALSE(m_pFrame->IsShown());
    EXPECT_FALSE(pButton->IsEnabled());
    m_game.GetGameWorld().RunApplies();
    m_game.GetGameWorld().RunApplies();
}

}  // namespace
