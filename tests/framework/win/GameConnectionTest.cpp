/*
 * Tests the game connection against a peer on the loopback address: the exact bytes of each
 * request body, how replies turn into results and error texts, and what happens on time-outs, lost
 * connections and proxies. Connect opens the socket and trades greetings, and Exchange then runs
 * one blocking call on a second thread while the test thread plays the server. The fake app
 * supplies the seats and the user's own record that the bodies are built from, and takes the game
 * data and the resuming flag from replies. Tests that need those records must store the seats
 * before they make the call.
 */
#include "framework/win/GameConnection.h"

#include "net/Packet.h"
#include "support/win/MachineId.h"
#include "tests/framework/FakeFrameworkApp.h"
#include "tests/framework/TestBytes.h"
#include "tests/net/NetTestUtil.h"
#include "tests/net/win/LoopbackListener.h"
#include "tests/net/win/LoopbackPeer.h"
#include "tests/net/win/ProxyPeer.h"
#include "tests/support/LogCapture.h"
#include "tests/net/win/SocketTestBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace {

// The expected bodies use the id of the machine the test runs on, so they match on any computer.
// The conversion to a string stops at the terminating zero.
std::string MachineId()
{
    char szId[MACHINE_ID_SIZE];
    GetMachineID(szId);
    return szId;
}

// The time-out of every request is 0 s here: a silent server times out at once.
class CQuickConnection : public CGameConnection {
public:
    explicit CQuickConnection(IFrameworkApp* pApp) : CGameConnection(pApp, nullptr, 0, 0, 0) {}
    // Notes each request whose time-out is asked for, then gives 0 s only while m_bQuick is set;
    // otherwise the real value of the base class applies.
    int GetTimeout(uint32_t nRequest) override
    {
        m_asked.push_back(nRequest);
        return m_bQuick ? 0 : CGameConnection::GetTimeout(nRequest);
    }
    std::vector<uint32_t> m_asked;
    bool m_bQuick = false;
};

class GameConnectionTest : public MsgSocketSuiteTest {
protected:
    GameConnectionTest() : m_connection(&m_app)
    {
        MSG msg;  // the test thread's queue receives the socket's events
        // Peeking makes Windows create the message queue of this thread. Without a queue, messages
        // posted to the thread would fail; PM_NOREMOVE leaves the queue's content alone.
        PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
        // The key block is 128 bytes long, of which the test key fills the first 16 and the rest
        // stays zero.
        uint8_t abBlock[128] = {};
        std::memcpy(abBlock, TestKey(), 16);
        m_connection.SetCipherKey(abBlock);
        m_connection.SetNotifyThread(GetCurrentThreadId());
    }
    ~GameConnectionTest() override
    {
        // The connection is closed before the queue is drained, so that events posted up to the
        // close are released too.
        m_connection.Disconnect();
        DrainSocketEvents();
    }

    // The client speaks first: the peer reads its 25-byte greeting and then sends its own. A
    // failed ASSERT here leaves only this helper, and the calling test goes on.
    void Connect()
    {
        int bProxyFailed = 0;
        ASSERT_TRUE(m_connection.Connect("server", "127.0.0.1", m_peer.Port(), &bProxyFailed));
        ASSERT_TRUE(m_peer.Accept());
        EXPECT_EQ(Greeting(), m_peer.ReadRaw(25));
        m_peer.Send(Greeting());
    }

    // Runs a request on another thread while the peer reads it and answers
    // with the code and data (no answer for a request without echo).
    template <class Call>
    auto Exchange(Call call, PeerMessage* pSeen, uint32_t nCode = REPLY_SUCCESS,
                  std::vector<uint8_t> reply = {}) -> decltype(call())
    {
        // The call blocks until its reply comes, so it can't share a thread with the peer that
        // answers it. The get() at the end waits for it, which keeps the locals captured by
        // reference alive long enough.
        auto result = std::async(std::launch::async, call);
        EXPECT_TRUE(m_peer.ReadMessage(pSeen));
        // The answer carries the sequence number of the request just read, which ties it to the
        // waiting call. A request without echo returns on its own and must not be answered.
        if (pSeen->context.bNeedEcho)
            m_peer.Send(MessageWire(PACKET_TYPE_REPLY, pSeen->context.nSequence, nCode, std::move(reply)));
        return result.get();
    }

