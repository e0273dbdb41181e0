#pragma once
// CGameSetDlg: the modal settings dialog. The caller copies the settings
// block into m_settings, runs DoModal and on IDOK takes the block back; the
// dialog edits sound effects and refusing see-cards requests.

#include "game/GameSetFile.h"
#include "platform/mfc/win/Dialog.h"

class CGameSetDlg : public CDialog {
public:
    enum { IDD = 145, IDC_SOUND_EFFECT = 1032, IDC_REJECT_SEE_CARDS = 1067 };

    explicit CGameSetDlg(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    GameSettings m_settings{};

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
