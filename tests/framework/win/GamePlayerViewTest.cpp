/*
 * Checks the player list of a game table: its rows and columns, its context menu, score updates
 * and the messages it sends to other windows. Start() fills the fake application's records,
 * creates the view and sends WM_GAME_START, after which the list shows three players and one
 * watcher. Rows are looked up by user id and cells by column title, because both can move. One
 * recording window serves as chat pane and as hall, so a single list keeps the order of what
 * reaches either. A last test reads name colours from a file.
 */
#include "framework/win/GamePlayerView.h"

#include "framework/FrameworkMessages.h"
#include "platform/mfc/win/TextConv.h"
#include "tests/framework/win/FakeViewApp.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

const UINT IDD_TEST_PLAYERS = 201;

// Chat pane and hall window stand-ins: they write down what reaches them.
class CRecorder : public CWnd {
public:
    // The chat text is copied while the message is being handled, as the sender's pointer need not
    // stay valid longer. Both messages still go on to the base class.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CHAT_SETINPUT)
            m_seen.push_back(std::string("input ") + reinterpret_cast<const char*>(wParam));
        if (message == WM_HALL_USERINFO)
            m_seen.push_back("details " + std::to_string(lParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::string> m_seen;
};

// Counts the player menus it opens, and closes each one at once.
class CMenuCountingView : public CGamePlayerView {
public:
    CMenuCountingView() : CGamePlayerView(IDD_TEST_PLAYERS) {}
    void PrepareContextMenu(CIconMenu&, int nRow) override
    {
        // An open menu runs its own message loop and would hold the test up. The timer is set
        // before the menu opens, fires inside that loop after 10 ms, stops itself and closes the
        // menu.
        m_menuRows.push_back(nRow);
        ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR nId, DWORD) {
            ::KillTimer(nullptr, nId);
            ::EndMenu();
        });
    }
    std::vector<int> m_menuRows;
};

class GamePlayerView : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW, 0, 0, 500, 300, nullptr, nullptr));
        ASSERT_TRUE(m_chat.CreateEx(0, nullptr, "chat", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        m_app.m_pChatView = &m_chat;
        m_app.m_hHallWnd = m_chat;
    }
    void TearDown() override
    {
        // The view goes before the fixture's parent window does. It is null if a test never got as
        // far as creating one.
        if (m_pView)
            m_pView->DestroyWindow();
    }
    void Start(uint32_t dwRoomFlags = 0, CGamePlayerView* pView = nullptr)
    {
        // The records and the view's application have to be in place before the window is created
        // and the game start is sent. A view passed in must come from new.
        LoadTestTable(m_app.m_app.m_records, dwRoomFlags);
        m_pView = pView ? pView : new CGamePlayerView(IDD_TEST_PLAYERS);  // a view deletes itself with its window
        m_pView->SetViewApp(&m_app);
        ASSERT_TRUE(m_pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 200), &m_parent, 100));
        m_pView->OnInitialUpdate();
        m_pView->SendMessage(WM_GAME_START);
    }
    // Looks the column up by its title, since silver mode changes the column order.
    std::string Cell(int nRow, const char* pszColumn)
    {
        CSortListCtrl& list = m_pView->GetList();
        return std::string(list.GetItemText(nRow, list.FindColumn(pszColumn)));
    }
    // Gives -1 for a user without a row.
    int RowOf(int nUserId) { return m_pView->GetList().FindItemByData(DWORD_PTR(nUserId)); }

    CWnd m_parent;
    CRecorder m_chat;
    CFakeViewApp m_app;
    CGamePlayerView* m_pView = nullptr;
};

