#include "net/win/MsgSocket.h"

#include "net/Wire.h"
#include "net/win/ProxySocket.h"
#include "tests/net/NetTestUtil.h"
#include "tests/net/win/LoopbackListener.h"
#include "tests/net/win/LoopbackPeer.h"
#include "tests/net/win/ProxyPeer.h"
#include "tests/support/LogCapture.h"
#include "tests/net/win/SocketTestBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>

namespace {

const char kGreetingText[] = "Uaopx! Rvndyujgfxzs.";
const DWORD kEventWaitMs = 5000;  // how long a test waits for an event that must come

// What SendRequestWait gave back.
struct ReplyResult {
    int nResult = -1;
    int bTimedOut = -1;
    uint32_t nCode = 0;
    std::vector<uint8_t> data;
};

// The data pattern of MessageWire: byte i is i * 3.
std::vector<uint8_t> Pattern(uint32_t n)
{
    std::vector<uint8_t> data(n);
    for (uint32_t i = 0; i < n; ++i)
        data[i] = uint8_t(i * 3);
    return data;
}

// The greeting block [u32 21][the text and its NUL], as the client sends it
// and as the server answers.
std::vector<uint8_t> GreetingBytes()
{
    std::vector<uint8_t> block(4 + sizeof kGreetingText);
    WriteU32(block.data(), sizeof kGreetingText);
    std::memcpy(block.data() + 4, kGreetingText, sizeof kGreetingText);
    return block;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t from, size_t to)
{
    return std::vector<uint8_t>(bytes.begin() + from, bytes.begin() + to);
}

// A messaging socket that watches its own hooks; unless a test asks for
// more, it behaves as the base class.
class CProbeSocket : public CMsgSocket {
public:
    CProbeSocket() : CMsgSocket(TestKey(), 128, CODEC_MODE_AES, 0, 1, CHUNK_MAX) {}
    ~CProbeSocket() override { Close(); }
    using CMsgSocket::SetCloseLimits;

    int nSendBuffer = 0;            // SO_SNDBUF of the next socket; 0 keeps the system's
    HANDLE hHoldRawData = nullptr;  // when set, OnRawData waits for it
    HANDLE hInRawData = nullptr;    // set when OnRawData starts waiting
    std::atomic<int> nValidated{0}, nDispatched{0}, nRepliesDelivered{0}, nWouldBlock{0};
    std::atomic<HWND> hWindow{nullptr};

protected:
    SOCKET CreateSocket() override
    {
        const SOCKET s = CMsgSocket::CreateSocket();
        if (nSendBuffer)
            setsockopt(s, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&nSendBuffer), sizeof nSendBuffer);
        return s;
    }
    HWND CreateSocketWindow() override
    {
        const HWND hWnd = CMsgSocket::CreateSocketWindow();
        hWindow = hWnd;
        return hWnd;
    }
    int ValidatePacket(ConnectionEntry* pEntry, const uint8_t* pPacket, uint32_t nSize) override
    {
        ++nValidated;
        return CMsgSocket::ValidatePacket(pEntry, pPacket, nSize);
    }
    int DispatchPacket(ConnectionEntry* pEntry, const uint8_t* pPacket, uint32_t nSize) override
    {
        ++nDispatched;
        return CMsgSocket::DispatchPacket(pEntry, pPacket, nSize);
    }
    void DeliverReply(ConnectionEntry* pEntry, uint32_t nSequence) override
    {
        ++nRepliesDelivered;
        CMsgSocket::DeliverReply(pEntry, nSequence);
    }
    int Send(const void* pData, int n) override
    {
        const int r = CMsgSocket::Send(pData, n);
        const int nError = WSAGetLastError();
        if (r < 0 && nError == WSAEWOULDBLOCK)
            ++nWouldBlock;
        WSASetLastError(nError);
        return r;
    }
    int OnRawData(ConnectionEntry* pEntry, const uint8_t* pData, int n) override
    {
        if (hHoldRawData) {
            SetEvent(hInRawData);
            WaitForSingleObject(hHoldRawData, 2 * kEventWaitMs);
        }
        return CMsgSocket::OnRawData(pEntry, pData, n);
    }
};

class MsgSocketTest : public MsgSocketSuiteTest {
protected:
    MsgSocketTest()
    {
        MSG msg;  // gives the test thread its queue: it receives the socket's events
        PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    }
    ~MsgSocketTest() override
    {
        m_socket.Close();
        DrainSocketEvents();
    }

