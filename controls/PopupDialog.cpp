#include "controls/PopupDialog.h"

BEGIN_MESSAGE_MAP(CPopupDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

const UINT_PTR TIMER_MOVE = 10;
const UINT_PTR TIMER_HOLD = 100;
const UINT MOVE_INTERVAL_MS = 20;
const int STEP_PIXELS = 5;

// Process-wide, used from the user-interface thread only.
int g_nOpenPopups = 0;
bool g_bHalfShownHook = true;
bool g_bTwoThirdsHiddenHook = true;
bool g_bHalfHiddenHook = true;

CRect WorkArea()
{
    CRect rc;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rc, 0);
    return rc;
}

// TRUE the first time for this flag in the process.
bool TakeOnce(bool& bFlag)
{
    const bool bFirst = bFlag;
    bFlag = false;
    return bFirst;
}

} // namespace

CPopupDialog::CPopupDialog()
{
    const CRect rcWork = WorkArea();
    m_nBaseLine = rcWork.bottom;
    m_nLeft = rcWork.right - 250 - 10 * g_nOpenPopups;
}

int CPopupDialog::GetOpenCount() { return g_nOpenPopups; }

BOOL CPopupDialog::Show(UINT nIDTemplate, CWnd* pKeepInFront)
{
    m_rcCurrent = CRect(m_nLeft, m_nBaseLine, m_nLeft + m_nWidth, m_nBaseLine);
    m_gradient.m_nDirection = CGradientFill::topToBottom;
    m_gradient.SetColours(3, m_crMain, m_crMain, m_crEnd);
    if (!CDialog::Create(nIDTemplate, CWnd::GetDesktopWindow()))
        return FALSE;
    if (pKeepInFront && pKeepInFront->IsWindow())
        pKeepInFront->SetForegroundWindow();
    SetTimer(TIMER_MOVE, MOVE_INTERVAL_MS);
    ++g_nOpenPopups;
    m_bCounted = TRUE;
    return TRUE;
}

void CPopupDialog::StartHide()
{
    KillTimer(TIMER_HOLD);
    SetTimer(TIMER_MOVE, MOVE_INTERVAL_MS);
    m_bSlidingIn = FALSE;
}

void CPopupDialog::MoveToCurrent()
{
    MoveWindow(m_rcCurrent);
    ShowWindow(SW_SHOWNOACTIVATE);
}

BOOL CPopupDialog::SlideInStep()
{
    m_rcCurrent.top -= STEP_PIXELS;
    if (m_nBaseLine - m_nHeight >= m_rcCurrent.top) {
        KillTimer(TIMER_MOVE);
        SetTimer(TIMER_HOLD, static_cast<UINT>(m_nHoldTime));
        OnFullyShown();
        return FALSE;
    }
    if (m_rcCurrent.Height() >= m_nHeight / 2 && TakeOnce(g_bHalfShownHook))
        OnHalfShown();
    MoveToCurrent();
    return TRUE;
}

BOOL CPopupDialog::SlideOutStep()
{
    m_rcCurrent.top += STEP_PIXELS;
    if (m_rcCurrent.top >= m_rcCurrent.bottom) {
        KillTimer(TIMER_MOVE);
        DestroyWindow();
        return FALSE;
    }
    if (2 * m_nHeight / 3 >= m_rcCurrent.Height() && TakeOnce(g_bTwoThirdsHiddenHook))
        OnTwoThirdsHidden();
    if (m_nHeight / 2 >= m_rcCurrent.Height() && TakeOnce(g_bHalfHiddenHook))
        OnHalfHidden();
    MoveToCurrent();
    return TRUE;
}

void CPopupDialog::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_MOVE) {
        if (!(m_bSlidingIn ? SlideInStep() : SlideOutStep()))
            return;
    } else if (nIDEvent == TIMER_HOLD) {
        StartHide();
    }
    CDialog::OnTimer(nIDEvent);
}

void CPopupDialog::OnPaint()
{
    CPaintDC dc(this);
    m_gradient.Draw(&dc, 0, 0, m_nWidth, m_rcCurrent.Height());
}

BOOL CPopupDialog::OnEraseBkgnd(CDC*) { return TRUE; }

HBRUSH CPopupDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_STATIC) {
        pDC->SetBkMode(TRANSPARENT);
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CPopupDialog::PostNcDestroy()
{
    if (m_bCounted)
        --g_nOpenPopups;
    delete this;
}
