/*
 * Turns WinSock notifications into virtual calls on socket objects. Attaching a handle enters it
 * in a map and asks WinSock to post its events to a hidden window; when the message loop
 * dispatches one, the window procedure finds the object by handle and calls the matching handler.
 * Map and window belong to one thread, so a socket has to be attached, select its events and be
 * closed or detached on the same thread, and that thread must pump messages. Closing and detaching
 * take the entry out of the map before the handle leaves the object.
 */
#include "platform/mfc/win/AsyncSocket.h"

#include <ws2tcpip.h>

#include <cassert>
#include <cstring>
#include <vector>
#include <map>
#include <mutex>

namespace {

// The notification of the hidden window; the class is ours alone, so the
// number cannot meet a program message.
const UINT WM_SOCKET_SELECT = WM_USER + 1;
const wchar_t kNotifyClass[] = L"VmbqSocketNotify";

// Needs no lock because each thread has its own copy. The map holds plain pointers and owns no
// socket; an object leaves it through Unregister, which its destructor reaches by way of Close.
struct SocketThreadState {
    HWND hNotifyWnd = nullptr;
    std::map<SOCKET, CAsyncSocket*> sockets;
    // Runs at the end of the thread that made the window, which matters because DestroyWindow
    // fails when called from another thread.
    ~SocketThreadState()
    {
        if (hNotifyWnd)
            ::DestroyWindow(hNotifyWnd);
    }
};

thread_local SocketThreadState t_state;

bool FillAddress(const char* lpszAddress, UINT nPort, sockaddr_in* pAddress)
{
    std::memset(pAddress, 0, sizeof(*pAddress));
    pAddress->sin_family = AF_INET;
    pAddress->sin_port = ::htons(static_cast<u_short>(nPort));
    if (!lpszAddress) {
        pAddress->sin_addr.s_addr = ::htonl(INADDR_ANY);
        return true;
    }
    // inet_addr answers INADDR_NONE for text that is not a dotted address; such text is then
    // looked up as a host name.
    pAddress->sin_addr.s_addr = ::inet_addr(lpszAddress);
    if (pAddress->sin_addr.s_addr != INADDR_NONE)
        return true;
    const hostent* host = ::gethostbyname(lpszAddress);
    // A failed lookup is reported as WSAEINVAL, replacing the resolver's own error code.
    if (!host || host->h_addrtype != AF_INET || !host->h_addr_list[0]) {
        ::WSASetLastError(WSAEINVAL);
        return false;
    }
    std::memcpy(&pAddress->sin_addr, host->h_addr_list[0], sizeof(pAddress->sin_addr));
    return true;
}

}  // namespace

LRESULT CALLBACK AfxSocketWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_SOCKET_SELECT)
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    const auto it = t_state.sockets.find(static_cast<SOCKET>(wParam));
    if (it == t_state.sockets.end())
        return 0;
    CAsyncSocket* pSocket = it->second;
    const int nError = WSAGETSELECTERROR(lParam);
    // pSocket is not touched after its handler returns, so a handler may close the socket.
    switch (WSAGETSELECTEVENT(lParam)) {
    case FD_READ: pSocket->OnReceive(nError); break;
    case FD_WRITE: pSocket->OnSend(nError); break;
    case FD_OOB: pSocket->OnOutOfBandData(nError); break;
    case FD_ACCEPT: pSocket->OnAccept(nError); break;
    case FD_CONNECT: pSocket->OnConnect(nError); break;
    case FD_CLOSE: pSocket->OnClose(nError); break;
    default: break;
    }
    return 0;
}

BOOL AfxSocketInit()
{
    // The static runs WSAStartup on the first call, even if several threads arrive together. A
    // failure is remembered too and is not retried.
    static const int result = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data);
    }();
    return result == 0;
}

// Inside a destructor the virtual call resolves to CAsyncSocket::Close, so a derived override of
// Close does not run here.
CAsyncSocket::~CAsyncSocket()
{
    Close();
}

