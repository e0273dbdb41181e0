/*
 * OnInitDialog applies the options stored beforehand, then starts a one-second timer. The keys,
 * the buttons and the last tick all end in the virtual Answer, which is where the modal and
 * modeless boxes part: one ends the dialog with a result, the other destroys its window and frees
 * itself in PostNcDestroy. Whether Cancel is allowed is kept nowhere but in the Cancel button's
 * enabled state, which ApplyStyle sets.
 */
#include "framework/win/TimedMsgBox.h"

#include "framework/win/FrameworkResources.h"
#include "framework/win/GameApp.h"
#include "platform/mfc/win/WinApp.h"
#include "support/win/WaveResource.h"

namespace {

const UINT kOpenSound = 29014;
const UINT kTickMs = 1000;

struct BoxStyle {
    int nStyle;
    LPCWSTR pszIcon;
    BOOL bCancel;
};

const BoxStyle kStyles[] = {
    {0, IDI_ASTERISK, FALSE},   {16, IDI_HAND, FALSE},    {48, IDI_EXCLAMATION, FALSE},
    {33, IDI_QUESTION, TRUE},   {65, IDI_ASTERISK, TRUE},
};

// The whole number must match: 33 is MB_ICONQUESTION (32) plus MB_OKCANCEL (1), while 32 alone
// finds no row and gets no icon and an enabled Cancel.
BoxStyle FindStyle(int nStyle)
{
    for (const BoxStyle& style : kStyles) {
        if (style.nStyle == nStyle)
            return style;
    }
    return {nStyle, nullptr, TRUE};
}

CWnd* MainWindow()
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->m_pMainWnd : nullptr;
}

}  // namespace

// CTimedMsgBox -------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTimedMsgBox, CDialog)
    ON_WM_TIMER()
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CTimedMsgBox::CTimedMsgBox(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

void CTimedMsgBox::SetButtonText(const char* pszOK, const char* pszCancel)
{
    m_strOK = pszOK;
    m_strCancel = pszCancel;
}

BOOL CTimedMsgBox::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* pApp = dynamic_cast<CGameApp*>(AfxGetApp()))
        SetWindowText(pApp->GetWindowCaption());
    ApplyStyle();
    SetDlgItemText(IDC_MSGBOX_TEXT, m_strText);
    if (!m_strOK.IsEmpty())
        SetDlgItemText(IDOK, m_strOK);
    if (!m_strCancel.IsEmpty())
        SetDlgItemText(IDCANCEL, m_strCancel);
    m_nTimer = SetTimer(TIMER_COUNTDOWN, kTickMs);
    ShowCountdown();
    // Resizing comes before centring, because CentreSingleButton measures the client area and the
    // OK button as they then stand.
    ApplyExtraSize();
    if (m_bSingleButton)
        CentreSingleButton();
    if (m_bFocusOK)
        GotoDlgCtrl(GetDlgItem(IDOK));
    PlayResSound(kOpenSound);
    // A dialog that has set the focus itself must return FALSE here, or the dialog manager moves
    // it to the default control.
    return !m_bFocusOK;
}

BOOL CTimedMsgBox::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_SPACE) &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
        // Caught before the focused control sees the key, so Enter or Space answers OK even when
        // Cancel has the focus.
        SendMessage(WM_COMMAND, IDOK, 0);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CTimedMsgBox::OnOK()
{
    Answer(IDOK);
}

void CTimedMsgBox::OnCancel()
{
    // Escape and the close box also arrive here as IDCANCEL, so the test is needed besides the
    // disabled button.
    if (IsCancelEnabled())
        Answer(IDCANCEL);
}

void CTimedMsgBox::Answer(int nResult)
{
    EndDialog(nResult);
}

void CTimedMsgBox::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_COUNTDOWN) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // From 10, the first tick shows 9 and the tenth reaches 0 and answers, so 0 is never shown. A
    // start of 0 goes straight to -1 and counts on downwards.
    if (--m_nCountdown != 0)
        ShowCountdown();
    else
        Answer(IsCancelEnabled() ? IDCANCEL : IDOK);
}

HBRUSH CTimedMsgBox::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hBrush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (pWnd && pWnd->GetDlgCtrlID() == IDC_MSGBOX_TEXT)
        pDC->SetTextColor(m_crText);
    return hBrush;
}

