/*
 * Runs a proxy handshake inside an asynchronous socket's notification handlers, then leaves the
 * same connection to the owner's data. A connect or listen request stores the target, starts the
 * TCP connection to the proxy and records the operation; OnConnect sends the first message and
 * ReadHandshake feeds the answers in, until OnSend(0), OnAccept(0) or OnProxyFailed ends it. A
 * nonzero m_nOperation marks that whole span and holds off the owner's Send and Receive.
 * CProxyConnector makes this blocking: its loop dispatches messages while the handlers record the
 * outcome in m_nWait. Proxy settings must be in place before connecting.
 */
#include "net/win/ProxySocket.h"

#include "net/win/SocketUtil.h"
#include "support/Log.h"

#include <cstring>

namespace {

// Logs a socket failure and leaves its error code as the last error (the
// log's file calls may change it).
void LogSocketFailure(const char* pszWhat, int nError)
{
    ZkmLog("%s (socket error %d)", pszWhat, nError);
    WSASetLastError(nError);
}

} // namespace

// ---------------------------------------------------------------------------
// CProxySocket
// ---------------------------------------------------------------------------

void CProxySocket::SetProxyType(int nType)
{
    m_config.nType = nType;
}

void CProxySocket::SetProxy(int nType, const char* pszHost, int nPort)
{
    // A fresh config drops the credentials of an earlier call.
    m_config = ProxyConfig();
    m_config.nType = nType;
    m_config.strHost = pszHost ? pszHost : "";
    m_config.nPort = nPort;
}

void CProxySocket::SetProxy(int nType, const char* pszHost, int nPort, const char* pszUser,
                            const char* pszPassword)
{
    // Must come first: it resets the whole config, which would wipe credentials set before it.
    SetProxy(nType, pszHost, nPort);
    m_config.strUser = pszUser ? pszUser : "";
    m_config.strPassword = pszPassword ? pszPassword : "";
    // Set even when both strings are null or empty, so having credentials is kept apart from what
    // they contain.
    m_config.bHasCredentials = 1;
}

void CProxySocket::Close()
{
    ClearState();
    CAsyncSocket::Close();
}

int CProxySocket::Send(const void* pData, int nLength, int nFlags)
{
    // Send, Receive and the connect and listen calls reset the proxy error, so GetLastProxyError
    // has to be read before the next of them.
    m_nLastError = PROXY_ERR_NONE;
    // The handshake shares this connection, so the owner's bytes would land in the middle of it.
    // The handshake's own traffic calls the CAsyncSocket versions and passes by this check.
    if (IsHandshaking()) {
        WSASetLastError(WSAEWOULDBLOCK);
        return SOCKET_ERROR;
    }
    return CAsyncSocket::Send(pData, nLength, nFlags);
}

int CProxySocket::Receive(void* pData, int nLength, int nFlags)
{
    m_nLastError = PROXY_ERR_NONE;
    // A read by the owner now would take the proxy's answer away from ReadHandshake.
    if (IsHandshaking()) {
        WSASetLastError(WSAEWOULDBLOCK);
        return SOCKET_ERROR;
    }
    return CAsyncSocket::Receive(pData, nLength, nFlags);
}

BOOL CProxySocket::Connect(const SOCKADDR* pAddress, int nLength)
{
    m_nLastError = PROXY_ERR_NONE;
    if (m_config.nType == PROXY_NONE)
        return CAsyncSocket::Connect(pAddress, nLength);
    // The target holds an IPv4 address only. The length is tested first, so the family is read
    // only from a large enough structure.
    if (nLength < static_cast<int>(sizeof(sockaddr_in)) || pAddress->sa_family != AF_INET) {
        WSASetLastError(WSAEAFNOSUPPORT);
        return FALSE;
    }
    const auto* pIpv4 = reinterpret_cast<const sockaddr_in*>(pAddress);
    // Starting afresh removes the name left by an earlier connect.
    m_target = ProxyTarget();
    std::memcpy(m_target.abAddress, &pIpv4->sin_addr, sizeof m_target.abAddress);
    // The target keeps the port in host order: network bytes 01 BB become 443.
    m_target.nPort = ntohs(pIpv4->sin_port);
    if (!ConnectToProxy(OPERATION_CONNECT))
        return FALSE;
    // A connection under way is reported as an asynchronous connect does it, FALSE with
    // WSAEWOULDBLOCK; the caller has to look at the last error to tell it from a failure.
    WSASetLastError(WSAEWOULDBLOCK);
    return FALSE;
}

