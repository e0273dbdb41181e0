// The user details dialog: the fields of a user record, the two rates, and
// its links.
#include "game/PlayerInfoDlg.h"
#include "framework/FrameworkMessages.h"
#include "support/StringUtil.h"
#include "framework/SkinLibrary.h"
#include "tests/game/TestGameApp.h"
#include "tests/platform/skin/SkinFixture.h"

#include <cstring>

namespace {

// One row of counts with the two texts expected from them. The initialisers depend on this field
// order: wins, losses, draws, disconnects, then the disconnect rate before the win rate.
struct RateCase {
    int nWins, nLosses, nDraws, nDisconnects;
    const char* pszDisconnectRate;
    const char* pszWinRate;
};

TEST(PlayerInfoDlgTest, RatesCountWinsLossesAndDraws)
{
    // Both rates divide by wins + losses + draws; disconnects do not add to that sum. In the first
    // row 2 / (3 + 1 + 0) gives 50.00% and 3 / 4 gives 75.00%. With no games played there is
    // nothing to divide by, and the fixed texts "0.00%" and "100%" are expected, the latter
    // without decimals.
    const RateCase cases[] = {
        {3, 1, 0, 2, "50.00%", "75.00%"},
        {0, 0, 0, 0, "0.00%", "100%"},
        {1, 1, 1, 0, "0.00%", "33.33%"},
        {0, 2, 0, 2, "100.00%", "0.00%"},
    };
    for (const RateCase& c : cases) {
        UserRecord user{};
        user.anStatistics[1] = c.nDisconnects;
        user.anStatistics[3] = c.nWins;
        user.anStatistics[4] = c.nLosses;
        user.anStatistics[5] = c.nDraws;
        EXPECT_STREQ(CPlayerInfoDlg::FormatDisconnectRate(user), c.pszDisconnectRate) << c.nWins << c.nLosses;
        EXPECT_STREQ(CPlayerInfoDlg::FormatWinRate(user), c.pszWinRate) << c.nWins << c.nLosses;
    }
}

// Creates the dialog modeless for each test. The window owns the object, so the fixture holds a
// plain pointer and ends both by destroying the window.
class PlayerInfoDlgShown : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Puts in a new fake application, so the list of recorded view calls starts empty.
        g_testApp.Reset();
        m_pDialog = new CPlayerInfoDlg;
        ASSERT_TRUE(m_pDialog->Create(CPlayerInfoDlg::IDD));
        m_hDialog = m_pDialog->m_hWnd;
    }
    void TearDown() override
    {
        ::DestroyWindow(m_hDialog);  // the dialog deletes itself
    }
    CString Text(int nID) { return m_pDialog->GetDlgItemText(nID); }

    CPlayerInfoDlg* m_pDialog = nullptr;
    HWND m_hDialog = nullptr;
};

TEST_F(PlayerInfoDlgShown, ShowsTheRecordsFieldsUnderTheirLabels)
{
    UserRecord user{};
    user.nUserId = 102;
    // The dialog must stop at the field's size of 32 bytes; reading on to a zero would run into
    // the data behind the name.
    std::memset(user.szName, 'n', sizeof user.szName);  // fills its field: no end
    std::strcpy(user.szNickName, "小二");
    user.nSilver = 12345;
    std::strcpy(user.szLevel, "秀才");
    user.nScore = -20;
    // Slots 1, 3, 4 and 5 are disconnects, wins, losses and draws, so the rates shown below are 2
    // / 4 = 50.00% and 3 / 4 = 75.00%.
    const int stats[6] = {300, 2, 80, 3, 1, 0};
    std::memcpy(user.anStatistics, stats, sizeof stats);
    user.bFriend = 1;
    std::strcpy(user.szWatchedName, "丙");
    m_pDialog->SetUser(user);

    EXPECT_STREQ(m_pDialog->GetWindowText(), "详细信息");
    EXPECT_STREQ(Text(1040), CString('n', 32));
    EXPECT_STREQ(Text(1042), "小二");
    EXPECT_STREQ(Text(1044), "12345两");
    EXPECT_STREQ(Text(1047), "秀才");
    EXPECT_STREQ(Text(1049), "-20");
    EXPECT_STREQ(Text(1045), "300");
    EXPECT_STREQ(Text(1048), "50.00%");
    EXPECT_STREQ(Text(1046), "80");
    EXPECT_STREQ(Text(1050), "3");
    EXPECT_STREQ(Text(1051), "1");
    EXPECT_STREQ(Text(1052), "0");
    EXPECT_STREQ(Text(1053), "75.00%");
    EXPECT_STREQ(Text(1054), "是");
    EXPECT_STREQ(Text(1055), "");
    EXPECT_STREQ(Text(1056), "丙");
    char szTitle[32];
    // The expected title comes from the same function and the same silver, so this checks that the
    // dialog shows it, not its wording.
    EXPECT_STREQ(Text(1043), GetWealthTitle(12345, szTitle));
    EXPECT_STREQ(Text(CPlayerInfoDlg::IDC_REFRESH), "刷新");
    EXPECT_STREQ(Text(CPlayerInfoDlg::IDC_CLOSE), "关闭");
}

