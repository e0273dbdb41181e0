// CTableServer: the stand-in game server's network loop on POSIX sockets:
// one listening socket on 127.0.0.1 and any number of client connections,
// each with its own channel and session, served by poll on the caller's
// thread. The server keeps one table per (room, table number), made when its
// first player enters; a table plays on (its time-outs acting for the humans)
// while they are away.
//
// With a state file the server saves its tables whenever one changed,
// before anyone hears of the change, and Restore brings them back after a
// restart: the rounds go on where they were, the humans' chairs wait for
// them, and the round record is cut back to what the saved tables had seen.
#pragma once

#include "standins/tableserver/TableSession.h"
#include "standins/tableserver/TableStateFile.h"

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
    std::string stateFile;              // empty: nothing is saved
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

    // Before the first RunOnce: the tables of the state file. A missing file
    // leaves the server without tables; a file that does not read, or whose
    // tables do not play back to their saved digests, is refused with a log
    // line (and kept beside as <file>.refused) and the server starts afresh.
    StateFileResult Restore();
    // The table of (room, table number), null when there is none.
    CTableGame* FindTable(int nRoomId, int nTableNo) { return OpenTable(nRoomId, nTableNo, 0); }
    // Writes the state file when a table changed since the last time.
    void SaveState();

private:
    struct Connection;

    CTableGame* OpenTable(int nRoomId, int nTableNo, int bMake) override;
    void Accept();
    // 0 when the connection must close.
    int Read(Connection& connection);
    int Write(Connection& connection);
    // 1 when every saved table played back; the server's tables are then
    // the saved ones.
    int RestoreTables(const SavedServer& saved, std::string* pWhy);
    size_t CountEntries() const;

    ServerSettings m_settings;
    int m_nListen;
    int m_nPort;
    std::map<std::pair<int, int>, std::unique_ptr<CTableGame>> m_tables;
    std::list<std::unique_ptr<Connection>> m_connections;
    size_t m_nSavedEntries = 0;         // the tables' entries at the last save
    long long m_nSavedRecordBytes = -1;
};
