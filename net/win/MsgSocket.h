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
// the sender. Close gives the worker 200 ms to end and waiting senders
// (woken, their time-out flag set) 3 s to leave. A worker or sender that is
// still running then is logged and left: the socket, events and connection
// entries it uses are kept until it has ended (checked at every Close, and
// the destructor waits for it), so no thread ever uses a freed entry or event.
//
// Every step below is a virtual operation a subclass may hook; the packet
// rules themselves live in net/PacketReceiver.h and net/Packet.h.

#include "net/PacketReceiver.h"
#include "net/win/SocketEvent.h"
#include "platform/mfc/core/Containers.h"
#include "support/CritSec.h"

#include <winsock2.h>

#include <vector>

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
    // Stops the worker, wakes and waits out the senders (bounded, see above),
    // closes the socket and frees the connections; the object may be created
    // again. 1 when there were connections to free. Never called from the
    // worker; a derived class closes in its own destructor, before the worker
    // could reach its overrides.
    virtual int Close();
    // Takes over a socket that is already connected (after a proxy hand-shake).
    virtual int Attach(SOCKET s, HWND hNotifyWnd, DWORD dwNotifyThread, int bWaitGreeting,
                       const void* pBlock, int nBlockLen, DWORD dwGreetingMs, const char* pszHost,
                       int nPort, int nConnectSeconds);

    // Sends pRequest; with pContext->bNeedEcho waits up to dwTimeoutMs for its
    // own reply, which is moved into pReply. 0 with *pTimedOut 0 when the send
    // was refused or failed; 0 with *pTimedOut 1 when no reply came in time or
    // the socket closed meanwhile (Close, the peer hanging up or a socket
    // error end the wait at once; IsLost tells the last two apart).
    // Overrides of 0 keep the socket's codec settings. A null host with port
    // 0 uses the first connection.
    virtual int SendRequestWait(const MsgContext* pContext, const RequestRecord* pRequest,
                                RequestRecord* pReply, int* pTimedOut, DWORD dwTimeoutMs,
                                uint32_t nCipherOverride, uint32_t nCompressOverride, int bForceCrc,
                                const char* pszHost, int nPort);

    virtual SOCKET GetSocket() const { return m_hSocket; }
    virtual LONG GetId() const;
    virtual void SetId(LONG nId);
    virtual int IsConnected() const;
    // 1 once the peer has hung up or the stream has failed (until Close).
    int IsLost();
    virtual int SetCodec(const uint8_t* pKey, int nKeyBits, uint32_t nCipherMode, uint32_t nCompressMode);

    // Bytes received and read notifications since Create (zeroed by Close).
    LONG GetBytesReceived() const;
    LONG GetReadCount() const;

