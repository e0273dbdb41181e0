// Button widgets: the state and alpha each message leaves, the click
// message they send, and the hover re-test of the control base.

#include "engine/AdvancedButton.h"

#include "engine/ImageButton.h"
#include "engine/InputDispatcher.h"
#include "engine/PictureEntity.h"

#include "TestImages.h"
#include "WorldFixture.h"

namespace {

// Drives one button through three routes: straight into OnMessage, through the dispatcher's mouse
// calls, and through the world by control id. The results are read back as state bits, alpha,
// plane pixels or messages waiting in the world's queue. The world learns the dispatcher's control
// id before the button exists, so the moves and hides in the tests can be followed against the
// pointer.
struct ButtonTest : WorldTest
{
    ButtonTest()
    {
        m_pDispatcher = new CInputDispatcher;
        m_world.InstallWidget(m_pDispatcher);
        m_world.SetDispatcherControlId(m_pDispatcher->GetControlId());
        m_pButton = new CAdvancedButton;
        m_world.InstallWidget(m_pButton);
        // The tests rely on these numbers: clicks queue message 900, the button sits at 50, 40,
        // and its plane is 30 pixels wide, which is the row stride in the pixel test.
        m_pButton->Create(900, 50, 40, 30, 20, 1);
    }
    // Goes round the world's delivery, so the value returned is the button's own answer to the
    // message.
    int Send(int nMessage, void* pData = nullptr)
    {
        MessageRecord record = { nMessage, pData, 0 };
        return m_pButton->OnMessage(&record);
    }
    double Alpha() { return m_pButton->GetEntity()->GetAlpha(); }

