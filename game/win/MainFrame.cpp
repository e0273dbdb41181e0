/*
 * Builds the main window as two nested splitters and routes start, settings, rules and quit
 * actions between the application object and the panes. The outer splitter holds the table and the
 * inner splitter, which stacks the other four panes. Pane pointers are set while the client area
 * is created and stay null until then, so handlers that use them test them first. Settings, scene
 * and skin belong to CMainApp and are reached through MainApp().
 */
#include "game/win/MainFrame.h"

#include "framework/FrameworkMessages.h"
#include "framework/SkinLibrary.h"
#include "game/ExitRequestDlg.h"
#include "game/GameSetDlg.h"
#include "game/PlayerInfoDlg.h"
#include "game/win/ChatView.h"
#include "game/win/MainApp.h"
#include "game/win/OperateView.h"
#include "game/win/PlayerView.h"
#include "game/win/TableView.h"
#include "support/Log.h"
#include "support/win/WaveResource.h"

#include <algorithm>
#include <cstring>

namespace {

const int kSmallScreenHeight = 600;
const int kSmallScreenExtra = 15;
const int kPlayerListSmall = 120;
const int kPlayerListLarge = 200;
const int kSplitterStyle = 2;
const UINT kDialogBarStyle = CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY;
const UINT kExitSound = 29015;
const int kDetailsGap = 5;

// The cast is unchecked, so this frame may run only in a process whose application object is a
// CMainApp.
CMainApp* MainApp()
{
    return static_cast<CMainApp*>(AfxGetApp());
}

}  // namespace

