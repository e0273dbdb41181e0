/*
 * Runs the shared application object g_app against an ini file in a scratch folder and checks its
 * settings, sound switch, network error handling, room flags and playing state. The fixture points
 * g_app at the folder, and Read() looks at the ini file directly, so saved values are not judged
 * by the application's own loader. g_app outlives the cases, so settings, flags and recorded boxes
 * stay behind unless a case clears them. The network cases therefore empty the box or pause lists
 * before they compare them.
 */
#include "tests/apps/vmbq/win/TestMainApp.h"

#include "platform/mfc/win/TextConv.h"
#include "tests/framework/ViewTestTable.h"
#include "tests/platform/skin/SkinFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {

class MainAppTest : public ::testing::Test {
protected:
    MainAppTest() : m_folder("mainapp-test") { g_app.SetExeDir(m_folder.Path()); }
    // The destructor body runs before members are destroyed, so g_app lets go of the folder while
    // m_folder still exists.
    ~MainAppTest() override { g_app.SetExeDir(""); }

    // The name is joined on without a separator, so Path() has to end in one.
    std::string Ini() const { return m_folder.Path() + "vmbq.ini"; }
    std::string Read(const char* pszKey) const
    {
        // A missing key or file gives "(none)", which differs from the values the cases expect. At
        // most 63 characters fit beside the terminating zero.
        wchar_t value[64] = {};
        GetPrivateProfileStringW(L"GAMESET", GbkToWide(pszKey).c_str(), L"(none)", value, 64,
                                 GbkToWide(Ini().c_str()).c_str());
        return std::string(WideToGbk(value));
    }

    CTempSkinFolder m_folder;
};

TEST_F(MainAppTest, SettingsWithoutTheirSectionTakeTheDefaults)
{
    g_app.LoadGameSet();
    const GameSettings& s = g_app.GetSettings();
    EXPECT_EQ(s.nSoundEffect, 1);
    EXPECT_EQ(s.nMusic, 0);
    EXPECT_EQ(s.nMusicCount, 0);
    EXPECT_EQ(s.nRejectKanPaiAsk, 0);
    EXPECT_EQ(s.nPuTongHua, 0);
    EXPECT_EQ(g_app.GetRejectSeeCards(), 0);
}

TEST_F(MainAppTest, SavingWritesFourKeysAndLeavesMusicCount)
{
    // The unnamed stream is closed at the end of this statement, so the text is on disk before
    // LoadGameSet() reads it.
    std::ofstream(Ini()) << "[GAMESET]\r\nMusicCount=7\r\n";
    g_app.LoadGameSet();
    ASSERT_EQ(g_app.GetSettings().nMusicCount, 7);
    // The music count in memory becomes 3 while the file still holds 7. Reading 7 back after the
    // save shows that SaveGameSet() does not write that key.
    g_app.GetSettings() = GameSettings{0, 1, 3, 1, 1};
    g_app.SaveGameSet();
    const struct {
        const char* pszKey;
        const char* pszValue;
    } cases[] = {{"SoundEffect", "0"}, {"Music", "1"}, {"RejectKanPaiAsk", "1"}, {"PuTongHua", "1"},
                 {"MusicCount", "7"}};
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.pszKey), c.pszValue) << c.pszKey;
    EXPECT_EQ(g_app.GetRejectSeeCards(), 1);
}

TEST_F(MainAppTest, SoundResourcesPlayOnlyWithSoundEffectsOn)
{
    g_app.GetSettings().nSoundEffect = 0;
    EXPECT_EQ(g_app.PlaySoundResource(29010, 0), 0);
    // The setting reaches the table scene's player through this call, as its opposite:
    // nSoundEffect 0 gives IsMuted() 1.
    g_app.ApplySoundSetting();
    EXPECT_EQ(g_app.GetTableScene().GetSoundPlayer().IsMuted(), 1);
    g_app.GetSettings().nSoundEffect = 1;
    g_app.ApplySoundSetting();
    EXPECT_EQ(g_app.GetTableScene().GetSoundPlayer().IsMuted(), 0);
}

// On a connection that is not there every fetch fails at once: three tries,
// three pauses of 3 s, then the message and no window to close.
TEST_F(MainAppTest, ALostConnectionEndsInTheNetworkMessageAfterThreeFetches)
{
    g_app.m_boxes.clear();
    g_app.m_pauses.clear();
    EXPECT_EQ(g_app.OnNetworkError(0), 0);
    EXPECT_EQ(g_app.m_pauses, (std::vector<DWORD>{3000, 3000, 3000}));
    // The recorded entry is the text, the seconds and the style joined by blanks, so 10 is the
    // seconds and 65 the style.
    EXPECT_EQ(g_app.m_boxes, std::vector<std::string>{"您的网络出现了异常，请重新登录大厅。 10 65"});
}

