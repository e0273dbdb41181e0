/*
 * Runs the application's start-up and services with the connection, message boxes, pauses and
 * folders replaced. Application and fake connection write into one shared list, so a test can
 * compare the exact order of steps across both. Start runs InitInstance and ExitInstance on a
 * command line; the table tests parse kLine and store a hall table before they ask for adverts or
 * portraits. The relay thread, the folders and the files on disk are real.
 */
#include "framework/win/GameApp.h"

#include "framework/win/FrameworkResources.h"
#include "framework/win/GameConnection.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// The connection's steps, written down; it connects and checks the version
// as the test says.
class CFakeConnection : public CGameConnection {
public:
    // The base gets no address, since the steps that would use one are overridden here. pCalls
    // belongs to the application.
    CFakeConnection(IFrameworkApp* pApp, Calls* pCalls) : CGameConnection(pApp, nullptr, 0, 0, 0), m_pCalls(pCalls) {}

    void ReadProxySettings(const char* pszIniFile) override { Note(std::string("proxy ") + pszIniFile); }
    // The first key byte is enough to tell that the deployment key arrived: ReadDeploymentKeys
    // below sets it to 42.
    void SetCipherKey(const uint8_t* pKeyBlock) override { Note("key " + std::to_string(pKeyBlock[0])); }
    // A thread id differs from run to run, so only its presence is written down.
    void SetNotifyThread(DWORD dwThreadId) override { Note(dwThreadId ? "notify relay" : "notify none"); }
    BOOL Connect(const char*, const char* pszHost, int nPort, int* pbProxyFailed) override
    {
        // The proxy flag is set on success too, so the caller finds a defined value either way.
        Note(std::string("connect ") + pszHost + " " + std::to_string(nPort));
        *pbProxyFailed = m_bProxyFails;
        return m_bConnects;
    }
    CString GetProxyHost() const override { return "proxy.example"; }
    BOOL CheckVersion(CString& strText, int* pnServerMajor, int*) override
    {
        Note("version");
        // Text and major version are written only on a mismatch; the minor version is never
        // touched.
        if (!m_bVersionMatches) {
            strText = "您的游戏程序太旧了,必须下载新的程序才能玩游戏。";
            *pnServerMajor = 2;
        }
        return m_bVersionMatches;
    }
    void Disconnect() override { Note("disconnect"); }

    int m_bConnects = TRUE;
    int m_bProxyFails = 0;
    int m_bVersionMatches = TRUE;

private:
    void Note(const std::string& call) { m_pCalls->push_back(call); }
    Calls* m_pCalls;
};

// The application with the system's side replaced: message boxes answer at
// once, pauses take no time, the keys and the hall's folder are fixed.
class CTestApp : public CGameApp {
public:
    // m_connection is built before m_calls, so its constructor may store the list's address but
    // must not write to the list yet.
    CTestApp() : CGameApp("vmbq", 21407, 1, 1), m_connection(this, &m_calls) {}

    CGameConnection* GetConnection() override { return &m_connection; }
    void LoadSkin() override { Note("skin"); }
    void UnloadSkin() override { Note("unload skin"); }
    void LaunchHall() override { Note("launch hall"); }
    void ShowStatusText(const char* pszText, int bShow) override
    {
        // The text is read only when bShow is set, because hiding passes a null pointer. The base
        // still runs, so the relay test sees the real behaviour.
        Note(bShow ? std::string("status ") + pszText : std::string("status hidden"));
        CGameApp::ShowStatusText(pszText, bShow);
    }

