// The hall against a fake client: a window of the test that reads the hall's
// command line, names its main window the way the client does, deciphers
// the blocks it receives and checks them with the client's own reader, and
// reports back.
#include "framework/FrameworkMessages.h"
#include "framework/win/HallLink.h"
#include "standins/hall/ClientCommandLine.h"
#include "standins/hall/HallTable.h"
#include "standins/hall/HallWindow.h"
#include "game/GameProtocol.h"
#include "support/FileUtil.h"
#include "support/KeyFile.h"
#include "tests/standins/hall/ClientLine.h"
#include "tests/standins/hall/HallTestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The two blocks follow different sequences (at index 0 the game key has 1, the hall key 5), so a
// payload sealed with one can be tried with the other. The cast keeps the low byte: an index of 20
// would give 20 * 13 + 5 = 265, stored as 9.
DeploymentKeys TestKeys()
{
    DeploymentKeys keys;
    for (int i = 0; i < KEY_BLOCK_SIZE; ++i) {
        keys.abGameKey[i] = static_cast<uint8_t>(i * 7 + 1);
        keys.abHallKey[i] = static_cast<uint8_t>(i * 13 + 5);
    }
    return keys;
}

// Stands in for the client's main window inside the test's own process. Each WM_COPYDATA goes from
// Proc to OnBlock, which notes the kind, deciphers the payload and files it by kind; the tests
// then compare the public members. The object must stay at its address while the window lives,
// since the window holds a pointer to it.
class CFakeClient {
public:
    // Each test that makes a client registers the class again. A repeat in the same process fails
    // and is ignored, because CreateWindowW finds the class under the name registered first.
    CFakeClient(const uint8_t* pHallKey, const ClientIdentity& identity) : m_pHallKey(pHallKey), m_identity(identity)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"HallTestFakeClient";
        RegisterClassW(&wc);
        // A child of HWND_MESSAGE is never shown and gets no broadcasts, but sent and posted
        // messages still reach it, which is what the hall's blocks need.
        m_hWnd = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        // Set only after the window exists, so Proc sees a null pointer for the messages sent
        // during creation and leaves those to DefWindowProcW.
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~CFakeClient() { DestroyWindow(m_hWnd); }

    HWND m_hWnd;
    std::vector<uint32_t> m_kinds;   // every block, in order
    // What SetEnterGameData answered to the last enter data that could be deciphered; stays 0 when
    // none arrived.
    int m_bEnterAccepted = 0;
    CHallRecords m_records;
    UserRecord m_details = {};       // the last kind 7
    std::vector<int> m_watcherSlots; // AddWatcher's answer to each kind 4
    TableLeaveBlock m_leave = {};    // the last kind 6

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* pThis = reinterpret_cast<CFakeClient*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        if (message != WM_COPYDATA || !pThis)
            return DefWindowProcW(hWnd, message, wParam, lParam);
        // The sender's buffer is valid only during this call, so OnBlock deciphers into a vector
        // of its own and keeps no pointer into it.
        pThis->OnBlock(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        return 1;
    }
    void OnBlock(const COPYDATASTRUCT& copy)
    {
        // Noted before deciphering, so a block that cannot be read still counts in m_kinds. A test
        // that needs the content must check the other members as well.
        m_kinds.push_back(static_cast<uint32_t>(copy.dwData));
        std::vector<uint8_t> data;
        if (!DecipherHallPayload(m_pHallKey, copy.lpData, copy.cbData, &data))
            return;
        // The identity from the command line decides whether the data fits: the reader is given
        // the user id, the chair and whether he watches, and refuses data that does not match
        // them.
        if (copy.dwData == HALL_COPY_ENTER_GAME)
            m_bEnterAccepted = m_records.SetEnterGameData(data.data(), data.size(), m_identity.nUserId,
                                                          m_identity.nChair, m_identity.bLookOn);
        else if (copy.dwData == HALL_COPY_USER_DETAILS)
            ReadUserRecord(data.data(), data.size(), &m_details);
        else if (copy.dwData == HALL_COPY_TABLE_LEAVE)
            ReadTableLeaveBlock(data.data(), data.size(), &m_leave);
        // A watcher is added only when its record reads well, so m_watcherSlots may be shorter
        // than the count of kind 4 blocks in m_kinds. The tests compare both.
        UserRecord watcher;
        if (copy.dwData == HALL_COPY_WATCHER && ReadUserRecord(data.data(), data.size(), &watcher))
            m_watcherSlots.push_back(m_records.AddWatcher(watcher));
    }

