// CAsyncSocket: a non-blocking WinSock socket whose events arrive as calls
// of its On* handlers on the thread that created or attached it. Each thread
// has one hidden window that WSAAsyncSelect notifies; the window finds the
// object by its socket handle, so an event for a socket already closed is
// dropped. Results follow WinSock: FALSE or SOCKET_ERROR, with the reason in
// GetLastError() (WSAEWOULDBLOCK for an operation still in progress).
#pragma once

#include <winsock2.h>
#include <windows.h>

const long kAllSocketEvents = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

class CAsyncSocket {
public:
    CAsyncSocket() = default;
    virtual ~CAsyncSocket();
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;

    SOCKET m_hSocket = INVALID_SOCKET;
    operator SOCKET() const { return m_hSocket; }

    // lpszSocketAddress: a dotted address to bind to, or null for any.
    BOOL Create(UINT nSocketPort = 0, int nSocketType = SOCK_STREAM,
                long lEvent = kAllSocketEvents, const char* lpszSocketAddress = nullptr);
    BOOL Attach(SOCKET hSocket, long lEvent = kAllSocketEvents);
    SOCKET Detach();
    virtual void Close();
    BOOL AsyncSelect(long lEvent = kAllSocketEvents);

    // A host name or dotted address; names are resolved here, blocking.
    virtual BOOL Connect(const char* lpszHostAddress, UINT nHostPort);
    virtual BOOL Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen);
    BOOL Bind(UINT nSocketPort, const char* lpszSocketAddress = nullptr);
    virtual BOOL Listen(int nConnectionBacklog = 5);
    // The new connection goes to rConnectedSocket, notified for all events.
    virtual BOOL Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr = nullptr,
                        int* lpSockAddrLen = nullptr);
    virtual int Send(const void* lpBuf, int nBufLen, int nFlags = 0);
    virtual int Receive(void* lpBuf, int nBufLen, int nFlags = 0);
    BOOL ShutDown(int nHow = SD_SEND);
    BOOL GetSockName(SOCKADDR* lpSockAddr, int* lpSockAddrLen) const;
    BOOL GetPeerName(SOCKADDR* lpSockAddr, int* lpSockAddrLen) const;
    BOOL SetSockOpt(int nOptionName, const void* lpOptionValue, int nOptionLen,
                    int nLevel = SOL_SOCKET);
    static int GetLastError() { return ::WSAGetLastError(); }

    // Event handlers; nErrorCode is 0 or the WinSock error of the event.
    virtual void OnReceive(int nErrorCode);
    virtual void OnSend(int nErrorCode);
    virtual void OnOutOfBandData(int nErrorCode);
    virtual void OnAccept(int nErrorCode);
    virtual void OnConnect(int nErrorCode);
    virtual void OnClose(int nErrorCode);

private:
    friend LRESULT CALLBACK AfxSocketWndProc(HWND, UINT, WPARAM, LPARAM);
    void Register();
    void Unregister();
};

// Starts WinSock (version 2.2) once for the process.
BOOL AfxSocketInit();
