#include "net/ProxyHandshake.h"

#include "tests/net/NetTestUtil.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Wire = std::string;

const auto B = ByteString;

Wire Output(const CProxyHandshake& handshake)
{
    const CByteArray& out = handshake.GetOutput();
    return Wire(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetSize()));
}

ProxyConfig Proxy(int nType, const char* pszUser = nullptr, const char* pszPassword = "")
{
    ProxyConfig config;
    config.nType = nType;
    config.strHost = "127.0.0.1";
    config.nPort = 1080;
    if (pszUser) {
        config.strUser = pszUser;
        config.strPassword = pszPassword;
        config.bHasCredentials = 1;
    }
    return config;
}

const uint16_t kPort = 21407;  // 0x539F on the wire

ProxyTarget ByAddress()
{
    ProxyTarget target;
    target.strName = "game.test";
    const uint8_t address[4] = {10, 1, 2, 3};
    std::copy(address, address + 4, target.abAddress);
    target.nPort = kPort;
    return target;
}

ProxyTarget ByName(const char* pszName = "game.test")
{
    ProxyTarget target;
    target.strName = pszName;
    target.nPort = kPort;
    return target;
}

// One message the client must send and the proxy's whole answer to it.
struct Exchange {
    Wire sent;
    Wire reply;
};

struct Conversation {
    const char* name;
    ProxyConfig config;
    ProxyTarget target;
    std::vector<Exchange> exchanges;
};

const Wire kTunnel = "TUNNEL";

// Plays the conversation feeding at most nPiece bytes at a time, the last
// answer followed by tunnel bytes; checks every message sent and that the
// handshake takes no byte of the tunnel.
void Play(const Conversation& c, int nPiece)
{
    SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(nPiece));
    CProxyHandshake handshake;
    ASSERT_EQ(1, handshake.Start(c.config, c.target));
    int status = PROXY_STEP_WAIT;
    for (size_t i = 0; i < c.exchanges.size(); ++i) {
        ASSERT_EQ(PROXY_STEP_WAIT, status);
        EXPECT_EQ(c.exchanges[i].sent, Output(handshake)) << "message " << i;
        Wire reply = c.exchanges[i].reply + (i + 1 == c.exchanges.size() ? kTunnel : Wire());
        size_t pos = 0;
        bool sentNext = false;
        while (status == PROXY_STEP_WAIT && handshake.GetWanted() > 0 && !sentNext && pos < reply.size()) {
            const int take = std::min({nPiece, handshake.GetWanted(), int(reply.size() - pos)});
            status = handshake.Feed(reinterpret_cast<const uint8_t*>(reply.data() + pos), take);
            pos += size_t(take);
            sentNext = handshake.GetOutput().GetSize() > 0;
        }
        EXPECT_EQ(c.exchanges[i].reply.size(), pos) << "answer " << i << " taken whole and alone";
    }
    EXPECT_EQ(PROXY_STEP_DONE, status);
    EXPECT_EQ(0, handshake.GetWanted());
    EXPECT_EQ(PROXY_ERR_NONE, handshake.GetError());
}

const Wire kSocks4Granted = B({0, 90, 0, 0, 0, 0, 0, 0});
const Wire kSocks5Ipv4Reply = B({5, 0, 0, 1, 10, 9, 9, 9, 0x04, 0x38});

} // namespace