    // Not copied: the key block must outlive the client. In the tests it belongs to the fixture or
    // to a local declared before the client.
    const uint8_t* m_pHallKey;
    ClientIdentity m_identity;
};

// Empties the thread's queue and returns without waiting. The hall window and the fake client live
// on this one thread, so messages posted to either are handled only when a test calls this, and
// messages posted meanwhile are taken in the same loop.
void PumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

// The handle as the hall's log writes it: its low 32 bits as an unsigned decimal. Windows keeps
// window handles within 32 bits, so nothing is lost in a 64-bit build.
std::string WindowText(HWND hWnd)
{
    return std::to_string(static_cast<unsigned>(reinterpret_cast<uintptr_t>(hWnd)));
}

// Gives each test a table with the human in chair 2 of table 5, fixed keys and an empty report
// log. Tests adjust m_settings before they make the hall window, and the enter data, the command
// line and the expected log lines all follow from those settings.
class HallConversationTest : public ::testing::Test {
protected:
    HallConversationTest()
    {
        m_settings.nUserId = ROBOT_USER_ID_BASE + 2;  // one of the robots' ids: theirs move on
        m_settings.strName = "张三";
        m_settings.nTableNo = 5;
        m_settings.nChair = 2;
        m_settings.dwRoomFlags = 0x4004;
        // Every test uses the same path, so the log of the one before is removed first; otherwise
        // LogLines could return its lines too. A file that is not there makes the call fail, which
        // does not matter.
        DeleteFileW(GbkToWide(m_logPath.c_str()).c_str());
        m_log.Open(m_logPath.c_str());
    }

    // Reads the log while m_log still has it open. In binary mode the carriage returns stay in, so
    // each line is cut at its '\r'; a line without one is kept whole, as find then gives npos.
    std::vector<std::string> LogLines() const
    {
        std::ifstream in(m_logPath, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line.substr(0, line.find('\r')));
        return lines;
    }

    DeploymentKeys m_keys = TestKeys();
    HallSettings m_settings;
    // Declared before m_log and initialised before the constructor's body runs, which deletes and
    // opens this path.
    std::string m_logPath = MakeTestFolder("hall_conversation_test") + "reports.txt";
    CHallReportLog m_log;
};

