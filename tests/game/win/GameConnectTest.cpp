/*
 * Tests the game's requests over a real loopback socket. Each request runs on a worker thread
 * while the test thread plays the server: it reads the packet, answers with a chosen code, and
 * then compares the result, the error text and the bytes sent. The fixture joins a fake
 * application, a shell that records network errors, the peer and the connection under test. A test
 * calls Connect before its first Exchange, and the request wrappers share one signature so that
 * tables of cases can loop over them.
 */
#include "game/win/GameConnect.h"

#include "game/GameRequests.h"
#include "net/Packet.h"
#include "support/LogFile.h"
#include "support/win/MachineId.h"
#include "tests/framework/FakeFrameworkApp.h"
#include "tests/framework/TestBytes.h"
#include "tests/net/NetTestUtil.h"
#include "tests/net/win/LoopbackPeer.h"
#include "tests/net/win/SocketTestBase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Counts the network-error calls; nothing else of the shell is reached here.
class CErrorShell : public IGameShell {
public:
    int OnNetworkError(int bShowLine) override
    {
        // Keeps the argument of each call, so a test can check both how often the handler ran and
        // with what.
        m_errors.push_back(bShowLine);
        return 0;
    }
    int GetRejectSeeCards() const override { return 0; }
    void ShowChatText(const char*) override {}
    void ShowPlayerStarted(const RequestHead&) override {}
    void ShowSeeCardsAnswer(const AnswerBody&) override {}
    void AddRoundColumn(const RoundResult&) override {}
    void ShowSeeCardsRequest(int) override {}
    void ShowExitRequestDlg(int, const char*) override {}
    int ShowMessageDlg(const char*, int, int) override { return 0; }
    void BringMainWndToFront() override {}
    void CloseMainWnd() override {}

    std::vector<int> m_errors;
};

// With m_bQuick every request times out at once against a silent server.
class CQuickConnect : public CGameConnect {
public:
    CQuickConnect(IFrameworkApp* pApp, IGameShell* pShell) : CGameConnect(pApp, pShell) {}
    int GetTimeout(uint32_t nRequest) override { return m_bQuick ? 0 : CGameConnect::GetTimeout(nRequest); }
    bool m_bQuick = false;
};

