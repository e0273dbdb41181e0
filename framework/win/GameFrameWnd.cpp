/*
 * Runs the client's main frame, from the hall's first data block to the closing of the table.
 * Start-up is a chain of messages: OnCopyData deciphers and stores the enter data, WM_ENTER_STEP1
 * prepares, and WM_ENTER_STEP2 sends the enter request and starts the keep-alive. After that, hall
 * blocks, socket events, timers and skin choices arrive through the message map and act on the
 * application object and on whichever panes exist. Timer ids double as indexes into m_anTimers.
 * Notices are fetched by a separate thread that shares a block with the frame and reports back by
 * message.
 */
#include "framework/win/GameFrameWnd.h"

#include "framework/FrameworkMessages.h"
#include "framework/SkinLibrary.h"
#include "framework/SkinManager.h"
#include "framework/win/GameApp.h"
#include "framework/win/GameChatView.h"
#include "framework/win/GameCommThread.h"
#include "framework/win/GamePlayerView.h"
#include "framework/win/GameConnection.h"
#include "framework/win/GameTableView.h"
#include "net/win/SocketEvent.h"
#include "platform/mfc/win/Internet.h"
#include "platform/mfc/win/TextConv.h"
#include "support/FileUtil.h"
#include "support/Log.h"
#include "support/StringUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const UINT kHallAliveMs = 1000;
const int kSkinWindowFlags = 128;
// Equals kExitedSeconds in milliseconds: the exit text is shown for as long as the auto-close
// timer runs.
const UINT kAutoCloseMs = 3000;
const DWORD kRefusedEnterPauseMs = 2000;
const int kExitedSeconds = 3;
const int kLostSeconds = 30;
const int kLostStyle = 65;
const UINT kNoticePiece = 1023;
const char kNoticeTag[] = "<notify>";
const char kEnterDataRefused[] = "大厅传来的游戏数据不正确，请从游戏大厅重新进入。";
const char kOK[] = "确定";
const char kCancel[] = "取消";

// The notice thread: fetches the notice file fresh (never from the cache),
// keeps it only when it begins with the notice tag, and tells the frame.
DWORD WINAPI NotifyDownloadThread(LPVOID pParam)
{
    // Takes over the heap-allocated shared pointer, so every return below gives up the thread's
    // share of the block.
    std::unique_ptr<NoticeBlockPtr> holder(static_cast<NoticeBlockPtr*>(pParam));
    NoticeBlock& block = **holder;
    CString strUrl;
    strUrl.Format("%s/%s", block.szBase, block.szPath);
    EnsureHttpPrefix(strUrl);
    {
        CInternetSession session(nullptr, 1, INTERNET_OPEN_TYPE_PRECONFIG);
        std::unique_ptr<CHttpFile> remote(
            session.OpenURL(strUrl, 1, INTERNET_FLAG_TRANSFER_BINARY | INTERNET_FLAG_RELOAD));
        if (!remote)
            return 0;
        // OPEN_ALWAYS keeps the old contents, so a download that fails the tag test leaves an
        // earlier file as it was.
        const HANDLE hFile = CreateFileW(GbkToWide(block.szLocalFile).c_str(), GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
        if (hFile == INVALID_HANDLE_VALUE)
            return 0;
        char abPiece[kNoticePiece];
        bool bFirst = true;
        for (;;) {
            const UINT nRead = remote->Read(abPiece, kNoticePiece);
            if (nRead == 0) {
                // Cuts off what remains of a longer old file: 600 new bytes written over 900 leave
                // the position at 600, and the last 300 go.
                SetEndOfFile(hFile);
                // Set only when the data ran to their end. After a wrong tag or a failed write it
                // stays 0, and OnNotifyReady shows nothing.
                block.bDone = 1;
                break;
            }
            // Only the first piece is tested, ignoring case. The tag is 8 characters without its
            // zero, so a first piece of 7 bytes is refused before the comparison could read past
            // it.
            if (bFirst && (nRead < sizeof kNoticeTag - 1 ||
                           _strnicmp(abPiece, kNoticeTag, sizeof kNoticeTag - 1) != 0))
                break;
            bFirst = false;
            DWORD dwWritten = 0;
            if (!WriteFile(hFile, abPiece, nRead, &dwWritten, nullptr) || dwWritten != nRead)
                break;
        }
        CloseHandle(hFile);
    }
    // The address carries no ownership. The thread's share ends on return, and the frame's entry
    // in m_notices keeps the block alive until the message is handled.
    if (IsWindow(block.hFrame))
        PostMessageW(block.hFrame, WM_NOTIFY_READY, 0, reinterpret_cast<LPARAM>(&block));
    return 0;
}

// The whole file as a string, then the file is deleted.
CString TakeNoticeFile(const char* pszPath)
{
    CString strText;
    const std::wstring path = GbkToWide(pszPath);
    FILE* pFile = _wfopen(path.c_str(), L"rb");
    if (!pFile)
        return strText;
    char abPiece[1024];
    // The length is passed along because fread adds no terminating zero.
    for (size_t n; (n = fread(abPiece, 1, sizeof abPiece, pFile)) > 0;)
        strText += CString(abPiece, static_cast<int>(n));
    fclose(pFile);
    // Deleted only after fclose, since Windows refuses to delete a file that the C runtime still
    // holds open.
    DeleteFileW(path.c_str());
    return strText;
}

}  // namespace

