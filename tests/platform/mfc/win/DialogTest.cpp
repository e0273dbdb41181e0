// Dialogs from .rc templates: a modal dialog ended by commands posted to it,
// its keyboard messages seen by PreTranslateMessage, control values moved by
// data exchange; a modeless dialog; a form view and a dialog bar in a frame.
#include "platform/mfc/win/Dialog.h"
#include "tests/platform/mfc/win/TestResources.h"

#include <gtest/gtest.h>

namespace {

const UINT kFinishCommand = 500;
// Differs from IDOK (1) and IDCANCEL (2), so the result shows which path ended the dialog.
const INT_PTR kFinishResult = 77;

// A dialog that operates itself: OnInitDialog changes the controls and posts a key and a command,
// and the modal loop then handles them in that order. commandToPost chooses how the dialog ends.
class CTestBox : public CDialog {
public:
    CTestBox() : CDialog(IDD_TEST_BOX) {}
    UINT commandToPost = kFinishCommand;
    CString caption;
    CString editText;
    int allowSeeCards = 1;
    int f5Presses = 0;

protected:
    BOOL OnInitDialog() override
    {
        // The base call comes first because it moves the members into the controls; run later, it
        // would overwrite the changes below.
        CDialog::OnInitDialog();
        caption = GetWindowText();
        // What the user changes; only the OK path reads it back.
        SetDlgItemText(IDC_TEST_EDIT, "新名字");
        GetDlgItem(IDC_TEST_CHECK)->SendMessage(BM_SETCHECK, BST_UNCHECKED);
        CWnd* pEdit = GetDlgItem(IDC_TEST_EDIT);
        // The key is posted, not sent, since PreTranslateMessage sees only messages taken from the
        // queue. It goes in before the command, which would otherwise end the dialog first.
        pEdit->PostMessage(WM_KEYDOWN, VK_F5, 0);
        PostMessage(WM_COMMAND, MAKEWPARAM(commandToPost, 0));
        return TRUE;
    }
    // The same two lines serve both directions, and pDX decides whether members go to the controls
    // or come back.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_TEST_EDIT, editText);
        DDX_Check(pDX, IDC_TEST_CHECK, allowSeeCards);
    }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F5) {
            ++f5Presses;
            // TRUE marks the message as handled, so the edit control does not get the key.
            return TRUE;
        }
        return CDialog::PreTranslateMessage(pMsg);
    }
    // Ends the dialog without a data exchange, so the members keep their values as they do on
    // IDCANCEL.
    void OnFinish() { EndDialog(static_cast<int>(kFinishResult)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestBox, CDialog)
    ON_COMMAND(kFinishCommand, OnFinish)
END_MESSAGE_MAP()

TEST(DialogTest, ModalDialogEndsWithThePostedCommandsResult)
{
    const struct {
        UINT command;
        INT_PTR result;
        const char* editText;  // the members take the controls' values on IDOK only
        int allowSeeCards;
    } cases[] = {
        {kFinishCommand, kFinishResult, "四色牌", 1},
        {IDCANCEL, IDCANCEL, "四色牌", 1},
        {IDOK, IDOK, "新名字", 0},
    };
    for (const auto& c : cases) {
        // A new box for each case starts f5Presses at 0 again.
        CTestBox box;
        box.commandToPost = c.command;
        box.editText = "四色牌";
        box.allowSeeCards = 1;
        EXPECT_EQ(box.DoModal(), c.result) << "command " << c.command;
        EXPECT_EQ(box.m_hWnd, nullptr);
        EXPECT_EQ(box.caption, CString("游戏"));
        EXPECT_EQ(box.f5Presses, 1) << "a child's key reaches the dialog's PreTranslateMessage";
        EXPECT_EQ(box.editText, CString(c.editText));
        EXPECT_EQ(box.allowSeeCards, c.allowSeeCards);
    }
}

TEST(DialogTest, ModelessDialogShowsItsTemplateTextsUntilDestroyed)
{
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_TEST_BOX));
    EXPECT_EQ(dialog.GetDlgItemText(IDOK), CString("确定"));
    EXPECT_EQ(dialog.GetDlgItemText(IDC_TEST_CHECK), CString("允许看牌"));
    dialog.ShowWindow(SW_SHOW);
    EXPECT_TRUE(dialog.IsWindowVisible());
    // The default cancel handling ends a dialog by hiding it. A modeless dialog has no modal loop
    // to destroy it afterwards, so the window lives on until DestroyWindow.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0));
    EXPECT_TRUE(dialog.IsWindow());
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_TRUE(dialog.DestroyWindow());
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST(DialogTest, MissingTemplateFailsCleanly)
{
    CDialog dialog(9999);
    // -1 reports that the dialog could not be created, which keeps it apart from any command's
    // result.
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_FALSE(dialog.Create(9999));
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

class CTestDoc : public CDocument {
    // Lets the document template create the object from its RUNTIME_CLASS; the view and frame
    // below need the same.
    DECLARE_DYNCREATE(CTestDoc)
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)

class CTestFormView : public CFormView {
    DECLARE_DYNCREATE(CTestFormView)
public:
    CTestFormView() : CFormView(IDD_TEST_FORM) {}
    int initialUpdates = 0;

protected:
    void OnInitialUpdate() override
    {
        ++initialUpdates;
        CFormView::OnInitialUpdate();
    }
};
IMPLEMENT_DYNCREATE(CTestFormView, CFormView)

class CBarFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CBarFrame)
public:
    CDialogBar m_bar;