TEST_F(GamePlayerView, RowsOfPlayersThenWatchers)
{
    Start();
    CSortListCtrl& list = m_pView->GetList();
    ASSERT_EQ(4, list.GetItemCount());
    EXPECT_EQ(3, list.FindColumn("积分"));
    // The three seated players come first and the watcher 201 last; only the watcher's row names a
    // watched player.
    const std::vector<int> ids = {101, 102, 103, 201};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(DWORD_PTR(ids[i]), list.GetItemData(i));
    EXPECT_EQ("甲", Cell(0, "用户名"));
    EXPECT_EQ("阿甲", Cell(0, "昵称"));
    EXPECT_EQ("新手", Cell(0, "级别"));
    EXPECT_EQ("1010", Cell(0, "积分"));
    EXPECT_EQ("10100", Cell(0, "银子"));
    EXPECT_EQ("", Cell(0, "旁观对象"));
    EXPECT_EQ("乙", Cell(3, "旁观对象"));

    // A user with id 0 and a user without a name are both refused, so the count stays at 4.
    m_pView->AddUser(TestUser(0, "x", 0, 0));
    m_pView->AddUser(TestUser(300, "", 0, 0));
    EXPECT_EQ(4, list.GetItemCount());
}

TEST_F(GamePlayerView, SilverModePutsSilverFirst)
{
    Start(ROOM_FLAG_SILVER);
    // Silver takes column 2 and moves the level to 3, where the score stands in an ordinary room.
    // The menu follows with silver at position 4 and level at 5.
    EXPECT_EQ(2, m_pView->GetList().FindColumn("银子"));
    EXPECT_EQ(3, m_pView->GetList().FindColumn("级别"));
    CIconMenu menu;
    ASSERT_TRUE(menu.LoadMenu(CGamePlayerView::IDR_PLAYER_MENU));
    m_pView->BuildPlayerMenu(menu, RowOf(102));
    CMenu* pPopup = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, pPopup);
    EXPECT_EQ(UINT(CPlayerRows::ID_MENU_SILVER), pPopup->GetMenuItemID(4));
    EXPECT_EQ(UINT(CPlayerRows::ID_MENU_LEVEL), pPopup->GetMenuItemID(5));
}

TEST_F(GamePlayerView, CallIsOfferedOnlyForAnotherSeatedPlayer)
{
    Start();
    const struct {
        int nUserId;
        int bOwnLookOn;
        // In order: another player, the user himself, a watcher, and another player while the user
        // is only looking on. Just the first may be called.
        bool bEnabled;
    } cases[] = {{102, 0, true}, {101, 0, false}, {201, 0, false}, {102, 1, false}};
    for (const auto& c : cases) {
        m_app.m_app.m_bLookOn = c.bOwnLookOn;
        CIconMenu menu;
        ASSERT_TRUE(menu.LoadMenu(CGamePlayerView::IDR_PLAYER_MENU));
        m_pView->BuildPlayerMenu(menu, RowOf(c.nUserId));
        const UINT nState = menu.GetMenuState(CPlayerRows::ID_MENU_CALL, MF_BYCOMMAND);
        EXPECT_EQ(c.bEnabled, (nState & MF_GRAYED) == 0) << c.nUserId << " " << c.bOwnLookOn;
        EXPECT_EQ(0u, menu.GetMenuState(CPlayerRows::ID_MENU_DETAILS, MF_BYCOMMAND) & MF_GRAYED);
    }
    m_app.m_app.m_bLookOn = 0;
    CIconMenu menu;
    ASSERT_TRUE(menu.LoadMenu(CGamePlayerView::IDR_PLAYER_MENU));
    // The commands below carry no row, so they act on the row this menu was built for, that of
    // user 102.
    m_pView->BuildPlayerMenu(menu, RowOf(102));
    m_pView->SendMessage(WM_COMMAND, CPlayerRows::ID_MENU_CALL);
    m_pView->SendMessage(WM_COMMAND, CPlayerRows::ID_MENU_NAME);
    EXPECT_EQ(std::vector<std::string>{"call 102"}, m_app.m_requests);
    EXPECT_EQ(std::vector<std::string>{"input 乙,"}, m_chat.m_seen);
}

