#pragma once
// What the table scene needs from the game's application, window-free: the
// identity of this run, the players on the chairs, the settings, the state
// holder, the message handler's queue and the game connection. The
// application implements ITableSceneHost; the game connection implements
// ITableRequests (reply codes and failure handling as CGameConnect has them).

#include "framework/HallRecords.h"
#include "game/GameInfo.h"
#include "game/GameSetFile.h"
#include "platform/mfc/core/CString.h"

#include <cstdint>

// The game requests the scene sends; strError receives the connection's error text.
class ITableRequests {
public:
    virtual ~ITableRequests() = default;
    // 221080; the reply code (REPLY_SEND_FAILED when nothing was sent).
    virtual uint32_t ReqDiscard(CString& strError, const int* pCards, int nCount) = 0;
    // 229000; TRUE when the reply code is 10.
    virtual BOOL Req229000(CString& strError) = 0;
    // 229025; TRUE for the codes 10 and 210050, nCode the reply code.
    virtual BOOL ReqPeng(CString& strError, int nOwner, int nCard, int nOwnA, int nOwnB, uint32_t& nCode) = 0;
    // 229005, without echo; TRUE when it was sent.
    virtual BOOL ReqPass(CString& strError, int nOwner, int nCard) = 0;
    // 229030 with the chi form (7 or 8); as ReqPeng.
    virtual BOOL ReqChi(CString& strError, int nOwner, int nCard, int nOwnA, int nOwnB, int nMeldType,
                        uint32_t& nCode) = 0;
    // GAME_REQ_GANG or GAME_REQ_GANG_ON_PENG with the three other copies; TRUE for the code 10.
    virtual BOOL ReqGang(CString& strError, uint32_t nRequest, int nOwner, int nCard, const int (&anOthers)[3],
                         uint32_t& nCode) = 0;
    // 229080; the reply code.
    virtual uint32_t ReqHu(CString& strError, int nOwner, int nCard) = 0;
    // 221050; TRUE when the reply code is 10.
    virtual BOOL ReqSeeCards(CString& strError) = 0;
    // 400008; as ReqPeng.
    virtual BOOL ReqCard(CString& strError, int nCard, uint32_t& nCode) = 0;
    // 229510 with the kind and data; the reply code (0 without echo).
    virtual uint32_t SendGameData(CString& strError, int nKind, int nLength, const void* pData, int bNeedEcho) = 0;
};

class ITableSceneHost {
public:
    virtual ~ITableSceneHost() = default;
    virtual int GetUserID() const = 0;
    virtual int GetRoomID() const = 0;
    virtual int GetTableNO() const = 0;
    // The own chair (the watched chair for a watcher).
    virtual int GetChairNO() const = 0;
    // The local user watches the table.
    virtual int IsLookOn() const = 0;
    // The local player re-entered a game that was running.
    virtual int IsResumingGame() const = 0;
    // The room's flags (ROOM_FLAG_* of HallRecords.h).
    virtual uint32_t GetRoomFlags() const = 0;
    // The player record of the chair; null for an empty chair or one outside 0..3.
    virtual const UserRecord* GetPlayerRecord(int nChair) const = 0;
    // 1 when the chair's player is female, else 0.
    virtual int GetPlayerGender(int nChair) const = 0;
    // The settings of section GAMESET; the scene writes Music back into them.
    virtual GameSettings& GetSettings() = 0;
    // The screen is at most 600 pixels high.
    virtual int IsSmallScreen() const = 0;
    // The display's resolution in pixels.
    virtual void GetScreenSize(int& nWidth, int& nHeight) const = 0;
    // The program's folder, ending with a backslash.
    virtual const char* GetProgramFolder() const = 0;
    // Appends a chat markup line to the chat pane.
    virtual void ShowChatText(const char* pszMarkup) = 0;
    // The main window to the foreground, shown maximised and updated.
    virtual void BringToFront() = 0;
    virtual CGameInfo& GetGameInfo() = 0;
    // The message handler dispatches its next queued notification.
    virtual void ReleaseNextNotification() = 0;
    virtual ITableRequests& GetRequests() = 0;
    // Plays a sound resource of the program (the watcher's see-cards request).
    virtual void PlayGameSound(int nSoundId, int nFlag) = 0;
    // The game's network-error handling (fetch the game again or close).
    virtual int OnNetworkError(int bShowLine) = 0;
};
