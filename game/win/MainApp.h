#pragma once
// CMainApp: the game's application. It owns the game's long-lived objects
// (skin manager, table scene, server connection, message handler, state
// holder), keeps the settings of section GAMESET, makes the main window
// through a single-document template, and answers a failed game request by
// fetching the game state again.
//
// It is every window-free host the game's parts ask for: the message
// handler's IGameShell, the dialogs' IGameDialogHost, the table scene's
// ITableSceneHost and the panes' IGameViewHost.

#include "framework/win/GameApp.h"
#include "game/GameDialogHost.h"
#include "game/GameInfo.h"
#include "game/GameMsgHandler.h"
#include "game/GameSetFile.h"
#include "game/GameShell.h"
#include "game/table/TableScene.h"
#include "game/table/TableSceneHost.h"
#include "game/win/GameConnect.h"
#include "game/win/GameSkin.h"
#include "game/win/GameViewHost.h"
#include "game/win/TablePlayLink.h"
#include "game/win/UnattendedPlay.h"

class CMainFrame;

// The table scene's requests, sent on the game connection.
class CTableRequestLink : public ITableRequests {
public:
    explicit CTableRequestLink(CGameConnect& connect) : m_connect(connect) {}
    uint32_t ReqDiscard(CString& strError, const int* pCards, int nCount) override;
    BOOL Req229000(CString& strError) override;
    BOOL ReqPeng(CString& strError, int nOwner, int nCard, int nOwnA, int nOwnB, uint32_t& nCode) override;
    BOOL ReqPass(CString& strError, int nOwner, int nCard) override;
    BOOL ReqChi(CString& strError, int nOwner, int nCard, int nOwnA, int nOwnB, int nMeldType,
                uint32_t& nCode) override;
    BOOL ReqGang(CString& strError, uint32_t nRequest, int nOwner, int nCard, const int (&anOthers)[3],
                 uint32_t& nCode) override;
    uint32_t ReqHu(CString& strError, int nOwner, int nCard) override;
    BOOL ReqSeeCards(CString& strError) override;
    BOOL ReqCard(CString& strError, int nCard, uint32_t& nCode) override;
    uint32_t SendGameData(CString& strError, int nKind, int nLength, const void* pData, int bNeedEcho) override;

private:
    CGameConnect& m_connect;
};

