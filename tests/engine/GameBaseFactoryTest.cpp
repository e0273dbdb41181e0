// The core's factory, hover-aware entity changes, popup box and debug
// commands, on a started engine with the real scene renderer.

#include "engine/GameBase.h"

#include "engine/PictureEntity.h"
#include "engine/PlaneEntity.h"
#include "engine/SceneRenderer.h"

#include "TestImages.h"
#include "WorldFixture.h"

#include <algorithm>
#include <string>

namespace {

// Answers the engine's calls to its host without a window. Closing the game is counted instead of
// carried out, so that the command for it can be tested.
class CCountingHost : public IGameHost
{
public:
    void KillTimers() override {}
    void ShowChatText(const char*) override {}
    void SetCursorPos(int, int) override {}
    int IsMainWindowVisible() override { return 1; }
    void CloseGame() override { ++m_nClosed; }
    int SetGameTimer(UINT, UINT) override { return 1; }
    void KillGameTimer(UINT) override {}
    int m_nClosed = 0;
};

// Opens the debug switches of CGameBase to the tests and counts the hidden command.
class CDebugGame : public CGameBase
{
public:
    void OnHiddenCommand() override { ++m_nHidden; }
    int BuildPopup(PopupRequest& request) override
    {
        // The text is kept before the base class builds the box, so tests can compare the whole
        // message without taking it out of the entity.
        m_popups.push_back(request.m_szText);
        return CGameBase::BuildPopup(request);
    }
    int IsLogging() const { return m_bLogging; }
    int IsShowingFps() const { return m_bShowFps; }
    int IsShowingAreas() const { return m_bShowInvalidate; }
    int IsFullScreen() const { return m_bFullScreenInvalidate; }
    int m_nHidden = 0;
    std::vector<std::string> m_popups;
};

// Counts as a script interpreter reports them.
class CScriptCounts : public IScriptHost
{
public:
    int LoadScripts(const CVariant&) override { return 0; }
    // The two counts differ so that a text which mixes them up is noticed.
    int GetLoadedCount() const override { return 3; }
    int GetRunningCount() const override { return 2; }
};

// Starts a complete engine with a 400 x 300 screen for each test and shuts it down afterwards. The
// host and the clock are declared before the game and are therefore destroyed after it.
struct FactoryTest : ::testing::Test
{
    FactoryTest()
    {
        // The host is set before the start-up calls, so it is already in place if they need it.
        m_game.SetHost(&m_host);
        m_game.InitParams();
        m_game.SystemInit();
        m_game.InitScreen(400, 300);
    }
    ~FactoryTest() override { m_game.SystemCleanup(); }

    CGameWorld& World() { return m_game.GetGameWorld(); }
    // Runs frames of the timed actions, 30 ms apart.
    void RunFrames(int nCount)
    {
        for (int i = 0; i < nCount; ++i) {
            // The clock moves before the tick, so the actions see 30 ms gone by. 60 frames make
            // 1800 ms.
            m_nNow += 30;
            CFakeClock::Set(m_nNow);
            m_game.RunFrameTick();
        }
    }
    void Click(int x, int y)
    {
        // The pointer is brought to the place before the button goes down, so the press finds the
        // hover already up to date.
        m_game.OnMouseMove(0, x, y);
        m_game.OnLButtonDown(0, x, y);
        m_game.OnLButtonUp(0, x, y);
    }
    // A shown 20 x 20 entity on the top layer whose control has a handler.
    CEntity* MakeHitEntity(int x, int y)
    {
        CEntity* pEntity = m_game.CreatePlaneEntity(RENDER_TOP_LAYER, x, y, 20, 20, 0xFFFFFF, "t");
        m_game.ShowEntity(pEntity, 1);
        // The handler turns an entering pointer into message 600. Leaving has no handler, so it
        // queues no message of its own.
        m_game.CreateEntityControl(pEntity->GetId(), CONTROL_WIDGET_FLAGS)->SetHandler(INPUT_ENTER, 600, 0, nullptr);
        return pEntity;
    }
    // The game messages queued so far (data freed).
    std::vector<int> TakeMessages()
    {
        std::vector<int> messages;
        // A record with message 0 marks the empty queue and ends the loop.
        for (MessageRecord r = World().PopMessage(); r.m_nMessage != 0; r = World().PopMessage()) {
            messages.push_back(r.m_nMessage);
            // Data is freed here when the dispatcher reports it as its own queued copy. Other data
            // is left alone, since freeing it here could release it twice.
            if (m_game.GetInputDispatcherPtr()->TakeQueuedCopy(r.m_pData))
                FreeMessageData(r.m_pData);
        }
        return messages;
    }

