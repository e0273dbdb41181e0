/*
 * Runs the game's frame window against a loopback server, a small window that plays the hall, and
 * an application that records. Hall blocks arrive by WM_COPYDATA, enciphered with the key the
 * frame is given; server traffic goes through a real connection, whose socket events reach the
 * test thread and are passed on to the frame by PumpUntil(). The frame's overridden methods leave
 * short strings in the fixture's m_calls, and the tests compare those strings and their order.
 * Where the client waits for an answer, the server's part runs on a second thread.
 */
#include "framework/win/GameFrameWnd.h"

#include "framework/FrameworkMessages.h"
#include "framework/win/GameApp.h"
#include "framework/win/GameConnection.h"
#include "net/Packet.h"
#include "net/win/SocketEvent.h"
#include "standins/hall/HallTable.h"
#include "tests/net/NetTestUtil.h"
#include "tests/net/win/LoopbackListener.h"
#include "tests/net/win/LoopbackPeer.h"
#include "tests/support/LogCapture.h"
#include "tests/net/win/SocketTestBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Both ends of the hall traffic take their keys from here: the frame through ReadDeploymentKeys(),
// the tests when they encipher a block. The two keys follow different patterns, 1, 8, 15 and 5,
// 18, 31, so that one cannot pass for the other.
DeploymentKeys FrameKeys()
{
    DeploymentKeys keys;
    for (int i = 0; i < KEY_BLOCK_SIZE; ++i) {
        keys.abGameKey[i] = static_cast<uint8_t>(i * 7 + 1);
        keys.abHallKey[i] = static_cast<uint8_t>(i * 13 + 5);
    }
    return keys;
}

// The dispatcher: the notifications it was handed.
class CRecordingNotify : public CGameNotify {
public:
    explicit CRecordingNotify(IFrameworkApp* pApp) : CGameNotify(pApp) {}
    int OnNotify(uint32_t nId, const void*, size_t nLength) override
    {
        // A notification is kept as number and length, such as "211030 12"; its contents are not
        // looked at.
        m_seen.push_back(std::to_string(nId) + " " + std::to_string(nLength));
        return 1;
    }
    Calls m_seen;
};

// The application with a real connection to the loopback server; status
// texts are written down, the system's side answers at once.
class CFrameTestApp : public CGameApp {
public:
    CFrameTestApp() : CGameApp("vmbq", 21407, 1, 1), m_connection(this, nullptr, 0, 0, 0), m_notify(this) {}
    CGameConnection* GetConnection() override { return &m_connection; }
    CGameNotify* GetGameNotify() override { return &m_notify; }
    BOOL IsPlaying() override { return m_bPlaying; }
    void ShowStatusText(const char* pszText, int bShow) override
    {
        m_calls.push_back(bShow ? std::string("status ") + pszText : std::string("status hidden"));
    }

    CGameConnection m_connection;
    CRecordingNotify m_notify;
    BOOL m_bPlaying = FALSE;
    Calls m_calls;
};

// The frame with the test's application and keys; what it shows and asks
// is written down.
class CTestFrame : public CGameFrameWnd {
public:
    // Neither pointer is owned; the application and the list must outlive the window.
    CTestFrame(CFrameTestApp* pApp, Calls* pCalls) : m_pApp(pApp), m_pCalls(pCalls) {}
    BOOL ConfirmQuit() override
    {
        m_pCalls->push_back("confirm");
        return m_bConfirm;
    }
    void ShowMessageDlgModeless(const char* pszText, int nSeconds, int nStyle) override
    {
        // Text, seconds and style go into one string, so "30 65" at the end of an expected box
        // means nSeconds 30 and nStyle 65.
        m_pCalls->push_back(std::string("box ") + pszText + " " + std::to_string(nSeconds) + " " +
                            std::to_string(nStyle));
    }
    void EndTableGame() override { m_pCalls->push_back("end table"); }
    void AppendSystemText(const char* pszMarkup) override { m_pCalls->push_back(std::string("notice ") + pszMarkup); }
    UINT_PTR KeepAliveTimer() const { return m_nKeepAlive; }
    // Runs the base method as well and keeps the timer number it returns, because the tests send
    // WM_TIMER with that number themselves. The number stays 0 while no keep-alive was started.
    UINT_PTR StartKeepAlive(int nSeconds) override
    {
        m_pCalls->push_back("keep-alive " + std::to_string(nSeconds));
        return m_nKeepAlive = CGameFrameWnd::StartKeepAlive(nSeconds);
    }