TEST_F(GamePlayerView, RowsFollowTheirUsersWhenOthersLeave)
{
    Start();
    UserRecord& first = *m_app.m_app.m_records.FindUser(101);
    m_pView->RemoveUser(first);
    EXPECT_EQ(-1, RowOf(101));
    EXPECT_EQ(0, first.nUserId);  // the record is emptied

    RoundResult result = {};
    result.nChairCount = 3;
    result.anScore[1] = 500;
    result.anStakeDelta[1] = -20;
    result.anDeposit[1] = 900;
    result.anSecondDelta[1] = 1;
    std::strcpy(result.aszTitle[1], "高手");
    // Values are taken by chair, and chair 1 belongs to user 102, whose row moved up when 101
    // left. The cells show sums: 500 - 20 = 480 for the score and 900 + 1 = 901 for the silver.
    m_pView->ApplyRoundResult(result);
    EXPECT_EQ("480", Cell(RowOf(102), "积分"));
    EXPECT_EQ("901", Cell(RowOf(102), "银子"));
    EXPECT_EQ("高手", Cell(RowOf(102), "级别"));

    m_app.m_app.m_records.FindUser(103)->nScore = 77;  // the dispatcher has stored the new scores
    ScoresHead head = {};
    head.nCount = 2;
    ScoreEntry entries[2] = {};
    entries[0].nUserId = 999;  // unknown: skipped
    entries[1].nUserId = 103;
    std::vector<uint8_t> body(sizeof head + sizeof entries);
    std::memcpy(body.data(), &head, sizeof head);
    std::memcpy(body.data() + sizeof head, entries, sizeof entries);
    // The body just says whose score changed: its entry for 103 holds no score, and the 77 comes
    // from the stored record. The unknown user in front must not end the loop.
    m_pView->UpdateScores(body.data(), body.size());
    EXPECT_EQ("77", Cell(RowOf(103), "积分"));
    m_pView->UpdateScores(body.data(), body.size() - 1);  // shorter than its count: nothing read
}

TEST_F(GamePlayerView, SeeCardsSetTakesAndDropsUsers)
{
    Start();
    // User 104 is added twice but gone after one removal, so the set keeps no duplicates. Removing
    // 103 or, the second time, 102 changes nothing, as they are not in it.
    const struct {
        int nUserId;
        BOOL bAllowed;
        std::vector<int> allowed;  // the users allowed afterwards, of 101 to 104
    } steps[] = {
        {104, TRUE, {104}},      {104, TRUE, {104}},  {102, TRUE, {102, 104}},
        {103, FALSE, {102, 104}}, {104, FALSE, {102}}, {102, FALSE, {}},
        {102, FALSE, {}},
    };
    for (const auto& step : steps) {
        m_pView->SetSeeCardsAllowed(step.nUserId, step.bAllowed);
        std::vector<int> allowed;
        for (int nUserId = 101; nUserId <= 104; ++nUserId)
            if (m_pView->IsSeeCardsAllowed(nUserId))
                allowed.push_back(nUserId);
        EXPECT_EQ(step.allowed, allowed) << step.nUserId << " " << step.bAllowed;
    }
    // A user who leaves the table leaves the set too.
    m_pView->SetSeeCardsAllowed(103, TRUE);
    m_pView->RemoveUser(*m_app.m_app.m_records.FindUser(103));
    EXPECT_FALSE(m_pView->IsSeeCardsAllowed(103));
}

TEST_F(GamePlayerView, ClicksReachTheChatAndTheHall)
{
    Start();
    m_pView->InsertNameIntoChat(RowOf(103));
    m_pView->ShowUserDetails(RowOf(103));
    MSG msg;
    // Posted messages reach the recording window only when they are dispatched, so the queue is
    // emptied before the list is compared.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageW(&msg);
    EXPECT_EQ((std::vector<std::string>{"input 丙,", "details 103"}), m_chat.m_seen);

    CSortListCtrl& list = m_pView->GetList();
    // Row 0 is selected first, so that the count of 0 afterwards shows that a right click outside
    // the list clears the selection.
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    m_pView->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(3000, 3000));  // beside the list
    EXPECT_EQ(0u, list.GetSelectedCount());
}

