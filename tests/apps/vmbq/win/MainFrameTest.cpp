#include "game/win/MainFrame.h"

#include "framework/FrameworkMessages.h"
#include "framework/GameDoc.h"
#include "framework/GameView.h"
#include "game/win/ChatView.h"
#include "game/win/OperateView.h"
#include "game/win/PlayerView.h"
#include "game/win/TableView.h"
#include "tests/apps/vmbq/win/TestMainApp.h"
#include "tests/framework/ViewTestTable.h"
#include "tests/platform/skin/SkinFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

// The screen the frame believes in, and whether its chat pane fails.
CSize g_screen(1024, 768);
bool g_bChatFails = false;

// A chat view whose window cannot be created. The frame is given only a runtime class, so the
// class needs the dynamic creation macros to be built from it.
class CFailingChatView : public CChatView {
    DECLARE_DYNCREATE(CFailingChatView)
public:
    BOOL Create(LPCWSTR, const char*, DWORD, const RECT&, CWnd*, UINT, CCreateContext*) override { return FALSE; }
};
IMPLEMENT_DYNCREATE(CFailingChatView, CChatView)

class CTestMainFrame : public CMainFrame {
    DECLARE_DYNCREATE(CTestMainFrame)
protected:
    CSize GetScreenSize() override { return g_screen; }
    const CRuntimeClass* GetChatViewClass() override
    {
        // The class is chosen when the frame asks for it, so changing the flag after Open() has no
        // effect on panes already made.
        return g_bChatFails ? RUNTIME_CLASS(CFailingChatView) : CMainFrame::GetChatViewClass();
    }
};
IMPLEMENT_DYNCREATE(CTestMainFrame, CMainFrame)

// The main window made by a document template as the application makes it,
// then given room enough for every pane's ideal size.
class MainFrameTest : public ::testing::Test {
protected:
    CTestMainFrame* Open()
    {
        m_template = std::make_unique<CSingleDocTemplate>(CMainApp::IDR_MAINFRAME, RUNTIME_CLASS(CGameDoc),
                                                          RUNTIME_CLASS(CTestMainFrame), RUNTIME_CLASS(CGameView));
        if (!m_template->OpenDocumentFile(nullptr, FALSE))
            return nullptr;
        // The cast gives null if the main window is not the test frame, so callers check the
        // result before they use it.
        auto* pFrame = dynamic_cast<CTestMainFrame*>(g_app.m_pMainWnd);
        if (pFrame)
            pFrame->MoveWindow(0, 0, 1400, 1000);
        return pFrame;
    }
    void TearDown() override
    {
        // The window goes first, while the template that made it still exists. IsWindow() covers a
        // frame whose window is already gone.
        if (g_app.m_pMainWnd && g_app.m_pMainWnd->IsWindow())
            g_app.m_pMainWnd->DestroyWindow();
        // Without this a second TearDown() would work on a destroyed frame.
        // PanesTakeTheirSizesOnASmallAndALargeScreen does run it twice.
        g_app.m_pMainWnd = nullptr;
        m_template.reset();
        g_bChatFails = false;
    }

    std::unique_ptr<CSingleDocTemplate> m_template;
};

TEST(PaneLayoutTest, TheTablePaneAndThePlayerListFollowTheScreen)
{
    const struct {
        int cx, cy, nTable, nPlayers;
    } cases[] = {
        {800, 600, 667, 120},     // small: 15 pixels more, the short list
        {1024, 600, 841, 120},    // 600 lines still count as small
        {1024, 768, 826, 200},
        {1280, 1024, 1025, 200},
    };
    // ComputePaneLayout() is static and works from the two numbers alone, so no window is needed.
    // The two rows of width 1024 differ only in height, so 841 - 826 = 15 comes from the height.
    for (const auto& c : cases) {
        const PaneLayout layout = CMainFrame::ComputePaneLayout(c.cx, c.cy);
        EXPECT_EQ(layout.nTableWidth, c.nTable) << c.cx << "x" << c.cy;
        EXPECT_EQ(layout.nPlayerListHeight, c.nPlayers) << c.cx << "x" << c.cy;
    }
}

TEST_F(MainFrameTest, PanesTakeTheirSizesOnASmallAndALargeScreen)
{
    const struct {
        CSize screen;
        int nTable, nPlayers;
    } cases[] = {{CSize(800, 600), 667, 120}, {CSize(1024, 768), 826, 200}};
    // The last row is 1024x768, the value g_screen starts with, so a full run leaves it as it was.
    for (const auto& c : cases) {
        g_screen = c.screen;
        CTestMainFrame* pFrame = Open();
        ASSERT_NE(pFrame, nullptr);
        int nCur = 0, nMin = 0;
        pFrame->GetOuterSplitter().GetColumnInfo(0, nCur, nMin);
        EXPECT_EQ(nCur, c.nTable) << c.screen.cx;
        const int anRows[] = {CMainFrame::BUTTON_BAR_HEIGHT, CMainFrame::SCORE_BOARD_HEIGHT, c.nPlayers};
        // Only the three rows above the chat pane have a fixed height to compare. The chat pane is
        // row 3.
        for (int nRow = 0; nRow < 3; ++nRow) {
            pFrame->GetInnerSplitter().GetRowInfo(nRow, nCur, nMin);
            EXPECT_EQ(nCur, anRows[nRow]) << c.screen.cx << " row " << nRow;
        }
        EXPECT_NE(pFrame->GetTablePane(), nullptr);
        EXPECT_NE(pFrame->GetButtonBar(), nullptr);
        EXPECT_NE(pFrame->GetScoreBoard(), nullptr);
        EXPECT_NE(pFrame->GetPlayerList(), nullptr);
        EXPECT_NE(pFrame->GetChatView(), nullptr);
        EXPECT_EQ(pFrame->GetDialogBar()->GetDlgCtrlID(), CMainFrame::IDD_DIALOG_BAR);
        // The frame has registered itself with the application. The cast yields the address of the
        // interface part, which need not equal the frame's own address.
        EXPECT_EQ(g_app.GetFrameworkViews(), static_cast<IFrameworkViews*>(pFrame));
        // Open() replaces m_template, so the first window must be gone before the next pass. The
        // framework's own call at the end then finds no main window and does little.
        TearDown();
    }
}