    BOOL m_bConfirm = TRUE;

protected:
    CGameApp* GetGameApp() override { return m_pApp; }
    int ReadDeploymentKeys(DeploymentKeys* pKeys) override
    {
        *pKeys = FrameKeys();
        return 1;
    }
    // Recorded without waiting; the entry also tells Enter() that the server's refusal has been
    // handled.
    void Pause(DWORD) override { m_pCalls->push_back("pause"); }
    void OnWatcherAdded(const UserRecord& record) override
    {
        m_pCalls->push_back("watcher " + std::to_string(record.nUserId));
    }
    LRESULT OnUserDetails(WPARAM, LPARAM lParam)
    {
        m_pCalls->push_back("details " + std::to_string(reinterpret_cast<const UserRecord*>(lParam)->nUserId));
        return 0;
    }
    LRESULT OnGameStart(WPARAM, LPARAM)
    {
        m_pCalls->push_back("game start");
        return 0;
    }
    DECLARE_MESSAGE_MAP()

private:
    CFrameTestApp* m_pApp;
    Calls* m_pCalls;
    UINT_PTR m_nKeepAlive = 0;
};

// MFC searches these entries before those of CGameFrameWnd, so the two messages end in the
// recording handlers even though the handlers are not virtual.
BEGIN_MESSAGE_MAP(CTestFrame, CGameFrameWnd)
    ON_MESSAGE(WM_GAME_START, OnGameStart)
    ON_MESSAGE(WM_HALL_FORWARD, OnUserDetails)
END_MESSAGE_MAP()

// The hall: a plain window that sends the client enciphered blocks and
// writes down the kinds of the blocks it receives.
LRESULT CALLBACK FakeHallProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        // The list comes from the window's user data, so a window of this class needs it set
        // before a block can arrive.
        auto* pCalls = reinterpret_cast<Calls*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        pCalls->push_back("hall got " + std::to_string(reinterpret_cast<COPYDATASTRUCT*>(lParam)->dwData));
        return TRUE;
    }
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

class GameFrameWndTest : public MsgSocketSuiteTest {
protected:
    static void SetUpTestSuite()
    {
        // The static method hides the base's one of the same name, so the base's set-up has to be
        // called by hand. The window class must be registered before the fixture's constructor
        // creates the hall window.
        MsgSocketSuiteTest::SetUpTestSuite();
        WNDCLASSW wc{};
        wc.lpfnWndProc = FakeHallProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"FrameTestHall";
        RegisterClassW(&wc);
    }

    GameFrameWndTest()
    {
        MSG msg;  // the test thread relays the socket's events, as the relay thread does
        // Peeking makes Windows create the thread's message queue; a message posted to a thread
        // without one is lost. PM_NOREMOVE leaves the queue as it is.
        PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
        m_hHall = CreateWindowExW(0, L"FrameTestHall", L"hall", 0, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        SetWindowLongPtrW(m_hHall, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_calls));
        // The line holds the hall window's handle as a decimal number, so that window has to exist
        // first. With the settings below, the fields after the handle read 9|101|6|2|0|x|四色牌|3000.
        m_line = "24|127.0.0.1|1|" + std::to_string(reinterpret_cast<uintptr_t>(m_hHall)) + "|9|" +
                 std::to_string(m_settings.nUserId) + "|" + std::to_string(m_settings.nTableNo) + "|" +
                 std::to_string(m_settings.nChair) + "|0|x|四色牌|3000";
        // The application gets a pointer into m_line, so the string must stay unchanged while the
        // command line is parsed.
        m_app.m_lpCmdLine = m_line.c_str();
        EXPECT_TRUE(m_app.ParseCommandLine());
        uint8_t abBlock[KEY_BLOCK_SIZE] = {};  // the loopback server's key
        std::memcpy(abBlock, TestKey(), 16);
        m_app.m_connection.SetCipherKey(abBlock);
        // Socket events are posted to the test thread itself, without a window, which is why
        // PumpUntil() has to forward them.
        m_app.m_connection.SetNotifyThread(GetCurrentThreadId());
        m_pFrame = new CTestFrame(&m_app, &m_calls);  // the frame deletes itself with its window
        EXPECT_TRUE(m_pFrame->Create(nullptr, "frame"));
        m_hFrame = m_pFrame->GetSafeHwnd();
        m_app.m_pMainWnd = m_pFrame;
    }
    ~GameFrameWndTest() override
    {
        // The application must not keep a pointer to the frame, which deletes itself with its
        // window. A test may already have closed the frame, hence the IsWindow() check.
        // Disconnecting comes before draining, so that events already queued by then are cleared
        // too.
        m_app.m_pMainWnd = nullptr;
        if (IsWindow(m_hFrame))
            DestroyWindow(m_hFrame);
        m_app.m_connection.Disconnect();
        DrainSocketEvents();
        DestroyWindow(m_hHall);
    }

