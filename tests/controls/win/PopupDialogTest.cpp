// The slide-in popup's positions tick by tick (its timers are delivered by
// the test), its hold, its hooks, and its place beside other popups.
#include "controls/PopupDialog.h"
#include "tests/controls/win/ControlTestUtil.h"

#include <string>
#include <vector>

namespace {

const UINT POPUP_TEMPLATE = 1800;
const UINT_PTR TIMER_MOVE = 10;
const UINT_PTR TIMER_HOLD = 100;

// The hooks and Tick write to this one list, so a test sees where a hook ran between two moves. It
// outlives a test, so each test that compares it clears it first.
std::vector<std::string> g_trace;

class CTracedPopup : public CPopupDialog {
public:
    void OnHalfShown() override { g_trace.push_back("half shown"); }
    void OnFullyShown() override { g_trace.push_back("fully shown"); }
    void OnTwoThirdsHidden() override { g_trace.push_back("two thirds hidden"); }
    void OnHalfHidden() override { g_trace.push_back("half hidden"); }
};

CRect WorkArea()
{
    CRect rc;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rc, 0);
    return rc;
}

// Delivers one timer tick; traces the window's visible height, or "gone".
void Tick(HWND hPopup, UINT_PTR nTimer = TIMER_MOVE)
{
    ::SendMessageW(hPopup, WM_TIMER, nTimer, 0);
    // The last tick destroys the window, so from here on only the handle is used, never the popup
    // object.
    if (!::IsWindow(hPopup)) {
        g_trace.push_back("gone");
        return;
    }
    RECT rc;
    ::GetWindowRect(hPopup, &rc);
    g_trace.push_back(std::to_string(rc.bottom - rc.top));
}

// Both ends are included and the sign of the step gives the direction: (5, 55, 5) yields 11
// heights, (115, 85, -5) yields 7. The step must not be 0, or the loop may never end.
std::vector<std::string> Heights(int nFrom, int nTo, int nStep)
{
    std::vector<std::string> heights;
    for (int h = nFrom; nStep > 0 ? h <= nTo : h >= nTo; h += nStep)
        heights.push_back(std::to_string(h));
    return heights;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// Runs first in this program: the hooks run once per process.
TEST(PopupDialogTest, RisesHoldsAndSinksInStepsOfFivePixels)
{
    g_trace.clear();
    const CRect rcWork = WorkArea();
    // Counts are compared with the value at the start, so popups already open do not disturb the
    // test.
    const int nOpenBefore = CPopupDialog::GetOpenCount();
    CTracedPopup* pFirst = new CTracedPopup;
    pFirst->SetColor(RGB(0, 128, 128));
    ASSERT_TRUE(pFirst->Show(POPUP_TEMPLATE, nullptr));
    // Taken now because the popup is gone by the end of the ticks, while Tick still has to ask
    // about its handle.
    const HWND hFirst = pFirst->m_hWnd;
    EXPECT_EQ(CPopupDialog::GetOpenCount(), nOpenBefore + 1);

    // 23 ticks raise the window from 5 to 115 pixels, and the 24th finds it fully open and stops.
    for (int i = 0; i < 24; ++i)
        Tick(hFirst);
    RECT rc;
    ::GetWindowRect(hFirst, &rc);
    EXPECT_EQ(CRect(rc), CRect(rcWork.right - 250, rcWork.bottom - 115, rcWork.right - 10,
                               rcWork.bottom));
    // The hold's end only turns the direction round, so this tick traces 115 again.
    Tick(hFirst, TIMER_HOLD);
    // The first of these ticks still shows 115, the 23rd shows 5, and the 24th destroys the
    // window.
    for (int i = 0; i < 24; ++i)
        Tick(hFirst);
    EXPECT_EQ(CPopupDialog::GetOpenCount(), nOpenBefore);

    // The hook's entry stands before 60 because the popup calls it ahead of the move that takes it
    // past half of 115.
    std::vector<std::string> expected = Heights(5, 55, 5);
    expected.push_back("half shown");  // before the move to 60
    Append(expected, Heights(60, 115, 5));
    expected.push_back("fully shown");
    expected.push_back("115");  // the stopping tick does not move
    expected.push_back("115");  // the hold's end
    Append(expected, Heights(115, 85, -5));
    expected.push_back("two thirds hidden");
    Append(expected, Heights(80, 65, -5));
    expected.push_back("half hidden");
    Append(expected, Heights(60, 5, -5));
    expected.push_back("gone");
    EXPECT_EQ(g_trace, expected);

    // A later popup never runs the once-per-process hooks.
    g_trace.clear();
    CTracedPopup* pSecond = new CTracedPopup;
    ASSERT_TRUE(pSecond->Show(POPUP_TEMPLATE, nullptr));
    const HWND hSecond = pSecond->m_hWnd;
    for (int i = 0; i < 24; ++i)
        Tick(hSecond);
    // The same 24 ticks as for the first popup, but without "half shown"; "fully shown" does come
    // again.
    std::vector<std::string> second = Heights(5, 115, 5);
    second.push_back("fully shown");
    second.push_back("115");
    EXPECT_EQ(g_trace, second);
    ::DestroyWindow(hSecond);
}

TEST(PopupDialogTest, LaterPopupsStandFurtherLeftAndStartHideReversesAtOnce)
{
    const CRect rcWork = WorkArea();
    CTracedPopup* pFirst = new CTracedPopup;
    ASSERT_TRUE(pFirst->Show(POPUP_TEMPLATE, nullptr));
    CTracedPopup* pSecond = new CTracedPopup;
    pSecond->RaiseBase(30);
    pSecond->SetSize(160, 80);
    ASSERT_TRUE(pSecond->Show(POPUP_TEMPLATE, nullptr));
    const HWND hFirst = pFirst->m_hWnd, hSecond = pSecond->m_hWnd;

    g_trace.clear();
    // Five ticks of 5 pixels show 25. The base is raised by 30, so the top is 55 above the work
    // area's bottom, and the width is the 160 that was set.
    for (int i = 0; i < 5; ++i)
        Tick(hSecond);
    RECT rc;
    ::GetWindowRect(hSecond, &rc);
    EXPECT_EQ(CRect(rc), CRect(rcWork.right - 260, rcWork.bottom - 55, rcWork.right - 100,
                               rcWork.bottom - 30));
    pSecond->StartHide();
    for (int i = 0; i < 5; ++i)
        Tick(hSecond);
    // The first tick after StartHide already gives 20, with no repeated 25, unlike the sinking
    // after a hold.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"5", "10", "15", "20", "25", "20", "15", "10",
                                                  "5", "gone"}));
    ::DestroyWindow(hFirst);
}

TEST(PopupDialogTest, PopupWithoutTemplateIsNotCounted)
{
    const int nOpenBefore = CPopupDialog::GetOpenCount();
    EXPECT_FALSE((new CTracedPopup)->Show(4321, nullptr));
    // Whatever Show does to the count before it fails must be undone by the time it returns.
    EXPECT_EQ(CPopupDialog::GetOpenCount(), nOpenBefore);
}

} // namespace