TEST_F(MainFrameTest, WithoutTheChatPaneTheEmptyPaneStandsIn)
{
    // Has to come before Open(), which is when the panes are created.
    g_bChatFails = true;
    CTestMainFrame* pFrame = Open();
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(pFrame->GetChatView(), nullptr);
    // Row 3 of the inner splitter is still filled, by a plain CChatView2, although GetChatView()
    // reports null.
    EXPECT_NE(dynamic_cast<CChatView2*>(pFrame->GetInnerSplitter().GetPane(3, 0)), nullptr);
    // Chat lines then go nowhere, without harm.
    g_app.ShowChatText("<c=255>line\r\n");
    ChatRequest chat = {};
    pFrame->ShowChatLine(chat);
}

// What the framework's dispatcher hands the frame reaches the real panes.
TEST_F(MainFrameTest, ChatLinesAndPlayerListChangesReachThePanes)
{
    LoadTestTable(g_app.GetHallRecords());
    CTestMainFrame* pFrame = Open();
    ASSERT_NE(pFrame, nullptr);
    CPlayerView* pList = pFrame->GetPlayerList();
    // The list must hold four rows after this message, because the count of 3 further down rests
    // on it.
    pList->SendMessage(WM_GAME_START);
    ASSERT_EQ(pList->GetList().GetItemCount(), 4);

    ChatRequest chat = {};
    // The request carries only the user id. The name 丙 in the expected line has to come from the
    // hall records loaded above.
    chat.head.nUserId = 103;
    std::strcpy(chat.szText, "大家好");
    IFrameworkViews& views = *g_app.GetFrameworkViews();
    views.ShowChatLine(chat);
    pFrame->AppendSystemText("<c=255>公告\r\n");
    const std::string shown(pFrame->GetChatPaneView()->GetDisplay().GetWindowText());
    EXPECT_NE(shown.find("丙说: 大家好"), std::string::npos) << shown;
    EXPECT_NE(shown.find("公告"), std::string::npos) << shown;

    UserRecord* pUser = g_app.GetHallRecords().FindUser(103);
    ASSERT_NE(pUser, nullptr);
    views.RemovePlayerListUser(*pUser);
    EXPECT_EQ(pList->GetList().GetItemCount(), 3);
    EXPECT_EQ(pList->GetList().FindItemByData(103), -1);
    // Removing the user also clears the record that was passed by reference, so anything needed
    // from it must be read before the call.
    EXPECT_EQ(pUser->nUserId, 0);
}

// A skin chosen in the menu: the same skin does nothing; another one
// minimises the frame, and timer 4 makes it the current skin and restores
// the frame.
TEST_F(MainFrameTest, TheSkinMenuSwitchesToAnotherSkin)
{
    CTempSkinFolder program("skin-switch-test");
    std::string skins[2];
    for (int i = 0; i < 2; ++i) {
        skins[i] = program.Sub("skins\\s" + std::to_string(i)) + "skin.ini";
        std::ofstream(skins[i]) << "[SKIN]\r\nName=s" << i << "\r\n";
    }
    CGameSkin& skin = g_app.GetGameSkin();
    skin.SetProgramFiles(program.Path().c_str(), (program.Path() + "vmbq.ini").c_str());
    skin.EnumSkins();
    CString first, second;
    // Both paths are taken from the skin list by index, so the case does not depend on the order
    // in which EnumSkins() found the folders.
    ASSERT_TRUE(skin.LookupSkin(0, first));
    ASSERT_TRUE(skin.LookupSkin(1, second));
    skin.SetSkinPath(first);
    CTestMainFrame* pFrame = Open();
    ASSERT_NE(pFrame, nullptr);
    pFrame->ShowWindow(SW_SHOW);

    // The skin's index is added to SKIN_MENU_FIRST. Index 0 is already current, so nothing may
    // become pending and the frame stays open.
    pFrame->SendMessage(WM_SKIN_SELECT, SKIN_MENU_FIRST);
    EXPECT_FALSE(::IsIconic(pFrame->GetSafeHwnd()));
    EXPECT_EQ(skin.GetPendingPath(), CString());

    pFrame->SendMessage(WM_SKIN_SELECT, SKIN_MENU_FIRST + 1);
    EXPECT_TRUE(::IsIconic(pFrame->GetSafeHwnd()));
    EXPECT_EQ(skin.GetPendingPath(), second);
    // The timer's message arrives only if this thread takes it from its queue, so the loop pumps
    // messages between sleeps. It gives up after 100 sleeps of 10 ms, and the checks below then
    // fail instead of the test hanging.
    for (int i = 0; i < 100 && !skin.IsCurrentSkin(second); ++i) {
        Sleep(10);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    EXPECT_TRUE(skin.IsCurrentSkin(second));
    EXPECT_FALSE(::IsIconic(pFrame->GetSafeHwnd()));
    // The skin object belongs to the shared g_app, while the scratch folder it was loaded from
    // ends with this case.
    skin.UnloadSkin();
}

}  // namespace
