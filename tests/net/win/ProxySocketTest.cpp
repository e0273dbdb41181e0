/*
 * Drives CProxyConnector and CProxySocket against scripted proxies on the loopback and checks both
 * ends of the wire. Typically a test gives a CProxyPeer its steps, connects or listens through it,
 * and compares the bytes Finish returns with the request the proxy should have read. Where the
 * peer holds the connection, the client's socket has to be closed before Finish, because the peer
 * goes on reading until then. Failures are judged by error code, closed socket and, where
 * promptness matters, elapsed time.
 */
#include "net/win/ProxySocket.h"

#include "tests/net/NetTestUtil.h"
#include "tests/support/LogCapture.h"
#include "tests/net/win/LoopbackListener.h"
#include "tests/net/win/ProxyPeer.h"
#include "tests/net/win/SocketTestBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Wire = std::string;

const auto B = ByteString;

const int kPort = 21407;  // 0x539F on the wire
const char kUnresolvable[] = "no-such-host.invalid";  // 20 bytes
const DWORD kLongWaitMs = 30000;  // never reached by a test that passes
const Wire kTunnel = "TUNNEL";

class ProxySocketTest : public WinsockTest {};

// Sees whether the owner can send while the handshake runs.
class CProbeConnector : public CProxyConnector {
public:
    int m_nSendResult = 0;
    int m_nSendError = 0;

protected:
    void OnConnect(int nErrorCode) override
    {
        // The base handler runs first, so the state tested below is the one it leaves behind. The
        // error code is fetched straight after Send, before another socket call can replace it.
        CProxyConnector::OnConnect(nErrorCode);
        if (IsHandshaking()) {
            m_nSendResult = Send("x", 1);
            m_nSendError = WSAGetLastError();
        }
    }
};

// What the owner finds in the socket it takes over: the bytes the proxy sent
// behind its last answer.
Wire ReadTunnel(SOCKET s, size_t n)
{
    Wire out;
    while (out.size() < n) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(s, &readable);
        // Set anew for each select, so five seconds is the limit for one wait and not for the
        // whole read. On a timeout or a close the bytes gathered so far are returned, and the
        // caller's comparison shows what is missing.
        timeval limit = {5, 0};
        char piece[64];
        if (select(0, &readable, nullptr, nullptr, &limit) != 1)
            break;
        // May take in more than the n bytes asked for. The surplus stays in the result, so a stray
        // byte behind the expected ones also fails the comparison.
        const int r = recv(s, piece, sizeof piece, 0);
        if (r <= 0)
            break;
        out.append(piece, static_cast<size_t>(r));
    }
    return out;
}

} // namespace

