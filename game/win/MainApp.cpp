/*
 * Starts and ends the game program and joins its table scene, server connection, message handling
 * and main frame. Requests of the scene go through CTableRequestLink to the one connection, while
 * notices for the user go to the frame's panes and are dropped if the pane does not exist.
 * Settings are loaded before the framework starts and saved when the program ends. When a game
 * request fails, OnNetworkError fetches the game state again and restores the table, or closes the
 * main window once the tries are used up.
 */
#include "game/win/MainApp.h"

#include "framework/GameDoc.h"
#include "framework/GameView.h"
#include "framework/win/SeeCardsPopup.h"
#include "game/win/ChatView.h"
#include "game/win/MainFrame.h"
#include "game/win/PlayerView.h"
#include "support/Log.h"
#include "support/win/WaveResource.h"

#include <cstring>

namespace {

const int kFetchTries = 3;
const DWORD kFetchPauseMs = 3000;
const int kLostSeconds = 10;
const int kLostStyle = 65;
const char kNetworkLost[] = "您的网络出现了异常，请重新登录大厅。";
const char kReentered[] = "<c=%d>[系统]：<c=%d>您重新进入了游戏!\r\n";
const int kSystemColor = 255;
const int kReenteredColor = 0xFF0000;
const char kOK[] = "确定";
const char kCancel[] = "取消";

}  // namespace

// [SECTION] CTableRequestLink

uint32_t CTableRequestLink::ReqDiscard(CString& strError, const int* pCards, int nCount)
{
    // This and the link's other methods pass everything on unchanged, so codes, error texts and
    // the recovery after a failure are those of CGameConnect.
    return m_connect.ReqDiscard(strError, pCards, nCount);
}

BOOL CTableRequestLink::Req229000(CString& strError)
{
    return m_connect.Req229000(strError);
}

BOOL CTableRequestLink::ReqPeng(CString& strError, int nOwner, int nCard, int nOwnA, int nOwnB, uint32_t& nCode)
{
    return m_connect.ReqPeng(strError, nOwner, nCard, nOwnA, nOwnB, nCode);
}

BOOL CTableRequestLink::ReqPass(CString& strError, int nOwner, int nCard)
{
    return m_connect.ReqPass(strError, nOwner, nCard);
}

BOOL CTableRequestLink::ReqChi(CString& strError, int nOwner, int nCard, int nOwnA, int nOwnB, int nMeldType,
                               uint32_t& nCode)
{
    return m_connect.ReqChi(strError, nOwner, nCard, nOwnA, nOwnB, nMeldType, nCode);
}

BOOL CTableRequestLink::ReqGang(CString& strError, uint32_t nRequest, int nOwner, int nCard,
                                const int (&anOthers)[3], uint32_t& nCode)
{
    return m_connect.ReqGang(strError, nRequest, nOwner, nCard, anOthers, nCode);
}

uint32_t CTableRequestLink::ReqHu(CString& strError, int nOwner, int nCard)
{
    return m_connect.ReqHu(strError, nOwner, nCard);
}

BOOL CTableRequestLink::ReqSeeCards(CString& strError)
{
    return m_connect.ReqSeeCards(strError);
}

BOOL CTableRequestLink::ReqCard(CString& strError, int nCard, uint32_t& nCode)
{
    return m_connect.ReqCard(strError, nCard, nCode);
}

uint32_t CTableRequestLink::SendGameData(CString& strError, int nKind, int nLength, const void* pData,
                                         int bNeedEcho)
{
    return m_connect.SendGameData(strError, nKind, nLength, pData, bNeedEcho);
}

// [SECTION] CMainApp

CMainApp::CMainApp()
    : CGameApp("vmbq", 21407, 1, 1),
      m_scene(this),
      m_connect(this, this),
      m_requests(m_connect),
      m_handler(this, this, &m_scene, &m_info),
      m_playLink(*this),
      m_unattended(*this)
{
    m_strProgramFolder = GetExeDir();
    // In the body all members are constructed, so the scene can be given the link, which itself
    // refers back to this application.
    m_scene.SetPlayHost(&m_playLink);
}

CMainApp::~CMainApp() = default;

BOOL CMainApp::InitInstance()
{
    LoadGameSet();
    // Applied after the settings are loaded and before the window exists; the play itself starts
    // only once the window is up.
    m_unattended.Apply(CUnattendedPlay::Load(GetIniFileName()));
    if (!CGameApp::InitInstance() || !InitMainWindow())
        return FALSE;
    m_unattended.Start();
    return TRUE;
}

// MFC calls this even when InitInstance returned FALSE, so Stop may run without a Start before it,
// and the settings are written in that case too.
int CMainApp::ExitInstance()
{
    m_unattended.Stop();
    SaveGameSet();
    return CGameApp::ExitInstance();
}

