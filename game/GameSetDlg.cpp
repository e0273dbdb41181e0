/*
 * Shows two fields of m_settings as check boxes and reads them back only on OK, so Cancel leaves
 * the block unchanged. The other fields pass through the dialog untouched.
 */
#include "game/GameSetDlg.h"

BOOL CGameSetDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendDlgItemMessageW(m_hWnd, IDC_SOUND_EFFECT, BM_SETCHECK, m_settings.nSoundEffect ? BST_CHECKED : BST_UNCHECKED, 0);
    SendDlgItemMessageW(m_hWnd, IDC_REJECT_SEE_CARDS, BM_SETCHECK,
                        m_settings.nRejectKanPaiAsk ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

void CGameSetDlg::OnOK()
{
    m_settings.nSoundEffect = SendDlgItemMessageW(m_hWnd, IDC_SOUND_EFFECT, BM_GETCHECK, 0, 0) == BST_CHECKED;
    m_settings.nRejectKanPaiAsk = SendDlgItemMessageW(m_hWnd, IDC_REJECT_SEE_CARDS, BM_GETCHECK, 0, 0) == BST_CHECKED;
    EndDialog(IDOK);
}