void CAsyncSocket::Register()
{
    if (!t_state.hNotifyWnd) {
        // The window class is registered once for the process, while the window is made once per
        // thread.
        static std::once_flag once;
        std::call_once(once, [] {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof(wc);
            wc.lpfnWndProc = &AfxSocketWndProc;
            wc.hInstance = ::GetModuleHandleW(nullptr);
            wc.lpszClassName = kNotifyClass;
            ::RegisterClassExW(&wc);
        });
        // HWND_MESSAGE makes a message-only window: it is not shown and gets no broadcasts, but
        // the messages posted to it still need a message loop.
        t_state.hNotifyWnd = ::CreateWindowExW(0, kNotifyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                               nullptr, ::GetModuleHandleW(nullptr), nullptr);
    }
    t_state.sockets[m_hSocket] = this;
}

// Also drops the notifications of this socket still queued for the thread's
// window: WinSock reuses handle values, and a queued FD_CLOSE of a closed
// socket must not reach the next socket that gets the same handle. The other
// sockets' notifications are queued again in their order.
void CAsyncSocket::Unregister()
{
    // The pointer is compared as well, so an entry that has passed to another object under the
    // same handle stays.
    const auto it = t_state.sockets.find(m_hSocket);
    if (it != t_state.sockets.end() && it->second == this)
        t_state.sockets.erase(it);
    if (!t_state.hNotifyWnd)
        return;
    ::WSAAsyncSelect(m_hSocket, t_state.hNotifyWnd, 0, 0);
    // The zero event mask above stops new notifications first; otherwise more could arrive while
    // the queue is being emptied.
    std::vector<MSG> others;
    MSG msg;
    while (::PeekMessageW(&msg, t_state.hNotifyWnd, WM_SOCKET_SELECT, WM_SOCKET_SELECT, PM_REMOVE))
        if (static_cast<SOCKET>(msg.wParam) != m_hSocket)
            others.push_back(msg);
    for (const MSG& other : others)
        ::PostMessageW(t_state.hNotifyWnd, other.message, other.wParam, other.lParam);
}

BOOL CAsyncSocket::Create(UINT nSocketPort, int nSocketType, long lEvent,
                          const char* lpszSocketAddress)
{
    assert(m_hSocket == INVALID_SOCKET && "Create on a socket that is already open");
    if (!AfxSocketInit())
        return FALSE;
    const SOCKET hSocket = ::socket(AF_INET, nSocketType, 0);
    if (hSocket == INVALID_SOCKET)
        return FALSE;
    if (!Attach(hSocket, lEvent) || !Bind(nSocketPort, lpszSocketAddress)) {
        // The error is saved before Close, whose own WinSock calls could overwrite the reason the
        // caller will ask for.
        const int nError = GetLastError();
        Close();
        ::WSASetLastError(nError);
        return FALSE;
    }
    return TRUE;
}

// The object holds the handle from here on, even if AsyncSelect fails and FALSE is returned; Close
// or the destructor then frees it.
BOOL CAsyncSocket::Attach(SOCKET hSocket, long lEvent)
{
    assert(m_hSocket == INVALID_SOCKET && "Attach over a socket still held");
    if (hSocket == INVALID_SOCKET)
        return FALSE;
    m_hSocket = hSocket;
    // Must come before AsyncSelect, which needs the window that Register creates.
    Register();
    return AsyncSelect(lEvent);
}

// Hands the open socket to the caller. WSAAsyncSelect made it non-blocking, and it stays so after
// the notifications are cancelled.
SOCKET CAsyncSocket::Detach()
{
    if (m_hSocket != INVALID_SOCKET)
        Unregister();
    const SOCKET hSocket = m_hSocket;
    m_hSocket = INVALID_SOCKET;
    return hSocket;
}

void CAsyncSocket::Close()
{
    if (m_hSocket == INVALID_SOCKET)
        return;
    // Unregister needs the handle while it is still valid, and once closesocket returns WinSock
    // may give the same value to a new socket.
    Unregister();
    ::closesocket(m_hSocket);
    m_hSocket = INVALID_SOCKET;
}

// Replaces the earlier event selection of this socket instead of adding to it.
BOOL CAsyncSocket::AsyncSelect(long lEvent)
{
    assert(m_hSocket != INVALID_SOCKET);
    return ::WSAAsyncSelect(m_hSocket, t_state.hNotifyWnd, WM_SOCKET_SELECT, lEvent) == 0;
}