    CFakeApp m_app;
    CLoopbackPeer m_peer;
    CQuickConnection m_connection;
};

TEST_F(GameConnectionTest, VersionCheckComparesTheServersVersion)
{
    // The first two reply words are the server's major and minor version, compared here with a
    // client at 1.1. Only the part that is ahead is handed back: {1, 2} leaves nMajor at 0 and
    // sets nMinor to 2. An older server, such as {1, 0}, fails with both left at 0. Two words are
    // enough, one is not.
    struct Case {
        std::vector<uint8_t> reply;
        BOOL bExpected;
        const char* pszText;
        int nMajor, nMinor;
    } cases[] = {
        {Words({1, 1, 0, 0, 0, 0, 0}), TRUE, "", 0, 0},
        {Words({2, 0, 0, 0, 0, 0, 0}), FALSE, "您的游戏程序太旧了,必须下载新的程序才能玩游戏。", 2, 0},
        {Words({0, 9, 0, 0, 0, 0, 0}), FALSE, "服务正在更新中，请稍候再试。", 0, 0},
        {Words({1, 2, 0, 0, 0, 0, 0}), FALSE, "您的游戏程序需要更新。", 0, 2},
        {Words({1, 0, 0, 0, 0, 0, 0}), FALSE, "服务正在更新中，请稍候再试。", 0, 0},
        {Words({1, 1}), TRUE, "", 0, 0},
        {Words({1}), FALSE, "服务器繁忙，请稍候再试。", 0, 0},  // too short to hold a version
        {{}, FALSE, "服务器繁忙，请稍候再试。", 0, 0},
    };
    Connect();
    for (const Case& c : cases) {
        CString strText;
        int nMajor = 0, nMinor = 0;
        PeerMessage seen;
        EXPECT_EQ(c.bExpected, Exchange([&] { return m_connection.CheckVersion(strText, &nMajor, &nMinor); },
                                        &seen, REPLY_SUCCESS, c.reply));
        EXPECT_EQ(uint32_t(REQ_CHECK_VERSION), seen.nRequest);
        EXPECT_EQ("", seen.data);
        EXPECT_STREQ(c.pszText, strText);
        EXPECT_EQ(c.nMajor, nMajor);
        EXPECT_EQ(c.nMinor, nMinor);
    }
    // The qualified call skips the override, so it reads the real time-out and adds nothing to
    // m_asked.
    EXPECT_EQ(15, m_connection.CGameConnection::GetTimeout(REQ_CHECK_VERSION));
}

// Seats two players and gives the user's own record and the room options values that differ from
// each other, so a field written to the wrong offset shows up in the body. The own record is
// changed after StoreSeats, because FindUser looks it up among the stored records.
class EnterTest : public GameConnectionTest {
protected:
    EnterTest()
    {
        RoomInfo room{};
        room.dwFlags = 0x4004;
        room.nOptionA = 11, room.nOptionB = 12, room.nOptionC = 13;
        room.nOptionD = 14, room.nOptionE = 15, room.nOptionF = 16;
        m_app.Seat(101, 1, 0, "me");
        m_app.Seat(102, 2, 0, "you");
        EXPECT_EQ(1, m_app.StoreSeats(room));
        UserRecord* pOwn = m_app.m_records.FindUser(101);
        pOwn->dwFlags = 0x1000, pOwn->nScore = -30, pOwn->nSilver = 500, pOwn->nBonus = 7;
    }
};