BOOL CProxySocket::Connect(const char* pszHost, UINT nPort)
{
    m_nLastError = PROXY_ERR_NONE;
    sockaddr_in address;
    const bool resolved = ResolveAddress(pszHost, nPort, &address) != 0;
    if (m_config.nType == PROXY_NONE || resolved) {
        if (!resolved)
            return FALSE;
        // Calls the address overload, which goes direct or through the proxy according to the
        // type.
        const BOOL bResult = Connect(reinterpret_cast<const SOCKADDR*>(&address), sizeof address);
        // The address overload has just reset m_target, so the name can be added only now. It
        // still reaches the handshake, which starts later in OnConnect. WSAEWOULDBLOCK counts as
        // started here.
        if (m_config.nType != PROXY_NONE && (bResult || WSAGetLastError() == WSAEWOULDBLOCK))
            m_target.strName = pszHost;
        return bResult;
    }
    if (m_config.nType == PROXY_SOCKS4) {
        m_nLastError = PROXY_ERR_UNRESOLVED;
        ZkmLog("proxy error %d: SOCKS4 cannot carry the destination name, which does not resolve", m_nLastError);
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    m_target = ProxyTarget();
    m_target.strName = pszHost;
    m_target.nPort = static_cast<uint16_t>(nPort);
    // On this path a started connection gives TRUE, while the address overload gives FALSE with
    // WSAEWOULDBLOCK; callers have to accept both, as ConnectWithTimeoutMs does.
    return ConnectToProxy(OPERATION_CONNECT) ? TRUE : FALSE;
}

BOOL CProxySocket::ListenViaProxy(DWORD dwPeerAddress)
{
    m_nLastError = PROXY_ERR_NONE;
    m_target = ProxyTarget();
    // Copied byte for byte, because the address is already in network order.
    std::memcpy(m_target.abAddress, &dwPeerAddress, sizeof m_target.abAddress);
    return ConnectToProxy(OPERATION_LISTEN) ? TRUE : FALSE;
}

BOOL CProxySocket::Listen()
{
    m_nLastError = PROXY_ERR_NONE;
    return CAsyncSocket::Listen(5);
}

BOOL CProxySocket::Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* pAddress, int* pAddressLength)
{
    if (m_config.nType == PROXY_NONE)
        return CAsyncSocket::Accept(rConnectedSocket, pAddress, pAddressLength);
    // The peer's traffic arrives on the connection already made to the proxy, so no new socket is
    // created: the handle moves over and this object is left without one. The address arguments
    // are not filled in on this path.
    const SOCKET hSocket = Detach();
    return hSocket != INVALID_SOCKET && rConnectedSocket.Attach(hSocket, kAllSocketEvents);
}

// 1 when the connection to the proxy is on its way.
int CProxySocket::ConnectToProxy(int nOperation)
{
    sockaddr_in proxy;
    if (!ResolveAddress(m_config.strHost, m_config.nPort, &proxy)) {
        m_nLastError = PROXY_ERR_CONNECT;
        LogSocketFailure("proxy error 1: the proxy's name does not resolve", WSAGetLastError());
        return 0;
    }
    if (!CAsyncSocket::Connect(reinterpret_cast<const SOCKADDR*>(&proxy), sizeof proxy) &&
        WSAGetLastError() != WSAEWOULDBLOCK) {
        m_nLastError = PROXY_ERR_CONNECT;
        LogSocketFailure("proxy error 1: the connection to the proxy cannot be started", WSAGetLastError());
        return 0;
    }
    // Set only once the connection has started, so a failed start does not mark a handshake as
    // running.
    m_nOperation = nOperation;
    m_nStep = 0;
    return 1;
}

