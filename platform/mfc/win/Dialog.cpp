#include "platform/mfc/win/Dialog.h"

#include "platform/mfc/win/WinApp.h"

#include <cassert>
#include <cstdlib>

namespace {

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    auto* pDialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
    return pDialog ? pDialog->OnInitDialog() : TRUE;
}

bool IsKeyboardMessage(const MSG* pMsg)
{
    return pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST;
}

}  // namespace

BOOL AfxCreateDialogWindow(CWnd* pWnd, UINT nIDTemplate, HWND hWndParent)
{
    AfxHookWindowCreate(pWnd);
    HWND hWnd = ::CreateDialogParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDTemplate),
                                     hWndParent, &AfxDlgProc, 0);
    if (!AfxUnhookWindowCreate())
        pWnd->PostNcDestroy();
    return hWnd != nullptr;
}

// Data exchange ---------------------------------------------------------------

void CWnd::DoDataExchange(CDataExchange*)
{
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    assert(IsWindow());
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (!rControl.m_hWnd)
        rControl.SubclassDlgItem(static_cast<UINT>(nIDC), pDX->m_pDlgWnd);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    if (pDX->m_bSaveAndValidate)
        value = pDX->m_pDlgWnd->GetDlgItemText(nIDC);
    else
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    if (pDX->m_bSaveAndValidate)
        value = std::atoi(pDX->m_pDlgWnd->GetDlgItemText(nIDC));
    else
        pDX->m_pDlgWnd->SetDlgItemInt(nIDC, static_cast<UINT>(value), TRUE);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hControl = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageW(hControl, BM_GETCHECK, 0, 0));
    else
        ::SendMessageW(hControl, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// CDialog ----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

INT_PTR CDialog::DoModal()
{
    assert(m_nIDTemplate && "a modal dialog needs its template id");
    HWND hOwner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!hOwner && AfxGetThread() && AfxGetThread()->m_pMainWnd)
        hOwner = AfxGetThread()->m_pMainWnd->m_hWnd;
    if (hOwner)
        hOwner = ::GetAncestor(hOwner, GA_ROOT);
    const bool disableOwner = hOwner && ::IsWindowEnabled(hOwner);

    m_nModalResult = -1;
    m_bContinueModal = true;
    if (!AfxCreateDialogWindow(this, m_nIDTemplate, hOwner))
        return -1;
    if (disableOwner)
        ::EnableWindow(hOwner, FALSE);
    if (m_bContinueModal) {
        ShowWindow(SW_SHOWNORMAL);
        RunModalLoop();
    }
    if (disableOwner)
        ::EnableWindow(hOwner, TRUE);
    if (hOwner)
        ::SetActiveWindow(hOwner);
    DestroyWindow();
    return m_nModalResult;
}

void CDialog::RunModalLoop()
{
    while (m_bContinueModal) {
        MSG msg;
        if (::GetMessageW(&msg, nullptr, 0, 0) <= 0) {
            // The thread is quitting: end the dialog and leave WM_QUIT for
            // the thread's own loop.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            m_nModalResult = IDCANCEL;
            break;
        }
        CWinThread* pThread = AfxGetThread();
        const BOOL used = pThread ? pThread->PreTranslateMessage(&msg)
                                  : msg.hwnd && AfxPreTranslateWalk(&msg, m_hWnd);
        if (!used) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    m_pParentWnd = pParentWnd;
    m_bContinueModal = false;
    return AfxCreateDialogWindow(this, nIDTemplate, pParentWnd ? pParentWnd->m_hWnd : nullptr);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int nResult)
{
    assert(IsWindow());
    m_nModalResult = nResult;
    if (m_bContinueModal) {
        m_bContinueModal = false;
        // Wakes the modal loop when this runs inside a sent message.
        PostMessage(WM_NULL);
    } else {
        ::EndDialog(m_hWnd, nResult);
    }
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    assert(pWndCtrl);
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), TRUE);
}

void CDialog::SetDefID(UINT nID)
{
    SendMessage(DM_SETDEFID, nID);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    return IsKeyboardMessage(pMsg) && ::IsDialogMessageW(m_hWnd, pMsg);
}

// CFormView ---------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CFormView, CView)

BOOL CFormView::Create(LPCWSTR, const char*, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       UINT nID, CCreateContext* pContext)
{
    assert(pParentWnd && pParentWnd->IsWindow());
    m_pCreateContext = pContext;
    if (!AfxCreateDialogWindow(this, m_nIDTemplate, pParentWnd->m_hWnd))
        return FALSE;
    assert((GetStyle() & WS_CHILD) && "a form view's template must have the child style");
    SetDlgCtrlID(static_cast<int>(nID));
    SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

void CFormView::OnInitialUpdate()
{
    UpdateData(FALSE);
    CView::OnInitialUpdate();
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg)
{
    return IsKeyboardMessage(pMsg) && ::IsDialogMessageW(m_hWnd, pMsg);
}

void CFormView::OnDraw(CDC*)
{
}

// CDialogBar ---------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    assert(pParentWnd && pParentWnd->IsWindow());
    m_dwStyle = nStyle;
    if (!AfxCreateDialogWindow(this, nIDTemplate, pParentWnd->m_hWnd))
        return FALSE;
    assert((GetStyle() & WS_CHILD) && "a dialog bar's template must have the child style");
    SetDlgCtrlID(static_cast<int>(nID));
    CRect rect;
    GetWindowRect(&rect);
    m_sizeDefault = rect.Size();
    ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}