TEST_F(HallConversationTest, ClientNamesItsWindowGetsItsTableAndReportsBack)
{
    CHallWindow hall(m_settings, m_keys.abHallKey, &m_log);
    ASSERT_TRUE(hall.Create(FALSE));
    const ClientIdentity identity = ParseClientLine(BuildClientArguments(m_settings, hall.GetSafeHwnd()));
    // Shows that the hall's window handle comes through the command line unchanged. It also
    // catches a line with too few fields, for which ParseClientLine returns a null handle.
    ASSERT_EQ(hall.GetSafeHwnd(), identity.hHall);
    CFakeClient client(m_keys.abHallKey, identity);

    NotifyMainWnd(0, identity.hHall, client.m_hWnd, identity.nTableNo);
    PumpMessages();
    ASSERT_EQ(std::vector<uint32_t>{HALL_COPY_ENTER_GAME}, client.m_kinds);
    ASSERT_EQ(1, client.m_bEnterAccepted);
    const RoomInfo& room = client.m_records.GetRoom();
    EXPECT_EQ(0x4004u, room.dwFlags);
    EXPECT_STREQ(HALL_CAPTION, room.szGameName);
    EXPECT_EQ(4, client.m_records.GetTable().nPlayerCount);
    EXPECT_EQ(0, client.m_records.GetTable().nWatcherCount);
    // The server's seating: the human in his chair, robots 10004 + chair.
    const int expectedIds[4] = {10004, 10005, 10002, 10007};
    for (int c = 0; c < 4; ++c) {
        // The ids sent in the enter data and those TableUserId computes must agree: for human
        // 10002 in chair 2 both give 10004, 10005, 10002 and 10007.
        EXPECT_EQ(expectedIds[c], client.m_records.GetPlayer(c).nUserId) << c;
        EXPECT_EQ(expectedIds[c], TableUserId(2, 10002, c)) << c;
        EXPECT_EQ(HallPortraitId(c), client.m_records.GetPlayer(c).nPortraitId) << c;
    }
    EXPECT_STREQ("张三", client.m_records.GetPlayer(2).szName);
    EXPECT_STREQ("机器人4", client.m_records.GetPlayer(3).szName);

    // Three requests, one answer: 10005 sits in chair 1 and his details are sent, 999 is nobody at
    // this table and is only logged, and the notification is logged without a block. Hence just
    // one more kind in m_kinds.
    PostMessageW(identity.hHall, WM_HALL_USERINFO, reinterpret_cast<WPARAM>(client.m_hWnd), 10005);
    PostMessageW(identity.hHall, WM_HALL_USERINFO, reinterpret_cast<WPARAM>(client.m_hWnd), 999);
    PostMessageW(identity.hHall, WM_HALL_NOTIFY, reinterpret_cast<WPARAM>(client.m_hWnd), 17);
    PumpMessages();
    EXPECT_EQ((std::vector<uint32_t>{HALL_COPY_ENTER_GAME, HALL_COPY_USER_DETAILS}), client.m_kinds);
    EXPECT_EQ(10005, client.m_details.nUserId);
    EXPECT_EQ(1, client.m_details.nChair);

    // The fields left at zero show in the log as well: bLookOn is not set here and is expected as
    // "lookon 0", while version 2 and 3 become "server 2.3" and the lost connection "lost 1".
    HallReport report = {};
    report.dwMainWnd = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(client.m_hWnd));
    report.nUserId = identity.nUserId;
    report.nTableNo = identity.nTableNo;
    report.nChair = identity.nChair;
    report.nGameId = HALL_GAME_ID;
    report.nServerMajor = 2;
    report.nServerMinor = 3;
    report.bDisconnectedInPlay = 1;
    ASSERT_TRUE(SendHallReport(identity.hHall, client.m_hWnd, report));

    const std::string c = WindowText(client.m_hWnd);
    const std::vector<std::string> expected = {
        "mainwnd " + c + " table 5",
        "sent 1 1904 to " + c,  // 444 + 176 + 4 x 320 = 1900, up to whole blocks
        "userinfo " + c + " 10005",
        "sent 7 320 to " + c,   // already whole blocks
        "userinfo " + c + " 999",
        "notify " + c + " 17",
        "report 5 window " + c + " user 10002 table 5 chair 2 server 2.3 lookon 0 lost 1 game " +
            std::to_string(HALL_GAME_ID) + " from " + c,
    };
    // Compares the whole log, so an additional, missing or reordered line fails the test too.
    EXPECT_EQ(expected, LogLines());
}

