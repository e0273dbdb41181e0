#pragma once
// A proxy in the test process: one listening socket on 127.0.0.1 and, in a
// thread of its own, one accepted connection that plays a script. Each step
// reads exactly nRead bytes from the client and then sends its reply. After
// the script the peer closes at once, or holds the connection (reading what
// the client sends through the tunnel) until the client closes it. Every wait
// ends within a few seconds, so a broken client fails the test instead of
// hanging it.

#include <winsock2.h>

#include <string>
#include <thread>
#include <vector>

struct ProxyScriptStep {
    size_t nRead;
    std::string reply;
};

class CProxyPeer {
public:
    CProxyPeer(std::vector<ProxyScriptStep> script, bool bCloseAtEnd);
    ~CProxyPeer();
    CProxyPeer(const CProxyPeer&) = delete;
    CProxyPeer& operator=(const CProxyPeer&) = delete;

    int Port() const { return m_nPort; }
    // Waits for the peer to end and returns every byte it read.
    std::string Finish();

private:
    void Run();

    std::vector<ProxyScriptStep> m_script;
    bool m_bCloseAtEnd;
    int m_nPort = 0;
    SOCKET m_listener;
    std::string m_received;
    std::thread m_thread;
};
