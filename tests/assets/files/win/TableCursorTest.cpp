// The table's cursors in bin\skins\Common, loaded by the system through the
// engine's resource manager as the scene loads them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "engine/EngineSupport.h"
#include "engine/ResourceManager.h"

namespace {

// Loads each table cursor through the resource manager and asks Windows for its hot spot and
// colour bitmap. The base folder is built from the executable's, so the result does not depend on
// the working directory.
struct CursorCase {
    const char* szFile;
    const char* szName;
    DWORD nHotX;
    DWORD nHotY;
};

const CursorCase kCursors[] = {
    {"标准.ani", "标准", 0, 0},
    {"出牌.ani", "出牌", 0, 0},
    {"移牌.ani", "移牌", 16, 16},
};

TEST(TableCursorTest, EachLoadsAsAThirtyTwoPixelCursorWithItsHotSpot)
{
    ResourceManager manager;
    manager.SetBaseDir((std::string(GetExeFolder()) + "skins\\Common\\").c_str());
    for (const CursorCase& cursor : kCursors) {
        SCOPED_TRACE(cursor.szName);
        HCURSOR hCursor = static_cast<HCURSOR>(manager.LoadCursor(cursor.szFile, cursor.szName, 1));
        ASSERT_NE(hCursor, nullptr);
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(hCursor, &info));
        // False marks a cursor; for an icon Windows would report the centre as hot spot, whatever
        // the file says.
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(info.xHotspot, cursor.nHotX);
        EXPECT_EQ(info.yHotspot, cursor.nHotY);
        BITMAP bitmap = {};
        ASSERT_NE(info.hbmColor, nullptr);
        ASSERT_NE(GetObjectW(info.hbmColor, sizeof bitmap, &bitmap), 0);
        EXPECT_EQ(bitmap.bmWidth, 32);
        EXPECT_EQ(bitmap.bmHeight, 32);
        EXPECT_EQ(bitmap.bmBitsPixel, 32);
        // GetIconInfo creates both bitmaps anew for the caller, who has to delete them.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    manager.Release();
}

}  // namespace