TEST_F(ProxySocketTest, TunnelStandsThroughEachProxyKind)
{
    struct Row {
        const char* name;
        int type;
        const char* user;
        const char* password;
        const char* host;
        std::vector<ProxyScriptStep> script;  // the last reply is followed by the tunnel's first bytes
        Wire handshake;                      // what the proxy must have read
    };
    const Wire kHttpRequest = "CONNECT 10.1.2.3:21407 HTTP/1.1\r\nHost: 10.1.2.3:21407\r\n"
                               "Authorization: Basic dTpwdw==\r\nProxy-Authorization: Basic dTpwdw==\r\n\r\n";
    // Each nRead is the exact length of one client message. SOCKS4A sends 9 fixed bytes, the
    // 20-byte name and a closing zero, 30 in all. SOCKS5 sends a greeting of 4, a login of
    // 1+1+3+1+4 = 10 and a request of 5+20+2 = 27. A count too high would leave the peer waiting
    // for bytes that never come, while the client waits for the answer.
    const Row kRows[] = {
        {"SOCKS4", PROXY_SOCKS4, nullptr, nullptr, "10.1.2.3",
         {{9, B({0, 90, 0, 0, 0, 0, 0, 0})}},
         B({4, 1, 0x53, 0x9F, 10, 1, 2, 3, 0})},
        {"SOCKS4A with a name", PROXY_SOCKS4A, nullptr, nullptr, kUnresolvable,
         {{30, B({0, 90, 0, 0, 0, 0, 0, 0})}},
         B({4, 1, 0x53, 0x9F, 0, 0, 0, 1, 0}) + kUnresolvable + B({0})},
        {"SOCKS5 with login and a name", PROXY_SOCKS5, "abc", "defg", kUnresolvable,
         {{4, B({5, 2})}, {10, B({1, 0})}, {27, B({5, 0, 0, 1, 127, 0, 0, 1, 0x10, 0x00})}},
         B({5, 2, 2, 0, 1, 3, 'a', 'b', 'c', 4, 'd', 'e', 'f', 'g', 5, 1, 0, 3, 20}) + kUnresolvable +
             B({0x53, 0x9F})},
        {"HTTP with login", PROXY_HTTP, "u", "pw", "10.1.2.3",
         {{kHttpRequest.size(), "HTTP/1.0 200 Connection established\r\n\r\n"}},
         kHttpRequest},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        std::vector<ProxyScriptStep> script = row.script;
        // Sent in one piece with the proxy's last answer, so a connector that reads past the end
        // of that answer swallows tunnel bytes and ReadTunnel comes up short.
        script.back().reply += kTunnel;
        CProxyPeer peer(script, false);
        CProxyConnector connector;
        ASSERT_TRUE(connector.ConnectWithTimeoutMs(row.host, kPort, row.type, "127.0.0.1", peer.Port(), row.user,
                                                   row.password, kLongWaitMs));
        EXPECT_EQ(PROXY_ERR_NONE, connector.GetLastProxyError());
        EXPECT_FALSE(connector.IsHandshaking());
        EXPECT_EQ(4, connector.Send("PING", 4));
        // From here the test owns the handle and has to close it itself.
        const SOCKET s = connector.Detach();
        EXPECT_EQ(kTunnel, ReadTunnel(s, kTunnel.size()));
        // Ends the peer's reading loop. Without this close, Finish would have to sit out the
        // peer's own wait.
        closesocket(s);
        EXPECT_EQ(row.handshake + "PING", peer.Finish());
    }
}

TEST_F(ProxySocketTest, RefusalsEndTheWaitAtOnceWithTheirError)
{
    struct Row {
        const char* name;
        int type;
        const char* user;
        std::vector<ProxyScriptStep> script;  // the peer closes after it
        int error;
    };
    // The status alone would mean success. The padding is as long as the limit by itself, so the
    // whole header must exceed it, and only the length can cause the refusal.
    const Wire kLongAnswer = "HTTP/1.1 200 OK\r\nX-Pad: " + Wire(PROXY_HTTP_REPLY_MAX, 'a') + "\r\n\r\n";
    // Without a user the SOCKS5 greeting is 3 bytes, offering just method 0, so an answer of
    // method 2 demands a login nobody offered. With "someone" and the 8-character password the
    // login takes 1+1+7+1+8 = 18 bytes. The HTTP rows read a single byte, as the request's text is
    // not checked here.
    const Row kRows[] = {
        {"SOCKS4 rejected", PROXY_SOCKS4, nullptr, {{9, B({0, 91, 0, 0, 0, 0, 0, 0})}}, PROXY_ERR_REFUSED},
        {"SOCKS4A rejected", PROXY_SOCKS4A, nullptr, {{9, B({0, 92, 0, 0, 0, 0, 0, 0})}}, PROXY_ERR_REFUSED},
        {"SOCKS4 answer cut short", PROXY_SOCKS4, nullptr, {{9, B({0, 90, 0})}}, PROXY_ERR_REFUSED},
        {"SOCKS5 no method", PROXY_SOCKS5, nullptr, {{3, B({5, 255})}}, PROXY_ERR_NO_METHOD},
        {"SOCKS5 login demanded", PROXY_SOCKS5, nullptr, {{3, B({5, 2})}}, PROXY_ERR_NEED_LOGIN},
        {"SOCKS5 login rejected", PROXY_SOCKS5, "someone", {{4, B({5, 2})}, {18, B({1, 1})}}, PROXY_ERR_LOGIN},
        {"SOCKS5 request refused", PROXY_SOCKS5, nullptr, {{3, B({5, 0})}, {10, B({5, 5, 0, 1, 0, 0, 0, 0, 0, 0})}},
         PROXY_ERR_REFUSED},
        {"SOCKS5 closes without answer", PROXY_SOCKS5, nullptr, {{3, ""}}, PROXY_ERR_REFUSED},
        {"HTTP 407", PROXY_HTTP, "someone", {{1, "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n"}},
         PROXY_ERR_REFUSED},
        {"HTTP answer too long", PROXY_HTTP, nullptr, {{1, kLongAnswer}}, PROXY_ERR_REFUSED},
    };
    // Spans all the rows, so the checks after the loop look at the log of every refusal together.
    CLogCapture log("ProxySocketTest");
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        CProxyPeer peer(row.script, true);
        CProxyConnector connector;
        const DWORD dwStart = GetTickCount();
        EXPECT_FALSE(connector.ConnectWithTimeoutMs("10.1.2.3", kPort, row.type, "127.0.0.1", peer.Port(), row.user,
                                                    "s3cretPW", kLongWaitMs));
        // Half the deadline, 15000 ms, separates a refusal that ended the wait from one that
        // merely ran out of time. The unsigned subtraction stays right when the tick count wraps
        // around.
        EXPECT_LT(GetTickCount() - dwStart, kLongWaitMs / 2);
        EXPECT_EQ(row.error, connector.GetLastProxyError());
        EXPECT_EQ(INVALID_SOCKET, connector.m_hSocket);
    }
    const std::string text = log.Text();
    for (int error : {PROXY_ERR_REFUSED, PROXY_ERR_NO_METHOD, PROXY_ERR_LOGIN, PROXY_ERR_NEED_LOGIN})
        EXPECT_NE(std::string::npos, text.find("error " + std::to_string(error))) << text;
    for (const char* secret : {"s3cretPW", "c20tMO9lREvbY5KsYLMGSe"})
        EXPECT_EQ(std::string::npos, text.find(secret)) << text;
}

