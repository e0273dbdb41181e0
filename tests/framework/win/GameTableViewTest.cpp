/*
 * Opens a table view in a real frame window, sends it messages, and checks the outcome in a scene
 * that records its hook calls, in the window's state and in painted bitmaps. The usual path is
 * AttachEngine, then WM_GAME_START, then timer, size or input messages, with TakeCalls emptying
 * the record so that a check sees just the calls since the one before. Engine time comes from
 * g_nNow and stands still until a test moves it. Some tests leave the engine out, because the view
 * then sets its own cursor and paints a stretched background.
 */
#include "engine/EngineClock.h"
#include "engine/SceneRenderer.h"
#include "framework/FrameworkMessages.h"
#include "framework/GameDoc.h"
#include "framework/win/GameFrameWnd.h"
#include "framework/win/GameTableView.h"
#include "framework/win/TableBackground.h"
#include "tests/controls/MemoryCanvas.h"
#include "tests/framework/win/WindowPump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const COLORREF kFill = RGB(10, 200, 30);
const int kLogicalWidth = 200;
const int kLogicalHeight = 150;

UINT g_nNow = 1000;
// SetEngineClockSource takes a plain function, so the time it returns has to live at namespace
// scope.
UINT TestClock()
{
    return g_nNow;
}

// A scene on a fixed 200 x 150 logical screen that fills it with one colour
// and notes the hooks the host calls.
class CTestScene : public CGameBase {
public:
    // With m_nInitResult at 0 the attach stops here: AttachEngine returns 0 and no later hook
    // runs.
    int Init() override { return Note("Init", m_nInitResult); }
    int InitParams() override
    {
        Note("InitParams", 0);
        return CGameBase::InitParams();
    }
    void ConfigureScreen() override
    {
        Note("ConfigureScreen", 0);
        // Pointer positions are scaled to this area, whatever the size of the client area.
        SetLogicalScreen(kLogicalWidth, kLogicalHeight, 1);
    }
    void LoadCursors() override { Note("LoadCursors", 0); }
    void LoadResources() override { Note("LoadResources", 0); }
    void InitScene() override
    {
        Note("InitScene", 0);
        GetRenderer()->SetFillColor(kFill);
        InvalidateAll();
    }
    void OnGameBegin() override { Note("OnGameBegin", 0); }
    void OnLayout() override { Note("OnLayout", 0); }
    void OnDeviceResize(int nWidth, int nHeight) override
    {
        Note("OnDeviceResize", 0);
        CGameBase::OnDeviceResize(nWidth, nHeight);
    }
    void OnCleanup() override { Note("OnCleanup", 0); }
    void OnTimer(UINT nId) override { Note("OnTimer " + std::to_string(nId), 0); }
    void OnMouseEnter() override { Note("OnMouseEnter", 0); }
    void OnMouseLeave() override
    {
        Note("OnMouseLeave", 0);
        CGameBase::OnMouseLeave();
    }
    void OnTick(UINT nId) override
    {
        Note("OnTick", 0);
        CGameBase::OnTick(nId);
    }
    // Frames are counted but not noted, so a frame run by the timer can't upset a comparison of
    // hook calls.
    void Update() override { ++m_nFrames; }

    // Returning the result passed in lets Init record its call and answer in one expression.
    int Note(const std::string& strCall, int nResult)
    {
        m_calls.push_back(strCall);
        return nResult;
    }
    // Hands over the calls so far and leaves the list empty, so the next check starts afresh.
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        calls.swap(m_calls);
        return calls;
    }

    int m_nInitResult = 1;
    int m_nFrames = 0;
    std::vector<std::string> m_calls;
};

// Whether the frame timer was gone after the first request to stop the
// timers (checked while the window still exists); -1 before one.
int g_nFrameTimerKilled = -1;

class CTestTableView : public CGameTableView {
    // The document template creates the view from its runtime class, which needs this macro and
    // its counterpart below.
    DECLARE_DYNCREATE(CTestTableView)
public:
    // Lets the base stop the timers, then tries to kill the frame timer itself. ::KillTimer fails
    // when the timer no longer exists, so a failure is recorded as 1. Only the first call after a
    // reset to -1 counts, because the probe would itself remove a leftover timer and make a later
    // call look right.
    void KillTimers() override
    {
        CGameTableView::KillTimers();
        if (g_nFrameTimerKilled < 0)
            g_nFrameTimerKilled = ::KillTimer(m_hWnd, kFrameTimerId) ? 0 : 1;
    }
    void OnTableClosed() override { ++m_nTablesClosed; }
    int m_nTablesClosed = 0;
};
IMPLEMENT_DYNCREATE(CTestTableView, CGameTableView)

class GameTableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_nNow = 1000;
        SetEngineClockSource(TestClock);
        m_pView = OpenFirstView<CTestTableView>(m_template, 440, 360);
        ASSERT_NE(m_pView, nullptr);
        m_pFrame = m_pView->GetParentFrame();
        // This is the client size at opening; a test that resizes the view has to read it again.
        m_pView->GetClientRect(&m_client);
    }
    // Runs before the fixture's members are destroyed, so the window goes while the attached scene
    // still exists. A test that destroys the frame itself sets m_pFrame to null to prevent a
    // second destruction.
    void TearDown() override
    {
        if (m_pFrame)
            m_pFrame->DestroyWindow();
        SetEngineClockSource(nullptr);
    }
    // Attaches the scene and starts the game the way the frame does.
    void Start()
    {
        ASSERT_EQ(m_pView->AttachEngine(&m_scene), 1);
        m_pView->SendMessage(WM_GAME_START, 0, 0);
        // Drops the hooks of the attach and the start, so a test's first list begins after them.
        m_scene.TakeCalls();
    }
    // The low word carries x and the high word y, which also fits WM_SIZE, where they are the
    // width and height.
    void Send(UINT nMessage, WPARAM wParam, int x, int y)
    {
        m_pView->SendMessage(nMessage, wParam, MAKELPARAM(x, y));
    }

    CSingleDocTemplate m_template{128, RUNTIME_CLASS(CGameDoc), RUNTIME_CLASS(CFrameWnd),
                                  RUNTIME_CLASS(CTestTableView)};
    CTestScene m_scene;
    CWnd* m_pFrame = nullptr;
    CTestTableView* m_pView = nullptr;
    CRect m_client;
};

TEST_F(GameTableViewTest, AttachingRunsTheSetUpHooksInOrderUnlessInitRefuses)
{
    m_scene.m_nInitResult = 0;
    EXPECT_EQ(m_pView->AttachEngine(&m_scene), 0);
    EXPECT_EQ(m_scene.TakeCalls(), std::vector<std::string>({ "Init" }));
    EXPECT_EQ(m_scene.GetInputDispatcherPtr(), nullptr);

    // A refused attach leaves the view able to take the same scene again.
    m_scene.m_nInitResult = 1;
    EXPECT_EQ(m_pView->AttachEngine(&m_scene), 1);
    EXPECT_EQ(m_scene.TakeCalls(), std::vector<std::string>({ "Init", "InitParams", "ConfigureScreen" }));
    EXPECT_NE(m_scene.GetInputDispatcherPtr(), nullptr);   // SystemInit ran
    EXPECT_FALSE(m_scene.IsInitialised());
}

