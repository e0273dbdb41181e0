/*
 * Turns Winsock notifications into virtual calls through a message-only window. Create makes the
 * window once and ties each new socket to it with WSAAsyncSelect; WindowProc finds the object
 * through the window's user data, and OnNotify calls the matching handler. Winsock must already be
 * started, and the creating thread must dispatch messages, or no handler runs.
 */
#include "net/win/AsyncTcpSocket.h"

namespace {

const wchar_t NOTIFY_WINDOW_CLASS[] = L"Zkm Async Socket Window";
const UINT WM_ASYNC_SOCKET_NOTIFY = WM_USER + 1;
const long ALL_NOTIFICATIONS = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

bool RegisterNotifyClass(WNDPROC proc)
{
    // Runs once per process, and later calls get the stored result, even a failed one.
    static const bool registered = [proc] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = NOTIFY_WINDOW_CLASS;
        return RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

} // namespace

CAsyncTcpSocket::CAsyncTcpSocket() : m_hSocket(INVALID_SOCKET), m_hWnd(nullptr) {}

CAsyncTcpSocket::~CAsyncTcpSocket()
{
    // The socket goes before the window that its notifications are posted to.
    if (m_hSocket != INVALID_SOCKET)
        closesocket(m_hSocket);
    if (m_hWnd)
        DestroyWindow(m_hWnd);
}

BOOL CAsyncTcpSocket::Create()
{
    Close();
    // The window outlives Close and Detach and serves the next socket as well.
    if (!m_hWnd) {
        if (!RegisterNotifyClass(WindowProc))
            return FALSE;
        m_hWnd = CreateWindowExW(0, NOTIFY_WINDOW_CLASS, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        if (!m_hWnd)
            return FALSE;
        // Must be set before WSAAsyncSelect below, so that the first notification already finds
        // its object.
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    m_hSocket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_hSocket == INVALID_SOCKET)
        return FALSE;
    // This also switches the socket to non-blocking mode, which is why connect, send and recv can
    // fail with WSAEWOULDBLOCK.
    if (WSAAsyncSelect(m_hSocket, m_hWnd, WM_ASYNC_SOCKET_NOTIFY, ALL_NOTIFICATIONS) != 0) {
        Close();
        return FALSE;
    }
    return TRUE;
}

BOOL CAsyncTcpSocket::Connect(const SOCKADDR* pAddress, int nLength)
{
    return connect(m_hSocket, pAddress, nLength) == 0;
}

int CAsyncTcpSocket::Send(const void* pData, int nLength)
{
    return send(m_hSocket, static_cast<const char*>(pData), nLength, 0);
}

int CAsyncTcpSocket::Receive(void* pData, int nLength)
{
    return recv(m_hSocket, static_cast<char*>(pData), nLength, 0);
}

void CAsyncTcpSocket::Close()
{
    if (m_hSocket == INVALID_SOCKET)
        return;
    closesocket(m_hSocket);
    m_hSocket = INVALID_SOCKET;
}

SOCKET CAsyncTcpSocket::Detach()
{
    const SOCKET s = m_hSocket;
    // An event mask of 0 cancels further notifications but leaves the socket non-blocking for its
    // new owner.
    if (s != INVALID_SOCKET)
        WSAAsyncSelect(s, m_hWnd, 0, 0);
    m_hSocket = INVALID_SOCKET;
    return s;
}

// The default handlers do nothing; a derived class overrides those it needs.
void CAsyncTcpSocket::OnConnect(int) {}
void CAsyncTcpSocket::OnReceive(int) {}
void CAsyncTcpSocket::OnSend(int) {}
void CAsyncTcpSocket::OnClose(int) {}

LRESULT CALLBACK CAsyncTcpSocket::WindowProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (nMessage != WM_ASYNC_SOCKET_NOTIFY)
        return DefWindowProcW(hWnd, nMessage, wParam, lParam);
    auto* pSocket = reinterpret_cast<CAsyncTcpSocket*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (pSocket)
        pSocket->OnNotify(static_cast<SOCKET>(wParam), lParam);
    return 0;
}

// Notifications still queued for a socket closed or handed on are dropped.
void CAsyncTcpSocket::OnNotify(SOCKET s, LPARAM lParam)
{
    // Cancelling does not remove messages already posted, so the handle is compared with the
    // current one. After Close or Detach that is INVALID_SOCKET and nothing matches.
    if (s != m_hSocket)
        return;
    // Zero means success; otherwise it is the Winsock error, such as the reason a connect failed.
    const int nError = WSAGETSELECTERROR(lParam);
    switch (WSAGETSELECTEVENT(lParam)) {
    case FD_CONNECT:
        OnConnect(nError);
        break;
    case FD_READ:
        OnReceive(nError);
        break;
    case FD_WRITE:
        OnSend(nError);
        break;
    case FD_CLOSE:
        OnClose(nError);
        break;
    // FD_OOB and FD_ACCEPT are registered too but have no handler.
    default:
        break;
    }
}
