/*
 * Tests the chat, button and player panes of the game against recording fakes. GameViewsTest
 * creates a parent window, and Make connects a pane to the fake app and host before creating it as
 * a child. The tests drive the pane with window messages or direct calls, then compare the text
 * shown and the requests the fakes wrote down. Recorded calls pile up in order, so a test clears
 * them before a new comparison. The button layout is tested without a window, from the width
 * alone.
 */
#include "game/win/ChatView.h"
#include "game/win/OperateView.h"
#include "game/win/PlayerView.h"

#include "controls/IconMenu.h"
#include "framework/FrameworkMessages.h"
#include "platform/mfc/win/TextConv.h"
#include "tests/framework/win/FakeViewApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The game's side of the panes: what they ask of it is written down.
class CFakeGameHost : public IGameViewHost {
public:
    // Non-zero tells the pane that the command was taken, which happens just for the exact text
    // /scene.
    int OfferChatCommand(const char* pszText) override { return std::string(pszText) == "/scene"; }
    void CheckOnline() override { m_calls.push_back("check online"); }
    BOOL AnswerSeeCards(int nAsker, int bAllow) override
    {
        m_calls.push_back("see cards " + std::to_string(nAsker) + " " + std::to_string(bAllow));
        // The call is recorded even when it is made to fail, so a test can tell a failed answer
        // from one that was never tried.
        return m_bSent;
    }
    BOOL AnswerExit(int nRequester, int bAgree) override
    {
        m_calls.push_back("exit " + std::to_string(nRequester) + " " + std::to_string(bAgree));
        return TRUE;
    }
    void ShowSeeCardsAnswer(const AnswerBody& answer) override
    {
        m_calls.push_back("line " + std::to_string(answer.head.nUserId) + " " + std::to_string(answer.nUserId) +
                          " " + std::to_string(answer.nAnswer));
    }
    std::vector<std::string> m_calls;
    // FALSE makes AnswerSeeCards fail; AnswerExit does not look at it.
    BOOL m_bSent = TRUE;
};

// A chat pane stand-in: the lines appended to it.
class CChatRecorder : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CHAT_APPEND)
            m_lines.push_back(reinterpret_cast<const char*>(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::string> m_lines;
};

// A pane of the game's over the framework tests' table (own user 101).
class GameViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, nullptr, nullptr));
    }
    template <class TView>
    TView* Make(TView* pView)
    {
        // The app and host are set before Create, so they are in place for whatever the pane does
        // while its window is being made.
        pView->SetViewApp(&m_app);
        pView->SetGameHost(&m_host);
        EXPECT_TRUE(pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &m_parent, 100));
        pView->OnInitialUpdate();
        // TearDown destroys just the pane remembered last, so a fixture should make one pane.
        m_pView = pView;
        return pView;
    }
    void TearDown() override
    {
        // This runs before the fixture's members are destroyed, so a pane that turns to its app or
        // host while closing still finds them.
        if (m_pView)
            m_pView->DestroyWindow();
    }

    CWnd m_parent;
    CFakeViewApp m_app;
    CFakeGameHost m_host;
    CWnd* m_pView = nullptr;
};

class ChatViewTest : public GameViewsTest {
protected:
    void SetUp() override
    {
        GameViewsTest::SetUp();
        m_pChat = Make(new CChatView);
    }
    std::string Shown() { return std::string(m_pChat->GetDisplay().GetWindowText()); }
    void Send(const char* pszText)
    {
        m_pChat->GetInput().SetWindowText(pszText);
        m_pChat->OnSend();
    }
    CChatView* m_pChat = nullptr;
};

TEST_F(ChatViewTest, LinesBeginningWithASlashAreCommandsAndNeverSent)
{
    const struct {
        const char* pszText;
        const char* pszShown;   // in the display afterwards ("" : empty display)
        const char* pszHost;    // what the host was asked, or ""
    } cases[] = {
        {"/scene", "earlier", ""},          // the table scene took it
        {"/clear", "", ""},
        {"/Clear", "Clear", ""},             // another case: shown without its '/'
        {"/check online", "earlier", "check online"},
        {"/悄悄话", "悄悄话", ""},
    };
    for (const auto& c : cases) {
        m_pChat->SendMessage(WM_CHAT_CLEAR);
        // Each case starts with this one line, so finding it afterwards shows that the command did
        // not clear the display.
        m_pChat->GetDisplay().AppendSegment("earlier\r\n");
        m_host.m_calls.clear();
        Send(c.pszText);
        const std::string shown = Shown();
        if (*c.pszShown)
            EXPECT_NE(shown.find(c.pszShown), std::string::npos) << c.pszText << ": " << shown;
        else
            EXPECT_EQ(shown, "") << c.pszText;
        // This holds for text that is shown as well: /Clear must appear without its slash.
        EXPECT_EQ(shown.find('/'), std::string::npos) << c.pszText;
        EXPECT_EQ(m_host.m_calls, *c.pszHost ? std::vector<std::string>{c.pszHost} : std::vector<std::string>{})
            << c.pszText;
        EXPECT_STREQ(m_pChat->GetInput().GetWindowText(), "") << c.pszText;
    }
    // Requests are not cleared between cases, so one check after the loop covers them all.
    EXPECT_TRUE(m_app.m_requests.empty());
}

