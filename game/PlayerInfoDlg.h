#pragma once
// CPlayerInfoDlg: the modeless details of one user, as the hall sent them:
// portrait, names, wealth, level, score and the game statistics with the
// disconnect and win rates. "关闭" and Cancel hide it, "刷新" asks the hall
// for the details again. Made with new; it deletes itself with its window.

#include "controls/LinkStatic.h"
#include "framework/HallRecords.h"
#include "platform/mfc/win/Dialog.h"

class CPlayerInfoDlg : public CDialog {
public:
    enum {
        IDD = 146,
        IDC_CLOSE = 1034,
        IDC_REFRESH = 1035,
        IDI_NO_PORTRAIT = 151,
        PORTRAIT_MASK = 8421376,
    };

    explicit CPlayerInfoDlg(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    // Shows the user's details (the dialog must exist).
    void SetUser(const UserRecord& user);

    // The rates as shown: disconnects and wins over all games.
    static CString FormatDisconnectRate(const UserRecord& user);
    static CString FormatWinRate(const UserRecord& user);

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void PostNcDestroy() override { delete this; }
    BOOL OnEraseBkgnd(CDC* pDC);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnCloseLink();
    void OnRefreshLink();
    DECLARE_MESSAGE_MAP()

private:
    void LoadPortrait(int nPortraitId);
    void FillControls();

    UserRecord m_user{};
    CImageList m_portraits;
    CLinkStatic m_refreshLink;
    CLinkStatic m_closeLink;
};