void CTimedMsgBox::OnDestroy()
{
    if (m_nTimer) {
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
    CDialog::OnDestroy();
}

void CTimedMsgBox::ApplyStyle()
{
    const BoxStyle style = FindStyle(m_nStyle);
    // Icons loaded with a null instance are shared system icons and must not be destroyed.
    if (style.pszIcon)
        SendDlgItemMessageW(m_hWnd, IDC_MSGBOX_ICON, STM_SETICON,
                            reinterpret_cast<WPARAM>(::LoadIconW(nullptr, style.pszIcon)), 0);
    if (!style.bCancel) {
        GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
        if (CMenu* pMenu = GetSystemMenu(FALSE))
            pMenu->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    }
}

BOOL CTimedMsgBox::IsCancelEnabled() const
{
    // Hiding the button does not disable it: a single-button box of style 33 still answers
    // IDCANCEL on Escape or when the countdown ends.
    return GetDlgItem(IDCANCEL)->IsWindowEnabled();
}

void CTimedMsgBox::ShowCountdown()
{
    CString strCount;
    strCount.Format("%d", m_nCountdown);
    SetDlgItemText(IDC_MSGBOX_COUNTDOWN, strCount);
}

void CTimedMsgBox::ShiftItem(int nID, int dx, int dy, int dWidth, int dHeight)
{
    CWnd* pItem = GetDlgItem(nID);
    RECT rect;
    pItem->GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates, but MoveWindow places a child in its parent's client
    // coordinates.
    ScreenToClient(&rect);
    pItem->MoveWindow(rect.left + dx, rect.top + dy, rect.right - rect.left + dWidth,
                      rect.bottom - rect.top + dHeight);
}

void CTimedMsgBox::ApplyExtraSize()
{
    if (!m_nExtraHeight && !m_nExtraWidth)
        return;
    RECT box;
    GetWindowRect(&box);
    // The top left corner stays put. With 40 extra width and 20 extra height, the buttons and the
    // count move 40 right and 20 down, and the text grows by the same amounts in place.
    MoveWindow(box.left, box.top, box.right - box.left + m_nExtraWidth, box.bottom - box.top + m_nExtraHeight);
    for (int nID : {IDOK, IDCANCEL, IDC_MSGBOX_COUNTDOWN})
        ShiftItem(nID, m_nExtraWidth, m_nExtraHeight, 0, 0);
    ShiftItem(IDC_MSGBOX_TEXT, 0, 0, m_nExtraWidth, m_nExtraHeight);
}

void CTimedMsgBox::CentreSingleButton()
{
    GetDlgItem(IDCANCEL)->ShowWindow(SW_HIDE);
    CWnd* pOK = GetDlgItem(IDOK);
    RECT client, button;
    GetClientRect(&client);
    pOK->GetWindowRect(&button);
    ScreenToClient(&button);
    const int nWidth = button.right - button.left;
    // In a client area 300 wide, a button 80 wide goes to (300 - 80) / 2 = 110; its top and size
    // are kept.
    pOK->MoveWindow((client.right - nWidth) / 2, button.top, nWidth, button.bottom - button.top);
}

// CTimedMsgBox2 ------------------------------------------------------------

CTimedMsgBox2::CTimedMsgBox2() : CTimedMsgBox2(IDD_TIMED_MSGBOX) {}

CTimedMsgBox2::CTimedMsgBox2(UINT nIDTemplate) : CTimedMsgBox(nIDTemplate, nullptr) {}

void CTimedMsgBox2::SetCountdown(int nSeconds)
{
    // A refused value leaves the earlier count, 10 by default, so this box's countdown comes to an
    // end.
    if (nSeconds > 0)
        CTimedMsgBox::SetCountdown(nSeconds);
}

// A creation that fails has already run PostNcDestroy (the dialog layer
// calls it whether or not a window was made), which freed the box.
BOOL CTimedMsgBox2::CreateAndShow()
{
    if (!Create(m_nIDTemplate, MainWindow()))
        return FALSE;
    // PostNcDestroy reads this flag, so it is set only after Create has succeeded. On the failure
    // path above, no member may be touched.
    m_bShown = TRUE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CTimedMsgBox2::OnInitDialog()
{
    const BOOL bResult = CTimedMsgBox::OnInitDialog();
    CenterWindow(MainWindow());
    return bResult;
}

void CTimedMsgBox2::Answer(int)
{
    // No DoModal call waits for a result here. Destroying the window leads to the deletion of the
    // object, so callers must not use the box after Answer returns.
    DestroyWindow();
}

// Whatever the answer, the client closes once a box it showed has gone.
void CTimedMsgBox2::PostNcDestroy()
{
    CWnd* pMain = MainWindow();
    // Posted, not sent, so the main window handles the close after this object has been deleted.
    if (m_bShown && pMain)
        pMain->PostMessage(WM_CLOSE, 0, 0);
    delete this;
}