protected:
    // Reached through ON_WM_CREATE in the message map and not by a virtual call. Returning -1,
    // here for a failed base call or a failed bar, makes the creation of the frame fail.
    int OnCreate(LPCREATESTRUCTW lpcs)
    {
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        return m_bar.Create(this, IDD_TEST_BAR, CBRS_TOP, IDD_TEST_BAR) ? 0 : -1;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CBarFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CBarFrame, CFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

TEST(FormViewTest, FormViewFillsTheFrameBelowItsDialogBar)
{
    CSingleDocTemplate docTemplate(128, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CBarFrame),
                                   RUNTIME_CLASS(CTestFormView));
    // A null path asks for a new, empty document, and FALSE keeps its frame hidden.
    CDocument* pDoc = docTemplate.OpenDocumentFile(nullptr, FALSE);
    ASSERT_NE(pDoc, nullptr);
    // GetNextView advances the position it is given, so it needs a variable.
    POSITION pos = pDoc->GetFirstViewPosition();
    ASSERT_NE(pos, nullptr);
    auto* pView = dynamic_cast<CTestFormView*>(pDoc->GetNextView(pos));
    ASSERT_NE(pView, nullptr);
    auto* pFrame = dynamic_cast<CBarFrame*>(pView->GetParentFrame());
    ASSERT_NE(pFrame, nullptr);

    EXPECT_EQ(pView->initialUpdates, 1);
    // The frame's layout gives the pane with this id the space that the bars leave over.
    EXPECT_EQ(pView->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));
    EXPECT_EQ(pView->GetDlgItemText(IDC_TEST_LABEL), CString("聊天"));
    EXPECT_EQ(pFrame->m_bar.GetDlgItemText(IDC_TEST_EDIT), CString("规则"));

    // The resize makes the frame lay out its bar and view again before they are measured.
    pFrame->SetWindowPos(nullptr, 0, 0, 500, 400, SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client, bar, view;
    pFrame->GetClientRect(&client);
    pFrame->m_bar.GetWindowRect(&bar);
    // GetWindowRect gives screen coordinates; both rectangles are converted so they can be
    // compared with the frame's client area.
    pFrame->ScreenToClient(&bar);
    pView->GetWindowRect(&view);
    pFrame->ScreenToClient(&view);
    ASSERT_GT(bar.Height(), 0);
    EXPECT_EQ(bar, CRect(0, 0, client.right, bar.Height()));
    EXPECT_EQ(view, CRect(0, bar.Height(), client.right, client.bottom));
    // The frame is destroyed while docTemplate, a local, still exists.
    pFrame->DestroyWindow();
}

}  // namespace
