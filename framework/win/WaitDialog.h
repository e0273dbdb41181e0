#pragma once
// CWaitDialog: the modeless box of status texts with the colour-band bar,
// on dialog IDD_WAIT_DIALOG. It belongs to the relay thread, whose messages
// and timers drive it, so its texts stay alive while the user-interface
// thread is blocked in a request. Its look comes from the current skin:
// [BitmapResource] CommDlgBK as the background, [CommColors] WaitBarfg and
// WaitBarbg as the bar's colours.

#include "controls/ColorBandBar.h"
#include "platform/mfc/win/Dialog.h"
#include "platform/mfc/win/MessageMap.h"

class CWaitDialog : public CDialog {
public:
    CWaitDialog();
    ~CWaitDialog() override;

    // Shows the dialog with the text; with nSeconds above 0 it hides itself
    // after that many seconds.
    void ShowText(const char* pszText, int nSeconds);
    // Reads the background and the bar colours of the skin whose skin.ini
    // m_strSkinPath names.
    void LoadSkin();
    BOOL OnInitDialog() override;

protected:
    enum { TIMER_AUTO_HIDE = 100, BAR_INTERVAL_MS = 200 };
    // WM_SKIN_SELECT: wParam a heap path of MAX_PATH bytes, freed here.
    LRESULT OnSkinSelect(WPARAM wParam, LPARAM lParam);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

    UINT_PTR m_nAutoHideTimer = 0;
    HBITMAP m_hBackground = nullptr;
    CColorBandBar m_bar;
    CString m_strSkinPath;

private:
    // Stretches the background over the client area; FALSE without one.
    BOOL DrawBackground(HDC hDC);
    void StopAutoHide();
};

// A heap copy (MAX_PATH bytes) of a skin path for WM_SKIN_SELECT.
char* NewSkinPathBlock(const char* pszPath);
