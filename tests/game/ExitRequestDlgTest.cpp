// The exit request dialog: the ask button's count and state, the layout
// without a forced exit, and the request it sends.
#include "game/ExitRequestDlg.h"
#include "rules/RoundRecords.h"
#include "support/win/GdiUtil.h"
#include "tests/game/TestGameApp.h"

#include <cstddef>

namespace {

// Number of exit requests this player has sent; the tests preset it, and the dialog adds one when
// a request goes out.
const int kOwnCounter = offsetof(StartInfo, anThirdTotal) + 4 * 1;  // own chair 1
const int kAllBit4000 = offsetof(InfoHead, bAllUserBit4000);

// Filled while the dialog is up, because its controls are gone once DoModal returns.
struct Shown {
    CString strAsk;
    BOOL bAskEnabled = FALSE;
    BOOL bForceVisible = FALSE;
    CRect rcAsk, rcForce, rcContinue;  // client pixels
};

CRect ChildRect(CDialog& dlg, int nID)
{
    CRect rc;
    ::GetWindowRect(::GetDlgItem(dlg.m_hWnd, nID), &rc);
    dlg.ScreenToClient(&rc);
    return rc;
}

// Runs the dialog; post posts what ends it. What it showed goes to *pShown.
INT_PTR RunDialog(Shown* pShown, const std::function<void(CDialog&)>& post)
{
    CDrivenDialog<CExitRequestDlg> dialog;
    dialog.m_onInit = [&](CDialog& dlg) {
        pShown->strAsk = dlg.GetDlgItemText(CExitRequestDlg::IDC_ASK_LEAVE);
        pShown->bAskEnabled = ::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, CExitRequestDlg::IDC_ASK_LEAVE));
        // Tests the button's own style bit. IsWindowVisible would also need the dialog itself to
        // be visible, which it need not be yet during initialisation.
        pShown->bForceVisible = ::GetWindowLongW(::GetDlgItem(dlg.m_hWnd, IDOK), GWL_STYLE) & WS_VISIBLE;
        pShown->rcAsk = ChildRect(dlg, CExitRequestDlg::IDC_ASK_LEAVE);
        pShown->rcForce = ChildRect(dlg, IDOK);
        pShown->rcContinue = ChildRect(dlg, IDCANCEL);
        // Comes last and must only post: the messages wait in the queue until the modal loop runs,
        // so the layout is read before anything ends the dialog.
        post(dlg);
    };
    return dialog.DoModal();
}

void PostCommand(CDialog& dlg, UINT nID)
{
    dlg.PostMessage(WM_COMMAND, nID);
}

TEST(ExitRequestDlgTest, AskButtonCountsDownTheTwoRequests)
{
    // Two requests are allowed. The label shows 2 minus those sent, but not less than 0, so 5 sent
    // still gives 0 and a disabled button.
    struct Case {
        int nSent;
        const char* pszAsk;
        BOOL bEnabled;
    } cases[] = {{0, "请求退出(2)", TRUE}, {1, "请求退出(1)", TRUE}, {2, "请求退出(0)", FALSE}, {5, "请求退出(0)", FALSE}};
    for (const Case& c : cases) {
        g_testApp.Reset();
        g_testApp.PutStartInt(kOwnCounter, c.nSent);
        Shown shown;
        EXPECT_EQ(RunDialog(&shown, [](CDialog& dlg) { PostCommand(dlg, IDOK); }), IDOK);
        EXPECT_STREQ(shown.strAsk, c.pszAsk);
        EXPECT_EQ(shown.bAskEnabled, c.bEnabled) << c.nSent;
        EXPECT_TRUE(shown.bForceVisible);
        const CRect expectedAsk(DpiScaleX(18), DpiScaleY(110), DpiScaleX(18) + DpiScaleX(80), DpiScaleY(110) + DpiScaleY(25));
        EXPECT_EQ(shown.rcAsk, expectedAsk);
        // The three buttons stand 90 units apart, at 18, 108 and 198; without the forced exit the
        // remaining two move to 52 and 177.
        EXPECT_EQ(shown.rcForce.left, DpiScaleX(108));
        EXPECT_EQ(shown.rcContinue.left, DpiScaleX(198));
    }
}