    CFakeClock m_clock;
    UINT m_nNow = 0;
    CCountingHost m_host;
    CDebugGame m_game;
};

TEST_F(FactoryTest, DebugCommandsMatchWholeAndCaseSensitive)
{
    // The rows run in order on one game and build on each other: after "/showfps " with its
    // trailing space is refused, the display must still be on from the row before. The last column
    // is the state expected after the command, whether it was taken or not.
    struct Case { const char* pszText; int nResult; std::function<int(CDebugGame&)> value; int nValue; } cases[] = {
        { "/logon", 1, [](CDebugGame& g) { return g.IsLogging(); }, 1 },
        { "/logoff", 1, [](CDebugGame& g) { return g.IsLogging(); }, 0 },
        { "/showfps", 1, [](CDebugGame& g) { return g.IsShowingFps(); }, 1 },
        { "/showfps ", 0, [](CDebugGame& g) { return g.IsShowingFps(); }, 1 },
        { "/hidefps", 1, [](CDebugGame& g) { return g.IsShowingFps(); }, 0 },
        { "/SHOWFPS", 0, [](CDebugGame& g) { return g.IsShowingFps(); }, 0 },
        { "/invalidate fullscreen", 1, [](CDebugGame& g) { return g.IsFullScreen(); }, 1 },
        { "/invalidate need", 1, [](CDebugGame& g) { return g.IsFullScreen(); }, 0 },
        { "/show invalidatearea", 1, [](CDebugGame& g) { return g.IsShowingAreas(); }, 1 },
        { "/hide invalidatearea", 1, [](CDebugGame& g) { return g.IsShowingAreas(); }, 0 },
        { "/lumenwisp", 1, [](CDebugGame& g) { return g.m_nHidden; }, 1 },
        { " /lumenwisp", 0, [](CDebugGame& g) { return g.m_nHidden; }, 1 },
        { "/endgame", 1, [this](CDebugGame&) { return m_host.m_nClosed; }, 1 },
        { "/endgame\r\n", 0, [this](CDebugGame&) { return m_host.m_nClosed; }, 1 },
        { "", 0, [](CDebugGame& g) { return g.IsLogging(); }, 0 },
        { "/", 0, [](CDebugGame& g) { return g.IsLogging(); }, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_game.OnChatCommand(c.pszText), c.nResult) << '"' << c.pszText << '"';
        EXPECT_EQ(c.value(m_game), c.nValue) << '"' << c.pszText << '"';
    }
    // A null text counts as no command, just like an empty one.
    EXPECT_EQ(m_game.OnChatCommand(nullptr), 0);
    const int nEntities = World().GetEntityCount();
    EXPECT_EQ(m_game.OnChatCommand("/showsystem"), 1);
    EXPECT_EQ(m_game.OnChatCommand("/showgameset"), 1);
    EXPECT_EQ(World().GetEntityCount(), nEntities + 4);   // two boxes, each with its OK button
}

TEST_F(FactoryTest, InfoBoxesShowTheirTexts)
{
    // Logical and device size are equal here because the screen was set up as 400 x 300 without
    // scaling. The 5 is the mouse speed that the engine starts with.
    m_game.ShowScreenInfo();
    ASSERT_EQ(m_game.m_popups.size(), 1u);
    EXPECT_EQ(m_game.m_popups[0],
              "屏幕逻辑宽度:/c(255)400/c(16777215)/n 屏幕逻辑高度:/c(255)300/c(16777215)/n\t"
              "屏幕设备宽度:/c(255)400/c(16777215)/n 屏幕设备高度:/c(255)300/c(16777215)/n "
              "鼠标移动速度:/c(255)5/c(16777215)/n");

    // The first text is expected with no script host, which reports zeros. The host is set at the
    // end of the first round, so the second round must show its 3 and 2.
    const std::string strScripts[] = { "加载脚本：<color=255>0<color=16777215;break> 运行脚本：<color=255>0<color=16777215;break>",
                                       "加载脚本：<color=255>3<color=16777215;break> 运行脚本：<color=255>2<color=16777215;break>" };
    CScriptCounts counts;
    for (const std::string& strExpected : strScripts) {
        m_game.ShowSystemInfo();
        const std::string& strText = m_game.m_popups.back();
        // The opening tag is 30 characters long. The values between it and the script counts
        // depend on the running system, so the test compares the start, one label in the middle
        // and the end.
        EXPECT_EQ(strText.compare(0, 30, "<rightmargin=20;leftmargin=20>"), 0) << strText;
        EXPECT_NE(strText.find(" 实体：<color=255>"), std::string::npos) << strText;
        EXPECT_EQ(strText.substr(strText.size() - strExpected.size()), strExpected);
        ResourceManager::Instance().SetScriptHost(&counts);
    }
    // The resource manager outlives this test, but the counts object is local, so the pointer must
    // be taken back.
    ResourceManager::Instance().SetScriptHost(nullptr);
}

TEST_F(FactoryTest, PopupFadeOutStepFollowsTheDuration)
{
    // The step is -100 / duration, held between -0.1 and -0.01. So 5000 ms gives -0.02, 500 ms
    // stops at -0.1 instead of -0.2, and 20000 ms stops at -0.01 instead of -0.005.
    const struct { UINT nDuration; double dStep; } cases[] = {
        { 500, -0.1 }, { 999, -0.1 }, { 1000, -0.1 }, { 5000, -0.02 }, { 10000, -0.01 }, { 20000, -0.01 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PopupFadeOutStep(c.nDuration), c.dStep) << c.nDuration;
}

TEST_F(FactoryTest, APopupWithoutButtonsFadesInOutAndIsDeleted)
{
    const int nEntities = World().GetEntityCount();
    m_game.ShowPopup("hello", 0, 500, POPUP_CENTRED, POPUP_CENTRED, 100, 80, 0, 0, 0);
    ASSERT_EQ(World().GetEntityCount(), nEntities + 1);
    // The box was the last entity created, so its id is one below the next free one.
    CEntity* pBox = World().GetEntity(World().NextEntityId() - 1);
    ASSERT_NE(pBox, nullptr);
    EXPECT_DOUBLE_EQ(pBox->GetAlpha(), 0.1);
    const UINT nBoxId = pBox->GetId();
    double dPeak = 0;
    // The entity is looked up by id in every round because the tick may delete it and leave pBox
    // pointing at nothing. The limit of 60 frames keeps the loop finite if the box never goes
    // away.
    for (int i = 0; i < 60 && World().GetEntity(nBoxId); ++i) {
        dPeak = std::max(dPeak, World().GetEntity(nBoxId)->GetAlpha());
        RunFrames(1);
    }
    // The box has to reach full alpha before it fades; the first value seen was 0.1.
    EXPECT_DOUBLE_EQ(dPeak, 1.0);
    EXPECT_EQ(World().GetEntity(nBoxId), nullptr);
    EXPECT_EQ(World().GetEntityCount(), nEntities);
}

TEST_F(FactoryTest, APopupWithAnOkButtonStaysUntilOkDeliversItsMessage)
{
    std::vector<int> received;
    auto* pTarget = new CRecordingWidget(&received, 1);
    World().InstallWidget(pTarget);
    const int nEntities = World().GetEntityCount();
    m_game.ShowPopup("hello", POPUP_OK, 20000, POPUP_CENTRED, POPUP_CENTRED, 100, 80, 700, 701,
                     pTarget->GetControlId());
    ASSERT_EQ(World().GetEntityCount(), nEntities + 2);
    CEntity* pBox = nullptr;
    CEntity* pButton = nullptr;
    // The box and its button are found by their links: a plane with a parent is the button,
    // anything else is taken as the box. The conditional picks which of the two pointers is
    // assigned.
    for (UINT nId = 1; nId < 100; ++nId)
        if (CEntity* p = World().GetEntity(nId))
            (p->GetKind() == PAYLOAD_PLANE && p->GetParent() ? pButton : pBox) = p;
    ASSERT_TRUE(pBox && pButton);
    EXPECT_EQ(pBox->GetX(), 200);   // centred in the 400 x 300 view
    EXPECT_EQ(pBox->GetY(), 150);
    RunFrames(60);
    EXPECT_DOUBLE_EQ(pBox->GetAlpha(), 1.0);   // faded in, the fade-out held

    const uint32_t* pPixels = CPlaneEntity(pBox).GetBits();
    const int w = CPlaneEntity(pBox).Record()->m_nWidth, h = CPlaneEntity(pBox).Record()->m_nHeight;
    EXPECT_EQ(pPixels[0], ColorToPixel(0, COLOR_NONE));                    // border
    // Row h - 2, column 1 lies one pixel in from the edge, so the border is one pixel wide at that
    // corner.
    EXPECT_EQ(pPixels[(h - 2) * w + 1], ColorToPixel(0x3FC069, COLOR_NONE)); // fill
    // The button must lie above its box, or the box would take the click below.
    EXPECT_EQ(pButton->GetZ(), pBox->GetZ() + 1);

    Click(pButton->GetX(), pButton->GetY());
    // One click delivers one message, and both the box and its button are gone with it. pBox and
    // pButton must not be used after this point.
    EXPECT_EQ(received, (std::vector<int>{ 1700 }));
    EXPECT_EQ(World().GetEntityCount(), nEntities);
}

TEST_F(FactoryTest, ShowingAndMovingEntitiesRetestTheHover)
{
    CEntity* pEntity = MakeHitEntity(100, 100);
    m_game.OnMouseMove(0, 100, 100);
    EXPECT_EQ(m_game.GetInputDispatcherPtr()->GetHoverEntity(), pEntity->GetId());
    // Removes the message from the first entering, so that the list checked below holds the second
    // one alone.
    TakeMessages();

    m_game.ShowEntity(pEntity, 0);   // hidden under a still pointer: left
    EXPECT_EQ(m_game.GetInputDispatcherPtr()->GetHoverEntity(), 0u);
    m_game.ShowEntity(pEntity, 1);   // shown again under it: entered
    EXPECT_EQ(m_game.GetInputDispatcherPtr()->GetHoverEntity(), pEntity->GetId());
    // Hiding and showing under a resting pointer gives one new enter message, although the mouse
    // did not move.
    EXPECT_EQ(TakeMessages(), (std::vector<int>{ 600 }));

    CEntity* pOther = MakeHitEntity(200, 200);
    // The result is 1 when the moved entity is still under the pointer as the hovered one. This
    // entity was not hovered, so moving it gives 0.
    EXPECT_EQ(m_game.MoveEntityTo(pOther, 300, 300), 0);
    // At (150, 150) a box of 20 x 20 covers 140 to 160, so the pointer at (100, 100) is now
    // outside.
    EXPECT_EQ(m_game.MoveEntityTo(pEntity, 150, 150), 0);   // moved away: the hover follows
    EXPECT_EQ(m_game.GetInputDispatcherPtr()->GetHoverEntity(), 0u);
    // Moved under a still pointer: no re-test (the next move finds it);
    // once hovered, a move within reports it.
    EXPECT_EQ(m_game.MoveEntityBy(pEntity, -45, -45), 0);
    // This mouse move makes it the hovered entity, which the next call needs in order to return 1.
    m_game.OnMouseMove(0, 101, 100);
    EXPECT_EQ(m_game.MoveEntityBy(pEntity, 1, 0), 1);
    // Null entities are accepted by both calls and do nothing.
    EXPECT_EQ(m_game.MoveEntityTo(nullptr, 0, 0), 0);
    m_game.ShowEntity(nullptr, 1);
}

TEST_F(FactoryTest, MouseHandlersOutsideTheTableAreRefused)
{
    // Slot numbers outside the table return 0 on both sides. A valid slot returns 1, and the mouse
    // move below then queues its message.
    EXPECT_EQ(m_game.SetMouseHandler(30, 500, 0), 0);
    EXPECT_EQ(m_game.SetMouseHandler(-1, 500, 0), 0);
    EXPECT_EQ(m_game.SetMouseHandler(INPUT_MOVE, 500, 0), 1);
    m_game.OnMouseMove(0, 10, 10);
    EXPECT_EQ(TakeMessages(), (std::vector<int>{ 500 }));
}

TEST_F(FactoryTest, QueuedDeletesCancelTheActionsAndDeleteAtTheNextRun)
{
    CEntity* pEntity = MakeHitEntity(50, 50);
    const UINT nId = pEntity->GetId();
    // The fade gives the entity a running action with message data attached, so the delete has
    // something to cancel.
    m_game.ApplyFade(pEntity, -0.01, 0.0, 0, 0, 0, NewMessageData(5), 0, 0);
    RunFrames(1);
    m_game.QueueEntityDelete(nId);
    m_game.QueueEntityDelete(9999);   // gone already: only cancelled
    m_game.FlushEntityDeletes();
    // Flushing does not delete on the spot: the entity is still there and goes away in the frames
    // that follow. Code that holds its pointer must not keep it past the next tick.
    EXPECT_NE(World().GetEntity(nId), nullptr);
    RunFrames(3);
    EXPECT_EQ(World().GetEntity(nId), nullptr);
    // No action may be left behind that would still work on the deleted entity.
    EXPECT_EQ(World().GetApplyCount(), 0);
}

TEST_F(FactoryTest, PicturesAndFramesComeFromRegisteredImagesByName)
{
    CTestImages images;
    const UINT nId = images.Add("cards", 12, 8, 4, 0x102030);
    // The image has 4 frames, and frame numbers wrap round: 5 gives frame 1. Frames lie below one
    // another, so frame 1 starts at y = 8, one frame height down.
    const ImageFrameRef frame = m_game.GetImageFrame("cards", 5);
    EXPECT_EQ(frame.m_nImageId, nId);
    EXPECT_EQ(frame.m_nSrcX, 0);
    EXPECT_EQ(frame.m_nSrcY, 8);   // frame 1
    EXPECT_EQ(frame.m_nWidth, 12);
    EXPECT_EQ(frame.m_nHeight, 8);
    EXPECT_NE(frame.m_pPixels, nullptr);
    // An unknown name gives an empty frame with id 0, so callers can test the result without a
    // null check.
    const ImageFrameRef none = m_game.GetImageFrame("no such picture", 1);
    EXPECT_EQ(none.m_nImageId, 0u);
    EXPECT_EQ(none.m_nWidth, 0);
    EXPECT_EQ(none.m_pPixels, nullptr);

    // A size of 0 is filled in from the image. The result is the size of one frame, 12 x 8, and
    // not of all four together.
    ImageFrameRef whole = frame;
    whole.m_nWidth = whole.m_nHeight = 0;   // the image's size
    CEntity* pPicture = m_game.CreatePictureEntity(2, 30, 40, whole, "p", COLOR_NONE);
    ASSERT_NE(pPicture, nullptr);
    EXPECT_EQ(pPicture->GetKind(), PAYLOAD_PICTURE);
    EXPECT_EQ(pPicture->GetWidth(), 12);
    EXPECT_EQ(pPicture->GetHeight(), 8);
    // New pictures are attached to the renderer but hidden, so the caller has to show them after
    // setting them up.
    EXPECT_TRUE(pPicture->IsAttached());
    EXPECT_FALSE(pPicture->IsVisible());
    EXPECT_EQ(CPictureEntity(pPicture).Record()->m_nImageId, nId);

    CEntity* pPlane = m_game.CreateBlankPlane(3, 0, 0, 16, 9, 0x00FF00);
    ASSERT_NE(pPlane, nullptr);
    EXPECT_EQ(pPlane->GetKind(), PAYLOAD_PLANE);
    EXPECT_EQ(CPlaneEntity(pPlane).Record()->m_nWidth, 16);
    // A plane without width has no pixels and is refused with null.
    EXPECT_EQ(m_game.CreateBlankPlane(3, 0, 0, 0, 9, 0), nullptr);
    CEntity* pPlain = m_game.CreatePlainEntity(1, "plain");
    ASSERT_NE(pPlain, nullptr);
    EXPECT_EQ(pPlain->GetLayer(), 1);
}

}  // namespace

namespace {

TEST_F(FactoryTest, ImagesDrawIntoPlanesCentredOrByTheirCorner)
{
    CTestImages images;
    images.Add("stamp", 4, 2, 1, 0xFF3060A0);
    const ImageFrameRef stamp = m_game.GetImageFrame("stamp", 0);
    const uint32_t nPlaneColor = ColorToPixel(0, COLOR_NONE);
    // A draw is refused when its box lies outside the 10 x 8 plane, but a right edge of exactly 0
    // still counts as touching. At x = -4 the 4 pixel stamp ends at 0 and succeeds, at -5 it ends
    // at -1 and fails. On the far side x = 10 and y = 8 already fail.
    struct Case { bool bCorner; int x, y, w, h; double dRotation; int nResult; RECT rcPainted; } cases[] = {
        { true, 2, 3, 0, 0, 0, RENDER_SUCCESS, { 2, 3, 6, 5 } },       // the rectangle's own size
        { true, 1, 1, 3, 3, 0, RENDER_SUCCESS, { 1, 1, 4, 4 } },       // odd sizes keep the corner
        { false, 2, 1, 3, 2, 0, RENDER_SUCCESS, { 0, 0, 3, 2 } },      // left = 2 - (3 + 1) / 2
        { true, -4, 0, 0, 0, 0, RENDER_SUCCESS, { 0, 0, 0, 0 } },      // right edge 0: drawn, nothing shows
        { true, -5, 0, 0, 0, 0, 0, { 0, 0, 0, 0 } },
        { true, 10, 0, 0, 0, 0, 0, { 0, 0, 0, 0 } },
        { true, 0, 8, 0, 0, 0, 0, { 0, 0, 0, 0 } },
        { false, -3, 2, 4, 4, 0, 0, { 0, 0, 0, 0 } },                  // box -5 .. -1
        { false, -3, 2, 4, 4, 30, RENDER_SUCCESS, { 0, 0, 0, 0 } },    // turned: the square -6 .. 0
    };
    for (const Case& c : cases) {
        // Each row gets a fresh plane, so paint from an earlier row cannot hide a missing draw.
        CEntity* pPlane = m_game.CreateBlankPlane(2, 0, 0, 10, 8, 0);
        const UINT nId = pPlane->GetId();
        // The two calls differ in what x and y mean: the top left corner in the first, the centre
        // in the second.
        const int nResult = c.bCorner ? m_game.DrawImageToPlaneAt(nId, c.x, c.y, c.w, c.h, stamp, c.dRotation, 1.0)
                                      : m_game.DrawImageToPlane(nId, c.x, c.y, c.w, c.h, stamp, c.dRotation, 1.0);
        EXPECT_EQ(nResult, c.nResult) << c.x << "," << c.y;
        const uint32_t* pPixels = CPlaneEntity(pPlane).GetBits();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x) {
                // The painted area leaves out its right and bottom edge. An empty rectangle means
                // that no pixel may change, which also covers the refused draws.
                const bool bIn = x >= c.rcPainted.left && x < c.rcPainted.right && y >= c.rcPainted.top
                    && y < c.rcPainted.bottom;
                ASSERT_EQ(pPixels[y * 10 + x], bIn ? 0xFF3060A0u : nPlaneColor) << c.x << "," << c.y << " at " << x << "," << y;
            }
        World().DeleteEntity(nId);
    }
    EXPECT_EQ(m_game.DrawImageToPlaneAt(999999, 0, 0, 0, 0, stamp, 0, 1.0), 0);   // no such plane
    CEntity* pPlane = m_game.CreateBlankPlane(2, 0, 0, 10, 8, 0);
    // The size is given as 4 x 4 here, so the refusal comes from the missing image and not from an
    // empty size.
    EXPECT_EQ(m_game.DrawImageToPlaneAt(pPlane->GetId(), 0, 0, 4, 4, m_game.GetImageFrame("none", 0), 0, 1.0), 0);
    CEntity* pPicture = m_game.CreatePictureEntity(2, 0, 0, stamp, "p", COLOR_NONE);
    EXPECT_EQ(m_game.DrawImageToPlaneAt(pPicture->GetId(), 0, 0, 0, 0, stamp, 0, 1.0), 0);   // not a plane
}

TEST_F(FactoryTest, ImageFilesRegisterOnceUnderTheirName)
{
    CTestImages images;   // its decoder reads the file's text
    const std::string strPath = MakeExePath("register_image_test.png");
    FILE* pFile = OpenEngineFile(strPath.c_str(), "wb");
    ASSERT_NE(pFile, nullptr);
    // The text describes frames 3 pixels high, which is why frame 1 is expected at y = 3 further
    // down.
    fputs("6 3 2 4278190335", pFile);
    fclose(pFile);
    ResourceManager& resources = ResourceManager::Instance();
    // Without a name the entry is called after the file, with folder and extension removed.
    const uint32_t nId = m_game.RegisterImageFile(strPath.c_str(), nullptr, 0);
    ASSERT_NE(nId, 0u);
    EXPECT_EQ(resources.FindImage("register_image_test"), nId);
    EXPECT_EQ(m_game.GetImageFrame("register_image_test", 1).m_nSrcY, 3);   // decoded at once
    EXPECT_EQ(m_game.RegisterImageFile(strPath.c_str(), "", 0), nId);       // known: kept
    // Another name for the same file makes a second entry with its own id, so both have to be
    // removed at the end.
    const uint32_t nNamed = m_game.RegisterImageFile(strPath.c_str(), "别名", 0);
    EXPECT_NE(nNamed, nId);
    EXPECT_EQ(resources.FindImage("别名"), nNamed);
    EXPECT_EQ(m_game.RegisterImageFile(nullptr, "x", 0), 0u);
    // The resource manager is shared between tests, so entries left here would still be found by
    // later ones.
    resources.RemoveResource(nId);
    resources.RemoveResource(nNamed);
    DeleteEngineFile(strPath.c_str());
}

TEST_F(FactoryTest, TheResourceFolderIsUnderTheProgramFolder)
{
    ResourceManager& resources = ResourceManager::Instance();
    EXPECT_EQ(m_game.SetResourceDir("res"), 1);
    // The file name is lowered ("Notes.txt" becomes "notes.txt") and put behind the resource
    // folder, while the program folder in front keeps its spelling.
    const uint32_t nId = resources.RegisterFile("Notes.txt", "notes_in_res", ".text", 0, 1);
    ASSERT_NE(nId, 0u);
    EXPECT_EQ(std::string(resources.GetEntryById(nId)->strPath), std::string(GetExeFolder()) + "res\\notes.txt");
    resources.RemoveResource(nId);
    EXPECT_EQ(m_game.SetResourceDir(std::string(300, 'x').c_str()), 0);   // too long: the folder stays
    EXPECT_EQ(m_game.SetResourceDir(""), 1);
    // Puts the shared manager back to the program folder so that later tests do not search
    // elsewhere.
    resources.SetBaseDir(GetExeFolder());
}

}  // namespace

