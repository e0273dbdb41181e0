// Scripts from a resource pack running in an engine core: loaded through the
// resource manager, started, driving a picture and a plane over timed waits,
// playing a sound and starting another script, checked in every presented
// frame; and a pack whose script does not compile.

#include "ScriptedScene.h"

#include "engine/ResourceManager.h"
#include "engine/SceneRenderer.h"
#include "engine/SoundSystem.h"
#include "tests/engine/WorldFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CVisibleHost : public IGameHost
{
public:
    void KillTimers() override {}
    void ShowChatText(const char*) override {}
    void SetCursorPos(int, int) override {}
    int IsMainWindowVisible() override { return 1; }
    void CloseGame() override {}
};

// Wave playback that notes what it was asked to play; nothing else exists.
class CWaveRecorder : public ISoundSystem
{
public:
    void* OpenLibrary(const char*) override { return nullptr; }
    void* FindLibraryEntry(void*, const char*) override { return nullptr; }
    void CloseLibrary(void*) override {}
    void* MainWindow() override { return nullptr; }
    const void* FindModuleResource(int, const char*, uint32_t*) override { return nullptr; }
    int PlayWaveFile(const char* pszPath) override
    {
        m_played.push_back(pszPath);
        return 1;
    }
    int PlayWaveResource(int) override { return 0; }
    uint32_t SendMci(const char*, char*, int) override { return 263; }
    CString ShortPath(const char*) override { return CString(); }

    std::vector<std::string> m_played;
};

class CRecordingAlerts : public IResourceAlerts
{
public:
    void ShowMessage(const char* pszText) override { m_messages.push_back(pszText); }
    void EndProcess(int nExitCode) override { m_exitCodes.push_back(nExitCode); }
    std::vector<std::string> m_messages;
    std::vector<int> m_exitCodes;
};

struct ScriptedEngineTest : ::testing::Test
{
    ScriptedEngineTest()
    {
        ResourceManager::Instance().SetSoundSystem(&m_sound);
        ResourceManager::Instance().SetAlerts(&m_alerts);
        m_scene.GetSoundPlayer().SetSoundFolder("snd\\");
    }
    ~ScriptedEngineTest() override
    {
        if (m_bStarted)
            m_scene.SystemCleanup();
        ResourceManager::Instance().SetAlerts(&GetSystemResourceAlerts());
        ResourceManager::Instance().SetSoundSystem(&GetSystemSound());
        remove(kScriptPackFile);
    }
    // The host protocol up to the start, on an 80 x 60 view.
    void Start(const char* pszScripts)
    {
        ASSERT_TRUE(WriteScriptPack(kScriptPackFile, pszScripts));
        m_scene.SetHost(&m_host);
        m_scene.InitParams();
        m_scene.SystemInit();
        m_bStarted = true;
        m_scene.InitScreen(80, 60);
        m_scene.LoadResources();
        m_scene.GetRenderer()->SetFillColor(0);
        m_scene.InitScene();
    }
    CScriptInterpreter& Interpreter() { return m_scene.m_pScripts->GetInterpreter(); }

    CFakeClock m_clock;
    CWaveRecorder m_sound;
    CRecordingAlerts m_alerts;
    CVisibleHost m_host;
    CScriptedScene m_scene;
    bool m_bStarted = false;
};

TEST_F(ScriptedEngineTest, APackedScriptDrivesThePresentedFrames)
{
    Start(kOpeningScripts);
    ASSERT_EQ(m_scene.m_nPackEntries, 2);
    EXPECT_EQ(m_scene.GetScriptHost(), &Interpreter());
    EXPECT_EQ(Interpreter().GetLoadedCount(), 2);

    CFakeClock::Set(kScriptStartTime);
    EXPECT_EQ(m_scene.StartOpening(), SCRIPT_SUSPENDED);
    EXPECT_EQ(Interpreter().GetRunningCount(), 1);
    CFrameSurface view;
    view.Resize(80, 60);
    for (const ScriptedFrame& frame : kScriptedFrames) {
        CFakeClock::Set(kScriptStartTime + frame.nTime);
        ASSERT_EQ(m_scene.RunFrameTick(), 1) << frame.nTime;
        m_scene.PaintTo(view);
        const RECT rcPicture = FindPixels(view.GetPixels(), 80, 60, 80, kPicturePixel);
        const RECT rcPlane = FindPixels(view.GetPixels(), 80, 60, 80, kPlanePixel);
        EXPECT_TRUE(SameRect(rcPicture, frame.rcPicture))
            << frame.nTime << " ms: picture at " << rcPicture.left << "," << rcPicture.top << " - " << rcPicture.right
            << "," << rcPicture.bottom;
        EXPECT_TRUE(SameRect(rcPlane, frame.rcPlane))
            << frame.nTime << " ms: plane at " << rcPlane.left << "," << rcPlane.top << " - " << rcPlane.right << ","
            << rcPlane.bottom;
    }
    EXPECT_EQ(Interpreter().GetRunningCount(), 0);
    EXPECT_EQ(m_sound.m_played, std::vector<std::string>({ "snd\\叮.wav" }));
    EXPECT_TRUE(m_alerts.m_exitCodes.empty());
}

// The resource manager's fatal path: the box, the full unload and the end
// of the process, after the compiler's error text was queued for the popup.
TEST_F(ScriptedEngineTest, APreloadedScriptThatDoesNotCompileEndsTheProcessThroughTheFatalPath)
{
    Start("脚本开始 好(); 脚本结束; 脚本开始 坏(); x = 1 + 2); 脚本结束;");
    ASSERT_EQ(m_alerts.m_exitCodes, std::vector<int>({ 1 }));
    ASSERT_EQ(m_alerts.m_messages.size(), 1u);
    EXPECT_NE(m_alerts.m_messages[0].find("未能正确的载入,请重新下载游戏!"), std::string::npos);
    EXPECT_EQ(Interpreter().GetLoadedCount(), 1);   // the block before the bad one stays
    MessageRecord text = m_scene.GetGameWorld().PopMessage();
    ASSERT_EQ(text.m_nMessage, 88);
    EXPECT_NE(std::string(static_cast<char*>(text.m_pData)).find("括号"), std::string::npos);
    FreeMessageData(text.m_pData);
}

}  // namespace
