#pragma once
// CSeeCardsPopup: the slide-in notice that asks whether another user may see
// the player's cards, with the asker's portrait and name and the links
// "同意" and "拒绝". A click posts WM_SEECARDS_ANSWER (asker's user id, 1
// allow / 0 refuse) to the owner and slides the notice out; a notice nobody
// answers within its hold time slides out and posts nothing.

#include "controls/LinkStatic.h"
#include "controls/PopupDialog.h"

// Where a see-cards notice stands: its left edge and size, and how far its
// base line is raised above the work area's bottom, for a main window and a
// work area in screen pixels; nScaled10, nScaledWidth and nScaledHeight are
// 10, 160 and 80 pixels at the screen's DPI.
struct SeeCardsPlace {
    int nLeft;
    int nWidth;
    int nHeight;
    int nRaise;
};
SeeCardsPlace PlaceSeeCardsPopup(const RECT& rcMain, const RECT& rcWork, int nScaled10, int nScaledWidth,
                                 int nScaledHeight);

class CSeeCardsPopup : public CPopupDialog {
public:
    CSeeCardsPopup(CWnd* pOwner, int nAskingUserId);

    // Creates and shows a notice for the asker at the bottom right of the
    // main window; null when it could not be shown.
    static CSeeCardsPopup* ShowRequest(CWnd* pOwner, CWnd* pMainWnd, int nAskingUserId);

    BOOL OnInitDialog() override;

protected:
    void OnAllow();
    void OnRefuse();
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    enum { HOLD_SECONDS = 30 };
    void Answer(int bAllow);
    void SetPortrait();

    CWnd* m_pOwner;
    int m_nAskingUserId;
    BOOL m_bAnswered = FALSE;  // one answer per notice
    HBITMAP m_hPortrait = nullptr;
    CLinkStatic m_name;
    CLinkStatic m_refuse;
    CLinkStatic m_allow;
};
