#pragma once
// CMsgSocket: the client's TCP endpoint to the game server.
//
// One socket, one worker thread with a hidden window ("Zkm Socket Window")
// that receives the socket's WSAAsyncSelect notifications, and a table of
// connection entries (in this system exactly one). Requests go out as
// encoded, chunked packets; the calling thread may wait for the reply (it
// blocks without pumping messages). Everything the server pushes, and the
// socket's own "closed" and "error" events, reach the one receiver (a window
// or a thread) as WM_SOCKET_EVENT with heap records (net/win/SocketEvent.h).
//
// Threads: the worker reads, reassembles and delivers, and never waits for
// the sender. Close stops the worker and waits for it, wakes waiting senders
// (their time-out flag set) and waits for them to leave before it frees the
// connection entries, so no thread ever uses a freed entry or event.

#include "net/PacketReceiver.h"
#include "net/win/SocketEvent.h"
#include "platform/mfc/core/Containers.h"
#include "support/CritSec.h"

#include <winsock2.h>

struct ConnectionEntry;

class CMsgSocket {
public:
    // The key is not owned and must outlive the socket.
    CMsgSocket(const uint8_t* pKey, int nKeyBits, uint32_t nCipherMode, uint32_t nCompressMode,
               int bChecksum, uint32_t nChunkMax);
    virtual ~CMsgSocket();
    CMsgSocket(const CMsgSocket&) = delete;
    CMsgSocket& operator=(const CMsgSocket&) = delete;

    // Creates a TCP socket and connects it within nConnectSeconds, then Create.
    // Exactly one receiver: hNotifyWnd when set, else dwNotifyThread.
    virtual int Connect(const char* pszHost, int nPort, int nConnectSeconds, HWND hNotifyWnd,
                        DWORD dwNotifyThread, int bWaitGreeting, const void* pBlock, int nBlockLen,
                        DWORD dwGreetingMs);
    // Stops the worker, wakes and waits out the senders, closes the socket and
    // frees the connections; the object may be created again. 1 when there
    // were connections to free. Never called from the worker; a derived class
    // closes in its own destructor, before the worker could reach its overrides.
    virtual int Close();
    // Takes over a socket that is already connected (after a proxy hand-shake).
    virtual int Attach(SOCKET s, HWND hNotifyWnd, DWORD dwNotifyThread, int bWaitGreeting,
                       const void* pBlock, int nBlockLen, DWORD dwGreetingMs, const char* pszHost,
                       int nPort, int nConnectSeconds);

    // Sends pRequest; with pContext->bNeedEcho waits up to dwTimeoutMs for its
    // own reply, which is moved into pReply. 0 with *pTimedOut 0 when the send
    // was refused or failed; 0 with *pTimedOut 1 when no reply came in time or
    // the socket closed meanwhile. Overrides of 0 keep the socket's codec
    // settings. A null host with port 0 uses the first connection.
    virtual int SendRequestWait(const MsgContext* pContext, const RequestRecord* pRequest,
                                RequestRecord* pReply, int* pTimedOut, DWORD dwTimeoutMs,
                                uint32_t nCipherOverride, uint32_t nCompressOverride, int bForceCrc,
                                const char* pszHost, int nPort);

    virtual SOCKET GetSocket() const { return m_hSocket; }
    virtual LONG GetId() const;
    virtual void SetId(LONG nId);
    virtual int IsConnected() const;
    virtual int SetCodec(const uint8_t* pKey, int nKeyBits, uint32_t nCipherMode, uint32_t nCompressMode);

protected:
    friend struct ConnectionEntry;

    virtual int Create(SOCKET s, HWND hNotifyWnd, DWORD dwNotifyThread, int bWaitGreeting,
                       const void* pBlock, int nBlockLen, DWORD dwGreetingMs, const char* pszHost,
                       int nPort, int nConnectSeconds, int bSkipConnect);
    virtual void BlockConnections();
    virtual int RemoveAllConnections();
    virtual int AddConnection(const char* pszHost, int nPort);
    virtual ConnectionEntry* FindConnection(const char* pszHost, int nPort);
    virtual SOCKET CreateSocket();
    virtual int ConnectSocket(const char* pszHost, int nPort, int nConnectSeconds, int bSkip);
    virtual HWND CreateSocketWindow();
    virtual int WaitThreadReady();
    virtual unsigned ThreadMain();

    // Receive side, on the worker thread.
    virtual void DeliverMessage(MsgContext* pContext, RequestRecord* pRecord);
    virtual void SignalGreeting(ConnectionEntry* pEntry);
    virtual void NotifyError();
    virtual void NotifyClosed();
    virtual int OnRead();
    virtual void OnWritable();
    virtual int GetReadSize() const { return 4096; }
    // Raw bytes of an entry before they reach its receiver; 1 when consumed.
    virtual int OnRawData(ConnectionEntry* pEntry, const uint8_t* pData, int n);

    // Send side.
    virtual int SendMessage(const CByteBuffer& chunks, int bNeedEcho, int bForceCrc,
                            ConnectionEntry* pEntry, uint32_t* pSequence);
    virtual int SendRaw(const void* pBlock, int nLength);
    virtual uint32_t SendAll(CByteBuffer& buffer);
    virtual int Send(const void* pData, int n);
    virtual int Recv(void* pData, int n);
    virtual int WaitConnectionEvent(DWORD dwTimeoutMs, const char* pszHost, int nPort);

    // Awaits the reply to nSequence on the entry (0: awaits none).
    virtual void ArmReply(uint32_t nSequence, ConnectionEntry* pEntry);

private:
    class CSendGuard;

    static unsigned __stdcall SocketThreadProc(void* pParam);
    CodecSettings GetCodecSettings() const;
    int EncodeRequest(const RequestRecord& request, uint32_t nCipherOverride,
                      uint32_t nCompressOverride, CByteBuffer& out) const;
    int WaitReply(ConnectionEntry* pEntry, uint32_t nSequence, DWORD dwTimeoutMs, RequestRecord* pReply);
    void PostLocalEvent(uint32_t nRequest);
    void HandleSocketNotify(LPARAM lParam);
    // The entry of host and port, else the first one; the table lock is held.
    ConnectionEntry* FindConnectionLocked(const char* pszHost, int nPort);
    ConnectionEntry* AcquireConnection(const char* pszHost, int nPort);
    void ReleaseConnection();
    void WaitForSenders();
    void CloseEvents();

    SOCKET m_hSocket;
    volatile LONG m_nId;
    mutable CCritSec m_codecLock;
    CodecSettings m_codec;
    int m_bChecksum;
    uint32_t m_nChunkMax;
    int m_bWaitGreeting;
    PostTarget m_target;
    HANDLE m_hThread;
    HANDLE m_hStopEvent;
    HANDLE m_hWritableEvent;
    HWND m_hWnd;
    HANDLE m_hReadyEvent;
    CCritSec m_tableLock;
    CMapStringToPtr m_connections;
    bool m_bClosing;  // under the table lock: no sender may take an entry
    volatile LONG m_nSendsInFlight;
    CCritSec m_sendLock;  // the packets of one message are never interleaved with another's
};
