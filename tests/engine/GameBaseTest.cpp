// The engine core driven as its hosting view would: frame pacing on an
// injected clock, the message pump and its callbacks, input scaling and
// presentation into memory surfaces.

#include "engine/GameBase.h"

#include "engine/SceneRenderer.h"

#include "TestImages.h"
#include "WorldFixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Test double for the view that hosts the engine. It counts or stores the calls the tests check
// and returns fixed answers for the rest. Its fields are public, so a test can clear the records
// between steps or change an answer in mid-run.
class CFakeHost : public IGameHost
{
public:
    void KillTimers() override { ++m_nKillTimers; }
    void ShowChatText(const char* pszText) override { m_chat.push_back(pszText); }
    void SetCursorPos(int x, int y) override { m_cursor.push_back({ x, y }); }
    // Tests set m_bVisible to 0 to make the window count as hidden, in which case Present leaves
    // the last frame in place.
    int IsMainWindowVisible() override { return m_bVisible; }
    void CloseGame() override { ++m_nClosed; }
    int SetGameTimer(UINT, UINT) override { return 1; }
    void KillGameTimer(UINT) override {}

    int m_nKillTimers = 0;
    int m_nClosed = 0;
    int m_bVisible = 1;
    std::vector<std::string> m_chat;
    std::vector<std::pair<int, int>> m_cursor;
};

// Records the game's messages and counts the frames.
class CTestGame : public CGameBase
{
public:
    int OnGameMessage(int nMessage, void* pData, UINT) override
    {
        // The number is stored before the callback runs, so the list keeps the order of delivery
        // even when the callback posts further messages.
        m_messages.push_back(nMessage);
        if (m_onMessage)
            m_onMessage(nMessage);
        // The result decides who owns the data: 0 means the game keeps it, 1 lets the pump free
        // it. m_kept is a member and not a heap block, so its address must give 0. A null pointer
        // gives 1.
        return pData == &m_kept ? 0 : 1;
    }
    void Update() override { ++m_nFrames; }

    int m_kept = 0;   // data the game keeps (result 0)
    int m_nFrames = 0;
    std::vector<int> m_messages;
    std::function<void(int)> m_onMessage;
};

// Members are destroyed in reverse order, so the game goes first, while the host and the clock it
// uses still exist. The clean-up in the destructor body runs before that, with everything alive.
struct GameBaseTest : ::testing::Test
{
    // Attached and on a screen of the given device size, as the host does it.
    void Start(int nWidth = 40, int nHeight = 30)
    {
        m_game.SetHost(&m_host);
        // A failed ASSERT returns from Start only. The body of the calling test still goes on.
        ASSERT_EQ(m_game.Init(), 1);
        m_game.InitParams();
        m_game.ConfigureScreen();
        m_game.SystemInit();
        m_game.InitScreen(nWidth, nHeight);
    }
    ~GameBaseTest() override { m_game.SystemCleanup(); }

    CGameWorld& World() { return m_game.GetGameWorld(); }
    // A 10 x 10 entity on the top layer at (x, y) with a control whose
    // entries route the events to the core's built-in reactions.
    CControlRecord* MakeReactiveEntity(int x, int y)
    {
        CEntity* pEntity = World().CreateEntity(PAYLOAD_NONE, "e", x, y, 10, 10, 0, 1, 1, 1.0);
        pEntity->AttachToRenderer(World().GetRenderer(), RENDER_TOP_LAYER);
        CControlRecord* pRecord = World().CreateEntityControl(pEntity->GetId(), CONTROL_WIDGET_FLAGS);
        // These six events share callback 35. INPUT_CLICK_ACTION is left out, so a test can bind
        // it to a receiver of its own.
        for (int nEvent : { INPUT_ENTER, INPUT_LEAVE, INPUT_LBUTTON_DOWN, INPUT_LBUTTON_UP, INPUT_CLICK, INPUT_LEFT_DRAG })
            pRecord->SetSystemHandler(nEvent, 35, 0, nullptr);
        return pRecord;
    }

    CFakeClock m_clock;
    CFakeHost m_host;
    CTestGame m_game;
};