TEST_F(ChatViewTest, APlainLineIsCutAndSent)
{
    Send(std::string(70, 'a').c_str());
    // Of the 70 letters the first 61 are sent; the other 9 are dropped without an error.
    EXPECT_EQ(m_app.m_requests, std::vector<std::string>{"chat " + std::string(61, 'a')});
}

TEST_F(ChatViewTest, EnterInTheInputSendsAndTellsTheParent)
{
    m_pChat->GetInput().SetWindowText("你好");
    // The input control holds the edit control as a child window, and a key press is addressed to
    // that child.
    HWND hEdit = ::GetWindow(m_pChat->GetInput().GetSafeHwnd(), GW_CHILD);
    ASSERT_NE(hEdit, nullptr);
    ::SetFocus(hEdit);
    MSG msg = {};
    msg.hwnd = hEdit;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_RETURN;
    // No message loop runs here, so the key message is handed over directly; TRUE means that the
    // pane consumed it.
    EXPECT_TRUE(m_pChat->PreTranslateMessage(&msg));
    EXPECT_EQ(m_app.m_requests, std::vector<std::string>{"chat 你好"});
}

TEST_F(ChatViewTest, StartAndSeeCardsLines)
{
    RequestHead start = {101, 5, 6, 0};
    m_pChat->ShowPlayerStarted(start);
    AnswerBody answer = {};
    // User 101 appears as 甲 and user 201 as 丁 in the expected lines, so the head names who answers
    // and nUserId who is answered.
    answer.head.nUserId = 101;
    answer.nUserId = 201;
    answer.nAnswer = 1;
    m_pChat->ShowSeeCardsAnswer(answer);
    answer.nAnswer = 0;
    m_pChat->ShowSeeCardsAnswer(answer);
    const std::string shown = Shown();
    // The three texts are searched for within the display, so whatever else stands around them is
    // left open.
    EXPECT_NE(shown.find(" 甲[阿甲] 已经开始"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" 甲允许丁看牌 "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" 甲禁止丁看牌 "), std::string::npos) << shown;
}

TEST(OperateViewTest, ButtonsFollowThePaneWidth)
{
    // A marker and not a coordinate: at width 100 a hidden button is expected at x = 110.
    const int kOut = -1;  // the button is moved out of the pane (width + 10)
    const struct {
        int nWidth;
        // As the pane widens, the buttons appear in the order exit, settings, rules, spare; exit
        // is shown at each width tested.
        int x[4];  // 1001 rules, 1002 settings, 1003 spare, 1004 exit
    } cases[] = {
        {40, {kOut, kOut, kOut, 0}},     {100, {kOut, kOut, kOut, 22}},
        {130, {kOut, 6, kOut, 67}},      {200, {8, 71, kOut, 134}},
        {240, {4, 63, 122, 181}},
    };
    for (const auto& c : cases) {
        ButtonPlace places[COperateView2::BUTTON_COUNT];
        COperateView2::PlaceButtons(c.nWidth, places);
        for (int i = 0; i < COperateView2::BUTTON_COUNT; ++i) {
            EXPECT_EQ(places[i].nId, 1001 + i);
            EXPECT_EQ(places[i].x, c.x[i] == kOut ? c.nWidth + 10 : c.x[i]) << c.nWidth << " button " << i;
        }
    }
}