    // The socket connected to the peer and the peer's side accepted.
    void ConnectTo(CLoopbackPeer& peer)
    {
        ASSERT_EQ(m_socket.Connect("127.0.0.1", peer.Port(), 5, nullptr, GetCurrentThreadId(), 0, kGreetingText,
                                   sizeof kGreetingText, 0),
                  1);
        ASSERT_TRUE(peer.Accept());
    }

    void ConnectAndGreet()
    {
        ASSERT_NO_FATAL_FAILURE(ConnectTo(m_peer));
        EXPECT_EQ(m_peer.ReadRaw(25), GreetingBytes());
    }

    std::future<ReplyResult> RequestAsync(uint32_t nRequest, uint32_t nData, int bNeedEcho, DWORD dwTimeoutMs)
    {
        return std::async(std::launch::async, [=] {
            std::vector<uint8_t> data = Pattern(nData);
            RequestRecord request;
            request.header.nRequest = nRequest;
            request.nDataLen = static_cast<int32_t>(nData);
            request.pData = data.data();
            MsgContext context;
            context.bNeedEcho = static_cast<uint32_t>(bNeedEcho);
            RequestRecord reply;
            ReplyResult result;
            result.nResult = m_socket.SendRequestWait(&context, &request, &reply, &result.bTimedOut, dwTimeoutMs,
                                                      0, 0, 1, nullptr, 0);
            result.nCode = reply.header.nRequest;
            result.data.assign(reply.pData, reply.pData + reply.nDataLen);
            FreeRequestData(&reply);
            return result;
        });
    }

    PeerMessage PeerRead()
    {
        PeerMessage message;
        EXPECT_TRUE(m_peer.ReadMessage(&message));
        return message;
    }

    // The next WM_SOCKET_EVENT of the test thread (null records when none came).
    SocketEvent WaitEvent(DWORD dwWaitMs = kEventWaitMs)
    {
        const ULONGLONG deadline = GetTickCount64() + dwWaitMs;
        for (;;) {
            MSG msg;
            if (PeekMessageW(&msg, nullptr, WM_SOCKET_EVENT, WM_SOCKET_EVENT, PM_REMOVE))
                return TakeSocketEvent(msg.wParam, msg.lParam);
            const ULONGLONG now = GetTickCount64();
            if (now >= deadline)
                return SocketEvent();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_POSTMESSAGE);
        }
    }

    // An event already queued, without waiting.
    SocketEvent TakeQueuedEvent() { return WaitEvent(0); }

    void ExpectEvent(uint32_t nRequest, const std::vector<uint8_t>& data)
    {
        SocketEvent event = WaitEvent();
        ASSERT_TRUE(event.context && event.record) << "no event " << nRequest;
        EXPECT_EQ(event.record->header.nRequest, nRequest);
        EXPECT_EQ(event.context->nSocketId, static_cast<uint32_t>(m_socket.GetId()));
        EXPECT_EQ(std::vector<uint8_t>(event.record->pData, event.record->pData + event.record->nDataLen), data);
    }

    CLoopbackPeer m_peer;
    CProbeSocket m_socket;
};

} // namespace

TEST_F(MsgSocketTest, RequestGetsItsReplyBehindTheServerGreeting)
{
    ConnectAndGreet();
    auto reply = RequestAsync(201001, 5, 1, kEventWaitMs);
    const PeerMessage request = PeerRead();
    EXPECT_EQ(request.nRequest, 201001u);
    EXPECT_EQ(request.data, std::string("\x00\x03\x06\x09\x0c", 5));
    EXPECT_EQ(request.context.bNeedEcho, 1u);

    // Greeting and reply in one read: only the greeting is dropped.
    m_peer.Send(Concat(GreetingBytes(), MessageWire(PACKET_TYPE_REPLY, request.context.nSequence, 10, 40)));
    const ReplyResult result = reply.get();
    EXPECT_EQ(result.nResult, 1);
    EXPECT_EQ(result.bTimedOut, 0);
    EXPECT_EQ(result.nCode, 10u);
    EXPECT_EQ(result.data, Pattern(40));
}

