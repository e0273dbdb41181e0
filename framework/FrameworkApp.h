#pragma once
// What the framework's connection and notification dispatcher need from the
// application and its main frame, window-free. The application class
// implements IFrameworkApp; its main frame, once it exists, IFrameworkViews.

#include "framework/FrameworkProtocol.h"
#include "framework/HallRecords.h"

#include <cstddef>
#include <cstdint>

// The main frame and its views as the dispatcher drives them.
class IFrameworkViews {
public:
    virtual ~IFrameworkViews() = default;
    // The server ended the table: the table-open flag is cleared and the
    // table view's game ends.
    virtual void EndTable() = 0;
    // Chat view lines: a user's chat, a call, a watcher who left.
    virtual void ShowChatLine(const ChatRequest& chat) = 0;
    virtual void ShowCallLine(const CallRequest& call) = 0;
    virtual void AnnounceWatcherLeft(const UserRecord& watcher) = 0;
    // Player list: new scores (a 211030 body already checked); a user gone,
    // whose row goes and whose record the list empties.
    virtual void UpdatePlayerScores(const void* pBody, size_t nLength) = 0;
    virtual void RemovePlayerListUser(UserRecord& record) = 0;
    // A modeless timed message box with the framework's buttons ("确定",
    // "取消"), countdown in seconds and style.
    virtual void ShowMessageDlgModeless(const char* pszText, int nSeconds, int nStyle) = 0;
    // Posts a message to the hall window (when it is still a window) with
    // the main window as wParam.
    virtual void PostToHall(unsigned int nMessage, uint32_t lParam) = 0;
};

// The application: the identity of this run, the hall's records and the
// game's buffers and hooks.
class IFrameworkApp {
public:
    virtual ~IFrameworkApp() = default;
    virtual int GetGameID() const = 0;
    virtual int GetUserID() const = 0;
    virtual int GetRoomID() const = 0;
    virtual int GetTableNO() const = 0;
    virtual int GetChairNO() const = 0;
    virtual int IsLookOn() const = 0;
    virtual void SetResumingGame(int bResuming) = 0;
    // The program's version.
    virtual int GetVersionMajor() const = 0;
    virtual int GetVersionMinor() const = 0;
    virtual CHallRecords& GetHallRecords() = 0;
    // The word the enter request carries for the game.
    virtual int GetEnterOption() = 0;
    // The buffer that receives the game data, and its size in *pnSize.
    virtual uint8_t* GetGameDataBuffer(size_t* pnSize) = 0;
    virtual void PlayGameSound(int nSoundId, int nFlag) = 0;
    // Shows (bShow 1) or hides the status text.
    virtual void ShowStatusText(const char* pszText, int bShow) = 0;
    virtual void CloseConnection() = 0;
    // The main frame; null while there is no main window.
    virtual IFrameworkViews* GetFrameworkViews() = 0;
};
