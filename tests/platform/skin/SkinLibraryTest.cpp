/*
 * Loads lcSkin.dll at run time and calls its exports by ordinal or name, the way a client does.
 * Each test writes skin.ini and bitmap files into a temporary folder, loads that skin, and judges
 * it by the bitmaps handed out or by the colour a window's WM_ERASEBKGND leaves on a memory
 * canvas. The current skin is state inside the library that all tests share, so the fixture
 * unloads it after each test.
 */
#include "platform/skin/SkinExports.h"
#include "support/LogFile.h"
#include "tests/platform/skin/SkinFixture.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

class SkinLibraryTest : public ::testing::Test {
protected:
    // Being fatal, the check keeps a test body from calling through entries of a module that did
    // not load.
    void SetUp() override { ASSERT_NE(m_hModule, nullptr); }
    // The module is not freed between tests, so a skin left loaded would be seen by the next one.
    void TearDown() override { Ordinal<SkinUnloadProc>(SKIN_ORDINAL_UNLOAD)(); }

    template <class Proc>
    Proc Ordinal(WORD nOrdinal) const
    {
        // MAKEINTRESOURCEA puts the ordinal into the pointer argument, which GetProcAddress tells
        // from a name by its zero high part. An absent entry gives null.
        return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(m_hModule, MAKEINTRESOURCEA(nOrdinal))));
    }
    template <class Proc>
    Proc Named(const char* pszName) const
    {
        return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(m_hModule, pszName)));
    }
    int Load(const std::string& skinIni) { return Ordinal<SkinLoadProc>(SKIN_ORDINAL_LOAD)(skinIni.c_str(), 1); }
    HBITMAP Bitmap(const char* pszName) { return Named<SkinGetBitmapResProc>(SKIN_GET_BITMAP_RES)(pszName); }

    // The library of the program folder, as the client takes it.
    HMODULE m_hModule = LoadLibraryW(L"lcSkin.dll");
    // Destroyed with the fixture, after TearDown, so the skin is unloaded before its files are
    // removed.
    CTempSkinFolder m_folder{"skinlib-test"};
};

TEST_F(SkinLibraryTest, ExportsFiveEntriesByOrdinalAndTwoByName)
{
    // FARPROC is enough here, as the entries are looked up and not called.
    for (WORD nOrdinal : {SKIN_ORDINAL_UNLOAD, SKIN_ORDINAL_LOAD, SKIN_ORDINAL_CHANGE, SKIN_ORDINAL_SKIN_WINDOW,
                          SKIN_ORDINAL_WINDOW_HIDING})
        EXPECT_NE(Ordinal<FARPROC>(nOrdinal), nullptr) << nOrdinal;
    EXPECT_NE(Named<FARPROC>(SKIN_GET_BITMAP_RES), nullptr);
    EXPECT_NE(Named<FARPROC>(SKIN_SET_DIALOG_ERASE_BKGND), nullptr);
    // The ordinal entries carry no names.
    EXPECT_EQ(Named<FARPROC>("SkinLoad"), nullptr);
}

TEST_F(SkinLibraryTest, LoadsSwitchesAndUnloadsTheSkinsBitmaps)
{
    const std::string a = m_folder.Sub("a"), b = m_folder.Sub("b");
    // The value has blanks around it here, and the other file spells the key in small letters;
    // both must be found as OperateBK.
    WriteIniFile(a + "skin.ini", "[BitmapResource]\r\nOperateBK= op.bmp \r\n");
    WriteIniFile(b + "skin.ini", "[BitmapResource]\r\noperatebk=op.bmp\r\n");
    // The two files differ in size, so width 8 or height 2 tells which skin a bitmap came from.
    WriteBitmapFile(a + "op.bmp", 8, 4, RGB(1, 2, 3));
    WriteBitmapFile(b + "op.bmp", 6, 2, RGB(1, 2, 3));

    EXPECT_EQ(Bitmap("OperateBK"), nullptr);
    ASSERT_EQ(Load(a + "skin.ini"), 1);
    HBITMAP hFirst = Bitmap("OperateBK");
    ASSERT_NE(hFirst, nullptr);
    EXPECT_EQ(BitmapSize(hFirst).cx, 8);
    EXPECT_EQ(Bitmap("operateBK"), hFirst);  // kept by the skin, names without case
    EXPECT_EQ(Bitmap("SplitterVerBK"), nullptr);

    // The bitmap is asked for again afterwards, because hFirst came from the skin being replaced.
    Ordinal<SkinChangeProc>(SKIN_ORDINAL_CHANGE)((b + "skin.ini").c_str(), 1);
    ASSERT_NE(Bitmap("OperateBK"), nullptr);
    EXPECT_EQ(BitmapSize(Bitmap("OperateBK")).cy, 2);

    Ordinal<SkinUnloadProc>(SKIN_ORDINAL_UNLOAD)();
    EXPECT_EQ(Bitmap("OperateBK"), nullptr);
    // A missing skin.ini makes the load answer 0, and no bitmap is available after it.
    EXPECT_EQ(Load(m_folder.Path() + "none\\skin.ini"), 0);
    EXPECT_EQ(Bitmap("OperateBK"), nullptr);
}