TEST_F(MsgSocketTest, RequestWithoutEchoAwaitsNoReply)
{
    ConnectAndGreet();
    m_peer.Send(GreetingBytes());
    const ReplyResult result = RequestAsync(201002, 0, 0, kEventWaitMs).get();
    EXPECT_EQ(result.nResult, 1);
    EXPECT_EQ(result.bTimedOut, 0);
    const PeerMessage request = PeerRead();
    EXPECT_EQ(request.context.bNeedEcho, 0u);

    // Nothing was awaited, so a reply to it breaks the stream.
    m_peer.Send(MessageWire(PACKET_TYPE_REPLY, request.context.nSequence, 10, 0));
    ExpectEvent(SOCKET_EVENT_ERROR, {});
}

TEST_F(MsgSocketTest, TimedOutRequestNeverLendsItsLateReplyToTheNext)
{
    ConnectAndGreet();
    m_peer.Send(GreetingBytes());
    const ReplyResult first = RequestAsync(201003, 0, 1, 50).get();
    EXPECT_EQ(first.nResult, 0);
    EXPECT_EQ(first.bTimedOut, 1);
    const uint32_t nFirst = PeerRead().context.nSequence;
    const std::vector<uint8_t> lateReply = MessageWire(PACKET_TYPE_REPLY, nFirst, 111, 1);
    m_peer.Send(lateReply);  // stored while the slot still awaits it, forgotten by the next request

    auto second = RequestAsync(201004, 0, 1, kEventWaitMs);
    const uint32_t nSecond = PeerRead().context.nSequence;
    EXPECT_GT(nSecond, nFirst);
    m_peer.Send(Concat(lateReply, MessageWire(PACKET_TYPE_REPLY, nSecond, 222, 2)));
    const ReplyResult result = second.get();
    EXPECT_EQ(result.nResult, 1);
    EXPECT_EQ(result.nCode, 222u);
    EXPECT_EQ(result.data, Pattern(2));

    // The late replies were dropped without a stream error.
    m_peer.Send(MessageWire(PACKET_TYPE_MESSAGE, 1, 777, 0));
    ExpectEvent(777, {});
}

TEST_F(MsgSocketTest, NotificationsArriveWholeAndInOrder)
{
    ConnectAndGreet();
    const std::vector<uint8_t> big = MessageWire(PACKET_TYPE_MESSAGE, 1, 501, 9000);  // three fragments
    const std::vector<uint8_t> small1 = MessageWire(PACKET_TYPE_MESSAGE, 2, 502, 3);
    const std::vector<uint8_t> small2 = MessageWire(PACKET_TYPE_MESSAGE, 3, 503, 0);
    const std::vector<uint8_t> wire = Concat(Concat(Concat(GreetingBytes(), big), small1), small2);

    // Cut inside the greeting, inside a length word and inside a chunk; the
    // pauses let the client read each piece on its own.
    const size_t cuts[] = {0, 10, 25 + 2, 25 + 4100, wire.size() - 30, wire.size()};
    for (size_t i = 0; i + 1 < sizeof cuts / sizeof cuts[0]; ++i) {
        m_peer.Send(Slice(wire, cuts[i], cuts[i + 1]));
        Sleep(20);
    }
    ExpectEvent(501, Pattern(9000));
    ExpectEvent(502, Pattern(3));
    ExpectEvent(503, {});
}

TEST_F(MsgSocketTest, PeerClosingIsPostedAndRefusesLaterSends)
{
    ConnectAndGreet();
    m_peer.Send(GreetingBytes());
    m_peer.CloseConnection();
    ExpectEvent(SOCKET_EVENT_CLOSED, {});

    const ReplyResult result = RequestAsync(201005, 0, 1, kEventWaitMs).get();
    EXPECT_EQ(result.nResult, 0);
    EXPECT_EQ(result.bTimedOut, 0);
}

TEST_F(MsgSocketTest, GarbageBytesPostASocketError)
{
    ConnectAndGreet();
    m_peer.Send(Concat(GreetingBytes(), std::vector<uint8_t>(16, 0xFF)));
    ExpectEvent(SOCKET_EVENT_ERROR, {});
}

TEST_F(MsgSocketTest, CloseWakesAWaitingSender)
{
    ConnectAndGreet();
    m_peer.Send(GreetingBytes());
    const DWORD dwLongWait = 60000;
    const ULONGLONG start = GetTickCount64();
    auto reply = RequestAsync(201006, 0, 1, dwLongWait);
    PeerRead();  // the request is out: its sender waits or is about to
    EXPECT_EQ(m_socket.Close(), 1);
    const ReplyResult result = reply.get();
    EXPECT_EQ(result.nResult, 0);
    EXPECT_EQ(result.bTimedOut, 1);
    EXPECT_LT(GetTickCount64() - start, dwLongWait / 2);
    EXPECT_EQ(m_socket.GetId(), 0);
    EXPECT_EQ(m_socket.GetSocket(), INVALID_SOCKET);
}