class PlayerViewTest : public GameViewsTest {
protected:
    void SetUp() override
    {
        GameViewsTest::SetUp();
        m_pList = Make(new CPlayerView);
        // Sent before each test body, so the cases below describe a game that has started.
        m_pList->SendMessage(WM_GAME_START);
    }
    // The see-cards item of the menu of the user's row: its text and whether it is enabled.
    std::pair<std::string, bool> SeeCardsItem(int nUserId)
    {
        CIconMenu menu;
        EXPECT_TRUE(menu.LoadMenu(CGamePlayerView::IDR_PLAYER_MENU));
        // The row is found by the user id kept as its item data, so its position in the list does
        // not matter.
        m_pList->BuildPlayerMenu(menu, m_pList->GetList().FindItemByData(static_cast<DWORD_PTR>(nUserId)));
        // If the popup is missing, the loop is skipped and the item stays empty and disabled,
        // which fails the caller's comparison instead of crashing the test.
        auto* pPopup = dynamic_cast<CIconMenu*>(menu.GetSubMenu(0));
        std::pair<std::string, bool> item;
        for (int i = 0; pPopup && i < pPopup->GetMenuItemCount(); ++i)
            if (pPopup->GetMenuItemID(i) == CGamePlayerView::ID_MENU_SEE_CARDS) {
                // The record holds wide text, while the expected texts are narrow literals.
                item.first = WideToGbk(pPopup->GetRecord(i)->m_strText.c_str()).GetString();
                item.second = !(pPopup->GetMenuState(i, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED));
            }
        menu.DestroyMenu();
        return item;
    }
    CPlayerView* m_pList = nullptr;
};

TEST_F(PlayerViewTest, TheSeeCardsItemOnlyForAWatcherOfTheOwnChair)
{
    const struct {
        int nOwnChair;
        int nUser;
        // The permission in force before the menu is built; the item offers the opposite, so an
        // allowed user gets the text that forbids.
        bool bAllowed;
        const char* pszText;
        bool bEnabled;
    } cases[] = {
        {1, 201, false, "允许丁看牌", true},   // watches the own chair
        {1, 201, true, "禁止丁看牌", true},
        {0, 201, false, "允许丁看牌", false},  // watches another chair
        {0, 102, false, "允许看牌", false},    // a player: the resource's text
    };
    for (const auto& c : cases) {
        // All cases share one pane that already exists, so it has to pick up the new chair while
        // in use.
        m_app.m_app.m_nChair = c.nOwnChair;
        // This also overwrites the permission left by the case before. It concerns user 201 even
        // in the last case, which looks at the item of user 102.
        m_pList->SendMessage(WM_SEECARDS_ANSWER, 201, c.bAllowed ? 1 : 0);
        EXPECT_EQ(SeeCardsItem(c.nUser), std::make_pair(std::string(c.pszText), c.bEnabled)) << c.nUser;
    }
}

TEST_F(PlayerViewTest, AnswersGoToTheServerAndIntoTheChat)
{
    // Refusing a user who was never allowed still answers and writes the line.
    m_pList->SendMessage(WM_SEECARDS_ANSWER, 201, 0);
    EXPECT_FALSE(m_pList->IsSeeCardsAllowed(201));
    m_pList->SendMessage(WM_SEECARDS_ANSWER, 201, 1);
    EXPECT_TRUE(m_pList->IsSeeCardsAllowed(201));
    // A failed answer changes nothing and writes nothing.
    m_host.m_bSent = FALSE;
    m_pList->SendMessage(WM_SEECARDS_ANSWER, 201, 0);
    EXPECT_TRUE(m_pList->IsSeeCardsAllowed(201));
    // Three answers give five entries: the host is asked first, and a line follows when that
    // succeeded. The last answer failed, so it has no line.
    EXPECT_EQ(m_host.m_calls, (std::vector<std::string>{"see cards 201 0", "line 101 201 0", "see cards 201 1",
                                                        "line 101 201 1", "see cards 201 0"}));

    CChatRecorder chat;
    ASSERT_TRUE(chat.CreateEx(0, nullptr, "chat", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // The see-cards lines above went through the host, whereas the exit lines go to the app's chat
    // pane, so a recorder is needed from here on.
    m_app.m_pChatView = &chat;
    m_host.m_calls.clear();
    // wParam is the user who asked to leave, and lParam is 1 to agree or 0 to refuse.
    m_pList->SendMessage(WM_EXIT_ANSWER, 102, 1);
    m_pList->SendMessage(WM_EXIT_ANSWER, 103, 0);
    EXPECT_EQ(m_host.m_calls, (std::vector<std::string>{"exit 102 1", "exit 103 0"}));
    EXPECT_EQ(chat.m_lines, (std::vector<std::string>{" <c=2906200>甲答应乙的退出请求 \r\n",
                                                      " <c=2906200>甲拒绝丙的退出请求 \r\n"}));
    // chat is a local object and m_app outlives it, so the pointer is cleared before TearDown
    // closes the player pane.
    m_app.m_pChatView = nullptr;
}

}  // namespace