    void Connect()
    {
        int bProxyFailed = 0;
        ASSERT_TRUE(m_app.m_connection.Connect("server", "127.0.0.1", m_peer.Port(), &bProxyFailed));
        ASSERT_TRUE(m_peer.Accept());
        // The client speaks first: its 25 greeting bytes are taken off the stream before the
        // server sends the same greeting back. From then on the tests exchange whole messages.
        EXPECT_EQ(Greeting(), m_peer.ReadRaw(25));
        m_peer.Send(Greeting());
    }

    // Sends a hall block enciphered with the hall key, from hFrom.
    LRESULT SendHallBlock(uint32_t nKind, const std::vector<uint8_t>& plain, HWND hFrom)
    {
        std::vector<uint8_t> sealed;
        EXPECT_EQ(1, EncipherHallPayload(FrameKeys().abHallKey, plain.data(), plain.size(), &sealed));
        return SendRawBlock(nKind, sealed, hFrom);
    }
    // Takes the bytes as they are, so a test can send damaged ones. The sender's handle travels in
    // wParam. SendMessageW() returns after the frame has handled the block, which lets the tests
    // check the outcome at once.
    LRESULT SendRawBlock(uint32_t nKind, std::vector<uint8_t> bytes, HWND hFrom)
    {
        COPYDATASTRUCT copy{nKind, static_cast<DWORD>(bytes.size()), bytes.data()};
        return SendMessageW(m_hFrame, WM_COPYDATA, reinterpret_cast<WPARAM>(hFrom), reinterpret_cast<LPARAM>(&copy));
    }

    // Runs the frame's messages until done() holds (at most 5 s); socket
    // events of the thread go on to the frame.
    template <class Done>
    bool PumpUntil(Done done)
    {
        const DWORD dwEnd = GetTickCount() + 5000;
        while (!done()) {
            if (GetTickCount() > dwEnd)
                return false;
            MSG msg;
            // An empty queue does not end the wait: the thread sleeps 1 ms and asks done() again,
            // since the awaited message may still be on its way.
            if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                Sleep(1);
                continue;
            }
            // Noted before the dispatch, but done() is asked after it, so the frame has handled
            // the message by the time a test goes on.
            m_bNoticeReady |= msg.message == WM_NOTIFY_READY;
            // DispatchMessageW() has no window procedure to call for a thread message. Reposted to
            // the frame, the event has a window, so on its next turn it is dispatched and not
            // forwarded again.
            if (!msg.hwnd && msg.message == WM_SOCKET_EVENT)
                PostMessageW(m_hFrame, msg.message, msg.wParam, msg.lParam);
            else
                DispatchMessageW(&msg);
        }
        return true;
    }
    bool Called(const std::string& call) const
    {
        return std::find(m_calls.begin(), m_calls.end(), call) != m_calls.end();
    }

    // The enter sequence up to the server's answer nCode.
    void Enter(uint32_t nCode, PeerMessage* pSeen)
    {
        Connect();
        // The server needs its own thread, because this one has to run the frame's messages
        // meanwhile. The reply carries the sequence number of the request it answers.
        auto server = std::async(std::launch::async, [&] {
            EXPECT_TRUE(m_peer.ReadMessage(pSeen));
            m_peer.Send(MessageWire(PACKET_TYPE_REPLY, pSeen->context.nSequence, nCode, {}));
        });
        EXPECT_EQ(TRUE, SendHallBlock(HALL_COPY_ENTER_GAME, MakeEnterGameData(m_settings), m_hHall));
        // Either outcome ends the wait: "game start" for an accepted enter, "pause" for a refused
        // one.
        EXPECT_TRUE(PumpUntil([&] { return Called("game start") || Called("pause"); }));
        // Joins the server thread, which writes *pSeen; the caller may read it only after that.
        server.get();
    }

    // These numbers come back in the expectations: user 101 sits at table 6 on chair 2, so a block
    // for table 7 concerns another table.
    HallSettings m_settings = [] {
        HallSettings settings;
        settings.nUserId = 101;
        settings.nTableNo = 6;
        settings.nChair = 2;
        return settings;
    }();
    CLogCapture m_log{"Game"};
    Calls m_calls;
    CLoopbackPeer m_peer;
    CFrameTestApp m_app;
    std::string m_line;
    HWND m_hHall = nullptr;
    CTestFrame* m_pFrame = nullptr;
    HWND m_hFrame = nullptr;
    bool m_bNoticeReady = false;
};

