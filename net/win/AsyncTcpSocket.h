#pragma once
// CAsyncTcpSocket: a non-blocking TCP socket whose notifications (connect,
// read, write, close) reach its virtual handlers on the thread that created
// it, through a hidden message-only window of that thread. The handlers run
// when that thread dispatches its messages.

#include "platform/mfc/core/Types.h"

#include <winsock2.h>

class CAsyncTcpSocket {
public:
    CAsyncTcpSocket();
    virtual ~CAsyncTcpSocket();
    CAsyncTcpSocket(const CAsyncTcpSocket&) = delete;
    CAsyncTcpSocket& operator=(const CAsyncTcpSocket&) = delete;

    // A new stream socket registered for all notifications; closes an old one.
    virtual BOOL Create();
    // Starts the connect: FALSE with WSAEWOULDBLOCK while it is on its way
    // (OnConnect tells the outcome), FALSE with another error when it failed.
    virtual BOOL Connect(const SOCKADDR* pAddress, int nLength);
    virtual int Send(const void* pData, int nLength);
    virtual int Receive(void* pData, int nLength);
    virtual void Close();
    // Hands the socket to a new owner: no more notifications reach this object.
    SOCKET Detach();
    SOCKET GetSocket() const { return m_hSocket; }

protected:
    virtual void OnConnect(int nErrorCode);
    virtual void OnReceive(int nErrorCode);
    virtual void OnSend(int nErrorCode);
    virtual void OnClose(int nErrorCode);

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam);
    void OnNotify(SOCKET s, LPARAM lParam);

    SOCKET m_hSocket;
    HWND m_hWnd;
};
