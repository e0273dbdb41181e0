/*
 * Serves the tables to clients on this machine over TCP, one RunOnce pass at a time. A pass waits
 * for the sockets, ticks the tables, reads the clients, saves, writes the answers and then accepts
 * a newcomer. Received bytes go through a connection's channel to its session, which gets its
 * tables from OpenTable; what is to be sent gathers in the channel until Write. Restore belongs
 * before the first client, since it refuses a saved table that is already open and then clears
 * them all.
 */
#include "standins/tableserver/TableServer.h"

#include "support/Log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

// Owns the socket and closes it on destruction. The channel must be declared before the session,
// which is built on it and so is also destroyed before it.
struct CTableServer::Connection {
    int nSocket;
    CPeerChannel channel;
    CTableSession session;
    int bClosing = 0;  // close once the outgoing bytes are out
    int bGone = 0;     // close now

    Connection(int nSocketIn, const ServerSettings& settings, ITableDirectory* pTables)
        : nSocket(nSocketIn), channel(settings.codec), session(channel, pTables)
    {
    }
    ~Connection() { close(nSocket); }
};

CTableServer::CTableServer(const ServerSettings& settings) : m_settings(settings), m_nListen(-1), m_nPort(0) {}

CTableServer::~CTableServer()
{
    // The sessions were given this server as their table directory, so they end while the tables
    // still exist.
    m_connections.clear();
    if (m_nListen >= 0)
        close(m_nListen);
}