// Each due time is counted from the frame that actually ran, not from a fixed 30 ms grid. After
// the frame at 90 the next is due at 120. The first tick comes at 200, so one frame runs there and
// the following one at 230, where a grid would have given 210.
TEST_F(GameBaseTest, FramesAreDueEvery30MsAndLateFramesDrift)
{
    Start();
    std::vector<UINT> frames;
    auto tick = [&](UINT nFrom, UINT nTo) {
        // The loop ends on inequality because nTo may be 0xFFFFFFFF. Then nTo + 1 wraps to 0 and t
        // reaches 0 right after the last value, whereas a test with <= would never end.
        for (UINT t = nFrom; t != nTo + 1; ++t) {
            CFakeClock::Set(t);
            if (m_game.RunFrameTick())
                frames.push_back(t);
        }
    };
    tick(1, 100);
    EXPECT_EQ(frames, (std::vector<UINT>{ 30, 60, 90 }));
    frames.clear();
    tick(200, 260);   // a stall: one frame at once, no burst, the next 30 ms later
    EXPECT_EQ(frames, (std::vector<UINT>{ 200, 230, 260 }));
    frames.clear();
    CFakeClock::Set(0xFFFFFFF0u);
    // This frame is run outside the lambda, so it is missing from the list but counts in
    // m_nFrames: 3 + 3 + 1 + 1 = 8. The next is due at 0xFFFFFFF0 + 30, which wraps to 14.
    EXPECT_EQ(m_game.RunFrameTick(), 1);
    tick(0xFFFFFFF1u, 0xFFFFFFFFu);
    tick(0, 20);   // the clock wrapped
    EXPECT_EQ(frames, (std::vector<UINT>{ 14 }));
    EXPECT_EQ(m_game.m_nFrames, 8);
}

// The numbers 30 and 97 reach the game while 31 and 96 do not, so the test pins both ends of the
// range that the core handles itself.
TEST_F(GameBaseTest, ThePumpRoutesByNumberAndFreesWhatWasConsumed)
{
    Start();
    // The widget writes into the game's own list, so one vector shows the order across both
    // receivers. It adds 1000 times its tag to the number: message 7 appears as 1007.
    auto* pWidget = new CRecordingWidget(&m_game.m_messages, 1);
    World().InstallWidget(pWidget);
    // The message posted while 30 is being handled joins the end of the queue. It is therefore
    // delivered after 1007, yet before PumpMessages returns.
    m_game.m_onMessage = [&](int nMessage) {
        if (nMessage == 30)
            World().PostMessage(97, nullptr);   // queued during the pump: same call
    };
    World().PostMessage(30, nullptr);
    World().PostMessage(31, NewMessageData(1));    // unknown callback: logged, freed
    World().PostMessage(96, NewMessageData(2));
    World().PostMessage(500, &m_game.m_kept);      // kept by the game: not freed
    World().PostMessage(501, NewMessageData(3));   // consumed by the game: freed
    // A message addressed to a control goes by its control id and not by its number, so the widget
    // gets it and the game does not.
    World().SendToControl(pWidget->GetControlId(), 7, nullptr, 1);
    m_game.PumpMessages();
    EXPECT_EQ(m_game.m_messages, (std::vector<int>{ 30, 500, 501, 1007, 97 }));
    EXPECT_EQ(World().GetMessageCount(), 0);
}

