/*
 * Lets a table scene run without a window, server or sound device. The fakes answer with fixed
 * values and append what the scene asks for to public lists, which a test reads or clears
 * directly. StartTableScene takes a scene through its start calls and, when given images, swaps in
 * the solid-colour pictures at the one point where they replace the loaded ones. The picture list
 * is shared by registration and colour lookup, so a test can tell from a pixel which picture was
 * drawn.
 */
#pragma once
// Fakes around the table scene, for its tests and its benchmark: the
// window host, the application, a recorder of the sounds played, and the
// pictures the scene names as small solid-colour files.

#include "game/table/TableScene.h"

#include "engine/ResourceServices.h"
#include "engine/SoundSystem.h"
#include "tests/engine/TestImages.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Both lists are logs: killing a timer adds its id to m_killed and leaves its entry in m_timers,
// so a timer still running has to be worked out from the two together.
class CFakeTableHost : public IGameHost
{
public:
    void KillTimers() override {}
    void ShowChatText(const char*) override {}
    void SetCursorPos(int, int) override {}
    int IsMainWindowVisible() override { return 1; }
    void CloseGame() override {}
    int SetGameTimer(UINT nId, UINT nMs) override { m_timers.push_back({ nId, nMs }); return 1; }
    void KillGameTimer(UINT nId) override { m_killed.push_back(nId); }

    std::vector<std::pair<UINT, UINT>> m_timers;
    std::vector<UINT> m_killed;
};

// Plays both the application and its request sender, since GetRequests returns the object itself.
// Tests change the public fields to choose the chair, screen or look-on state, and the getters
// read them at the time of the call.
class CFakeTableApp : public ITableSceneHost, public ITableRequests
{
public:
    CFakeTableApp()
    {
        for (int i = 0; i < 4; ++i) {
            // User ids follow the chair, 100 to 103, and agree with GetUserID, which adds m_nChair
            // to 100.
            m_players[i].nUserId = 100 + i;
            snprintf(m_players[i].szName, sizeof(m_players[i].szName), "player%d", i);
        }
        // The values are assigned in the order in which GameSettings declares its members; a
        // change of that order changes what they set.
        m_settings = { 1, 0, 0, 0, 1 };
    }
    int GetUserID() const override { return 100 + m_nChair; }
    int GetRoomID() const override { return 7; }
    int GetTableNO() const override { return 3; }
    int GetChairNO() const override { return m_nChair; }
    int IsLookOn() const override { return m_bLookOn; }
    int IsResumingGame() const override { return 0; }
    uint32_t GetRoomFlags() const override { return 0; }
    const UserRecord* GetPlayerRecord(int nChair) const override
    {
        // A chair outside 0 to 3 gives null, so the array is not read past its ends.
        return nChair >= 0 && nChair < 4 ? &m_players[nChair] : nullptr;
    }
    int GetPlayerGender(int nChair) const override { return nChair == 1; }
    GameSettings& GetSettings() override { return m_settings; }
    int IsSmallScreen() const override { return m_bSmall; }
    void GetScreenSize(int& w, int& h) const override { w = m_nScreenWidth; h = m_nScreenHeight; }
    const char* GetProgramFolder() const override { return "C:\\vmbq\\"; }
    void ShowChatText(const char* psz) override { m_chat.push_back(psz); }
    void BringToFront() override { ++m_nFront; }
    CGameInfo& GetGameInfo() override { return m_info; }
    void ReleaseNextNotification() override {}
    ITableRequests& GetRequests() override { return *this; }
    void PlayGameSound(int, int) override {}
    int OnNetworkError(int) override { return 0; }

    // Requests succeed at once and send nothing. Where an answer number is expected it is 10,
    // either returned or stored in n, and the CString is left as the caller passed it.
    uint32_t ReqDiscard(CString&, const int*, int) override { return 10; }
    BOOL Req229000(CString&) override { return 1; }
    BOOL ReqPeng(CString&, int, int, int, int, uint32_t& n) override { n = 10; return 1; }
    BOOL ReqPass(CString&, int, int) override { return 1; }
    BOOL ReqChi(CString&, int, int, int, int, int, uint32_t& n) override { n = 10; return 1; }
    BOOL ReqGang(CString&, uint32_t, int, int, const int (&)[3], uint32_t& n) override { n = 10; return 1; }
    uint32_t ReqHu(CString&, int, int) override { return 10; }
    BOOL ReqSeeCards(CString&) override { return 1; }
    BOOL ReqCard(CString&, int, uint32_t& n) override { n = 10; return 1; }
    uint32_t SendGameData(CString&, int, int, const void*, int) override { return 0; }

    int m_nChair = 0;
    int m_bLookOn = 0;
    int m_bSmall = 0;
    int m_nScreenWidth = 1024;
    int m_nScreenHeight = 600;
    int m_nFront = 0;
    UserRecord m_players[4] = {};
    GameSettings m_settings;
    CGameInfo m_info;
    std::vector<std::string> m_chat;
};

// Wave files asked for, and messages the resource manager would show.
class CTableSoundRecorder : public ISoundSystem, public IResourceAlerts
{
public:
    // The path is copied into a string, so the record outlives the caller's buffer.
    int PlayWaveFile(const char* pszPath) override { m_played.push_back(pszPath); return 1; }
    void* OpenLibrary(const char*) override { return nullptr; }
    void* FindLibraryEntry(void*, const char*) override { return nullptr; }
    void CloseLibrary(void*) override {}
    void* MainWindow() override { return nullptr; }
    const void* FindModuleResource(int, const char*, uint32_t* pnSize) override { *pnSize = 0; return nullptr; }
    int PlayWaveResource(int) override { return 0; }
    uint32_t SendMci(const char*, char*, int) override { return 1; }
    CString ShortPath(const char*) override { return CString(); }
    void ShowMessage(const char* psz) override { m_alerts.push_back(psz); }
    // Does nothing, so that a fatal message is recorded in m_alerts and the test can go on to
    // check it.
    void EndProcess(int) override {}

