// CPopupDialog: the base of the small notices that rise from a base line
// near the bottom of the screen, stay for the hold time, sink again and
// delete themselves. The background is a top-to-bottom gradient; popups
// opened together stand 10 pixels apart by default. Made with new,
// configured, then shown with Show; modeless, with the desktop as parent.
//
// Motion: timer 10 moves the top edge by 5 pixels every 20 ms; timer 100
// ends the hold and starts the slide-out. Each of the hooks OnHalfShown,
// OnTwoThirdsHidden and OnHalfHidden runs at most once per process, for
// whichever popup reaches its point first.
#pragma once

#include "controls/GradientFill.h"
#include "platform/mfc/win/Dialog.h"

class CPopupDialog : public CDialog {
public:
    CPopupDialog();

    // Moves the base line up by nPixels.
    void RaiseBase(int nPixels) { m_nBaseLine -= nPixels; }
    void SetLeft(int x) { m_nLeft = x; }
    void SetSize(int nWidth, int nHeight)
    {
        m_nWidth = nWidth;
        m_nHeight = nHeight;
    }
    void SetShowTime(int nSeconds) { m_nHoldTime = nSeconds * 1000; }
    void SetColor(COLORREF crMain) { m_crMain = crMain; }
    void SetEndColor(COLORREF crEnd) { m_crEnd = crEnd; }

    // Creates the popup from the template and starts the slide-in, keeping
    // pKeepInFront in the foreground. FALSE when the dialog could not be made
    // (the object is deleted then).
    BOOL Show(UINT nIDTemplate, CWnd* pKeepInFront);
    // Stops holding and starts the slide-out at once.
    void StartHide();

    // The number of popups open now.
    static int GetOpenCount();

    virtual void OnTwoThirdsHidden() {}
    virtual void OnHalfShown() {}
    virtual void OnFullyShown() {}
    virtual void OnHalfHidden() {}

protected:
    void PostNcDestroy() override;
    void OnPaint();
    void OnTimer(UINT_PTR nIDEvent);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    // FALSE when the popup has gone (the object is deleted).
    BOOL SlideInStep();
    BOOL SlideOutStep();
    void MoveToCurrent();

    COLORREF m_crEnd = RGB(255, 255, 255);
    COLORREF m_crMain = RGB(255, 255, 255);
    CRect m_rcCurrent;  // screen pixels; the bottom is the base line
    int m_nBaseLine;
    int m_nLeft;
    int m_nWidth = 240;
    int m_nHeight = 120;
    int m_nHoldTime = 3000;
    BOOL m_bSlidingIn = TRUE;
    BOOL m_bCounted = FALSE;  // counted among the open popups
    CGradientFill m_gradient;
};
