#pragma once
// CGameApp: the framework's application. The game derives its one
// application object from it.
//
//   start-up      InitInstance: log, skin, command line, sockets, rich edit,
//                 relay thread, connection; ExitInstance in reverse
//   identity      the command line's fields and the hall's records
//   services      status texts, chat lines, user look-ups, paths, restart
//   game hooks    virtual getters and operations the game overrides
//
// It reaches the game's objects (connection, dispatcher, skin, views) only
// through its virtual members.

#include "framework/CommandLine.h"
#include "framework/FrameworkApp.h"
#include "framework/GameNotify.h"
#include "framework/win/GameViewApp.h"
#include "platform/mfc/core/Containers.h"
#include "platform/mfc/win/WinApp.h"
#include "platform/mfc/win/Controls.h"
#include "support/KeyFile.h"

#include <memory>

class CGameApp;
class CGameConnection;
class CSkinManager;

// The application as the chat and player list panes see it.
class CAppViewLink : public IGameViewApp {
public:
    explicit CAppViewLink(CGameApp& app) : m_app(app) {}
    IFrameworkApp& GetFrameworkApp() override;
    void SendChat(const char* pszText) override;
    void CallUser(int nUserId) override;
    void OpenURL(const char* pszUrl) override;
    CString GetPlatformDir() override;
    CString GetUserDataFile() override;
    BOOL IsSmallScreen() override;
    CImageList* GetPortraits(BOOL bSmall) override;
    HWND GetHallWnd() override;
    HWND GetMainWnd() override;
    CWnd* GetChatView() override;
    void StartNotifyDownload() override;

private:
    CGameApp& m_app;
};

// The block of WM_URL_OPENED, posted by the web-page thread to the main
// window, which frees it (OpenUrlBlockPtr) and hides the status text.
struct OpenUrlBlock {
    HWND hMainWnd;
    char szUrl[1024];
};
using OpenUrlBlockPtr = std::unique_ptr<OpenUrlBlock>;

class CGameApp : public CWinApp, public IFrameworkApp {
public:
    CGameApp(const char* pszAppName, int nDefaultPort, int nVersionMajor, int nVersionMinor);
    ~CGameApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    // [SECTION] game hooks (the defaults answer null, 0 or FALSE)
    // The own user plays a round now (the game knows; the framework never
    // does): a lost connection is then reported as lost in play.
    virtual BOOL IsPlaying() { return FALSE; }
    virtual CGameNotify* GetGameNotify() { return nullptr; }
    virtual CSkinManager* GetSkinManager() { return nullptr; }
    virtual CGameConnection* GetConnection() { return nullptr; }
    int GetEnterOption() override { return 0; }
    uint8_t* GetGameDataBuffer(size_t* pnSize) override
    {
        *pnSize = 0;
        return nullptr;
    }
    void PlayGameSound(int, int) override {}
    virtual void* GetReservedObject() { return nullptr; }
    // Starts the program again with the restart command line, maximised.
    virtual BOOL RestartSelf();
    // Starts the hall's program with an empty command line.
    virtual void LaunchHall();
    // Leaves the table, ends the table's game and closes the connection.
    virtual BOOL LeaveAndClose();
    // Starts the program again with the arguments after its path, maximised.
    virtual BOOL RelaunchWithArgs(const char* pszArgs);
    // The sub-folders of "Sound\" beside the program whose names begin with
    // "0" (into first) and with "1" (into second).
    virtual BOOL ListSoundPacks(CStringArray& first, CStringArray& second);
    // The skin manager (told the program's files first) loads and unloads
    // the current skin.
    virtual void LoadSkin();
    virtual void UnloadSkin();
    // The main frame's chat view, once it exists.
    virtual HWND GetChatViewWnd();
    // The main frame, when it is the framework's.
    IFrameworkViews* GetFrameworkViews() override;
    // What the chat and player list panes use of the application.
    IGameViewApp& GetViewApp() { return m_viewLink; }

    // [SECTION] start-up steps
    BOOL ParseCommandLine();
    BOOL StartCommThread();
    BOOL ConnectServer();
    // Asks the relay thread to end and waits up to 1000 ms for it.
    void StopCommThread();
    void CloseConnection() override;

    // [SECTION] status texts and chat
    // bShow 1 shows the text on the relay thread's wait dialog, 0 hides it.
    void ShowStatusText(const char* pszText, int bShow) override;
    // Shows the text, hidden again after nSeconds.
    void ShowStatusTextEx(const char* pszText, int nSeconds);
    // Appends a chat markup line to the chat view.
    void ShowChatText(const char* pszMarkup);
    // A modal timed message box over the main window; its answer (IDOK or
    // IDCANCEL), and in nSeconds the countdown left. The options: focus on
    // OK, OK alone, pixels added to the box's height; a non-zero variant
    // takes the second box template.
    int ShowMessageDlg(const char* pszText, const char* pszOK, const char* pszCancel, int& nSeconds, int nStyle,
                       BOOL bFocusOK, BOOL bSingleButton, int nExtraHeight, int nVariant = 0);
    // Timed boxes count down at most this many seconds (0: as asked), for
    // unattended runs that must not wait a person's half minute.
    void SetBoxSecondsLimit(int nSeconds) { m_nBoxSecondsLimit = nSeconds; }
    int LimitBoxSeconds(int nSeconds) const
    {
        return m_nBoxSecondsLimit > 0 && nSeconds > m_nBoxSecondsLimit ? m_nBoxSecondsLimit : nSeconds;
    }
    // The same, modeless: the client closes once it is answered.
    void ShowMessageDlgModeless(const char* pszText, const char* pszOK, const char* pszCancel, int nSeconds,
                                int nStyle, BOOL bFocusOK, BOOL bSingleButton, int nExtraHeight);

