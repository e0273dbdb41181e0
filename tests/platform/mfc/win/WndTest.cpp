// CWnd message maps: handler arguments decoded from the message, base maps
// reached through END_MESSAGE_MAP, notifications reflected to the control's
// own map, GBK window texts, and the object let go at WM_NCDESTROY.
#include "platform/mfc/win/MessageMap.h"
#include "platform/mfc/win/Wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Messages from WM_APP up are private to a program, so the STATIC class does not know this one and
// answers 0, which the subclassing test relies on once the map is detached.
const UINT WM_PROBE = WM_APP + 1;
const UINT kCommandId = 100;
// Serves both as the child id of the buttons and as the id in the parent's map entries, so a
// button's click can reach OnButtonClicked.
const UINT kButtonId = 200;
const UINT kNotifyCode = 12345;

// The handlers copy their decoded arguments into public fields or add a line to the log; a test
// sends a message and then reads them.
class CProbeWnd : public CWnd {
public:
    std::vector<std::string> log;
    UINT sizeType = 0;
    int sizeCx = 0, sizeCy = 0;
    CPoint click;
    UINT clickFlags = 0;
    UINT_PTR timerId = 0;
    ULONG_PTR copyKind = 0;
    // Kept as a handle rather than a CWnd pointer, so a check compares windows and does not depend
    // on which object stood for the sender.
    HWND copySender = nullptr;
    bool ncDestroyed = false;

protected:
    // The log entry is made before the base call, and the base result is passed on because -1 from
    // WM_CREATE would cancel the creation.
    int OnCreate(LPCREATESTRUCTW lpcs)
    {
        log.push_back("create");
        return CWnd::OnCreate(lpcs);
    }
    void OnSize(UINT nType, int cx, int cy)
    {
        sizeType = nType;
        sizeCx = cx;
        sizeCy = cy;
        CWnd::OnSize(nType, cx, cy);
    }
    void OnLButtonDown(UINT nFlags, CPoint point)
    {
        clickFlags = nFlags;
        click = point;
    }
    void OnTimer(UINT_PTR nIDEvent)
    {
        log.push_back("base timer");
        timerId = nIDEvent;
    }
    // A sender may give no window, so pWnd is tested before its handle is read. TRUE becomes the
    // result of the sender's SendMessage.
    BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct)
    {
        copySender = pWnd ? pWnd->m_hWnd : nullptr;
        copyKind = pCopyDataStruct->dwData;
        return TRUE;
    }
    // Adds both parameters, so a lost or swapped-out one shows in the result: 30 and 12 must give
    // 42.
    LRESULT OnProbe(WPARAM wParam, LPARAM lParam) { return static_cast<LRESULT>(wParam + lParam); }
    void OnMenuCommand() { log.push_back("command"); }
    void OnButtonClicked() { log.push_back("parent saw click"); }
    // The handler returns void; its answer travels through pResult and comes out as the result of
    // the WM_NOTIFY call.
    void OnCustomNotify(NMHDR* pNotify, LRESULT* pResult)
    {
        log.push_back("notify from " + std::to_string(pNotify->idFrom));
        *pResult = 42;
    }
    // Sets a flag and frees nothing, because the tests hold these windows as locals or fixture
    // members.
    void PostNcDestroy() override { ncDestroyed = true; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_TIMER()
    ON_WM_COPYDATA()
    ON_MESSAGE(WM_PROBE, OnProbe)
    ON_COMMAND(kCommandId, OnMenuCommand)
    ON_BN_CLICKED(kButtonId, OnButtonClicked)
    ON_NOTIFY(kNotifyCode, kButtonId, OnCustomNotify)
END_MESSAGE_MAP()

// Overrides one handler; everything else must still reach the base map.
class CDerivedProbeWnd : public CProbeWnd {
protected:
    // Logs before it calls the base handler, so the order of the two log lines shows which map was
    // searched first.
    void OnTimer(UINT_PTR nIDEvent)
    {
        log.push_back("derived timer");
        CProbeWnd::OnTimer(nIDEvent);
    }
    DECLARE_MESSAGE_MAP()
};

// Lists the timer alone. A WM_SIZE finds no entry here and goes on to the map of CProbeWnd named
// as the base.
BEGIN_MESSAGE_MAP(CDerivedProbeWnd, CProbeWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

// A button that handles its own click through reflection.
class CSelfClickButton : public CWnd {
public:
    int clicks = 0;

protected:
    void OnReflectedClick() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};

// A click goes to the parent as WM_COMMAND and is offered back to the button. The entry needs no
// id because the control receives its own notification.
BEGIN_MESSAGE_MAP(CSelfClickButton, CWnd)
    ON_CONTROL_REFLECT(BN_CLICKED, OnReflectedClick)
END_MESSAGE_MAP()

struct MessageMapTest : ::testing::Test {
    // The derived class is used throughout the fixture, so messages other than the timer also
    // prove the step to the base map.
    CDerivedProbeWnd wnd;
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test sends messages to
        // a window that was not made.
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "probe", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                 nullptr, nullptr));
    }
};