// The engine log under a day of this program's own.
class CGameLogCapture {
public:
    CGameLogCapture()
    {
        // The log's file name carries the date, so 5 April 2013 yields the name in kFile and keeps
        // the test away from a real day's log. Removing the file next keeps text left by an
        // earlier run out of Text().
        LogFileSetClock([](LogTime* pTime) { *pTime = {2013, 4, 5, 10, 0, 0}; });
        std::remove(kFile);
    }
    ~CGameLogCapture()
    {
        LogFileSetClock(nullptr);
        std::remove(kFile);
    }
    std::string Text() const
    {
        std::ifstream in(kFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    static constexpr const char* kFile = "Game20130405.log";
};

// ReqDiscard is given no machine id by its caller, so the expected discard body has to be built
// from the same id, read here.
std::string MachineId()
{
    char szId[MACHINE_ID_SIZE];
    GetMachineID(szId);
    return szId;
}

class GameConnectTest : public MsgSocketSuiteTest {
protected:
    GameConnectTest() : m_connection(&m_app, &m_shell)
    {
        MSG msg;  // the test thread's queue receives the socket's events
        // Windows gives a thread its message queue only when it first needs one, and posting to a
        // thread without a queue fails. Peeking with PM_NOREMOVE creates the queue and takes
        // nothing from it.
        PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
        // The key fills the first 16 bytes and the rest of the block stays zero.
        uint8_t abBlock[128] = {};
        std::memcpy(abBlock, TestKey(), 16);
        m_connection.SetCipherKey(abBlock);
        m_connection.SetNotifyThread(GetCurrentThreadId());
    }
    ~GameConnectTest() override
    {
        // Disconnecting comes first, so that the drain also takes events the closing socket has
        // posted and the next test starts with an empty queue.
        m_connection.Disconnect();
        DrainSocketEvents();
    }

    void Connect()
    {
        int bProxyFailed = 0;
        // This can succeed before Accept is called, because the system completes a connection to a
        // listening socket by itself. It also returns before the peer has answered the greeting.
        ASSERT_TRUE(m_connection.Connect("server", "127.0.0.1", m_peer.Port(), &bProxyFailed));
        ASSERT_TRUE(m_peer.Accept());
        // The greeting is taken off the stream as raw bytes, so that the first ReadMessage starts
        // exactly at a packet.
        EXPECT_EQ(Greeting(), m_peer.ReadRaw(25));
        m_peer.Send(Greeting());
    }

    // Runs a request on another thread while the peer reads it and answers
    // with the code (no answer for a request without echo).
    template <class Call>
    auto Exchange(Call call, PeerMessage* pSeen, uint32_t nCode) -> decltype(call())
    {
        // A request with echo blocks until its reply arrives, so it needs a thread of its own.
        // With std::launch::async it starts at once; a deferred call would start only at get(),
        // after the peer had already waited for the message.
        auto result = std::async(std::launch::async, call);
        EXPECT_TRUE(m_peer.ReadMessage(pSeen));
        if (pSeen->context.bNeedEcho)
            m_peer.Send(MessageWire(PACKET_TYPE_REPLY, pSeen->context.nSequence, nCode, {1, 2, 3}));
        // Waits for the worker to finish, so the caller may read the error text its lambda
        // captured by reference.
        return result.get();
    }

    CFakeApp m_app;
    CErrorShell m_shell;
    CLoopbackPeer m_peer;
    // Declared last, so it is destroyed before the application and the shell it points to.
    CQuickConnect m_connection;
};

struct Outcome {
    uint32_t nResult;  // BOOL or code
    uint32_t nCode;
    // Lets EXPECT_EQ compare the result and the code in one step.
    bool operator==(const Outcome& o) const { return nResult == o.nResult && nCode == o.nCode; }
};

const int kOthers[3] = {8, 16, 24};

using Request = std::function<Outcome(CGameConnect&, CString&)>;

// For requests that return the reply code itself: Code(1010) is {1010, 1010}.
Outcome Code(uint32_t nCode) { return {nCode, nCode}; }

// The order inside the braces matters here and in the wrappers below: a braced list is evaluated
// from left to right, so the call has filled n before n is copied into nCode. Parentheses would
// not promise that.
const Request kPeng = [](CGameConnect& c, CString& s) {
    uint32_t n = 0;
    return Outcome{uint32_t(c.ReqPeng(s, 2, 40, 41, 42, n)), n};
};
const Request kChi = [](CGameConnect& c, CString& s) {
    uint32_t n = 0;
    return Outcome{uint32_t(c.ReqChi(s, 2, 40, 32, 48, 8, n)), n};
};
const Request kGang = [](CGameConnect& c, CString& s) {
    uint32_t n = 0;
    return Outcome{uint32_t(c.ReqGang(s, GAME_REQ_GANG_ON_PENG, 2, 0, kOthers, n)), n};
};
const Request kCard = [](CGameConnect& c, CString& s) {
    uint32_t n = 0;
    return Outcome{uint32_t(c.ReqCard(s, 40, n)), n};
};
// This request hands back no code, so the second field is a fixed 0 and the expected outcomes
// carry 0 as well.
const Request kWindowOver = [](CGameConnect& c, CString& s) { return Outcome{uint32_t(c.Req229000(s)), 0}; };
const Request kDiscard = [](CGameConnect& c, CString& s) {
    const int anCards[] = {57};
    return Code(c.ReqDiscard(s, anCards, 1));
};
const Request kHu = [](CGameConnect& c, CString& s) { return Code(c.ReqHu(s, 2, 40)); };
// The 4 is the length of the text and the final 1 asks for an echo; with 0 there, the packet goes
// out without one.
const Request kGameData = [](CGameConnect& c, CString& s) { return Code(c.SendGameData(s, 19840331, 4, "ping", 1)); };

TEST_F(GameConnectTest, RepliesDecideTheResults)
{
    // What counts as success depends on the request. Code 210050 makes peng and card succeed but
    // leaves gang and 229000 FALSE; those two need 10. Discard, hu and game data pass the code
    // through unjudged.
    const struct Case {
        const char* pszName;
        Request call;
        uint32_t nRequest, nReply;
        Outcome expected;
    } cases[] = {
        {"peng accepted", kPeng, 229025, 210050, {TRUE, 210050}},
        {"peng refused", kPeng, 229025, 1010, {FALSE, 1010}},
        {"chi done", kChi, 229030, 10, {TRUE, 10}},
        {"gang accepted is not done", kGang, 229049, 210050, {FALSE, 210050}},
        {"gang done", kGang, 229049, 10, {TRUE, 10}},
        {"card accepted", kCard, 400008, 210050, {TRUE, 210050}},
        {"229000 done", kWindowOver, 229000, 10, {TRUE, 0}},
        {"229000 accepted is not done", kWindowOver, 229000, 210050, {FALSE, 0}},
        {"discard", kDiscard, 221080, 10, Code(10)},
        {"hu", kHu, 229080, 210050, Code(210050)},
        {"game data with echo", kGameData, 229510, 1010, Code(1010)},
    };
    Connect();
    for (const Case& c : cases) {
        // Starts with text in it, so an empty string afterwards proves that the request cleared
        // it.
        CString strError = "old text";
        PeerMessage seen;
        EXPECT_EQ(c.expected, Exchange([&] { return c.call(m_connection, strError); }, &seen, c.nReply))
            << c.pszName;
        EXPECT_EQ(c.nRequest, seen.nRequest) << c.pszName;
        EXPECT_EQ(1u, seen.context.bNeedEcho) << c.pszName;
        EXPECT_STREQ(c.nReply == 1010 ? "请求处理失败。" : "", strError) << c.pszName;
    }
    // A refusal, code 1010, is still an answer and must not start the network-error handling.
    EXPECT_TRUE(m_shell.m_errors.empty());
}

TEST_F(GameConnectTest, BodiesGoOutWithTheApplicationsHead)
{
    // None of the calls below passes these values; the connection has to take them from the
    // application, so they must match what the fake one supplies.
    const RequestHead head = {101, 5, 6, 1};
    const int anCards[] = {57};
    // The expected bodies come from the same Make functions the game uses, so the cases check the
    // ids, the arguments and the head, not the byte layout.
    const struct Case {
        const char* pszName;
        Request call;
        uint32_t nRequest;
        GameRequestBytes body;
    } cases[] = {
        {"discard", kDiscard, 221080, MakeDiscardRequest(head, MachineId().c_str(), anCards, 1)},
        {"gang", kGang, 229049, MakeGangRequest(head, 2, 0, kOthers)},
        {"game data", kGameData, 229510, MakeGameDataRequest(head, 88, 19840331, "ping", 4, 1)},
        {"pass", [](CGameConnect& c, CString& s) { return Outcome{uint32_t(c.ReqPass(s, 2, 40)), 0}; }, 229005,
         MakePassRequest(head, 2, 40)},
        {"see cards", [](CGameConnect& c, CString& s) { return Outcome{uint32_t(c.ReqSeeCards(s)), 0}; }, 221050,
         MakeSeeCardsRequest(head)},
        {"answer see cards",
         [](CGameConnect& c, CString& s) { return Outcome{uint32_t(c.AnswerSeeCards(s, 303, 1)), 0}; }, 221052,
         MakeAnswerRequest(head, 303, 1)},
        {"exit", [](CGameConnect& c, CString& s) { return Outcome{uint32_t(c.ReqExit(s, "有事")), 0}; }, 400006,
         MakeExitRequest(head, "有事")},
        {"answer exit", [](CGameConnect& c, CString& s) { return Outcome{uint32_t(c.AnswerExit(s, 303, 0)), 0}; },
         400007, MakeAnswerRequest(head, 303, 0)},
    };
    Connect();
    for (const Case& c : cases) {
        CString strError;
        PeerMessage seen;
        // The outcome is ignored, since only the outgoing packet matters here. A pass asks for no
        // echo, so Exchange sends it no reply.
        Exchange([&] { return c.call(m_connection, strError); }, &seen, REPLY_SUCCESS);
        EXPECT_EQ(c.nRequest, seen.nRequest) << c.pszName;
        // Built from iterators, so zero bytes inside the body are compared too.
        EXPECT_EQ(std::string(c.body.begin(), c.body.end()), seen.data) << c.pszName;
    }
}

TEST_F(GameConnectTest, RequestsWithoutEchoReportWhetherTheyWentOut)
{
    Connect();
    CString strError;
    PeerMessage seen;
    EXPECT_TRUE(Exchange([&] { return m_connection.ReqPass(strError, 2, 40); }, &seen, REPLY_SUCCESS));
    EXPECT_EQ(0u, seen.context.bNeedEcho);
    // Without an echo there is no reply code to return: 0 means the packet went out, and
    // REPLY_SEND_FAILED, checked below, that it did not.
    EXPECT_EQ(0u, Exchange([&] { return m_connection.SendGameData(strError, 19840332, 0, nullptr, 0); }, &seen,
                           REPLY_SUCCESS));
    EXPECT_EQ(0u, seen.context.bNeedEcho);

    m_connection.Disconnect();
    EXPECT_FALSE(m_connection.ReqPass(strError, 2, 40));
    EXPECT_FALSE(m_connection.AnswerSeeCards(strError, 303, 1));
    EXPECT_EQ(uint32_t(REPLY_SEND_FAILED), m_connection.SendGameData(strError, 19840332, 0, nullptr, 0));
    EXPECT_STREQ("与服务器连接已经断开。", strError);
    EXPECT_TRUE(m_shell.m_errors.empty());  // no echo: the game state is not fetched again
}

TEST_F(GameConnectTest, AFailedRequestWithEchoRunsTheNetworkErrorHandling)
{
    Connect();
    CString strError;
    uint32_t nCode = 0;
    m_connection.m_bQuick = true;  // the peer stays silent: the reply never comes
    EXPECT_FALSE(m_connection.ReqPeng(strError, 2, 40, 41, 42, nCode));
    EXPECT_EQ(uint32_t(REPLY_SEND_FAILED), nCode);
    EXPECT_STREQ("请求处理超时。", strError);
    // One timeout gives exactly one call to the handler, with argument 0.
    EXPECT_EQ(std::vector<int>{0}, m_shell.m_errors);

    m_connection.Disconnect();
    EXPECT_EQ(uint32_t(REPLY_SEND_FAILED), m_connection.ReqHu(strError, 2, 40));
    EXPECT_FALSE(m_connection.Req229000(strError));
    // The two requests made after the disconnect add one call each to the one from the timeout.
    EXPECT_EQ((std::vector<int>{0, 0, 0}), m_shell.m_errors);
    // The framework's requests keep their own handling.
    EXPECT_FALSE(m_connection.FetchGameData(strError));
    // FetchGameData fails on the same closed connection, yet the count stays at three.
    EXPECT_EQ(3u, m_shell.m_errors.size());
}

TEST_F(GameConnectTest, GameRequestsWaitFiveSeconds)
{
    // The qualified name skips the override in CQuickConnect and reaches the real rule. The pair
    // 220001 and 220000 pins the edge of the five-second range.
    EXPECT_EQ(5, m_connection.CGameConnect::GetTimeout(229080));
    EXPECT_EQ(5, m_connection.CGameConnect::GetTimeout(220001));
    EXPECT_EQ(10, m_connection.CGameConnect::GetTimeout(220000));
    EXPECT_EQ(30, m_connection.CGameConnect::GetTimeout(REQ_ENTER_GAME));
}

TEST_F(GameConnectTest, GameDataLongerThanItsFieldIsCutWithAWarning)
{
    CGameLogCapture log;
    Connect();
    CString strError;
    PeerMessage seen;
    const std::string data(300, 'd');
    // The 10 is REPLY_SUCCESS coming back from the peer: the send succeeds although 44 of the 300
    // bytes are dropped.
    EXPECT_EQ(10u, Exchange([&] { return m_connection.SendGameData(strError, 19840330, 300, data.data(), 1); },
                            &seen, REPLY_SUCCESS));
    // 38 bytes stand before the data field, 256 in it and 2 after it, which makes 296.
    EXPECT_EQ(296u, seen.data.size());
    EXPECT_EQ(std::string(256, 'd'), seen.data.substr(38, 256));
    EXPECT_NE(std::string::npos, log.Text().find("警告，数据发送超长!"));

    uint32_t nCode = 0;
    EXPECT_FALSE(m_connection.ReqGang(strError, GAME_REQ_PENG, 2, 0, kOthers, nCode));  // not a gang id
    EXPECT_EQ(uint32_t(REPLY_SEND_FAILED), nCode);
    // A negative length is refused before anything is sent, like the wrong gang id above.
    EXPECT_EQ(uint32_t(REPLY_SEND_FAILED), m_connection.SendGameData(strError, 19840330, -1, data.data(), 1));
    // Nothing arrives at the peer, which shows that both calls failed locally.
    EXPECT_FALSE(m_peer.ReadMessage(&seen));
}

}  // namespace