void CProxySocket::OnConnect(int nErrorCode)
{
    m_nLastError = PROXY_ERR_NONE;
    CAsyncSocket::OnConnect(nErrorCode);
    // Clearing the state lifts the block on Send and Receive. OnProxyFailed is not called for this
    // failure; a derived class learns of it from its own OnConnect.
    if (nErrorCode != 0) {
        ClearState();
        return;
    }
    // A direct connection has no operation, and a nonzero step means the first message is already
    // out, so neither starts a handshake.
    if (m_nOperation == OPERATION_NONE || m_nStep != 0)
        return;
    m_handshake = CProxyHandshake();
    const int nCommand = m_nOperation == OPERATION_LISTEN ? PROXY_COMMAND_BIND : PROXY_COMMAND_CONNECT;
    if (!m_handshake.Start(m_config, m_target, nCommand)) {
        FailProxy(m_handshake.GetError());
        return;
    }
    // On failure FailProxy has already reset the step to 0, so it may be advanced only after a
    // successful send.
    if (SendHandshakeOutput())
        m_nStep = 1;
}

void CProxySocket::OnReceive(int nErrorCode)
{
    CAsyncSocket::OnReceive(nErrorCode);
    if (IsHandshaking())
        ReadHandshake();
}

// The proxy may close only after its last answer: what it sent is read first.
void CProxySocket::OnClose(int nErrorCode)
{
    CAsyncSocket::OnClose(nErrorCode);
    if (!IsHandshaking())
        return;
    ReadHandshake();
    // Reading may itself have completed or failed the handshake; only one still open is cut short
    // by the close.
    if (IsHandshaking()) {
        m_handshake.OnClosed();
        FailProxy(m_handshake.GetError());
    }
}

// Reads no byte past the proxy's answers: the rest belongs to the tunnel.
void CProxySocket::ReadHandshake()
{
    // The condition is tested on each round because a handler called from the loop may close the
    // socket.
    while (IsHandshaking()) {
        uint8_t piece[PROXY_NAME_MAX + 7];
        // Before the first message any byte is early; the handshake refuses it.
        const int nWanted = m_nStep == 0 ? 1 : m_handshake.GetWanted();
        // An answer longer than the buffer is taken in several rounds, with GetWanted asked again
        // before each.
        const int nTake = nWanted < static_cast<int>(sizeof piece) ? nWanted : static_cast<int>(sizeof piece);
        const int nRead = CAsyncSocket::Receive(piece, nTake);
        if (nRead == SOCKET_ERROR) {
            const int nError = WSAGetLastError();
            // Nothing more has arrived yet. Progress is kept in m_handshake, and the next
            // OnReceive carries on from there.
            if (nError == WSAEWOULDBLOCK)
                return;
            LogSocketFailure("proxy error 2: the proxy's answer cannot be received", nError);
            FailProxy(PROXY_ERR_REFUSED);
            return;
        }
        // Zero bytes mean that the proxy has closed its side, so the handshake is told of the end
        // instead of being fed.
        const int nStatus = nRead == 0 ? m_handshake.OnClosed() : m_handshake.Feed(piece, nRead);
        if (nStatus == PROXY_STEP_FAILED) {
            FailProxy(m_handshake.GetError());
            return;
        }
        // An answer can call for a further message, which goes out before the status is acted on.
        // On failure the socket is already closed, so the loop must end.
        if (!SendHandshakeOutput())
            return;
        if (nStatus == PROXY_STEP_LISTENING) {
            // The loop goes on after this: the same connection still has to bring the answer that
            // the peer has connected.
            ReportListening();
        } else if (nStatus == PROXY_STEP_DONE) {
            // Saved first, because ClearState resets m_nOperation. The state must be cleared
            // before the callback, or the owner's Send and Receive inside it would still be
            // refused and CProxyConnector::OnSend would not report the connection as ready.
            const bool bListening = m_nOperation == OPERATION_LISTEN;
            ClearState();
            if (bListening)
                OnAccept(0);
            else
                OnSend(0);
            // Any further bytes belong to the owner, so the loop must not read again.
            return;
        }
    }
}