TEST_F(MessageMapTest, CreationIsSeenByTheMapAndHandlerArgumentsAreDecoded)
{
    // Calling front() on an empty vector is undefined, so this check has to be fatal.
    ASSERT_FALSE(wnd.log.empty());
    EXPECT_EQ(wnd.log.front(), "create");

    // The low word carries the width and the high word the height: 480 * 65536 + 640 must be split
    // into 640 and 480 again.
    wnd.SendMessage(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(640, 480));
    EXPECT_EQ(wnd.sizeType, static_cast<UINT>(SIZE_MAXIMIZED));
    EXPECT_EQ(wnd.sizeCx, 640);
    EXPECT_EQ(wnd.sizeCy, 480);

    // Coordinates left of or above the client area are negative.
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(-5, 7));
    // -5 travels as the 16-bit word 0xFFFB; read without its sign it would arrive as 65531.
    EXPECT_EQ(wnd.click, CPoint(-5, 7));
    EXPECT_EQ(wnd.clickFlags, static_cast<UINT>(MK_LBUTTON | MK_SHIFT));

    EXPECT_EQ(wnd.SendMessage(WM_PROBE, 30, 12), 42);

    // A second window is the sender, so its handle cannot be mistaken for that of the receiver.
    CProbeWnd sender;
    ASSERT_TRUE(sender.CreateEx(0, nullptr, "sender", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    COPYDATASTRUCT block{7, 0, nullptr};
    EXPECT_EQ(wnd.SendMessage(WM_COPYDATA, reinterpret_cast<WPARAM>(sender.m_hWnd),
                              reinterpret_cast<LPARAM>(&block)),
              TRUE);
    EXPECT_EQ(wnd.copyKind, 7u);
    EXPECT_EQ(wnd.copySender, sender.m_hWnd);
}

TEST_F(MessageMapTest, DerivedMapRunsFirstAndCallsThroughToTheBase)
{
    // Drops the "create" line that SetUp left in the log.
    wnd.log.clear();
    // The message is sent directly, so no timer has to run; 9 is the timer id in wParam.
    wnd.SendMessage(WM_TIMER, 9);
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"derived timer", "base timer"}));
    EXPECT_EQ(wnd.timerId, 9u);
}

TEST_F(MessageMapTest, CommandsMatchTheirIdOnly)
{
    wnd.log.clear();
    // The low word is the command id and the high word the code. Id 101 has no entry, so the
    // second message adds nothing to the log.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(kCommandId, 0));
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(kCommandId + 1, 0));
    EXPECT_EQ(wnd.log, std::vector<std::string>{"command"});
}

TEST_F(MessageMapTest, CodeOneIsACommandOnlyFromAnAccelerator)
{
    wnd.log.clear();
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(kCommandId, 1));  // accelerator
    // A control's code 1 (a list box's selection change) is a notification.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(kCommandId, 1), reinterpret_cast<LPARAM>(wnd.m_hWnd));
    // Both messages carry the same wParam and differ only in lParam: zero for the accelerator, a
    // window handle for the control. One log line means the second was not taken for a command.
    EXPECT_EQ(wnd.log, std::vector<std::string>{"command"});
}

TEST_F(MessageMapTest, NotificationsReachTheParentUnlessTheControlTakesThemItself)
{
    wnd.log.clear();
    CWnd plainButton;
    ASSERT_TRUE(plainButton.Create(L"BUTTON", "plain", WS_VISIBLE | BS_PUSHBUTTON,
                                   CRect(0, 0, 50, 20), &wnd, kButtonId));
    // BM_CLICK makes the button act as if clicked, and it sends BN_CLICKED to its parent by
    // itself.
    plainButton.SendMessage(BM_CLICK);

    NMHDR header{plainButton.m_hWnd, kButtonId, kNotifyCode};
    EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, kButtonId, reinterpret_cast<LPARAM>(&header)), 42);
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"parent saw click", "notify from 200"}));

    wnd.log.clear();
    // Parent and id are the same as for the plain button, so the reflecting map is the only reason
    // for a different outcome.
    CSelfClickButton ownButton;
    ASSERT_TRUE(ownButton.Create(L"BUTTON", "own", WS_VISIBLE | BS_PUSHBUTTON,
                                 CRect(0, 30, 50, 50), &wnd, kButtonId));
    ownButton.SendMessage(BM_CLICK);
    EXPECT_EQ(ownButton.clicks, 1);
    // The parent has an entry for this very id, so an empty log shows that a reflected message the
    // control handled goes no further.
    EXPECT_TRUE(wnd.log.empty());
}

TEST_F(MessageMapTest, WindowTextCrossesAsUtf16)
{
    wnd.SetWindowText("四色牌");
    wchar_t wide[16] = {};
    ::GetWindowTextW(wnd.m_hWnd, wide, 16);
    // The text is read with the system's wide call, past the class's own conversion, and must be
    // these three UTF-16 units; the next check covers the way back.
    EXPECT_EQ(std::wstring(wide), L"\x56db\x8272\x724c");
    EXPECT_EQ(wnd.GetWindowText(), CString("四色牌"));
}

