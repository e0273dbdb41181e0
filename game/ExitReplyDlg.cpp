/*
 * Shows who wants to leave and why, and passes the player's answer to the owner window. The
 * constructor keeps its own copy of the reason, and OnInitDialog looks up the name and portrait
 * through the dialog host. Both links end in Answer, which lets only the first click through.
 */
#include "game/ExitReplyDlg.h"

#include "framework/FrameworkMessages.h"
#include "game/GameDialogHost.h"
#include "platform/mfc/win/TextConv.h"
#include "support/win/WaveResource.h"

#include <cstring>

namespace {

const UINT kClickSound = 29010;
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);

}  // namespace

BEGIN_MESSAGE_MAP(CExitReplyDlg, CPopupDialog)
    ON_COMMAND(IDC_AGREE, OnAgree)
    ON_COMMAND(IDC_REFUSE, OnRefuse)
END_MESSAGE_MAP()

CExitReplyDlg::CExitReplyDlg(CWnd* pOwner, int nRequesterId, const char* pszReason)
    : m_pOwner(pOwner), m_nRequesterId(nRequesterId)
{
    // Copies the full 64 bytes whatever the text length, so the source must be that long. The
    // zeroed extra byte of m_szReason ends a reason that fills the field.
    std::memcpy(m_szReason, pszReason, REASON_BYTES);
}

BOOL CExitReplyDlg::OnInitDialog()
{
    CPopupDialog::OnInitDialog();
    SetPortrait();
    m_agreeLink.SubclassDlgItem(IDC_AGREE, this);
    m_agreeLink.SetColours(kBlack, kBlack, kWhite);
    m_refuseLink.SubclassDlgItem(IDC_REFUSE, this);
    m_refuseLink.SetColours(kBlack, kBlack, kWhite);
    m_nameLabel.SubclassDlgItem(IDC_NAME, this);
    m_nameLabel.SetColours(kWhite, kWhite, kWhite);
    m_nameLabel.SetLinkCursor(nullptr);
    IGameDialogHost* pHost = GetGameDialogHost();
    if (pHost)
        m_nameLabel.SetWindowText(UserNameByID(pHost->GetFrameworkApp(), m_nRequesterId));
    SetDlgItemText(IDC_REASON, m_szReason);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_REASON), FALSE);
    return TRUE;
}

void CExitReplyDlg::SetPortrait()
{
    IGameDialogHost* pHost = GetGameDialogHost();
    if (pHost) {
        const UserRecord* pUser = pHost->GetFrameworkApp().GetHallRecords().FindUser(m_nRequesterId);
        CString strFile;
        // Portrait 12 gives "12_0.bmp"; a user the hall records do not know gets number 0.
        strFile.Format("%s%d_0.bmp", static_cast<const char*>(pHost->GetPortraitDir()),
                       pUser ? pUser->nPortraitId : 0);
        m_portrait.Attach(::LoadImageW(nullptr, GbkToWide(strFile).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    }
    // Reached without a host as well as after a failed load, so the built-in picture covers both.
    if (!m_portrait.m_hObject)
        m_portrait.LoadBitmap(IDB_DEFAULT_PORTRAIT);
    // The control only borrows the bitmap; m_portrait has to keep it while the notice is up.
    SendDlgItemMessageW(m_hWnd, IDC_PORTRAIT, STM_SETIMAGE, IMAGE_BITMAP,
                        reinterpret_cast<LPARAM>(m_portrait.m_hObject));
}

void CExitReplyDlg::Answer(int bAgree)
{
    // One answer per request, however often the links are clicked.
    if (m_bAnswered)
        return;
    // Set before the notice starts to slide out, as the links can still be clicked during that
    // time.
    m_bAnswered = TRUE;
    ::ReleaseCapture();
    PlayResSound(kClickSound);
    StartHide();
    // Posted rather than sent, so the owner handles the answer after this click handler has
    // returned.
    if (m_pOwner && m_pOwner->IsWindow())
        m_pOwner->PostMessage(WM_EXIT_ANSWER, static_cast<WPARAM>(m_nRequesterId), bAgree);
}