TEST_F(GameTableViewTest, ModeZeroBuildsTheScreenAtTheStartWithTheSizeStoredBefore)
{
    ASSERT_EQ(m_pView->AttachEngine(&m_scene), 1);
    m_scene.TakeCalls();
    m_pView->SetWindowPos(nullptr, 0, 0, 300, 240, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    EXPECT_FALSE(m_scene.IsInitialised());
    EXPECT_TRUE(m_scene.TakeCalls().empty());   // no screen yet: the size is only stored

    m_pView->SendMessage(WM_GAME_START, 0, 0);
    // OnDeviceResize is absent because the screen is built at the stored size rather than built
    // and then resized.
    EXPECT_EQ(m_scene.TakeCalls(),
              std::vector<std::string>({ "LoadCursors", "LoadResources", "InitScene", "OnGameBegin" }));
    CRect client;
    m_pView->GetClientRect(&client);
    EXPECT_EQ(m_scene.GetDeviceWidth(), client.Width());
    EXPECT_EQ(m_scene.GetDeviceHeight(), client.Height());
    EXPECT_TRUE(m_pView->IsStarted());
    EXPECT_NE(m_pView->GetHoverTimerId(), 0u);

    m_pView->SetEngineMode(1);   // ignored once started: no layout on a second start
    m_pView->SendMessage(WM_GAME_START, 0, 0);
    // The second start loads nothing again. OnLayout would end this list if mode one had been
    // accepted, as the next test shows.
    EXPECT_EQ(m_scene.TakeCalls(), std::vector<std::string>({ "InitScene", "OnGameBegin" }));
}

TEST_F(GameTableViewTest, ModeOneBuildsTheScreenAtTheInitialUpdateAndLaysOutOnResize)
{
    m_pView->SetEngineMode(1);
    ASSERT_EQ(m_pView->AttachEngine(&m_scene), 1);
    m_scene.TakeCalls();
    // Called by hand because the engine has to be attached before this step can build its screen.
    m_pView->OnInitialUpdate();
    EXPECT_TRUE(m_scene.IsInitialised());
    EXPECT_EQ(m_scene.TakeCalls(), std::vector<std::string>({ "LoadCursors", "LoadResources" }));

    m_pView->SendMessage(WM_GAME_START, 0, 0);
    // Loading was done at the initial update, so the start only sets up the scene and, in this
    // mode, lays it out.
    EXPECT_EQ(m_scene.TakeCalls(), std::vector<std::string>({ "InitScene", "OnGameBegin", "OnLayout" }));

    // The message is sent without resizing the window, so the device size checked below can only
    // come from its parameters.
    Send(WM_SIZE, SIZE_RESTORED, 320, 200);
    EXPECT_EQ(m_scene.TakeCalls(), std::vector<std::string>({ "OnDeviceResize", "OnLayout" }));
    EXPECT_EQ(m_scene.GetDeviceWidth(), 320);
    EXPECT_EQ(m_scene.GetDeviceHeight(), 200);
}

TEST_F(GameTableViewTest, TheFrameTimerRunsAFrameOnlyWhenTheEngineClockSaysItIsDue)
{
    Start();
    // The first frame is due at once, with the clock still at 1000. Timer messages come through
    // the queue, so the test has to pump for them.
    ASSERT_TRUE(PumpUntil([&] { return m_scene.m_nFrames == 1; }));
    PumpFor(100);   // many ticks, the clock standing still
    EXPECT_EQ(m_scene.m_nFrames, 1);

    // The next frame is due 30 after the first: at 1029 the ticks still do nothing, and at 1030
    // one of them runs the frame.
    g_nNow += 29;
    PumpFor(50);
    EXPECT_EQ(m_scene.m_nFrames, 1);
    g_nNow += 1;
    EXPECT_TRUE(PumpUntil([&] { return m_scene.m_nFrames == 2; }));
}

TEST_F(GameTableViewTest, APresentedFrameIsInvalidatedAndPaintedIntoTheView)
{
    m_pFrame->ShowWindow(SW_SHOWNOACTIVATE);   // nothing is presented while the main window is hidden
    Start();
    m_pView->UpdateWindow();   // nothing left to paint
    // Sending the tick directly runs one frame now, without waiting for the queue.
    m_pView->SendMessage(WM_TIMER, CGameTableView::kFrameTimerId, 0);
    ASSERT_EQ(m_scene.m_nFrames, 1);
    RECT dirty;
    // Asking for the update rectangle doesn't validate it, and FALSE keeps the background from
    // being erased.
    EXPECT_TRUE(::GetUpdateRect(m_pView->m_hWnd, &dirty, FALSE));
    EXPECT_EQ(CRect(dirty), m_client);

    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = m_client.Width();
    info.bmiHeader.biHeight = -m_client.Height();
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel the colour is stored exactly, so GetPixel can be compared with kFill
    // without rounding.
    info.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HBITMAP hBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    ASSERT_NE(hBitmap, nullptr);
    HGDIOBJ hOld = dc.SelectObject(hBitmap);
    // Painting into a memory DC keeps the result independent of whatever covers the window on the
    // desktop.
    m_pView->OnDraw(&dc);
    // The two opposite corners and the centre show that the 200 x 150 scene covers the whole
    // client area.
    for (POINT pt : { POINT{ 0, 0 }, POINT{ m_client.Width() / 2, m_client.Height() / 2 },
                      POINT{ m_client.Width() - 1, m_client.Height() - 1 } })
        EXPECT_EQ(::GetPixel(dc.GetSafeHdc(), pt.x, pt.y), kFill) << pt.x << "," << pt.y;
    // A bitmap can't be deleted while it is selected into a DC, so the old one goes back first.
    dc.SelectObject(hOld);
    DeleteObject(hBitmap);
}

TEST_F(GameTableViewTest, PointerAndKeyMessagesReachTheDispatcherInLogicalCoordinates)
{
    ASSERT_EQ(m_pView->AttachEngine(&m_scene), 1);
    Send(WM_MOUSEMOVE, 0, 100, 60);   // no screen yet: dropped
    EXPECT_EQ(m_scene.GetInputState()->m_nX, 0);
    m_pView->SendMessage(WM_GAME_START, 0, 0);

    Send(WM_MOUSEMOVE, 0, 100, 60);
    // A reference to the live state, so each check below sees the effect of the message just sent.
    const InputState& state = *m_scene.GetInputState();
    // The division drops the fraction. In a client area of 400 x 300, for example, 100,60 would
    // become 100 * 200 / 400 = 50 and 60 * 150 / 300 = 30.
    EXPECT_EQ(state.m_nX, 100 * kLogicalWidth / m_client.Width());
    EXPECT_EQ(state.m_nY, 60 * kLogicalHeight / m_client.Height());
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 100, 60);
    EXPECT_TRUE(state.m_nFlags & INPUT_LEFT_HELD);
    Send(WM_LBUTTONUP, 0, 100, 60);
    EXPECT_FALSE(state.m_nFlags & INPUT_LEFT_HELD);
    // Windows sends this message in place of a second WM_LBUTTONDOWN, so it has to set the held
    // flag as well.
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, 100, 60);   // the second press of a double click
    EXPECT_TRUE(state.m_nFlags & INPUT_LEFT_HELD);
    Send(WM_LBUTTONUP, 0, 100, 60);
    Send(WM_RBUTTONDOWN, MK_RBUTTON, 100, 60);
    EXPECT_TRUE(state.m_nFlags & INPUT_RIGHT_HELD);
    Send(WM_RBUTTONUP, 0, 100, 60);
    EXPECT_FALSE(state.m_nFlags & INPUT_RIGHT_HELD);
    Send(WM_MBUTTONDOWN, MK_MBUTTON, 100, 60);
    EXPECT_TRUE(state.m_nFlags & INPUT_MIDDLE_HELD);
    Send(WM_MBUTTONUP, 0, 100, 60);
    EXPECT_FALSE(state.m_nFlags & INPUT_MIDDLE_HELD);

    m_pView->SendMessage(WM_KEYDOWN, VK_SPACE, 1);
    EXPECT_EQ(state.m_nLastKeyDown, VK_SPACE);
    m_pView->SendMessage(WM_KEYUP, VK_SPACE, 1);
    EXPECT_EQ(state.m_nLastKeyUp, VK_SPACE);
}

