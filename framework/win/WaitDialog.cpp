/*
 * Shows a waiting text over a skin picture with a moving bar, and can hide itself after a given
 * time. A skin path, both at start-up and on a later change, arrives as WM_SKIN_SELECT and passes
 * through LoadSkin, which replaces the picture and the bar's colours. Painting and erasing share
 * DrawBackground and fall back to plain drawing when there is no picture. The bar runs only while
 * the dialog is visible, and one timer at most is pending for the hiding.
 */
#include "framework/win/WaitDialog.h"

#include "framework/FrameworkMessages.h"
#include "framework/win/FrameworkResources.h"
#include "framework/win/GameApp.h"
#include "platform/mfc/win/TextConv.h"
#include "support/StringUtil.h"

#include <memory>

namespace {

const COLORREF kDefaultBarPeak = 1721902;
const COLORREF kDefaultBarBackground = 4363379;

CString ReadSkinValue(const CString& strSkinIni, const wchar_t* pszSection, const wchar_t* pszKey)
{
    wchar_t value[MAX_PATH] = {};
    GetPrivateProfileStringW(pszSection, pszKey, L"", value, MAX_PATH, GbkToWide(strSkinIni).c_str());
    return WideToGbk(value);
}

}  // namespace

char* NewSkinPathBlock(const char* pszPath)
{
    // The block has the full MAX_PATH bytes however short the path is, because OnSkinSelect writes
    // to its last byte. It comes from new[] and its receiver frees it, so each message needs a
    // block of its own.
    char* pBlock = new char[MAX_PATH]();
    CopyStringN(pBlock, pszPath, MAX_PATH - 1);
    return pBlock;
}

BEGIN_MESSAGE_MAP(CWaitDialog, CDialog)
    ON_MESSAGE(WM_SKIN_SELECT, OnSkinSelect)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_SHOWWINDOW()
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CWaitDialog::CWaitDialog() : CDialog(IDD_WAIT_DIALOG, nullptr) {}

CWaitDialog::~CWaitDialog()
{
    if (m_hBackground)
        DeleteObject(m_hBackground);
}

BOOL CWaitDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bar.SubclassDlgItem(IDC_WAIT_BAR, this);
    m_bar.Start(BAR_INTERVAL_MS);
    CString strSkin;
    if (auto* pApp = dynamic_cast<CGameApp*>(AfxGetApp()))
        strSkin = pApp->GetSkinPath();
    // Start-up uses the same handler as a later skin change, and the handler takes over the block.
    SendMessage(WM_SKIN_SELECT, reinterpret_cast<WPARAM>(NewSkinPathBlock(strSkin)), 0);
    return TRUE;
}

LRESULT CWaitDialog::OnSkinSelect(WPARAM wParam, LPARAM)
{
    // Takes ownership at once, so the block is freed on every way out; the sender must not use it
    // after the message.
    std::unique_ptr<char[]> path(reinterpret_cast<char*>(wParam));
    if (!path)
        return 0;
    path[MAX_PATH - 1] = '\0';
    m_strSkinPath = path.get();
    LoadSkin();
    Invalidate();
    return 0;
}

void CWaitDialog::LoadSkin()
{
    // The old picture goes first, so a skin without a loadable one shows the plain background and
    // not the previous skin's picture.
    if (m_hBackground) {
        DeleteObject(m_hBackground);
        m_hBackground = nullptr;
    }
    char szFolder[MAX_PATH];
    const CString strFile = ReadSkinValue(m_strSkinPath, L"BitmapResource", L"CommDlgBK").Trim();
    // The picture's name is relative to the skin file's folder: D:\skins\blue.ini with the value
    // wait.bmp loads D:\skins\wait.bmp.
    if (!strFile.IsEmpty() && SplitPathParts(m_strSkinPath, PATH_DRIVE | PATH_DIR, szFolder)) {
        const CString strPath = CString(szFolder) + strFile;
        m_hBackground = static_cast<HBITMAP>(
            LoadImageW(nullptr, GbkToWide(strPath).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    }
    CString strPeak = ReadSkinValue(m_strSkinPath, L"CommColors", L"WaitBarfg").Trim();
    CString strBackground = ReadSkinValue(m_strSkinPath, L"CommColors", L"WaitBarbg").Trim();
    m_bar.SetColors(ParseRGB(strPeak, kDefaultBarPeak), ParseRGB(strBackground, kDefaultBarBackground));
}

void CWaitDialog::ShowText(const char* pszText, int nSeconds)
{
    // The static texts do not fill their own background (see OnCtlColor), so the dialog is redrawn
    // to clear the previous text.
    Invalidate();
    SetDlgItemText(IDC_WAIT_TEXT, pszText);
    SetForegroundWindow();
    ShowWindow(SW_SHOW);
    // An earlier call's deadline must not hide the new text. After ShowText(a, 5), a ShowText(b,
    // 0) three seconds later stays up, as no new timer is set.
    StopAutoHide();
    if (nSeconds > 0)
        m_nAutoHideTimer = SetTimer(TIMER_AUTO_HIDE, static_cast<UINT>(nSeconds) * 1000);
}

BOOL CWaitDialog::DrawBackground(HDC hDC)
{
    BITMAP info{};
    if (!m_hBackground || !GetObjectW(m_hBackground, sizeof info, &info) || info.bmWidth == 0)
        return FALSE;
    RECT client;
    GetClientRect(&client);
    HDC hMemory = CreateCompatibleDC(hDC);
    HGDIOBJ hOld = ::SelectObject(hMemory, m_hBackground);
    ::StretchBlt(hDC, 0, 0, client.right, client.bottom, hMemory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    ::SelectObject(hMemory, hOld);
    DeleteDC(hMemory);
    return TRUE;
}

void CWaitDialog::OnPaint()
{
    // Constructed even when the picture covers everything: it validates the update region, without
    // which WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (!DrawBackground(dc)) {
        RECT client;
        GetClientRect(&client);
        dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
    }
}

BOOL CWaitDialog::OnEraseBkgnd(CDC* pDC)
{
    return DrawBackground(*pDC) ? TRUE : CDialog::OnEraseBkgnd(pDC);
}

// The texts lie on the skin's bitmap.
HBRUSH CWaitDialog::OnCtlColor(CDC* pDC, CWnd*, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC)
        return static_cast<HBRUSH>(GetSysColorBrush(COLOR_BTNFACE));
    // The null brush leaves the picture visible behind the text, and the transparent mode keeps
    // the letters from drawing boxes over it.
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void CWaitDialog::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    // Follows visibility itself, so hiding by the timer stops the bar just as any other hiding
    // does.
    if (bShow)
        m_bar.Start(BAR_INTERVAL_MS);
    else
        m_bar.Stop();
}

void CWaitDialog::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_AUTO_HIDE) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    ShowWindow(SW_HIDE);
    // Windows timers repeat; left running, this one would hide the dialog again after a later
    // showing.
    StopAutoHide();
}

void CWaitDialog::StopAutoHide()
{
    if (m_nAutoHideTimer) {
        KillTimer(m_nAutoHideTimer);
        m_nAutoHideTimer = 0;
    }
}

void CWaitDialog::OnDestroy()
{
    StopAutoHide();
    // Cleared after deletion because the destructor tests the same handle and would delete it
    // twice.
    if (m_hBackground) {
        DeleteObject(m_hBackground);
        m_hBackground = nullptr;
    }
    CDialog::OnDestroy();
}
