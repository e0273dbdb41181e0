/*
 * Carries requests and replies over one TCP socket shared by a worker thread and the calling
 * threads. Create sets up the events, the socket and a connection entry before it starts the
 * worker, which turns socket notifications into reads, feeds the entry's receiver and posts the
 * results to the target window or thread. A sender takes a counted hold on the entry, encodes and
 * splits its message, arms the reply slot, sends the packets and sleeps on the entry's event until
 * the worker stores the reply. Close reverses this: it bars new holds, stops the worker, wakes the
 * senders, and frees the shared objects or parks them for later.
 */
#include "net/win/MsgSocket.h"

#include "net/Chunks.h"
#include "net/Packet.h"
#include "net/PacketCodec.h"
#include "net/Wire.h"
#include "net/win/SocketUtil.h"
#include "support/Log.h"

#include <process.h>

#include <vector>

// One peer of the socket: its receive side (with the reply slot), the event
// that wakes a waiting sender, and the per-connection counters.
struct ConnectionEntry : public IPacketEvents {
    // The reply event is manual-reset and starts unsignalled, so a signal that arrives before the
    // sender begins to wait is kept until a sender resets it.
    ConnectionEntry(CMsgSocket& owner, uint32_t nChunkMax)
        : m_owner(owner), m_hReplyEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          m_receiver(this, nChunkMax)
    {
    }
    ~ConnectionEntry() override { CloseHandle(m_hReplyEvent); }
    ConnectionEntry(const ConnectionEntry&) = delete;
    ConnectionEntry& operator=(const ConnectionEntry&) = delete;

    void OnMessage(MsgContext* pContext, RequestRecord* pRecord) override
    {
        m_owner.DeliverMessage(pContext, pRecord);
    }
    // The receiver has already put the reply in its slot when this runs; the sequence is only
    // passed on, and the default DeliverReply merely sets the event.
    void OnReplyStored(uint32_t nSequence) override { m_owner.DeliverReply(this, nSequence); }
    void OnGreeting() override { m_owner.SignalGreeting(this); }
    int ValidatePacket(const uint8_t* pPacket, uint32_t nSize, uint32_t) override
    {
        return m_owner.ValidatePacket(this, pPacket, nSize);
    }
    // This goes out to the owner, whose default calls straight back into the same receiver. The
    // detour exists so that a subclass can intercept each packet by overriding the owner's method.
    int DispatchPacket(CPacketReceiver&, const uint8_t* pPacket, uint32_t nSize) override
    {
        return m_owner.DispatchPacket(this, pPacket, nSize);
    }
    int AppendFragment(CByteBuffer& buffer, const uint8_t* pChunk, uint32_t n, uint32_t nMessageMax) override
    {
        return m_owner.AppendFragment(buffer, pChunk, n, nMessageMax);
    }

    bool IsBlocked() const { return m_nBlocked > 0; }

    CMsgSocket& m_owner;
    // Above zero means no reply can come any more. It is only ever raised, so a blocked entry
    // stays blocked until it is freed; a new connection needs a new entry.
    volatile LONG m_nBlocked = 0;
    // Shared by three wake-ups: a stored reply, an awaited greeting and a blocked connection. A
    // waiter must therefore check the state after waking and not take the signal itself as
    // success.
    HANDLE m_hReplyEvent;
    CPacketReceiver m_receiver;
    // Numbers messages, while the serial below numbers packets. If the first message takes three
    // packets, it has sequence 1 and serials 1, 2 and 3; the next message has sequence 2 and
    // starts at serial 4.
    volatile LONG m_nMessageSequence = 0;
    volatile LONG m_nPacketSerial = 0;
};

// What a worker or sender that outlived Close still uses: freed once the
// worker has ended and no sender is left.
struct CMsgSocket::LeftOver {
    HANDLE hThread = nullptr;
    SOCKET hSocket = INVALID_SOCKET;
    HANDLE ahEvents[3] = {};
    std::vector<ConnectionEntry*> entries;

    // Run this only after the thread has ended and the send count has reached zero, because both
    // may still use the entries, socket and events freed here.
    ~LeftOver()
    {
        for (ConnectionEntry* pEntry : entries)
            delete pEntry;
        if (hSocket != INVALID_SOCKET)
            closesocket(hSocket);
        for (HANDLE h : ahEvents)
            if (h)
                CloseHandle(h);
        if (hThread)
            CloseHandle(hThread);
    }
    // A null thread counts as ended, since a left-over can be made for a late sender alone. A wait
    // of 0 only polls; INFINITE blocks until the thread is gone.
    bool HasEnded(DWORD dwWaitMs) const { return !hThread || WaitForSingleObject(hThread, dwWaitMs) == WAIT_OBJECT_0; }
};

// A sender's hold on a connection entry: Close waits until every hold is gone
// before it frees the entries.
class CMsgSocket::CSendGuard {
public:
    // The entry is null when the socket is closing or the table is empty, so every user has to
    // test Entry() before going on.
    CSendGuard(CMsgSocket& socket, const char* pszHost, int nPort)
        : m_socket(socket), m_pEntry(socket.AcquireConnection(pszHost, nPort))
    {
    }
    // Only a successful acquire raised the count, so only that case lowers it; an unmatched
    // decrement would let Close free entries still in use.
    ~CSendGuard()
    {
        if (m_pEntry)
            m_socket.ReleaseConnection();
    }
    CSendGuard(const CSendGuard&) = delete;
    CSendGuard& operator=(const CSendGuard&) = delete;
    ConnectionEntry* Entry() const { return m_pEntry; }

private:
    CMsgSocket& m_socket;
    ConnectionEntry* m_pEntry;
};

