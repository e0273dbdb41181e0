#pragma once
// Test helper: a resource pack holding a picture and two scripts, written by
// the asset tool's pack writer; an engine core whose script host runs them;
// and what its presented frames must show while they run.
//
// 开场 makes the picture 红块 (8 x 6, red) and a 10 x 4 green plane, shows
// them at (20, 15) and (60, 45), waits 60 ms, moves the picture 10 to the
// right, plays 叮.wav, starts 移动 (which moves the plane to (15, 45)), waits
// 60 ms more and moves the picture to (40, 30).

#include "assets/PackWriter.h"
#include "assets/PictureMaker.h"
#include "engine/FrameSurface.h"
#include "engine/GameBase.h"
#include "engine/PpsDecoder.h"
#include "engine/SoundSystem.h"
#include "script/ScriptWorldHost.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

const char* const kScriptPackFile = "scripted_scene_test.kzr";
const char* const kOpeningScript = "开场";

const char* const kOpeningScripts =
    "// 开场: the picture and the plane, moved on after each wait\r\n"
    "脚本开始 开场();\r\n"
    "  图 = 创建图片(红块);\r\n"
    "  平面 = 创建平面(10, 4, 红黄绿(0, 255, 0));\r\n"
    "  操作实体(图, 坐标, 20, 15, 显示);\r\n"
    "  操作实体(平面, 坐标, 60, 45, 显示);\r\n"
    "  等待(60);\r\n"
    "  操作实体(图, 位移, 10, 0);\r\n"
    "  播放音效(叮.wav);\r\n"
    "  触发脚本(移动, 平面);\r\n"
    "  等待(60);\r\n"
    "  操作实体(图, 坐标, 40, 30);\r\n"
    "脚本结束;\r\n"
    "脚本开始 移动(p);\r\n"
    "  操作实体(p, 坐标, -5 + 20, 45);\r\n"
    "脚本结束;\r\n";

// Canvas pixels (B, G, R, A from the low byte) of the two colours.
const uint32_t kPicturePixel = 0xFFFF0000;   // red
const uint32_t kPlanePixel = 0xFF00FF00;     // green

// Where the picture and the plane show at a frame time (empty: not shown).
struct ScriptedFrame
{
    unsigned nTime;
    RECT rcPicture;
    RECT rcPlane;
};

// Frames 30 ms apart from the start (time 0 here, kScriptStartTime on the
// engine clock): each wait ends at the first
// frame at least 60 ms after it began, and what its script then does shows
// in that frame.
const unsigned kScriptStartTime = 1000;
const ScriptedFrame kScriptedFrames[] = {
    { 0, { 16, 12, 24, 18 }, { 55, 43, 65, 47 } },
    { 30, { 16, 12, 24, 18 }, { 55, 43, 65, 47 } },
    { 60, { 26, 12, 34, 18 }, { 10, 43, 20, 47 } },
    { 90, { 26, 12, 34, 18 }, { 10, 43, 20, 47 } },
    { 120, { 36, 27, 44, 33 }, { 10, 43, 20, 47 } },
    { 150, { 36, 27, 44, 33 }, { 10, 43, 20, 47 } },
};

inline ByteVector TextBytes(const char* pszText)
{
    return ByteVector(pszText, pszText + strlen(pszText));
}

// A one-frame true-colour picture of one opaque colour.
inline ByteVector SolidPicture(uint16_t nWidth, uint16_t nHeight, uint32_t nPixel)
{
    EngineImage picture;
    MakeBlankPicture(picture, nWidth, nHeight, 1, 0);
    for (uint32_t i = 0; i + 4 <= picture.m_nPixelBytes; i += 4)
        memcpy(picture.m_pPixels + i, &nPixel, 4);
    return EncodePps(picture, PPS_RLE);
}

// Writes the pack of the picture and the scripts text; false when it cannot.
inline bool WriteScriptPack(const char* pszPath, const char* pszScripts)
{
    CPackWriter pack;
    pack.Add("pictures/红块.pps", SolidPicture(8, 6, kPicturePixel));
    pack.Add("开场.kzs", TextBytes(pszScripts));
    const ByteVector bytes = pack.Write();
    FILE* pFile = fopen(pszPath, "wb");
    if (!pFile)
        return false;
    const bool bWritten = fwrite(bytes.data(), 1, bytes.size(), pFile) == bytes.size();
    return fclose(pFile) == 0 && bWritten;
}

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

// A scene that makes the script host and loads the pack (preloaded, so its
// scripts are compiled now) with its resources.
class CScriptedScene : public CGameBase
{
public:
    void CreateScriptHost() override { m_pScripts = InstallScriptHost(*this); }
    void LoadResources() override { m_nPackEntries = LoadResourcePack(m_strPack.c_str(), 1, nullptr); }
    int StartOpening() { return m_pScripts->GetInterpreter().RunScript(kOpeningScript, ""); }
    // The statistics box's text; the box itself is deleted at once.
    std::string TakeSystemInfo()
    {
        ShowSystemInfo();
        GetGameWorld().DeleteEntity(m_nPopupPlane);
        return m_strPopup;
    }
    int BuildPopup(PopupRequest& request) override
    {
        m_strPopup = request.m_szText;
        m_nPopupPlane = request.m_nPlaneId;
        return CGameBase::BuildPopup(request);
    }

    std::string m_strPack = kScriptPackFile;
    CScriptWorldHost* m_pScripts = nullptr;
    int m_nPackEntries = -1;
    std::string m_strPopup;
    UINT m_nPopupPlane = 0;
};

// The tail of the statistics box's text: the loaded and the running scripts.
inline std::string ScriptCountsText(int nLoaded, int nRunning)
{
    return " 加载脚本：<color=255>" + std::to_string(nLoaded) + "<color=16777215;break> 运行脚本：<color=255>" +
           std::to_string(nRunning) + "<color=16777215;break>";
}

inline bool EndsWith(const std::string& str, const std::string& strTail)
{
    return str.size() >= strTail.size() && str.compare(str.size() - strTail.size(), strTail.size(), strTail) == 0;
}

// Each colour channel within 2 of the other's (planes blend opaque pixels
// at 255/256).
inline bool NearPixel(uint32_t a, uint32_t b)
{
    for (int nShift = 0; nShift < 24; nShift += 8) {
        const int d = static_cast<int>((a >> nShift) & 0xFF) - static_cast<int>((b >> nShift) & 0xFF);
        if (d > 2 || d < -2)
            return false;
    }
    return true;
}

// The bounding box of the pixels near one colour (alpha ignored) in 32-bit
// rows; empty when there is none.
inline RECT FindPixels(const uint32_t* pPixels, int nWidth, int nHeight, int nPitchPixels, uint32_t nPixel)
{
    RECT rc = { nWidth, nHeight, 0, 0 };
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            if (NearPixel(pPixels[y * nPitchPixels + x], nPixel)) {
                rc.left = x < rc.left ? x : rc.left;
                rc.top = y < rc.top ? y : rc.top;
                rc.right = x + 1 > rc.right ? x + 1 : rc.right;
                rc.bottom = y + 1 > rc.bottom ? y + 1 : rc.bottom;
            }
    return rc.right > rc.left ? rc : RECT{ 0, 0, 0, 0 };
}

inline bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
