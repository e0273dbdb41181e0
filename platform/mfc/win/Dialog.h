// Windows built from dialog templates of the program's resources (.rc).
//   - CDialog: modal (DoModal runs its own message loop, so PreTranslateMessage
//     and the thread's messages keep working while it is up) or modeless
//     (Create). OnInitDialog runs once the controls exist; IDOK and IDCANCEL
//     call OnOK and OnCancel, which end the dialog.
//   - CFormView: a view whose window is a child dialog template.
//   - CDialogBar: a control bar made of a child dialog template, placed by its
//     frame along the top or bottom edge at the template's height.
//   - CDataExchange and the DDX_ functions: the values of a window's controls
//     to and from members (CWnd::DoDataExchange, CWnd::UpdateData).
#pragma once

#include "platform/mfc/win/DocView.h"

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
    {
    }
    BOOL m_bSaveAndValidate;  // TRUE: controls to members
    CWnd* m_pDlgWnd;
};

// Subclasses the control with rControl the first time.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
// A check box: 0 clear, 1 checked, 2 indeterminate.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // The value given to EndDialog, or -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    // Modeless: the dialog stays until DestroyWindow.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    // TRUE lets the system focus the first control.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // Ends a modal dialog with nResult; hides a modeless one.
    void EndDialog(int nResult);
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;
    DECLARE_MESSAGE_MAP()

private:
    void RunModalLoop();
    bool m_bContinueModal = false;
    INT_PTR m_nModalResult = -1;
};

class CFormView : public CView {
    DECLARE_DYNAMIC(CFormView)
public:
    explicit CFormView(UINT nIDTemplate) : m_nIDTemplate(nIDTemplate) {}

    BOOL Create(LPCWSTR lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                const RECT& rect, CWnd* pParentWnd, UINT nID,
                CCreateContext* pContext = nullptr) override;
    // Fills the controls from the members (UpdateData(FALSE)).
    void OnInitialUpdate() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void OnDraw(CDC* pDC) override;
    UINT m_nIDTemplate;
};

class CDialogBar : public CControlBar {
    DECLARE_DYNAMIC(CDialogBar)
public:
    // nStyle: CBRS_* placement and look.
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
};

// A child dialog of template nIDTemplate belonging to pWnd; TRUE when made.
// A self-deleting object that got no window is deleted (PostNcDestroy).
BOOL AfxCreateDialogWindow(CWnd* pWnd, UINT nIDTemplate, HWND hWndParent);