TEST_F(GameFrameWndTest, HallEnterDataEntersTheTableAndKeepsItAlive)
{
    PeerMessage seen;
    Enter(REPLY_ENTERED, &seen);
    EXPECT_EQ(uint32_t(REQ_ENTER_GAME), seen.nRequest);
    // The order counts too: the game is started before the keep-alive, which is asked for at 60
    // seconds.
    EXPECT_EQ((Calls{"game start", "keep-alive 60"}), m_calls);
    EXPECT_EQ(101, m_app.GetHallRecords().GetPlayer(2).nUserId);

    // The keep-alive timer sends a request each time it fires.
    ASSERT_NE(0u, m_pFrame->KeepAliveTimer());
    // Sending WM_TIMER by hand saves waiting for the real interval, and a second round shows that
    // the first did not end the requests.
    for (int i = 0; i < 2; ++i) {
        SendMessageW(m_hFrame, WM_TIMER, m_pFrame->KeepAliveTimer(), 0);
        PeerMessage keepAlive;
        ASSERT_TRUE(m_peer.ReadMessage(&keepAlive));
        EXPECT_EQ(uint32_t(REQ_KEEP_ALIVE), keepAlive.nRequest);
    }
}

TEST_F(GameFrameWndTest, ARefusedEnterShowsTheTextAndCloses)
{
    PeerMessage seen;
    Enter(REPLY_ENTER_FAILED, &seen);
    // The status text lands in the application's own list, apart from the frame's, which holds
    // just the pause: no game start and no keep-alive.
    EXPECT_EQ(Calls{"status 进入游戏失败，请重新开始。"}, m_app.m_calls);
    EXPECT_EQ(Calls{"pause"}, m_calls);
    EXPECT_EQ(0u, m_pFrame->KeepAliveTimer());
    // The posted close asks the server, then leaves.
    auto server = std::async(std::launch::async, [&] {
        PeerMessage running, leave;
        EXPECT_TRUE(m_peer.ReadMessage(&running));
        // REPLY_SUCCESS, unlike REPLY_GAME_RUNNING, reports no game in progress, so the next
        // message read must be the leave.
        m_peer.Send(MessageWire(PACKET_TYPE_REPLY, running.context.nSequence, REPLY_SUCCESS, {}));
        EXPECT_TRUE(m_peer.ReadMessage(&leave));
        EXPECT_EQ(uint32_t(REQ_LEAVE_TABLE), leave.nRequest);
    });
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(m_hFrame); }));
    server.get();
}