    std::vector<std::string> m_played;
    std::vector<std::string> m_alerts;
};

// Every picture the scene names, with the sizes the table's layout assumes.
struct TablePicture {
    const char* pszName;
    int nWidth, nHeight;
};
// The list is built on the first call and shared by all users of the header. Its order matters,
// because a picture's colour comes from its position: an insertion shifts the colours of all later
// entries.
inline const std::vector<TablePicture>& TablePictures()
{
    static const std::vector<TablePicture> pictures = {
        { "长牌牌面", 26 * 35, 80 }, { "牌面竖", 80, 26 * 35 }, { "牌背", 25, 80 }, { "提示框", 120, 40 },
        { "logo1", 440, 277 }, { "光晕", 30, 86 }, { "等待操作", 100, 30 }, { "托管中", 160, 45 },
        { "基础分基础银数字", 200, 40 }, { "结算框", 500, 360 }, { "结果框关闭按钮", 60, 30 },
        { "结果框继续按钮", 60, 30 }, { "荒庄", 120, 80 }, { "胡效果", 120, 80 }, { "开始按钮", 90, 40 },
        { "请求看牌", 80, 30 }, { "排序按钮", 60, 24 }, { "托管按钮", 60, 24 }, { "截图按钮", 60, 24 },
        { "普通话按钮", 60, 24 }, { "苍屿话按钮", 60, 24 }, { "过吃碰杠胡消", 168, 51 }, { "岚川数字1", 200, 30 },
        { "岚川数字2", 200, 30 }, { "岚川数字3", 200, 30 }, { "结果框胡单元数字", 130, 16 },
        { "结果框胡总数字", 190, 20 }, { "准备", 50, 30 }, { "庄", 30, 30 }, { "断线", 40, 30 },
        { "大字牌桌面", 64, 64 }, { "大字牌技能栏左", 20, 60 }, { "大字牌技能栏右", 20, 60 },
        { "大字牌技能栏中", 40, 60 },
    };
    return pictures;
}

// The solid colour (a canvas pixel, opaque) RegisterPictures gives a picture.
inline uint32_t TablePictureColour(const char* pszName)
{
    // Each entry adds 5 to red, 3 to green and 1 to blue, so the first picture is 0xFF254381. Over
    // the 34 entries red reaches 202, green 166 and blue 162; no byte overflows into the next, and
    // all colours differ.
    uint32_t nColor = 0x00204080;
    for (const TablePicture& picture : TablePictures()) {
        nColor += 0x00050301;
        if (strcmp(picture.pszName, pszName) == 0)
            return 0xFF000000u | nColor;
    }
    // An unknown name gives 0, which no listed picture can have, as their top byte is 0xFF.
    return 0;
}

// Registers every table picture but the one left out, which also leaves
// the resource manager (a pack loaded before may have had it).
inline void RegisterTablePictures(CTestImages& images, const char* pszLeftOut = nullptr)
{
    for (const TablePicture& picture : TablePictures())
        if (!pszLeftOut || strcmp(picture.pszName, pszLeftOut) != 0)
            images.Add(picture.pszName, picture.nWidth, picture.nHeight, 1, TablePictureColour(picture.pszName));
    // Skipping the picture above is not enough when the manager already holds one by that name; an
    // id of 0 means there is none to remove.
    if (pszLeftOut)
        if (const uint32_t nId = ResourceManager::Instance().FindImage(pszLeftOut))
            ResourceManager::Instance().RemoveResource(nId);
}

// The table view's calling order up to the first round; 0 when Init
// refuses. With images, the table's pictures are registered over those of
// the pack, right after the resources load.
inline int StartTableScene(CTableScene& scene, IGameHost& host, int nWidth, int nHeight,
                           CTestImages* pImages = nullptr, const char* pszLeftOut = nullptr)
{
    // The host is set before Init, and a refused Init ends the start before any later step runs.
    scene.SetHost(&host);
    if (scene.Init() != 1)
        return 0;
    scene.InitParams();
    scene.ConfigureScreen();
    scene.SystemInit();
    scene.InitScreen(nWidth, nHeight);
    scene.LoadCursors();
    scene.LoadResources();
    if (pImages) {
        // Registering before LoadResources would let the pack's pictures replace these, so it
        // happens after. Frames the scene has already fetched still have to be fetched again
        // below.
        RegisterTablePictures(*pImages, pszLeftOut);
        // LoadResources took the felt and the bar's pieces from the pack.
        scene.SetBackgroundImage(scene.GetImageFrame("大字牌桌面", 0));
        const char* const apszPieces[] = { "大字牌技能栏左", "大字牌技能栏右", "大字牌技能栏中" };
        // The loop stops at the bar's own item count as well as at the three names, and is skipped
        // when there is no bar.
        for (int i = 0; scene.m_pSkillBar && i < scene.m_pSkillBar->m_nCount && i < 3; ++i)
            static_cast<ImageFrameRef*>(scene.m_pSkillBar->m_pItems)[i] = scene.GetImageFrame(apszPieces[i], 0);
    }
    // The scene is set up after the swap, so that what it looks up from here on comes from the
    // test pictures.
    scene.InitScene();
    scene.OnGameBegin();
    return 1;
}
