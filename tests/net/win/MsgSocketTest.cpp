#include "net/win/MsgSocket.h"

#include "net/Wire.h"
#include "tests/net/NetTestUtil.h"
#include "tests/net/win/LoopbackPeer.h"
#include "tests/net/win/SocketTestBase.h"

#include <gtest/gtest.h>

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

class MsgSocketTest : public MsgSocketSuiteTest {
protected:
    MsgSocketTest() : m_socket(TestKey(), 128, CODEC_MODE_AES, 0, 1, CHUNK_MAX)
    {
        MSG msg;  // gives the test thread its queue: it receives the socket's events
        PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    }
    ~MsgSocketTest() override
    {
        m_socket.Close();
        DrainSocketEvents();
    }

    void ConnectAndGreet()
    {
        ASSERT_EQ(m_socket.Connect("127.0.0.1", m_peer.Port(), 5, nullptr, GetCurrentThreadId(), 0, kGreetingText,
                                   sizeof kGreetingText, 0),
                  1);
        ASSERT_TRUE(m_peer.Accept());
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
    CMsgSocket m_socket;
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
        ASSERT_EQ(m_socket.Connect("127.0.0.1", peer.Port(), 5, nullptr, GetCurrentThreadId(), 0, kGreetingText,
                                   sizeof kGreetingText, 0),
                  1);
        ASSERT_TRUE(peer.Accept());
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