    CFakeConnection m_connection;
    Calls m_calls;
    int m_nAnswer = IDNO;

protected:
    int ShowMessageBox(const char* pszText, UINT nType) override
    {
        // The type is written in decimal: 36 is a question with Yes and No buttons, 16 a box with
        // the stop icon.
        Note("box " + std::to_string(nType) + " " + pszText);
        return m_nAnswer;
    }
    void Pause(DWORD dwMilliseconds) override { Note("pause " + std::to_string(dwMilliseconds)); }
    int ReadDeploymentKeys(DeploymentKeys* pKeys) override
    {
        *pKeys = DeploymentKeys{};
        pKeys->abGameKey[0] = 42;
        return 1;
    }
    CString GetHallDir() const override { return m_strHallDir; }
    // An empty member leaves the real program folder in force; tests that write files beside the
    // program set their own.
    CString GetExeDir() const override { return m_strExeDir.IsEmpty() ? CGameApp::GetExeDir() : m_strExeDir; }

public:
    CString m_strHallDir = "C:\\hall\\";
    CString m_strExeDir;

private:
    void Note(const std::string& call) { m_calls.push_back(call); }
};

class GameAppTest : public ::testing::Test {
protected:
    // Start-up with the command line; the application ends as MFC ends it.
    BOOL Start(const char* pszCommandLine)
    {
        m_app.m_lpCmdLine = pszCommandLine;
        const BOOL bStarted = m_app.InitInstance();
        // Runs after a failed start-up as well, which is why the lists end with "unload skin" and
        // "disconnect" in either case.
        m_app.ExitInstance();
        return bStarted;
    }

    // Declared before m_app, so it is already capturing while the application is built and still
    // is while it is destroyed.
    CLogCapture m_log{"Game"};
    CTestApp m_app;
};

// Fields are counted from 0: the host is [1], the user [5], the table [6], the chair [7], the
// window caption [10] and the port [11].
const char kLine[] = "88|game.example|5|0|9|101|6|2|0|x|四色牌|3000";

TEST_F(GameAppTest, StartsUpInOrderAndEndsWithTheConnectionClosed)
{
    ASSERT_TRUE(Start(kLine));
    // The key and the relay thread are set before the connection is opened, and the status text is
    // hidden only after the version check has passed.
    EXPECT_EQ((Calls{"skin", "status 正在连接游戏服务器......", "proxy C:\\hall\\RozeZero.ini", "key 42", "notify relay",
                     "connect game.example 3000", "version", "status hidden", "unload skin", "disconnect"}),
              m_app.m_calls);
    EXPECT_EQ(101, m_app.GetUserID());
    EXPECT_EQ(6, m_app.GetTableNO());
    EXPECT_STREQ("四色牌", m_app.GetWindowCaption());
    EXPECT_EQ(0, m_app.IsResumingGame());
}

TEST_F(GameAppTest, ConnectionFailuresShowTheirTextsAndEndStartUp)
{
    const struct {
        int bConnects, bProxyFails, bVersionMatches;
        Calls tail;
    } cases[] = {
        {FALSE, 0, TRUE, {"status 无法连接游戏服务器，请稍后再试。", "pause 2000"}},
        {FALSE, 1, TRUE, {"status 无法连接代理服务器【proxy.example】，请检查设置是否正确。", "pause 2000"}},
        {TRUE, 0, FALSE, {"version", "status 您的游戏程序太旧了,必须下载新的程序才能玩游戏。", "pause 3000"}},
    };
    for (const auto& c : cases) {
        m_app.m_calls.clear();
        // The three flags choose the failure: no connection, no connection because of the proxy,
        // or a connection whose version does not match.
        m_app.m_connection.m_bConnects = c.bConnects;
        m_app.m_connection.m_bProxyFails = c.bProxyFails;
        m_app.m_connection.m_bVersionMatches = c.bVersionMatches;
        EXPECT_FALSE(Start(kLine));
        const size_t nConnect = 5;  // skin, status, proxy, key, notify, then connect
        // Makes sure the iterators below stay in order. The first case needs 5 + 1 + 2 + 2 = 10
        // calls.
        ASSERT_GE(m_app.m_calls.size(), nConnect + 1 + c.tail.size() + 2);
        // Skips the five steps before the connection and the connect call itself, and drops the
        // two closing steps, which leaves just the reaction to the failure.
        const Calls tail(m_app.m_calls.begin() + nConnect + 1, m_app.m_calls.end() - 2);
        EXPECT_EQ(c.tail, tail);
    }
}

