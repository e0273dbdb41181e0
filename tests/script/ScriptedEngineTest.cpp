// Scripts from a resource pack running in an engine core: loaded through the
// resource manager, started, driving a picture and a plane over timed waits,
// playing a sound and starting another script, checked in every presented
// frame; and a pack whose script does not compile.

#include "ScriptedScene.h"

#include "engine/EnginePlatform.h"
#include "engine/EngineSupport.h"
#include "engine/PictureEntity.h"
#include "engine/PlaneEntity.h"
#include "engine/ResourceManager.h"
#include "engine/SceneRenderer.h"
#include "tests/engine/WorldFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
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
    int SetGameTimer(UINT, UINT) override { return 1; }
    void KillGameTimer(UINT) override {}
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
    EXPECT_TRUE(EndsWith(m_scene.TakeSystemInfo(), ScriptCountsText(2, 1))) << m_scene.m_strPopup;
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
    EXPECT_TRUE(EndsWith(m_scene.TakeSystemInfo(), ScriptCountsText(2, 0))) << m_scene.m_strPopup;
    EXPECT_EQ(m_sound.m_played, std::vector<std::string>({ "snd\\叮.wav" }));
    EXPECT_TRUE(m_alerts.m_exitCodes.empty());
}

// The built-ins that need the engine core, on a running one: the view's
// size, planes and pictures, drawing on a plane, loading a picture into one,
// the resource folder and a picture file registered there.
TEST_F(ScriptedEngineTest, BuiltInsReachTheEngineCore)
{
    std::error_code error;
    std::filesystem::create_directories(MakeExePath("scriptres"), error);
    const std::string strPicture = MakeExePath("scriptres\\dyn_pic.pps");
    const ByteVector bytes = SolidPicture(5, 3, kPlanePixel);
    FILE* pFile = OpenEngineFile(strPicture.c_str(), "wb");
    ASSERT_NE(pFile, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), pFile);
    fclose(pFile);
    Start("脚本开始 服务();"
          "  获取当前屏幕大小(); 传入 宽, 高;"
          "  平面 = 创建平面(8, 6, 0); 操作实体(平面, 坐标, 宽, 高); 贴图(平面, 红块, 0, 2, 1);"
          "  图 = 创建图片(没有); 操作图片(图, 载入, 红块); 操作实体(图, 坐标, 1, 2);"
          "  设置资源目录(scriptres); 动态加载(dyn_pic.pps);"
          "  新图 = 创建图片(dyn_pic); 操作实体(新图, 坐标, 3, 4);"
          "脚本结束;");
    EXPECT_EQ(Interpreter().RunScript("服务", ""), SCRIPT_DONE);
    ResourceManager::Instance().SetBaseDir(GetExeFolder());
    EXPECT_EQ(m_scene.GetGameWorld().GetMessageCount(), 0);   // no error text

    // The script's entities, told apart by where it put them.
    CEntity* pPlane = nullptr;
    CEntity* pLoaded = nullptr;
    CEntity* pRegistered = nullptr;
    for (UINT nId = 1; nId < 100; ++nId)
        if (CEntity* pEntity = m_scene.GetEntity(nId)) {
            pPlane = pEntity->GetX() == 80 && pEntity->GetY() == 60 ? pEntity : pPlane;
            pLoaded = pEntity->GetX() == 1 && pEntity->GetY() == 2 ? pEntity : pLoaded;
            pRegistered = pEntity->GetX() == 3 && pEntity->GetY() == 4 ? pEntity : pRegistered;
        }
    ASSERT_NE(pPlane, nullptr);
    ASSERT_NE(pLoaded, nullptr);
    ASSERT_NE(pRegistered, nullptr);
    EXPECT_EQ(pPlane->GetKind(), PAYLOAD_PLANE);
    EXPECT_EQ(pPlane->GetLayer(), 4);
    const uint32_t* pBits = CPlaneEntity(pPlane).GetBits();
    EXPECT_EQ(FindPixels(pBits, 8, 6, 8, kPicturePixel).left, 2);   // drawn from (2, 1), cut at the plane's edge
    EXPECT_EQ(FindPixels(pBits, 8, 6, 8, kPicturePixel).bottom, 6);
    EXPECT_EQ(CPictureEntity(pLoaded).Record()->m_nImageId, ResourceManager::Instance().FindImage("红块"));
    EXPECT_EQ(CPictureEntity(pLoaded).Record()->m_nWidth, 8);   // the entity keeps its size
    const uint32_t nRegistered = ResourceManager::Instance().FindImage("dyn_pic");
    EXPECT_NE(nRegistered, 0u);
    EXPECT_EQ(CPictureEntity(pRegistered).Record()->m_nImageId, nRegistered);
    EXPECT_EQ(pRegistered->GetWidth(), 5);
    ResourceManager::Instance().RemoveResource(nRegistered);
    DeleteEngineFile(strPicture.c_str());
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