TEST_F(GameBaseTest, BuiltInReactionsActOnTheHoveredControlsEntity)
{
    Start(200, 200);
    CControlRecord* pRecord = MakeReactiveEntity(50, 50);
    CEntity* pEntity = pRecord->m_pEntity;
    std::vector<int> clicks;
    auto* pWidget = new CRecordingWidget(&clicks, 1);
    World().InstallWidget(pWidget);
    // The click action carries message 700 to the widget, which records it as 1 x 1000 + 700 =
    // 1700.
    pRecord->SetHandler(INPUT_CLICK_ACTION, 700, pWidget->GetControlId(), nullptr);

    // None of the reactions sets 0.5, so the 1.0 below can only come from the enter event.
    pEntity->SetAlpha(0.5);
    m_game.OnMouseMove(0, 50, 50);
    m_game.PumpMessages();
    EXPECT_DOUBLE_EQ(pEntity->GetAlpha(), 1.0);
    // The coordinates of a button event do not move the pointer. The press acts on the control
    // hovered since the last move, even though (0, 0) lies far from the entity.
    m_game.OnLButtonDown(0, 0, 0);
    m_game.PumpMessages();
    EXPECT_DOUBLE_EQ(pEntity->GetAlpha(), 0.3);
    // The entity moves by the pointer's difference, (53 - 50, 54 - 50) = (3, 4), added to its own
    // position (50, 50).
    m_game.OnMouseMove(0, 53, 54);   // dragged by the movement
    m_game.PumpMessages();
    EXPECT_EQ(pEntity->GetX(), 53);
    EXPECT_EQ(pEntity->GetY(), 54);
    m_game.OnLButtonUp(0, 0, 0);
    EXPECT_TRUE(clicks.empty());   // the click action waits for the pump
    m_game.PumpMessages();
    EXPECT_DOUBLE_EQ(pEntity->GetAlpha(), 1.0);
    EXPECT_EQ(clicks, (std::vector<int>{ 1700 }));
    // This point is well outside the dragged entity, so the pointer leaves it and the leave
    // reaction sets 0.8.
    m_game.OnMouseMove(0, 150, 150);
    m_game.PumpMessages();
    EXPECT_DOUBLE_EQ(pEntity->GetAlpha(), 0.8);

    // Without a state, or for a control that is gone: nothing, result 1.
    MessageRecord bare = { 37, nullptr, 0 };
    EXPECT_EQ(m_game.OnSystemCallback(&bare), 1);
    InputState state = {};
    // No control has this id, so the lookup of the hovered control has to fail.
    state.m_nHoverControl = 9999;
    MessageRecord stale = { 37, &state, 0 };
    EXPECT_EQ(m_game.OnSystemCallback(&stale), 1);
}

TEST_F(GameBaseTest, OnlyMovesAreScaledToTheLogicalScreenAndKeysAreMapped)
{
    // Start is not used here, because the test sets the logical size itself in place of
    // ConfigureScreen, before the screen is created.
    m_game.SetHost(&m_host);
    m_game.InitParams();
    m_game.SystemInit();
    m_game.SetLogicalScreen(780, 720, 1);
    m_game.InitScreen(390, 360);
    // The logical screen is twice the device size on both axes: 100 x 780 / 390 = 200 and 100 x
    // 720 / 360 = 200. The button event at (7, 7) must leave this position as it is.
    m_game.OnMouseMove(0, 100, 100);
    m_game.OnLButtonDown(0, 7, 7);
    EXPECT_EQ(m_game.GetInputState()->m_nX, 200);
    EXPECT_EQ(m_game.GetInputState()->m_nY, 200);
    m_game.MapKey(0x70, 0x41);
    m_game.OnKeyDown(0x70, 1, 0);
    EXPECT_EQ(m_game.GetInputState()->m_nLastKeyDown, 0x41);
    // A key without a mapping passes through with its own code.
    m_game.OnKeyDown(0x42, 1, 0);
    EXPECT_EQ(m_game.GetInputState()->m_nLastKeyDown, 0x42);
}