int CTableServer::Listen(int nPort)
{
    // TABLESERVER_ANY_PORT lets the system pick a port, 0 tries the default port and the ones
    // after it, and another number is tried once as it is.
    const int nFirst = nPort == TABLESERVER_ANY_PORT ? 0 : nPort ? nPort : TABLESERVER_DEFAULT_PORT;
    const int nTries = nPort ? 1 : TABLESERVER_PORT_TRIES;
    for (int i = 0; i < nTries; ++i) {
        const int nSocket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (nSocket < 0)
            break;
        const int nOn = 1;
        // Lets a restarted server bind its port while old connections still linger in TIME_WAIT.
        setsockopt(nSocket, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(nFirst + i));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t nLength = sizeof address;
        // getsockname gives the real port, which is not known beforehand when the system picked
        // it.
        if (bind(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(nSocket, 8) == 0 &&
            getsockname(nSocket, reinterpret_cast<sockaddr*>(&address), &nLength) == 0) {
            m_nListen = nSocket;
            m_nPort = ntohs(address.sin_port);
            ZkmLog("tableserver: listening on 127.0.0.1:%d", m_nPort);
            return 1;
        }
        close(nSocket);
    }
    ZkmLog("tableserver: cannot listen on port %d (%d tries)", nFirst, nTries);
    return 0;
}

void CTableServer::RunOnce(int nTimeoutMs)
{
    std::vector<pollfd> polls;
    polls.push_back({m_nListen, POLLIN, 0});
    for (const auto& pConnection : m_connections) {
        // POLLOUT is asked for only with bytes waiting; an idle socket is nearly always writable
        // and poll would return at once.
        const short nEvents = pConnection->channel.Outgoing().GetSize() ? POLLIN | POLLOUT : POLLIN;
        polls.push_back({pConnection->nSocket, nEvents, 0});
    }
    if (poll(polls.data(), polls.size(), nTimeoutMs) < 0 && errno != EINTR)
        ZkmLog("tableserver: poll failed (%d)", errno);
    // The tables tick on every pass, so nTimeoutMs bounds how long a due step waits when no client
    // stirs.
    for (auto& table : m_tables)
        table.second->OnTick();
    size_t i = 1;
    // polls[0] is the listener and the rest follow the order of m_connections, so no connection
    // may be added or erased before this loop ends.
    for (const auto& pConnection : m_connections)
        if (polls[i++].revents & (POLLIN | POLLHUP | POLLERR))
            pConnection->bGone = !Read(*pConnection);
    // What the tables did is saved before anyone hears of it.
    SaveState();
    for (auto it = m_connections.begin(); it != m_connections.end();) {
        Connection& connection = **it;
        // Each live connection is written to, whatever poll said, because reading one client may
        // have queued bytes for others.
        const int bKeep = !connection.bGone && Write(connection);
        it = bKeep ? std::next(it) : m_connections.erase(it);
    }
    // A closed connection drops its chair.
    SaveState();
    if (polls[0].revents & POLLIN)
        Accept();
}

size_t CTableServer::CountEntries() const
{
    size_t n = 0;
    for (const auto& table : m_tables)
        n += table.second->GetJournal().size();
    return n;
}

void CTableServer::SaveState()
{
    const long long nRecordBytes = m_settings.pRecord ? m_settings.pRecord->GetSize() : 0;
    // Journals and the record are taken to grow only, so equal totals mean nothing new to save.
    if (m_settings.stateFile.empty() ||
        (CountEntries() == m_nSavedEntries && nRecordBytes == m_nSavedRecordBytes))
        return;
    SavedServer state;
    state.nRecordBytes = nRecordBytes;
    for (const auto& table : m_tables) {
        SavedTable saved;
        saved.nRoomId = table.first.first;
        saved.nTableNo = table.first.second;
        saved.settings = table.second->GetSettings();
        saved.nDigest = table.second->GetDigest();
        saved.entries = table.second->GetJournal();
        state.tables.push_back(saved);
    }
    // The marks move only after a successful write, so a failed one is tried again on the next
    // pass.
    if (WriteServerState(m_settings.stateFile, state)) {
        m_nSavedEntries = CountEntries();
        m_nSavedRecordBytes = nRecordBytes;
    }
}

StateFileResult CTableServer::Restore()
{
    const std::string& path = m_settings.stateFile;
    if (path.empty())
        return STATE_MISSING;
    SavedServer saved;
    std::string why;
    StateFileResult result = ReadServerState(path, &saved, &why);
    if (result == STATE_MISSING) {
        ZkmLog("tableserver: no state file %s yet; the tables start afresh", path.c_str());
        return result;
    }
    if (result == STATE_READ && !RestoreTables(saved, &why))
        result = STATE_REFUSED;
    if (result == STATE_REFUSED) {
        ZkmLog("tableserver: the state file %s is refused (%s); the tables start afresh", path.c_str(), why.c_str());
        m_tables.clear();
        // Moved aside so that the next save does not overwrite the refused file.
        std::rename(path.c_str(), (path + ".refused").c_str());
        return result;
    }
    if (m_settings.pRecord) {
        // Lines written after the last save belong to steps the restored tables do not have. With
        // 900 bytes saved and 1000 in the record, the last 100 go.
        m_settings.pRecord->CutBack(saved.nRecordBytes);
        for (const auto& table : m_tables)
            if (table.second->IsRoundRunning())
                m_settings.pRecord->Line("restored", {table.second->GetRound()});
    }
    m_nSavedEntries = CountEntries();
    ZkmLog("tableserver: %d table(s) restored from %s", static_cast<int>(m_tables.size()), path.c_str());
    return result;
}

int CTableServer::RestoreTables(const SavedServer& saved, std::string* pWhy)
{
    for (const SavedTable& table : saved.tables) {
        const auto key = std::make_pair(table.nRoomId, table.nTableNo);
        // operator[] makes a null pointer for a new key, so a filled one means the table is
        // already there.
        std::unique_ptr<CTableGame>& pTable = m_tables[key];
        if (pTable) {
            *pWhy = "table " + std::to_string(table.nTableNo) + " twice";
            return 0;
        }
        // The saved settings are used, not the server's present ones, because the seed and the
        // robots shape how the entries play back.
        pTable = std::make_unique<CTableGame>(table.settings, m_settings.pRecord, m_settings.pClock);
        if (!pTable->Replay(table.entries) || pTable->GetDigest() != table.nDigest) {
            *pWhy = "table " + std::to_string(table.nTableNo) + " does not play back to what was saved";
            return 0;
        }
    }
    return 1;
}

CTableGame* CTableServer::OpenTable(int nRoomId, int nTableNo, int bMake)
{
    const auto key = std::make_pair(nRoomId, nTableNo);
    const auto it = m_tables.find(key);
    if (it != m_tables.end())
        return it->second.get();
    if (!bMake)
        return nullptr;
    TableSettings settings = m_settings.table;
    settings.nRoomId = nRoomId;
    settings.nTableNo = nTableNo;
    std::unique_ptr<CTableGame>& pTable = m_tables[key];
    pTable = std::make_unique<CTableGame>(settings, m_settings.pRecord, m_settings.pClock);
    return pTable.get();
}

void CTableServer::Accept()
{
    const int nSocket = accept4(m_nListen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (nSocket < 0)
        return;
    // Notifications are small and each one matters at once.
    const int nOn = 1;
    setsockopt(nSocket, IPPROTO_TCP, TCP_NODELAY, &nOn, sizeof nOn);
    m_connections.push_back(std::make_unique<Connection>(nSocket, m_settings, static_cast<ITableDirectory*>(this)));
    ZkmLog("tableserver: client connected");
    Write(*m_connections.back());
}

int CTableServer::Read(Connection& connection)
{
    uint8_t buffer[4096];
    for (;;) {
        const ssize_t n = recv(connection.nSocket, buffer, sizeof buffer, 0);
        if (n == 0) {
            ZkmLog("tableserver: client closed the connection");
            return 0;
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            ZkmLog("tableserver: receive failed (%d)", errno);
            return 0;
        }
        // The bytes are still taken off the socket, or poll would keep reporting them.
        if (connection.bClosing)
            continue;  // a client that left says nothing more that counts
        if (!connection.channel.Feed(buffer, static_cast<uint32_t>(n)))
            return 0;
        // One read may hold several messages or part of one, so messages are taken until none is
        // complete.
        while (std::unique_ptr<ReceivedMessage> message = connection.channel.TakeMessage())
            if (!connection.session.Handle(*message))
                connection.bClosing = 1;
    }
    return 1;
}

int CTableServer::Write(Connection& connection)
{
    CByteBuffer& outgoing = connection.channel.Outgoing();
    while (outgoing.GetSize() > 0) {
        // Without MSG_NOSIGNAL, sending to a closed peer would raise SIGPIPE, which by default
        // ends the process.
        const ssize_t n = send(connection.nSocket, outgoing.GetData(), outgoing.GetSize(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return 1;
            ZkmLog("tableserver: send failed (%d)", errno);
            return 0;
        }
        // send may take less than offered: of 5000 bytes it takes 3000, and 2000 stay for the next
        // turn of the loop.
        outgoing.Remove(static_cast<uint32_t>(n));
    }
    // Everything is out here, so a closing connection can now be dropped without losing its last
    // answer.
    return !connection.bClosing;
}
