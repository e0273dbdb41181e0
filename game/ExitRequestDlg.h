#pragma once
// CExitRequestDlg: offered when the player closes the window while a game
// runs. IDOK forces the exit; "请求退出" asks the other players for leave
// with a reason, at most twice per round record; Cancel goes on playing.
// When every player of the table has user bit 0x4000 there is no forced exit.

#include "platform/mfc/win/Dialog.h"

class CExitRequestDlg : public CDialog {
public:
    enum { IDD = 291, IDC_REASON = 1911, IDC_ASK_LEAVE = 1912, MAX_REQUESTS = 2, REASON_BYTES = 64 };

    explicit CExitRequestDlg(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The exit requests the own chair has sent in this round.
    int GetSentRequests() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnAskLeave();
    DECLARE_MESSAGE_MAP()

private:
    // The own chair's request counter in the start record; null without one.
    unsigned char* OwnCounter() const;
    int IsForcedExitBarred() const;
};