TEST_F(GameTableViewTest, HoverTicksTellTheEngineWhenThePointerEntersAndLeaves)
{
    Start();
    const UINT_PTR nHover = m_pView->GetHoverTimerId();
    CRect window;
    // Screen coordinates, as SetCursorPos expects.
    m_pView->GetWindowRect(&window);
    const CPoint inside = window.CenterPoint();
    const CPoint outside(window.right + 20, window.bottom + 20);
    struct Step { CPoint pt; std::vector<std::string> calls; };
    // A leave is reported only after an enter, so the first step outside is silent. Entering gives
    // both the enter and a tick, staying inside gives a tick alone, and the tick that finds the
    // pointer gone gives only the leave.
    const Step steps[] = {
        { outside, {} },
        { inside, { "OnMouseEnter", "OnTick" } },
        { inside, { "OnTick" } },
        { outside, { "OnMouseLeave" } },
        { outside, {} },
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(::SetCursorPos(step.pt.x, step.pt.y));
        m_pView->SendMessage(WM_TIMER, nHover, 0);
        EXPECT_EQ(m_scene.TakeCalls(), step.calls) << step.pt.x << "," << step.pt.y;
    }
    // The hover timer is handled by the view, while this id is passed on to the scene's OnTimer.
    m_pView->SendMessage(WM_TIMER, 1000, 0);
    EXPECT_EQ(m_scene.TakeCalls(), std::vector<std::string>({ "OnTimer 1000" }));
}

