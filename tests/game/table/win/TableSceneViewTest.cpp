// The table scene inside the framework's table view: set-up through the
// view's start message, frames painted into the window, and the countdown
// timer of the hosting window.

#include "../TableFakes.h"

#include <gtest/gtest.h>

#include "framework/FrameworkMessages.h"
#include "framework/GameDoc.h"
#include "framework/win/GameTableView.h"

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
    int m_nCountdownTicks = 0;
};

// Within one or two steps per channel: drawing into a plane mixes once more.
bool Near(uint32_t a, uint32_t b)
{
    for (int nShift = 0; nShift < 24; nShift += 8)
        if (abs(static_cast<int>((a >> nShift) & 0xFF) - static_cast<int>((b >> nShift) & 0xFF)) > 2)
            return false;
    return true;
}

template <class Condition> bool PumpUntil(Condition done, DWORD nLimit = 3000)
{
    const DWORD nStart = GetTickCount();
    while (!done()) {
        if (GetTickCount() - nStart > nLimit)
            return false;
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
    }
    return true;
}

class TableSceneViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResourceManager::Instance().SetSoundSystem(&m_sounds);
        ResourceManager::Instance().SetAlerts(&m_sounds);
        RegisterTablePictures(m_images);
        CDocument* pDoc = m_template.OpenDocumentFile(nullptr, FALSE);
        ASSERT_NE(pDoc, nullptr);
        POSITION pos = pDoc->GetFirstViewPosition();
        m_pView = dynamic_cast<CGameTableView*>(pDoc->GetNextView(pos));
        ASSERT_NE(m_pView, nullptr);
        m_pFrame = m_pView->GetParentFrame();
        m_pFrame->SetWindowPos(nullptr, 0, 0, 1040, 800, SWP_NOZORDER | SWP_NOACTIVATE);
        m_pFrame->ShowWindow(SW_SHOWNOACTIVATE);
    }
    void TearDown() override
    {
        if (m_pFrame)
            m_pFrame->DestroyWindow();
        ResourceManager::Instance().SetSoundSystem(&GetSystemSound());
        ResourceManager::Instance().SetAlerts(&GetSystemResourceAlerts());
    }
    // The view's painting into a 32-bit picture of its client size.
    std::vector<uint32_t> Paint(CRect& client)
    {
        m_pView->GetClientRect(&client);
        CDC dc;
        EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = client.Width();
        info.bmiHeader.biHeight = -client.Height();
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* pBits = nullptr;
        HBITMAP hBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
        std::vector<uint32_t> pixels;
        if (!hBitmap)
            return pixels;
        HGDIOBJ hOld = dc.SelectObject(hBitmap);
        m_pView->OnDraw(&dc);
        GdiFlush();
        const uint32_t* p = static_cast<const uint32_t*>(pBits);
        pixels.assign(p, p + client.Width() * client.Height());
        dc.SelectObject(hOld);
        DeleteObject(hBitmap);
        return pixels;
    }

    CTableSoundRecorder m_sounds;
    CTestImages m_images;
    CFakeTableApp m_app;
    CTickCountingScene m_scene{ &m_app };
    CSingleDocTemplate m_template{ 128, RUNTIME_CLASS(CGameDoc), RUNTIME_CLASS(CFrameWnd),
                                   RUNTIME_CLASS(CGameTableView) };
    CWnd* m_pFrame = nullptr;
    CGameTableView* m_pView = nullptr;
};

}  // namespace

TEST_F(TableSceneViewTest, TheSceneSetsUpDrawsIntoTheWindowAndRunsItsCountdownTimer)
{
    ASSERT_EQ(m_pView->AttachEngine(&m_scene), 1);
    m_pView->SendMessage(WM_GAME_START, 0, 0);
    ASSERT_TRUE(m_scene.IsInitialised());
    ASSERT_NE(m_scene.GetOwnSeat(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return m_scene.GetPresented() != nullptr; }));
    PumpUntil([] { return false; }, 200);   // a few frames

    CRect client;
    const std::vector<uint32_t> pixels = Paint(client);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(client.Width() * client.Height()));
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * client.Width() + x] & 0xFFFFFF; };
    EXPECT_EQ(at(5, 5), TablePictureColour("大字牌桌面") & 0xFFFFFF);
    EXPECT_TRUE(Near(at(client.Width() / 2, client.Height() / 2 - 120), TablePictureColour("logo1")));
    EXPECT_FALSE(Near(TablePictureColour("大字牌桌面"), TablePictureColour("logo1")));
    EXPECT_EQ(m_scene.GetViewWidth(), client.Width());

    m_scene.StartCountdownTimer(20);
    EXPECT_TRUE(PumpUntil([&] { return m_scene.m_nCountdownTicks >= 2; }));
    m_scene.KillCountdownTimer();
    PumpUntil([] { return false; }, 60);   // a tick already posted may still arrive
    const int nTicks = m_scene.m_nCountdownTicks;
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(m_scene.m_nCountdownTicks, nTicks);
}
