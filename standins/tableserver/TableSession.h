// CTableSession: one client's session at the server: the framework requests
// (version check, enter, running-game query, game data, start, leave, chat,
// call, keep-alive) and the game requests, each checked against its length
// and against the identity the client entered with, answered on the client's
// channel. At enter the session opens the table of (room, table number) and
// takes its chair there, or watches that chair. The table outlives the
// connection: a player who enters again finds his chair and the running round.
#pragma once

#include "standins/tableserver/PeerChannel.h"
#include "standins/tableserver/TableGame.h"

#include <memory>
#include <vector>

constexpr int SERVER_VERSION_MAJOR = 1;
constexpr int SERVER_VERSION_MINOR = 1;

// Where a session finds the table of an identity.
class ITableDirectory {
public:
    virtual ~ITableDirectory() = default;
    // The table of (room id, table number), made when there is none yet; with
    // bMake 0 null then.
    virtual CTableGame* OpenTable(int nRoomId, int nTableNo, int bMake) = 0;
};

class CTableSession : public ITableOutput {
public:
    // The channel and directory must outlive the session.
    CTableSession(CPeerChannel& channel, ITableDirectory* pTables);
    ~CTableSession() override;
    CTableSession(const CTableSession&) = delete;
    CTableSession& operator=(const CTableSession&) = delete;

    // Handles one request. 0 when the client left: close the connection
    // once the outgoing bytes are out.
    int Handle(const ReceivedMessage& message);
    void OnTableNotify(uint32_t nId, const std::vector<uint8_t>& body) override;

private:
    void Answer(uint32_t nCode, const void* pData = nullptr, uint32_t n = 0);
    void Refuse(const char* pszWhy, uint32_t nCode);
    int HandleFramework(uint32_t nId, const uint8_t* pData, uint32_t n);
    void HandleGame(uint32_t nId, const uint8_t* pData, uint32_t n);
    void Enter(const uint8_t* pData, uint32_t n);
    // The requests between the people at the table; 0 when not for a relay.
    int HandleRelay(uint32_t nId, const uint8_t* pData, uint32_t n);
    void SendGameData(const uint8_t* pData, uint32_t n);
    // 1 when the body starts with the head of the entered user and no newer
    // connection took the chair over.
    int IsOwnHead(const uint8_t* pData, uint32_t n) const;
    void Detach(int bLeave);

    CPeerChannel& m_channel;
    ITableDirectory* m_pTables;
    CTableGame* m_pTable;               // not owned; null until enter
    int m_anHead[4];                    // user id, room id, table number, chair
    int m_bWatcher;
    const MsgContext* m_pRequest;       // the request being handled
    int m_bHolding;                     // notifications wait for the reply
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> m_held;
};