TEST_F(GameTableViewTest, TheClockTicksIntoTheEngineUntilStopped)
{
    Start();
    ASSERT_EQ(m_pView->StartClock(), CGameTableView::kClockTimerId);
    // A restart replaces the running clock; stopping leaves no timer behind.
    ASSERT_EQ(m_pView->StartClock(), CGameTableView::kClockTimerId);
    m_pView->StopClock();
    // ::KillTimer returns zero when no such timer exists, so one StopClock was enough after two
    // starts.
    EXPECT_FALSE(::KillTimer(m_pView->m_hWnd, CGameTableView::kClockTimerId));
}

TEST_F(GameTableViewTest, AverageFrameTimeCountsUnwrittenSlotsAsZeroAndWraps)
{
    // The sum is divided by 100 from the first call on, so 50 / 100 is cut to 0.
    EXPECT_EQ(m_pView->AverageFrameTime(50), 0);
    // Adds 98 entries, which leaves the hundredth slot for the next call.
    for (int i = 1; i < 99; ++i)
        m_pView->AverageFrameTime(100);
    EXPECT_EQ(m_pView->AverageFrameTime(100), 99);   // 50 + 99 * 100 over 100
    // The sum goes from 9950 to 9950 - 50 + 150 = 10050, and with the next entry to 10050 - 100 +
    // 150 = 10100.
    EXPECT_EQ(m_pView->AverageFrameTime(150), 100);  // wraps over the first entry (50)
    EXPECT_EQ(m_pView->AverageFrameTime(150), 101);  // then over the second (100)
}

TEST_F(GameTableViewTest, DestroyingTheViewCleansTheEngineUpAndKillsItsTimers)
{
    Start();
    g_nFrameTimerKilled = -1;   // the start stops timers of an earlier start too
    // Destroying the frame destroys its child view too, and MFC deletes the view object with its
    // window. The timer result is therefore kept in a global, while the scene belongs to the
    // fixture and can still be queried.
    m_pFrame->DestroyWindow();
    m_pFrame = nullptr;
    EXPECT_EQ(m_scene.TakeCalls(), std::vector<std::string>({ "OnCleanup" }));
    EXPECT_EQ(g_nFrameTimerKilled, 1);
    EXPECT_FALSE(m_scene.IsInitialised());
    EXPECT_EQ(m_scene.GetInputDispatcherPtr(), nullptr);
}

// Without an engine the view is a plain table: its cursor follows the
// cursor mode; with one, the engine sets the cursor.
TEST_F(GameTableViewTest, APlainTableSetsTheCursorOfItsMode)
{
    // The last row is a number outside the named modes and falls back to the arrow.
    const struct {
        int nMode;
        LPCWSTR pszCursor;
    } cases[] = {
        {CGameTableView::CURSOR_HAND, IDC_HAND},
        {CGameTableView::CURSOR_SIZEALL, IDC_SIZEALL},
        {CGameTableView::CURSOR_ARROW, IDC_ARROW},
        {7, IDC_ARROW},
    };
    for (const auto& c : cases) {
        m_pView->SetCursorMode(c.nMode);
        ::SetCursor(nullptr);
        // A true result means that the view has set the cursor itself and default handling should
        // stop.
        EXPECT_TRUE(m_pView->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_pView->m_hWnd),
                                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
        // System cursors are shared, so loading the same one again gives an equal handle.
        EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, c.pszCursor)) << c.nMode;
    }
    ASSERT_EQ(m_pView->AttachEngine(&m_scene), 1);
    m_pView->SetCursorMode(CGameTableView::CURSOR_HAND);
    ::SetCursor(nullptr);
    // Attaching is enough to change this, even before the start: the view no longer claims the
    // message or applies its mode.
    EXPECT_FALSE(m_pView->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_pView->m_hWnd),
                                      MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_NE(::GetCursor(), ::LoadCursorW(nullptr, IDC_HAND));
}

// A 2 x 2 picture of four colours.
HBITMAP MakeQuarters(const COLORREF (&colours)[4])
{
    // A 32-bit pixel has blue in its low byte, where a COLORREF has red, so the channels are
    // repacked: RGB(200, 0, 0) is 0x0000C8 as a COLORREF and becomes 0xC80000.
    DWORD bits[4];
    for (int i = 0; i < 4; ++i)
        bits[i] = static_cast<DWORD>(GetRValue(colours[i]) << 16 | GetGValue(colours[i]) << 8 | GetBValue(colours[i]));
    return ::CreateBitmap(2, 2, 1, 32, bits);
}

