#pragma once
// CGameMsgHandler: the game's notification dispatcher. It takes the game's
// own notifications (GameNotifyBodies.h) and passes the rest to the
// framework's dispatcher. Each body is checked before anything reads it; a
// bad one is refused with a log line.
//
// Notifications that start an animation go through a queue: one that arrives
// while the queue is empty is dispatched at once and leaves the queue when
// its handler returns; one that arrives while another is being dispatched
// (re-entrantly, from a modal loop in that handler) waits until the table
// scene releases the queue (ProcessNextMessage, its message 210030). A
// release during a dispatch never dispatches the entry being handled again:
// it takes effect when that dispatch returns. User-interface thread only.

#include "framework/GameNotify.h"
#include "game/GameInfo.h"
#include "game/GameShell.h"
#include "game/TableSceneOps.h"
#include "platform/mfc/core/Containers.h"

#include <vector>

class CGameMsgHandler : public CGameNotify {
public:
    CGameMsgHandler(IFrameworkApp* pApp, IGameShell* pShell, ITableSceneOps* pScene, CGameInfo* pInfo);

    int OnNotify(uint32_t nId, const void* pData, size_t nLength) override;
    void OnPlayerLeft(const void* pData, size_t nLength) override;
    // Dispatches the queue's head and removes it; the table scene calls it
    // when it has finished with a queued notification.
    void ProcessNextMessage();
    int GetQueuedCount() const { return static_cast<int>(m_queue.GetSize()); }

protected:
    virtual void OnPlayerStarted(const void* pData, size_t nLength);
    virtual void OnGameStart(const void* pData, size_t nLength);
    virtual void OnCardDrawn(const void* pData, size_t nLength);
    virtual void OnCardTurned(const void* pData, size_t nLength);
    virtual void OnPengNotify(const void* pData, size_t nLength);
    virtual void OnPassNotify(const void* pData, size_t nLength);
    virtual void OnChiNotify(const void* pData, size_t nLength);
    virtual void OnGangNotify(uint32_t nId, const void* pData, size_t nLength);
    virtual void OnCardGiven(const void* pData, size_t nLength);
    virtual void OnAskSeeCards(const void* pData, size_t nLength);
    virtual void OnSeeCardsAnswer(const void* pData, size_t nLength);
    virtual void OnHandUpdate(const void* pData, size_t nLength);

private:
    struct QueuedMessage {
        uint32_t nId;
        std::vector<uint8_t> body;  // zero-filled copy of the queued size
    };

    void DispatchGameMessage(uint32_t nId, const void* pData, size_t nLength);
    void OnGameResult(const void* pData, size_t nLength);
    void OnGameData(const void* pData, size_t nLength);
    void OnExitRequest(const void* pData, size_t nLength);
    void OnExitReply(const void* pData, size_t nLength);
    void EnqueueMessage(uint32_t nId, const void* pData, size_t nCopy);
    CString GetUserFullName(int nUserId) const;

    IGameShell* m_pShell;
    ITableSceneOps* m_pScene;
    CGameInfo* m_pInfo;
    CArray<QueuedMessage, const QueuedMessage&> m_queue;
    int m_bDispatching = 0;
    int m_bReleasePending = 0;
};
