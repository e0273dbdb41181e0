// The score board pane: its board built from the start record and the
// hall's players, a column per round result, and the two tabs.
#include "game/AdCombatInfoView.h"
#include "framework/FrameworkMessages.h"
#include "tests/game/TestGameApp.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Grid = std::vector<std::vector<std::string>>;

// Lets the test draw the pane into a memory canvas.
class CDrawnView : public CAdCombatInfoView {
public:
    using CAdCombatInfoView::OnDraw;
};

class AdCombatInfoViewTest : public ::testing::Test {
protected:
    // Fills the start record first, then builds a visible frame with the view as its child and
    // sends WM_GAME_START, on which the view builds its board. A test that changes the record
    // later sends the message again.
    void Open(uint32_t dwRoomFlags, int nRoundCounter, int nState)
    {
        g_testApp.Reset(dwRoomFlags);
        g_testApp.PutStartInt(offsetof(InfoHead, nTableRound), nRoundCounter);
        g_testApp.PutStartInt(offsetof(InfoHead, nState), nState);
        // The two sets of totals have no value in common, so a board shows which of them it was
        // built from.
        const int anStake[4] = {10, 20, 30, 40}, anSecond[4] = {-5, 0, 5, 100};
        for (int i = 0; i < 4; ++i) {
            g_testApp.PutStartInt(offsetof(StartInfo, anStakeTotal) + 4 * i, anStake[i]);
            g_testApp.PutStartInt(offsetof(StartInfo, anSecondTotal) + 4 * i, anSecond[i]);
        }
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                      nullptr, nullptr));
        m_pView = new CDrawnView;
        ASSERT_TRUE(m_pView->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 360, 200), &m_parent,
                                    AFX_IDW_PANE_FIRST));
        m_pView->OnInitialUpdate();
        // The frame's start: no advert address here.
        m_pView->SendMessage(WM_GAME_START, 0, 0);
    }
    void TearDown() override
    {
        if (m_parent.IsWindow())
            m_parent.DestroyWindow();
    }

    // Header titles, then each row's cells.
    Grid Board()
    {
        CListCtrl& list = m_pView->GetBoard();
        CHeaderCtrl* pHeader = list.GetHeaderCtrl();
        Grid grid(1);
        for (int nCol = 0; nCol < pHeader->GetItemCount(); ++nCol) {
            // The header is asked through the wide HDITEMW, so the title comes back as UTF-16 and
            // is turned into GBK to match the narrow literals in the tests.
            wchar_t title[64] = {};
            HDITEMW item{};
            item.mask = HDI_TEXT;
            item.pszText = title;
            item.cchTextMax = 64;
            pHeader->GetItem(nCol, &item);
            grid[0].push_back(std::string(WideToGbk(title)));
        }
        for (int nRow = 0; nRow < list.GetItemCount(); ++nRow) {
            grid.emplace_back();
            for (size_t nCol = 0; nCol < grid[0].size(); ++nCol)
                grid.back().push_back(std::string(list.GetItemText(nRow, static_cast<int>(nCol))));
        }
        return grid;
    }
    void AddRound(const int (&anStake)[4], const int (&anSecond)[4])
    {
        RoundResult result{};
        for (int i = 0; i < 4; ++i) {
            result.anStakeDelta[i] = anStake[i];
            result.anSecondDelta[i] = anSecond[i];
        }
        m_pView->AddRoundColumn(result);
    }

    CWnd m_parent;
    CDrawnView* m_pView = nullptr;
};

// The pane is one of the game's form views: its border falls outside the
// splitter cell and it remembers its last size.
TEST_F(AdCombatInfoViewTest, IsAGameFormView)
{
    Open(0, 3, 0);
    EXPECT_TRUE(m_pView->IsKindOf(RUNTIME_CLASS(CGameFormView)));
    m_pView->MoveWindow(10, 20, 200, 100);
    CRect rect;
    m_pView->GetWindowRect(&rect);
    m_parent.ScreenToClient(&rect);
    // MoveWindow asked for left 10, top 20, right 210 and bottom 120; the view grows that by one
    // pixel on each side, which gives 9, 19, 211, 121.
    EXPECT_EQ(rect, CRect(9, 19, 211, 121));
    CRect client;
    m_pView->GetClientRect(&client);
    EXPECT_EQ(m_pView->GetLastWidth(), client.Width());
    EXPECT_EQ(m_pView->GetLastHeight(), client.Height());
}