TEST(ProxyHandshakeTest, ConversationsByteForByte)
{
    const Conversation kConversations[] = {
        {"SOCKS4 by address", Proxy(PROXY_SOCKS4), ByAddress(),
         {{B({4, 1, 0x53, 0x9F, 10, 1, 2, 3, 0}), kSocks4Granted}}},
        {"SOCKS4A by name", Proxy(PROXY_SOCKS4A), ByName(),
         {{B({4, 1, 0x53, 0x9F, 0, 0, 0, 1, 0}) + "game.test" + B({0}), kSocks4Granted}}},
        {"SOCKS5 without login", Proxy(PROXY_SOCKS5), ByAddress(),
         {{B({5, 1, 0}), B({5, 0})}, {B({5, 1, 0, 1, 10, 1, 2, 3, 0x53, 0x9F}), kSocks5Ipv4Reply}}},
        {"SOCKS5 with login, proxy wants none", Proxy(PROXY_SOCKS5, "abc", "defg"), ByAddress(),
         {{B({5, 2, 2, 0}), B({5, 0})}, {B({5, 1, 0, 1, 10, 1, 2, 3, 0x53, 0x9F}), kSocks5Ipv4Reply}}},
        {"SOCKS5 login, name, reply with a 9-byte name", Proxy(PROXY_SOCKS5, "abc", "defg"), ByName(),
         {{B({5, 2, 2, 0}), B({5, 2})},
          {B({1, 3}) + "abc" + B({4}) + "defg", B({1, 0})},
          {B({5, 1, 0, 3, 9}) + "game.test" + B({0x53, 0x9F}), B({5, 0, 0, 3, 9}) + "relay.net" + B({0, 80})}}},
        {"SOCKS5 reply with an IPv6 address", Proxy(PROXY_SOCKS5), ByAddress(),
         {{B({5, 1, 0}), B({5, 0})},
          {B({5, 1, 0, 1, 10, 1, 2, 3, 0x53, 0x9F}), B({5, 0, 0, 4}) + Wire(16, '\x7f') + B({0, 80})}}},
        {"HTTP without login", Proxy(PROXY_HTTP), ByName(),
         {{"CONNECT game.test:21407 HTTP/1.1\r\nHost: game.test:21407\r\n\r\n",
           "HTTP/1.0 200 Connection established\r\n\r\n"}}},
        {"HTTP by address, with login", Proxy(PROXY_HTTP, "Aladdin", "open sesame"), ByAddress(),
         {{"CONNECT game.test:21407 HTTP/1.1\r\nHost: game.test:21407\r\n"
           "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n"
           "Proxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n",
           "HTTP/1.1 200 OK\r\nProxy-Agent: test\r\n\r\n"}}},
    };
    for (const Conversation& c : kConversations)
        for (int piece : {1, 1000})
            Play(c, piece);
}

TEST(ProxyHandshakeTest, HttpNamesTheAddressWhenNoNameIsKnown)
{
    ProxyTarget target = ByAddress();
    target.strName.Empty();
    CProxyHandshake handshake;
    ASSERT_EQ(1, handshake.Start(Proxy(PROXY_HTTP), target));
    EXPECT_EQ("CONNECT 10.1.2.3:21407 HTTP/1.1\r\nHost: 10.1.2.3:21407\r\n\r\n", Output(handshake));
}