TEST_F(GameFrameWndTest, BlocksFromElsewhereOrMalformedAreRefused)
{
    // Shares the hall's window class, so its handle is what sets it apart from the hall named in
    // the command line.
    const HWND hStranger = CreateWindowExW(0, L"FrameTestHall", L"other", 0, 0, 0, 10, 10, nullptr, nullptr,
                                           GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(hStranger, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_calls));
    const std::vector<uint8_t> plain = MakeEnterGameData(m_settings);
    std::vector<uint8_t> sealed;
    ASSERT_EQ(1, EncipherHallPayload(FrameKeys().abHallKey, plain.data(), plain.size(), &sealed));
    std::vector<uint8_t> tampered = sealed;
    // One flipped bit keeps the length, so the block still deciphers and is turned down later for
    // its contents. The block that lacks its last byte already fails at the deciphering; the two
    // log texts tell these cases apart.
    tampered[sizeof(RoomInfo) + 8] ^= 0x40;  // the player count
    std::vector<uint8_t> partial = sealed;
    partial.pop_back();
    const struct {
        const char* pszName;
        std::vector<uint8_t> bytes;
        HWND hFrom;
        const char* pszLog;
        bool bEndsStartUp;  // the hall's own block: the box that closes the client
    } cases[] = {
        {"another window", sealed, hStranger, "not from the hall window", false},
        {"no window", sealed, nullptr, "not from the hall window", false},
        {"partial block", partial, m_hHall, "cannot be deciphered", true},
        {"tampered counts", tampered, m_hHall, "hall enter data refused", true},
    };
    for (const auto& c : cases) {
        m_calls.clear();
        SendRawBlock(HALL_COPY_ENTER_GAME, c.bytes, c.hFrom);
        EXPECT_NE(std::string::npos, m_log.Text().find(c.pszLog)) << c.pszName;
        MSG msg;
        // Without a WM_ENTER_STEP1 in the frame's queue the enter sequence has not begun.
        EXPECT_FALSE(PeekMessageW(&msg, m_hFrame, WM_ENTER_STEP1, WM_ENTER_STEP1, PM_REMOVE)) << c.pszName;
        EXPECT_EQ(c.bEndsStartUp ? Calls{"box 大厅传来的游戏数据不正确，请从游戏大厅重新进入。 30 65"} : Calls{}, m_calls)
            << c.pszName;
    }
    m_calls.clear();
    // Chair 2 would hold user 101 if one of the four blocks had been taken.
    EXPECT_EQ(0, m_app.GetHallRecords().GetPlayer(2).nUserId);
    DestroyWindow(hStranger);

    // A table-leave block of another table is ignored; of the own table it
    // ends the game and closes the window in 3 s.
    TableLeaveBlock leave{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_hHall)), 103, 7, 1};
    // The range from &leave to &leave + 1 covers the bytes of one struct. The vector is a copy, so
    // it has to be filled again once the table number has changed.
    std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(&leave), reinterpret_cast<uint8_t*>(&leave + 1));
    SendHallBlock(HALL_COPY_TABLE_LEAVE, bytes, m_hHall);
    EXPECT_EQ(Calls{}, m_calls);
    leave.nTableNo = 6;
    bytes.assign(reinterpret_cast<uint8_t*>(&leave), reinterpret_cast<uint8_t*>(&leave + 1));
    SendHallBlock(HALL_COPY_TABLE_LEAVE, bytes, m_hHall);
    EXPECT_EQ(Calls{"end table"}, m_calls);
}

TEST_F(GameFrameWndTest, WatchersAndUserDetailsFromTheHall)
{
    UserRecord watcher = MakeHallPlayer(m_settings, 1);
    watcher.nUserId = 555;
    watcher.bLookOn = 1;
    const auto bytes = [](const UserRecord& record) {
        return std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&record),
                                    reinterpret_cast<const uint8_t*>(&record + 1));
    };
    // The first watcher takes slot 0, so slot 1 shows below whether the record with the bad chair
    // was stored.
    SendHallBlock(HALL_COPY_WATCHER, bytes(watcher), m_hHall);
    EXPECT_EQ(555, m_app.GetHallRecords().GetWatcher(0).nUserId);
    UserRecord unreadable = watcher;
    unreadable.nChair = HALL_PLAYERS;  // no such chair
    SendHallBlock(HALL_COPY_WATCHER, bytes(unreadable), m_hHall);
    SendHallBlock(HALL_COPY_USER_DETAILS, bytes(unreadable), m_hHall);
    EXPECT_EQ(0, m_app.GetHallRecords().GetWatcher(1).nUserId);
    SendHallBlock(HALL_COPY_USER_DETAILS, bytes(watcher), m_hHall);
    // The bad record was sent twice, as watcher and as details, and neither attempt left an entry.
    EXPECT_EQ((Calls{"watcher 555", "details 555"}), m_calls);
}

