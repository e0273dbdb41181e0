#include "framework/win/TimedMsgBox.h"

#include "framework/win/FrameworkResources.h"
#include "framework/win/GameApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A modal box that, once open, is given the test's messages in order: clock
// ticks (the countdown timer's WM_TIMER) and keys or commands. A final OK
// closes a box that did not answer by itself.
class CScriptedBox : public CTimedMsgBox {
public:
    CScriptedBox() : CTimedMsgBox(IDD_TIMED_MSGBOX, nullptr) {}

    std::vector<MSG> m_script;  // hwnd null: the box; 1: its Cancel button
    // Saved when the answer falls, because the label is gone once DoModal returns.
    CString m_strShownAtAnswer;

    BOOL OnInitDialog() override
    {
        // The base goes first so that the controls are ready; the posted script then waits in the
        // queue until the modal loop runs.
        const BOOL bResult = CTimedMsgBox::OnInitDialog();
        for (const MSG& step : m_script) {
            HWND hTarget = step.hwnd ? GetDlgItem(IDCANCEL)->m_hWnd : m_hWnd;
            // The focus is put on Cancel on purpose: a key that still yields OK shows that the box
            // handles it before the button does.
            if (step.hwnd)
                GotoDlgCtrl(GetDlgItem(IDCANCEL));
            ::PostMessageW(hTarget, step.message, step.wParam, step.lParam);
        }
        PostMessage(WM_COMMAND, IDOK, 0);
        return bResult;
    }

protected:
    void Answer(int nResult) override
    {
        m_strShownAtAnswer = GetDlgItemText(IDC_MSGBOX_COUNTDOWN);
        CTimedMsgBox::Answer(nResult);
    }
};

MSG Tick()
{
    return MSG{nullptr, WM_TIMER, 1, 0, 0, {}};
}

MSG Command(int nId)
{
    return MSG{nullptr, WM_COMMAND, static_cast<WPARAM>(nId), 0, 0, {}};
}

// The handle value 1 is a mark, not a window; OnInitDialog replaces it with the Cancel button.
MSG KeyOnCancel(UINT nKey)
{
    return MSG{reinterpret_cast<HWND>(1), WM_KEYDOWN, nKey, 0, 0, {}};
}

// From 3, three ticks bring the count to 0 and the box answers, OK for style 0 and Cancel for
// style 33. The label still reads 1, because the last tick answers before it updates the text.
// From 0, the ticks run on to -3 without an answer, and the script's final OK closes the box.
// Space and Enter give OK even for style 33, whose countdown ends in Cancel.
TEST(TimedMsgBoxTest, CountdownAnswersByStyleAndKeysAnswerOK)
{
    const struct {
        int nStyle, nCountdown;
        std::vector<MSG> script;
        int nResult, nLeft;
        const char* pszShown;
    } cases[] = {
        {0, 3, {Tick(), Tick(), Tick()}, IDOK, 0, "1"},
        {33, 3, {Tick(), Tick(), Tick()}, IDCANCEL, 0, "1"},
        {16, 3, {Command(IDCANCEL), Tick(), Tick(), Tick()}, IDOK, 0, "1"},  // Cancel is disabled
        {65, 0, {Tick(), Tick(), Tick()}, IDOK, -3, "-3"},                   // never answers by itself
        {33, 10, {KeyOnCancel(VK_SPACE)}, IDOK, 10, "10"},
        {48, 2, {Tick(), KeyOnCancel(VK_RETURN)}, IDOK, 1, "1"},
        {99, 5, {Command(IDCANCEL)}, IDCANCEL, 5, "5"},
    };
    for (const auto& c : cases) {
        CScriptedBox box;
        box.SetStyle(c.nStyle);
        box.SetCountdown(c.nCountdown);
        box.SetText("游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？");
        box.m_script = c.script;
        EXPECT_EQ(c.nResult, box.DoModal()) << "style " << c.nStyle;
        EXPECT_EQ(c.nLeft, box.GetCountdown()) << "style " << c.nStyle;
        EXPECT_STREQ(c.pszShown, box.m_strShownAtAnswer) << "style " << c.nStyle;
    }
}

// Given in the box's client coordinates, so that two boxes can be compared wherever they stand on
// the screen.
RECT ItemRect(CWnd& box, int nId)
{
    RECT rect;
    box.GetDlgItem(nId)->GetWindowRect(&rect);
    box.ScreenToClient(&rect);
    return rect;
}