IMPLEMENT_DYNCREATE(CGameFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CGameFrameWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_COPYDATA()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_MESSAGE(WM_ENTER_STEP1, OnEnterStep1)
    ON_MESSAGE(WM_ENTER_STEP2, OnEnterStep2)
    ON_MESSAGE(WM_NOTIFY_READY, OnNotifyReady)
    ON_MESSAGE(WM_URL_OPENED, OnUrlOpened)
    ON_MESSAGE(WM_SOCKET_EVENT, OnSocketEvent)
    ON_MESSAGE(WM_SKIN_BUTTON, OnSkinButton)
    ON_MESSAGE(WM_SKIN_SELECT, OnSkinSelect)
END_MESSAGE_MAP()

CGameFrameWnd::CGameFrameWnd() = default;
CGameFrameWnd::~CGameFrameWnd() = default;

// The cast is unchecked: the frame works only in a program whose application object is a CGameApp.
CGameApp* CGameFrameWnd::GetGameApp()
{
    return static_cast<CGameApp*>(AfxGetApp());
}

int CGameFrameWnd::ReadDeploymentKeys(DeploymentKeys* pKeys)
{
    return LoadDeploymentKeys(pKeys);
}

BOOL CGameFrameWnd::PreCreateWindow(CREATESTRUCTW& cs)
{
    // Without this style MFC does not add the document's name to the frame title.
    cs.style &= ~static_cast<LONG>(FWS_ADDTOTITLE);
    return CFrameWnd::PreCreateWindow(cs);
}

void CGameFrameWnd::ActivateFrame(int nCmdShow)
{
    // The menu is taken off before the base class shows the frame.
    SetMenu(nullptr);
    CFrameWnd::ActivateFrame(nCmdShow);
}

int CGameFrameWnd::OnCreate(LPCREATESTRUCTW lpCreateStruct)
{
    // The window must exist before it can be skinned or given a timer; -1 makes Windows abandon
    // the creation.
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    CSkinLibrary::Get().SkinWindow(m_hWnd, kSkinWindowFlags);
    StartFrameTimer(FRAME_TIMER_HALL, kHallAliveMs);
    return 0;
}

// nId must be one of the FRAME_TIMER_ values, as it is also the index. Starting a running timer
// replaces it, and its interval begins anew.
void CGameFrameWnd::StartFrameTimer(UINT_PTR nId, UINT nMilliseconds)
{
    m_anTimers[nId] = SetTimer(nId, nMilliseconds);
}

// Does nothing to a timer that is not running. The zero left behind marks it as stopped, which
// OnTimer checks for the skin timer.
void CGameFrameWnd::StopFrameTimer(UINT_PTR nId)
{
    if (m_anTimers[nId])
        KillTimer(m_anTimers[nId]);
    m_anTimers[nId] = 0;
}

// [SECTION] the hall

int CGameFrameWnd::DecipherHallData(size_t nLength, std::vector<uint8_t>* pOut, const void* pIn)
{
    // The keys are read at the first block and then kept; after a failed read the next block tries
    // again.
    if (!m_bKeysRead)
        m_bKeysRead = ReadDeploymentKeys(&m_keys);
    if (!m_bKeysRead) {
        ZkmLog("hall block refused: no deployment keys");
        return 0;
    }
    return DecipherHallPayload(m_keys.abHallKey, pIn, nLength, pOut);
}

BOOL CGameFrameWnd::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyData)
{
    const uint32_t nKind = static_cast<uint32_t>(pCopyData->dwData);
    // Other kinds go to the default handling before the sender is checked, so the refusal below
    // concerns only the hall's own kinds.
    if (nKind != HALL_COPY_ENTER_GAME && nKind != HALL_COPY_WATCHER && nKind != HALL_COPY_TABLE_LEAVE &&
        nKind != HALL_COPY_USER_DETAILS)
        return static_cast<BOOL>(Default());
    // Only the hall that started this client speaks to it.
    const HWND hHall = GetGameApp()->GetHallWnd();
    if (!pWnd || !hHall || pWnd->GetSafeHwnd() != hHall) {
        ZkmLog("hall block of kind %u refused: not from the hall window", nKind);
        return FALSE;
    }
    std::vector<uint8_t> data;
    // The sender's memory is valid only during this message, so everything after this works on the
    // deciphered copy.
    if (!DecipherHallData(pCopyData->cbData, &data, pCopyData->lpData)) {
        // Only a bad enter block ends the start-up; a bad block of another kind is just dropped.
        if (nKind == HALL_COPY_ENTER_GAME)
            RefuseEnterData();
        return FALSE;
    }
    HandleHallBlock(nKind, data);
    return TRUE;
}