BOOL CAsyncSocket::Connect(const char* lpszHostAddress, UINT nHostPort)
{
    sockaddr_in address;
    if (!FillAddress(lpszHostAddress, nHostPort, &address))
        return FALSE;
    return Connect(reinterpret_cast<const SOCKADDR*>(&address), sizeof(address));
}

// On a non-blocking stream socket this normally returns FALSE with WSAEWOULDBLOCK; the outcome
// then arrives in OnConnect.
BOOL CAsyncSocket::Connect(const SOCKADDR* lpSockAddr, int nSockAddrLen)
{
    assert(m_hSocket != INVALID_SOCKET);
    return ::connect(m_hSocket, lpSockAddr, nSockAddrLen) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Bind(UINT nSocketPort, const char* lpszSocketAddress)
{
    assert(m_hSocket != INVALID_SOCKET);
    sockaddr_in address;
    if (!FillAddress(lpszSocketAddress, nSocketPort, &address))
        return FALSE;
    return ::bind(m_hSocket, reinterpret_cast<const SOCKADDR*>(&address), sizeof(address)) !=
           SOCKET_ERROR;
}

BOOL CAsyncSocket::Listen(int nConnectionBacklog)
{
    assert(m_hSocket != INVALID_SOCKET);
    return ::listen(m_hSocket, nConnectionBacklog) != SOCKET_ERROR;
}

BOOL CAsyncSocket::Accept(CAsyncSocket& rConnectedSocket, SOCKADDR* lpSockAddr,
                          int* lpSockAddrLen)
{
    assert(m_hSocket != INVALID_SOCKET);
    assert(rConnectedSocket.m_hSocket == INVALID_SOCKET && "Accept into an open socket");
    const SOCKET hSocket = ::accept(m_hSocket, lpSockAddr, lpSockAddrLen);
    if (hSocket == INVALID_SOCKET)
        return FALSE;
    // If this returns FALSE, rConnectedSocket already holds the new connection.
    return rConnectedSocket.Attach(hSocket);
}

// May accept fewer bytes than nBufLen; the caller keeps the rest. After WSAEWOULDBLOCK, OnSend
// tells when to try again.
int CAsyncSocket::Send(const void* lpBuf, int nBufLen, int nFlags)
{
    assert(m_hSocket != INVALID_SOCKET);
    return ::send(m_hSocket, static_cast<const char*>(lpBuf), nBufLen, nFlags);
}

// On a stream socket 0 means the peer has closed its side, not that data is still to come.
int CAsyncSocket::Receive(void* lpBuf, int nBufLen, int nFlags)
{
    assert(m_hSocket != INVALID_SOCKET);
    return ::recv(m_hSocket, static_cast<char*>(lpBuf), nBufLen, nFlags);
}

BOOL CAsyncSocket::ShutDown(int nHow)
{
    assert(m_hSocket != INVALID_SOCKET);
    return ::shutdown(m_hSocket, nHow) != SOCKET_ERROR;
}

BOOL CAsyncSocket::GetSockName(SOCKADDR* lpSockAddr, int* lpSockAddrLen) const
{
    assert(m_hSocket != INVALID_SOCKET);
    return ::getsockname(m_hSocket, lpSockAddr, lpSockAddrLen) != SOCKET_ERROR;
}

BOOL CAsyncSocket::GetPeerName(SOCKADDR* lpSockAddr, int* lpSockAddrLen) const
{
    assert(m_hSocket != INVALID_SOCKET);
    return ::getpeername(m_hSocket, lpSockAddr, lpSockAddrLen) != SOCKET_ERROR;
}

BOOL CAsyncSocket::SetSockOpt(int nOptionName, const void* lpOptionValue, int nOptionLen,
                              int nLevel)
{
    assert(m_hSocket != INVALID_SOCKET);
    return ::setsockopt(m_hSocket, nLevel, nOptionName, static_cast<const char*>(lpOptionValue),
                        nOptionLen) != SOCKET_ERROR;
}

void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnSend(int) {}
void CAsyncSocket::OnOutOfBandData(int) {}
void CAsyncSocket::OnAccept(int) {}
void CAsyncSocket::OnConnect(int) {}
void CAsyncSocket::OnClose(int) {}
