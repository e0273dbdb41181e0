// The link label's hover colours and capture, its cursor, and its clicks as
// the static's command.
#include "controls/LinkStatic.h"
#include "tests/controls/MemoryCanvas.h"
#include "tests/controls/win/ControlTestUtil.h"

namespace {

const UINT LABEL_ID = 1017;

// Each test gets a fresh parent that records commands and a label attached to a plain 80 x 20
// static.
struct LinkStaticTest : ::testing::Test {
    CCommandRecorder parent;
    CLinkStatic label;
    void SetUp() override
    {
        ASSERT_TRUE(parent.Create());
        // A dialog's static, as its template makes it.
        HWND hStatic = ::CreateWindowExW(0, L"STATIC", L"同意", WS_CHILD | WS_VISIBLE, 10, 10, 80,
                                         20, parent.m_hWnd, reinterpret_cast<HMENU>(LABEL_ID),
                                         nullptr, nullptr);
        // The static is created without SS_NOTIFY, so a label that has the style later must have
        // added it while being attached.
        ASSERT_TRUE(label.SubclassWindow(hStatic));
    }
    // The text colour the label sets when its parent asks how to draw it.
    COLORREF DrawnColour()
    {
        // Only the text colour set on the device context is read back, so the surface's size does
        // not matter.
        MemoryCanvas surface(4, 4);
        // The message goes to the parent, as Windows sends it, so the label's colour has to come
        // back through the parent.
        parent.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(surface.dc.m_hDC),
                           reinterpret_cast<LPARAM>(label.m_hWnd));
        return ::GetTextColor(surface.dc);
    }
    void MoveMouse(int x, int y) { label.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
};

TEST_F(LinkStaticTest, HoverPaintsTheHoverColourAndHoldsTheMouseUntilItLeaves)
{
    label.SetColours(RGB(0, 0, 0), RGB(1, 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(DrawnColour(), RGB(0, 0, 0));

    MoveMouse(5, 5);
    EXPECT_TRUE(label.IsHovering());
    EXPECT_EQ(::GetCapture(), label.m_hWnd);
    EXPECT_EQ(DrawnColour(), RGB(255, 255, 255));

    MoveMouse(40, 12);  // still inside
    EXPECT_TRUE(label.IsHovering());
    EXPECT_EQ(::GetCapture(), label.m_hWnd);

    // Outside the 80 x 20 label on both axes. With a real mouse such a move reaches the label only
    // while it holds the capture.
    MoveMouse(-3, 50);
    EXPECT_FALSE(label.IsHovering());
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(DrawnColour(), RGB(0, 0, 0));
}

TEST_F(LinkStaticTest, DefaultColoursAreBlueLinkAndSystemHighlightOnHover)
{
    EXPECT_EQ(DrawnColour(), RGB(0, 0, 238));
    // The two-colour call names no hover colour, and both colours are black, so the highlight seen
    // below is the default.
    label.SetColours(RGB(0, 0, 0), RGB(0, 0, 0));
    MoveMouse(5, 5);
    EXPECT_EQ(DrawnColour(), ::GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(LinkStaticTest, ClickReachesTheDialogAsTheStaticsCommand)
{
    EXPECT_TRUE(label.GetStyle() & SS_NOTIFY);
    // A static turns a press and release inside it into STN_CLICKED for its parent, but only with
    // SS_NOTIFY set.
    label.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    label.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(parent.m_commands.size(), 1u);
    EXPECT_EQ(parent.m_commands[0], MAKEWPARAM(LABEL_ID, STN_CLICKED));
}

TEST_F(LinkStaticTest, LabelWithoutCursorKeepsTheOrdinaryOne)
{
    HCURSOR hCross = ::LoadCursorW(nullptr, IDC_CROSS);
    label.SetLinkCursor(hCross);
    EXPECT_TRUE(label.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(label.m_hWnd),
                                  MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(::GetCursor(), hCross);

    // The cross is still showing here, so the arrow below proves that the label without a cursor
    // really changes it back.
    label.SetLinkCursor(nullptr);
    label.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(label.m_hWnd),
                      MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_ARROW));
}

} // namespace