// Without the hall's table the client cannot start: the box says so, and
// the client closes once it is answered or runs out.
void CGameFrameWnd::RefuseEnterData()
{
    ZkmLog("start-up ends: the hall's enter data were refused");
    ShowMessageDlgModeless(kEnterDataRefused, kLostSeconds, kLostStyle);
}

void CGameFrameWnd::HandleHallBlock(uint32_t nKind, const std::vector<uint8_t>& data)
{
    CGameApp* pApp = GetGameApp();
    UserRecord record;
    switch (nKind) {
    case HALL_COPY_ENTER_GAME:
        // Entering goes on in a posted message, because the hall waits inside its SendMessage
        // until this handler returns.
        if (pApp->SetEnterGameData(data.data(), data.size()))
            PostMessage(WM_ENTER_STEP1);
        else
            RefuseEnterData();
        break;
    case HALL_COPY_WATCHER:
        // A negative result means the watcher was not added, and then the panes are not told
        // either.
        if (ReadUserRecord(data.data(), data.size(), &record) && pApp->GetHallRecords().AddWatcher(record) >= 0)
            OnWatcherAdded(record);
        break;
    case HALL_COPY_TABLE_LEAVE:
        HandleTableLeave(data);
        break;
    case HALL_COPY_USER_DETAILS:
        // Must be sent, not posted: the record is a local variable, gone once this function
        // returns.
        if (ReadUserRecord(data.data(), data.size(), &record))
            SendMessage(WM_HALL_FORWARD, 0, reinterpret_cast<LPARAM>(&record));
        break;
    }
}