TEST_F(PlayerInfoDlgShown, RefreshAsksTheHallAndCloseOrCancelHides)
{
    UserRecord user{};
    user.nUserId = 103;
    m_pDialog->SetUser(user);
    m_pDialog->ShowWindow(SW_SHOW);
    m_pDialog->SendMessage(WM_COMMAND, CPlayerInfoDlg::IDC_REFRESH);
    // Comparing the whole list also proves that SetUser and ShowWindow sent nothing to the hall;
    // the number at the end is the user id.
    EXPECT_EQ(g_testApp.m_pApp->m_views.m_calls,
              std::vector<std::string>{"hall " + std::to_string(WM_HALL_USERINFO) + " 103"});
    EXPECT_TRUE(m_pDialog->IsWindowVisible());

    m_pDialog->SendMessage(WM_COMMAND, CPlayerInfoDlg::IDC_CLOSE);
    EXPECT_FALSE(m_pDialog->IsWindowVisible());
    // Shown again so that Cancel has a visible window to hide.
    m_pDialog->ShowWindow(SW_SHOW);
    m_pDialog->SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_FALSE(m_pDialog->IsWindowVisible());
    // Hiding must not destroy the window, since that would delete the dialog too.
    EXPECT_TRUE(::IsWindow(m_hDialog));
}

// The skinning library takes the dialog (a new skin repaints it) and the
// dialog's own white background still shows.
TEST(PlayerInfoDlgSkinTest, TheSkinPaintsFirstAndTheDialogsOwnBackgroundFollows)
{
    g_testApp.Reset();
    CTempSkinFolder folder("playerinfo-skin-test");
    const std::string a = folder.Sub("a"), b = folder.Sub("b");
    WriteIniFile(a + "skin.ini", "[WINDOW]\r\nDialogColor=40 50 60\r\n");
    WriteIniFile(b + "skin.ini", "[WINDOW]\r\nDialogColor=70 80 90\r\n");
    CSkinLibrary& library = CSkinLibrary::Get();
    // Loaded before the dialog is created, so the white found below is seen with a skin of another
    // colour in force.
    ASSERT_EQ(library.LoadSkin((a + "skin.ini").c_str(), 1), 1);
    auto* pDialog = new CPlayerInfoDlg;
    ASSERT_TRUE(pDialog->Create(CPlayerInfoDlg::IDD));
    const HWND hDialog = pDialog->m_hWnd;
    // The window has to be visible, because a hidden one gathers no update region for the check
    // after the skin change.
    pDialog->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    EXPECT_EQ(ErasedColour(hDialog), RGB(255, 255, 255));
    ::ValidateRect(hDialog, nullptr);
    // The update region was emptied just before, so what GetUpdateRect finds next comes from this
    // change.
    library.ChangeSkin((b + "skin.ini").c_str(), 1);
    RECT dirty;
    EXPECT_TRUE(::GetUpdateRect(hDialog, &dirty, FALSE));
    ::DestroyWindow(hDialog);  // the dialog deletes itself
    // The library is shared by the whole program; a skin left loaded would carry over into later
    // tests.
    library.UnloadSkin();
}

}  // namespace
