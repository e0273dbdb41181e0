/*
 * Fills a dialog with one user's record and paints his portrait into the background. SetUser is
 * the entry: it keeps a copy of the record, reloads the portrait and then fills the controls,
 * whose final Invalidate makes OnEraseBkgnd draw the new picture. The window is only hidden on
 * close, so the same dialog can be given another user later. Refreshing merely posts a request to
 * the hall; the shown details change with the next SetUser.
 */
#include "game/PlayerInfoDlg.h"

#include "framework/FrameworkMessages.h"
#include "framework/SkinLibrary.h"
#include "game/GameDialogHost.h"
#include "platform/mfc/win/TextConv.h"
#include "platform/mfc/win/WinApp.h"
#include "support/StringUtil.h"
#include "support/win/WaveResource.h"

namespace {

const UINT kClickSound = 29010;

// The statistics block of the user record.
enum { STAT_EXPERIENCE, STAT_DISCONNECTS, STAT_SPEED, STAT_WINS, STAT_LOSSES, STAT_DRAWS };

// Disconnects are not part of the sum: 6 wins, 3 losses and 1 draw make 10 games, and 2
// disconnects then show as 20.00%.
int GamesOf(const UserRecord& user)
{
    return user.anStatistics[STAT_WINS] + user.anStatistics[STAT_LOSSES] + user.anStatistics[STAT_DRAWS];
}

// nWhole must not be 0; both callers handle a user without games themselves.
CString Percent(int nPart, int nWhole)
{
    CString text;
    text.Format("%.2f%%", nPart * 100.0 / nWhole);
    return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPlayerInfoDlg, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_COMMAND(IDC_CLOSE, OnCloseLink)
    ON_COMMAND(IDC_REFRESH, OnRefreshLink)
END_MESSAGE_MAP()

CString CPlayerInfoDlg::FormatDisconnectRate(const UserRecord& user)
{
    const int nGames = GamesOf(user);
    return nGames ? Percent(user.anStatistics[STAT_DISCONNECTS], nGames) : CString("0.00%");
}

CString CPlayerInfoDlg::FormatWinRate(const UserRecord& user)
{
    const int nGames = GamesOf(user);
    // Without any games the win rate shows as 100%, while the disconnect rate shows as 0.00%.
    return nGames ? Percent(user.anStatistics[STAT_WINS], nGames) : CString("100%");
}

BOOL CPlayerInfoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The skin paints the background first; the dialog's own erasing follows.
    CSkinLibrary::Get().SetDialogEraseBkgnd(m_hWnd, 1);
    m_refreshLink.SubclassDlgItem(IDC_REFRESH, this);
    m_closeLink.SubclassDlgItem(IDC_CLOSE, this);
    m_portraits.Create(32, 32, ILC_COLORDDB | ILC_MASK, 1, 1);
    return TRUE;
}

void CPlayerInfoDlg::SetUser(const UserRecord& user)
{
    m_user = user;
    LoadPortrait(m_user.nPortraitId);
    FillControls();
}

void CPlayerInfoDlg::LoadPortrait(int nPortraitId)
{
    // The list holds at most one portrait, at index 0, which is where OnEraseBkgnd draws from.
    if (m_portraits.GetImageCount() > 0)
        m_portraits.Remove(0);
    IGameDialogHost* pHost = GetGameDialogHost();
    if (pHost) {
        CString strFile;
        strFile.Format("%s%d_0.bmp", static_cast<const char*>(pHost->GetPortraitDir()), nPortraitId);
        CBitmap bitmap;
        // LoadImageW returns null for a missing or unreadable file, and the test of m_hObject
        // below then leads to the icon. The image list copies the pixels, so the bitmap object may
        // be destroyed on return.
        bitmap.Attach(::LoadImageW(nullptr, GbkToWide(strFile).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
        if (bitmap.m_hObject && m_portraits.Add(&bitmap, PORTRAIT_MASK) >= 0)
            return;
    }
    // Reached without a host, without a usable file or when adding the bitmap failed.
    HICON hIcon = ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_NO_PORTRAIT));
    if (hIcon)
        m_portraits.Add(hIcon);
}

void CPlayerInfoDlg::FillControls()
{
    char szTitle[32] = {};
    CString text;
    SetDlgItemText(1040, FieldText(m_user.szName, sizeof m_user.szName));
    SetDlgItemText(1042, FieldText(m_user.szNickName, sizeof m_user.szNickName));
    SetDlgItemText(1043, GetWealthTitle(m_user.nSilver, szTitle));
    text.Format("%d两", m_user.nSilver);
    SetDlgItemText(1044, text);
    SetDlgItemText(1047, FieldText(m_user.szLevel, sizeof m_user.szLevel));
    SetDlgItemInt(1049, static_cast<UINT>(m_user.nScore));
    SetDlgItemInt(1045, static_cast<UINT>(m_user.anStatistics[STAT_EXPERIENCE]));
    SetDlgItemText(1048, FormatDisconnectRate(m_user));
    SetDlgItemInt(1046, static_cast<UINT>(m_user.anStatistics[STAT_SPEED]));
    SetDlgItemInt(1050, static_cast<UINT>(m_user.anStatistics[STAT_WINS]));
    SetDlgItemInt(1051, static_cast<UINT>(m_user.anStatistics[STAT_LOSSES]));
    SetDlgItemInt(1052, static_cast<UINT>(m_user.anStatistics[STAT_DRAWS]));
    SetDlgItemText(1053, FormatWinRate(m_user));
    SetDlgItemText(1054, m_user.bFriend ? "是" : "");
    SetDlgItemText(1055, m_user.bUnwelcome ? "是" : "");
    SetDlgItemText(1056, FieldText(m_user.szWatchedName, sizeof m_user.szWatchedName));
    Invalidate();
}

BOOL CPlayerInfoDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(rc, RGB(255, 255, 255));
    if (m_portraits.GetImageCount() > 0)
        m_portraits.Draw(pDC, 0, CPoint(10, 4), ILD_NORMAL);
    // TRUE tells Windows that the background is done, so it does not erase over the portrait.
    return TRUE;
}

HBRUSH CPlayerInfoDlg::OnCtlColor(CDC* pDC, CWnd*, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_STATIC)
        pDC->SetBkMode(TRANSPARENT);
    // The null brush keeps controls from painting their own background, so the white fill shows
    // through. A stock object needs no deleting.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

// The base class is not called, since it would end the dialog as a modal one; hiding keeps the
// window and this object alive.
void CPlayerInfoDlg::OnCancel()
{
    ShowWindow(SW_HIDE);
}

void CPlayerInfoDlg::OnCloseLink()
{
    ::ReleaseCapture();
    PlayResSound(kClickSound);
    ShowWindow(SW_HIDE);
}

void CPlayerInfoDlg::OnRefreshLink()
{
    ::ReleaseCapture();
    PlayResSound(kClickSound);
    IGameDialogHost* pHost = GetGameDialogHost();
    // Either the host or its views may be absent; the click then only plays the sound.
    IFrameworkViews* pViews = pHost ? pHost->GetFrameworkApp().GetFrameworkViews() : nullptr;
    if (pViews)
        pViews->PostToHall(WM_HALL_USERINFO, static_cast<uint32_t>(m_user.nUserId));
}