void CMainApp::LoadGameSet()
{
    m_settings = CGameSetFile::Load(GetIniFileName());
}

void CMainApp::SaveGameSet()
{
    // A failed save is only logged, so it cannot hold up the exit.
    if (!CGameSetFile::Save(GetIniFileName(), m_settings))
        ZkmLog("the game settings were not all written");
}

BOOL CMainApp::InitMainWindow()
{
    // The application takes over the template and frees it, so it is not deleted here.
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CGameDoc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CGameView)));
    CCommandLineInfo info;
    CWinApp::ParseCommandLine(info);
    // The main window is made inside ProcessShellCommand, which opens a new document when the
    // command line is empty. That is why m_pMainWnd is tested after the call.
    if (!ProcessShellCommand(info) || !m_pMainWnd) {
        ZkmLog("the main window was not created");
        return FALSE;
    }
    NotifyMainWnd(m_pMainWnd->GetSafeHwnd());
    // Changes the stacking order alone; the flags make the zeros for position and size count for
    // nothing.
    m_pMainWnd->SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
    m_pMainWnd->UpdateWindow();
    m_pMainWnd->SetForegroundWindow();
    m_pMainWnd->SetWindowText(GetWindowCaption());
    return TRUE;
}

CMainFrame* CMainApp::GetMainFrame() const
{
    // Gives null before the window exists or when it is of another class, so callers test the
    // result.
    return dynamic_cast<CMainFrame*>(m_pMainWnd);
}

void CMainApp::PlayGameSound(int nSoundId, int nFlag)
{
    PlaySoundResource(nSoundId, nFlag);
}

BOOL CMainApp::PlaySoundResource(int nSoundId, int nFlag)
{
    // With sound effects off the caller gets 0 and nothing is played.
    if (!m_settings.nSoundEffect)
        return 0;
    return PlayResSoundEx(static_cast<UINT>(nSoundId), static_cast<UINT>(nFlag));
}

void CMainApp::ApplySoundSetting()
{
    // The setting says whether sound is on, the player wants to know whether it is off, hence the
    // inversion.
    m_scene.GetSoundPlayer().SetMute(m_settings.nSoundEffect ? 0 : 1);
}

void CMainApp::QueryPlayerView()
{
    if (CMainFrame* pFrame = GetMainFrame())
        if (CPlayerView* pList = pFrame->GetPlayerList())
            pList->ApplyRoundResult(m_scene.GetLastResult());
}

// Returns 1 when the table was restored, and 0 when the window is being closed or a recovery is
// already running. A 0 therefore does not prove that the connection is given up.
int CMainApp::OnNetworkError(int bShowLine)
{
    // The pauses and the box pump messages: a timer's request that fails on
    // the same lost connection meanwhile is answered by the round under way.
    if (m_bRecovering)
        return 0;
    m_bRecovering = 1;
    const int bFetched = FetchAgainOrClose(bShowLine);
    // Cleared after success and failure alike; left set, it would make each later network error
    // return at once.
    m_bRecovering = 0;
    return bFetched;
}

int CMainApp::FetchAgainOrClose(int bShowLine)
{
    CString strError;
    for (int nTry = 0; nTry < kFetchTries; ++nTry) {
        if (m_connect.FetchGameData(strError)) {
            m_info.MarkStartRefilled();
            // The old countdown must be stopped before the table is restored; in the other order a
            // timer started by the restoring would be stopped too.
            m_scene.KillCountdownTimer();
            m_scene.RestoreTable();
            if (bShowLine) {
                CString strLine;
                // The two colours fill the format in order: the first is for the system tag, the
                // second for the sentence after it.
                strLine.Format(kReentered, kSystemColor, kReenteredColor);
                ShowChatText(strLine);
            }
            return 1;
        }
        ZkmLog("fetching the game state failed (%d): %s", nTry + 1, static_cast<const char*>(strError));
        // The limit can only shorten the pause: 500 gives 500 ms, while 0 or 5000 gives the usual
        // 3000. A pause follows each failed try, the last included, so the box below appears after
        // up to 9 s of pauses plus the time of the fetches.
        PauseBetweenFetches(m_dwFetchPauseLimit > 0 && m_dwFetchPauseLimit < kFetchPauseMs ? m_dwFetchPauseLimit
                                                                                         : kFetchPauseMs);
    }
    // The answer is not looked at: whatever is clicked, the window is closed next.
    ShowMessageDlg(kNetworkLost, kLostSeconds, kLostStyle);
    CloseMainWnd();
    return 0;
}

// [SECTION] IGameShell

