#include "engine/GameBase.h"
#include "engine/ResourceManager.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

void PutU16(std::string& s, unsigned n) { s += char(n & 0xFF); s += char(n >> 8); }
void PutU32(std::string& s, unsigned n) { PutU16(s, n & 0xFFFF); PutU16(s, n >> 16); }

// A 16 x 16 monochrome cursor file with its hot spot at (1, 2).
std::string CursorFile()
{
    std::string s;
    PutU16(s, 0); PutU16(s, 2); PutU16(s, 1);              // reserved, type cursor, one image
    s += char(16); s += char(16); s += char(2); s += char(0);  // width, height, colours
    PutU16(s, 1); PutU16(s, 2);                            // hot spot
    PutU32(s, 40 + 8 + 64 + 64); PutU32(s, 22);           // image size and offset
    PutU32(s, 40); PutU32(s, 16); PutU32(s, 32);          // BITMAPINFOHEADER: size, w, 2 h
    PutU16(s, 1); PutU16(s, 1);                            // planes, bits
    for (int i = 0; i < 6; ++i)
        PutU32(s, 0);
    PutU32(s, 0); PutU32(s, 0xFFFFFF);                     // black, white
    s += std::string(64, '\x55');                          // colour rows, 4 bytes each
    s += std::string(64, '\0');                            // mask rows
    return s;
}

bool WriteCursorFile(const char* pszFile)
{
    const std::string strBytes = CursorFile();
    FILE* pFile = fopen(pszFile, "wb");
    if (!pFile)
        return false;
    const bool bWritten = fwrite(strBytes.data(), 1, strBytes.size(), pFile) == strBytes.size();
    return fclose(pFile) == 0 && bWritten;
}

TEST(ResourceCursorTest, LoadsOnceUnderItsName)
{
    const char* pszFile = "engine_cursor_test.cur";
    ASSERT_TRUE(WriteCursorFile(pszFile));

    ResourceManager manager;
    void* hCursor = manager.LoadCursor(pszFile, "标准", 0);
    EXPECT_NE(nullptr, hCursor);
    EXPECT_EQ(hCursor, manager.GetCursor("标准"));
    EXPECT_EQ(nullptr, manager.LoadCursor(pszFile, "标准", 0));  // the name is taken
    EXPECT_EQ(nullptr, manager.LoadCursor("no_such_cursor.cur", "出牌", 0));
    EXPECT_EQ(nullptr, manager.GetCursor("出牌"));
    manager.Release();
    EXPECT_EQ(nullptr, manager.GetCursor("标准"));
    remove(pszFile);
}

// A widget's cursor calls reach the thread's cursor through the dispatcher.
TEST(ResourceCursorTest, WorldObjectsSetCursorsThroughTheDispatcher)
{
    const char* pszFile = "engine_cursor_forward.cur";
    ASSERT_TRUE(WriteCursorFile(pszFile));

    CGameBase game;
    game.InitParams();
    game.SystemInit();
    void* hCursor = ResourceManager::Instance().LoadCursor(pszFile, "转发", 0);
    ASSERT_NE(nullptr, hCursor);
    auto* pWidget = new CWorldObject;
    game.GetGameWorld().InstallWidget(pWidget);
    EXPECT_EQ(1, pWidget->SetCursorResource("转发"));
    EXPECT_EQ(static_cast<HCURSOR>(hCursor), ::GetCursor());
    EXPECT_EQ(0, pWidget->SetCursorResource("没有"));   // the cursor stays
    EXPECT_EQ(static_cast<HCURSOR>(hCursor), ::GetCursor());
    pWidget->SetCursor(32512);   // IDC_ARROW
    EXPECT_EQ(::LoadCursorW(nullptr, IDC_ARROW), ::GetCursor());
    game.SystemCleanup();
    remove(pszFile);
}

} // namespace
