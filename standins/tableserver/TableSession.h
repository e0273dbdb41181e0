// CTableSession: one client's session at the server: the framework requests
// (version check, enter, running-game query, game data, start, leave, chat,
// call, keep-alive) and the game requests, each checked against its length
// and against the identity the client entered with, answered on the client's
// channel. The session owns the client's table (one human chair, three
// robots), created at enter.
#pragma once

#include "standins/tableserver/PeerChannel.h"
#include "standins/tableserver/TableGame.h"

#include <memory>
#include <vector>

constexpr int SERVER_VERSION_MAJOR = 1;
constexpr int SERVER_VERSION_MINOR = 1;

class CTableSession : public ITableOutput {
public:
    // The channel, record and clock must outlive the session. The table's
    // seed and time-outs come from tableSettings (its chair and user from
    // the enter request).
    CTableSession(CPeerChannel& channel, const TableSettings& tableSettings, CRoundRecord* pRecord,
                  CRulesClock* pClock);
    CTableSession(const CTableSession&) = delete;
    CTableSession& operator=(const CTableSession&) = delete;

    // Handles one request. 0 when the client left: close the connection
    // once the outgoing bytes are out.
    int Handle(const ReceivedMessage& message);
    void OnTick();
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
    // 1 when the body starts with the head of the entered user.
    int IsOwnHead(const uint8_t* pData, uint32_t n) const;

    CPeerChannel& m_channel;
    TableSettings m_tableSettings;
    CRoundRecord* m_pRecord;
    CRulesClock* m_pClock;
    std::unique_ptr<CTableGame> m_pTable;
    int m_anHead[4];                    // user id, room id, table number, chair
    const MsgContext* m_pRequest;       // the request being handled
    int m_bHolding;                     // notifications wait for the reply
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> m_held;
};
