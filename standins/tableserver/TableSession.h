// CTableSession: one client's session at the server: the framework requests
// (version check, enter, running-game query, game data, start, leave, chat,
// call, keep-alive) and the game requests, each checked against its length
// and against the identity the client entered with, answered on the client's
// channel. At enter the session opens the table of that identity (one human
// chair, three robots), which outlives the connection: a client that enters
// again finds its running round.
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
    // The table of (user id, room id, table number, chair), made with the
    // settings when there is none yet.
    virtual CTableGame* OpenTable(const int* anHead, const TableSettings& settings) = 0;
};

class CTableSession : public ITableOutput {
public:
    // The channel and directory must outlive the session. A new table's seed
    // and time-outs come from tableSettings (its chair and user from the
    // enter request).
    CTableSession(CPeerChannel& channel, const TableSettings& tableSettings, ITableDirectory* pTables);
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
    void Start();
    void SendGameData(const uint8_t* pData, uint32_t n);
    void NotifyScores();
    // 1 when the body starts with the head of the entered user and no newer
    // connection took the seat over.
    int IsOwnHead(const uint8_t* pData, uint32_t n) const;

    CPeerChannel& m_channel;
    TableSettings m_tableSettings;
    ITableDirectory* m_pTables;
    CTableGame* m_pTable;               // not owned; null until enter
    int m_anHead[4];                    // user id, room id, table number, chair
    const MsgContext* m_pRequest;       // the request being handled
    int m_bHolding;                     // notifications wait for the reply
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> m_held;
};
