#include "tests/net/win/ProxyPeer.h"

namespace {

const DWORD kPeerWaitMs = 5000;

bool ReadExactly(SOCKET s, size_t n, std::string& out)
{
    char piece[512];
    while (n > 0) {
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
    : m_script(std::move(script)), m_bCloseAtEnd(bCloseAtEnd), m_listener(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP))
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        listen(m_listener, 1) == 0 &&
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        m_nPort = ntohs(address.sin_port);
    m_thread = std::thread(&CProxyPeer::Run, this);
}

CProxyPeer::~CProxyPeer()
{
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
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(m_listener, &readable);
    timeval limit = {static_cast<long>(kPeerWaitMs / 1000), 0};
    if (select(0, &readable, nullptr, nullptr, &limit) != 1)
        return;
    const SOCKET s = accept(m_listener, nullptr, nullptr);
    if (s == INVALID_SOCKET)
        return;
    const DWORD ms = kPeerWaitMs;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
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
