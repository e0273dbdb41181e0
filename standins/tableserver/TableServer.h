// CTableServer: the stand-in game server's network loop on POSIX sockets:
// one listening socket on 127.0.0.1 and any number of client connections,
// each with its own channel and session, served by poll on the caller's
// thread. The server keeps one table per (room, table number), made when its
// first player enters; a table plays on (its time-outs acting for the humans)
// while they are away.
#pragma once

#include "standins/tableserver/TableSession.h"

#include <list>
#include <map>
#include <memory>

constexpr int TABLESERVER_DEFAULT_PORT = 21407;
constexpr int TABLESERVER_PORT_TRIES = 10;  // the default port, then the ones after it
constexpr int TABLESERVER_ANY_PORT = -1;    // a free port the system chooses

struct ServerSettings {
    CodecSettings codec;                // the key is not owned
    TableSettings table;                // every table's (its room and number from the enter)
    CRoundRecord* pRecord = nullptr;    // not owned
    CRulesClock* pClock = nullptr;      // not owned
};

class CTableServer : private ITableDirectory {
public:
    explicit CTableServer(const ServerSettings& settings);
    ~CTableServer();
    CTableServer(const CTableServer&) = delete;
    CTableServer& operator=(const CTableServer&) = delete;

    // Listens on nPort; nPort 0 tries the default port and, while it is
    // busy, the next ones; TABLESERVER_ANY_PORT takes a free one. 1, or 0
    // with a log line.
    int Listen(int nPort);
    int GetPort() const { return m_nPort; }
    // Waits up to nTimeoutMs for something to do and does it: accepts,
    // reads, handles requests, writes, closes, runs the tables' timers.
    void RunOnce(int nTimeoutMs);
    int GetConnectionCount() const { return static_cast<int>(m_connections.size()); }

private:
    struct Connection;

    CTableGame* OpenTable(int nRoomId, int nTableNo, int bMake) override;
    void Accept();
    // 0 when the connection must close.
    int Read(Connection& connection);
    int Write(Connection& connection);

    ServerSettings m_settings;
    int m_nListen;
    int m_nPort;
    std::map<std::pair<int, int>, std::unique_ptr<CTableGame>> m_tables;
    std::list<std::unique_ptr<Connection>> m_connections;
};