namespace {

TEST_F(FactoryTest, ResourceArraysGrowAndKeepTheirElements)
{
    ResArray* pArray = m_game.NewResArray(0);
    ASSERT_NE(pArray, nullptr);
    EXPECT_EQ(pArray->m_nCapacity, 0);
    // A step of 0 lets the function choose: 0 grows to 4 and 4 to 8. A given step is added as it
    // stands, 8 + 3 = 11.
    const struct { int nGrowStep; int nCapacity; } steps[] = { { 0, 4 }, { 0, 8 }, { 3, 11 } };
    int* pItems = nullptr;
    int nCapacity = 0;
    for (const auto& step : steps) {
        const int nOld = nCapacity;
        // The array may move when it grows, so the returned pointer replaces the old one. Starting
        // from null is allowed and gives the first array.
        pItems = static_cast<int*>(GrowResArray(pItems, sizeof(int), &nCapacity, step.nGrowStep));
        ASSERT_NE(pItems, nullptr);
        EXPECT_EQ(nCapacity, step.nCapacity);
        // Old elements hold their index plus 1 from the round before, which proves that they were
        // carried over. New ones must be 0 before the test fills them.
        for (int i = 0; i < nOld; ++i)
            EXPECT_EQ(pItems[i], i + 1);
        for (int i = nOld; i < nCapacity; ++i) {
            EXPECT_EQ(pItems[i], 0);
            pItems[i] = i + 1;
        }
    }
    int nBad = 4;
    // An element size of 0 is refused with null. The capacity stays at 4 and pItems stays valid,
    // so it can still be freed below.
    EXPECT_EQ(GrowResArray(pItems, 0, &nBad, 1), nullptr);
    EXPECT_EQ(nBad, 4);
    // These arrays go back through the resource manager; delete or free would be the wrong
    // counterpart.
    ResourceManager::Instance().FreeMemRes(pItems);
    ResourceManager::Instance().FreeMemRes(pArray);
}

TEST_F(FactoryTest, ParticleEntitiesAreCreatedAttachedAndHidden)
{
    CTestImages images;
    images.Add("spark", 4, 4, 1, 0xFFFFFFFF);
    // Both null pointers are accepted, and the entity takes its width of 4 from the image frame.
    CEntity* pEntity = m_game.CreateParticleEntity(2, 10, 20, m_game.GetImageFrame("spark", 0), nullptr, nullptr, "s");
    ASSERT_NE(pEntity, nullptr);
    EXPECT_EQ(pEntity->GetKind(), PAYLOAD_PARTICLES);
    EXPECT_TRUE(pEntity->IsAttached());
    EXPECT_FALSE(pEntity->IsVisible());
    EXPECT_EQ(pEntity->GetWidth(), 4);
}

}  // namespace