void CGameFrameWnd::HandleTableLeave(const std::vector<uint8_t>& data)
{
    CGameApp* pApp = GetGameApp();
    TableLeaveBlock block;
    if (!ReadTableLeaveBlock(data.data(), data.size(), &block))
        return;
    // Window handles have 32 significant bits even in a 64-bit process, so the narrowed value can
    // be compared with the block's field.
    const uint32_t dwHall = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pApp->GetHallWnd()));
    // Blocks for another table or another hall are ignored, as are those that come after EndTable.
    if (!m_bTableOpen || block.nTableNo != pApp->GetTableNO() || block.dwHallWnd != dwHall)
        return;
    // Chairs run from 0 to HALL_PLAYERS - 1; OnPlayerExited uses the number to look up the
    // player's name.
    if (block.nChair < 0 || block.nChair >= HALL_PLAYERS) {
        ZkmLog("table leave refused: chair %d", block.nChair);
        return;
    }
    // A watcher sends no leave request here. For a player the result is ignored, since the table
    // ends either way.
    if (!pApp->IsLookOn()) {
        CString strError;
        if (CGameConnection* pConnection = pApp->GetConnection())
            pConnection->LeaveTable(strError, block.nUserId, block.nChair);
    }
    // Unlike EndTable this leaves m_bTableOpen set, and the auto-close timer started next needs it
    // to close the frame.
    EndTableGame();
    OnPlayerExited(block);
}

void CGameFrameWnd::OnPlayerExited(const TableLeaveBlock& block)
{
    CString strText;
    strText.Format("%s已经退出,游戏结束。", static_cast<const char*>(GetGameApp()->GetPlayerFullName(block.nChair)));
    GetGameApp()->ShowStatusTextEx(strText, kExitedSeconds);
    StartFrameTimer(FRAME_TIMER_AUTOCLOSE, kAutoCloseMs);
}

// [SECTION] entering the table

LRESULT CGameFrameWnd::OnEnterStep1(WPARAM, LPARAM)
{
    CGameApp* pApp = GetGameApp();
    // With 0 or less no timer is started, and so no notice is fetched.
    const int nSeconds = pApp->GetHallRecords().GetRoom().nNoticeSeconds;
    if (nSeconds > 0)
        StartFrameTimer(FRAME_TIMER_NOTICE, static_cast<UINT>(nSeconds) * 1000);
    pApp->LoadPortraits();
    // Posted, so that messages already in the queue are handled before the enter request blocks
    // the thread.
    PostMessage(WM_ENTER_STEP2);
    return 0;
}

LRESULT CGameFrameWnd::OnEnterStep2(WPARAM, LPARAM)
{
    CGameApp* pApp = GetGameApp();
    CGameConnection* pConnection = pApp->GetConnection();
    CString strText;
    // A missing connection takes the same failure path, with an empty text.
    if (pConnection && pConnection->EnterGame(strText)) {
        ZkmLog("entered table %d chair %d as user %d%s", pApp->GetTableNO(), pApp->GetChairNO(), pApp->GetUserID(),
               pApp->IsLookOn() ? ", watching" : "");
        // Sent, so the start has been handled before the first keep-alive timer is set.
        SendMessage(WM_GAME_START);
        StartKeepAliveDefault();
        return 0;
    }
    ZkmLog("entering the table failed: %s", static_cast<const char*>(strText));
    pApp->ShowStatusText(strText, 1);
    // Leaves the refusal readable for two seconds before the frame is told to close.
    Pause(kRefusedEnterPauseMs);
    PostMessage(WM_CLOSE);
    return 0;
}

// May be called again to change the interval. Returns the timer's id, or 0 when Windows could not
// create it.
UINT_PTR CGameFrameWnd::StartKeepAlive(int nSeconds)
{
    StopFrameTimer(FRAME_TIMER_KEEPALIVE);
    StartFrameTimer(FRAME_TIMER_KEEPALIVE, static_cast<UINT>(nSeconds) * 1000);
    return m_anTimers[FRAME_TIMER_KEEPALIVE];
}