// The buttons and the countdown keep their size and shift by the full extra amount, while the text
// keeps its left edge and stretches right and down. The extra size is set before Create, when the
// layout is made.
TEST(TimedMsgBoxTest, ExtraSizeMovesTheButtonsAndGrowsTheText)
{
    CTimedMsgBox plain(IDD_TIMED_MSGBOX, nullptr), wide(IDD_TIMED_MSGBOX, nullptr);
    wide.SetExtraWidth(40);
    wide.SetExtraHeight(30);
    ASSERT_TRUE(plain.Create(IDD_TIMED_MSGBOX, nullptr));
    ASSERT_TRUE(wide.Create(IDD_TIMED_MSGBOX, nullptr));
    for (int nId : {IDOK, IDCANCEL, IDC_MSGBOX_COUNTDOWN}) {
        EXPECT_EQ(ItemRect(plain, nId).left + 40, ItemRect(wide, nId).left) << nId;
        EXPECT_EQ(ItemRect(plain, nId).top + 30, ItemRect(wide, nId).top) << nId;
    }
    const RECT text = ItemRect(plain, IDC_MSGBOX_TEXT), wideText = ItemRect(wide, IDC_MSGBOX_TEXT);
    EXPECT_EQ(text.left, wideText.left);
    EXPECT_EQ(text.right + 40, wideText.right);
    EXPECT_EQ(text.bottom + 30, wideText.bottom);
    RECT box, wideBox;
    plain.GetWindowRect(&box);
    wide.GetWindowRect(&wideBox);
    EXPECT_EQ(box.right - box.left + 40, wideBox.right - wideBox.left);
    plain.DestroyWindow();
    wide.DestroyWindow();
}

TEST(TimedMsgBoxTest, SingleButtonIsCentred)
{
    CTimedMsgBox box(IDD_TIMED_MSGBOX, nullptr);
    box.SetSingleButton(TRUE);
    ASSERT_TRUE(box.Create(IDD_TIMED_MSGBOX, nullptr));
    RECT client;
    box.GetClientRect(&client);
    const RECT ok = ItemRect(box, IDOK);
    // One pixel of difference is allowed, since an odd amount of free space cannot be split
    // evenly.
    EXPECT_LE(std::abs((ok.left - client.left) - (client.right - ok.right)), 1);
    EXPECT_FALSE(box.GetDlgItem(IDCANCEL)->IsWindowVisible());
    box.DestroyWindow();
}

// The application's main window, counting the closes it is asked for.
class CMainWindow : public CWnd {
public:
    int m_nCloses = 0;

protected:
    // Swallows WM_CLOSE without passing it on, so the window survives and can go on counting.
    LRESULT OnCloseAsked(WPARAM, LPARAM)
    {
        ++m_nCloses;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMainWindow, CWnd)
    ON_MESSAGE(WM_CLOSE, OnCloseAsked)
END_MESSAGE_MAP()

TEST(TimedMsgBoxTest, ModelessBoxClosesTheClientWhateverTheAnswer)
{
    // The box finds the window to close through the application object, so one has to exist with
    // its main window set.
    CGameApp app("vmbq", 21407, 1, 1);
    CMainWindow main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    app.m_pMainWnd = &main;
    const struct {
        UINT message;
        WPARAM wParam;
        int nCountdown;
    } cases[] = {{WM_COMMAND, IDOK, 30}, {WM_COMMAND, IDCANCEL, 30}, {WM_TIMER, 1, 1}};
    for (const auto& c : cases) {
        auto* pBox = new CTimedMsgBox2;
        pBox->SetStyle(65);
        pBox->SetCountdown(0);  // refused: the box keeps its countdown
        pBox->SetCountdown(c.nCountdown);
        ASSERT_TRUE(pBox->CreateAndShow());
        // The handle is kept because the box frees itself; after the pump pBox must not be used.
        const HWND hBox = pBox->m_hWnd;
        const int nBefore = main.m_nCloses;
        ::PostMessageW(hBox, c.message, c.wParam, 0);
        MSG msg;
        // The close may arrive some rounds later, so the queue is polled for at most 200 rounds of
        // about a millisecond each.
        for (int i = 0; i < 200 && main.m_nCloses == nBefore; ++i) {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            Sleep(1);
        }
        EXPECT_EQ(nBefore + 1, main.m_nCloses) << c.message << " " << c.wParam;
        EXPECT_FALSE(IsWindow(hBox));
    }
    // Cleared before the local window goes, so the application is not left pointing at it.
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

// A box whose dialog cannot be made is freed once and closes nothing.
class CCountedBox : public CTimedMsgBox2 {
public:
    // The count lives outside the box, so it can still be read after the box has deleted itself.
    explicit CCountedBox(UINT nIDTemplate, int* pDeleted) : CTimedMsgBox2(nIDTemplate), m_pDeleted(pDeleted) {}
    ~CCountedBox() override { ++*m_pDeleted; }

private:
    int* m_pDeleted;
};

TEST(TimedMsgBoxTest, ModelessBoxThatCannotOpenIsFreedOnceAndClosesNothing)
{
    CGameApp app("vmbq", 21407, 1, 1);
    CMainWindow main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    app.m_pMainWnd = &main;
    int nDeleted = 0;
    // On failure CreateAndShow has already freed the box, so the caller must not delete it.
    EXPECT_FALSE((new CCountedBox(59999, &nDeleted))->CreateAndShow());  // no such template
    EXPECT_EQ(1, nDeleted);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_EQ(0, main.m_nCloses);

    // The same box on its own template opens, and closes the client when it goes.
    auto* pBox = new CCountedBox(IDD_TIMED_MSGBOX, &nDeleted);
    ASSERT_TRUE(pBox->CreateAndShow());
    // Destroyed without any answer, and still the main window is asked to close once.
    pBox->DestroyWindow();
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_EQ(2, nDeleted);
    EXPECT_EQ(1, main.m_nCloses);
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

}  // namespace