TEST_F(ProxySocketTest, ProxyThatRefusesTheConnectionFailsAtOnce)
{
    int nPort = 0;
    // Opening and closing a listener yields a port number that was free a moment ago, so the
    // connection attempt itself fails and no SOCKS byte is exchanged.
    closesocket(ListenOnLoopback(&nPort));  // nobody listens on that port now
    ASSERT_NE(0, nPort);

    CProxyConnector connector;
    const DWORD dwStart = GetTickCount();
    EXPECT_FALSE(connector.ConnectWithTimeoutMs("10.1.2.3", kPort, PROXY_SOCKS5, "127.0.0.1", nPort,
                                                nullptr, nullptr, kLongWaitMs));
    EXPECT_LT(GetTickCount() - dwStart, kLongWaitMs / 2);
    EXPECT_EQ(INVALID_SOCKET, connector.m_hSocket);
}

// A timer keeps messages coming: the one deadline still holds.
TEST_F(ProxySocketTest, SilentProxyTimesOutWithTheSocketClosed)
{
    CLogCapture log("ProxySocketTest");
    // A thread timer with no window, whose messages land in this thread's queue about every 10 ms.
    // A wait that began its 150 ms afresh after each message would never end.
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, nullptr);
    for (int type : {PROXY_SOCKS4, PROXY_SOCKS4A, PROXY_SOCKS5, PROXY_HTTP}) {
        SCOPED_TRACE(type);
        // With an empty script the peer never answers; it only collects what the client sends
        // until the client closes.
        CProxyPeer peer({}, false);
        CProxyConnector connector;
        EXPECT_FALSE(connector.ConnectWithTimeoutMs("10.1.2.3", kPort, type, "127.0.0.1", peer.Port(), nullptr,
                                                    nullptr, 150));
        EXPECT_EQ(INVALID_SOCKET, connector.m_hSocket);
        EXPECT_FALSE(peer.Finish().empty()) << "the peer saw the request, then the close";
    }
    KillTimer(nullptr, timer);
    EXPECT_NE(std::string::npos, log.Text().find("not ready within 150 ms"));
}

TEST_F(ProxySocketTest, QuitMessageEndsTheWaitAndStaysForTheCallersLoop)
{
    CProxyPeer peer({}, false);
    // Queued before the connection starts, so the quit message is already there when the wait
    // begins.
    PostQuitMessage(7);
    CProxyConnector connector;
    EXPECT_FALSE(connector.ConnectWithTimeoutMs("10.1.2.3", kPort, PROXY_SOCKS4, "127.0.0.1", peer.Port(), nullptr,
                                                nullptr, kLongWaitMs));
    EXPECT_EQ(INVALID_SOCKET, connector.m_hSocket);
    MSG msg;
    // Takes the message out again, which checks that it was left in the queue and keeps it from
    // ending a message loop in a later test. The exit code 7 must have survived too.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7u, msg.wParam);
}