TEST_F(EnterTest, EnterRequestCarriesTheOwnRecordAndTheRoomOptions)
{
    Connect();
    CString strText;
    PeerMessage seen;
    EXPECT_TRUE(Exchange([&] { return m_connection.EnterGame(strText); }, &seen, REPLY_ENTERED));
    EXPECT_EQ(uint32_t(REQ_ENTER_GAME), seen.nRequest);
    // The options are not sent in the order of their names: option B (12) stands at offset 80,
    // before option A (11) at 84, and C to F follow. The bytes from 104 to 207 are expected to be
    // zero.
    const std::string expected = CBytes(208)
                                     .Word(0, 101).Word(4, 0x1000).Word(8, 88).Word(12, 5).Word(16, 6).Word(20, 1)
                                     .Text(24, MachineId())
                                     .Word(56, 0).Word(60, -30).Word(64, 500).Word(68, 7).Word(72, 0)
                                     .Word(76, 0x4004).Word(80, 12).Word(84, 11).Word(88, 13).Word(92, 14)
                                     .Word(96, 15).Word(100, 16)
                                     .m_bytes;
    EXPECT_EQ(expected, seen.data);
    EXPECT_EQ(0, m_app.m_bResuming);  // no game data: a new table
}

TEST_F(EnterTest, EnterRepliesDecideResumingAndFailure)
{
    // Entering as a player with 2704 bytes of game data means resuming, and the data is kept. One
    // reply is too long at 2769 bytes and fails although its code says entered.
    struct Case {
        int bLookOn;
        uint32_t nCode;
        size_t nData;
        BOOL bExpected;
        int bResuming;
        const char* pszText;
    } cases[] = {
        {0, REPLY_ENTERED, 2704, TRUE, 1, ""},
        {1, REPLY_ENTERED, 2704, TRUE, -1, ""},   // a watcher never resumes
        {0, REPLY_ENTERED, 2769, FALSE, -1, "请求处理失败。"},  // longer than the game data record
        {0, REPLY_ENTER_FAILED, 0, FALSE, -1, "进入游戏失败，请重新开始。"},
        {0, REPLY_AUTH_FAILED, 16, FALSE, -1, "用户认证失败。"},
    };
    Connect();
    for (const Case& c : cases) {
        // The value -1 stands for "not touched", so a reply that leaves the flag alone can be told
        // from one that sets it to 0 or 1.
        m_app.m_bResuming = -1;
        m_app.m_bLookOn = c.bLookOn;
        std::memset(m_app.m_abGameData, 0, sizeof m_app.m_abGameData);
        CString strText;
        PeerMessage seen;
        std::vector<uint8_t> data(c.nData, 0x5A);
        EXPECT_EQ(c.bExpected, Exchange([&] { return m_connection.EnterGame(strText); }, &seen, c.nCode, data))
            << c.nCode;
        EXPECT_EQ(c.bResuming, m_app.m_bResuming) << c.nCode;
        EXPECT_STREQ(c.pszText, strText) << c.nCode;
        // Byte 2703 is the last of the 2704 sent, so it shows that the whole block was copied.
        // After a failure it must still be zero, which for the 2769-byte reply proves that no part
        // of it was stored. Byte 2767 lies beyond the accepted data and stays zero in every case.
        EXPECT_EQ(c.bExpected ? 0x5A : 0, m_app.m_abGameData[c.nData ? 2703 : 0]) << c.nCode;
        EXPECT_EQ(0, m_app.m_abGameData[2767]) << c.nCode;
    }
}

TEST_F(GameConnectionTest, EnterWithoutTheOwnRecordSendsNothing)
{
    Connect();
    CString strText;
    EXPECT_FALSE(m_connection.EnterGame(strText));
    EXPECT_STREQ("对象不存在。", strText);
    PeerMessage seen;
    // The peer can't see that nothing was sent, so a second request follows. If the refused call
    // had sent anything, the peer would read that first and the request number below would differ.
    EXPECT_TRUE(Exchange([&] { return m_connection.SendStart(strText); }, &seen));
    EXPECT_EQ(uint32_t(REQ_SEND_START), seen.nRequest);  // the first message the server sees
}

