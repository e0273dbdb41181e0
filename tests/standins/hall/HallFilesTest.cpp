/*
 * Checks the files the hall lays out for its client by reading them back through Windows itself:
 * the profile functions for the ini files and LoadImageW for the portrait. Each test gets its
 * folder from the fixture, lets the writers fill it and compares values and paths. Writers answer
 * 1 on success and 0 on failure, and the last test brings about the failure.
 */
#include "standins/hall/HallFiles.h"

#include "platform/mfc/win/TextConv.h"
#include "tests/standins/hall/HallTestFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The default "(missing)" tells an absent key from one that is present but empty, which the
// proxy's host, user and password are expected to be.
std::string ReadIniText(const std::string& file, const wchar_t* pszSection, const wchar_t* pszKey)
{
    wchar_t value[MAX_PATH];
    GetPrivateProfileStringW(pszSection, pszKey, L"(missing)", value, MAX_PATH, GbkToWide(file.c_str()).c_str());
    return std::string(WideToGbk(value));
}

// Defaults the written values differ from, so a missing key shows.
int ReadIniInt(const std::string& file, const wchar_t* pszSection, const wchar_t* pszKey)
{
    return static_cast<int>(GetPrivateProfileIntW(pszSection, pszKey, -7, GbkToWide(file.c_str()).c_str()));
}

class HallFilesTest : public ::testing::Test {
protected:
    std::string m_dir = MakeTestFolder("hall_files_test");
};

TEST_F(HallFilesTest, IniFilesReadBackAsTheClientReadsThem)
{
    const std::string launcher = m_dir + "mpwt.ini";
    ASSERT_EQ(1, WriteLauncherIni(launcher.c_str(), "C:\\游戏大厅\\Hall.exe"));
    EXPECT_EQ("C:\\游戏大厅\\Hall.exe", ReadIniText(launcher, L"SYSTEM", L"ExePath"));

    ASSERT_EQ(1, WriteHallIni(m_dir.c_str()));
    const std::string hallIni = m_dir + "RozeZero.ini";
    EXPECT_EQ(0, ReadIniInt(hallIni, L"PROXY", L"Need"));
    EXPECT_EQ(1080, ReadIniInt(hallIni, L"PROXY", L"Port"));
    EXPECT_EQ(3, ReadIniInt(hallIni, L"PROXY", L"Sock"));
    for (const wchar_t* pszKey : {L"Host", L"User", L"pwd"})
        EXPECT_EQ("", ReadIniText(hallIni, L"PROXY", pszKey));

    ASSERT_EQ(1, WritePlayerFile(m_dir.c_str(), 4321));
    const std::string player = std::string(PlayerFilePath(m_dir.c_str(), 4321));
    EXPECT_EQ(m_dir + "users\\4321.dat", player);
    EXPECT_EQ(8421440, ReadIniInt(player, L"PLAYER", L"FriendColor"));
    EXPECT_EQ(10715996, ReadIniInt(player, L"PLAYER", L"KnowColor"));
    EXPECT_EQ(3158064, ReadIniInt(player, L"PLAYER", L"UnwelcomeColor"));
}

TEST_F(HallFilesTest, PortraitLoadsAsA32PixelBitmapOnTheMaskColour)
{
    const COLORREF colour = RGB(200, 40, 10);
    ASSERT_EQ(1, WritePortrait(m_dir.c_str(), 3, colour));
    const CString path = PortraitPath(m_dir.c_str(), 3);
    EXPECT_EQ(m_dir + "Share\\Image\\portrait\\3_0.bmp", std::string(path));

    // With both sizes 0 and no LR_DEFAULTSIZE the bitmap keeps the size stored in the file, so the
    // checks for 32 below test the file and not the loader.
    HBITMAP hBitmap = static_cast<HBITMAP>(
        LoadImageW(nullptr, GbkToWide(path).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(nullptr, hBitmap);
    BITMAP info = {};
    GetObjectW(hBitmap, sizeof info, &info);
    EXPECT_EQ(32, info.bmWidth);
    EXPECT_EQ(32, info.bmHeight);
    HDC hDC = CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = SelectObject(hDC, hBitmap);
    // The middle must show the portrait's own colour, two opposite corners the mask colour around
    // it.
    EXPECT_EQ(colour, GetPixel(hDC, 16, 16));
    EXPECT_EQ(RGB(0, 128, 128), GetPixel(hDC, 0, 0));
    EXPECT_EQ(RGB(0, 128, 128), GetPixel(hDC, 31, 31));
    // The bitmap has to leave the device context first, as GDI does not delete one that is still
    // selected.
    SelectObject(hDC, hOld);
    DeleteDC(hDC);
    DeleteObject(hBitmap);
}

TEST_F(HallFilesTest, AFolderThatCannotBeMadeFails)
{
    // A plain file takes the name "blocked", so no folder can be made there or below it, and both
    // writers must report 0.
    const std::string blocked = m_dir + "blocked\\";
    // A file where the users folder would go.
    std::FILE* pFile = std::fopen((m_dir + "blocked").c_str(), "w");
    ASSERT_NE(nullptr, pFile);
    std::fclose(pFile);
    EXPECT_EQ(0, WritePlayerFile(blocked.c_str(), 1));
    EXPECT_EQ(0, WritePortrait(blocked.c_str(), 1, 0));
}

}  // namespace