TEST_F(SkinLibraryTest, RefusesBitmapFilesOutsideTheSkinFolder)
{
    const std::string skin = m_folder.Sub("skin");
    // This file exists and is a valid bitmap, so a null result means the path was refused and not
    // that nothing was found.
    WriteBitmapFile(m_folder.Path() + "outside.bmp", 4, 4, RGB(1, 2, 3));
    // Three ways out of the folder or past its limits: a step to the parent, an absolute path, and
    // a name of 304 characters, longer than MAX_PATH.
    const std::string text = "[BitmapResource]\r\nUp=..\\outside.bmp\r\nAbsolute=" + m_folder.Path() +
                             "outside.bmp\r\nLong=" + std::string(300, 'x') + ".bmp\r\n";
    WriteIniFile(skin + "skin.ini", text.c_str());
    // Bad entries do not fail the load; they show only when their bitmaps are asked for.
    ASSERT_EQ(Load(skin + "skin.ini"), 1);

    EXPECT_EQ(Bitmap("Up"), nullptr);
    EXPECT_EQ(Bitmap("Absolute"), nullptr);
    EXPECT_EQ(Bitmap("Long"), nullptr);

    // The library logs into its own daily file of the program folder.
    LogTime now;
    LogFileSystemTime(&now);
    char logName[64];
    LogFileMakeName(logName, sizeof logName, "lcSkin", now);
    std::ifstream in(logName, std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("path refused: \"..\\outside.bmp\" leaves its folder"), std::string::npos);
}

LRESULT CALLBACK PlainWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

// A window without a background brush: unskinned, it erases nothing.
HWND CreatePlainWindow()
{
    // Zeroing leaves hbrBackground null, so DefWindowProcW paints nothing and the canvas stays
    // white.
    WNDCLASSW wc{};
    wc.lpfnWndProc = PlainWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SkinLibraryTestWindow";
    RegisterClassW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                           wc.hInstance, nullptr);
}

