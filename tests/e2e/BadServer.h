#pragma once
// Servers that are not quite one, on 127.0.0.1: a silent one that accepts
// and never answers, and a pipe to a real server that can, on demand, send
// the client bytes that are no packets.

#include <atomic>
#include <thread>
#include <vector>

class CBadServer {
public:
    // nUpstream 0: silent; else every connection is piped to that port.
    explicit CBadServer(int nUpstream = 0) : m_nUpstream(nUpstream) {}
    ~CBadServer() { Stop(); }
    CBadServer(const CBadServer&) = delete;
    CBadServer& operator=(const CBadServer&) = delete;

    // Listens on a free port; the port, 0 when it cannot.
    int Start();
    void Stop();
    // Connections accepted so far.
    int GetAccepted() const { return m_nAccepted; }
    // The pipe sends its clients a burst of garbage (once).
    void InjectGarbage() { m_bInject = true; }

private:
    struct Link {
        int nClient;
        int nServer;   // -1 when silent
    };
    void Serve();
    void Accept(std::vector<Link>* pLinks);

    int m_nUpstream;
    int m_nListener = -1;
    std::atomic<int> m_nAccepted{ 0 };
    std::atomic<bool> m_bStop{ false };
    std::atomic<bool> m_bInject{ false };
    std::thread m_thread;
};