    CInputDispatcher* m_pDispatcher;
    CAdvancedButton* m_pButton;
};

TEST_F(ButtonTest, MessagesSetStateAndAlpha)
{
    ASSERT_NE(m_pButton->GetEntity(), nullptr);
    EXPECT_DOUBLE_EQ(Alpha(), 0.8);
    // The rows run in order on one button, each starting from what the row before left. A release
    // clears the state to normal yet keeps alpha at 1.0, because the pointer has not left; only
    // the leave message brings back 0.8. Disabling sets the pressed bit, so a disabled button has
    // the same 0.3 as a held one.
    const struct { int nMessage; int nState; double dAlpha; } steps[] = {
        { EMSG_POINTER_ENTER, BUTTON_OVER, 1.0 },
        { EMSG_LBUTTON_DOWN, BUTTON_OVER | BUTTON_PRESSED, 0.3 },
        { EMSG_LBUTTON_UP, BUTTON_NORMAL, 1.0 },
        { EMSG_POINTER_LEAVE, BUTTON_NORMAL, 0.8 },
        { EMSG_DISABLED, BUTTON_NORMAL | BUTTON_PRESSED, 0.3 },
        { EMSG_ENABLED, BUTTON_NORMAL, 0.8 },
    };
    for (const auto& step : steps) {
        EXPECT_EQ(Send(step.nMessage), 1);
        EXPECT_EQ(m_pButton->GetButtonState().m_nState, step.nState) << step.nMessage;
        EXPECT_DOUBLE_EQ(Alpha(), step.dAlpha) << step.nMessage;
    }
}

TEST_F(ButtonTest, ClicksQueueTheClickMessageForTheCore)
{
    // The move has to come first. The press and release pass only zeros and still reach the
    // button, so the dispatcher goes by what the last move found and not by these arguments.
    m_pDispatcher->OnMouseMove(50, 40, 0);
    m_pDispatcher->OnLButtonDown(0, 0, 0);
    EXPECT_DOUBLE_EQ(Alpha(), 0.3);
    m_pDispatcher->OnLButtonUp(0, 0, 0);
    EXPECT_DOUBLE_EQ(Alpha(), 1.0);
    MessageRecord queued = m_world.PopMessage();
    EXPECT_EQ(queued.m_nMessage, 900);
    EXPECT_EQ(queued.m_nTarget, 0u);
    // A message number of 0 is what an empty queue gives, so this proves that one click queued one
    // message.
    EXPECT_EQ(m_world.PopMessage().m_nMessage, 0);
}

TEST_F(ButtonTest, TheShortcutKeyClicksOnlyAClickableVisibleButton)
{
    m_pButton->SetShortcutKey(0x0D);
    InputState state = {};
    // A key other than the shortcut must queue nothing at all, hence the check on the count and
    // not only on 900.
    state.m_nLastKeyDown = 0x41;
    Send(EMSG_KEY_DOWN, &state);
    EXPECT_EQ(m_world.GetMessageCount(), 0);
    state.m_nLastKeyDown = 0x0D;
    Send(EMSG_KEY_DOWN, &state);
    EXPECT_EQ(m_world.PopMessage().m_nMessage, 900);
    m_pButton->Enable(0);
    Send(EMSG_KEY_DOWN, &state);
    // Enabled again before hiding, so that the second refusal can come from the hidden state
    // alone.
    m_pButton->Enable(1);
    m_pButton->Hide();
    Send(EMSG_KEY_DOWN, &state);
    // Enabling and hiding may queue messages of their own, so the queue is drained to its end and
    // only a click message counts as a failure.
    for (MessageRecord r = m_world.PopMessage(); r.m_nMessage != 0; r = m_world.PopMessage())
        EXPECT_NE(r.m_nMessage, 900);
}

TEST_F(ButtonTest, AHiddenButtonRefreshesToItsClickableAlpha)
{
    // Refresh works out alpha from whether the button is enabled even while it is hidden: 0.3 when
    // disabled, 0.8 when enabled. The right look is then in place before the button is shown
    // again.
    m_pButton->Hide();
    m_pButton->Enable(0);
    m_pButton->Refresh();
    EXPECT_DOUBLE_EQ(Alpha(), 0.3);
    m_pButton->Enable(1);
    m_pButton->Refresh();
    EXPECT_DOUBLE_EQ(Alpha(), 0.8);
    EXPECT_EQ(m_pButton->GetButtonState().m_nState, BUTTON_NORMAL);
}

TEST_F(ButtonTest, FillAndBorderReachThePlane)
{
    m_pButton->SetFillColor(0xFFFFFF, 0);
    m_pButton->SetBorderColor(0, 1);
    CPlaneEntity plane(m_pButton->GetEntity());
    // Pixels run row by row from the top left corner: index 0 lies on the border, and 5 * 30 + 5 =
    // 155 is column 5 of row 5, inside the fill.
    const uint32_t* pPixels = plane.GetBits();
    EXPECT_EQ(pPixels[0], ColorToPixel(0, COLOR_NONE));
    EXPECT_EQ(pPixels[5 * 30 + 5], ColorToPixel(0xFFFFFF, COLOR_NONE));
}

TEST_F(ButtonTest, ChangesUnderTheStillPointerQueueAHoverRetest)
{
    // The pointer stays at 50, 40 for the whole test. A re-test is due only when the button's move
    // makes the recorded hover wrong: moving to 51 still covers the pointer and queues nothing,
    // moving to 200, 200 uncovers it.
    m_pDispatcher->OnMouseMove(50, 40, 0);
    ASSERT_EQ(m_pDispatcher->GetHoverEntity(), m_pButton->GetEntityId());
    m_pButton->MoveBy(1, 0);   // still under the pointer
    EXPECT_EQ(m_world.GetMessageCount(), 0);
    m_pButton->MoveTo(200, 200);
    EXPECT_EQ(m_world.PopMessage().m_nMessage, EMSG_HOVER_RETEST);
    // The queued re-test was popped above and so never delivered. Refreshing by hand lets the
    // dispatcher drop the button as its hover, which the opposite case below needs.
    m_pDispatcher->Refresh();
    m_pButton->MoveTo(50, 40);   // back under it, not hovered
    EXPECT_EQ(m_world.PopMessage().m_nMessage, EMSG_HOVER_RETEST);
}

// Delivered through the world, which would free data a widget reports as
// consumed: every block here lives on the stack, so a wrong result fails
// under the address sanitiser.
TEST_F(ButtonTest, DataMessagesLeaveTheCallersBlocks)
{
    const UINT nButton = m_pButton->GetControlId();
    CString strCaption("确定");
    EXPECT_EQ(m_world.SendToControl(nButton, EMSG_SET_CAPTION, &strCaption, 0), 1);
    EXPECT_STREQ(m_pButton->GetButtonState().m_szCaption, "确定");

    AdvancedButtonState state;
    memset(&state, 0, sizeof state);
    // The state is read out before it is sent back, so apart from the caption the button receives
    // its own values again.
    m_world.SendToControl(nButton, EMSG_STATE_OUT, &state, 0);
    EXPECT_STREQ(state.m_szCaption, "确定");
    strcpy(state.m_szCaption, "取消");
    m_world.SendToControl(nButton, EMSG_STATE_IN, &state, 0);
    EXPECT_STREQ(m_pButton->GetButtonState().m_szCaption, "取消");

    char szIn[] = "abcdef";
    ButtonBuffer in = { szIn, 6 };
    m_world.SendToControl(nButton, EMSG_BUFFER_IN, &in, 0);
    ASSERT_EQ(m_pButton->GetBufferSize(), 6);
    // The eight dots show which bytes were written. Asking for 4 of the 6 held bytes copies
    // "abcd", asking for 8 copies no more than 6, and zero or a negative size copies none. The
    // size field comes back as 6 each time, so a caller can ask with 0 to learn how much room it
    // needs.
    struct Case { int nAsked; const char* pszSeen; } cases[] = {
        { 4, "abcd...." }, { 6, "abcdef.." }, { 8, "abcdef.." }, { 0, "........" }, { -3, "........" },
    };
    for (const Case& c : cases) {
        char szOut[9] = "........";
        ButtonBuffer out = { szOut, c.nAsked };
        m_world.SendToControl(nButton, EMSG_BUFFER_OUT, &out, 0);
        EXPECT_STREQ(szOut, c.pszSeen) << c.nAsked;
        EXPECT_EQ(out.m_nSize, 6) << c.nAsked;
    }
    // A negative size, or a null pointer with a size above zero, is refused and the six bytes held
    // before stay.
    ButtonBuffer refused[] = { { szIn, -1 }, { nullptr, 3 } };
    for (ButtonBuffer& bad : refused) {
        m_world.SendToControl(nButton, EMSG_BUFFER_IN, &bad, 0);
        EXPECT_EQ(m_pButton->GetBufferSize(), 6);
    }
    // A null pointer with size 0 is valid, unlike the null above, and empties the buffer.
    ButtonBuffer empty = { nullptr, 0 };
    m_world.SendToControl(nButton, EMSG_BUFFER_IN, &empty, 0);
    EXPECT_EQ(m_pButton->GetBufferSize(), 0);

    // Filled again so that OnDestroy has a buffer to release.
    m_world.SendToControl(nButton, EMSG_BUFFER_IN, &in, 0);
    m_pButton->OnDestroy();
    EXPECT_EQ(m_pButton->GetBufferSize(), 0);
}

TEST_F(ButtonTest, ALinkedPopupButtonDeletesItsBoxWhenClicked)
{
    CEntity* pBox = MakeEntity(RENDER_TOP_LAYER, 100, 100);
    auto* pButton = new CPopupButton;
    m_world.InstallWidget(pButton);
    pButton->CreateEx(0, 901, nullptr, 100, 100, 20, 10, 1);
    pButton->SetLinkedControl(1);
    pBox->LinkChild(pButton->GetEntity(), 0x1802F);
    const int nEntities = m_world.GetEntityCount();
    MessageRecord click = { EMSG_CLICK, nullptr, 0 };
    pButton->OnMessage(&click);
    // Two entities go: the box and the button linked under it as a child. The click message must
    // still reach the queue although the button's own entity is gone by then.
    EXPECT_EQ(m_world.GetEntityCount(), nEntities - 2);
    EXPECT_EQ(m_world.PopMessage().m_nMessage, 901);
}

}  // namespace