TEST_F(GameFrameWndTest, ALostConnectionIsReportedAndOtherSocketsIgnored)
{
    Connect();
    // A notification of the server reaches the dispatcher.
    m_peer.Send(MessageWire(PACKET_TYPE_MESSAGE, 1, 211030, std::vector<uint8_t>(12, 1)));
    EXPECT_TRUE(PumpUntil([&] { return !m_app.m_notify.m_seen.empty(); }));
    EXPECT_EQ(Calls{"211030 12"}, m_app.m_notify.m_seen);

    // An event of another socket is freed unseen.
    MsgContextPtr context(new MsgContext{});
    // One more than the connection's own id, so the two cannot match.
    context->nSocketId = static_cast<uint32_t>(m_app.m_connection.GetId()) + 1;
    RequestRecordPtr record(new RequestRecord{});
    record->header.nRequest = SOCKET_EVENT_CLOSED;
    // Moving the pointers hands the context and the record over with the message, so the receiver
    // has to free them even when it ignores the event.
    ASSERT_TRUE(PostSocketEvent(PostTarget{m_hFrame, 0}, std::move(context), std::move(record)));
    // The peek leaves the event in the queue; the wait ends once PumpUntil() itself has taken it
    // out and dispatched it.
    EXPECT_TRUE(PumpUntil([&] {
        MSG msg;
        return !PeekMessageW(&msg, m_hFrame, WM_SOCKET_EVENT, WM_SOCKET_EVENT, PM_NOREMOVE);
    }));
    EXPECT_EQ(Calls{}, m_calls);

    m_peer.CloseConnection();
    EXPECT_TRUE(PumpUntil([&] { return !m_calls.empty(); }));
    // The table is ended before the box appears.
    EXPECT_EQ((Calls{"end table", "box 与服务器连接断开。 30 65"}), m_calls);
    EXPECT_FALSE(m_app.m_connection.IsConnected());
}

TEST_F(GameFrameWndTest, ALostConnectionInPlayNamesTheRoom)
{
    const std::vector<uint8_t> plain = MakeEnterGameData(m_settings);
    // The text names the room, so the enter data is set first, here directly and without a hall
    // block. With m_bPlaying set, the frame shows this text in place of the plain one.
    ASSERT_TRUE(m_app.SetEnterGameData(plain.data(), plain.size()));
    m_app.m_bPlaying = TRUE;
    Connect();
    m_peer.CloseConnection();
    EXPECT_TRUE(PumpUntil([&] { return !m_calls.empty(); }));
    const std::string expected = std::string("box 断线了！请尽快重入房间续玩。\r\n您的位置【") + HALL_CAPTION +
                                 "_本地房间】。 30 65";
    EXPECT_EQ((Calls{"end table", expected}), m_calls);
}