IMPLEMENT_DYNCREATE(CMainFrame, CGameFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CGameFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(CMainFrame::CMD_RULES, OnRules)
    ON_COMMAND(CMainFrame::CMD_SETTINGS, OnGameSet)
    ON_COMMAND(CMainFrame::CMD_SPARE, OnSpare)
    ON_COMMAND(CMainFrame::CMD_EXIT, OnExit)
    ON_COMMAND(CMainFrame::IDC_SKIN_BUTTON, OnSkinButton)
    ON_MESSAGE(WM_GAME_START, OnStart)
    ON_MESSAGE(WM_HALL_FORWARD, OnShowPlayerInfo)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

// The division truncates. A 1024x768 screen gives 1024 * 14 / 18 = 796, plus 30, a table 826 wide
// and a list 200 high; 800x600 counts as small and gives 622 + 30 + 15 = 667 and 120.
PaneLayout CMainFrame::ComputePaneLayout(int nScreenWidth, int nScreenHeight)
{
    const bool bSmall = nScreenHeight <= kSmallScreenHeight;
    PaneLayout layout;
    layout.nTableWidth = nScreenWidth * 14 / 18 + 30 + (bSmall ? kSmallScreenExtra : 0);
    layout.nPlayerListHeight = bSmall ? kPlayerListSmall : kPlayerListLarge;
    return layout;
}

CSize CMainFrame::GetScreenSize()
{
    return CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

const CRuntimeClass* CMainFrame::GetChatViewClass()
{
    return RUNTIME_CLASS(CChatView);
}

CGameSkin& CMainFrame::GetGameSkin()
{
    return MainApp()->GetGameSkin();
}

CGameMsgHandler& CMainFrame::GetMsgHandler()
{
    return MainApp()->GetMsgHandler();
}

CGameConnect& CMainFrame::GetGameConnect()
{
    return MainApp()->GetGameConnect();
}

// Defined here because turning the pane pointer into a CWnd pointer needs the full class, which
// the header only forward-declares.
CWnd* CMainFrame::GetTableView()
{
    return m_pTableView;
}

CWnd* CMainFrame::GetChatView()
{
    return m_pChatView;
}

CWnd* CMainFrame::GetPlayerView()
{
    return m_pPlayerView;
}

int CMainFrame::OnCreate(LPCREATESTRUCTW lpCreateStruct)
{
    if (CGameFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_dialogBar.Create(this, IDD_DIALOG_BAR, kDialogBarStyle, IDD_DIALOG_BAR)) {
        ZkmLog("the dialog bar %d was not created", IDD_DIALOG_BAR);
        return -1;
    }
    // The flags keep position and size, so only the stacking order changes.
    SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return 0;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCTW, CCreateContext* pContext)
{
    const CSize screen = GetScreenSize();
    const PaneLayout layout = ComputePaneLayout(screen.cx, screen.cy);
    // The splitter takes the first pane id, by which the MFC frame finds the window that fills its
    // client area. The table comes before the right side because || stops at the first failure.
    if (!m_outer.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST) ||
        !m_outer.CreateView(0, 0, RUNTIME_CLASS(CTableView), CSize(layout.nTableWidth, 0), pContext) ||
        !CreateRightPanes(layout, pContext)) {
        ZkmLog("the main window's panes were not created");
        return FALSE;
    }
    m_pTableView = static_cast<CTableView*>(m_outer.GetPane(0, 0));
    m_pTableView->SetEngineMode(1);
    m_pTableView->AttachEngine(&MainApp()->GetTableScene());
    // Comes after CreateRightPanes, which sets the button bar pointer; earlier the bar would be
    // skipped.
    ApplySkin();
    return TRUE;
}

BOOL CMainFrame::CreateRightPanes(const PaneLayout& layout, CCreateContext* pContext)
{
    // The inner splitter is a child of the outer one and carries the id of its cell (0, 1), so the
    // outer splitter sizes it like an ordinary pane.
    if (!m_inner.CreateStatic(&m_outer, 4, 1, WS_CHILD | WS_VISIBLE, m_outer.IdFromRowCol(0, 1)) ||
        !m_inner.CreateView(0, 0, RUNTIME_CLASS(COperateView2), CSize(0, BUTTON_BAR_HEIGHT), pContext) ||
        !m_inner.CreateView(1, 0, RUNTIME_CLASS(CAdCombatInfoView), CSize(0, SCORE_BOARD_HEIGHT), pContext) ||
        !m_inner.CreateView(2, 0, RUNTIME_CLASS(CPlayerView), CSize(0, layout.nPlayerListHeight), pContext))
        return FALSE;
    // A failed chat pane does not stop the window: CChatView2 fills the cell, since a splitter
    // needs a window in every cell. m_pChatView then stays null, as it does when an overriding
    // class is not a CChatView, and OnStart skips the chat.
    if (m_inner.CreateView(3, 0, GetChatViewClass(), CSize(0, 0), pContext)) {
        m_pChatView = dynamic_cast<CChatView*>(m_inner.GetPane(3, 0));
    } else {
        ZkmLog("the chat pane was not created; the empty pane takes its place");
        if (!m_inner.CreateView(3, 0, RUNTIME_CLASS(CChatView2), CSize(0, 0), pContext))
            return FALSE;
    }
    m_pButtonBar = static_cast<COperateView2*>(m_inner.GetPane(0, 0));
    m_pScoreBoard = static_cast<CAdCombatInfoView*>(m_inner.GetPane(1, 0));
    m_pPlayerView = static_cast<CPlayerView*>(m_inner.GetPane(2, 0));
    return TRUE;
}

void CMainFrame::ApplySkin()
{
    CSkinLibrary& library = CSkinLibrary::Get();
    // Both splitters share these two handles.
    const HBITMAP hVertical = library.GetBitmapRes("SplitterVerBK");
    const HBITMAP hHorizontal = library.GetBitmapRes("SplitterHorBK");
    for (CSkinSplitterWnd* pSplitter : {&m_outer, &m_inner}) {
        pSplitter->SetStyle(kSplitterStyle);
        pSplitter->SetBarBitmaps(hVertical, hHorizontal);
    }
    if (m_pButtonBar)
        m_pButtonBar->LoadSkin();
}

void CMainFrame::OnSkinButton()
{
    CRect bar, frame;
    m_dialogBar.GetWindowRect(&bar);
    GetWindowRect(&frame);
    SkinButtonBlock block = {};
    // Word 3 carries the distance from the frame's top edge to the bar's bottom: a frame top of
    // 100 and a bar bottom of 160 give 60. The clamp to 0 keeps a negative distance from becoming
    // a huge unsigned value.
    block.adwWords[3] = static_cast<uint32_t>(std::max(0L, static_cast<long>(bar.bottom - frame.top)));
    // SendMessage returns only after the message is handled, so the block may live on the stack.
    SendMessage(WM_SKIN_BUTTON, reinterpret_cast<WPARAM>(&block));
}

LRESULT CMainFrame::OnStart(WPARAM, LPARAM)
{
    if (m_pChatView)
        m_pChatView->SendMessage(WM_GAME_START);
    if (m_pPlayerView)
        m_pPlayerView->SendMessage(WM_GAME_START);
    if (m_pTableView)
        m_pTableView->SendMessage(WM_GAME_START);
    // The score board's message is posted, not sent, so it is handled after this function has
    // returned. The address therefore travels as a heap copy with its terminating zero. Ownership
    // passes to the receiver only if the post succeeds; otherwise the smart pointer frees the copy
    // here.
    if (m_pScoreBoard && m_pScoreBoard->GetSafeHwnd()) {
        const CString strAdvert = MainApp()->GetAdvertURL();
        AdvertUrlPtr url(new char[static_cast<size_t>(strAdvert.GetLength()) + 1]);
        std::memcpy(url.get(), strAdvert.GetString(), static_cast<size_t>(strAdvert.GetLength()) + 1);
        if (m_pScoreBoard->PostMessage(WM_GAME_START, reinterpret_cast<WPARAM>(url.get())))
            url.release();
    }
    return 0;
}

void CMainFrame::OnRules()
{
    CWaitCursor wait;
    CString strUrl;
    // No slash is added after the web base, so the base must bring its own.
    strUrl.Format("%srules/%s.html", static_cast<const char*>(MainApp()->GetWebBase()), MainApp()->GetAppName());
    MainApp()->OpenURL(strUrl);
}

void CMainFrame::OnGameSet()
{
    CMainApp* pApp = MainApp();
    CGameSetDlg dialog(this);
    // The dialog edits a copy, so leaving it with anything but OK changes nothing.
    dialog.m_settings = pApp->GetSettings();
    if (dialog.DoModal() != IDOK)
        return;
    pApp->GetSettings() = dialog.m_settings;
    if (m_pTableView)
        m_pTableView->Invalidate();
    // Must follow the assignment above, because the sound player is set from the stored settings.
    pApp->ApplySoundSetting();
}

// Returns TRUE when the game may be left. The dialog object is built first because it supplies the
// count of requests sent: with 0 or 1 the player is asked here, from 2 on the base class decides.
BOOL CMainFrame::ConfirmQuit()
{
    CExitRequestDlg dialog(this);
    if (dialog.GetSentRequests() > 1)
        return CGameFrameWnd::ConfirmQuit();
    PlayResSound(kExitSound);
    return dialog.DoModal() == IDOK;
}

// lParam points to a UserRecord that must be writable, since showing a watcher fills in a field. A
// null pointer is ignored.
LRESULT CMainFrame::OnShowPlayerInfo(WPARAM, LPARAM lParam)
{
    if (auto* pRecord = reinterpret_cast<UserRecord*>(lParam))
        ShowPlayerInfo(*pRecord);
    return 0;
}

void CMainFrame::ShowPlayerInfo(UserRecord& record)
{
    if (record.bLookOn) {
        const CString strName = MainApp()->GetPlayerName(record.nChair);
        // Clearing the whole field and copying at most its size less one leaves a terminating zero
        // even when the name is cut.
        std::memset(record.szWatchedName, 0, sizeof record.szWatchedName);
        std::strncpy(record.szWatchedName, strName, sizeof record.szWatchedName - 1);
    }
    // The modeless dialog is created once and reused. The member is set only after Create
    // succeeds, so a failure leaves it null and the next call tries again.
    if (!m_pPlayerInfo) {
        auto* pDialog = new CPlayerInfoDlg(this);
        if (!pDialog->Create(CPlayerInfoDlg::IDD, this)) {
            ZkmLog("the player details dialog was not created");
            return;
        }
        m_pPlayerInfo = pDialog;
    }
    CRect list, table, dialog;
    if (m_pPlayerView)
        m_pPlayerView->GetWindowRect(&list);
    if (m_pTableView)
        m_pTableView->GetWindowRect(&table);
    m_pPlayerInfo->GetWindowRect(&dialog);
    ScreenToClient(&list);
    ScreenToClient(&table);
    // Both rectangles are now in the frame's client coordinates. With the list at 826 and a dialog
    // 300 wide, the left edge is 826 - 300 - 5 = 521; the top lines up with the table.
    m_pPlayerInfo->SetWindowPos(nullptr, list.left - dialog.Width() - kDetailsGap, table.top, 0, 0,
                                SWP_NOSIZE | SWP_NOZORDER);
    m_pPlayerInfo->SetUser(record);
    m_pPlayerInfo->Invalidate();
    m_pPlayerInfo->ShowWindow(SW_SHOW);
}