// A chunk limit of 0 or above CHUNK_MAX becomes CHUNK_MAX; smaller values are kept. The same limit
// later bounds splitting, joining and packet validation.
CMsgSocket::CMsgSocket(const uint8_t* pKey, int nKeyBits, uint32_t nCipherMode, uint32_t nCompressMode,
                       int bChecksum, uint32_t nChunkMax)
    : m_hSocket(INVALID_SOCKET), m_nId(0), m_bChecksum(bChecksum),
      m_nChunkMax(nChunkMax > CHUNK_MAX || nChunkMax == 0 ? CHUNK_MAX : nChunkMax), m_bWaitGreeting(0),
      m_hThread(nullptr), m_hStopEvent(nullptr), m_hWritableEvent(nullptr),
      m_hWnd(nullptr), m_hReadyEvent(nullptr), m_nBytesReceived(0), m_nReadCount(0), m_connections(10),
      m_bClosing(false), m_nSendsInFlight(0), m_dwWorkerWaitMs(200), m_dwSendersWaitMs(3000)
{
    SetCodec(pKey, nKeyBits, nCipherMode, nCompressMode);
}

// Closing here, not only on the owner's request, keeps a forgotten Close from
// leaving a worker thread and a socket behind. A late worker or sender uses
// this object: it must end before the object goes.
CMsgSocket::~CMsgSocket()
{
    // A virtual call from a destructor runs this class's version, so an override of Close in a
    // derived class is not reached from here.
    Close();
    if (!m_leftOvers.empty())
        ZkmLog("message socket: waiting for a late worker or sender before it is destroyed");
    FreeEndedLeftOvers(INFINITE);
}

// Takes effect at the next Close, which reads both values without a lock; set them while no Close
// is running.
void CMsgSocket::SetCloseLimits(DWORD dwWorkerMs, DWORD dwSendersMs)
{
    m_dwWorkerWaitMs = dwWorkerMs;
    m_dwSendersWaitMs = dwSendersMs;
}

// ---------------------------------------------------------------------------
// Set-up and teardown

int CMsgSocket::Connect(const char* pszHost, int nPort, int nConnectSeconds, HWND hNotifyWnd,
                        DWORD dwNotifyThread, int bWaitGreeting, const void* pBlock, int nBlockLen,
                        DWORD dwGreetingMs)
{
    return Create(CreateSocket(), hNotifyWnd, dwNotifyThread, bWaitGreeting, pBlock, nBlockLen, dwGreetingMs,
                  pszHost, nPort, nConnectSeconds, 0);
}

// The socket belongs to this object from here on, even on failure: Create stores the handle before
// its first fallible step, and its Close then closes it. Host and port serve as the table key.
int CMsgSocket::Attach(SOCKET s, HWND hNotifyWnd, DWORD dwNotifyThread, int bWaitGreeting,
                       const void* pBlock, int nBlockLen, DWORD dwGreetingMs, const char* pszHost,
                       int nPort, int nConnectSeconds)
{
    return Create(s, hNotifyWnd, dwNotifyThread, bWaitGreeting, pBlock, nBlockLen, dwGreetingMs, pszHost,
                  nPort, nConnectSeconds, 1);
}

SOCKET CMsgSocket::CreateSocket()
{
    return socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
}

int CMsgSocket::Create(SOCKET s, HWND hNotifyWnd, DWORD dwNotifyThread, int bWaitGreeting,
                       const void* pBlock, int nBlockLen, DWORD dwGreetingMs, const char* pszHost,
                       int nPort, int nConnectSeconds, int bSkipConnect)
{
    // Ends any earlier connection first, so its worker, events and entries are not overwritten by
    // the fields set below. This happens even when the new socket turns out to be invalid.
    Close();
    if (s == INVALID_SOCKET)
        return 0;
    // Starting from an empty target leaves no window or thread of the previous connection behind;
    // exactly one of the two is filled in.
    m_target = PostTarget();
    if (hNotifyWnd)
        m_target.hWnd = hNotifyWnd;
    else
        m_target.dwThreadId = dwNotifyThread;
    m_bWaitGreeting = bWaitGreeting;
    // Manual-reset, because one stop has to release the worker and all waiting senders together;
    // an auto-reset event would wake just one of them.
    m_hStopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Auto-reset, so each writable notice is used up by one wait. The packet senders wait for it
    // one at a time under the send lock.
    m_hWritableEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_hReadyEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_hSocket = s;
    // Each Create gets its own id, and it must be set before AddConnection, which hands it to the
    // receiver.
    SetId(NextSocketId());

    // The steps run left to right and stop at the first failure. The opening block goes out before
    // the worker exists, and only when no greeting is awaited; with a greeting it is not sent at
    // all.
    if (!m_hStopEvent || !m_hWritableEvent || !m_hReadyEvent ||
        !ConnectSocket(pszHost, nPort, nConnectSeconds, bSkipConnect) || !AddConnection(pszHost, nPort) ||
        (!bWaitGreeting && !SendRaw(pBlock, nBlockLen, pszHost, nPort))) {
        Close();
        return 0;
    }
    unsigned nThreadId = 0;
    m_hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, SocketThreadProc, this, 0, &nThreadId));
    // Waiting for the worker guarantees that notifications are registered before the caller can
    // send, since a blocked send relies on the worker to report when the socket is writable.
    if (!m_hThread || !WaitThreadReady(nThreadId)) {
        Close();
        return 0;
    }
    // A greeting that does not come leaves the socket open for the caller to close.
    return bWaitGreeting ? WaitConnectionEvent(dwGreetingMs, pszHost, nPort) : 1;
}