TEST_F(ProxySocketTest, SettingsRefusedBeforeAnyConnection)
{
    CProxyConnector connector;
    EXPECT_FALSE(connector.ConnectWithTimeoutMs("10.1.2.3", kPort, 5, "127.0.0.1", 1080, nullptr, nullptr, 100));
    EXPECT_EQ(INVALID_SOCKET, connector.m_hSocket);

    // A plain SOCKS4 request has room for an IPv4 address only, so a name that cannot be resolved
    // here ends the attempt. SOCKS4A and SOCKS5 pass the same name on to the proxy in the table
    // above.
    EXPECT_FALSE(connector.ConnectWithTimeoutMs(kUnresolvable, kPort, PROXY_SOCKS4, "127.0.0.1", 1080, nullptr,
                                                nullptr, kLongWaitMs));
    // Checked first, because the calls that follow could change the thread's last error.
    EXPECT_EQ(WSAEINVAL, WSAGetLastError());
    EXPECT_EQ(PROXY_ERR_UNRESOLVED, connector.GetLastProxyError());
    EXPECT_EQ(INVALID_SOCKET, connector.m_hSocket);
}

TEST_F(ProxySocketTest, DirectConnectionStandsAtItsFirstWriteNotification)
{
    CProxyPeer peer({}, false);
    CProxyConnector connector;
    // With PROXY_NONE the peer stands in for the destination itself: its port is the target port
    // and the proxy arguments stay empty.
    ASSERT_TRUE(connector.ConnectWithTimeoutMs("127.0.0.1", peer.Port(), PROXY_NONE, nullptr, 0, nullptr, nullptr,
                                               kLongWaitMs));
    EXPECT_EQ(2, connector.Send("hi", 2));
    connector.Close();
    EXPECT_EQ("hi", peer.Finish());
}

TEST_F(ProxySocketTest, OwnerSendWouldBlockDuringTheHandshake)
{
    CProxyPeer peer({{3, B({5, 0})}, {10, B({5, 0, 0, 1, 0, 0, 0, 0, 0, 0})}}, false);
    CProbeConnector connector;
    ASSERT_TRUE(connector.ConnectWithTimeoutMs("10.1.2.3", kPort, PROXY_SOCKS5, "127.0.0.1", peer.Port(), nullptr,
                                               nullptr, kLongWaitMs));
    // The probe's result starts at 0, so this also fails if OnConnect never found a handshake
    // running.
    EXPECT_EQ(SOCKET_ERROR, connector.m_nSendResult);
    EXPECT_EQ(WSAEWOULDBLOCK, connector.m_nSendError);
    connector.Close();
    // The 3-byte greeting is followed directly by the 10-byte request. An "x" anywhere in between
    // would mean that the owner's byte had slipped into the handshake.
    EXPECT_EQ(B({5, 1, 0, 5, 1, 0, 1, 10, 1, 2, 3, 0x53, 0x9F}), peer.Finish());
}

