#pragma once
// Timed message boxes on dialog IDD_TIMED_MSGBOX: an icon, a text, two
// buttons and a countdown that answers for the user when it runs out.
//
//   CTimedMsgBox   modal; DoModal answers IDOK or IDCANCEL
//   CTimedMsgBox2  modeless; when answered it goes away and closes the
//                  application's main window, whatever the answer
//
// The style follows the message-box codes: 0 information, 16 error and 48
// warning have Cancel (and the close box) disabled; 33 question and 65
// information enable them; other styles show no icon and enable them. Enter
// or Space anywhere in the box answer OK. All options take effect when the
// dialog initialises.

#include "platform/mfc/win/Dialog.h"
#include "platform/mfc/win/MessageMap.h"

class CTimedMsgBox : public CDialog {
public:
    CTimedMsgBox(UINT nIDTemplate, CWnd* pParent);

    void SetText(const char* pszText) { m_strText = pszText; }
    // An empty caption keeps the template's.
    void SetButtonText(const char* pszOK, const char* pszCancel);
    void SetTextColor(COLORREF crText) { m_crText = crText; }
    // Seconds until the box answers; 0 or less never answers (the shown
    // count goes below 0).
    virtual void SetCountdown(int nSeconds) { m_nCountdown = nSeconds; }
    // The seconds left when the box closed.
    int GetCountdown() const { return m_nCountdown; }
    void SetStyle(int nStyle) { m_nStyle = nStyle; }
    void SetFocusOK(BOOL bFocus) { m_bFocusOK = bFocus; }
    // Hides Cancel and centres OK.
    void SetSingleButton(BOOL bSingle) { m_bSingleButton = bSingle; }
    void SetExtraHeight(int nPixels) { m_nExtraHeight = nPixels; }
    void SetExtraWidth(int nPixels) { m_nExtraWidth = nPixels; }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;
    // Ignored while Cancel is disabled.
    void OnCancel() override;

protected:
    enum { TIMER_COUNTDOWN = 1 };
    // Closes the box with the answer (IDOK or IDCANCEL).
    virtual void Answer(int nResult);
    void OnTimer(UINT_PTR nIDEvent);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

    UINT_PTR m_nTimer = 0;

private:
    void ApplyStyle();
    void ApplyExtraSize();
    void CentreSingleButton();
    void ShowCountdown();
    BOOL IsCancelEnabled() const;
    // Moves and widens a control by the given pixels.
    void ShiftItem(int nID, int dx, int dy, int dWidth, int dHeight);

    CString m_strOK;
    CString m_strCancel;
    CString m_strText;
    BOOL m_bFocusOK = FALSE;
    BOOL m_bSingleButton = FALSE;
    int m_nExtraHeight = 0;
    int m_nExtraWidth = 0;
    int m_nCountdown = 10;
    COLORREF m_crText = 0;
    int m_nStyle = 0;
};

class CTimedMsgBox2 : public CTimedMsgBox {
public:
    CTimedMsgBox2();
    // On another template (the box's controls with the same ids).
    explicit CTimedMsgBox2(UINT nIDTemplate);

    // Only a countdown above 0 is taken.
    void SetCountdown(int nSeconds) override;
    // Creates and shows the box centred on the application's main window.
    // FALSE when it could not be made: the object is gone then (freed once,
    // by PostNcDestroy) and the main window is left alone.
    BOOL CreateAndShow();
    BOOL OnInitDialog() override;

protected:
    void Answer(int nResult) override;
    void PostNcDestroy() override;

private:
    BOOL m_bShown = FALSE;  // only a box that was shown closes the client
};