// A sender waiting for its reply learns at once that none can come: the
// peer hung up or the stream broke. What it was waiting for stays unsent.
TEST_F(MsgSocketTest, ALostConnectionEndsAWaitingSenderAtOnce)
{
    enum Fault { HANG_UP, GARBAGE, RESET, READ_ERROR };
    const struct {
        const char* pszName;
        Fault fault;
        uint32_t nEvent;
    } cases[] = {
        {"the peer hangs up", HANG_UP, SOCKET_EVENT_CLOSED},
        {"garbage from the peer", GARBAGE, SOCKET_EVENT_ERROR},
        {"close after a reset", RESET, SOCKET_EVENT_ERROR},
        {"read with an error", READ_ERROR, SOCKET_EVENT_ERROR},
    };
    const DWORD dwLongWait = 60000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CLoopbackPeer peer;
        ASSERT_NO_FATAL_FAILURE(ConnectTo(peer));
        peer.ReadRaw(25);
        peer.Send(GreetingBytes());
        const ULONGLONG start = GetTickCount64();
        auto reply = RequestAsync(201007, 0, 1, dwLongWait);
        PeerMessage request;
        ASSERT_TRUE(peer.ReadMessage(&request));  // its sender waits or is about to
        EXPECT_EQ(m_socket.IsLost(), 0);
        for (int i = 0; i < 100 && m_socket.GetReadCount() == 0; ++i)
            Sleep(20);  // the greeting is read on its own, so the garbage is not taken for it
        if (c.fault == HANG_UP)
            peer.CloseConnection();
        else if (c.fault == GARBAGE)
            peer.Send(std::vector<uint8_t>(16, 0xFF));
        else
            ASSERT_TRUE(PostMessageW(m_socket.hWindow, WM_SOCKET_NOTIFY, static_cast<WPARAM>(m_socket.GetSocket()),
                                     WSAMAKESELECTREPLY(c.fault == RESET ? FD_CLOSE : FD_READ,
                                                        c.fault == RESET ? WSAECONNRESET : WSAENETDOWN)));
        const ReplyResult result = reply.get();
        EXPECT_EQ(result.nResult, 0);
        EXPECT_EQ(result.bTimedOut, 1);
        EXPECT_LT(GetTickCount64() - start, dwLongWait / 4);
        EXPECT_EQ(m_socket.IsLost(), 1);
        const SocketEvent event = WaitEvent();
        ASSERT_TRUE(event.record);
        EXPECT_EQ(event.record->header.nRequest, c.nEvent);
        m_socket.Close();
        EXPECT_EQ(m_socket.IsLost(), 0);
        DrainSocketEvents();
    }
}

TEST_F(MsgSocketTest, ConnectWithoutListenerFailsClosed)
{
    int nPort = 0;
    {
        CLoopbackPeer gone;
        nPort = gone.Port();
    }
    EXPECT_EQ(m_socket.Connect("127.0.0.1", nPort, 5, nullptr, GetCurrentThreadId(), 0, kGreetingText,
                               sizeof kGreetingText, 0),
              0);
    EXPECT_EQ(m_socket.GetId(), 0);
    EXPECT_EQ(m_socket.GetSocket(), INVALID_SOCKET);
}

TEST_F(MsgSocketTest, SocketIdsGrowWithEveryCreate)
{
    ConnectAndGreet();
    const LONG nFirst = m_socket.GetId();
    EXPECT_GT(nFirst, 0);
    EXPECT_TRUE(m_socket.IsConnected());
    m_socket.Close();
    EXPECT_FALSE(m_socket.IsConnected());

    CLoopbackPeer second;
    ASSERT_EQ(m_socket.Connect("127.0.0.1", second.Port(), 5, nullptr, GetCurrentThreadId(), 0, kGreetingText,
                               sizeof kGreetingText, 0),
              1);
    EXPECT_GT(m_socket.GetId(), nFirst);
}