// [SECTION] timers

void CGameFrameWnd::OnTimer(UINT_PTR nIDEvent)
{
    CGameApp* pApp = GetGameApp();
    CString strError;
    switch (nIDEvent) {
    case FRAME_TIMER_HALL:
        // With its hall gone the client ends its message loop directly: OnClose does not run, so
        // it neither asks the player nor sends its leave request.
        if (!::IsWindow(pApp->GetHallWnd()))
            PostQuitMessage(0);
        break;
    case FRAME_TIMER_NOTICE:
        // This timer is not stopped, so the notice is fetched anew after every interval.
        StartNotifyDownload();
        break;
    case FRAME_TIMER_AUTOCLOSE:
        // A single shot: stopped first, or the timer would come round again every three seconds.
        StopFrameTimer(FRAME_TIMER_AUTOCLOSE);
        // EndTable may have run since the timer was started; the frame then stays open.
        if (m_bTableOpen && pApp->m_pMainWnd && pApp->m_pMainWnd->IsWindow())
            PostMessage(WM_CLOSE);
        break;
    case FRAME_TIMER_SKIN:
        // Only the timer of a skin choice applies a skin.
        if (!m_anTimers[FRAME_TIMER_SKIN])
            break;
        // Stopped before the work, because its interval is a single millisecond and the skin must
        // be applied once only.
        StopFrameTimer(FRAME_TIMER_SKIN);
        ApplyPendingSkin();
        break;
    case FRAME_TIMER_KEEPALIVE:
        if (CGameConnection* pConnection = pApp->GetConnection())
            pConnection->SendKeepAlive(strError);
        break;
    }
    Default();
}

void CGameFrameWnd::OnDestroy()
{
    // The timers belong to this window, so they are stopped while its handle still exists.
    for (UINT_PTR nId : {FRAME_TIMER_HALL, FRAME_TIMER_NOTICE, FRAME_TIMER_AUTOCLOSE, FRAME_TIMER_SKIN,
                         FRAME_TIMER_KEEPALIVE})
        StopFrameTimer(nId);
    CFrameWnd::OnDestroy();
    // Gives up the frame's shares only. A download still running keeps its block through its own
    // share and finds no window to report to.
    m_notices.clear();
}

// [SECTION] closing

BOOL CGameFrameWnd::ConfirmQuit()
{
    CGameApp* pApp = GetGameApp();
    int nSeconds = 5;
    // While leaving is forbidden the box only informs: its answer is ignored and the result is
    // FALSE.
    if (pApp->IsExitForbidden()) {
        pApp->ShowMessageDlg("生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)",
                             kOK, kCancel, nSeconds, 0, TRUE, FALSE, 0);
        return FALSE;
    }
    // Every result other than IDCANCEL counts as consent to leave.
    return pApp->ShowMessageDlg("游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？", kOK, kCancel, nSeconds,
                                33, TRUE, FALSE, 0) != IDCANCEL;
}

void CGameFrameWnd::OnClose()
{
    CGameApp* pApp = GetGameApp();
    CGameConnection* pConnection = pApp->GetConnection();
    CString strError;
    // Tested from left to right, so the blocking query to the server is made only for a player
    // with a connection, and the question appears only if a game is running. A watcher closes
    // without being asked.
    if (pConnection && !pApp->IsLookOn() && pConnection->IsGameRunning(strError) && !ConfirmQuit())
        return;
    // The server is told first, while the connection and its thread are still up, then the hall,
    // while m_hWnd is valid; the base class destroys the window last. A failed leave request does
    // not keep the frame open.
    if (pConnection)
        pConnection->LeaveTable(strError, pApp->GetUserID(), pApp->GetChairNO());
    pApp->ReportToHall(m_hWnd);
    pApp->StopCommThread();
    CFrameWnd::OnClose();
}

