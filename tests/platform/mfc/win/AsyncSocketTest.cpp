// Two sockets on the loopback talk through their event handlers: accept,
// connect, a block of bytes, and the close seen by the peer. The handlers run
// from this thread's message loop.
#include "platform/mfc/win/AsyncSocket.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One log is shared by all sockets of a test, so events keeps the order in which their handlers
// ran. Declare it before the sockets, which hold a reference to it.
struct EventLog {
    std::string events;
    std::string received;
};

class CLoggingSocket : public CAsyncSocket {
public:
    explicit CLoggingSocket(EventLog& log, char tag) : m_log(log), m_tag(tag) {}
    CLoggingSocket* pAcceptInto = nullptr;

    void OnAccept(int nErrorCode) override
    {
        // The event is noted before Accept runs, but both happen within one dispatched message, so
        // a pump that waits for "L:accept" returns only after the accept was tried.
        Note("accept", nErrorCode);
        if (pAcceptInto)
            Accept(*pAcceptInto);
    }
    void OnConnect(int nErrorCode) override { Note("connect", nErrorCode); }
    void OnReceive(int nErrorCode) override
    {
        char buffer[64];
        // One call reads at most 64 bytes. Winsock signals again while unread data remains, so a
        // longer block arrives over several events.
        const int length = Receive(buffer, sizeof(buffer));
        if (length > 0)
            m_log.received.append(buffer, static_cast<std::size_t>(length));
        Note("receive", nErrorCode);
    }
    void OnClose(int nErrorCode) override { Note("close", nErrorCode); }

private:
    void Note(const char* what, int nErrorCode)
    {
        // Success is logged as "C:connect " and a failure as "C:connect(10061) ". Searching for
        // "C:connect" therefore matches both, and "C:connect(" matches failures only.
        m_log.events += std::string(1, m_tag) + ":" + what +
                        (nErrorCode ? "(" + std::to_string(nErrorCode) + ")" : "") + " ";
    }
    EventLog& m_log;
    char m_tag;
};

// Runs this thread's messages until done() (or 5 s pass, which fails the
// test).
template <class TDone>
bool PumpUntil(TDone done)
{
    const DWORD start = ::GetTickCount();
    while (!done()) {
        // The unsigned subtraction stays right when the tick count wraps to 0.
        if (::GetTickCount() - start > 5000)
            return false;
        // The queue is emptied before waiting, because the wait wakes for newly arrived input
        // only. Its 50 ms limit lets the deadline be checked on an idle queue.
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return true;
}

bool PumpUntil(const EventLog& log, const std::string& event)
{
    return PumpUntil([&] { return log.events.find(event) != std::string::npos; });
}

TEST(AsyncSocketTest, LoopbackConnectionDeliversBytesAndTheClose)
{
    EventLog log;
    CLoggingSocket listener(log, 'L'), server(log, 'S'), client(log, 'C');
    listener.pAcceptInto = &server;
    // Port 0 lets the system choose a free port; GetSockName below finds out which one, in network
    // byte order.
    ASSERT_TRUE(listener.Create(0, SOCK_STREAM, kAllSocketEvents, "127.0.0.1"));
    ASSERT_TRUE(listener.Listen());
    sockaddr_in address{};
    int length = sizeof(address);
    ASSERT_TRUE(listener.GetSockName(reinterpret_cast<SOCKADDR*>(&address), &length));
    const UINT port = ntohs(address.sin_port);

    ASSERT_TRUE(client.Create());
    const BOOL connected = client.Connect("127.0.0.1", port);
    // The socket does not block, so WSAEWOULDBLOCK means the attempt is under way and OnConnect
    // will bring its outcome.
    ASSERT_TRUE(connected || CAsyncSocket::GetLastError() == WSAEWOULDBLOCK);
    ASSERT_TRUE(PumpUntil(log, "C:connect")) << log.events;
    ASSERT_TRUE(PumpUntil(log, "L:accept")) << log.events;
    EXPECT_EQ(log.events.find("C:connect("), std::string::npos) << log.events;
    ASSERT_NE(server.m_hSocket, INVALID_SOCKET);

    const char block[] = "四色牌";
    ASSERT_EQ(client.Send(block, 6), 6);
    // A stream may split the block, so the wait is for six bytes, two for each of the three
    // characters, and not for one receive event.
    ASSERT_TRUE(PumpUntil([&] { return log.received.size() >= 6; })) << log.events;
    EXPECT_EQ(log.received, std::string(block));

    server.Close();
    ASSERT_TRUE(PumpUntil(log, "C:close")) << log.events;
}

TEST(AsyncSocketTest, ConnectionRefusedIsReportedToOnConnect)
{
    EventLog log;
    CLoggingSocket probe(log, 'P'), client(log, 'C');
    // A port that was just free: nothing listens on it.
    ASSERT_TRUE(probe.Create(0, SOCK_STREAM, kAllSocketEvents, "127.0.0.1"));
    sockaddr_in address{};
    int length = sizeof(address);
    ASSERT_TRUE(probe.GetSockName(reinterpret_cast<SOCKADDR*>(&address), &length));
    // The port has to be read before Close gives up the socket.
    probe.Close();

    ASSERT_TRUE(client.Create());
    const BOOL connected = client.Connect("127.0.0.1", ntohs(address.sin_port));
    ASSERT_FALSE(connected);
    ASSERT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
    ASSERT_TRUE(PumpUntil(log, "C:connect")) << log.events;
    EXPECT_NE(log.events.find("C:connect(" + std::to_string(WSAECONNREFUSED) + ")"),
              std::string::npos)
        << log.events;
}

TEST(AsyncSocketTest, UnresolvableHostFailsWithoutConnecting)
{
    EventLog log;
    CLoggingSocket client(log, 'C');
    ASSERT_TRUE(client.Create());
    // The top-level name "invalid" is reserved and does not resolve. The error must differ from
    // WSAEWOULDBLOCK, which would tell the caller to wait for OnConnect.
    EXPECT_FALSE(client.Connect("no-such-host.invalid", 80));
    EXPECT_NE(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
}

}  // namespace