TEST(WndLifetimeTest, DestroyingTheWindowLetsGoOfTheObject)
{
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "probe", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // Saved because m_hWnd is null after the destruction, while IsWindow still needs the old
    // handle.
    const HWND hWnd = wnd.m_hWnd;
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), &wnd);
    ASSERT_TRUE(wnd.DestroyWindow());
    EXPECT_TRUE(wnd.ncDestroyed);
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_FALSE(::IsWindow(hWnd));
}

TEST(WndLifetimeTest, SubclassingAnExistingWindowRoutesItsMessagesToTheMap)
{
    // Made with the bare system call, so no CWnd belongs to the window until SubclassWindow
    // attaches one.
    HWND hWnd = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.SubclassWindow(hWnd));
    EXPECT_EQ(::SendMessageW(hWnd, WM_PROBE, 1, 2), 3);
    EXPECT_EQ(wnd.UnsubclassWindow(), hWnd);
    // After the detachment the STATIC procedure answers again. The window outlives the attachment
    // and has to be destroyed through its handle.
    EXPECT_EQ(::SendMessageW(hWnd, WM_PROBE, 1, 2), 0);
    ::DestroyWindow(hWnd);
}

// Every window-message entry, each with CWnd's own handler: the map
// compiles, and what the class does not handle keeps the default answer.
class CDefaultsWnd : public CWnd {
protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDefaultsWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_NCDESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_COPYDATA()
    ON_WM_SHOWWINDOW()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_GETMINMAXINFO()
    ON_WM_ACTIVATE()
    ON_WM_MOUSEACTIVATE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MBUTTONDOWN()
    ON_WM_MBUTTONUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CHAR()
    ON_WM_CONTEXTMENU()
    ON_WM_ENABLE()
    ON_WM_CANCELMODE()
    ON_WM_GETDLGCODE()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_CAPTURECHANGED()
    ON_WM_SYSCOMMAND()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_INITMENUPOPUP()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

TEST(MessageMapDefaultsTest, EntriesWithBaseHandlersKeepTheDefaultAnswers)
{
    CDefaultsWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "defaults", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                             nullptr, nullptr));
    EXPECT_EQ(wnd.SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(wnd.m_hWnd),
                              MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              MA_ACTIVATE);
    EXPECT_EQ(wnd.SendMessage(WM_GETDLGCODE), 0);
    // Declared before the DC so that it is destroyed after it: GDI does not delete a bitmap that
    // is still selected into a DC.
    CBitmap bitmap;
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    // A new memory DC holds a single monochrome pixel, so a colour bitmap is needed before the
    // pixel at (1, 1) can be read.
    ASSERT_TRUE(bitmap.CreateBitmap(4, 4, 1, 32, nullptr));
    dc.SelectObject(&bitmap);
    EXPECT_NE(wnd.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.m_hDC)), 0);
    EXPECT_EQ(dc.GetPixel(1, 1), ::GetSysColor(COLOR_WINDOW));
    EXPECT_TRUE(wnd.DestroyWindow());
}

// A label that chooses its own colours through the reflected colour message.
class CColourLabel : public CWnd {
public:
    CBrush m_brush;
    HBRUSH answer = nullptr;

protected:
    // The text colour is set even when answer is null, so a null brush alone decides whether the
    // parent's default is used.
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor)
    {
        EXPECT_EQ(nCtlColor, static_cast<UINT>(CTLCOLOR_STATIC));
        pDC->SetTextColor(RGB(0, 0, 255));
        return answer;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColourLabel, CWnd)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

TEST_F(MessageMapTest, ControlColoursComeFromTheReflectedHandlerUnlessItAnswersNone)
{
    CColourLabel label;
    ASSERT_TRUE(label.Create(L"STATIC", "同意", WS_VISIBLE, CRect(0, 0, 40, 20), &wnd, 300));
    ASSERT_TRUE(label.m_brush.CreateSolidBrush(RGB(1, 2, 3)));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));

    label.answer = label.m_brush;
    // The message goes to the parent with the label's handle in lParam, as the system sends it,
    // and the label's brush must come back as the result.
    EXPECT_EQ(wnd.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC),
                              reinterpret_cast<LPARAM>(label.m_hWnd)),
              reinterpret_cast<LRESULT>(label.answer));
    EXPECT_EQ(::GetTextColor(dc.m_hDC), RGB(0, 0, 255));

    // No brush: the parent's default answer (a system brush, not ours).
    label.answer = nullptr;
    const LRESULT fallback = wnd.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC),
                                             reinterpret_cast<LPARAM>(label.m_hWnd));
    EXPECT_NE(fallback, 0);
    EXPECT_NE(fallback, reinterpret_cast<LRESULT>(static_cast<HBRUSH>(label.m_brush)));
}

}  // namespace