TEST_F(GameAppTest, CommandLinesNotFromTheHallEndStartUpBeforeAnyConnection)
{
    // Eight fields are too few to count as the hall's line, so the user is asked whether to start
    // the hall, and only IDYES launches it. The last line has nine fields and passes that test,
    // but chair 9 is out of range, which gives an error box without the offer.
    const struct {
        const char* pszLine;
        int nAnswer;
        Calls calls;
    } cases[] = {
        {"88|h|5|0|9|101|6|2", IDYES,
         {"skin", "box 36 该程序必须从游戏大厅中启动,是否启动游戏大厅？", "launch hall", "unload skin", "disconnect"}},
        {"", IDNO, {"skin", "box 36 该程序必须从游戏大厅中启动,是否启动游戏大厅？", "unload skin", "disconnect"}},
        {"88|h|5|0|9|101|6|9|0", IDOK,
         {"skin", "box 16 游戏启动参数[7] chair不正确，请从游戏大厅重新进入。", "unload skin", "disconnect"}},
    };
    for (const auto& c : cases) {
        m_app.m_calls.clear();
        m_app.m_nAnswer = c.nAnswer;
        EXPECT_FALSE(Start(c.pszLine));
        EXPECT_EQ(c.calls, m_app.m_calls) << c.pszLine;
    }
    EXPECT_NE(std::string::npos, m_log.Text().find("command line refused: field [7] chair"));
    EXPECT_NE(std::string::npos, m_log.Text().find("started without the hall's command line"));
}

