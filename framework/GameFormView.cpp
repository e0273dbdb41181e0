/*
 * Implements the shared behaviour of the form-view panes: hiding, redrawing, border placement and
 * size tracking, plus the release of a held interface.
 */
#include "framework/GameFormView.h"

#include "framework/SkinLibrary.h"

void CInterfaceHolder::Release()
{
    if (m_pInterface)
        m_pInterface->Release();
    // Cleared so that a second call, such as the destructor's, does not release the interface
    // again.
    m_pInterface = nullptr;
    for (int& nValue : m_nValues)
        nValue = 0;
}

IMPLEMENT_DYNAMIC(CGameFormView, CFormView)

BEGIN_MESSAGE_MAP(CGameFormView, CFormView)
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
END_MESSAGE_MAP()

void CGameFormView::ShowView(int nCmdShow)
{
    // The library is told while the window still exists in its shown state, before ShowWindow
    // hides it.
    if (nCmdShow == SW_HIDE)
        CSkinLibrary::Get().WindowHiding(m_hWnd);
    ShowWindow(nCmdShow);
}

void CGameFormView::Redraw()
{
    Invalidate(TRUE);
    UpdateWindow();
}

CWinApp* CGameFormView::GetGameApp()
{
    return AfxGetApp();
}

void CGameFormView::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    CFormView::OnWindowPosChanging(lpwndpos);
    // The border falls outside the splitter cell.
    lpwndpos->x -= 1;
    // A pane placed at x 100 with width 200 becomes x 99 with width 202, one pixel over on each
    // side.
    lpwndpos->y -= 1;
    lpwndpos->cx += 2;
    lpwndpos->cy += 2;
}

BOOL CGameFormView::OnEraseBkgnd(CDC*)
{
    // Nonzero tells Windows that the background is done, which avoids a flash before the pane
    // paints.
    return TRUE;
}

void CGameFormView::OnSize(UINT nType, int cx, int cy)
{
    CFormView::OnSize(nType, cx, cy);
    if (cx != 0 && cy != 0 && (cx != m_nLastWidth || cy != m_nLastHeight)) {
        m_nLastWidth = cx;
        m_nLastHeight = cy;
    }
}