// A request that fails while the fetches pause starts no second round of
// fetches and no second box.
TEST_F(MainAppTest, ANetworkErrorDuringTheFetchesIsLeftToThem)
{
    g_app.m_boxes.clear();
    g_app.m_pauses.clear();
    std::vector<int> nested;
    // The hook runs inside the pause, so OnNetworkError() is entered again while the outer call is
    // still at work. If the inner call fetched too, its own pauses would run the hook again
    // without end.
    g_app.m_onPause = [&] { nested.push_back(g_app.OnNetworkError(0)); };
    EXPECT_EQ(g_app.OnNetworkError(0), 0);
    // The lambda holds a reference to the local vector, so it must be gone before this case
    // returns.
    g_app.m_onPause = nullptr;
    EXPECT_EQ(nested, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(g_app.m_pauses.size(), 3u);
    EXPECT_EQ(g_app.m_boxes.size(), 1u);
    // Over, it handles the next error again.
    EXPECT_EQ(g_app.OnNetworkError(0), 0);
    // The list was not cleared in between: three pauses from the first round and three from this
    // one.
    EXPECT_EQ(g_app.m_pauses.size(), 6u);
}

// An unattended run shortens the pauses, never lengthens them.
TEST_F(MainAppTest, AFetchPauseLimitShortensThePausesOnly)
{
    const struct {
        DWORD dwLimit;
        DWORD dwPause;
    } cases[] = {{200, 200}, {5000, 3000}, {0, 3000}};
    // The pause is the smaller of 3000 and the limit, and 0 means no limit. The 0 row comes last,
    // which leaves the shared g_app with full pauses for other cases.
    for (const auto& c : cases) {
        g_app.SetFetchPauseLimit(c.dwLimit);
        g_app.m_pauses.clear();
        EXPECT_EQ(g_app.OnNetworkError(0), 0);
        EXPECT_EQ(g_app.m_pauses, (std::vector<DWORD>(3, c.dwPause))) << c.dwLimit;
    }
}

TEST_F(MainAppTest, RoomFlagsGiveSilverAndNoAutoPeng)
{
    const struct {
        uint32_t dwFlags;
        int bSilver, bNoAutoPeng;
    } cases[] = {{0, 0, 0}, {0x4, 1, 0}, {0x8, 0, 1}, {0xC, 1, 1}};
    // Bit 0x4 gives silver mode and bit 0x8 turns automatic peng off. They are independent, so 0xC
    // gives both.
    for (const auto& c : cases) {
        LoadTestTable(g_app.GetHallRecords(), c.dwFlags);
        EXPECT_EQ(g_app.IsSilverMode(), c.bSilver) << c.dwFlags;
        EXPECT_EQ(g_app.IsNoAutoPeng(), c.bNoAutoPeng) << c.dwFlags;
    }
}

// What the hall is told of a lost connection: play is a round under way in
// the state holder with the own user in a chair, never while watching.
TEST_F(MainAppTest, PlayingIsARoundUnderWayInTheOwnChair)
{
    GameSnapshot start;
    std::memset(&start, 0, sizeof start);
    start.head.nState = 0x101;
    RoundResult result;
    std::memset(&result, 0, sizeof result);
    const char kPlayer[] = "1|127.0.0.1|2|0|0|101|4|2|0";
    // Differs from the player's line in the last field only, and that 1 is what makes the user a
    // watcher.
    const char kWatcher[] = "1|127.0.0.1|2|0|0|101|4|2|1";
    const struct {
        const char* pszLine;
        int bStarted, bEnded;
        BOOL bPlaying;
    } cases[] = {
        {kPlayer, 0, 0, FALSE}, {kPlayer, 1, 0, TRUE}, {kPlayer, 1, 1, FALSE},
        {kWatcher, 1, 0, FALSE}, {kWatcher, 0, 0, FALSE},
    };
    for (const auto& c : cases) {
        g_app.m_lpCmdLine = c.pszLine;
        ASSERT_TRUE(g_app.ParseCommandLine());
        // Clears the round left by the previous row, so that bStarted and bEnded alone decide the
        // state.
        g_app.GetGameInfo().Reset();
        if (c.bStarted)
            g_app.GetGameInfo().SetStartData(start);
        if (c.bEnded)
            g_app.GetGameInfo().SetGameResult(result);
        EXPECT_EQ(g_app.IsPlaying(), c.bPlaying) << c.pszLine << " " << c.bStarted << c.bEnded;
    }
    g_app.GetGameInfo().Reset();
}

}  // namespace