// Asked for, the watchers follow the enter data (one more than the client
// keeps), then the leave of the player of a chair.
TEST_F(HallConversationTest, WatchersAndATableLeaveFollowTheEnterData)
{
    // One watcher more than the client has records for, so the last one must be turned away by the
    // client and not by the hall.
    m_settings.nWatchers = HALL_WATCHERS + 1;
    m_settings.nLeaveChair = 1;
    CHallWindow hall(m_settings, m_keys.abHallKey, &m_log);
    ASSERT_TRUE(hall.Create(FALSE));
    const ClientIdentity identity = ParseClientLine(BuildClientArguments(m_settings, hall.GetSafeHwnd()));
    CFakeClient client(m_keys.abHallKey, identity);
    NotifyMainWnd(0, identity.hHall, client.m_hWnd, identity.nTableNo);
    // One enter block, HALL_WATCHERS + 1 watchers and one leave.
    const size_t nBlocks = 1 + HALL_WATCHERS + 1 + 1;
    const DWORD dwStart = GetTickCount();
    // These blocks need not all come within one pump, so the loop goes on until the count is
    // reached or 5 seconds have passed. The unsigned subtraction stays right when the tick count
    // wraps. After a timeout the comparison of the kinds below reports what is missing.
    while (client.m_kinds.size() < nBlocks && GetTickCount() - dwStart < 5000) {
        PumpMessages();
        // Waits on no handle, only for a message or 10 ms, so the loop does not spin while nothing
        // comes.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    std::vector<uint32_t> kinds = {HALL_COPY_ENTER_GAME};
    kinds.insert(kinds.end(), HALL_WATCHERS + 1, HALL_COPY_WATCHER);
    kinds.push_back(HALL_COPY_TABLE_LEAVE);
    ASSERT_EQ(kinds, client.m_kinds);
    ASSERT_EQ(1, client.m_bEnterAccepted);

    // Every watcher reads as one; the last finds no free record.
    ASSERT_EQ(size_t(HALL_WATCHERS + 1), client.m_watcherSlots.size());
    // Slots are given out from 0 upwards: the first watcher gets 0, the last that fits
    // HALL_WATCHERS - 1, and the one beyond gets -1.
    EXPECT_EQ(0, client.m_watcherSlots.front());
    EXPECT_EQ(HALL_WATCHERS - 1, client.m_watcherSlots[HALL_WATCHERS - 1]);
    EXPECT_EQ(-1, client.m_watcherSlots.back());
    const UserRecord& first = client.m_records.GetWatcher(0);
    EXPECT_EQ(HALL_WATCHER_ID_BASE, first.nUserId);
    EXPECT_STREQ("旁观者1", first.szName);
    EXPECT_EQ(1, first.bLookOn);
    EXPECT_EQ(2, first.nChair);  // watching the player
    // Ids count up from the base, so the last watcher kept has base + HALL_WATCHERS - 1. The next
    // id belongs to the one who found no record and must not be found.
    EXPECT_EQ(1, client.m_records.IsWatcherId(HALL_WATCHER_ID_BASE + HALL_WATCHERS - 1));
    EXPECT_EQ(nullptr, client.m_records.FindUser(HALL_WATCHER_ID_BASE + HALL_WATCHERS));

    // The robot of chair 1 left the hall's table.
    EXPECT_EQ(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(identity.hHall)), client.m_leave.dwHallWnd);
    // With the human in chair 2 this is 10005, the same robot the enter data put in chair 1.
    EXPECT_EQ(TableUserId(2, m_settings.nUserId, 1), client.m_leave.nUserId);
    EXPECT_EQ(5, client.m_leave.nTableNo);
    EXPECT_EQ(1, client.m_leave.nChair);

    const std::vector<std::string> lines = LogLines();
    const std::string c = WindowText(client.m_hWnd);
    // One line for each block sent, plus the "mainwnd" line that comes first. So lines[1] is the
    // enter data and lines[2] the first watcher.
    ASSERT_EQ(nBlocks + 1, lines.size());
    EXPECT_EQ("sent 4 320 to " + c, lines[2]);
    EXPECT_EQ("sent 6 16 to " + c, lines.back());
}

