#pragma once
// CExitReplyDlg: the slide-in notice of another player's exit request, with
// his portrait, name and reason and the links "同意" and "拒绝". A click posts
// WM_EXIT_ANSWER (wParam the requester, lParam 1 agree / 0 refuse) to the
// owner and slides the notice out; at the end of the hold time it slides out
// without an answer.

#include "controls/LinkStatic.h"
#include "controls/PopupDialog.h"

class CExitReplyDlg : public CPopupDialog {
public:
    enum {
        IDD = 290,
        IDC_PORTRAIT = 1906,
        IDC_NAME = 1908,
        IDC_AGREE = 1909,
        IDC_REFUSE = 1910,
        IDC_REASON = 1913,
        IDB_DEFAULT_PORTRAIT = 162,
        REASON_BYTES = 64,
    };

    // pszReason: the request's 64-byte reason field, not necessarily ended.
    CExitReplyDlg(CWnd* pOwner, int nRequesterId, const char* pszReason);

protected:
    BOOL OnInitDialog() override;
    void OnAgree() { Answer(1); }
    void OnRefuse() { Answer(0); }
    DECLARE_MESSAGE_MAP()

private:
    void SetPortrait();
    void Answer(int bAgree);

    CWnd* m_pOwner;
    CBitmap m_portrait;
    int m_nRequesterId;
    char m_szReason[REASON_BYTES + 1] = {};
    BOOL m_bAnswered = FALSE;
    CLinkStatic m_nameLabel;
    CLinkStatic m_refuseLink;
    CLinkStatic m_agreeLink;
};
