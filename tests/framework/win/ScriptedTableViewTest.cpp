// The scripted pack of the engine's own tests run in the real table view:
// the view attaches the scene, which loads the pack and starts the opening
// script; frames run from the frame timer on an injected clock and each is
// painted into a bitmap, where the picture and the plane must show where
// the scripts put them, at twice the logical size.

#include "engine/EngineClock.h"
#include "engine/ResourceManager.h"
#include "engine/SceneRenderer.h"
#include "framework/FrameworkMessages.h"
#include "framework/GameDoc.h"
#include "framework/win/GameTableView.h"
#include "tests/framework/win/WindowPump.h"
#include "tests/script/ScriptedScene.h"

#include <gtest/gtest.h>

namespace {

UINT g_nNow = 0;
UINT TestClock()
{
    return g_nNow;
}

const int kScale = 2;

// On an 80 x 60 logical screen, black, the opening script started with the game.
class CViewScriptedScene : public CScriptedScene {
public:
    void ConfigureScreen() override { SetLogicalScreen(80, 60, 1); }
    void InitScene() override
    {
        GetRenderer()->SetFillColor(0);
        InvalidateAll();
    }
    void OnGameBegin() override { m_nStartResult = StartOpening(); }
    void Update() override { ++m_nFrames; }
    int m_nStartResult = 0;
    int m_nFrames = 0;
};

class CScriptedTableView : public CGameTableView {
    DECLARE_DYNCREATE(CScriptedTableView)
};
IMPLEMENT_DYNCREATE(CScriptedTableView, CGameTableView)

class ScriptedTableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteScriptPack(kScriptPackFile, kOpeningScripts));
        ResourceManager::Instance().SetSoundSystem(&m_sound);
        g_nNow = kScriptStartTime;
        SetEngineClockSource(TestClock);
        UpdateEngineClock();   // the script starts before the first frame tick reads the clock
        m_pView = OpenFirstView<CScriptedTableView>(m_template, 440, 360);
        ASSERT_NE(m_pView, nullptr);
        m_pFrame = m_pView->GetParentFrame();
        m_pFrame->ShowWindow(SW_SHOWNOACTIVATE);   // frames are presented only while it shows
        SizeClient(80 * kScale, 60 * kScale);
    }
    void TearDown() override
    {
        if (m_pFrame)
            m_pFrame->DestroyWindow();
        SetEngineClockSource(nullptr);
        ResourceManager::Instance().SetSoundSystem(&GetSystemSound());
        remove(kScriptPackFile);
    }
    // The view's client area of exactly that size, whatever its border.
    void SizeClient(int nWidth, int nHeight)
    {
        CRect window, client;
        m_pView->GetWindowRect(&window);
        m_pView->GetClientRect(&client);
        m_pView->SetWindowPos(nullptr, 0, 0, nWidth + window.Width() - client.Width(),
                              nHeight + window.Height() - client.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }

    CSingleDocTemplate m_template{128, RUNTIME_CLASS(CGameDoc), RUNTIME_CLASS(CFrameWnd),
                                  RUNTIME_CLASS(CScriptedTableView)};
    CWaveRecorder m_sound;
    CViewScriptedScene m_scene;
    CWnd* m_pFrame = nullptr;
    CScriptedTableView* m_pView = nullptr;
};

// A 32-bit top-down bitmap in a memory DC, painted by the view.
class CPaintTarget {
public:
    CPaintTarget(int nWidth, int nHeight) : m_nWidth(nWidth), m_nHeight(nHeight)
    {
        m_dc.CreateCompatibleDC(nullptr);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = nWidth;
        info.bmiHeader.biHeight = -nHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_hBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_pBits), nullptr, 0);
        m_hOld = m_dc.SelectObject(m_hBitmap);
    }
    ~CPaintTarget()
    {
        m_dc.SelectObject(m_hOld);
        DeleteObject(m_hBitmap);
    }
    CPaintTarget(const CPaintTarget&) = delete;
    CPaintTarget& operator=(const CPaintTarget&) = delete;

    CDC* GetDC() { return &m_dc; }
    RECT Find(uint32_t nPixel) const { return FindPixels(m_pBits, m_nWidth, m_nHeight, m_nWidth, nPixel); }
    bool IsValid() const { return m_hBitmap && m_pBits; }

private:
    int m_nWidth;
    int m_nHeight;
    CDC m_dc;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
    uint32_t* m_pBits = nullptr;
};

RECT Scaled(const RECT& rc)
{
    return RECT{ rc.left * kScale, rc.top * kScale, rc.right * kScale, rc.bottom * kScale };
}

TEST_F(ScriptedTableViewTest, ThePackedScriptsDriveThePaintedView)
{
    CRect client;
    m_pView->GetClientRect(&client);
    ASSERT_EQ(client.Width(), 80 * kScale);
    ASSERT_EQ(client.Height(), 60 * kScale);
    ASSERT_EQ(m_pView->AttachEngine(&m_scene), 1);
    m_pView->SendMessage(WM_GAME_START, 0, 0);
    ASSERT_EQ(m_scene.m_nPackEntries, 2);
    ASSERT_EQ(m_scene.m_nStartResult, SCRIPT_SUSPENDED);

    CPaintTarget target(client.Width(), client.Height());
    ASSERT_TRUE(target.IsValid());
    for (const ScriptedFrame& frame : kScriptedFrames) {
        g_nNow = kScriptStartTime + frame.nTime;
        const int nFrames = m_scene.m_nFrames;
        m_pView->SendMessage(WM_TIMER, CGameTableView::kFrameTimerId, 0);
        ASSERT_EQ(m_scene.m_nFrames, nFrames + 1) << frame.nTime;
        m_pView->OnDraw(target.GetDC());
        const RECT rcPicture = target.Find(kPicturePixel);
        const RECT rcPlane = target.Find(kPlanePixel);
        EXPECT_TRUE(SameRect(rcPicture, Scaled(frame.rcPicture)))
            << frame.nTime << " ms: picture at " << rcPicture.left << "," << rcPicture.top << " - " << rcPicture.right
            << "," << rcPicture.bottom;
        EXPECT_TRUE(SameRect(rcPlane, Scaled(frame.rcPlane)))
            << frame.nTime << " ms: plane at " << rcPlane.left << "," << rcPlane.top << " - " << rcPlane.right << ","
            << rcPlane.bottom;
    }
    EXPECT_EQ(m_scene.m_pScripts->GetInterpreter().GetRunningCount(), 0);
    ASSERT_EQ(m_sound.m_played.size(), 1u);
}

}  // namespace