    // [SECTION] the hall
    // Checks and stores the hall's enter data (copy-data kind 1).
    BOOL SetEnterGameData(const void* pData, size_t nLength);
    // Names the main window to the relay thread and the hall.
    void NotifyMainWnd(HWND hMainWnd);
    // Sends the report to the hall; hWnd is the main window or null.
    void ReportToHall(HWND hWnd);
    void SetDisconnectedInPlay(int bDisconnected) { m_bDisconnectedInPlay = bDisconnected; }
    // The relay thread's id, 0 before it runs.
    DWORD GetCommThreadId() const { return m_dwCommThreadId; }

    // [SECTION] identity
    int GetGameID() const override { return m_line.nGameId; }
    int GetUserID() const override { return m_line.nUserId; }
    int GetRoomID() const override { return m_line.nRoomId; }
    int GetTableNO() const override { return m_line.nTableNo; }
    int GetChairNO() const override { return m_line.nChair; }
    int IsLookOn() const override { return m_line.bLookOn; }
    int IsResumingGame() const { return m_bResuming; }
    void SetResumingGame(int bResuming) override { m_bResuming = bResuming; }
    HWND GetHallWnd() const;
    const char* GetWindowCaption() const { return m_line.szCaption; }
    int IsSmallScreen() const { return m_bSmallScreen; }
    int GetVersionMajor() const override { return m_nVersionMajor; }
    int GetVersionMinor() const override { return m_nVersionMinor; }
    const char* GetAppName() const { return m_strAppName; }

    // [SECTION] records and users (players before watchers)
    CHallRecords& GetHallRecords() override { return m_records; }
    UserRecord* FindUser(int nUserId) { return m_records.FindUser(nUserId); }
    int IsWatcherId(int nUserId) const { return m_records.IsWatcherId(nUserId); }
    int IsFriend(int nUserId) const;
    int IsUnwelcomeUser(int nUserId) const;
    int IsKnownUser(int nUserId) const;
    int IsHighlightedUser(int nUserId) const;
    int GetUserPortraitID(int nUserId) const;
    int GetUserChairNO(int nUserId) const;
    CString GetUserNameByID(int nUserId) const;
    CString GetUserFullName(int nUserId) const;
    CString GetPlayerName(int nChair) const;
    CString GetPlayerFullName(int nChair) const;
    uint32_t GetRoomFlags() const { return m_records.GetRoom().dwFlags; }
    int IsExitForbidden() const { return (GetRoomFlags() & ROOM_FLAG_NO_EXIT) ? 1 : 0; }
    CString GetGameName() const;
    CString GetRoomName() const;

    // [SECTION] files (empty, with a log line, for a path that would not fit)
    CString GetIniFileName() const;       // vmbq.ini beside the program
    CString GetSkinPath() const;          // [SKIN] Path
    CString GetHallIniFileName() const;   // RozeZero.ini in the hall's folder
    CString GetUserDataFile() const;      // users\<id>.dat in the hall's folder
    CString GetPortraitDir() const;       // Share\Image\portrait\ in the hall's folder
    CString GetTempDir() const;           // temp\ beside the program, created
    // [ADVERT] WWW3, or else the room's advert page of this game.
    CString GetAdvertURL() const;
    // [WEB] Base of the program ini, or the built-in address; ends in '/'.
    CString GetWebBase() const;
    // "<web base>skin/<application name>/".
    CString GetSkinURL() const;
    // Opens a web page in the browser on a thread of its own. Only http://
    // and https:// addresses (of at most 1023 bytes) are opened: links come
    // from texts fetched over the network. FALSE, with a log line, for others.
    BOOL OpenURL(const char* pszAddress);

    // [SECTION] portraits
    // One portrait per player, in chair order, into the 32 x 32 and 16 x 16
    // lists; a missing portrait file gives the default icon.
    void LoadPortraits();
    CImageList& GetPortraits(BOOL bLarge) { return bLarge ? m_portraits32 : m_portraits16; }

protected:
    // Seams for the operating system's side of start-up.
    virtual int ShowMessageBox(const char* pszText, UINT nType);
    virtual void Pause(DWORD dwMilliseconds);
    virtual int ReadDeploymentKeys(DeploymentKeys* pKeys);
    virtual CString GetHallDir() const;
    virtual CString GetExeDir() const;

private:
    BOOL StartProgram(const CString& strPath, const CString& strCommandLine, int nShow);
    CString ReadProgramIni(const wchar_t* pszSection, const wchar_t* pszKey) const;

    int m_bSmallScreen = 0;
    int m_nServerMajor = 0;
    int m_nServerMinor = 0;
    int m_nVersionMajor;
    int m_nVersionMinor;
    int m_nDefaultPort;
    CString m_strAppName;
    int m_bDisconnectedInPlay = 0;
    GameCommandLine m_line;
    int m_bResuming = 0;
    CHallRecords m_records;
    int m_nBoxSecondsLimit = 0;
    DWORD m_dwCommThreadId = 0;
    HANDLE m_hCommThread = nullptr;  // a duplicate: the thread object deletes itself
    CImageList m_portraits32;
    CImageList m_portraits16;
    CAppViewLink m_viewLink{*this};
};