// A bound address of 0.0.0.0 stands for the proxy's own.
void CProxySocket::ReportListening()
{
    DWORD dwAddress = 0;
    std::memcpy(&dwAddress, m_handshake.GetBoundAddress(), sizeof dwAddress);
    if (dwAddress == 0) {
        sockaddr_in proxy{};
        int nLength = sizeof proxy;
        // This socket is connected to the proxy, so its peer address is the proxy's.
        if (!GetPeerName(reinterpret_cast<SOCKADDR*>(&proxy), &nLength)) {
            LogSocketFailure("proxy error 2: the proxy's own address is unknown", WSAGetLastError());
            FailProxy(PROXY_ERR_REFUSED);
            return;
        }
        dwAddress = proxy.sin_addr.s_addr;
    }
    // The address is in network order already; the port is converted to match it.
    OnListenFinished(dwAddress, htons(m_handshake.GetBoundPort()));
}

// A handshake message counts as sent only when it went out whole.
int CProxySocket::SendHandshakeOutput()
{
    const CByteArray& output = m_handshake.GetOutput();
    const int nLength = static_cast<int>(output.GetSize());
    // No output means that this step has nothing to send, which counts as success.
    if (nLength == 0)
        return 1;
    if (CAsyncSocket::Send(output.GetData(), nLength) == nLength)
        return 1;
    LogSocketFailure("proxy error 2: a handshake message could not be sent whole", WSAGetLastError());
    FailProxy(PROXY_ERR_REFUSED);
    return 0;
}

void CProxySocket::FailProxy(int nError)
{
    // Saved because Close clears m_nOperation. The error code survives Close, so the owner can
    // read it in OnProxyFailed, which comes last.
    const int nOperation = m_nOperation;
    m_nLastError = nError;
    Close();
    OnProxyFailed(nOperation);
}

// Returns to idle, where IsHandshaking gives 0. The config, the target and the last proxy error
// are kept.
void CProxySocket::ClearState()
{
    m_nStep = 0;
    m_nOperation = OPERATION_NONE;
    m_handshake = CProxyHandshake();
}

// ---------------------------------------------------------------------------
// CProxyConnector
// ---------------------------------------------------------------------------

BOOL CProxyConnector::ConnectWithTimeout(const char* pszHost, int nPort, int nProxyType,
                                         const char* pszProxyHost, int nProxyPort, const char* pszUser,
                                         const char* pszPassword, int nTimeoutSeconds, int nReserved)
{
    (void)nReserved;
    // Zero or a negative number gives 0 ms, with which the wait handles the messages already
    // queued and then gives up. Otherwise 30 seconds become 30000.
    const DWORD dwTimeoutMs = nTimeoutSeconds > 0 ? static_cast<DWORD>(nTimeoutSeconds) * 1000 : 0;
    return ConnectWithTimeoutMs(pszHost, nPort, nProxyType, pszProxyHost, nProxyPort, pszUser, pszPassword,
                                dwTimeoutMs);
}

BOOL CProxyConnector::ConnectWithTimeoutMs(const char* pszHost, int nPort, int nProxyType,
                                           const char* pszProxyHost, int nProxyPort, const char* pszUser,
                                           const char* pszPassword, DWORD dwTimeoutMs)
{
    if (!SetProxyOfType(nProxyType, pszProxyHost, nProxyPort, pszUser, pszPassword))
        return FALSE;
    if (!Create()) {
        LogSocketFailure("the connection's socket cannot be created", WSAGetLastError());
        return FALSE;
    }
    // Wipes the outcome of an earlier attempt; it must precede Connect, after which handlers may
    // set it.
    m_nWait = CONNECT_PENDING;
    if (!Connect(pszHost, nPort) && WSAGetLastError() != WSAEWOULDBLOCK) {
        // Saved because logging and Close may change the last error.
        const int nError = WSAGetLastError();
        ZkmLog("connection to %s:%d cannot be started", pszHost ? pszHost : "", nPort);
        Close();
        WSASetLastError(nError);
        return FALSE;
    }
    return WaitConnected(dwTimeoutMs);
}