// With --watch-chair the hall's user watches the chair: the client is started
// as a watcher, finds itself among the watchers of the enter data, and the
// chair is the watched player's, with the robots' ids the server gives
// around him. The details of the watcher himself are served too.
TEST_F(HallConversationTest, AWatcherIsStartedAsTheWatcherOfTheChair)
{
    m_settings.bWatcher = 1;
    m_settings.nUserId = 201;
    // The watched player gets the id the human has in the other tests, so the ids around the table
    // come out the same as there.
    m_settings.nPlayerId = ROBOT_USER_ID_BASE + 2;
    m_settings.strName = "看客";
    CHallWindow hall(m_settings, m_keys.abHallKey, &m_log);
    ASSERT_TRUE(hall.Create(FALSE));
    const ClientIdentity identity = ParseClientLine(BuildClientArguments(m_settings, hall.GetSafeHwnd()));
    EXPECT_EQ(1, identity.bLookOn);
    EXPECT_EQ(201, identity.nUserId);
    EXPECT_EQ(2, identity.nChair);
    CFakeClient client(m_keys.abHallKey, identity);

    NotifyMainWnd(0, identity.hHall, client.m_hWnd, identity.nTableNo);
    PumpMessages();
    ASSERT_EQ(std::vector<uint32_t>{HALL_COPY_ENTER_GAME}, client.m_kinds);
    ASSERT_EQ(1, client.m_bEnterAccepted);
    EXPECT_EQ(4, client.m_records.GetTable().nPlayerCount);
    EXPECT_EQ(1, client.m_records.GetTable().nWatcherCount);
    const int expectedIds[4] = {10004, 10005, 10002, 10007};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(expectedIds[c], client.m_records.GetPlayer(c).nUserId) << c;
    EXPECT_STREQ(HALL_PLAYER_NAME, client.m_records.GetPlayer(2).szName);
    // The enter data itself brings the watcher's record, so he is in slot 0 without any kind 4
    // block.
    const UserRecord& self = client.m_records.GetWatcher(0);
    EXPECT_EQ(201, self.nUserId);
    EXPECT_STREQ("看客", self.szName);
    EXPECT_EQ(1, self.bLookOn);
    EXPECT_EQ(2, self.nChair);

    // The same data read as the watched player's would be refused: he is no watcher.
    const std::vector<uint8_t> data = MakeEnterGameData(m_settings);
    CHallRecords asPlayer;
    // Player 10002 does sit in chair 2, but the last argument says he watches, and the only
    // watcher in the data is 201.
    EXPECT_FALSE(asPlayer.SetEnterGameData(data.data(), data.size(), m_settings.nPlayerId, 2, 1));

    PostMessageW(identity.hHall, WM_HALL_USERINFO, reinterpret_cast<WPARAM>(client.m_hWnd), 201);
    PumpMessages();
    EXPECT_EQ((std::vector<uint32_t>{HALL_COPY_ENTER_GAME, HALL_COPY_USER_DETAILS}), client.m_kinds);
    EXPECT_EQ(201, client.m_details.nUserId);
    EXPECT_EQ(1, client.m_details.bLookOn);
    const std::string c = WindowText(client.m_hWnd);
    EXPECT_EQ("sent 1 2224 to " + c, LogLines().at(1));  // 1900 + 320, up to whole blocks
}

TEST_F(HallConversationTest, WindowsItDoesNotServeGetNothing)
{
    CHallWindow hall(m_settings, m_keys.abHallKey, &m_log);
    ASSERT_TRUE(hall.Create(FALSE));
    const ClientIdentity identity = ParseClientLine(BuildClientArguments(m_settings, hall.GetSafeHwnd()));
    CFakeClient client(m_keys.abHallKey, identity);
    // Made and destroyed at once, to have a handle that names no window any more.
    const HWND hGone = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    DestroyWindow(hGone);

    NotifyMainWnd(0, identity.hHall, client.m_hWnd, identity.nTableNo + 1);
    NotifyMainWnd(0, identity.hHall, hGone, identity.nTableNo);
    PostMessageW(identity.hHall, WM_HALL_USERINFO, reinterpret_cast<WPARAM>(client.m_hWnd), 10004);
    // Until here no process was set, so the hall did not refuse a window for its process. From now
    // on it expects another process id than that of this test, which owns the client's window.
    hall.SetClientProcess(nullptr, GetCurrentProcessId() + 4);
    NotifyMainWnd(0, identity.hHall, client.m_hWnd, identity.nTableNo);
    PumpMessages();
    EXPECT_TRUE(client.m_kinds.empty());
    // A window that was refused does not become the client, so there is none that could have gone.
    EXPECT_FALSE(hall.IsClientGone());

    // Right kind, wrong size: 10 bytes are no report, and the hall logs the kind and the byte
    // count. The second block is of a kind that the hall sends but does not take. SendMessageW
    // calls the window directly, so no pump is needed before reading the log.
    COPYDATASTRUCT copy = {HALL_COPY_REPORT, 10, const_cast<char*>("0123456789")};
    SendMessageW(identity.hHall, WM_COPYDATA, reinterpret_cast<WPARAM>(client.m_hWnd), reinterpret_cast<LPARAM>(&copy));
    copy = {HALL_COPY_ENTER_GAME, 0, nullptr};
    SendMessageW(identity.hHall, WM_COPYDATA, reinterpret_cast<WPARAM>(client.m_hWnd), reinterpret_cast<LPARAM>(&copy));

    const std::string c = WindowText(client.m_hWnd);
    // The posted user request was made before the last window notice but is logged after it: the
    // notices are handled while NotifyMainWnd runs, the posted message only in PumpMessages.
    const std::vector<std::string> expected = {
        "mainwnd " + c + " table 6 refused another table",
        "mainwnd " + WindowText(hGone) + " table 5 refused no window",
        "mainwnd " + c + " table 5 refused another process",
        "userinfo " + c + " 10004",
        "refused copydata 2 10",
        "refused copydata 1 0",
    };
    EXPECT_EQ(expected, LogLines());
}