TEST_F(MsgSocketTest, WaitingForTheGreetingEndsWhenItComesOrTimesOut)
{
    auto connected = std::async(std::launch::async, [this] {
        return m_socket.Connect("127.0.0.1", m_peer.Port(), 5, nullptr, GetCurrentThreadId(), 1, nullptr, 0,
                                kEventWaitMs);
    });
    ASSERT_TRUE(m_peer.Accept());
    m_peer.Send(GreetingBytes());
    EXPECT_EQ(connected.get(), 1);

    CLoopbackPeer silent;
    EXPECT_EQ(m_socket.Connect("127.0.0.1", silent.Port(), 5, nullptr, GetCurrentThreadId(), 1, nullptr, 0, 50), 0);
    EXPECT_NE(m_socket.GetId(), 0);  // left open for the caller to close
}

TEST_F(MsgSocketTest, WorkerWithoutItsWindowFailsTheCreateAtOnce)
{
    UnregisterSocketWindowClass();
    EXPECT_EQ(m_socket.Connect("127.0.0.1", m_peer.Port(), 5, nullptr, GetCurrentThreadId(), 0, kGreetingText,
                               sizeof kGreetingText, 0),
              0);
    RegisterSocketWindowClass();
    EXPECT_EQ(m_socket.GetId(), 0);
    EXPECT_EQ(m_socket.GetSocket(), INVALID_SOCKET);
}

TEST_F(MsgSocketTest, CloseRacesTheWorkerAndASenderSafely)
{
    std::vector<uint8_t> flood = GreetingBytes();
    for (uint32_t i = 0; i < 40; ++i)
        flood = Concat(flood, MessageWire(PACKET_TYPE_MESSAGE, i + 1, 600 + i, 100));
    for (int round = 0; round < 10; ++round) {
        CLoopbackPeer peer;
        ASSERT_NO_FATAL_FAILURE(ConnectTo(peer));
        auto reply = RequestAsync(201007, 0, 1, 60000);
        peer.Send(flood);
        m_socket.Close();
        EXPECT_EQ(reply.get().nResult, 0);
        // Whatever was delivered before the close is whole and ours to free.
        for (SocketEvent event = TakeQueuedEvent(); event.record; event = TakeQueuedEvent())
            EXPECT_EQ(event.record->nDataLen, 100);
    }
}

TEST_F(MsgSocketTest, AttachTakesOverAConnectedSocket)
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(m_peer.Port()));
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(m_socket.Attach(s, nullptr, GetCurrentThreadId(), 0, kGreetingText, sizeof kGreetingText, 0, nullptr,
                              0, 5),
              1);
    ASSERT_TRUE(m_peer.Accept());
    EXPECT_EQ(m_peer.ReadRaw(25), GreetingBytes());
    EXPECT_EQ(m_socket.GetSocket(), s);

    m_peer.Send(GreetingBytes());
    auto reply = RequestAsync(201008, 0, 1, kEventWaitMs);
    m_peer.Send(MessageWire(PACKET_TYPE_REPLY, PeerRead().context.nSequence, 10, 0));
    EXPECT_EQ(reply.get().nResult, 1);
}

TEST_F(MsgSocketTest, EveryPacketPassesTheHooksAndTheCountersCountTheReads)
{
    ConnectAndGreet();
    auto reply = RequestAsync(201002, 0, 1, kEventWaitMs);
    const std::vector<uint8_t> wire = MessageWire(PACKET_TYPE_REPLY, PeerRead().context.nSequence, 10, 8000);
    int nPackets = 0;
    for (size_t i = 0; i < wire.size(); i += 4 + ReadU32(&wire[i]))
        ++nPackets;
    ASSERT_GT(nPackets, 2);
    const std::vector<uint8_t> bytes = Concat(GreetingBytes(), wire);
    m_peer.Send(bytes);
    EXPECT_EQ(reply.get().nResult, 1);
    EXPECT_EQ(m_socket.nValidated, nPackets);
    EXPECT_EQ(m_socket.nDispatched, nPackets);
    EXPECT_EQ(m_socket.nRepliesDelivered, 1);
    EXPECT_EQ(m_socket.GetBytesReceived(), static_cast<LONG>(bytes.size()));
    EXPECT_GE(m_socket.GetReadCount(), 1);
    m_socket.Close();
    EXPECT_EQ(m_socket.GetBytesReceived(), 0);
    EXPECT_EQ(m_socket.GetReadCount(), 0);
}