TEST_F(SkinLibraryTest, PaintsTheBackgroundsOfTheWindowsItSkins)
{
    const std::string a = m_folder.Sub("a"), b = m_folder.Sub("b");
    // Frame colour and dialog bitmap have different colours, so the result shows which of the two
    // was used.
    WriteIniFile(a + "skin.ini", "[WINDOW]\r\nFrameColor=10 20 30\r\nDialogBK=dlg.bmp\r\n");
    WriteIniFile(b + "skin.ini", "[WINDOW]\r\nFrameColor=40 50 60\r\n");
    WriteBitmapFile(a + "dlg.bmp", 4, 4, RGB(200, 100, 50));
    ASSERT_EQ(Load(a + "skin.ini"), 1);
    HWND hWnd = CreatePlainWindow();
    ASSERT_NE(hWnd, nullptr);
    auto skinWindow = Ordinal<SkinWindowProc>(SKIN_ORDINAL_SKIN_WINDOW);
    auto hiding = Ordinal<SkinWindowHidingProc>(SKIN_ORDINAL_WINDOW_HIDING);
    auto dialogErase = Named<SkinSetDialogEraseBkgndProc>(SKIN_SET_DIALOG_ERASE_BKGND);
    const COLORREF white = RGB(255, 255, 255);

    EXPECT_EQ(ErasedColour(hWnd), white);
    // Without the background flag the call leaves the erasing as it was.
    skinWindow(hWnd, 0);
    EXPECT_EQ(ErasedColour(hWnd), white);
    skinWindow(hWnd, SKIN_WINDOW_BACKGROUND);
    EXPECT_EQ(ErasedColour(hWnd), RGB(10, 20, 30));
    // The window was skinned under the first skin and must take the new colour without being
    // skinned again.
    Ordinal<SkinChangeProc>(SKIN_ORDINAL_CHANGE)((b + "skin.ini").c_str(), 1);
    EXPECT_EQ(ErasedColour(hWnd), RGB(40, 50, 60));
    // This entry lets the window go, so its own erasing, which paints nothing, is back.
    hiding(hWnd);
    EXPECT_EQ(ErasedColour(hWnd), white);

    ASSERT_EQ(Load(a + "skin.ini"), 1);
    dialogErase(hWnd, 1);
    // The dialog bitmap's colour is expected, not the frame colour 10 20 30 of the same skin.
    EXPECT_EQ(ErasedColour(hWnd), RGB(200, 100, 50));
    dialogErase(hWnd, 0);
    EXPECT_EQ(ErasedColour(hWnd), white);

    // Unloading releases every window; a destroyed window leaves by itself.
    dialogErase(hWnd, 1);
    Ordinal<SkinUnloadProc>(SKIN_ORDINAL_UNLOAD)();
    EXPECT_EQ(ErasedColour(hWnd), white);
    ASSERT_EQ(Load(a + "skin.ini"), 1);
    skinWindow(hWnd, SKIN_WINDOW_BACKGROUND);
    // Destroyed while still skinned, so the unload in TearDown runs after the window is gone.
    DestroyWindow(hWnd);
}

const COLORREF kOwnColour = RGB(0, 160, 0);

// A window that erases its own background in one colour.
LRESULT CALLBACK SelfErasingWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_ERASEBKGND)
        return DefWindowProcW(hWnd, message, wParam, lParam);
    HBRUSH brush = CreateSolidBrush(kOwnColour);
    // ErasedColour reads the pixel at (2, 2), which lies inside this 4 by 4 area, so whoever
    // paints last there decides the colour.
    RECT area{0, 0, 4, 4};
    FillRect(reinterpret_cast<HDC>(wParam), &area, brush);
    DeleteObject(brush);
    return TRUE;
}

// A skinned dialog still erases its own background after the skin's; a
// skinned frame's background is the skin's alone.
TEST_F(SkinLibraryTest, ADialogsOwnErasingFollowsTheSkin)
{
    const std::string a = m_folder.Sub("a");
    WriteIniFile(a + "skin.ini", "[WINDOW]\r\nFrameColor=10 20 30\r\nDialogColor=40 50 60\r\n");
    ASSERT_EQ(Load(a + "skin.ini"), 1);
    WNDCLASSW wc{};
    wc.lpfnWndProc = SelfErasingWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SkinLibraryTestSelfErasing";
    RegisterClassW(&wc);
    // The dialog case expects the window's green over the skin's 40 50 60; the frame case expects
    // 10 20 30, with the window's own erasing not run.
    const struct {
        bool bDialog;
        COLORREF crOwnPart;
    } cases[] = {{true, kOwnColour}, {false, RGB(10, 20, 30)}};
    for (const auto& c : cases) {
        HWND hWnd = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                    wc.hInstance, nullptr);
        ASSERT_NE(hWnd, nullptr);
        if (c.bDialog)
            Named<SkinSetDialogEraseBkgndProc>(SKIN_SET_DIALOG_ERASE_BKGND)(hWnd, 1);
        else
            Ordinal<SkinWindowProc>(SKIN_ORDINAL_SKIN_WINDOW)(hWnd, SKIN_WINDOW_BACKGROUND);
        EXPECT_EQ(ErasedColour(hWnd), c.crOwnPart) << c.bDialog;
        DestroyWindow(hWnd);
    }
}

}  // namespace