const COLORREF kQuarters[4] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(200, 200, 0)};

TEST(TableBackgroundTest, ThePictureIsStretchedToTheSizeAndDrawnAtTheOrigin)
{
    MemoryCanvas canvas(40, 30, RGB(1, 2, 3));
    CTableBackground background;
    EXPECT_FALSE(background.Stretch(canvas.dc.GetSafeHdc(), 20, 10));   // no picture
    background.SetBitmap(MakeQuarters(kQuarters));
    // A zero width is refused and leaves no stretched copy, so the Draw that follows fails too.
    EXPECT_FALSE(background.Stretch(canvas.dc.GetSafeHdc(), 0, 10));
    EXPECT_FALSE(background.Draw(canvas.dc.GetSafeHdc()));
    ASSERT_TRUE(background.Stretch(canvas.dc.GetSafeHdc(), 20, 10));
    ASSERT_TRUE(background.Draw(canvas.dc.GetSafeHdc()));
    // At 20 x 10 each source pixel covers 10 x 5, so the colour changes between x 9 and 10 and
    // between y 4 and 5. The last two points lie just outside the picture and keep the canvas
    // colour.
    const struct {
        int x, y;
        COLORREF colour;
    } cases[] = {
        {0, 0, kQuarters[0]},  {9, 4, kQuarters[0]},  {10, 0, kQuarters[1]}, {19, 4, kQuarters[1]},
        {0, 5, kQuarters[2]},  {19, 9, kQuarters[3]}, {20, 0, RGB(1, 2, 3)}, {0, 10, RGB(1, 2, 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(canvas.At(c.x, c.y), c.colour) << c.x << "," << c.y;
    // A new picture waits for the next stretch.
    background.SetBitmap(MakeQuarters(kQuarters));
    EXPECT_FALSE(background.Draw(canvas.dc.GetSafeHdc()));
}

TEST_F(GameTableViewTest, APlainTableShowsItsBackgroundStretchedToItsSize)
{
    m_pView->SetBackground(MakeQuarters(kQuarters));
    // The picture is stretched to the size in this message. 60 x 40 is smaller than the canvas, so
    // 59,39 is its last pixel and 60,0 is already outside.
    Send(WM_SIZE, SIZE_RESTORED, 60, 40);
    MemoryCanvas canvas(80, 60, RGB(1, 2, 3));
    m_pView->OnDraw(&canvas.dc);
    EXPECT_EQ(canvas.At(0, 0), kQuarters[0]);
    EXPECT_EQ(canvas.At(59, 39), kQuarters[3]);
    EXPECT_EQ(canvas.At(60, 0), RGB(1, 2, 3));

    // With an engine the view paints the engine's frame only.
    ASSERT_EQ(m_pView->AttachEngine(&m_scene), 1);
    // The engine is attached but not started, so it has no frame to show. The canvas stays
    // untouched, where the background would have coloured 0,0.
    MemoryCanvas engineCanvas(80, 60, RGB(1, 2, 3));
    m_pView->OnDraw(&engineCanvas.dc);
    EXPECT_EQ(engineCanvas.At(0, 0), RGB(1, 2, 3));
}

// The frame's end of the table's game reaches the table view's hook.
class CTableFrame : public CGameFrameWnd {
public:
    explicit CTableFrame(CWnd* pTable) : m_pTable(pTable) {}
    // EndTable finds the table through this override, so the frame object needs no window of its
    // own here.
    CWnd* GetTableView() override { return m_pTable; }

private:
    CWnd* m_pTable;
};

TEST_F(GameTableViewTest, EndingTheTableCallsTheViewsHook)
{
    CTableFrame frame(m_pView);
    frame.EndTable();
    EXPECT_EQ(m_pView->m_nTablesClosed, 1);
    // With no table there is nobody to tell, and the view's count stays at 1.
    CTableFrame noTable(nullptr);
    noTable.EndTable();
    EXPECT_EQ(m_pView->m_nTablesClosed, 1);
}

}  // namespace