// Callback 86 scrolls the view by 5 and puts the cursor back 10 pixels inside the edge, in screen
// coordinates. At x = 100 in a view 100 wide placed at 300, the cursor goes to 300 + 100 - 10 =
// 390. At x = 90 nothing happens, so a cursor that was put back does not scroll again by itself.
TEST_F(GameBaseTest, EdgeScrollAtTheViewsEdges)
{
    Start(100, 80);
    m_game.GetRenderer()->SetWorldSize(1000, 1000);
    m_game.SetViewScreenPos(300, 200);
    // The view starts in the middle of the world, so no scroll step is cut short by the world's
    // border.
    m_game.GetRenderer()->SetViewOrigin(500, 500, 1);
    const UINT nControl = MakeReactiveEntity(50, 40)->m_nControlId;
    // In the corner case both axes react, each with its own cursor call based on the original
    // point: (310, 200) and then (300, 210), not a combined (310, 210).
    struct Case { int x, y; std::vector<std::pair<int, int>> cursor; int dx, dy; } cases[] = {
        { 100, 40, { { 390, 240 } }, 5, 0 },
        { 90, 40, {}, 0, 0 },
        { 0, 0, { { 310, 200 }, { 300, 210 } }, -5, -5 },
        { 50, 80, { { 350, 270 } }, 0, 5 },
    };
    for (const Case& c : cases) {
        InputState state = {};
        state.m_nHoverControl = nControl;
        state.m_nX = c.x;
        state.m_nY = c.y;
        ViewRecord before, after;
        // Scrolling adds up over the cases, so each one compares the view before and after its own
        // call and not with a fixed position.
        m_game.GetRenderer()->GetViewRect(&before);
        m_host.m_cursor.clear();
        MessageRecord record = { 86, &state, 0 };
        EXPECT_EQ(m_game.OnSystemCallback(&record), 1);
        m_game.GetRenderer()->GetViewRect(&after);
        EXPECT_EQ(m_host.m_cursor, c.cursor) << c.x << "," << c.y;
        EXPECT_EQ(after.m_nCenterX - before.m_nCenterX, c.dx);
        EXPECT_EQ(after.m_nCenterY - before.m_nCenterY, c.dy);
    }
    // The hover control is 0 here. The position lies on the right and top edges, but without a
    // hovered control neither the cursor nor the view may react.
    InputState nobody = {};
    nobody.m_nX = 100;
    MessageRecord record = { 86, &nobody, 0 };
    m_host.m_cursor.clear();
    EXPECT_EQ(m_game.OnSystemCallback(&record), 1);
    EXPECT_TRUE(m_host.m_cursor.empty());
}

TEST_F(GameBaseTest, ViewForwardsOfAWorldObjectReachTheRendererClamped)
{
    Start(100, 80);
    m_game.GetRenderer()->SetWorldSize(1000, 1000);
    std::vector<int> log;
    auto* pWidget = new CRecordingWidget(&log, 1);
    World().InstallWidget(pWidget);
    EXPECT_EQ(pWidget->GetRenderer(), m_game.GetRenderer());
    // The addresses are compared, so the widget must see the dispatcher's live state and not a
    // copy.
    EXPECT_EQ(pWidget->GetInputState(), &m_game.GetInputDispatcherPtr()->GetState());
    EXPECT_EQ(&pWidget->GetTextDrawer(), &ResourceManager::Instance().GetTextDrawer());
    EXPECT_EQ(pWidget->GetViewWidth(), 100);
    EXPECT_EQ(pWidget->GetViewHeight(), 80);
    // With a view of 100 x 80 in a world of 1000 x 1000, the centre stays within 50 to 950 across
    // and 40 to 960 down. So (2000, 999) becomes (950, 960), and the last row lies exactly on two
    // limits and is unchanged.
    struct Case { int x, y, nCenterX, nCenterY; } cases[] = {
        { 500, 500, 500, 500 },
        { 0, 0, 50, 40 },         // the view stays inside the world
        { 2000, 999, 950, 960 },
        { 50, 960, 50, 960 },
    };
    for (const Case& c : cases) {
        pWidget->SetViewOrigin(c.x, c.y);
        ViewRecord view, direct;
        pWidget->GetViewRect(&view);
        m_game.GetRenderer()->GetViewRect(&direct);
        EXPECT_EQ(view.m_nCenterX, c.nCenterX) << c.x << "," << c.y;
        EXPECT_EQ(view.m_nCenterY, c.nCenterY) << c.x << "," << c.y;
        // The whole record has to match, not only the centre checked above.
        EXPECT_EQ(memcmp(&view, &direct, sizeof view), 0);
    }
}

TEST(WorldObjectViewTest, WithoutASceneRendererTheViewIsEmpty)
{
    std::vector<int> log;
    CRecordingWidget loose(&log, 1);   // in no world
    CGameWorld world(new CFakeSpriteRenderer);
    auto* pWidget = new CRecordingWidget(&log, 2);
    world.InstallWidget(pWidget);   // a world drawing through another renderer
    for (CWorldObject* pObject : { static_cast<CWorldObject*>(&loose), static_cast<CWorldObject*>(pWidget) }) {
        EXPECT_EQ(pObject->GetRenderer(), nullptr);
        // Without a scene renderer this call has no effect: the centre read back below is 0, not
        // 10.
        pObject->SetViewOrigin(10, 10);
        ViewRecord view;
        // The record is filled with a pattern first, so the zeros checked below must have been
        // written by GetViewRect.
        memset(&view, 0x5A, sizeof view);
        pObject->GetViewRect(&view);
        EXPECT_EQ(view.m_nCenterX, 0);
        EXPECT_EQ(view.m_nWorldHeight, 0);
        EXPECT_EQ(pObject->GetViewWidth(), 0);
        EXPECT_EQ(pObject->GetViewHeight(), 0);
        EXPECT_EQ(pObject->SetCursorResource("标准"), 0);   // no dispatcher
        EXPECT_EQ(pObject->GetInputState(), nullptr);
    }
}