// The connect runs non-blocking so that the time-out holds even for a host
// that never answers; the socket is blocking again afterwards.
int CMsgSocket::ConnectSocket(const char* pszHost, int nPort, int nConnectSeconds, int bSkip)
{
    if (bSkip)
        return 1;
    sockaddr_in address;
    if (!ResolveAddress(pszHost, nPort, &address))
        return 0;
    u_long nonBlocking = 1;
    if (ioctlsocket(m_hSocket, FIONBIO, &nonBlocking) != 0)
        return 0;
    // A non-blocking connect normally reports WSAEWOULDBLOCK, meaning that it is under way; any
    // other error is final. An immediate success also passes, and select then finds the socket
    // writable at once.
    if (connect(m_hSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
        WSAGetLastError() != WSAEWOULDBLOCK)
        return 0;
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(m_hSocket, &writable);
    fd_set failed = writable;
    timeval limit = {nConnectSeconds, 0};
    // Winsock reports a finished connect as writable and a failed one in the exception set. Both
    // give a count of 1, so the writable set has to be tested as well; a time-out gives 0.
    if (select(0, nullptr, &writable, &failed, &limit) != 1 || !FD_ISSET(m_hSocket, &writable))
        return 0;
    u_long blocking = 0;
    return ioctlsocket(m_hSocket, FIONBIO, &blocking) == 0;
}

// The entry is filed before its event is checked, so that if the event could not be created, the
// Close in Create still finds the entry and frees it.
int CMsgSocket::AddConnection(const char* pszHost, int nPort)
{
    ConnectionEntry* pEntry = new ConnectionEntry(*this, m_nChunkMax);
    pEntry->m_receiver.SetSocket(static_cast<uint32_t>(m_hSocket), static_cast<uint32_t>(GetId()));
    SetConnection(pszHost, nPort, pEntry);
    return pEntry->m_hReplyEvent != nullptr;
}

int CMsgSocket::Bind(const char* pszHost, int nPort)
{
    sockaddr_in address;
    return ResolveAddress(pszHost ? pszHost : "", nPort, &address) &&
           bind(m_hSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

ConnectionEntry* CMsgSocket::FindConnection(const char* pszHost, int nPort, CString* pKey)
{
    CCritSecLock lock(m_tableLock);
    return FindConnectionLocked(pszHost, nPort, pKey);
}

// Null only for an empty table. Which entry of several comes first is up to the map's own order,
// so callers can rely on it only while there is a single one.
ConnectionEntry* CMsgSocket::GetFirstConnection(CString* pKey)
{
    CCritSecLock lock(m_tableLock);
    POSITION pos = m_connections.GetStartPosition();
    if (!pos)
        return nullptr;
    CString key;
    void* pEntry = nullptr;
    m_connections.GetNextAssoc(pos, key, pEntry);
    if (pKey)
        *pKey = key;
    return static_cast<ConnectionEntry*>(pEntry);
}

// A miss is not a failure: an unknown host and port still yield the first entry, which is how the
// worker finds its entry with a null host and port 0. The caller holds the table lock for as long
// as it needs the pointer to stay valid, or else holds a send count.
ConnectionEntry* CMsgSocket::FindConnectionLocked(const char* pszHost, int nPort, CString* pKey)
{
    const CString key = MakeConnectionKey(pszHost, nPort);
    void* pEntry = nullptr;
    if (m_connections.Lookup(key, pEntry)) {
        if (pKey)
            *pKey = key;
        return static_cast<ConnectionEntry*>(pEntry);
    }
    return GetFirstConnection(pKey);  // the table lock is recursive
}

void CMsgSocket::SetConnection(const char* pszHost, int nPort, ConnectionEntry* pEntry)
{
    CCritSecLock lock(m_tableLock);
    const CString key = MakeConnectionKey(pszHost, nPort);
    void* pOld = nullptr;
    // The comparison keeps an entry that is filed again under its own key from being deleted just
    // before it is stored.
    if (m_connections.Lookup(key, pOld) && pOld != pEntry)
        delete static_cast<ConnectionEntry*>(pOld);
    m_connections.SetAt(key, pEntry);
}

// A sender waiting on a blocked entry wakes and gives up: no reply can come.
void CMsgSocket::BlockConnections()
{
    CCritSecLock lock(m_tableLock);
    for (POSITION pos = m_connections.GetStartPosition(); pos;) {
        CString key;
        void* pEntry = nullptr;
        m_connections.GetNextAssoc(pos, key, pEntry);
        auto* pBlocked = static_cast<ConnectionEntry*>(pEntry);
        // Raise the mark before setting the event: a sender that wakes must already see the entry
        // as blocked, or it would go back to sleep.
        InterlockedIncrement(&pBlocked->m_nBlocked);
        SetEvent(pBlocked->m_hReplyEvent);
    }
}

int CMsgSocket::IsLost()
{
    CCritSecLock lock(m_tableLock);
    // While Close runs, the entries are blocked by Close itself, so the closing flag hides them
    // and an ordinary close is not reported as a lost connection.
    const ConnectionEntry* pEntry = m_bClosing ? nullptr : FindConnectionLocked(nullptr, 0, nullptr);
    return pEntry && pEntry->IsBlocked() ? 1 : 0;
}

// Deletes the entries outright, so the worker must have ended and no sender may hold one; Close
// establishes both before calling.
int CMsgSocket::RemoveAllConnections()
{
    CCritSecLock lock(m_tableLock);
    const int bHadConnections = !m_connections.IsEmpty();
    for (POSITION pos = m_connections.GetStartPosition(); pos;) {
        CString key;
        void* pEntry = nullptr;
        m_connections.GetNextAssoc(pos, key, pEntry);
        delete static_cast<ConnectionEntry*>(pEntry);
    }
    m_connections.RemoveAll();
    return bHadConnections;
}

// The order matters: the worker ends before the socket closes; senders are
// woken and gone before the entries and events they use are freed. Whoever
// is late keeps them (LeaveBehind).
int CMsgSocket::Close()
{
    {
        // AcquireConnection tests this flag under the same lock. A sender is therefore either
        // already counted, and waited for below, or refused.
        CCritSecLock lock(m_tableLock);
        m_bClosing = true;
    }
    // Besides the worker, this wakes senders that wait for buffer space, a reply or a greeting, as
    // the stop event is in each of their wait lists.
    if (m_hStopEvent)
        SetEvent(m_hStopEvent);
    const bool bWorkerEnded = WaitForWorker();
    BlockConnections();
    const bool bSendersLeft = WaitForSenders();
    int result = 0;
    if (bWorkerEnded && bSendersLeft) {
        if (m_hThread)
            CloseHandle(m_hThread);
        m_hThread = nullptr;
        if (m_hSocket != INVALID_SOCKET)
            closesocket(m_hSocket);
        m_hSocket = INVALID_SOCKET;
        result = RemoveAllConnections();
        CloseEvents();
    } else {
        // The result is taken before LeaveBehind empties the table, so the caller learns of the
        // connections even though they are freed later.
        CCritSecLock lock(m_tableLock);
        result = !m_connections.IsEmpty();
        LeaveBehind();
    }
    SetId(0);
    InterlockedExchange(&m_nBytesReceived, 0);
    InterlockedExchange(&m_nReadCount, 0);
    // A wait of 0 only collects what has already ended, so Close is not held up by left-overs from
    // earlier connections.
    if (bSendersLeft)
        FreeEndedLeftOvers(0);
    // Senders are admitted again only now, when the fields have been reset. Create depends on
    // this, because waiting for the greeting takes a hold too.
    CCritSecLock lock(m_tableLock);
    m_bClosing = false;
    return result;
}

// True also when no worker was started, as after a failed Create; false means that its objects
// must be kept.
bool CMsgSocket::WaitForWorker()
{
    if (!m_hThread || WaitForSingleObject(m_hThread, m_dwWorkerWaitMs) == WAIT_OBJECT_0)
        return true;
    ZkmLog("message socket: the worker did not end within %lu ms and is left running",
           static_cast<unsigned long>(m_dwWorkerWaitMs));
    return false;
}

bool CMsgSocket::WaitForSenders()
{
    const ULONGLONG deadline = GetTickCount64() + m_dwSendersWaitMs;
    // Exchanging 0 for 0 changes nothing and serves as an atomic read. With a limit of 0 the count
    // is looked at once, and a sender still in flight makes this fail immediately.
    while (InterlockedCompareExchange(&m_nSendsInFlight, 0, 0) > 0) {
        if (GetTickCount64() >= deadline) {
            ZkmLog("message socket: a sender did not leave within %lu ms",
                   static_cast<unsigned long>(m_dwSendersWaitMs));
            return false;
        }
        Sleep(1);
    }
    return true;
}

// Hands the socket, the events and the entries to a LeftOver, kept until
// the late worker has ended and no sender is left. The socket is shut down
// at once, so the peer sees the connection end. The table lock is held.
void CMsgSocket::LeaveBehind()
{
    LeftOver* pLeft = new LeftOver;
    pLeft->hThread = m_hThread;
    pLeft->hSocket = m_hSocket;
    if (m_hSocket != INVALID_SOCKET)
        shutdown(m_hSocket, SD_BOTH);
    pLeft->ahEvents[0] = m_hStopEvent;
    pLeft->ahEvents[1] = m_hWritableEvent;
    pLeft->ahEvents[2] = m_hReadyEvent;
    for (POSITION pos = m_connections.GetStartPosition(); pos;) {
        CString key;
        void* pEntry = nullptr;
        m_connections.GetNextAssoc(pos, key, pEntry);
        pLeft->entries.push_back(static_cast<ConnectionEntry*>(pEntry));
    }
    // The map holds plain pointers, so this forgets the entries without deleting them; the
    // LeftOver owns them now.
    m_connections.RemoveAll();
    m_leftOvers.push_back(pLeft);
    // Cleared fields make a later Close skip these handles, which would otherwise be closed twice.
    m_hThread = nullptr;
    m_hSocket = INVALID_SOCKET;
    m_hStopEvent = m_hWritableEvent = m_hReadyEvent = nullptr;
    m_hWnd = nullptr;
}

void CMsgSocket::FreeEndedLeftOvers(DWORD dwWaitMs)
{
    // The destructor passes INFINITE and has to outwait every sender; with any other wait, senders
    // in flight make the method return without freeing anything. The count does not tell which
    // connection a sender uses, so one sender holds back all left-overs.
    while (dwWaitMs == INFINITE && InterlockedCompareExchange(&m_nSendsInFlight, 0, 0) > 0)
        Sleep(1);
    if (InterlockedCompareExchange(&m_nSendsInFlight, 0, 0) > 0)
        return;
    for (auto it = m_leftOvers.begin(); it != m_leftOvers.end();) {
        if ((*it)->HasEnded(dwWaitMs)) {
            delete *it;
            it = m_leftOvers.erase(it);
        } else {
            ++it;
        }
    }
}

void CMsgSocket::CloseEvents()
{
    // Nulling each handle lets Close run repeatedly, since it tests the handles before using them.
    for (HANDLE* pEvent : {&m_hStopEvent, &m_hWritableEvent, &m_hReadyEvent}) {
        if (*pEvent)
            CloseHandle(*pEvent);
        *pEvent = nullptr;
    }
}

// An atomic read; the cast is needed because the interlocked function takes a non-const pointer
// although the value stays unchanged.
LONG CMsgSocket::GetId() const
{
    return InterlockedCompareExchange(const_cast<volatile LONG*>(&m_nId), 0, 0);
}

void CMsgSocket::SetId(LONG nId)
{
    InterlockedExchange(&m_nId, nId);
}

int CMsgSocket::IsConnected() const
{
    return IsSocketConnected(m_hSocket);
}

LONG CMsgSocket::GetBytesReceived() const
{
    return InterlockedCompareExchange(const_cast<volatile LONG*>(&m_nBytesReceived), 0, 0);
}

LONG CMsgSocket::GetReadCount() const
{
    return InterlockedCompareExchange(const_cast<volatile LONG*>(&m_nReadCount), 0, 0);
}

// All four settings change under one lock, so a reader gets a matching set. Only the pointer to
// the key is stored, and the bytes are read later.
int CMsgSocket::SetCodec(const uint8_t* pKey, int nKeyBits, uint32_t nCipherMode, uint32_t nCompressMode)
{
    CCritSecLock lock(m_codecLock);
    m_codec.pKey = pKey;
    m_codec.nKeyBits = nKeyBits;
    m_codec.nCipherMode = nCipherMode;
    m_codec.nCompressMode = nCompressMode;
    return 1;
}

CodecSettings CMsgSocket::GetCodecSettings() const
{
    CCritSecLock lock(m_codecLock);
    return m_codec;
}

// ---------------------------------------------------------------------------
// Worker thread

unsigned __stdcall CMsgSocket::SocketThreadProc(void* pParam)
{
    return static_cast<CMsgSocket*>(pParam)->ThreadMain();
}

// Must run on the worker thread, because Windows delivers a window's messages to the thread that
// created it.
HWND CMsgSocket::CreateSocketWindow()
{
    return CreateWindowExW(0, SOCKET_WINDOW_CLASS, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// The worker answers WM_SOCKET_READY once its window receives the socket's
// notifications; until it has a message queue the post fails. A worker
// that ends first, or a stop, fails at once.
int CMsgSocket::WaitThreadReady(DWORD dwThreadId)
{
    const HANDLE handles[] = {m_hReadyEvent, m_hThread, m_hStopEvent};
    for (int nFailures = 0; nFailures < 51;) {
        // Only failed posts count towards the limit. With 100 ms of waiting per round, a thread
        // that never gets a queue is given up after about 5.1 seconds; once posts succeed, the
        // loop runs until one of the three handles is signalled.
        if (!PostThreadMessageW(dwThreadId, WM_SOCKET_READY, 0, 0))
            ++nFailures;
        const DWORD dwWait = WaitForMultipleObjects(3, handles, FALSE, 100);
        // The lowest signalled index is returned, so only the ready event at index 0 gives 1; an
        // ended worker or a stop gives 0.
        if (dwWait != WAIT_TIMEOUT)
            return dwWait == WAIT_OBJECT_0;
    }
    return 0;
}

// The worker keeps its own stop event, ready event and window: after a Close
// that did not wait for it, the object's fields may already be a new
// connection's.
unsigned CMsgSocket::ThreadMain()
{
    const HANDLE hStop = m_hStopEvent;
    const HANDLE hReady = m_hReadyEvent;
    const HWND hWnd = CreateSocketWindow();
    if (!hWnd)
        return 0;
    m_hWnd = hWnd;
    // This also switches the socket to non-blocking mode, on which ReadAll and SendAll rely. It
    // comes before the message loop, so an answered WM_SOCKET_READY proves that notifications are
    // on.
    if (WSAAsyncSelect(m_hSocket, hWnd, WM_SOCKET_NOTIFY, FD_READ | FD_WRITE | FD_CLOSE) != 0) {
        DestroyWindow(hWnd);
        return 0;
    }
    // The stop event ends the loop whatever is queued: a worker that Close
    // left behind handles nothing more once its hook returns.
    bool bQuit = false;
    // WAIT_OBJECT_0 + 1 means that messages are waiting; the stop event, at index 0, or a failed
    // wait ends the loop.
    while (!bQuit && MsgWaitForMultipleObjects(1, &hStop, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        // The queue is drained completely, because the outer wait wakes only for new input and
        // would sleep on messages already seen. Stop is tested before each message, so a long
        // queue cannot delay the end.
        while (!bQuit && WaitForSingleObject(hStop, 0) == WAIT_TIMEOUT &&
               PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                bQuit = true;
            else if (msg.message == WM_SOCKET_READY && !msg.hwnd)
                SetEvent(hReady);
            else if (msg.message == WM_SOCKET_NOTIFY && msg.hwnd == hWnd)
                HandleSocketNotify(msg.lParam);
            else
                DispatchMessageW(&msg);
        }
    }
    DestroyWindow(hWnd);
    return 1;
}

void CMsgSocket::HandleSocketNotify(LPARAM lParam)
{
    // The notification packs the error code into the high word of lParam and the event into the
    // low word; with an error the event is not looked at.
    if (WSAGETSELECTERROR(lParam)) {
        NotifyError();
        return;
    }
    switch (WSAGETSELECTEVENT(lParam)) {
    case FD_READ:
        // A zero from OnRead means that the receiver refused the data, which is handled like a
        // socket error.
        if (!OnRead())
            NotifyError();
        break;
    case FD_WRITE:
        OnWritable();
        break;
    case FD_CLOSE:
        NotifyClosed();
        break;
    default:
        break;
    }
}

// One read notification: everything the socket holds goes to the entry's
// receiver in one piece, so the first notification is the first read.
int CMsgSocket::OnRead()
{
    InterlockedIncrement(&m_nReadCount);
    CByteBuffer bytes;
    const uint32_t n = ReadAll(bytes);
    // No send hold is needed here: Close frees the entries only after this thread has ended.
    ConnectionEntry* pEntry = FindConnection(nullptr, 0);
    // A notification with nothing left to read is normal, as an earlier read may have taken its
    // bytes already, so it counts as success.
    if (!pEntry || n == 0)
        return 1;
    // Refreshed on every read, so a SetCodec from another thread applies from the next batch of
    // bytes.
    pEntry->m_receiver.SetCodec(GetCodecSettings());
    if (OnRawData(pEntry, bytes.GetData(), static_cast<int>(n)))
        return 1;
    return pEntry->m_receiver.Feed(bytes.GetData(), n);
}

uint32_t CMsgSocket::ReadAll(CByteBuffer& out)
{
    // With the default piece of 4096, 10000 waiting bytes arrive as 4096, 4096 and 1808, and a
    // further Recv that returns 0 or less ends the loop.
    std::vector<uint8_t> piece(static_cast<size_t>(GetReadSize()));
    for (;;) {
        const int n = Recv(piece.data(), static_cast<int>(piece.size()));
        if (n <= 0)
            return out.GetSize();
        InterlockedExchangeAdd(&m_nBytesReceived, n);
        if (out.Append(piece.data(), static_cast<uint32_t>(n)) != static_cast<uint32_t>(n))
            return out.GetSize();
    }
}

int CMsgSocket::ValidatePacket(ConnectionEntry*, const uint8_t* pPacket, uint32_t nSize)
{
    // The leading :: selects the free function instead of this method of the same name.
    return ::ValidatePacket(pPacket, nSize, m_nChunkMax);
}

int CMsgSocket::DispatchPacket(ConnectionEntry* pEntry, const uint8_t* pPacket, uint32_t nSize)
{
    return pEntry->m_receiver.DispatchPacket(pPacket, nSize);
}

int CMsgSocket::AppendFragment(CByteBuffer& buffer, const uint8_t* pChunk, uint32_t n, uint32_t nMessageMax)
{
    return ::AppendFragment(buffer, pChunk, n, nMessageMax);
}

void CMsgSocket::DeliverReply(ConnectionEntry* pEntry, uint32_t)
{
    SetEvent(pEntry->m_hReplyEvent);
}

int CMsgSocket::OnRawData(ConnectionEntry*, const uint8_t*, int)
{
    return 0;
}

// Winsock also reports FD_WRITE soon after registration, so the event may be set before any send
// has stalled. SendAll then merely wakes once too early and tries again.
void CMsgSocket::OnWritable()
{
    SetEvent(m_hWritableEvent);
}

// Both raw pointers are wrapped in owning pointers here, so the caller must not touch or free them
// afterwards.
void CMsgSocket::DeliverMessage(MsgContext* pContext, RequestRecord* pRecord)
{
    PostSocketEvent(m_target, MsgContextPtr(pContext), RequestRecordPtr(pRecord));
}

// Without an awaited greeting the event is left alone, since it would only wake a sender that is
// waiting for a reply.
void CMsgSocket::SignalGreeting(ConnectionEntry* pEntry)
{
    if (m_bWaitGreeting)
        SetEvent(pEntry->m_hReplyEvent);
}

// The stream can no longer be trusted: as after a close, nothing more goes
// out and a waiting sender gives up at once.
void CMsgSocket::NotifyError()
{
    BlockConnections();
    PostLocalEvent(SOCKET_EVENT_ERROR);
}

// The peer is gone: a waiting sender gives up and later sends are refused.
void CMsgSocket::NotifyClosed()
{
    BlockConnections();
    PostLocalEvent(SOCKET_EVENT_CLOSED);
}

void CMsgSocket::PostLocalEvent(uint32_t nRequest)
{
    // With neither a window nor a thread to notify, no records are allocated.
    if (!m_target.IsSet())
        return;
    MsgContextPtr context(new MsgContext);
    context->hSocket = static_cast<uint32_t>(m_hSocket);
    context->nSocketId = static_cast<uint32_t>(GetId());
    RequestRecordPtr record(new RequestRecord);
    record->header.nRequest = nRequest;
    PostSocketEvent(m_target, std::move(context), std::move(record));
}

// ---------------------------------------------------------------------------
// Sending

ConnectionEntry* CMsgSocket::AcquireConnection(const char* pszHost, int nPort)
{
    CCritSecLock lock(m_tableLock);
    if (m_bClosing)
        return nullptr;
    ConnectionEntry* pEntry = FindConnectionLocked(pszHost, nPort, nullptr);
    // Counted while the table lock is still held; after releasing it, Close could slip in between
    // and free the entry just found.
    if (pEntry)
        InterlockedIncrement(&m_nSendsInFlight);
    return pEntry;
}

void CMsgSocket::ReleaseConnection()
{
    InterlockedDecrement(&m_nSendsInFlight);
}

int CMsgSocket::SendRequestWait(const MsgContext* pContext, const RequestRecord* pRequest,
                                RequestRecord* pReply, int* pTimedOut, DWORD dwTimeoutMs,
                                uint32_t nCipherOverride, uint32_t nCompressOverride, int bForceCrc,
                                const char* pszHost, int nPort)
{
    *pTimedOut = 0;
    // Held until return, so the entry outlives the wait for the reply. SendMessage takes a second
    // hold of its own, and the count simply rises to two.
    CSendGuard guard(*this, pszHost, nPort);
    ConnectionEntry* pEntry = guard.Entry();
    if (!pEntry || pEntry->IsBlocked())
        return 0;
    CByteBuffer message;
    if (!EncodeRequest(*pRequest, nCipherOverride, nCompressOverride, message))
        return 0;
    CByteBuffer chunks;
    Split(message, chunks);
    uint32_t nSequence = 0;
    ResetEvent(pEntry->m_hReplyEvent);
    if (!SendMessage(chunks, pContext->bNeedEcho, bForceCrc, pszHost, nPort, &nSequence))
        return 0;
    // Without an echo, success means that the packets were handed to the socket, not that the peer
    // has received them.
    if (!pContext->bNeedEcho)
        return 1;
    // Any failed wait sets the time-out flag, including a stop or a lost connection; a failure
    // before this point leaves it 0.
    if (WaitReply(pEntry, nSequence, dwTimeoutMs, pReply))
        return 1;
    *pTimedOut = 1;
    return 0;
}

int CMsgSocket::EncodeRequest(const RequestRecord& request, uint32_t nCipherOverride,
                              uint32_t nCompressOverride, CByteBuffer& out) const
{
    // A private copy keeps the settings of one message consistent even if SetCodec runs meanwhile.
    // Each override replaces its mode separately, so a cipher override alone keeps the usual
    // compression.
    const CodecSettings codec = GetCodecSettings();
    CPacketCodec encoder(codec.pKey, codec.nKeyBits, nCipherOverride ? nCipherOverride : codec.nCipherMode,
                         nCompressOverride ? nCompressOverride : codec.nCompressMode);
    return WriteMessagePlaintext(request, out) && encoder.Process(out, CODEC_ENCODE);
}

// Only the reply to nSequence is taken: a late reply to an earlier request
// can wake the sender but is never handed out as this one's.
int CMsgSocket::WaitReply(ConnectionEntry* pEntry, uint32_t nSequence, DWORD dwTimeoutMs, RequestRecord* pReply)
{
    const ULONGLONG deadline = GetTickCount64() + dwTimeoutMs;
    const HANDLE handles[] = {m_hStopEvent, pEntry->m_hReplyEvent};
    for (;;) {
        // Reset first, then look in the slot. A reply stored after the reset sets the event again
        // and ends the wait below; in the opposite order, a reply landing between the two steps
        // would lose its signal and the sender would sleep until the deadline.
        ResetEvent(pEntry->m_hReplyEvent);
        if (pEntry->m_receiver.GetReplySlot().TakeReply(nSequence, pReply))
            return 1;
        if (pEntry->IsBlocked()) {
            ZkmLog("message socket: the connection was lost while request %u awaited its reply", unsigned(nSequence));
            return 0;
        }
        // The remaining time is worked out anew on each round, so stray wake-ups do not extend the
        // limit: with 5000 ms allowed and a wake-up after 1200 ms, the next wait is 3800 ms.
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return 0;
        if (WaitForMultipleObjects(2, handles, FALSE, static_cast<DWORD>(deadline - now)) != WAIT_OBJECT_0 + 1)
            return 0;
    }
}

int CMsgSocket::SendMessage(const CByteBuffer& chunks, int bNeedEcho, int bForceCrc, const char* pszHost, int nPort,
                            uint32_t* pSequence)
{
    CSendGuard guard(*this, pszHost, nPort);
    ConnectionEntry* pEntry = guard.Entry();
    if (!pEntry || pEntry->IsBlocked() || !IsConnected())
        return 0;
    // Held for the whole message, sequence number included, so messages go out in the order of
    // their sequences and their packets do not mix.
    CCritSecLock lock(m_sendLock);
    const uint32_t nSequence = static_cast<uint32_t>(InterlockedIncrement(&pEntry->m_nMessageSequence));
    if (pSequence)
        *pSequence = nSequence;
    // Armed before the first packet leaves, because the worker may receive the reply before this
    // thread gets back from sending.
    if (bNeedEcho)
        ArmReply(nSequence, pEntry);
    CPacketSplitter splitter(chunks, nSequence, bNeedEcho);
    while (splitter.HasNext()) {
        const uint32_t nSerial = static_cast<uint32_t>(InterlockedIncrement(&pEntry->m_nPacketSerial));
        PacketHeader header;
        const uint8_t* pChunk = nullptr;
        uint32_t n = 0;
        if (!splitter.NextChunk(nSerial, &header, &pChunk, &n) ||
            !SendPacket(pChunk, n, header, bForceCrc, pszHost, nPort))
            return 0;
    }
    return 1;
}

int CMsgSocket::SendPacket(const uint8_t* pChunk, uint32_t nLength, const PacketHeader& header, int bForceCrc,
                           const char* pszHost, int nPort)
{
    CByteBuffer packet;
    // Either setting alone turns the checksum on, but the comparison is with exactly 1; another
    // non-zero value does not count.
    if (!BuildPacket(header, pChunk, nLength, m_bChecksum == 1 || bForceCrc == 1, packet))
        return 0;
    // Taken before sending, because SendAll removes what it sends and leaves the buffer empty on
    // success.
    const uint32_t nSize = packet.GetSize();
    return SendAll(packet, pszHost, nPort) == nSize;
}

int CMsgSocket::SendRaw(const void* pBlock, int nLength, const char* pszHost, int nPort)
{
    // An empty block is allowed with a null pointer and goes out as just its four length bytes; a
    // block of 5 bytes makes 9 in all.
    if (nLength < 0 || (nLength > 0 && !pBlock))
        return 0;
    uint8_t length[4];
    WriteU32(length, static_cast<uint32_t>(nLength));
    CByteBuffer raw;
    raw.Append(length, 4);
    raw.Append(pBlock, static_cast<uint32_t>(nLength));
    const uint32_t nSize = raw.GetSize();
    return SendAll(raw, pszHost, nPort) == nSize;
}

// One socket carries every connection of the table, so host and port do not
// choose where the bytes go.
uint32_t CMsgSocket::SendAll(CByteBuffer& buffer, const char*, int)
{
    uint32_t nSent = 0;
    const HANDLE handles[] = {m_hStopEvent, m_hWritableEvent};
    while (buffer.GetSize() > 0) {
        const int n = Send(buffer.GetData(), static_cast<int>(buffer.GetSize()));
        // A send may take only part of the data. The sent part is removed and the rest tried
        // again, and the total lets the caller detect a message that was cut short.
        if (n > 0) {
            buffer.Remove(static_cast<uint32_t>(n));
            // The 1000 ms limit applies to each stall and not to the whole buffer, so a slow peer
            // that keeps accepting data is not cut off. A stop, a time-out or any other error
            // leaves the loop with a partial count.
            nSent += static_cast<uint32_t>(n);
        } else if (WSAGetLastError() != WSAEWOULDBLOCK ||
                   WaitForMultipleObjects(2, handles, FALSE, 1000) != WAIT_OBJECT_0 + 1) {
            break;
        }
    }
    return nSent;
}

int CMsgSocket::Send(const void* pData, int n)
{
    return send(m_hSocket, static_cast<const char*>(pData), n, 0);
}

int CMsgSocket::Recv(void* pData, int n)
{
    return recv(m_hSocket, static_cast<char*>(pData), n, 0);
}

int CMsgSocket::WaitConnectionEvent(DWORD dwTimeoutMs, const char* pszHost, int nPort)
{
    CSendGuard guard(*this, pszHost, nPort);
    ConnectionEntry* pEntry = guard.Entry();
    if (!pEntry)
        return 0;
    const HANDLE handles[] = {m_hStopEvent, pEntry->m_hReplyEvent};
    // The stop event comes first in the list and wins when both are signalled, so a closing socket
    // is never reported as greeted.
    if (WaitForMultipleObjects(2, handles, FALSE, dwTimeoutMs) != WAIT_OBJECT_0 + 1)
        return 0;
    ResetEvent(pEntry->m_hReplyEvent);
    return pEntry->IsBlocked() ? 0 : 1;  // woken by the peer hanging up, not by its greeting
}

// Replaces whatever the slot was waiting for: an entry has one reply slot, so arming it for a new
// message ends the wait for the previous one.
void CMsgSocket::ArmReply(uint32_t nSequence, ConnectionEntry* pEntry)
{
    if (nSequence)
        pEntry->m_receiver.GetReplySlot().Arm(nSequence);
    else
        pEntry->m_receiver.GetReplySlot().Disarm();
}

void CMsgSocket::GetReplyState(uint32_t* pExpected, uint32_t* pTaken, ConnectionEntry* pEntry)
{
    pEntry->m_receiver.GetReplySlot().GetState(pExpected, pTaken);
}

int CMsgSocket::Split(CByteBuffer& src, CByteBuffer& dst)
{
    // Uses the same limit that the entry's receiver was given in AddConnection, so both directions
    // work with one chunk size.
    return SplitChunks(src, dst, m_nChunkMax);
}

int CMsgSocket::Join(CByteBuffer& src, CByteBuffer& dst)
{
    return JoinChunks(src, dst, m_nChunkMax);
}