// A listener that never accepts, its queue already full: the handshake of
// one more connection is never answered.
TEST_F(MsgSocketTest, ConnectToAHostThatNeverAnswersFailsAtItsTimeOut)
{
    int nPort = 0;
    const SOCKET listener = ListenOnLoopback(&nPort);
    ASSERT_NE(nPort, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(nPort));
    std::vector<SOCKET> queued;
    for (int i = 0; i < 4; ++i) {
        const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        u_long nonBlocking = 1;
        ioctlsocket(s, FIONBIO, &nonBlocking);
        connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        queued.push_back(s);
    }
    Sleep(100);
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(m_socket.Connect("127.0.0.1", nPort, 1, nullptr, GetCurrentThreadId(), 0, kGreetingText,
                               sizeof kGreetingText, 0),
              0);
    const ULONGLONG elapsed = GetTickCount64() - start;
    EXPECT_GE(elapsed, 900u);
    EXPECT_LT(elapsed, 3000u);
    EXPECT_EQ(m_socket.GetSocket(), INVALID_SOCKET);
    EXPECT_EQ(m_socket.GetId(), 0);
    for (SOCKET s : queued)
        closesocket(s);
    closesocket(listener);
}

// The sender's socket buffer is small and the peer reads nothing at first:
// SendAll meets WSAEWOULDBLOCK, waits for the writable event and goes on
// once the peer reads.
TEST_F(MsgSocketTest, SendWaitsForTheWritableEventWhileThePeerDoesNotRead)
{
    m_socket.nSendBuffer = 8192;
    ConnectAndGreet();
    const uint32_t nSize = 1u << 20;
    auto sent = RequestAsync(201050, nSize, 0, kEventWaitMs);
    EXPECT_EQ(sent.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    const PeerMessage message = PeerRead();
    EXPECT_EQ(message.nRequest, 201050u);
    EXPECT_EQ(message.data.size(), nSize);
    const ReplyResult result = sent.get();
    EXPECT_EQ(result.nResult, 1);
    EXPECT_EQ(result.bTimedOut, 0);
    EXPECT_GT(m_socket.nWouldBlock, 0);
}

// A window as the one receiver: its procedure gets every event, the thread
// queue none.
namespace {

std::vector<uint32_t> g_windowEvents;

LRESULT CALLBACK ReceiverWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_SOCKET_EVENT)
        return DefWindowProcW(hWnd, message, wParam, lParam);
    const SocketEvent event = TakeSocketEvent(wParam, lParam);
    g_windowEvents.push_back(event.record->header.nRequest);
    return 0;
}

} // namespace

TEST_F(MsgSocketTest, WindowReceiverGetsTheEventsInsteadOfTheThread)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = ReceiverWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"MsgSocketTestReceiver";
    ASSERT_TRUE(RegisterClassW(&wc));
    const HWND hWnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      wc.hInstance, nullptr);
    ASSERT_TRUE(hWnd);
    g_windowEvents.clear();
    ASSERT_EQ(m_socket.Connect("127.0.0.1", m_peer.Port(), 5, hWnd, GetCurrentThreadId(), 0, kGreetingText,
                               sizeof kGreetingText, 0),
              1);
    ASSERT_TRUE(m_peer.Accept());
    m_peer.Send(Concat(GreetingBytes(), MessageWire(PACKET_TYPE_MESSAGE, 1, 211030, 4)));
    m_peer.CloseConnection();
    int nThreadEvents = 0;
    for (const ULONGLONG deadline = GetTickCount64() + kEventWaitMs;
         g_windowEvents.size() < 2 && GetTickCount64() < deadline;) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_SOCKET_EVENT && !msg.hwnd) {
                ++nThreadEvents;
                TakeSocketEvent(msg.wParam, msg.lParam);
            }
            DispatchMessageW(&msg);
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
    }
    EXPECT_EQ(g_windowEvents, (std::vector<uint32_t>{211030, SOCKET_EVENT_CLOSED}));
    EXPECT_EQ(nThreadEvents, 0);
    m_socket.Close();
    DestroyWindow(hWnd);
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
}