TEST_F(GameBaseTest, CursorNamesGoThroughTheDispatcher)
{
    Start();
    std::vector<int> log;
    auto* pWidget = new CRecordingWidget(&log, 1);
    World().InstallWidget(pWidget);
    // An unknown name and a null name both give 0, through the widget as well as through the game.
    EXPECT_EQ(pWidget->SetCursorResource("没有的光标"), 0);
    EXPECT_EQ(pWidget->SetCursorResource(nullptr), 0);
    EXPECT_EQ(m_game.SetCursorResource("没有的光标"), 0);
}

// Every pixel of the surface has the colour (alpha ignored).
::testing::AssertionResult IsFilled(const CFrameSurface& surface, uint32_t nColor)
{
    // The scan stops at the first pixel that differs and reports its position and value. A surface
    // without pixels counts as filled.
    for (int y = 0; y < surface.GetHeight(); ++y)
        for (int x = 0; x < surface.GetWidth(); ++x)
            if ((surface.GetPixel(x, y) & 0xFFFFFF) != (PixelOfColor(nColor) & 0xFFFFFF))
                return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << std::hex
                                                     << surface.GetPixel(x, y);
    return ::testing::AssertionSuccess();
}

TEST_F(GameBaseTest, PresentedFramesReachThePaintTarget)
{
    CFrameSurface target;
    target.Resize(16, 12);
    m_game.SetHost(&m_host);
    m_game.InitParams();
    m_game.SystemInit();
    EXPECT_EQ(m_game.PaintTo(target), 0);   // before the screen exists: nothing
    EXPECT_TRUE(IsFilled(target, 0));

    // Logical 8 x 6 on a device of 16 x 12 makes the painted frame twice as large in each
    // direction.
    m_game.SetLogicalScreen(8, 6, 1);
    m_game.InitScreen(16, 12);
    m_game.GetRenderer()->SetFillColor(0x0000FF);
    m_game.InvalidateAll();
    m_game.Present();
    m_game.PaintTo(target);
    EXPECT_TRUE(IsFilled(target, 0x0000FF));   // stretched to the device size

    m_host.m_bVisible = 0;   // hidden: the last frame stays
    m_game.GetRenderer()->SetFillColor(0xFF0000);
    m_game.InvalidateAll();
    m_game.Present();
    m_game.PaintTo(target);
    EXPECT_TRUE(IsFilled(target, 0x0000FF));
    m_host.m_bVisible = 1;
    // Nothing is invalidated again here. The change made while the window was hidden must still be
    // pending, so that the first visible Present shows it.
    m_game.Present();
    m_game.PaintTo(target);
    EXPECT_TRUE(IsFilled(target, 0xFF0000));
}

TEST_F(GameBaseTest, BackgroundImageIsAPictureFrame)
{
    CTestImages images;
    ASSERT_NE(images.Add("背景", 12, 10, 1, 0xFF102031), 0u);
    Start(12, 10);
    // The fill colour differs from the picture, so a pixel the background failed to cover would
    // show up.
    m_game.GetRenderer()->SetFillColor(0x0000FF);
    EXPECT_EQ(m_game.SetBackgroundImage(m_game.GetImageFrame("没有", 0)), 0);
    EXPECT_EQ(m_game.SetBackgroundImage(m_game.GetImageFrame("背景", 1)), RENDER_SUCCESS);
    m_game.Present();
    CFrameSurface target;
    target.Resize(12, 10);
    m_game.PaintTo(target);
    // The picture was added with raw pixel values, so they are compared directly. IsFilled would
    // first convert its argument as a colour.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(target.GetPixel(x, y) & 0xFFFFFF, 0x102031u) << x << "," << y;
}