class CMainApp : public CGameApp,
                 public IGameShell,
                 public IGameDialogHost,
                 public ITableSceneHost,
                 public IGameViewHost {
public:
    enum { IDR_MAINFRAME = 128 };

    CMainApp();
    ~CMainApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    // [SECTION] the game's objects
    // A round is under way with the own user seated in it (a watcher never
    // plays): a connection lost now is reported to the hall as lost in play.
    BOOL IsPlaying() override { return !IsLookOn() && m_info.IsRoundRunning(); }
    CGameNotify* GetGameNotify() override { return &m_handler; }
    CSkinManager* GetSkinManager() override { return &m_skin; }
    CGameConnection* GetConnection() override { return &m_connect; }
    int GetEnterOption() override { return 0; }
    uint8_t* GetGameDataBuffer(size_t* pnSize) override { return GetStartData(pnSize); }
    void PlayGameSound(int nSoundId, int nFlag) override;
    CGameInfo& GetGameInfo() override { return m_info; }
    CTableScene& GetTableScene() { return m_scene; }
    CGameSkin& GetGameSkin() { return m_skin; }
    CGameConnect& GetGameConnect() { return m_connect; }
    CGameMsgHandler& GetMsgHandler() { return m_handler; }
    // The state holder's start record, the game-data buffer.
    uint8_t* GetStartData(size_t* pnSize) { return m_info.GetGameDataBuffer(pnSize); }
    // The result PlayGameSound got from the player, 0 with sound effects off.
    BOOL PlaySoundResource(int nSoundId, int nFlag);

    // [SECTION] settings
    void LoadGameSet();
    void SaveGameSet();
    GameSettings& GetSettings() override { return m_settings; }
    int IsSilverMode() const { return (GetRoomFlags() & 0x4) ? 1 : 0; }
    int IsNoAutoPeng() const { return (GetRoomFlags() & 0x8) ? 1 : 0; }
    int GetRejectSeeCards() const override { return m_settings.nRejectKanPaiAsk; }
    // The engine's sound player follows SoundEffect.
    void ApplySoundSetting();
    // The player list takes the last round result.
    void QueryPlayerView();

    BOOL InitMainWindow();
    int OnNetworkError(int bShowLine) override;
    // The fetches after a failed request come at most this many ms apart
    // (0: the full 3 s), for unattended runs that must not wait a person's
    // seconds.
    void SetFetchPauseLimit(DWORD dwMilliseconds) { m_dwFetchPauseLimit = dwMilliseconds; }

    // [SECTION] IGameShell
    using CGameApp::ShowMessageDlg;
    void ShowChatText(const char* pszMarkup) override { CGameApp::ShowChatText(pszMarkup); }
    void ShowPlayerStarted(const RequestHead& start) override;
    void ShowSeeCardsAnswer(const AnswerBody& answer) override;
    void AddRoundColumn(const RoundResult& result) override;
    void ShowSeeCardsRequest(int nUserId) override;
    void ShowExitRequestDlg(int nUserId, const char* pszReason) override;
    int ShowMessageDlg(const char* pszText, int nSeconds, int nStyle) override;
    void BringMainWndToFront() override;
    void CloseMainWnd() override;

    // [SECTION] IGameDialogHost
    IFrameworkApp& GetFrameworkApp() override { return *this; }
    CString GetPortraitDir() override { return CGameApp::GetPortraitDir(); }
    int ReqExit(const char* pszReason) override;

    // [SECTION] ITableSceneHost
    int GetUserID() const override { return CGameApp::GetUserID(); }
    int GetRoomID() const override { return CGameApp::GetRoomID(); }
    int GetTableNO() const override { return CGameApp::GetTableNO(); }
    int GetChairNO() const override { return CGameApp::GetChairNO(); }
    int IsLookOn() const override { return CGameApp::IsLookOn(); }
    int IsResumingGame() const override { return CGameApp::IsResumingGame(); }
    uint32_t GetRoomFlags() const override { return CGameApp::GetRoomFlags(); }
    const UserRecord* GetPlayerRecord(int nChair) const override;
    int GetPlayerGender(int nChair) const override;
    int IsSmallScreen() const override { return CGameApp::IsSmallScreen(); }
    void GetScreenSize(int& nWidth, int& nHeight) const override;
    const char* GetProgramFolder() const override { return m_strProgramFolder; }
    void BringToFront() override { BringMainWndToFront(); }
    void ReleaseNextNotification() override { m_handler.ProcessNextMessage(); }
    ITableRequests& GetRequests() override { return m_requests; }

    // [SECTION] IGameViewHost
    int OfferChatCommand(const char* pszText) override { return m_scene.OnChatCommand(pszText); }
    void CheckOnline() override;
    BOOL AnswerSeeCards(int nAsker, int bAllow) override;
    BOOL AnswerExit(int nRequester, int bAgree) override;

    // The main frame, once it exists.
    CMainFrame* GetMainFrame() const;

protected:
    // Waits between two fetches of the game state.
    virtual void PauseBetweenFetches(DWORD dwMilliseconds) { Pause(dwMilliseconds); }

private:
    int FetchAgainOrClose(int bShowLine);

    CGameSkin m_skin;
    CTableScene m_scene;
    CGameConnect m_connect;
    CTableRequestLink m_requests;
    CGameMsgHandler m_handler;
    CGameInfo m_info;
    GameSettings m_settings{};
    CString m_strProgramFolder;
    CTablePlayLink m_playLink;
    CUnattendedPlay m_unattended;
    DWORD m_dwFetchPauseLimit = 0;
    int m_bRecovering = 0;  // the fetches or the lost-connection box of OnNetworkError run
};