void CMainApp::ShowPlayerStarted(const RequestHead& start)
{
    if (CMainFrame* pFrame = GetMainFrame())
        if (CChatView* pChat = pFrame->GetChatPaneView())
            pChat->ShowPlayerStarted(start);
}

void CMainApp::ShowSeeCardsAnswer(const AnswerBody& answer)
{
    if (CMainFrame* pFrame = GetMainFrame())
        if (CChatView* pChat = pFrame->GetChatPaneView())
            pChat->ShowSeeCardsAnswer(answer);
}

void CMainApp::AddRoundColumn(const RoundResult& result)
{
    // Told first and without conditions, so unattended play learns of the round's end even when
    // there is no score board.
    m_unattended.OnRoundEnded();
    if (CMainFrame* pFrame = GetMainFrame())
        if (CAdCombatInfoView* pBoard = pFrame->GetScoreBoard())
            pBoard->AddRoundColumn(result);
}

void CMainApp::ShowSeeCardsRequest(int nUserId)
{
    CMainFrame* pFrame = GetMainFrame();
    if (CPlayerView* pList = pFrame ? pFrame->GetPlayerList() : nullptr)
        CSeeCardsPopup::ShowRequest(pList, pFrame, nUserId);
}

void CMainApp::ShowExitRequestDlg(int nUserId, const char* pszReason)
{
    CMainFrame* pFrame = GetMainFrame();
    // The leading :: is needed: inside the class the plain name would find this method instead of
    // the free function.
    if (CPlayerView* pList = pFrame ? pFrame->GetPlayerList() : nullptr)
        ::ShowExitRequestDlg(pList, nUserId, pszReason);
}

int CMainApp::ShowMessageDlg(const char* pszText, int nSeconds, int nStyle)
{
    return CGameApp::ShowMessageDlg(pszText, kOK, kCancel, nSeconds, nStyle, TRUE, FALSE, 0);
}

void CMainApp::BringMainWndToFront()
{
    // The window may already be destroyed while the pointer is still set, so both are tested.
    if (!m_pMainWnd || !m_pMainWnd->IsWindow())
        return;
    m_pMainWnd->SetForegroundWindow();
    m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
    m_pMainWnd->UpdateWindow();
}

void CMainApp::CloseMainWnd()
{
    if (!m_pMainWnd || !m_pMainWnd->IsWindow())
        return;
    CloseConnection();
    // Posted, not sent, because the call may come from within a failing request: FetchAgainOrClose
    // and Transact can return before the window handles the message. The connection is closed
    // ahead of it.
    m_pMainWnd->PostMessage(WM_CLOSE);
}

// [SECTION] IGameDialogHost

int CMainApp::ReqExit(const char* pszReason)
{
    CString strError;
    // The error text is dropped here, as in the two answer methods below; callers learn only
    // whether sending worked.
    return m_connect.ReqExit(strError, pszReason) ? 1 : 0;
}

// [SECTION] ITableSceneHost

const UserRecord* CMainApp::GetPlayerRecord(int nChair) const
{
    if (nChair < 0 || nChair >= kChairCount)
        return nullptr;
    const UserRecord& record = const_cast<CMainApp*>(this)->GetHallRecords().GetPlayer(nChair);
    // A user id of 0 marks an empty chair, which callers see as null, just like a chair number out
    // of range.
    return record.nUserId ? &record : nullptr;
}

// The hall's record carries the gender in the word at offset 76, 1 female.
int CMainApp::GetPlayerGender(int nChair) const
{
    const UserRecord* pRecord = GetPlayerRecord(nChair);
    int32_t nGender = 0;
    if (pRecord)
        std::memcpy(&nGender, pRecord->abHall76, sizeof nGender);
    // An empty chair and any value other than 1 count as 0.
    return nGender == 1 ? 1 : 0;
}

void CMainApp::GetScreenSize(int& nWidth, int& nHeight) const
{
    // These are the sizes of the primary monitor, even if the window stands on another.
    nWidth = GetSystemMetrics(SM_CXSCREEN);
    nHeight = GetSystemMetrics(SM_CYSCREEN);
}

// [SECTION] IGameViewHost

// The online check belongs to the table scene's play; without it the
// command is only logged.
void CMainApp::CheckOnline()
{
    ZkmLog("online check asked; the table scene does not offer it");
}

BOOL CMainApp::AnswerSeeCards(int nAsker, int bAllow)
{
    CString strError;
    return m_connect.AnswerSeeCards(strError, nAsker, bAllow);
}

BOOL CMainApp::AnswerExit(int nRequester, int bAgree)
{
    CString strError;
    return m_connect.AnswerExit(strError, nRequester, bAgree);
}
