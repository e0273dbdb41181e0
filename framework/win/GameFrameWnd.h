#pragma once
// CGameFrameWnd: the framework's main frame, the client's switchboard.
//
//   hall          WM_COPYDATA from the hall window only, deciphered and
//                 checked: enter data, watchers, table leaves, user details
//   enter         WM_ENTER_STEP1 (notice timer, portraits), WM_ENTER_STEP2
//                 (the enter request; keep-alive, WM_GAME_START)
//   timers        hall alive, notices, auto-close, keep-alive
//   socket        WM_SOCKET_EVENT from the relay thread: the dispatcher or a
//                 lost connection
//   close         asks the server whether the game runs, leaves the table
//
// The game's frame derives from it and names its views through the virtual
// getters and hooks; the defaults do without them.

#include "framework/FrameworkApp.h"
#include "platform/mfc/win/DocView.h"
#include "support/KeyFile.h"

#include <cstdint>
#include <memory>
#include <vector>

class CGameApp;
class CGameChatView;
class CGamePlayerView;

// The block of WM_SKIN_BUTTON (wParam, sent: the sender keeps it); the
// fourth word is the menu's offset below the frame's top.
struct SkinButtonBlock {
    uint32_t adwWords[4];
};

// A notice download, shared by the frame's list and the notice thread.
struct NoticeBlock {
    HWND hFrame;
    uint32_t bSuppressed;   // a notice is shown only while it is 0
    uint32_t bDone;         // the file was downloaded whole
    char szBase[64];        // the room's notice base address
    char szPath[260];       // "/notify/game/<game id>.txt"
    char szLocalFile[260];  // "<temp dir><room no>_<game id>.txt"
};
using NoticeBlockPtr = std::shared_ptr<NoticeBlock>;

enum FrameTimer : UINT_PTR {
    FRAME_TIMER_HALL = 1,
    FRAME_TIMER_NOTICE = 2,
    FRAME_TIMER_AUTOCLOSE = 3,
    FRAME_TIMER_SKIN = 4,
    FRAME_TIMER_KEEPALIVE = 5,
};

class CGameFrameWnd : public CFrameWnd, public IFrameworkViews {
    DECLARE_DYNCREATE(CGameFrameWnd)
public:
    CGameFrameWnd();
    ~CGameFrameWnd() override;

    // [SECTION] the game's views (null by default)
    virtual CWnd* GetDialogBar() { return nullptr; }
    virtual CWnd* GetTableView() { return nullptr; }
    virtual CWnd* GetChatView() { return nullptr; }
    virtual CWnd* GetPlayerView() { return nullptr; }
    // The views take the current skin again.
    virtual void ApplySkin() {}
    // The table view's game ends (the table was left or lost): the table
    // view's OnTableClosed; an override calls this too.
    virtual void EndTableGame();
    // A system text in the chat view (the application's chat line by default).
    virtual void AppendSystemText(const char* pszMarkup);

    // [SECTION] events
    virtual void OnDisconnected();
    virtual void OnPlayerExited(const TableLeaveBlock& block);
    // Asks the user whether to leave a running game.
    virtual BOOL ConfirmQuit();
    // (Re)starts the keep-alive timer; its id.
    virtual UINT_PTR StartKeepAlive(int nSeconds);
    UINT_PTR StartKeepAliveDefault() { return StartKeepAlive(60); }

    // Queues a notice download and starts its thread.
    void StartNotifyDownload();
    // Deciphers a hall payload with the hall copy-data key; 1, or 0 with a
    // log line for a payload of a bad length or without keys.
    int DecipherHallData(size_t nLength, std::vector<uint8_t>* pOut, const void* pIn);

    int IsTableOpen() const { return m_bTableOpen; }

    // [SECTION] IFrameworkViews (the chat and player list panes, when the
    // game's views are the framework's)
    void EndTable() override;
    void ShowChatLine(const ChatRequest& chat) override;
    void ShowCallLine(const CallRequest& call) override;
    void AnnounceWatcherLeft(const UserRecord& watcher) override;
    void UpdatePlayerScores(const void* pBody, size_t nLength) override;
    void RemovePlayerListUser(UserRecord& record) override;
    void ShowMessageDlgModeless(const char* pszText, int nSeconds, int nStyle) override;
    void PostToHall(unsigned int nMessage, uint32_t lParam) override;

protected:
    // The application this frame serves.
    virtual CGameApp* GetGameApp();
    // Reads the deployment keys (the key file by default).
    virtual int ReadDeploymentKeys(DeploymentKeys* pKeys);
    // A watcher joined: the player list and the chat view take him.
    virtual void OnWatcherAdded(const UserRecord& watcher);
    // The panes as the framework's classes; null when they are not.
    CGameChatView* GetChatPane();
    CGamePlayerView* GetPlayerPane();
    // The skin choice: the menu's command (20000 more skins, 20001 + n skin n).
    void SelectSkin(UINT nChoice);
    // Timer 4: the pending skin becomes the current one in every window.
    void ApplyPendingSkin();
    // Waits before a refused enter closes the window.
    virtual void Pause(DWORD dwMilliseconds) { Sleep(dwMilliseconds); }

    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    void ActivateFrame(int nCmdShow = -1) override;

    int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyData);
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();
    void OnClose();
    LRESULT OnEnterStep1(WPARAM, LPARAM);
    LRESULT OnEnterStep2(WPARAM, LPARAM);
    LRESULT OnNotifyReady(WPARAM, LPARAM lParam);
    LRESULT OnUrlOpened(WPARAM wParam, LPARAM lParam);
    LRESULT OnSocketEvent(WPARAM wParam, LPARAM lParam);
    LRESULT OnSkinButton(WPARAM wParam, LPARAM lParam);
    LRESULT OnSkinSelect(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void HandleHallBlock(uint32_t nKind, const std::vector<uint8_t>& data);
    void HandleTableLeave(const std::vector<uint8_t>& data);
    void RefuseEnterData();
    void StartFrameTimer(UINT_PTR nId, UINT nMilliseconds);
    void StopFrameTimer(UINT_PTR nId);

    UINT_PTR m_anTimers[FRAME_TIMER_KEEPALIVE + 1] = {};
    std::vector<NoticeBlockPtr> m_notices;
    int m_bTableOpen = 1;
    int m_bKeysRead = 0;
    DeploymentKeys m_keys{};
};
