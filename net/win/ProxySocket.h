#pragma once
// CProxySocket: an asynchronous TCP socket that reaches its destination
// directly or through a SOCKS4, SOCKS4A, SOCKS5 or HTTP CONNECT proxy. The
// handshake (net/ProxyHandshake.h) runs inside the socket's own handlers and
// is hidden from the owner: Send and Receive fail with WSAEWOULDBLOCK until
// the tunnel stands, and then OnSend(0) tells the owner, as a write
// notification does for a direct connection.
//
// Listening through a SOCKS proxy (its BIND command): ListenViaProxy asks
// the proxy to take one connection from a given peer; OnListenFinished
// tells where the proxy listens, and OnAccept(0) that the peer has connected,
// after which Accept moves the connection to the owner's socket.
//
// CProxyConnector: the blocking connect of the server connection. It pumps
// the calling thread's messages (the socket's handlers run inside that loop)
// until the tunnel stands, the connect or the handshake fails, or one fixed
// deadline passes. The caller must not re-enter it from a message it dispatches.

#include "net/ProxyHandshake.h"
#include "platform/mfc/win/AsyncSocket.h"

class CProxySocket : public CAsyncSocket {
public:
    CProxySocket() = default;
    ~CProxySocket() override = default;

    void SetProxyType(int nType);
    void SetProxy(int nType, const char* pszHost, int nPort);
    void SetProxy(int nType, const char* pszHost, int nPort, const char* pszUser, const char* pszPassword);

    void Close() override;
    int Send(const void* pData, int nLength, int nFlags = 0) override;
    int Receive(void* pData, int nLength, int nFlags = 0) override;
    BOOL Connect(const SOCKADDR* pAddress, int nLength) override;
    // A name that does not resolve here goes to the proxy as a name (not for
    // SOCKS4: last error 7, WSAEINVAL).
    BOOL Connect(const char* pszHost, UINT nPort) override;
    // Through a proxy, hands this socket's connection to rConnectedSocket
    // (notified for all six events); without one, a plain accept.
    BOOL Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* pAddress = nullptr, int* pAddressLength = nullptr) override;
    // Asks the proxy to listen for one connection from dwPeerAddress (IPv4,
    // network order). TRUE while the connection to the proxy is on its way.
    virtual BOOL ListenViaProxy(DWORD dwPeerAddress);
    // Listens on the socket itself, backlog 5.
    virtual BOOL Listen();

    int GetLastProxyError() const { return m_nLastError; }
    // 1 while the proxy connection or its handshake is on its way.
    int IsHandshaking() const { return m_nOperation != 0; }

protected:
    void OnConnect(int nErrorCode) override;
    void OnReceive(int nErrorCode) override;
    void OnClose(int nErrorCode) override;
    // The handshake failed; the socket is closed and the last error set.
    virtual void OnProxyFailed(int nOperation) = 0;
    // The proxy listens for the peer at this address and port (network order).
    virtual void OnListenFinished(DWORD dwAddress, WORD nPort) = 0;

private:
    enum { OPERATION_NONE = 0, OPERATION_CONNECT = 1, OPERATION_LISTEN = 2 };

    int ConnectToProxy(int nOperation);
    void ReportListening();
    void ReadHandshake();
    int SendHandshakeOutput();
    void FailProxy(int nError);
    void ClearState();

    ProxyConfig m_config;
    ProxyTarget m_target;
    CProxyHandshake m_handshake;
    int m_nStep = 0;  // 0 until the first message went out
    int m_nOperation = OPERATION_NONE;
    int m_nLastError = PROXY_ERR_NONE;
};

class CProxyConnector : public CProxySocket {
public:
    // TRUE when the connection stands; the owner may then Detach its handle.
    // nReserved is not used.
    BOOL ConnectWithTimeout(const char* pszHost, int nPort, int nProxyType, const char* pszProxyHost,
                            int nProxyPort, const char* pszUser, const char* pszPassword,
                            int nTimeoutSeconds, int nReserved);
    BOOL ConnectWithTimeoutMs(const char* pszHost, int nPort, int nProxyType, const char* pszProxyHost,
                              int nProxyPort, const char* pszUser, const char* pszPassword,
                              DWORD dwTimeoutMs);

protected:
    void OnConnect(int nErrorCode) override;
    void OnSend(int nErrorCode) override;
    void OnProxyFailed(int nOperation) override;
    void OnListenFinished(DWORD, WORD) override {}

private:
    enum { CONNECT_PENDING, CONNECT_READY, CONNECT_FAILED };

    int SetProxyOfType(int nType, const char* pszProxyHost, int nProxyPort, const char* pszUser,
                       const char* pszPassword);
    BOOL WaitConnected(DWORD dwTimeoutMs);

    int m_nWait = CONNECT_PENDING;
};
