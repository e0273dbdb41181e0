/*
 * ShowRequest works out the place, builds the notice on the heap and shows it; OnInitDialog then
 * binds the three links and fills in the asker's name and portrait from the application. Both
 * links lead to Answer, where m_bAnswered lets one click through before the slide-out starts. The
 * owner hears of the choice through a posted message, so its handler never runs inside the click.
 * The portrait bitmap belongs to the notice until OnDestroy.
 */
#include "framework/win/SeeCardsPopup.h"

#include "framework/FrameworkMessages.h"
#include "framework/win/FrameworkResources.h"
#include "framework/win/GameApp.h"
#include "platform/mfc/win/TextConv.h"
#include "support/win/GdiUtil.h"
#include "support/win/WaveResource.h"

namespace {

const UINT kRequestSound = 29015;
const UINT kAnswerSound = 29010;
const COLORREF kTeal = 8421376;
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);

}  // namespace

SeeCardsPlace PlaceSeeCardsPopup(const RECT& rcMain, const RECT& rcWork, int nScaled10, int nScaledWidth,
                                 int nScaledHeight)
{
    // With a main window whose right is 1000 and bottom 700, a work area ending at 1040 and no DPI
    // scaling, left is 1000 - 160 - 10 = 830 and the raise is 10 + (1040 - 700) = 350. The base
    // line is then at 690, 10 pixels above the main window's bottom.
    return {rcMain.right - nScaledWidth - nScaled10, nScaledWidth, nScaledHeight,
            nScaled10 + (rcWork.bottom - rcMain.bottom)};
}

BEGIN_MESSAGE_MAP(CSeeCardsPopup, CPopupDialog)
    ON_STN_CLICKED(IDC_SEECARDS_ALLOW, OnAllow)
    ON_STN_CLICKED(IDC_SEECARDS_REFUSE, OnRefuse)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CSeeCardsPopup::CSeeCardsPopup(CWnd* pOwner, int nAskingUserId) : m_pOwner(pOwner), m_nAskingUserId(nAskingUserId)
{
    SetColor(kTeal);
    SetEndColor(kTeal);
    SetShowTime(HOLD_SECONDS);
}

CSeeCardsPopup* CSeeCardsPopup::ShowRequest(CWnd* pOwner, CWnd* pMainWnd, int nAskingUserId)
{
    RECT rcMain, rcWork;
    pMainWnd->GetWindowRect(&rcMain);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
    PlayResSound(kRequestSound);
    auto* pPopup = new CSeeCardsPopup(pOwner, nAskingUserId);
    const SeeCardsPlace place =
        PlaceSeeCardsPopup(rcMain, rcWork, DpiScaleX(10), DpiScaleX(160), DpiScaleY(80));
    pPopup->SetSize(place.nWidth, place.nHeight);
    pPopup->SetLeft(place.nLeft);
    pPopup->RaiseBase(place.nRaise);
    if (!pPopup->Show(IDD_SEECARDS_POPUP, CWnd::GetForegroundWindow()))
        return nullptr;
    return pPopup;
}

BOOL CSeeCardsPopup::OnInitDialog()
{
    CPopupDialog::OnInitDialog();
    m_name.SubclassDlgItem(IDC_SEECARDS_NAME, this);
    m_refuse.SubclassDlgItem(IDC_SEECARDS_REFUSE, this);
    m_allow.SubclassDlgItem(IDC_SEECARDS_ALLOW, this);
    m_allow.SetColours(kBlack, kBlack, kWhite);
    m_refuse.SetColours(kBlack, kBlack, kWhite);
    m_name.SetColours(kWhite, kWhite, kWhite);
    m_name.SetLinkCursor(nullptr);
    SetPortrait();
    if (auto* pApp = dynamic_cast<CGameApp*>(AfxGetApp()))
        m_name.SetWindowText(pApp->GetUserNameByID(m_nAskingUserId));
    return TRUE;
}

// The asker's portrait file; without one the picture stays empty.
void CSeeCardsPopup::SetPortrait()
{
    auto* pApp = dynamic_cast<CGameApp*>(AfxGetApp());
    if (!pApp)
        return;
    CString strFile;
    // Portrait id 7 gives the directory followed by "7_0.bmp"; no separator is added, so
    // GetPortraitDir must end with one.
    strFile.Format("%s%d_0.bmp", static_cast<const char*>(pApp->GetPortraitDir()),
                   pApp->GetUserPortraitID(m_nAskingUserId));
    m_hPortrait = static_cast<HBITMAP>(
        LoadImageW(nullptr, GbkToWide(strFile).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (m_hPortrait)
        SendDlgItemMessageW(m_hWnd, IDC_SEECARDS_PORTRAIT, STM_SETIMAGE, IMAGE_BITMAP,
                            reinterpret_cast<LPARAM>(m_hPortrait));
}

void CSeeCardsPopup::OnAllow()
{
    Answer(1);
}

void CSeeCardsPopup::OnRefuse()
{
    Answer(0);
}

void CSeeCardsPopup::Answer(int bAllow)
{
    // The links may still be clicked while the notice slides out, and a second answer must not
    // reach the owner.
    if (m_bAnswered)
        return;
    m_bAnswered = TRUE;
    ReleaseCapture();
    PlayResSound(kAnswerSound);
    StartHide();
    // m_pOwner is not owned and its object must outlive the notice; IsWindow covers only the case
    // where its window has gone.
    if (m_pOwner && m_pOwner->IsWindow())
        m_pOwner->PostMessage(WM_SEECARDS_ANSWER, static_cast<WPARAM>(m_nAskingUserId), bAllow);
}

void CSeeCardsPopup::OnDestroy()
{
    if (m_hPortrait) {
        DeleteObject(m_hPortrait);
        m_hPortrait = nullptr;
    }
    CPopupDialog::OnDestroy();
}