TEST(ExitRequestDlgTest, WithEveryPlayerFlaggedNeitherOkNorEnterForcesTheExit)
{
    g_testApp.Reset();
    g_testApp.PutStartInt(kAllBit4000, 1);
    Shown shown;
    // Either of the first two messages would end the dialog with IDOK if it forced the exit; only
    // the final cancel may close it.
    const INT_PTR nResult = RunDialog(&shown, [](CDialog& dlg) {
        PostCommand(dlg, IDOK);
        ::PostMessageW(::GetDlgItem(dlg.m_hWnd, CExitRequestDlg::IDC_REASON), WM_KEYDOWN, VK_RETURN, 1);
        PostCommand(dlg, IDCANCEL);
    });
    EXPECT_EQ(nResult, IDCANCEL);
    EXPECT_FALSE(shown.bForceVisible);
    EXPECT_EQ(shown.rcAsk.left, DpiScaleX(52));
    EXPECT_EQ(shown.rcContinue.left, DpiScaleX(177));
    EXPECT_TRUE(g_testApp.m_reasons.empty());
}

TEST(ExitRequestDlgTest, EnterNeverPressesTheFocusedButton)
{
    g_testApp.Reset();
    Shown shown;
    const INT_PTR nResult = RunDialog(&shown, [](CDialog& dlg) {
        HWND hAsk = ::GetDlgItem(dlg.m_hWnd, CExitRequestDlg::IDC_ASK_LEAVE);
        // With TRUE in lParam, WM_NEXTDLGCTL takes wParam as the handle of the control to focus.
        // It is posted so that the focus has moved before the key arrives.
        dlg.PostMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hAsk), TRUE);
        ::PostMessageW(hAsk, WM_KEYDOWN, VK_RETURN, 1);
        PostCommand(dlg, IDCANCEL);
    });
    EXPECT_EQ(nResult, IDCANCEL);
    // This check decides the test: a pressed ask button would also close the dialog with IDCANCEL.
    EXPECT_TRUE(g_testApp.m_reasons.empty());
}

TEST(ExitRequestDlgTest, AskingSendsTheReasonCountsItAndWritesTheLine)
{
    // The sending call is made to succeed, then to fail. The dialog closes with IDCANCEL either
    // way, but the count and the chat line change only on success.
    for (int bSent : {1, 0}) {
        g_testApp.Reset();
        g_testApp.m_nReqExitResult = bSent;
        Shown shown;
        const INT_PTR nResult = RunDialog(&shown, [](CDialog& dlg) {
            dlg.SetDlgItemText(CExitRequestDlg::IDC_REASON, "有事先走");
            PostCommand(dlg, CExitRequestDlg::IDC_ASK_LEAVE);
        });
        EXPECT_EQ(nResult, IDCANCEL);
        EXPECT_EQ(g_testApp.m_reasons, std::vector<std::string>{"有事先走"});
        EXPECT_EQ(g_testApp.GetStartInt(kOwnCounter), bSent);
        const std::vector<std::string> line{" <c=2906200>乙请求退出 \r\n"};
        EXPECT_EQ(g_testApp.m_chat, bSent ? line : std::vector<std::string>{});
    }
}

TEST(ExitRequestDlgTest, ReasonIsCutAtSixtyBytesWithoutSplittingACharacter)
{
    g_testApp.Reset();
    Shown shown;
    RunDialog(&shown, [](CDialog& dlg) {
        dlg.SetDlgItemText(CExitRequestDlg::IDC_REASON, "a很长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长");
        PostCommand(dlg, CExitRequestDlg::IDC_ASK_LEAVE);
    });
    ASSERT_EQ(g_testApp.m_reasons.size(), 1u);
    // One byte for the a and two for each GBK character: 1 + 29 * 2 = 59. A thirtieth character
    // would end at byte 61, past the limit of 60.
    EXPECT_EQ(g_testApp.m_reasons[0].size(), 59u);
}

}  // namespace