// The wait dialogs of threads other than the caller's (earlier tests may
// have left some behind).
std::vector<HWND> RelayWaitDialogs()
{
    // The callback is a plain function and cannot capture, so the caller's thread id and the
    // result list travel through the LPARAM.
    struct Search {
        DWORD dwCaller;
        std::vector<HWND> found;
    } search{GetCurrentThreadId(), {}};
    EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            auto* pSearch = reinterpret_cast<Search*>(lParam);
            DWORD dwProcess = 0;
            const DWORD dwThread = GetWindowThreadProcessId(hWnd, &dwProcess);
            // The text control is what identifies a wait dialog; process and thread narrow the
            // search to windows that another thread of this program created.
            if (dwProcess == GetCurrentProcessId() && dwThread != pSearch->dwCaller && GetDlgItem(hWnd, IDC_WAIT_TEXT))
                pSearch->found.push_back(hWnd);
            // TRUE keeps the enumeration going, so that all matches are collected.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A wait dialog that is not among the given ones, or null.
HWND NewRelayWaitDialog(const std::vector<HWND>& before)
{
    for (HWND hWnd : RelayWaitDialogs())
        if (std::find(before.begin(), before.end(), hWnd) == before.end())
            return hWnd;
    return nullptr;
}

std::wstring WaitText(HWND hDialog)
{
    // Zeroed, so a failed read also gives an empty text.
    wchar_t szText[128] = {};
    GetDlgItemTextW(hDialog, IDC_WAIT_TEXT, szText, 128);
    return szText;
}

// A text shown before the relay thread runs reaches nothing: the thread's
// wait dialog comes up empty and hidden, and the thread ends in time with it.
// (Under Wine without a window manager showing the dialog takes seconds, so
// no text is shown here.)
TEST_F(GameAppTest, StatusTextsWaitForTheRelayThread)
{
    // Must be taken before the thread starts, or its dialog would be counted among the old ones.
    const std::vector<HWND> before = RelayWaitDialogs();
    m_app.ShowStatusText("early", 1);  // no relay thread yet: nothing is posted
    ASSERT_TRUE(m_app.StartCommThread());
    HWND hDialog = nullptr;
    // The dialog is created on the other thread, so its window is polled for every 10 ms, for up
    // to 2 seconds.
    for (const DWORD dwEnd = GetTickCount() + 2000; !hDialog && GetTickCount() < dwEnd; Sleep(10))
        hDialog = NewRelayWaitDialog(before);
    ASSERT_TRUE(hDialog);
    // Had the early text been kept for the thread, it would appear here.
    EXPECT_EQ(L"", WaitText(hDialog));
    EXPECT_FALSE(IsWindowVisible(hDialog));
    m_app.ShowStatusText(nullptr, 0);
    m_app.StopCommThread();
    m_app.StopCommThread();  // once is enough; a second call does nothing
    EXPECT_EQ(std::string::npos, m_log.Text().find("relay thread did not end"));
    // The dialog belongs to the relay thread and must be gone once that thread has ended.
    EXPECT_FALSE(IsWindow(hDialog));
}

// A folder of the test's own beside the program, with its full path.
CString MakeFolder(const char* pszName)
{
    // The result is ignored, because the folder may remain from an earlier run. Only the last
    // level is created, so nested folders need one call per level, parent first.
    CreateDirectoryA(pszName, nullptr);
    char szFull[MAX_PATH];
    GetFullPathNameA(pszName, MAX_PATH, szFull, nullptr);
    return CString(szFull) + "\\";
}

// A 32 x 32 bitmap file, 24 bits per pixel.
void WriteBitmap(const CString& strPath)
{
    // 54 header bytes and 32 * 32 * 3 = 3072 pixel bytes, 3126 in all. A row of 96 bytes is a
    // multiple of 4 and needs no padding.
    std::vector<uint8_t> bmp(54 + 32 * 32 * 3, 0x80);
    // Writes the lowest byte first, as the format demands: the size 3126 is 0x0C36 and is stored
    // as 36 0C 00 00.
    auto put = [&](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    // Header fields not set below must be zero, among them the compression, where zero means plain
    // pixels.
    std::memset(bmp.data(), 0, 54);
    bmp[0] = 'B';
    bmp[1] = 'M';
    put(2, static_cast<uint32_t>(bmp.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 32, 4);
    put(22, 32, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    std::ofstream(static_cast<const char*>(strPath), std::ios::binary)
        .write(reinterpret_cast<char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
}

class GameAppTableTest : public GameAppTest {
protected:
    // The command line of kLine (user 101 in chair 2) and the hall's table
    // with one player per portrait id, the own user in chair 2.
    void StoreTable(const std::vector<int>& portraits, const char* pszWebBase = "http://web.example")
    {
        m_app.m_lpCmdLine = kLine;
        // Has to come before the table is stored: the own user and chair that the block is checked
        // against come from this line.
        ASSERT_TRUE(m_app.ParseCommandLine());
        RoomInfo room{};
        std::snprintf(room.szWebBase, sizeof room.szWebBase, "%s", pszWebBase);
        TableInfo table{};
        table.nPlayerCount = static_cast<int32_t>(portraits.size());
        std::vector<uint8_t> block(EnterGameDataSize(table.nPlayerCount, 0));
        std::memcpy(block.data(), &room, sizeof room);
        std::memcpy(block.data() + sizeof room, &table, sizeof table);
        for (int nChair = 0; nChair < table.nPlayerCount; ++nChair) {
            UserRecord user{};
            // The own user needs chair 2, as in kLine, so at least three portraits must be given.
            // With three, the ids are 200, 201 and 101.
            user.nUserId = nChair == 2 ? 101 : 200 + nChair;
            user.nChair = nChair;
            user.nPortraitId = portraits[nChair];
            std::memcpy(block.data() + sizeof room + sizeof table + nChair * sizeof user, &user, sizeof user);
        }
        ASSERT_TRUE(m_app.SetEnterGameData(block.data(), block.size()));
    }
};

TEST_F(GameAppTableTest, AdvertAddressFromTheIniOrElseTheRoom)
{
    StoreTable({1, 2, 3});
    m_app.m_strExeDir = MakeFolder("gameapp_advert");
    const CString strIni = m_app.GetIniFileName();
    EXPECT_STREQ(m_app.m_strExeDir + "vmbq.ini", strIni);
    // A setting of blanks counts as none, and the address is then built from the room's web base
    // and the 88 of the command line. Blanks around a real address are cut off.
    const struct {
        const char* pszSetting;
        const char* pszUrl;
    } cases[] = {
        {"   ", "http://web.example/advert/window/88/kz.htm"},
        {" http://ad.example/a.htm ", "http://ad.example/a.htm"},
    };
    for (const auto& c : cases) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is read. Opening it anew discards the previous setting.
        std::ofstream(static_cast<const char*>(strIni)) << "[ADVERT]\nWWW3=\"" << c.pszSetting << "\"\n";
        EXPECT_STREQ(c.pszUrl, m_app.GetAdvertURL()) << c.pszSetting;
    }
}

TEST_F(GameAppTableTest, EveryPlayerGetsAPortraitEvenWithoutItsFile)
{
    m_app.m_strHallDir = MakeFolder("gameapp_hall");
    MakeFolder("gameapp_hall\\Share");
    MakeFolder("gameapp_hall\\Share\\Image");
    WriteBitmap(MakeFolder("gameapp_hall\\Share\\Image\\portrait") + "3_0.bmp");
    // Only portrait 3 has a file. The player with portrait 4 must still take an image, so that
    // there is one for each chair.
    StoreTable({3, 4, 3});
    m_app.LoadPortraits();
    m_app.LoadPortraits();  // again: the lists start afresh
    // Three and not six after the second load, in both the large and the small list.
    EXPECT_EQ(3, m_app.GetPortraits(TRUE).GetImageCount());
    EXPECT_EQ(3, m_app.GetPortraits(FALSE).GetImageCount());
}

TEST_F(GameAppTest, OnlyWebAddressesAreOpened)
{
    // 7 + 1017 = 1024 characters: it begins like a web address, yet is refused at this length.
    const std::string longAddress = "http://" + std::string(1017, 'a');
    for (const char* pszAddress : {"file:///C:/windows/notepad.exe", "C:\\windows\\notepad.exe", "javascript:alert(1)",
                                   "", longAddress.c_str()}) {
        EXPECT_FALSE(m_app.OpenURL(pszAddress)) << pszAddress;
    }
    EXPECT_NE(std::string::npos, m_log.Text().find("web address refused: file:///C:/windows/notepad.exe"));
}

TEST_F(GameAppTest, SoundPacksAreTheFoldersBeginningWithZeroOrOne)
{
    m_app.m_strExeDir = MakeFolder("gameapp_sound");
    const CString strSound = MakeFolder("gameapp_sound\\Sound");
    // The first character alone decides, so "01both" belongs only to the first list and "2other"
    // to neither. The plain file below begins with 0 but is not a folder.
    for (const char* pszFolder : {"0male", "1music", "2other", "01both"})
        CreateDirectoryA(strSound + pszFolder, nullptr);
    std::ofstream(static_cast<const char*>(strSound + "0file.txt")) << "not a folder";
    CStringArray first, second;
    ASSERT_TRUE(m_app.ListSoundPacks(first, second));
    std::vector<std::string> zero, one;
    for (int i = 0; i < first.GetSize(); ++i)
        zero.push_back(static_cast<const char*>(first[i]));
    for (int i = 0; i < second.GetSize(); ++i)
        one.push_back(static_cast<const char*>(second[i]));
    // Folders are listed in no fixed order, so the names are sorted before they are compared.
    std::sort(zero.begin(), zero.end());
    EXPECT_EQ((std::vector<std::string>{"01both", "0male"}), zero);
    EXPECT_EQ((std::vector<std::string>{"1music"}), one);
}

}  // namespace