TEST_F(AdCombatInfoViewTest, RoundsStandNewestFirstRightOfTheRunningScore)
{
    // With state 0 the round of counter 3 is over, so the first result is titled round 4 and the
    // next round 5.
    Open(0, 3, 0);
    EXPECT_EQ(Board(), (Grid{{"用户名", "累计积分"}, {"甲", "10"}, {"乙", "20"}, {"丙", "30"}, {"丁", "40"}}));
    AddRound({5, -5, 0, 0}, {1, 1, 1, 1});
    AddRound({-2, -2, -2, 6}, {1, 1, 1, 1});
    // A new column goes in directly behind the running total. The first player has 10 + 5 - 2 =
    // 13; the deltas of 1 in the second array leave no trace in this room.
    EXPECT_EQ(Board(), (Grid{{"用户名", "累计积分", "  第5局", "  第4局"},
                             {"甲", "13", "-2", "5"},
                             {"乙", "13", "-2", "-5"},
                             {"丙", "28", "-2", "0"},
                             {"丁", "46", "6", "0"}}));
}

TEST_F(AdCombatInfoViewTest, SilverRoomCountsSilverAndARunningRoundIsNotCounted)
{
    // With state 1 the counter's round 3 is still running, so the first result takes title 3
    // instead of 4. The stake deltas of 9 must not appear.
    Open(ROOM_FLAG_SILVER, 3, 1);
    AddRound({9, 9, 9, 9}, {10, -10, 0, 0});
    AddRound({9, 9, 9, 9}, {-3, -3, -3, 9});
    AddRound({9, 9, 9, 9}, {0, 0, 50, -50});
    // The first row starts from the second total: -5 + 10 - 3 + 0 = 2. The last row is 100 + 0 + 9
    // - 50 = 59.
    EXPECT_EQ(Board(), (Grid{{"用户名", "累计银子", "  第5局", "  第4局", "  第3局"},
                             {"甲", "2", "0", "-3", "10"},
                             {"乙", "-13", "0", "-3", "-10"},
                             {"丙", "52", "50", "-3", "0"},
                             {"丁", "59", "-50", "9", "0"}}));
}

TEST_F(AdCombatInfoViewTest, ANewStartRebuildsTheBoardFromTheRecord)
{
    Open(0, 0, 0);
    AddRound({1, 2, 3, 4}, {0, 0, 0, 0});
    g_testApp.PutStartInt(offsetof(InfoHead, nTableRound), 7);
    m_pView->SendMessage(WM_GAME_START, 0, 0);
    AddRound({1, 1, 1, 1}, {0, 0, 0, 0});
    // The totals start again from the record, 10 + 1 = 11 and not 10 + 1 + 1, and the new counter
    // 7 gives title 8.
    EXPECT_EQ(Board(), (Grid{{"用户名", "累计积分", "  第8局"},
                             {"甲", "11", "1"},
                             {"乙", "21", "1"},
                             {"丙", "31", "1"},
                             {"丁", "41", "1"}}));
}

TEST_F(AdCombatInfoViewTest, PointsOfTheTabStripSelectTheirTab)
{
    Open(0, 0, 0);
    ASSERT_EQ(m_pView->GetSelectedTab(), CAdCombatInfoView::TAB_BOARD);
    const int x0 = m_pView->GetTabLeft(0), w0 = m_pView->GetTabWidth(0);
    EXPECT_EQ(x0, 14);
    // A tab's left and width leave out its slants, so the second tab begins 14 pixels behind the
    // end of the first.
    EXPECT_EQ(m_pView->GetTabLeft(1), x0 + w0 + 14);
    // A miss returns the selected tab, here the board, so a miss and a hit on tab 1 both give 1.
    // The slant makes the height matter: at y 26 the advert tab reaches left to x0 - 12, at y 2
    // not even to x0 - 2.
    struct Case {
        int x, y, nTab;
    } cases[] = {
        {x0 + 2, 2, 0},            // inside the advert tab
        {x0 - 12, 26, 0},          // its slanted left foot
        {x0 + w0 + 5, 14, 0},      // the tip of its right cut
        {x0 + w0 + 3, 26, 1},      // below the cut: no tab, the selection stays
        {x0 + w0 + 6, 20, 1},
        {x0 - 2, 2, 1},            // left of its slant
        {300, 27, 1},              // the strip beyond the tabs
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_pView->HitTestTab(c.x, c.y), c.nTab) << c.x << "," << c.y;
}