TEST_F(HallConversationTest, ClientGoneWhenItsWindowIsDestroyed)
{
    CHallWindow hall(m_settings, m_keys.abHallKey, &m_log);
    ASSERT_TRUE(hall.Create(FALSE));
    // Held by pointer so the test can destroy the window halfway. The empty identity will do, as
    // nothing here looks at whether the enter data was accepted.
    auto pClient = std::make_unique<CFakeClient>(m_keys.abHallKey, ClientIdentity{});
    NotifyMainWnd(0, hall.GetSafeHwnd(), pClient->m_hWnd, m_settings.nTableNo);
    PumpMessages();
    EXPECT_FALSE(hall.IsClientGone());
    pClient.reset();
    // No message is pumped between the destruction and this check, so the hall must notice the
    // missing window by itself when asked.
    EXPECT_TRUE(hall.IsClientGone());
}

// The whole conversation with a client of its own process, started by the
// hall with the table's command line and the deployment key file's blocks:
// the enter data, a watcher and the leave of the player of chair 0.
TEST_F(HallConversationTest, StartedClientIsServedAcrossProcesses)
{
    m_settings.nWatchers = 1;
    m_settings.nLeaveChair = 0;
    m_settings.nLeaveAfterMs = 50;
    DeploymentKeys keys;
    // The client is another process and cannot see TestKeys, so both sides must take their keys
    // from the deployment key file.
    ASSERT_EQ(1, LoadDeploymentKeys(&keys));
    CHallWindow hall(m_settings, keys.abHallKey, &m_log);
    ASSERT_TRUE(hall.Create(FALSE));
    char szDir[MAX_PATH];
    ASSERT_EQ(1, GetExeDir(szDir));
    PROCESS_INFORMATION client = {};
    // The program is looked for beside the test's own executable. The file name is appended
    // directly, as GetExeDir's result ends in a backslash.
    ASSERT_TRUE(StartClient((std::string(szDir) + "hall_fake_client.exe").c_str(),
                            BuildClientArguments(m_settings, hall.GetSafeHwnd()), &client));
    // Only the process handle is needed from here on; closing the thread's handle does not stop
    // the thread.
    CloseHandle(client.hThread);
    // Must come before the first pump, so that the hall already knows which process the window
    // announced to it has to belong to.
    hall.SetClientProcess(client.hProcess, client.dwProcessId);
    // WAIT_OBJECT_0 + 1 means that messages arrived, and pumping them lets the hall serve the
    // client. Any other result ends the loop: the process has exited, or 20 seconds passed without
    // a message. The limit starts anew with each wait.
    while (MsgWaitForMultipleObjects(1, &client.hProcess, FALSE, 20000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
        PumpMessages();
    // Starts as a failure, in case the call gives nothing. If the wait timed out, the code read is
    // STILL_ACTIVE (259), which fails the check for 0 as well.
    DWORD dwExit = 1;
    GetExitCodeProcess(client.hProcess, &dwExit);
    EXPECT_EQ(0u, dwExit) << "the fake client's verdict";
    EXPECT_TRUE(hall.IsClientGone());
    CloseHandle(client.hProcess);

    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(5u, lines.size());
    // The client's handle is known only from the log. "mainwnd " is 8 characters long, so with
    // "mainwnd 1234 table 5" the next blank is at 12 and substr(8, 4) yields "1234".
    const std::string c = lines[0].substr(8, lines[0].find(' ', 8) - 8);  // behind "mainwnd "
    const std::vector<std::string> expected = {
        "mainwnd " + c + " table 5",
        "sent 1 1904 to " + c,
        "sent 4 320 to " + c,
        "sent 6 16 to " + c,
        "report 2 window " + c + " user 10002 table 5 chair 2 server 0.0 lookon 0 lost 0 game " +
            std::to_string(HALL_GAME_ID) + " from " + c,
    };
    EXPECT_EQ(expected, lines);
}


// The enter data as the client reads it: the hall's block is accepted, a
// block changed on the way is refused.
TEST_F(HallConversationTest, TamperedEnterDataIsRefused)
{
    // Seals good enter data once and then shows that the same steps which accept it refuse every
    // altered copy.
    const std::vector<uint8_t> plain = MakeEnterGameData(m_settings);
    std::vector<uint8_t> sealed;
    ASSERT_EQ(1, EncipherHallPayload(m_keys.abHallKey, plain.data(), plain.size(), &sealed));
    // Takes the two steps of the client, deciphering and reading; a block is refused when either
    // of them fails.
    const auto accepts = [&](const std::vector<uint8_t>& block, const uint8_t* pKey) {
        std::vector<uint8_t> data;
        CHallRecords records;
        return DecipherHallPayload(pKey, block.data(), block.size(), &data) &&
               records.SetEnterGameData(data.data(), data.size(), m_settings.nUserId, m_settings.nChair, 0);
    };
    ASSERT_TRUE(accepts(sealed, m_keys.abHallKey));

    // Offsets in the plain layout: room, table, then one record for each player in chair order.
    // Skipping one record leads to chair 1, which with the sizes in the log above starts at 444 +
    // 176 + 320 = 940. The cases apply these offsets to the enciphered block.
    const size_t nCounts = sizeof(RoomInfo) + offsetof(TableInfo, nPlayerCount);
    const size_t nChair1 = sizeof(RoomInfo) + sizeof(TableInfo) + sizeof(UserRecord) + offsetof(UserRecord, nChair);
    // Two cases change the length (1904 bytes become 1903 or 1872), two flip a single bit and keep
    // it, and the last leaves the block alone but opens it with the other key.
    const struct {
        const char* pszName;
        std::function<void(std::vector<uint8_t>&)> change;
        const uint8_t* pKey;
    } cases[] = {
        {"one byte short", [](std::vector<uint8_t>& b) { b.pop_back(); }, m_keys.abHallKey},
        {"last record cut", [](std::vector<uint8_t>& b) { b.resize(b.size() - 32); }, m_keys.abHallKey},
        {"counts changed", [=](std::vector<uint8_t>& b) { b[nCounts] ^= 0x40; }, m_keys.abHallKey},
        {"chair changed", [=](std::vector<uint8_t>& b) { b[nChair1] ^= 0x01; }, m_keys.abHallKey},
        {"game key", [](std::vector<uint8_t>&) {}, m_keys.abGameKey},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that the changes do not add up.
        std::vector<uint8_t> block = sealed;
        c.change(block);
        EXPECT_FALSE(accepts(block, c.pKey)) << c.pszName;
    }
}

// The room names the web server the hall was given, for its pages and its
// notice, and asks for the notice every minute; without one it names none.
TEST_F(HallConversationTest, TheRoomCarriesTheWebServerGiven)
{
    // Goes through the client's reader instead of looking into the bytes. It uses EXPECT_TRUE
    // because the fatal ASSERT macros cannot stand in a function that returns a value. The room is
    // returned as a copy, since the records end with the call.
    const auto room = [&](const HallSettings& settings) {
        const std::vector<uint8_t> data = MakeEnterGameData(settings);
        CHallRecords records;
        EXPECT_TRUE(records.SetEnterGameData(data.data(), data.size(), settings.nUserId, settings.nChair, 0));
        return records.GetRoom();
    };
    const RoomInfo plain = room(m_settings);
    EXPECT_STREQ("", plain.szWebBase);
    EXPECT_STREQ("", plain.szNoticeBase);
    EXPECT_EQ(0, plain.nNoticeSeconds);

    // Differs from the settings above only in the web server, so the changes in the room come from
    // that alone.
    HallSettings web = m_settings;
    web.strWeb = "http://127.0.0.1:8080/";
    const RoomInfo served = room(web);
    EXPECT_STREQ("http://127.0.0.1:8080/", served.szWebBase);
    EXPECT_STREQ("http://127.0.0.1:8080/", served.szNoticeBase);
    EXPECT_EQ(HALL_NOTICE_SECONDS, served.nNoticeSeconds);
}

}  // namespace