TEST_F(GameFrameWndTest, TimersEndWithTheHallAndCloseAfterALeave)
{
    MSG msg;
    // While the hall window exists, its timer must not end the program.
    SendMessageW(m_hFrame, WM_TIMER, FRAME_TIMER_HALL, 0);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));

    // A player of the own table left: the window closes when timer 3 fires.
    TableLeaveBlock leave{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_hHall)), 103, 6, 1};
    SendHallBlock(HALL_COPY_TABLE_LEAVE,
                  std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&leave), reinterpret_cast<uint8_t*>(&leave + 1)),
                  m_hHall);
    SendMessageW(m_hFrame, WM_TIMER, FRAME_TIMER_AUTOCLOSE, 0);
    // PM_REMOVE takes the posted close away before the frame sees it, so the window lives on for
    // the next step.
    EXPECT_TRUE(PeekMessageW(&msg, m_hFrame, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    // Once the server ended the table, nothing closes it by itself.
    m_pFrame->EndTable();
    SendMessageW(m_hFrame, WM_TIMER, FRAME_TIMER_AUTOCLOSE, 0);
    EXPECT_FALSE(PeekMessageW(&msg, m_hFrame, WM_CLOSE, WM_CLOSE, PM_REMOVE));

    DestroyWindow(m_hHall);
    SendMessageW(m_hFrame, WM_TIMER, FRAME_TIMER_HALL, 0);
    // The hall's handle is dead now, so the same timer message posts WM_QUIT. Removing it keeps it
    // from reaching a later test on this thread.
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// Answers one HTTP request with the body; the request line into *pLine.
void ServeOnce(SOCKET listener, const std::string& body, std::string* pLine)
{
    const SOCKET s = AcceptWithin(listener);
    ASSERT_NE(INVALID_SOCKET, s);
    std::string request;
    char ab[512];
    // Reads up to the blank line that ends the request head, or until recv() reports a close or an
    // error. A head may arrive in several pieces, so the search runs over the text gathered so
    // far.
    for (int n; request.find("\r\n\r\n") == std::string::npos && (n = recv(s, ab, sizeof ab, 0)) > 0;)
        request.append(ab, n);
    *pLine = request.substr(0, request.find("\r\n"));
    // The answer allows an hour of caching on purpose: a client that used its cache would show the
    // first text again in the second case.
    const std::string answer = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                               "\r\nCache-Control: max-age=3600\r\n\r\n" + body;
    send(s, answer.data(), static_cast<int>(answer.size()), 0);
    closesocket(s);
}

TEST_F(GameFrameWndTest, NoticesAreFetchedFreshAndShownOnlyWithTheirTag)
{
    int nPort = 0;
    const SOCKET listener = ListenOnLoopback(&nPort);
    ASSERT_NE(0, nPort);
    std::vector<uint8_t> plain = MakeEnterGameData(m_settings);
    // The room record lies at the start of the enter data, so its notice address can be changed in
    // place before the application takes the block.
    RoomInfo* pRoom = reinterpret_cast<RoomInfo*>(plain.data());
    std::snprintf(pRoom->szNoticeBase, sizeof pRoom->szNoticeBase, "127.0.0.1:%d", nPort);
    ASSERT_TRUE(m_app.SetEnterGameData(plain.data(), plain.size()));
    const std::string localFile = std::string(m_app.GetTempDir()) + std::to_string(pRoom->nRoomNo) + "_24.txt";

    // The tag is accepted in capitals and in small letters; a body without it is fetched but not
    // shown.
    const struct {
        std::string body;
        Calls calls;
    } cases[] = {
        {"<NOTIFY>first", {"notice <NOTIFY>first"}},
        {"<notify>second", {"notice <notify>second"}},  // the same address again, not from the cache
        {"<html>not a notice", {}},
    };
    for (const auto& c : cases) {
        m_calls.clear();
        // Left set from the round before, the flag would end the wait at once.
        m_bNoticeReady = false;
        std::string line;
        auto server = std::async(std::launch::async, [&] { ServeOnce(listener, c.body, &line); });
        SendMessageW(m_hFrame, WM_TIMER, FRAME_TIMER_NOTICE, 0);
        EXPECT_TRUE(PumpUntil([&] { return m_bNoticeReady; })) << c.body;
        server.get();
        EXPECT_EQ(0u, line.find("GET //notify/game/24.txt ")) << line;
        EXPECT_EQ(c.calls, m_calls) << c.body;
        if (!c.calls.empty()) {  // a shown notice's file is gone
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(localFile.c_str())) << c.body;
        }
    }
    closesocket(listener);
}

TEST_F(GameFrameWndTest, ClosingAsksTheServerAndLeavesInOrder)
{
    Connect();
    struct Case {
        uint32_t nRunningCode;
        BOOL bConfirm;
        bool bCloses;
        Calls calls;
    } cases[] = {
        {REPLY_GAME_RUNNING, FALSE, false, {"confirm"}},
        {REPLY_GAME_RUNNING, TRUE, true, {"confirm", "hall got 2"}},
    };
    // The order of the cases matters: in the first the user declines, the window stays open, and
    // the second runs on the same frame.
    for (const Case& c : cases) {
        m_calls.clear();
        m_pFrame->m_bConfirm = c.bConfirm;
        // SendMessageW() returns only when the close has been decided, and that takes the server's
        // answer, so the answer has to come from another thread.
        auto server = std::async(std::launch::async, [&] {
            PeerMessage running;
            EXPECT_TRUE(m_peer.ReadMessage(&running));
            EXPECT_EQ(uint32_t(REQ_IS_GAME_RUNNING), running.nRequest);
            m_peer.Send(MessageWire(PACKET_TYPE_REPLY, running.context.nSequence, c.nRunningCode, {}));
            if (c.bCloses) {
                PeerMessage leave;
                EXPECT_TRUE(m_peer.ReadMessage(&leave));
                EXPECT_EQ(uint32_t(REQ_LEAVE_TABLE), leave.nRequest);
                // The leave asks for no echo, and the server accordingly sends nothing back.
                EXPECT_FALSE(leave.context.bNeedEcho);
            }
        });
        SendMessageW(m_hFrame, WM_CLOSE, 0, 0);
        server.get();
        EXPECT_EQ(c.calls, m_calls);
        EXPECT_EQ(!c.bCloses, IsWindow(m_hFrame) != FALSE);
    }
}

}  // namespace