TEST_F(GameConnectionTest, RequestsWithoutReplyGoOutAsTheirBodies)
{
    m_app.Seat(101, 1, 0, "me");
    m_app.Seat(102, 3, 0, "you");
    m_app.Seat(301, 2, 1, "watcher");
    ASSERT_EQ(1, m_app.StoreSeats());
    // These 16 bytes open most of the bodies: the user's id 101, then 5 and 6, then the user's
    // seat 1. The keep-alive body holds the id alone and leaves the other words zero.
    const std::string head = CBytes(16).Word(0, 101).Word(4, 5).Word(8, 6).Word(12, 1).m_bytes;
    const std::string machine = MachineId();
    // Leaving for oneself puts 0 at offset 16, and for another user 1, with the sender's id 101 at
    // offset 28 in both. CallUser finds the seat by itself: 3 for player 102, 2 for watcher 301,
    // and -1 for the unknown 999, whose call still goes out. The chat text of 70 bytes is cut to
    // 61.
    struct Case {
        const char* pszName;
        std::function<BOOL(CGameConnection&, CString&)> call;
        uint32_t nRequest;
        std::string body;
    } cases[] = {
        {"keep-alive", [](CGameConnection& c, CString& s) { return c.SendKeepAlive(s); }, REQ_KEEP_ALIVE,
         CBytes(16).Word(0, 101).m_bytes},
        {"start", [](CGameConnection& c, CString& s) { return c.SendStart(s); }, REQ_SEND_START,
         CBytes(32).Text(0, head).m_bytes},
        {"leave self", [](CGameConnection& c, CString& s) { return c.LeaveTable(s, 101, 1); }, REQ_LEAVE_TABLE,
         CBytes(96).Word(0, 101).Word(4, 5).Word(8, 6).Word(12, 1).Word(16, 0).Word(20, 6).Word(24, 1)
             .Word(28, 101).Text(32, machine).m_bytes},
        {"leave other", [](CGameConnection& c, CString& s) { return c.LeaveTable(s, 102, 3); }, REQ_LEAVE_TABLE,
         CBytes(96).Word(0, 102).Word(4, 5).Word(8, 6).Word(12, 3).Word(16, 1).Word(20, 6).Word(24, 1)
             .Word(28, 101).Text(32, machine).m_bytes},
        {"chat of 70 bytes", [](CGameConnection& c, CString& s) { return c.SendChat(s, std::string(70, 'z').c_str()); },
         REQ_SEND_CHAT, CBytes(128).Text(0, head).Text(16, machine).Text(48, std::string(61, 'z')).m_bytes},
        {"call a player", [](CGameConnection& c, CString& s) { return c.CallUser(s, 102); }, REQ_CALL_USER,
         CBytes(40).Text(0, head).Word(16, 102).Word(20, 3).m_bytes},
        {"call a watcher", [](CGameConnection& c, CString& s) { return c.CallUser(s, 301); }, REQ_CALL_USER,
         CBytes(40).Text(0, head).Word(16, 301).Word(20, 2).m_bytes},
        {"call a stranger", [](CGameConnection& c, CString& s) { return c.CallUser(s, 999); }, REQ_CALL_USER,
         CBytes(40).Text(0, head).Word(16, 999).Word(20, -1).m_bytes},
        {"201180", [](CGameConnection& c, CString& s) { return c.Request201180(s, -4); }, REQ_201180,
         CBytes(36).Text(0, head).Word(16, -4).m_bytes},
    };
    Connect();
    for (const Case& c : cases) {
        CString strError;
        PeerMessage seen;
        EXPECT_TRUE(Exchange([&] { return c.call(m_connection, strError); }, &seen)) << c.pszName;
        EXPECT_EQ(c.nRequest, seen.nRequest) << c.pszName;
        // These requests ask for no echo, so Exchange sends no answer and the call's TRUE only
        // says that the request was sent.
        EXPECT_EQ(0u, seen.context.bNeedEcho) << c.pszName;
        EXPECT_EQ(c.body, seen.data) << c.pszName;
    }
}