// [SECTION] the connection

LRESULT CGameFrameWnd::OnSocketEvent(WPARAM wParam, LPARAM lParam)
{
    const SocketEvent event = TakeSocketEvent(wParam, lParam);
    CGameApp* pApp = GetGameApp();
    CGameConnection* pConnection = pApp->GetConnection();
    // Events of an earlier socket can still be queued after a new connection is made; the id tells
    // them apart.
    if (!pConnection || event.context->nSocketId != static_cast<uint32_t>(pConnection->GetId()))
        return 0;
    const uint32_t nRequest = event.record->header.nRequest;
    // A close and an error are treated alike: both end the connection.
    if (nRequest == SOCKET_EVENT_CLOSED || nRequest == SOCKET_EVENT_ERROR)
        OnDisconnected();
    else if (CGameNotify* pNotify = pApp->GetGameNotify())
        pNotify->OnNotify(nRequest, event.record->pData, static_cast<size_t>(event.record->nDataLen));
    return 0;
}

void CGameFrameWnd::OnDisconnected()
{
    CGameApp* pApp = GetGameApp();
    // Read before the connection and the table are taken down, since the log line, the flag and
    // the text below depend on the state at the moment of loss.
    const BOOL bPlaying = pApp->IsPlaying();
    ZkmLog("the connection to the server was lost%s", bPlaying ? " in play" : "");
    pApp->SetDisconnectedInPlay(bPlaying);
    pApp->CloseConnection();
    CString strText = "与服务器连接断开。";
    // Only a player is urged to come back, with the game and room to return to; a watcher gets the
    // plain text.
    if (bPlaying && !pApp->IsLookOn())
        strText.Format("断线了！请尽快重入房间续玩。\r\n您的位置【%s_%s】。",
                       static_cast<const char*>(pApp->GetGameName()), static_cast<const char*>(pApp->GetRoomName()));
    EndTableGame();
    if (pApp->m_pMainWnd && pApp->m_pMainWnd->IsWindow())
        ShowMessageDlgModeless(strText, kLostSeconds, kLostStyle);
}

void CGameFrameWnd::EndTableGame()
{
    // With no table view, or one of another class, the cast gives null and nothing happens.
    if (auto* pTable = dynamic_cast<CGameTableView*>(GetTableView()))
        pTable->OnTableClosed();
}

// [SECTION] IFrameworkViews

void CGameFrameWnd::EndTable()
{
    // With the flag off, later table-leave blocks are ignored and a pending auto-close no longer
    // closes the frame.
    m_bTableOpen = 0;
    EndTableGame();
}

void CGameFrameWnd::ShowMessageDlgModeless(const char* pszText, int nSeconds, int nStyle)
{
    GetGameApp()->ShowMessageDlgModeless(pszText, kOK, kCancel, nSeconds, nStyle, TRUE, FALSE, 0);
}

void CGameFrameWnd::PostToHall(unsigned int nMessage, uint32_t lParam)
{
    const HWND hHall = GetGameApp()->GetHallWnd();
    // Posted, so a hall that does not respond cannot hold up the client. The frame's handle goes
    // along as wParam.
    if (::IsWindow(hHall))
        ::PostMessageW(hHall, nMessage, reinterpret_cast<WPARAM>(m_hWnd), static_cast<LPARAM>(lParam));
}

void CGameFrameWnd::AppendSystemText(const char* pszMarkup)
{
    // Before the chat pane exists, or without one, the application shows the text instead.
    if (CGameChatView* pChat = GetChatPane())
        pChat->AppendSystemText(pszMarkup);
    else
        GetGameApp()->ShowChatText(pszMarkup);
}

// Null when the view is missing or of another class, so callers test the result.
CGameChatView* CGameFrameWnd::GetChatPane()
{
    return dynamic_cast<CGameChatView*>(GetChatView());
}