// The proxy's answers, fed one byte at a time until the handshake fails.
TEST(ProxyHandshakeTest, RefusedAnswers)
{
    struct Row {
        const char* name;
        ProxyConfig config;
        Wire answers;        // all answers of the proxy, back to back
        int error;
        size_t failsAfter;    // bytes taken when the failure is known
    };
    const Wire k407 = "HTTP/1.1 407 Proxy Authentication Required\r\n";
    const Wire kLongHeader = "HTTP/1.1 200 OK\r\nX-Pad: " + Wire(PROXY_HTTP_REPLY_MAX, 'a') + "\r\n\r\n";
    const Row kRows[] = {
        {"SOCKS4 rejected", Proxy(PROXY_SOCKS4), B({0, 91, 0, 0, 0, 0, 0, 0}), PROXY_ERR_REFUSED, 8},
        {"SOCKS4 reply version", Proxy(PROXY_SOCKS4), B({4, 90, 0, 0, 0, 0, 0, 0}), PROXY_ERR_REFUSED, 8},
        {"SOCKS5 no method", Proxy(PROXY_SOCKS5), B({5, 255}), PROXY_ERR_NO_METHOD, 2},
        {"SOCKS5 method version", Proxy(PROXY_SOCKS5), B({4, 0}), PROXY_ERR_NO_METHOD, 2},
        {"SOCKS5 other method", Proxy(PROXY_SOCKS5), B({5, 1}), PROXY_ERR_METHOD, 2},
        {"SOCKS5 login without credentials", Proxy(PROXY_SOCKS5), B({5, 2}), PROXY_ERR_NEED_LOGIN, 2},
        {"SOCKS5 login rejected", Proxy(PROXY_SOCKS5, "abc", "defg"), B({5, 2, 1, 1}), PROXY_ERR_LOGIN, 4},
        {"SOCKS5 request refused", Proxy(PROXY_SOCKS5), B({5, 0, 5, 1, 0, 1, 0}), PROXY_ERR_REFUSED, 7},
        {"SOCKS5 reply version", Proxy(PROXY_SOCKS5), B({5, 0, 4, 0, 0, 1, 0}), PROXY_ERR_REFUSED, 7},
        {"SOCKS5 address type", Proxy(PROXY_SOCKS5), B({5, 0, 5, 0, 0, 9, 0, 0}), PROXY_ERR_REFUSED, 7},
        {"HTTP not HTTP", Proxy(PROXY_HTTP), "HTTX/1.0 200 OK\r\n\r\n", PROXY_ERR_REFUSED, 4},
        {"HTTP 407", Proxy(PROXY_HTTP), k407 + "\r\n", PROXY_ERR_REFUSED, k407.size()},
        {"HTTP status line without space", Proxy(PROXY_HTTP), "HTTP/1.0\r\n\r\n", PROXY_ERR_REFUSED, 10},
        {"HTTP space behind the line", Proxy(PROXY_HTTP), "HTTP/1.0\r\nX: 2\r\n\r\n", PROXY_ERR_REFUSED, 10},
        {"HTTP header too long", Proxy(PROXY_HTTP), kLongHeader, PROXY_ERR_REFUSED, size_t(PROXY_HTTP_REPLY_MAX) + 1},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        CProxyHandshake handshake;
        ASSERT_EQ(1, handshake.Start(row.config, ByAddress()));
        size_t taken = 0;
        int status = PROXY_STEP_WAIT;
        while (status == PROXY_STEP_WAIT && taken < row.answers.size()) {
            ASSERT_GT(handshake.GetWanted(), 0);
            status = handshake.Feed(reinterpret_cast<const uint8_t*>(row.answers.data() + taken), 1);
            ++taken;
        }
        EXPECT_EQ(PROXY_STEP_FAILED, status);
        EXPECT_EQ(row.error, handshake.GetError());
        EXPECT_EQ(row.failsAfter, taken);
        EXPECT_EQ(0, handshake.GetWanted());
        EXPECT_EQ(0, handshake.GetOutput().GetSize());
    }
}

// A proxy that closes with its answer incomplete, or speaks before it was asked.
TEST(ProxyHandshakeTest, ShortAnswerAndEarlyDataFail)
{
    CProxyHandshake handshake;
    ASSERT_EQ(1, handshake.Start(Proxy(PROXY_SOCKS5), ByAddress()));
    const uint8_t half[] = {5};
    EXPECT_EQ(PROXY_STEP_WAIT, handshake.Feed(half, 1));
    EXPECT_EQ(PROXY_STEP_FAILED, handshake.OnClosed());
    EXPECT_EQ(PROXY_ERR_REFUSED, handshake.GetError());

    CProxyHandshake early;
    EXPECT_EQ(PROXY_STEP_FAILED, early.Feed(half, 1));
    EXPECT_EQ(PROXY_ERR_REFUSED, early.GetError());
}