TEST_F(GameConnectionTest, RunningGameAndGameDataQueries)
{
    m_app.Seat(101, 1, 0, "me");
    ASSERT_EQ(1, m_app.StoreSeats());
    Connect();
    CString strError;
    PeerMessage seen;
    EXPECT_TRUE(Exchange([&] { return m_connection.IsGameRunning(strError); }, &seen, REPLY_GAME_RUNNING));
    EXPECT_EQ(uint32_t(REQ_IS_GAME_RUNNING), seen.nRequest);
    EXPECT_EQ(CBytes(32).Word(0, 101).Word(4, 5).Word(8, 6).Word(12, 1).m_bytes, seen.data);
    // A successful reply is not enough here: only the code for a running game gives TRUE.
    EXPECT_FALSE(Exchange([&] { return m_connection.IsGameRunning(strError); }, &seen, REPLY_SUCCESS));

    EXPECT_TRUE(Exchange([&] { return m_connection.FetchGameData(strError); }, &seen, REPLY_SUCCESS,
                         std::vector<uint8_t>(100, 0x33)));
    EXPECT_EQ(uint32_t(REQ_FETCH_GAME_DATA), seen.nRequest);
    // Byte 99 is the last of the 100 received, and byte 100 shows that nothing was written past
    // them.
    EXPECT_EQ(0x33, m_app.m_abGameData[99]);
    EXPECT_EQ(0, m_app.m_abGameData[100]);
    // Success without any data counts as a failure, since there is nothing to store.
    EXPECT_FALSE(Exchange([&] { return m_connection.FetchGameData(strError); }, &seen, REPLY_SUCCESS));
    EXPECT_FALSE(Exchange([&] { return m_connection.FetchGameData(strError); }, &seen, REPLY_FAILED,
                          std::vector<uint8_t>(4, 1)));
    EXPECT_STREQ("请求处理失败。", strError);
}

TEST_F(GameConnectionTest, ARequestThatGetsNoReplyTimesOut)
{
    Connect();
    m_connection.m_bQuick = true;
    CString strError;
    int nLength = 0;
    uint32_t nCode = 0;
    ReplyData data;
    // The last argument asks for a reply. The peer never answers, and the 0 s time-out ends the
    // wait at once, so the call can run on the test thread.
    EXPECT_FALSE(m_connection.Transact(strError, REQ_IS_GAME_RUNNING, nLength, nullptr, nCode, &data, 1));
    EXPECT_EQ(uint32_t(REPLY_TIMED_OUT), nCode);
    EXPECT_STREQ("请求处理超时。", strError);
    EXPECT_EQ(nullptr, data);
    // The time-out is asked for exactly once, with the number of the request being sent.
    EXPECT_EQ(std::vector<uint32_t>{REQ_IS_GAME_RUNNING}, m_connection.m_asked);
    EXPECT_EQ(5, m_connection.CGameConnection::GetTimeout(REQ_IS_GAME_RUNNING));
    EXPECT_EQ(30, m_connection.CGameConnection::GetTimeout(REQ_ENTER_GAME));
    EXPECT_EQ(10, m_connection.CGameConnection::GetTimeout(REQ_SEND_CHAT));
}