CGamePlayerView* CGameFrameWnd::GetPlayerPane()
{
    return dynamic_cast<CGamePlayerView*>(GetPlayerView());
}

void CGameFrameWnd::ShowChatLine(const ChatRequest& chat)
{
    if (CGameChatView* pChat = GetChatPane())
        pChat->OnUserChat(chat);
}

void CGameFrameWnd::ShowCallLine(const CallRequest& call)
{
    if (CGameChatView* pChat = GetChatPane())
        pChat->OnUserCall(call);
}

// Either pane may be missing; each is told on its own.
void CGameFrameWnd::OnWatcherAdded(const UserRecord& watcher)
{
    if (CGamePlayerView* pList = GetPlayerPane())
        pList->OnLookOnEnter(watcher);
    if (CGameChatView* pChat = GetChatPane())
        pChat->OnLookOnEnter(watcher);
}

// Touches only the chat; the player list is changed through RemovePlayerListUser.
void CGameFrameWnd::AnnounceWatcherLeft(const UserRecord& watcher)
{
    if (CGameChatView* pChat = GetChatPane())
        pChat->OnLookOnLeave(watcher);
}

void CGameFrameWnd::UpdatePlayerScores(const void* pBody, size_t nLength)
{
    if (CGamePlayerView* pList = GetPlayerPane())
        pList->UpdateScores(pBody, nLength);
}

void CGameFrameWnd::RemovePlayerListUser(UserRecord& record)
{
    if (CGamePlayerView* pList = GetPlayerPane())
        pList->RemoveUser(record);
}

// [SECTION] skins

LRESULT CGameFrameWnd::OnSkinButton(WPARAM wParam, LPARAM)
{
    const auto* pBlock = reinterpret_cast<const SkinButtonBlock*>(wParam);
    CSkinManager* pSkin = GetGameApp()->GetSkinManager();
    if (!pBlock || !pSkin)
        return 0;
    CRect frame;
    GetWindowRect(&frame);
    // The menu opens at the frame's right edge but no farther right than the screen width: an edge
    // at 1300 on a 1280-pixel screen gives 1280.
    const int x = std::min(static_cast<int>(GetSystemMetrics(SM_CXSCREEN)), static_cast<int>(frame.right));
    const int y = frame.top + static_cast<int>(pBlock->adwWords[3]);
    const int nChoice = pSkin->ShowSkinMenu(x, y, GetDialogBar() ? GetDialogBar() : this);
    // Zero or less means nothing was chosen. Posting lets this handler return before the skin
    // change begins.
    if (nChoice > 0)
        PostMessage(WM_SKIN_SELECT, static_cast<WPARAM>(nChoice));
    return 0;
}

LRESULT CGameFrameWnd::OnSkinSelect(WPARAM wParam, LPARAM)
{
    SelectSkin(static_cast<UINT>(wParam));
    return 0;
}

void CGameFrameWnd::SelectSkin(UINT nChoice)
{
    CWaitCursor wait;
    CGameApp* pApp = GetGameApp();
    if (nChoice == SKIN_MENU_MORE) {
        pApp->OpenURL(pApp->GetSkinURL());
        return;
    }
    CSkinManager* pSkin = pApp->GetSkinManager();
    CString strSkinIni;
    // Menu ids count from SKIN_MENU_FIRST, which stands for skin 0. The lower bound is tested
    // first because the unsigned subtraction would wrap for a smaller id.
    if (!pSkin || nChoice < SKIN_MENU_FIRST ||
        !pSkin->LookupSkin(static_cast<int>(nChoice - SKIN_MENU_FIRST), strSkinIni))
        return;
    // A skin whose file is gone, or the one already in use, changes nothing.
    if (!PathExists(strSkinIni, 0) || pSkin->IsCurrentSkin(strSkinIni))
        return;
    ShowWindow(SW_MINIMIZE);
    pSkin->SetPendingPath(strSkinIni);
    // The change itself runs from the timer, after this handler has returned and with the frame
    // minimized.
    StartFrameTimer(FRAME_TIMER_SKIN, 1);
}