TEST_F(AdCombatInfoViewTest, HoverShowsTheAdvertPageUntilTheMouseHasLeft)
{
    Open(0, 0, 0);
    m_pView->UpdateWindow();
    EXPECT_TRUE(m_pView->GetBoard().IsWindowVisible());
    // MAKELPARAM puts x in the low word and y in the high one, in client pixels. The move alone
    // switches the tab, without a click.
    m_pView->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(m_pView->GetTabLeft(0) + 4, 10));
    m_pView->UpdateWindow();
    EXPECT_EQ(m_pView->GetSelectedTab(), CAdCombatInfoView::TAB_ADVERT);
    EXPECT_FALSE(m_pView->GetBoard().IsWindowVisible());
    EXPECT_TRUE(m_pView->GetAdvertPage().IsWindowVisible());

    CRect rcView;
    m_pView->GetWindowRect(&rcView);
    ::SetCursorPos(rcView.left + 100, rcView.top + 100);
    // The timer message is sent by hand, so the test need not wait. The view goes by the real
    // cursor position: 100 pixels inside keeps the advert page, 50 pixels past the corner brings
    // the board back.
    m_pView->SendMessage(WM_TIMER, CAdCombatInfoView::TIMER_BOARD_BACK);
    EXPECT_EQ(m_pView->GetSelectedTab(), CAdCombatInfoView::TAB_ADVERT);  // still over the pane

    ::SetCursorPos(rcView.right + 50, rcView.bottom + 50);
    m_pView->SendMessage(WM_TIMER, CAdCombatInfoView::TIMER_BOARD_BACK);
    m_pView->UpdateWindow();
    EXPECT_EQ(m_pView->GetSelectedTab(), CAdCombatInfoView::TAB_BOARD);
    EXPECT_TRUE(m_pView->GetBoard().IsWindowVisible());
    EXPECT_FALSE(m_pView->GetAdvertPage().IsWindowVisible());
}

}  // namespace

namespace {

TEST_F(AdCombatInfoViewTest, StripShowsTheSelectedTabOnTopInItsColour)
{
    Open(0, 0, 0);
    CDC dcScreen;
    dcScreen.Attach(::GetDC(nullptr));
    CDC dcCanvas;
    dcCanvas.CreateCompatibleDC(&dcScreen);
    CBitmap canvas;
    // The bitmap is made for the screen DC. One made for the fresh memory DC would be monochrome,
    // because that DC starts with a monochrome bitmap selected, and no colour could be compared.
    canvas.CreateCompatibleBitmap(&dcScreen, 360, 200);
    dcCanvas.SelectObject(&canvas);
    ::ReleaseDC(nullptr, dcScreen.Detach());

    const int x0 = m_pView->GetTabLeft(0), x1 = m_pView->GetTabLeft(1);
    const int xEnd = x1 + m_pView->GetTabWidth(1);
    for (int nTab : {CAdCombatInfoView::TAB_BOARD, CAdCombatInfoView::TAB_ADVERT}) {
        if (nTab == CAdCombatInfoView::TAB_ADVERT)
            m_pView->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x0 + 4, 10));
        m_pView->OnDraw(&dcCanvas);
        const COLORREF crAdvert = nTab == CAdCombatInfoView::TAB_ADVERT ? 7247935 : 6253603;
        const COLORREF crBoard = nTab == CAdCombatInfoView::TAB_BOARD ? 7247935 : 6253603;
        EXPECT_EQ(dcCanvas.GetPixel(x0 + 3, 3), crAdvert);
        EXPECT_EQ(dcCanvas.GetPixel(x1 + 3, 3), crBoard);
        EXPECT_EQ(dcCanvas.GetPixel(xEnd + 20, 3), 7636537u);  // the strip beyond the tabs
        // Where the tabs overlap at their feet the selected one lies on top.
        EXPECT_EQ(dcCanvas.GetPixel(x1 - 6, 24), nTab == CAdCombatInfoView::TAB_BOARD ? crBoard : crAdvert);
    }
}

TEST_F(AdCombatInfoViewTest, StartTakesThePostedAdvertAddress)
{
    Open(0, 0, 0);
    EXPECT_FALSE(m_pView->GetAdvertPage().GetBusy());
    // Until release() this pointer would free the buffer itself. The 32 bytes hold the 26
    // characters and their end.
    AdvertUrlPtr pszUrl(new char[32]);
    std::snprintf(pszUrl.get(), 32, "http://127.0.0.1:9/ad.html");
    // Handled at once, as its post would be: the view owns the address now.
    m_pView->SendMessage(WM_GAME_START, reinterpret_cast<WPARAM>(pszUrl.release()), 0);
    EXPECT_TRUE(m_pView->GetAdvertPage().GetBusy());
    // The message also rebuilds the board: four rows after the second start, not eight.
    EXPECT_EQ(m_pView->GetBoard().GetItemCount(), 4);
}

}  // namespace
