/*
 * Plays the proxy's side of a scripted exchange on a thread of its own, which the constructor
 * starts and which gathers the client's bytes in m_received until Finish joins it.
 */
#include "tests/net/win/ProxyPeer.h"

#include "tests/net/win/LoopbackListener.h"

namespace {

bool ReadExactly(SOCKET s, size_t n, std::string& out)
{
    char piece[512];
    while (n > 0) {
        // Asks for at most the n bytes still due, so whatever the client sent beyond them stays
        // queued for the next step.
        const int r = recv(s, piece, static_cast<int>(n < sizeof piece ? n : sizeof piece), 0);
        if (r <= 0)
            return false;
        out.append(piece, static_cast<size_t>(r));
        n -= static_cast<size_t>(r);
    }
    return true;
}

} // namespace

CProxyPeer::CProxyPeer(std::vector<ProxyScriptStep> script, bool bCloseAtEnd)
    : m_script(std::move(script)), m_bCloseAtEnd(bCloseAtEnd), m_listener(ListenOnLoopback(&m_nPort))
{
    // Started in the body, when the script, the listener and m_received that Run uses are all
    // built.
    m_thread = std::thread(&CProxyPeer::Run, this);
}

CProxyPeer::~CProxyPeer()
{
    // The join comes first, since Run may still be waiting on this listener.
    Finish();
    closesocket(m_listener);
}

std::string CProxyPeer::Finish()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_received;
}

void CProxyPeer::Run()
{
    const SOCKET s = AcceptWithin(m_listener);
    if (s == INVALID_SOCKET)
        return;
    bool ok = true;
    for (const ProxyScriptStep& step : m_script) {
        ok = ReadExactly(s, step.nRead, m_received);
        if (!ok)
            break;
        if (!step.reply.empty())
            send(s, step.reply.data(), static_cast<int>(step.reply.size()), 0);
    }
    if (ok && !m_bCloseAtEnd) {
        char piece[512];
        for (int r; (r = recv(s, piece, sizeof piece, 0)) > 0;)
            m_received.append(piece, static_cast<size_t>(r));
    }
    closesocket(s);
}