int CProxyConnector::SetProxyOfType(int nType, const char* pszProxyHost, int nProxyPort, const char* pszUser,
                                    const char* pszPassword)
{
    switch (nType) {
    case PROXY_NONE:
        SetProxyType(PROXY_NONE);
        return 1;
    case PROXY_SOCKS4:
    case PROXY_SOCKS4A:
        // A user name or password passed for these types is not used.
        SetProxy(nType, pszProxyHost, nProxyPort);
        return 1;
    case PROXY_SOCKS5:
    case PROXY_HTTP:
        // An empty user name still counts as credentials.
        if (pszUser)
            SetProxy(nType, pszProxyHost, nProxyPort, pszUser, pszPassword);
        else
            SetProxy(nType, pszProxyHost, nProxyPort);
        return 1;
    default:
        ZkmLog("proxy type %d is unknown", nType);
        return 0;
    }
}

// One deadline for the whole wait, whatever messages arrive meanwhile. A
// quit message ends the wait and is posted again for the caller's loop.
BOOL CProxyConnector::WaitConnected(DWORD dwTimeoutMs)
{
    const DWORD dwStart = GetTickCount();
    for (;;) {
        MSG msg;
        // Takes messages for all windows of the thread, not only the socket's. The outcome is
        // tested before each one, so once it is known the rest stay queued for the caller.
        while (m_nWait == CONNECT_PENDING && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                Close();
                PostQuitMessage(static_cast<int>(msg.wParam));
                return FALSE;
            }
            DispatchMessageW(&msg);
        }
        // Tested before the deadline, so a connection completed in this round counts even if the
        // time has just run out.
        if (m_nWait != CONNECT_PENDING)
            break;
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        const DWORD dwElapsed = GetTickCount() - dwStart;
        if (dwElapsed >= dwTimeoutMs) {
            ZkmLog("connection not ready within %lu ms", static_cast<unsigned long>(dwTimeoutMs));
            Close();
            return FALSE;
        }
        // Sleeps until new input or the end of the remaining time: with 1200 of 5000 ms gone, at
        // most 3800. The check above keeps the difference above zero.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, dwTimeoutMs - dwElapsed, QS_ALLINPUT);
    }
    if (m_nWait == CONNECT_READY)
        return TRUE;
    // A failed handshake has closed the socket already; a failed connect arrives here with it
    // still open.
    Close();
    return FALSE;
}

void CProxyConnector::OnConnect(int nErrorCode)
{
    CProxySocket::OnConnect(nErrorCode);
    // Only failure is recorded. Success is left to OnSend, since a handshake may still follow.
    if (nErrorCode != 0) {
        LogSocketFailure("the connection failed", nErrorCode);
        m_nWait = CONNECT_FAILED;
    }
}

// The tunnel stands when a write notification comes with no handshake left:
// the system's first one for a direct connection, the handshake's OnSend(0)
// through a proxy.
void CProxyConnector::OnSend(int nErrorCode)
{
    CProxySocket::OnSend(nErrorCode);
    // The write notification for the link to the proxy comes during the handshake and is ignored.
    // The pending test keeps a recorded failure from being overwritten.
    if (nErrorCode == 0 && !IsHandshaking() && m_nWait == CONNECT_PENDING && m_hSocket != INVALID_SOCKET)
        m_nWait = CONNECT_READY;
}

void CProxyConnector::OnProxyFailed(int)
{
    m_nWait = CONNECT_FAILED;
}