TEST(ProxyHandshakeTest, SettingsTheProxyCannotCarryAreRefusedBeforeSending)
{
    const Wire kLong(PROXY_NAME_MAX + 1, 'n');
    struct Row {
        const char* name;
        ProxyConfig config;
        ProxyTarget target;
        int error;
    };
    const Row kRows[] = {
        {"SOCKS5 name too long", Proxy(PROXY_SOCKS5), ByName(kLong.c_str()), PROXY_ERR_REFUSED},
        {"SOCKS4A name too long", Proxy(PROXY_SOCKS4A), ByName(kLong.c_str()), PROXY_ERR_REFUSED},
        {"HTTP name too long", Proxy(PROXY_HTTP), ByName(kLong.c_str()), PROXY_ERR_REFUSED},
        {"HTTP name with a line break", Proxy(PROXY_HTTP), ByName("a.test\r\nX-Evil: 1"), PROXY_ERR_REFUSED},
        {"no name and no address", Proxy(PROXY_SOCKS4A), ByName(""), PROXY_ERR_REFUSED},
        {"SOCKS5 user too long", Proxy(PROXY_SOCKS5, kLong.c_str(), "pw"), ByAddress(), PROXY_ERR_LOGIN},
        {"SOCKS5 password too long", Proxy(PROXY_SOCKS5, "user", kLong.c_str()), ByAddress(), PROXY_ERR_LOGIN},
        {"unknown proxy type", Proxy(5), ByAddress(), PROXY_ERR_REFUSED},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        CProxyHandshake handshake;
        EXPECT_EQ(0, handshake.Start(row.config, row.target));
        EXPECT_EQ(row.error, handshake.GetError());
        EXPECT_EQ(0, handshake.GetOutput().GetSize());
    }
    CProxyHandshake longest;
    EXPECT_EQ(1, longest.Start(Proxy(PROXY_SOCKS5), ByName(Wire(PROXY_NAME_MAX, 'n').c_str())));
}

TEST(ProxyHandshakeTest, FailuresAreLoggedWithoutCredentials)
{
    CLogCapture log("ProxyHandshakeTest");
    const uint8_t rejected[] = {5, 2, 1, 1};
    CProxyHandshake socks;
    socks.Start(Proxy(PROXY_SOCKS5, "someone", "s3cretPW"), ByAddress());
    for (const uint8_t& b : rejected)
        socks.Feed(&b, 1);
    const Wire k407 = "HTTP/1.1 407 No\r\n";
    CProxyHandshake http;
    http.Start(Proxy(PROXY_HTTP, "someone", "s3cretPW"), ByAddress());
    for (char ch : k407)
        http.Feed(reinterpret_cast<const uint8_t*>(&ch), 1);

    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("error 5")) << text;
    EXPECT_NE(std::string::npos, text.find("error 2")) << text;
    for (const char* secret : {"s3cretPW", "someone", "c29tZW9uZTpzM2NyZXRQVw"})
        EXPECT_EQ(std::string::npos, text.find(secret)) << secret;
}

namespace {

// Feeds the answer nPiece bytes at a time until the handshake reports more
// than a wait; the status it reported.
int FeedAnswer(CProxyHandshake& handshake, const Wire& answer, int nPiece)
{
    int status = PROXY_STEP_WAIT;
    for (size_t pos = 0; status == PROXY_STEP_WAIT && pos < answer.size();) {
        const int take = std::min({nPiece, int(answer.size() - pos), handshake.GetWanted()});
        status = handshake.Feed(reinterpret_cast<const uint8_t*>(answer.data() + pos), take);
        pos += size_t(take);
    }
    return status;
}

ProxyTarget Peer()
{
    ProxyTarget target;
    const uint8_t address[4] = {10, 1, 2, 3};
    std::copy(address, address + 4, target.abAddress);
    return target;
}

} // namespace