namespace {

// Listens through the proxy and takes the peer's connection over into its
// own socket.
class CListenProbe : public CProxySocket {
public:
    DWORD dwBoundAddress = 0;
    WORD nBoundPort = 0;
    int nListenReports = 0;
    int nFailures = 0;
    bool bAccepted = false;
    CAsyncSocket accepted;

protected:
    void OnProxyFailed(int) override { ++nFailures; }
    void OnListenFinished(DWORD dwAddress, WORD nPort) override
    {
        dwBoundAddress = dwAddress;
        nBoundPort = nPort;
        ++nListenReports;
    }
    void OnAccept(int nErrorCode) override
    {
        // The base class sees the event before the probe tries to take the connection. An error
        // code skips Accept and leaves bAccepted false.
        CProxySocket::OnAccept(nErrorCode);
        bAccepted = nErrorCode == 0 && Accept(accepted);
    }
};

// Runs the thread's messages (the socket's handlers) until done() or a few seconds.
template <class Done>
void PumpUntil(Done done)
{
    // Socket notifications reach this thread as window messages, so the handlers that change the
    // probe run only while messages are dispatched here.
    for (const DWORD dwStart = GetTickCount(); !done() && GetTickCount() - dwStart < kPeerWaitMs;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        // The queue has been drained, so this sleeps until new input arrives. The 50 ms cap brings
        // the loop back to its deadline even when no message comes, and testing done() again
        // avoids a needless sleep.
        if (!done())
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
}

} // namespace

TEST_F(ProxySocketTest, ListeningThroughTheProxyReportsWhereAndHandsOverThePeer)
{
    struct Row {
        const char* name;
        int type;
        std::vector<ProxyScriptStep> script;  // the last reply is followed by the tunnel's first bytes
        Wire request;                        // what the proxy must have read
        DWORD dwAddress;                     // network order
        WORD nPort;                          // network order
    };
    const Row kRows[] = {
        {"SOCKS4", PROXY_SOCKS4,
         {{9, B({0, 90, 0x12, 0x34, 192, 0, 2, 7})}, {0, B({0, 90, 0, 0, 0, 0, 0, 0})}},
         B({4, 2, 0, 0, 10, 1, 2, 3, 0}), inet_addr("192.0.2.7"), htons(0x1234)},
        {"SOCKS4, at the proxy's own address", PROXY_SOCKS4,
         {{9, B({0, 90, 0x12, 0x34, 0, 0, 0, 0})}, {0, B({0, 90, 0, 0, 0, 0, 0, 0})}},
         B({4, 2, 0, 0, 10, 1, 2, 3, 0}), inet_addr("127.0.0.1"), htons(0x1234)},
        {"SOCKS5", PROXY_SOCKS5,
         {{3, B({5, 0})}, {10, B({5, 0, 0, 1, 192, 0, 2, 7, 0x43, 0x21})},
          {0, B({5, 0, 0, 1, 10, 1, 2, 3, 0x99, 0x01})}},
         B({5, 1, 0, 5, 2, 0, 1, 10, 1, 2, 3, 0, 0}), inet_addr("192.0.2.7"), htons(0x4321)},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        std::vector<ProxyScriptStep> script = row.script;
        script.back().reply += kTunnel;
        CProxyPeer peer(script, false);
        CListenProbe probe;
        ASSERT_TRUE(probe.Create());
        probe.SetProxy(row.type, "127.0.0.1", peer.Port());
        // Success here only means that the operation has started; its outcome arrives through the
        // probe's handlers during the pumping.
        ASSERT_TRUE(probe.ListenViaProxy(inet_addr("10.1.2.3")));
        // Stops on a failure as well, so a broken exchange need not use up the whole time limit.
        PumpUntil([&] { return probe.bAccepted || probe.nFailures > 0; });
        ASSERT_TRUE(probe.bAccepted);
        // The second answer has to lead to OnAccept and not to another report.
        EXPECT_EQ(1, probe.nListenReports);
        EXPECT_EQ(row.dwAddress, probe.dwBoundAddress);
        EXPECT_EQ(row.nPort, probe.nBoundPort);
        EXPECT_EQ(PROXY_ERR_NONE, probe.GetLastProxyError());
        // The connection to the proxy has become the connection to the peer, so after Accept the
        // handle belongs to the accepted socket and the probe holds none.
        EXPECT_EQ(INVALID_SOCKET, probe.m_hSocket);
        const SOCKET s = probe.accepted.Detach();
        EXPECT_EQ(kTunnel, ReadTunnel(s, kTunnel.size()));
        closesocket(s);
        EXPECT_EQ(row.request, peer.Finish());
    }
}

TEST_F(ProxySocketTest, ListeningRefusedByTheProxyFailsTheListenOperation)
{
    // Code 91 takes the place of the first answer, so the operation fails before there is any
    // address to report.
    CProxyPeer peer({{9, B({0, 91, 0, 0, 0, 0, 0, 0})}}, true);
    CListenProbe probe;
    ASSERT_TRUE(probe.Create());
    probe.SetProxy(PROXY_SOCKS4, "127.0.0.1", peer.Port());
    ASSERT_TRUE(probe.ListenViaProxy(inet_addr("10.1.2.3")));
    PumpUntil([&] { return probe.nFailures > 0; });
    EXPECT_EQ(1, probe.nFailures);
    EXPECT_EQ(0, probe.nListenReports);
    EXPECT_EQ(PROXY_ERR_REFUSED, probe.GetLastProxyError());
    EXPECT_EQ(INVALID_SOCKET, probe.m_hSocket);
}