void CGameFrameWnd::ApplyPendingSkin()
{
    CGameApp* pApp = GetGameApp();
    if (CSkinManager* pSkin = pApp->GetSkinManager()) {
        const CString strSkinIni = pSkin->GetPendingPath();
        pSkin->SetSkinPath(strSkinIni);
        // The communication thread, if there is one, receives the path by message and follows on
        // its own.
        if (pApp->GetCommThreadId())
            PostSkinPath(pApp->GetCommThreadId(), strSkinIni);
        CSkinLibrary::Get().ChangeSkin(strSkinIni, 1);
        ApplySkin();
    }
    // Outside the test above, because SelectSkin has minimized the frame and it must come back in
    // any case.
    ShowWindow(SW_RESTORE);
    CRect client;
    GetClientRect(&client);
    // Makes the frame lay out its contents again for the new skin, even if its size did not
    // change.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
}

// [SECTION] notices

void CGameFrameWnd::StartNotifyDownload()
{
    CGameApp* pApp = GetGameApp();
    const RoomInfo& room = pApp->GetHallRecords().GetRoom();
    NoticeBlockPtr block = std::make_shared<NoticeBlock>();
    // Starts with bDone and bSuppressed at 0 and empty texts; NoticeBlock must stay plain data for
    // this.
    std::memset(block.get(), 0, sizeof(NoticeBlock));
    block->hFrame = m_hWnd;
    std::snprintf(block->szBase, sizeof block->szBase, "%s", room.szNoticeBase);
    std::snprintf(block->szPath, sizeof block->szPath, "/notify/game/%d.txt", pApp->GetGameID());
    // Room 12 and game 7 give 12_7.txt in the temporary folder, so repeated downloads for one room
    // use the same file.
    const int nLocal = std::snprintf(block->szLocalFile, sizeof block->szLocalFile, "%s%d_%d.txt",
                                     static_cast<const char*>(pApp->GetTempDir()), room.nRoomNo, pApp->GetGameID());
    // snprintf returns the length it needed, so a value equal to the buffer size already means a
    // cut path, which would name a different file.
    if (nLocal <= 0 || static_cast<size_t>(nLocal) >= sizeof block->szLocalFile) {
        ZkmLog("notice file path too long");
        return;
    }
    // Listed before the thread starts, so OnNotifyReady can find the block however soon the
    // message comes.
    m_notices.push_back(block);
    // The thread shares the block: it may outlive the frame.
    auto* pShared = new NoticeBlockPtr(block);
    const HANDLE hThread = CreateThread(nullptr, 0, &NotifyDownloadThread, pShared, 0, nullptr);
    // Closing the handle does not stop the thread. If none was created, nobody else would free
    // pShared.
    if (hThread)
        CloseHandle(hThread);
    else
        delete pShared;
}

LRESULT CGameFrameWnd::OnNotifyReady(WPARAM, LPARAM lParam)
{
    // Only a block of this frame's list is read.
    for (const NoticeBlockPtr& block : m_notices) {
        if (reinterpret_cast<LPARAM>(block.get()) != lParam)
            continue;
        // An incomplete download also sends the message, and its file is then neither shown nor
        // deleted.
        if (block->bDone && !block->bSuppressed)
            AppendSystemText(TakeNoticeFile(block->szLocalFile));
        break;
    }
    return 0;
}

LRESULT CGameFrameWnd::OnUrlOpened(WPARAM wParam, LPARAM)
{
    // Takes the block over from the sender so that it is released here; its contents are not read.
    OpenUrlBlockPtr block(reinterpret_cast<OpenUrlBlock*>(wParam));
    GetGameApp()->ShowStatusText(nullptr, 0);
    return 0;
}