namespace {

// Runs a picture button on an image of four frames, where the look is a frame number and not an
// alpha. The image is registered before Create, which finds it by name.
struct ImageButtonTest : WorldTest
{
    ImageButtonTest()
    {
        m_images.Add("button4", 20, 10, 4, 0x101010);
        m_pButton = new CImageButton;
        m_world.InstallWidget(m_pButton);
        m_pButton->Create("button4", 910, nullptr, 0);
    }
    int Frame() { return CPictureEntity(m_pButton->GetEntity()).GetFrame(); }

    CTestImages m_images;
    CImageButton* m_pButton;
};

TEST_F(ImageButtonTest, MessagesSelectTheFramesAndClickQueuesTheMessage)
{
    ASSERT_NE(m_pButton->GetEntity(), nullptr);
    EXPECT_EQ(m_pButton->GetEntity()->GetWidth(), 20);
    ASSERT_NE(m_pButton->GetTextPlane(), nullptr);
    EXPECT_EQ(m_pButton->GetTextPlane()->GetParent(), m_pButton->GetEntity());
    // Frame 0 is the resting look, 1 the pointer over it, 2 pressed and 3 disabled. The rows build
    // on each other, so the release returns to 1 and not to 0: the pointer is still over the
    // button.
    const struct { int nMessage; int nFrame; } steps[] = {
        { EMSG_POINTER_ENTER, 1 }, { EMSG_LBUTTON_DOWN, 2 }, { EMSG_LBUTTON_UP, 1 },
        { EMSG_POINTER_LEAVE, 0 }, { EMSG_DISABLED, 3 }, { EMSG_ENABLED, 0 },
    };
    for (const auto& step : steps) {
        MessageRecord record = { step.nMessage, nullptr, 0 };
        EXPECT_EQ(m_pButton->OnMessage(&record), 1);
        EXPECT_EQ(Frame(), step.nFrame) << step.nMessage;
    }
    MessageRecord click = { EMSG_CLICK, nullptr, 0 };
    m_pButton->OnMessage(&click);
    EXPECT_EQ(m_world.PopMessage().m_nMessage, 910);
}

}  // namespace