// The version check that start-up waits on ends as soon as the server hangs
// up or breaks the stream, not at its 15 s time-out, and says so.
TEST_F(GameConnectionTest, ARequestEndsAtOnceWhenTheConnectionIsLost)
{
    const struct {
        const char* pszName;
        bool bGarbage;
    } cases[] = {{"the server hangs up", false}, {"garbage from the server", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        Connect();
        for (int i = 0; i < 100 && m_connection.GetReadCount() == 0; ++i)
            Sleep(20);  // the greeting is read on its own, so the garbage is not taken for it
        // The clock starts after the wait for the greeting, so that wait doesn't count. m_bQuick
        // is off, so the real 15 s time-out applies, and an end within 5 s can only come from the
        // loss of the connection.
        const ULONGLONG start = GetTickCount64();
        CString strError;
        int nLength = 0;
        uint32_t nCode = 0;
        // The thread writes strError and nCode through references, so they are read only after
        // result.get() has returned.
        auto result = std::async(std::launch::async, [&] {
            return m_connection.Transact(strError, REQ_CHECK_VERSION, nLength, nullptr, nCode, nullptr, 1);
        });
        PeerMessage seen;
        EXPECT_TRUE(m_peer.ReadMessage(&seen));
        if (c.bGarbage)
            m_peer.Send(std::vector<uint8_t>(16, 0xFF));
        else
            m_peer.CloseConnection();
        EXPECT_FALSE(result.get());
        EXPECT_LT(GetTickCount64() - start, 5000u);
        EXPECT_EQ(uint32_t(REPLY_NOT_CONNECTED), nCode);
        EXPECT_STREQ("与服务器连接已经断开。", strError);
        // The next case connects the same object again, so this round's socket and its events must
        // be gone first.
        m_connection.Disconnect();
        DrainSocketEvents();
    }
}

TEST_F(GameConnectionTest, NotConnectedSendsNothing)
{
    CString strError;
    int nLength = 0;
    uint32_t nCode = 0;
    // This object has never been connected; the second half repeats the check after a connection
    // was made and closed. Both give the same code and text.
    EXPECT_FALSE(m_connection.Transact(strError, REQ_CHECK_VERSION, nLength, nullptr, nCode, nullptr, 1));
    EXPECT_EQ(uint32_t(REPLY_NOT_CONNECTED), nCode);
    EXPECT_STREQ("与服务器连接已经断开。", strError);

    Connect();
    m_connection.Disconnect();
    // The code from the first half is cleared, so the value checked below must come from the
    // second call.
    nCode = 0;
    EXPECT_FALSE(m_connection.SendKeepAlive(strError));
    EXPECT_FALSE(m_connection.Transact(strError, REQ_KEEP_ALIVE, nLength, nullptr, nCode, nullptr, 0));
    EXPECT_EQ(uint32_t(REPLY_NOT_CONNECTED), nCode);
    PeerMessage seen;
    // The read fails because the stream ended with no message in it, which shows that neither call
    // sent anything.
    EXPECT_FALSE(m_peer.ReadMessage(&seen));
}

// Connected, but every send fails on the spot.
class CSendFailsConnection : public CGameConnection {
public:
    explicit CSendFailsConnection(IFrameworkApp* pApp) : CGameConnection(pApp, nullptr, 0, 0, 0) {}
    int IsConnected() const override { return 1; }
    // Returns 0 with *pTimedOut also 0, which tells Transact that the send failed and not that the
    // wait ran out. IsConnected returns 1 so that Transact gets as far as this call.
    int SendRequestWait(const MsgContext*, const RequestRecord*, RequestRecord*, int* pTimedOut, DWORD, uint32_t,
                        uint32_t, int, const char*, int) override
    {
        *pTimedOut = 0;
        return 0;
    }
};

TEST_F(GameConnectionTest, AFailedSendKeepsTheCallersCode)
{
    CSendFailsConnection connection(&m_app);
    CString strError;
    int nLength = 0;
    // nCode goes in as well as out: a failed send leaves the caller's value in place, and the
    // error text is chosen from it.
    uint32_t nCode = REPLY_SEND_FAILED;
    EXPECT_FALSE(connection.Transact(strError, REQ_CHECK_VERSION, nLength, nullptr, nCode, nullptr, 1));
    EXPECT_EQ(uint32_t(REPLY_SEND_FAILED), nCode);
    EXPECT_STREQ("请求发送失败。", strError);
}

TEST_F(GameConnectionTest, ErrorTextsOfTheReplyCodes)
{
    // The codes are written as numbers, so a changed constant would show up here. Codes without a
    // text, such as 10 and 4242, leave the caller's string as it was.
    const struct {
        uint32_t nCode;
        const char* pszText;
    } cases[] = {
        {1000, "对象不存在。"},
        {1001, "对象已存在。"},
        {1010, "请求处理失败。"},
        {10000, "不支持的请求。"},
        {210008, "用户认证失败。"},
        {210010, "游戏还没有准备好,请稍候再旁观。"},
        {210020, "没有空余的旁观位置。"},
        {210060, "进入游戏失败，请重新开始。"},
        {210070, "进入游戏失败，请重新开始。"},
        {1030, "请求处理超时。"},
        {1031, "与服务器连接已经断开。"},
        {10, "as it was"},
        {4242, "as it was"},
    };
    for (const auto& c : cases) {
        CString strText = "as it was";
        m_connection.GetErrorText(c.nCode, strText);
        EXPECT_STREQ(c.pszText, strText) << c.nCode;
    }
}

TEST_F(GameConnectionTest, ProxySettingsComeFromTheHallIni)
{
    CLogCapture log("gameconnection");
    const char kIni[] = "gameconnection_hall.ini";
    {
        // The inner block closes the file, and so flushes it, before the settings are read.
        std::ofstream ini(kIni, std::ios::trunc);
        ini << "[PROXY]\r\nNeed=1\r\nPort=1\r\nSock=1\r\nHost=127.0.0.1\r\nUser=bob\r\n"
            << "pwd=" << std::string(40, 's') << "\r\n";
    }
    m_connection.ReadProxySettings((std::string(".\\") + kIni).c_str());
    EXPECT_STREQ("127.0.0.1", m_connection.GetProxyHost());
    EXPECT_NE(std::string::npos, log.Text().find("proxy setting pwd is too long"));
    // The 40-character password is reported by the name of its setting only. Three of its
    // characters in a row would give it away, and the message itself has no such run.
    EXPECT_EQ(std::string::npos, log.Text().find("sss"));

    // Nothing listens on the proxy's port: the proxy fails, not the server.
    int bProxyFailed = 0;
    // The peer is listening on the port asked for, so a direct connection would succeed. The
    // failure therefore comes from the proxy on port 1, and the flag says so.
    EXPECT_FALSE(m_connection.Connect("server", "127.0.0.1", m_peer.Port(), &bProxyFailed));
    EXPECT_EQ(1, bProxyFailed);
    std::remove(kIni);

    // A missing file puts the defaults back and doesn't keep the earlier values: the host is empty
    // again, and the connection reaches the peer without a proxy.
    m_connection.ReadProxySettings(".\\gameconnection_missing.ini");
    EXPECT_STREQ("", m_connection.GetProxyHost());
    Connect();  // the defaults connect directly
}

TEST_F(GameConnectionTest, ThroughTheProxyTheGreetingGoesDownTheTunnel)
{
    // The proxy takes the 9 bytes of the request and answers with 8, where code 90 means granted.
    CProxyPeer proxy({{9, ByteString({0, 90, 0, 0, 0, 0, 0, 0})}}, false);  // a SOCKS4 proxy that grants
    const char kIni[] = "gameconnection_proxy.ini";
    {
        std::ofstream ini(kIni, std::ios::trunc);
        ini << "[PROXY]\r\nNeed=1\r\nSock=1\r\nHost=127.0.0.1\r\nPort=" << proxy.Port() << "\r\n";
    }
    m_connection.ReadProxySettings((std::string(".\\") + kIni).c_str());
    std::remove(kIni);
    int bProxyFailed = 0;
    ASSERT_TRUE(m_connection.Connect("server", "10.1.2.3", 21407, &bProxyFailed));
    EXPECT_EQ(0, bProxyFailed);
    m_connection.Disconnect();
    const std::string greeting(reinterpret_cast<const char*>(Greeting().data()), Greeting().size());
    // The SOCKS4 request is version 4, command 1 (connect), the port with its high byte first, the
    // address, and a zero that ends the empty user name. Port 21407 is 0x539F, hence 0x53, 0x9F.
    // The greeting must follow directly, as the first bytes meant for the server.
    EXPECT_EQ(ByteString({4, 1, 0x53, 0x9F, 10, 1, 2, 3, 0}) + greeting, proxy.Finish());
}

}  // namespace