protected:
    friend struct ConnectionEntry;

    virtual int Create(SOCKET s, HWND hNotifyWnd, DWORD dwNotifyThread, int bWaitGreeting,
                       const void* pBlock, int nBlockLen, DWORD dwGreetingMs, const char* pszHost,
                       int nPort, int nConnectSeconds, int bSkipConnect);

    // Connection table (under the table lock). Find: the entry of host and
    // port, else the first one; its key into pKey when given.
    virtual void BlockConnections();
    virtual int RemoveAllConnections();
    virtual int AddConnection(const char* pszHost, int nPort);
    virtual ConnectionEntry* FindConnection(const char* pszHost, int nPort, CString* pKey = nullptr);
    virtual ConnectionEntry* GetFirstConnection(CString* pKey);
    // Files pEntry under host and port; an entry already there is freed.
    virtual void SetConnection(const char* pszHost, int nPort, ConnectionEntry* pEntry);

    virtual SOCKET CreateSocket();
    virtual int ConnectSocket(const char* pszHost, int nPort, int nConnectSeconds, int bSkip);
    // Binds the socket to a local address (an empty host: any). 1 or 0.
    virtual int Bind(const char* pszHost, int nPort);
    virtual HWND CreateSocketWindow();
    // Pings the worker with WM_SOCKET_READY until it answers; 0 when it ends,
    // the socket stops, or it has no message queue after 51 tries.
    virtual int WaitThreadReady(DWORD dwThreadId);
    virtual unsigned ThreadMain();

    // Receive side, on the worker thread.
    virtual int ValidatePacket(ConnectionEntry* pEntry, const uint8_t* pPacket, uint32_t nSize);
    virtual int DispatchPacket(ConnectionEntry* pEntry, const uint8_t* pPacket, uint32_t nSize);
    virtual void DeliverMessage(MsgContext* pContext, RequestRecord* pRecord);
    // The reply to nSequence is stored in the entry's slot: wake the sender.
    virtual void DeliverReply(ConnectionEntry* pEntry, uint32_t nSequence);
    virtual void NotifyError();
    virtual void NotifyClosed();
    virtual int OnRead();
    virtual void OnWritable();

    // Send side. pSequence receives the message's sequence.
    virtual int SendMessage(const CByteBuffer& chunks, int bNeedEcho, int bForceCrc, const char* pszHost,
                            int nPort, uint32_t* pSequence = nullptr);
    virtual int SendPacket(const uint8_t* pChunk, uint32_t nLength, const PacketHeader& header, int bForceCrc,
                           const char* pszHost, int nPort);
    // [u32 length][block], without a packet header.
    virtual int SendRaw(const void* pBlock, int nLength, const char* pszHost, int nPort);
    virtual int Recv(void* pData, int n);
    virtual int Send(const void* pData, int n);
    // Everything the socket holds now, in GetReadSize() pieces, into out.
    virtual uint32_t ReadAll(CByteBuffer& out);
    // Bytes sent; waits out WSAEWOULDBLOCK up to 1000 ms at a time.
    virtual uint32_t SendAll(CByteBuffer& buffer, const char* pszHost, int nPort);
    virtual int GetReadSize() const { return 4096; }
    // Raw bytes of an entry before they reach its receiver; 1 when consumed.
    virtual int OnRawData(ConnectionEntry* pEntry, const uint8_t* pData, int n);

    // Awaits the reply to nSequence on the entry (0: awaits none).
    virtual void ArmReply(uint32_t nSequence, ConnectionEntry* pEntry);
    virtual void GetReplyState(uint32_t* pExpected, uint32_t* pTaken, ConnectionEntry* pEntry);
    virtual int AppendFragment(CByteBuffer& buffer, const uint8_t* pChunk, uint32_t n, uint32_t nMessageMax);
    virtual int WaitConnectionEvent(DWORD dwTimeoutMs, const char* pszHost, int nPort);
    virtual void SignalGreeting(ConnectionEntry* pEntry);
    virtual int Split(CByteBuffer& src, CByteBuffer& dst);
    virtual int Join(CByteBuffer& src, CByteBuffer& dst);

    // How long Close gives the worker and the senders; a test may shorten them.
    void SetCloseLimits(DWORD dwWorkerMs, DWORD dwSendersMs);

private:
    class CSendGuard;
    struct LeftOver;

    static unsigned __stdcall SocketThreadProc(void* pParam);
    CodecSettings GetCodecSettings() const;
    int EncodeRequest(const RequestRecord& request, uint32_t nCipherOverride,
                      uint32_t nCompressOverride, CByteBuffer& out) const;
    int WaitReply(ConnectionEntry* pEntry, uint32_t nSequence, DWORD dwTimeoutMs, RequestRecord* pReply);
    void PostLocalEvent(uint32_t nRequest);
    void HandleSocketNotify(LPARAM lParam);
    ConnectionEntry* FindConnectionLocked(const char* pszHost, int nPort, CString* pKey);
    ConnectionEntry* AcquireConnection(const char* pszHost, int nPort);
    void ReleaseConnection();
    bool WaitForWorker();
    bool WaitForSenders();
    void LeaveBehind();
    void FreeEndedLeftOvers(DWORD dwWaitMs);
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
    volatile LONG m_nBytesReceived;
    volatile LONG m_nReadCount;
    CCritSec m_tableLock;
    CMapStringToPtr m_connections;
    bool m_bClosing;  // under the table lock: no sender may take an entry
    volatile LONG m_nSendsInFlight;
    CCritSec m_sendLock;  // the packets of one message are never interleaved with another's
    DWORD m_dwWorkerWaitMs;
    DWORD m_dwSendersWaitMs;
    std::vector<LeftOver*> m_leftOvers;  // what a late worker or sender still uses
};