// Listening: the request carries command 2 and the expected peer; the first
// reply tells where the proxy listens, the second that the peer is in.
TEST(ProxyHandshakeTest, ListeningReportsTheBoundAddressThenThePeer)
{
    const struct {
        const char* name;
        ProxyConfig config;
        std::vector<Exchange> before;  // exchanges before the request
        Wire request;
        Wire bound;                    // the first reply
        Wire peer;                     // the second reply
        Wire address;                  // where the proxy listens
        uint16_t nPort;
    } cases[] = {
        {"SOCKS4", Proxy(PROXY_SOCKS4), {}, B({4, 2, 0, 0, 10, 1, 2, 3, 0}), B({0, 90, 0x12, 0x34, 192, 0, 2, 7}),
         B({0, 90, 0, 0, 0, 0, 0, 0}), B({192, 0, 2, 7}), 0x1234},
        {"SOCKS4, the proxy's own address", Proxy(PROXY_SOCKS4A), {}, B({4, 2, 0, 0, 10, 1, 2, 3, 0}),
         B({0, 90, 0x12, 0x34, 0, 0, 0, 0}), B({0, 90, 0, 0, 0, 0, 0, 0}), B({0, 0, 0, 0}), 0x1234},
        {"SOCKS5", Proxy(PROXY_SOCKS5), {{B({5, 1, 0}), B({5, 0})}}, B({5, 2, 0, 1, 10, 1, 2, 3, 0, 0}),
         B({5, 0, 0, 1, 192, 0, 2, 7, 0x43, 0x21}), B({5, 0, 0, 1, 10, 1, 2, 3, 0x99, 0x01}), B({192, 0, 2, 7}),
         0x4321},
        {"SOCKS5, bound by name", Proxy(PROXY_SOCKS5), {{B({5, 1, 0}), B({5, 0})}}, B({5, 2, 0, 1, 10, 1, 2, 3, 0, 0}),
         B({5, 0, 0, 3, 5}) + "relay" + B({0x43, 0x21}), B({5, 0, 0, 3, 4}) + "peer" + B({0x99, 0x01}),
         B({0, 0, 0, 0}), 0x4321},
    };
    for (const auto& c : cases) {
        for (int piece : {1, 1000}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            CProxyHandshake handshake;
            ASSERT_EQ(1, handshake.Start(c.config, Peer(), PROXY_COMMAND_BIND));
            for (const Exchange& e : c.before) {
                EXPECT_EQ(e.sent, Output(handshake));
                ASSERT_EQ(PROXY_STEP_WAIT, FeedAnswer(handshake, e.reply, piece));
            }
            EXPECT_EQ(c.request, Output(handshake));
            ASSERT_EQ(PROXY_STEP_LISTENING, FeedAnswer(handshake, c.bound, piece));
            EXPECT_EQ(c.address, Wire(reinterpret_cast<const char*>(handshake.GetBoundAddress()), 4));
            EXPECT_EQ(c.nPort, handshake.GetBoundPort());
            EXPECT_EQ(c.config.nType == PROXY_SOCKS5 ? 5 : 8, handshake.GetWanted());  // the second reply's head
            EXPECT_EQ(PROXY_STEP_DONE, FeedAnswer(handshake, c.peer + kTunnel, piece));
            EXPECT_EQ(0, handshake.GetWanted());
        }
    }
}

TEST(ProxyHandshakeTest, ListeningRefusals)
{
    CProxyHandshake http;
    EXPECT_EQ(0, http.Start(Proxy(PROXY_HTTP), Peer(), PROXY_COMMAND_BIND));
    EXPECT_EQ(PROXY_ERR_REFUSED, http.GetError());
    CProxyHandshake unknownPeer;
    EXPECT_EQ(0, unknownPeer.Start(Proxy(PROXY_SOCKS5), ByName(), PROXY_COMMAND_BIND));

    const struct {
        const char* name;
        int nType;
        Wire before;
        Wire bound;
        Wire peer;
    } cases[] = {
        {"SOCKS4 peer refused", PROXY_SOCKS4, Wire(), B({0, 90, 0x12, 0x34, 1, 2, 3, 4}), B({0, 91, 0, 0, 0, 0, 0, 0})},
        {"SOCKS5 peer refused", PROXY_SOCKS5, B({5, 0}), B({5, 0, 0, 1, 1, 2, 3, 4, 0, 1}), B({5, 1, 0, 1, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CProxyHandshake handshake;
        ASSERT_EQ(1, handshake.Start(Proxy(c.nType), Peer(), PROXY_COMMAND_BIND));
        if (!c.before.empty()) {
            ASSERT_EQ(PROXY_STEP_WAIT, FeedAnswer(handshake, c.before, 1000));
        }
        ASSERT_EQ(PROXY_STEP_LISTENING, FeedAnswer(handshake, c.bound, 1000));
        EXPECT_EQ(PROXY_STEP_FAILED, FeedAnswer(handshake, c.peer, 1000));
        EXPECT_EQ(PROXY_ERR_REFUSED, handshake.GetError());
    }
}
