// The table scene inside the framework's table view, on the generated
// pack: set-up through the view's start message, frames painted into the
// window, and the countdown timer of the hosting window.

#include "../TableFakes.h"

#include <gtest/gtest.h>

#include "framework/FrameworkMessages.h"
#include "framework/GameDoc.h"
#include "framework/win/GameTableView.h"
#include "game/win/TableView.h"
#include "tests/framework/win/WindowPump.h"

namespace {

// Counts the countdown timer's ticks.
class CTickCountingScene : public CTableScene
{
public:
    using CTableScene::CTableScene;
    void OnTimer(UINT nId) override
    {
        if (nId == COUNTDOWN_TIMER_ID)
            ++m_nCountdownTicks;
        CTableScene::OnTimer(nId);
    }
    void ShowRunningCountdown() { ShowCountdown(); }
    int m_nCountdownTicks = 0;
};

class TableSceneViewTest : public ::testing::Test
{
protected:
    explicit TableSceneViewTest(const CRuntimeClass* pView = RUNTIME_CLASS(CGameTableView))
        : m_template(128, RUNTIME_CLASS(CGameDoc), RUNTIME_CLASS(CFrameWnd), pView)
    {
    }
    void SetUp() override
    {
        ResourceManager::Instance().SetSoundSystem(&m_sounds);
        ResourceManager::Instance().SetAlerts(&m_sounds);
        m_pView = OpenFirstView<CGameTableView>(m_template, 1040, 800);
        ASSERT_NE(m_pView, nullptr);
        m_pFrame = m_pView->GetParentFrame();
        m_pFrame->ShowWindow(SW_SHOWNOACTIVATE);
    }
    void TearDown() override
    {
        if (m_pFrame)
            m_pFrame->DestroyWindow();
        ResourceManager::Instance().SetSoundSystem(&GetSystemSound());
        ResourceManager::Instance().SetAlerts(&GetSystemResourceAlerts());
    }
    CTableSoundRecorder m_sounds;
    CFakeTableApp m_app;
    CTickCountingScene m_scene{ &m_app };
    CSingleDocTemplate m_template;
    CWnd* m_pFrame = nullptr;
    CGameTableView* m_pView = nullptr;
};

// The game's own table pane.
class TablePaneTest : public TableSceneViewTest
{
protected:
    TablePaneTest() : TableSceneViewTest(RUNTIME_CLASS(CTableView)) {}
};

}  // namespace

TEST_F(TablePaneTest, AClosedTableStopsTheCountdown)
{
    ASSERT_EQ(m_pView->AttachEngine(&m_scene), 1);
    m_pView->SendMessage(WM_GAME_START, 0, 0);
    ASSERT_TRUE(m_scene.IsInitialised());
    m_scene.ShowRunningCountdown();
    ASSERT_TRUE(m_scene.IsCountdownShown());
    m_pView->OnTableClosed();   // as the frame ends the table on a lost connection
    EXPECT_FALSE(m_scene.IsCountdownShown());
    PumpFor(60);   // a tick already posted may still arrive
    const int nTicks = m_scene.m_nCountdownTicks;
    PumpFor(1200);
    EXPECT_EQ(m_scene.m_nCountdownTicks, nTicks);
}

TEST_F(TableSceneViewTest, TheSceneSetsUpDrawsIntoTheWindowAndRunsItsCountdownTimer)
{
    ASSERT_EQ(m_pView->AttachEngine(&m_scene), 1);
    m_pView->SendMessage(WM_GAME_START, 0, 0);
    ASSERT_TRUE(m_scene.IsInitialised());
    ASSERT_NE(m_scene.GetOwnSeat(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return m_scene.GetPresented() != nullptr; }, 3000));
    PumpFor(200);   // a few frames

    // The window shows the presented frame of the pack's pictures.
    CRect client;
    m_pView->GetClientRect(&client);
    const std::vector<uint32_t> pixels = PaintView(*m_pView, client.Width(), client.Height());
    ASSERT_EQ(pixels.size(), static_cast<size_t>(client.Width() * client.Height()));
    const CFrameSurface* pFrame = m_scene.GetPresented();
    ASSERT_EQ(pFrame->GetWidth(), client.Width());
    ASSERT_EQ(pFrame->GetHeight(), client.Height());
    const int w = client.Width(), h = client.Height();
    const POINT points[] = { { 5, 5 }, { w / 2, h / 2 }, { w / 2, h - 20 }, { 20, h / 2 }, { w - 40, h - 15 } };
    for (const POINT& pt : points)
        EXPECT_EQ(pixels[static_cast<size_t>(pt.y) * w + pt.x] & 0xFFFFFF, pFrame->GetPixel(pt.x, pt.y) & 0xFFFFFF)
            << pt.x << "," << pt.y;
    EXPECT_NE(pFrame->GetPixel(5, 5) & 0xFFFFFF, 0u);   // the felt
    EXPECT_NE(pFrame->GetPixel(w / 2, h / 2), pFrame->GetPixel(5, 5));   // the wall over it
    EXPECT_TRUE(m_sounds.m_alerts.empty());

    m_scene.StartCountdownTimer(20);
    EXPECT_TRUE(PumpUntil([&] { return m_scene.m_nCountdownTicks >= 2; }));
    m_scene.KillCountdownTimer();
    PumpFor(60);   // a tick already posted may still arrive
    const int nTicks = m_scene.m_nCountdownTicks;
    PumpFor(200);
    EXPECT_EQ(m_scene.m_nCountdownTicks, nTicks);
}