// Each colour channel within 1 of the other's: planes are blended by
// (source x 255 + canvas x 0) >> 8.
bool NearPixel(uint32_t a, uint32_t b)
{
    // The formula turns a full channel into 255 x 255 >> 8 = 254, which is why a difference of 1
    // is accepted. The loop covers the three low bytes and leaves the alpha byte out.
    for (int nShift = 0; nShift < 24; nShift += 8)
        if (std::abs(static_cast<int>((a >> nShift) & 0xFF) - static_cast<int>((b >> nShift) & 0xFF)) > 1)
            return false;
    return true;
}

// The box of the pixels near a canvas pixel value (alpha ignored) in the surface; empty for none.
RECT BoxOf(const CFrameSurface& surface, uint32_t nPixel)
{
    // The box starts inverted, with left and top at the surface's size and right and bottom at 0,
    // so the first match sets all four sides. Without a match right stays 0 and the empty box is
    // returned.
    RECT rc = { surface.GetWidth(), surface.GetHeight(), 0, 0 };
    for (int y = 0; y < surface.GetHeight(); ++y)
        for (int x = 0; x < surface.GetWidth(); ++x)
            if (NearPixel(surface.GetPixel(x, y), nPixel)) {
                // Right and bottom lie one past the last matching pixel: columns 7 to 12 give left
                // 7 and right 13, a width of 6.
                rc = { std::min<LONG>(rc.left, x), std::min<LONG>(rc.top, y), std::max<LONG>(rc.right, x + 1),
                       std::max<LONG>(rc.bottom, y + 1) };
            }
    return rc.right > rc.left ? rc : RECT{ 0, 0, 0, 0 };
}

// A picture and a plane made by name, a timed move of the picture, frames
// through the frame loop, and the painted view after each, on an unscaled
// screen and on a logical screen stretched to twice its size.
TEST_F(GameBaseTest, FactorySpritesMoveInThePaintedFrames)
{
    const uint32_t kPlane = PixelOfColor(0x00FF00);
    struct Screen { int nLogicalW, nLogicalH, nDeviceW, nDeviceH; } screens[] = { { 40, 30, 40, 30 }, { 40, 30, 80, 60 } };
    // The picture's left edge, logical, in each frame: 4 pixels a step.
    const int kPictureLeft[] = { 7, 11, 15, 19, 19 };
    for (const Screen& screen : screens) {
        CTestImages images;   // a clean-up unloads the pictures
        ASSERT_NE(images.Add("方块", 6, 4, 1, 0xFFFF0000), 0u);   // red
        // Each screen gets a game of its own, so nothing carries over from the first size. The
        // fixture's destructor only cleans up m_game, which is why this one is cleaned up at the
        // end of the loop.
        CTestGame game;
        game.SetHost(&m_host);
        game.InitParams();
        game.SystemInit();
        game.SetLogicalScreen(screen.nLogicalW, screen.nLogicalH, 1);
        game.InitScreen(screen.nDeviceW, screen.nDeviceH);
        game.GetRenderer()->SetFillColor(0);
        CEntity* pPicture = game.CreatePictureEntity(2, 10, 8, game.GetImageFrame("方块", 0), "方块", COLOR_NONE);
        CEntity* pPlane = game.CreatePlaneEntity(3, 30, 20, 8, 6, 0x00FF00, "板");
        ASSERT_NE(pPicture, nullptr);
        ASSERT_NE(pPlane, nullptr);
        game.ShowEntity(pPicture, 1);
        game.ShowEntity(pPlane, 1);
        // The frame at 1000 shows both sprites before the move is applied, so the first painted
        // view has the picture at its starting place. Later frames come exactly 30 ms apart, when
        // each is just due.
        CFakeClock::Set(1000);
        game.RunFrameTick();
        // The position is the picture's centre. It goes 10, 14, 18, 22 and then rests, and half
        // the width of 6 less gives the left edges 7, 11, 15, 19, 19.
        ASSERT_NE(game.ApplyMoveTo(pPicture, 0, 22, 8, 4, 30, 0, nullptr, 0), 0u);
        // The factor is 1 for the first screen and 80 / 40 = 2 for the second. The height grows by
        // the same factor, so one value serves both axes.
        const int k = screen.nDeviceW / screen.nLogicalW;
        CFrameSurface view;
        view.Resize(screen.nDeviceW, screen.nDeviceH);
        for (size_t i = 0; i < sizeof(kPictureLeft) / sizeof(kPictureLeft[0]); ++i) {
            if (i > 0) {
                CFakeClock::Set(1000 + 30 * static_cast<UINT>(i));
                ASSERT_EQ(game.RunFrameTick(), 1);
            }
            game.PaintTo(view);
            const RECT rcPicture = BoxOf(view, 0xFFFF0000);
            const RECT rcPlane = BoxOf(view, kPlane);
            EXPECT_EQ(rcPicture.left, kPictureLeft[i] * k) << "frame " << i << " at " << k << "x";
            EXPECT_EQ(rcPicture.right, (kPictureLeft[i] + 6) * k) << "frame " << i;
            // The height is 4 around a centre at 8, so the picture spans 6 to 10. The move keeps y
            // at 8, so these sides stay the same in every frame.
            EXPECT_EQ(rcPicture.top, 6 * k) << "frame " << i;
            EXPECT_EQ(rcPicture.bottom, 10 * k) << "frame " << i;
            // The plane is also placed by its centre: 30 - 4 = 26 to 34 across and 20 - 3 = 17 to
            // 23 down. It must stay put while the picture moves.
            EXPECT_EQ(rcPlane.left, 26 * k) << "frame " << i;
            EXPECT_EQ(rcPlane.top, 17 * k) << "frame " << i;
            EXPECT_EQ(rcPlane.right, 34 * k) << "frame " << i;
            EXPECT_EQ(rcPlane.bottom, 23 * k) << "frame " << i;
        }
        game.SystemCleanup();
    }
}

