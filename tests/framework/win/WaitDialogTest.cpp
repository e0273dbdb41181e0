/*
 * Checks the waiting dialog's automatic hiding and the way it takes its background and bar colours
 * from a skin. The timer message is sent by hand instead of waiting for the seconds to pass. Skins
 * are small folders written under the working directory, and their paths reach the dialog through
 * WM_SKIN_SELECT.
 */
#include "framework/win/WaitDialog.h"

#include "framework/FrameworkMessages.h"
#include "framework/win/FrameworkResources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Opens up the background and timer members for the checks and reads the bar's band colours.
class CTestWaitDialog : public CWaitDialog {
public:
    using CWaitDialog::m_hBackground;
    using CWaitDialog::m_nAutoHideTimer;
    COLORREF BarColour(int nBand) const { return m_bar.GetBandColour(nBand); }
};

// A skin folder of its own with a skin.ini and, when asked, a 2 x 2 bitmap.
std::string MakeSkin(const char* pszName, const char* pszIni, bool bBitmap)
{
    const std::string folder = std::string(pszName) + "\\";
    CreateDirectoryA(pszName, nullptr);
    std::ofstream(folder + "skin.ini") << pszIni;
    if (bBitmap) {
        // 54 bytes of headers plus 16 of pixels: a row of two 24-bit pixels takes 6 bytes and is
        // padded to 8, and there are two rows.
        std::vector<uint8_t> bmp(70, 0);
        // Writes a number lowest byte first, as the bitmap format wants it: put(2, 70, 4) stores
        // 46 00 00 00 in hexadecimal.
        auto put = [&](size_t at, uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                bmp[at + i] = static_cast<uint8_t>(value >> (8 * i));
        };
        bmp[0] = 'B';
        bmp[1] = 'M';
        put(2, 70, 4);
        put(10, 54, 4);
        put(14, 40, 4);
        put(18, 2, 4);
        put(22, 2, 4);
        put(26, 1, 2);
        put(28, 24, 2);
        std::ofstream(folder + "bk.bmp", std::ios::binary).write(reinterpret_cast<char*>(bmp.data()), bmp.size());
    }
    char szFull[MAX_PATH];
    GetFullPathNameA((folder + "skin.ini").c_str(), MAX_PATH, szFull, nullptr);
    return szFull;
}

TEST(WaitDialogTest, TextWithSecondsHidesItselfAndWithoutStays)
{
    CTestWaitDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_WAIT_DIALOG, nullptr));
    dialog.ShowText("正在连接游戏服务器......", 20);
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_STREQ("正在连接游戏服务器......", dialog.GetDlgItemText(IDC_WAIT_TEXT));
    EXPECT_NE(0u, dialog.m_nAutoHideTimer);
    dialog.SendMessage(WM_TIMER, 100, 0);  // the twenty seconds are up
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_EQ(0u, dialog.m_nAutoHideTimer);

    dialog.ShowText("服务器繁忙", 20);
    // A zero must also cancel the timer of the text before, or that timer would hide this one.
    dialog.ShowText("正在打开", 0);  // a text that stays drops the earlier hiding
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_EQ(0u, dialog.m_nAutoHideTimer);
    dialog.DestroyWindow();
}

TEST(WaitDialogTest, SkinGivesTheBackgroundAndTheBarColours)
{
    // The second skin has no colours and names a bitmap that does not exist. It is sent to the
    // same dialog, so the first skin's background and colours must go too. The default peak
    // 1721902 is RGB(46, 70, 26); the outer band lies 69, 78 and 39 above it.
    const struct {
        const char* pszFolder;
        const char* pszIni;
        bool bBitmap;
        bool bBackground;
        COLORREF crPeak, crOuterBand;  // the outer band lies three steps from the peak
    } cases[] = {
        {"waitskin1", "[BitmapResource]\r\nCommDlgBK= bk.bmp \r\n[CommColors]\r\nWaitBarfg=255 0 0\r\nWaitBarbg=0 0 255\r\n",
         true, true, RGB(255, 0, 0), RGB(0, 0, 255)},
        {"waitskin2", "[BitmapResource]\r\nCommDlgBK=missing.bmp\r\n", false, false, 1721902, RGB(115, 148, 65)},
    };
    CTestWaitDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_WAIT_DIALOG, nullptr));
    for (const auto& c : cases) {
        const std::string skin = MakeSkin(c.pszFolder, c.pszIni, c.bBitmap);
        // Sent, not posted, so the skin has been applied by the time the checks below run.
        dialog.SendMessage(WM_SKIN_SELECT, reinterpret_cast<WPARAM>(NewSkinPathBlock(skin.c_str())), 0);
        EXPECT_EQ(c.bBackground, dialog.m_hBackground != nullptr) << c.pszFolder;
        EXPECT_EQ(c.crPeak, dialog.BarColour(CColorBandBar::PEAK_BAND)) << c.pszFolder;
        EXPECT_EQ(c.crOuterBand, dialog.BarColour(0)) << c.pszFolder;
    }
    dialog.DestroyWindow();
}

}  // namespace