// The notification of the socket's window as the system would post it.
TEST_F(MsgSocketTest, NotificationWithAnErrorCodePostsASocketError)
{
    const struct {
        const char* pszName;
        WORD nEvent;
        WORD nError;
        uint32_t nExpected;
    } cases[] = {
        {"close after a reset", FD_CLOSE, WSAECONNRESET, SOCKET_EVENT_ERROR},
        {"read with an error", FD_READ, WSAENETDOWN, SOCKET_EVENT_ERROR},
        {"orderly close", FD_CLOSE, 0, SOCKET_EVENT_CLOSED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CLoopbackPeer peer;
        ASSERT_NO_FATAL_FAILURE(ConnectTo(peer));
        ASSERT_TRUE(PostMessageW(m_socket.hWindow, WM_SOCKET_NOTIFY, static_cast<WPARAM>(m_socket.GetSocket()),
                                 WSAMAKESELECTREPLY(c.nEvent, c.nError)));
        const SocketEvent event = WaitEvent();
        ASSERT_TRUE(event.record);
        EXPECT_EQ(event.record->header.nRequest, c.nExpected);
        EXPECT_EQ(event.context->nSocketId, static_cast<uint32_t>(m_socket.GetId()));
        m_socket.Close();
    }
}

// Through an HTTP proxy without login: the connector's tunnel is handed to
// the messaging socket, which greets and then talks packets both ways.
TEST_F(MsgSocketTest, HttpProxyTunnelWithoutLoginCarriesTheConnection)
{
    const int kServerPort = 21407;
    const std::string request = "CONNECT 10.1.2.3:21407 HTTP/1.1\r\nHost: 10.1.2.3:21407\r\n\r\n";
    const std::vector<uint8_t> answer = Concat(GreetingBytes(), MessageWire(PACKET_TYPE_MESSAGE, 1, 211050, 12));
    CProxyPeer proxy({{request.size(), "HTTP/1.1 200 Connection established\r\n\r\n"},
                      {25, std::string(answer.begin(), answer.end())}},
                     false);
    CProxyConnector connector;
    ASSERT_TRUE(connector.ConnectWithTimeoutMs("10.1.2.3", kServerPort, PROXY_HTTP, "127.0.0.1", proxy.Port(),
                                               nullptr, nullptr, kEventWaitMs));
    ASSERT_EQ(m_socket.Attach(connector.Detach(), nullptr, GetCurrentThreadId(), 0, kGreetingText,
                              sizeof kGreetingText, 0, nullptr, 0, 5),
              1);
    ExpectEvent(211050, Pattern(12));
    m_socket.Close();
    const std::vector<uint8_t> greeting = GreetingBytes();
    EXPECT_EQ(proxy.Finish(), request + std::string(greeting.begin(), greeting.end()));
}

// A worker stuck in a hook when Close comes: Close returns after its limit
// with a log line, the entry the worker holds stays alive, and the worker
// finishes its read once released, delivering what it had read.
TEST_F(MsgSocketTest, LateWorkerIsLeftRunningWithWhatItUses)
{
    CLogCapture log("MsgSocketTest");
    const HANDLE hHold = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE hIn = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_socket.SetCloseLimits(50, 3000);
    ConnectAndGreet();
    m_socket.hInRawData = hIn;
    m_socket.hHoldRawData = hHold;
    m_peer.Send(Concat(GreetingBytes(), MessageWire(PACKET_TYPE_MESSAGE, 1, 211060, 4)));
    ASSERT_EQ(WaitForSingleObject(hIn, kEventWaitMs), WAIT_OBJECT_0);

    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(m_socket.Close(), 1);
    EXPECT_LT(GetTickCount64() - start, 1000u);
    EXPECT_NE(log.Text().find("the worker did not end within 50 ms"), std::string::npos);
    EXPECT_EQ(m_socket.GetSocket(), INVALID_SOCKET);
    m_socket.hHoldRawData = nullptr;
    SetEvent(hHold);
    SocketEvent event = WaitEvent();
    ASSERT_TRUE(event.record);
    EXPECT_EQ(event.record->header.nRequest, 211060u);

    // The object connects again while nothing of the old connection is in its way.
    CLoopbackPeer next;
    ASSERT_EQ(m_socket.Connect("127.0.0.1", next.Port(), 5, nullptr, GetCurrentThreadId(), 0, kGreetingText,
                               sizeof kGreetingText, 0),
              1);
    ASSERT_TRUE(next.Accept());
    next.Send(Concat(GreetingBytes(), MessageWire(PACKET_TYPE_MESSAGE, 1, 211070, 4)));
    event = WaitEvent();
    ASSERT_TRUE(event.record);
    EXPECT_EQ(event.record->header.nRequest, 211070u);
    m_socket.Close();
    CloseHandle(hHold);
    CloseHandle(hIn);
}