TEST_F(GameBaseTest, InvalidateAreasAreOutlinedOnTheOverlayOnly)
{
    Start(12, 10);
    m_game.GetRenderer()->SetFillColor(0x00FF00);
    // A complete frame is presented first, so that the next Present has only the one small area to
    // redraw.
    m_game.InvalidateAll();
    m_game.Present();
    m_game.ShowInvalidateArea(1);
    m_game.GetRenderer()->Invalidate(2, 3, 7, 8);
    m_game.Present();
    const std::vector<RECT>& rects = m_game.GetRenderer()->GetDirtyRects();
    ASSERT_EQ(rects.size(), 1u);
    // The area is taken from the renderer, so the test does not depend on the exact rectangle kept
    // for the request. It is copied because the list belongs to the renderer and can change with
    // later frames.
    const RECT rc = rects[0];
    CFrameSurface target;
    target.Resize(12, 10);
    m_game.PaintTo(target);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            // The outline includes the right and bottom coordinates themselves. For an area of 2,
            // 3, 7, 8 it runs along columns 2 and 7 and rows 3 and 8.
            const bool bBorder = ((x == rc.left || x == rc.right) && y >= rc.top && y <= rc.bottom)
                || ((y == rc.top || y == rc.bottom) && x >= rc.left && x <= rc.right);
            const uint32_t nExpected = bBorder ? 0x2DFE27 : 0x00FF00;
            EXPECT_EQ(target.GetPixel(x, y) & 0xFFFFFF, PixelOfColor(nExpected) & 0xFFFFFF) << x << "," << y;
        }
    m_game.ShowInvalidateArea(0);
    m_game.GetRenderer()->Invalidate(0, 0, 12, 10);
    m_game.Present();
    m_game.PaintTo(target);
    EXPECT_TRUE(IsFilled(target, 0x00FF00));   // the back buffer never had the outline
}

TEST_F(GameBaseTest, CleanupStopsTheHostsTimersAndClearsTheWorld)
{
    Start();
    // One entity with a control is created first, so the zero counts after the clean-up show that
    // something was removed.
    MakeReactiveEntity(5, 5);
    m_game.SystemCleanup();
    EXPECT_EQ(m_host.m_nKillTimers, 1);
    EXPECT_EQ(World().GetEntityCount(), 0);
    EXPECT_EQ(World().GetControlCount(), 0);
    CFrameSurface target;
    target.Resize(4, 4);
    // After the clean-up there is no frame left to show, so the target must be all zero.
    m_game.PaintTo(target);
    EXPECT_TRUE(IsFilled(target, 0));
    m_game.SystemInit();   // the fixture cleans up once more
}

}  // namespace