TEST_F(GamePlayerView, OwnRowIsDrawnBold)
{
    Start();
    HDC hdc = ::CreateCompatibleDC(nullptr);
    for (int nUserId : {101, 102}) {
        ::SelectObject(hdc, ::GetStockObject(DEFAULT_GUI_FONT));  // a normal weight
        // The draw notification is built by hand around a memory DC, so no painting is needed. The
        // font is reset in each round, or the bold one left by user 101 would still be selected
        // for 102.
        NMLVCUSTOMDRAW draw = {};
        draw.nmcd.hdr.hwndFrom = m_pView->GetList();
        draw.nmcd.hdr.idFrom = CGamePlayerView::IDC_LIST;
        draw.nmcd.hdr.code = NM_CUSTOMDRAW;
        draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
        draw.nmcd.hdc = hdc;
        draw.nmcd.lItemlParam = nUserId;
        EXPECT_EQ(CDRF_NEWFONT, m_pView->SendMessage(WM_NOTIFY, CGamePlayerView::IDC_LIST,
                                                     reinterpret_cast<LPARAM>(&draw)));
        LOGFONTW font = {};
        ::GetObjectW(::GetCurrentObject(hdc, OBJ_FONT), sizeof font, &font);
        // Both rows answer CDRF_NEWFONT; the weight alone marks the user's own row, 101.
        EXPECT_EQ(nUserId == 101, font.lfWeight == FW_BOLD) << nUserId;
    }
    ::DeleteDC(hdc);
}

TEST_F(GamePlayerView, RightClicksOpenTheMenuOnlyOnARow)
{
    CMenuCountingView* pView = new CMenuCountingView;
    Start(0, pView);
    CSortListCtrl& list = pView->GetList();
    CRect header, row, client;
    ASSERT_TRUE(list.GetHeaderCtrl()->GetItemRect(0, &header));
    list.GetItemRect(1, &row, LVIR_BOUNDS);
    list.GetClientRect(&client);
    // The header, the empty space 3 pixels above the lower edge and the middle of row 1, in the
    // list's coordinates. WM_CONTEXTMENU carries screen coordinates, hence the conversion. Only
    // the last point opens a menu.
    const CPoint points[] = {header.CenterPoint(), CPoint(20, client.bottom - 3), row.CenterPoint()};
    for (CPoint point : points) {
        list.ClientToScreen(&point);
        pView->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(point.x, point.y));
    }
    EXPECT_EQ(std::vector<int>{1}, pView->m_menuRows);
}

TEST(PlayerColors, PerUserFileOrDefaults)
{
    wchar_t szTemp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, szTemp);
    // The process id in the name keeps test runs at the same time apart. The file does not exist
    // yet, so the first read gives the defaults.
    const std::wstring file = std::wstring(szTemp) + L"vmbq_user_" + std::to_wstring(::GetCurrentProcessId()) + L".dat";
    const CString strFile = WideToGbk(file.c_str());
    PlayerColors colors = CGamePlayerView::ReadPlayerColors(strFile);
    EXPECT_EQ(8421440u, colors.crFriend);
    EXPECT_EQ(10715996u, colors.crKnown);
    EXPECT_EQ(3158064u, colors.crUnwelcome);

    // Colours are stored as decimal COLORREF values: 255 is pure red and 65280, or 255 * 256, pure
    // green. The middle colour is left out to show that a default replaces a single missing entry.
    ASSERT_TRUE(::WritePrivateProfileStringW(L"PLAYER", L"FriendColor", L"255", file.c_str()));
    ASSERT_TRUE(::WritePrivateProfileStringW(L"PLAYER", L"UnwelcomeColor", L"65280", file.c_str()));
    colors = CGamePlayerView::ReadPlayerColors(strFile);
    EXPECT_EQ(255u, colors.crFriend);
    EXPECT_EQ(10715996u, colors.crKnown);
    EXPECT_EQ(65280u, colors.crUnwelcome);
    ::DeleteFileW(file.c_str());
}

} // namespace
