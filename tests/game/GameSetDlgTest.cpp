// The game settings in section GAMESET of the program ini, and the settings
// dialog that edits two of them.
#include "game/GameSetDlg.h"
#include "tests/game/TestGameApp.h"

#include <cstdio>
#include <string>

namespace {

// Gives each test an ini file of its own, absent at the start and removed at the end.
class GameSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t dir[MAX_PATH] = {};
        ::GetCurrentDirectoryW(MAX_PATH, dir);
        // The full path matters: the profile functions look for a bare file name in the Windows
        // directory. Deleting the file first keeps leftovers of a broken run from posing as
        // defaults.
        m_strIni = WideToGbk(dir) + "\\gameset_test.ini";
        ::DeleteFileW(GbkToWide(m_strIni).c_str());
    }
    void TearDown() override { ::DeleteFileW(GbkToWide(m_strIni).c_str()); }

    // Reads through the Windows call and not through CGameSetFile, so that Save is not checked by
    // its own counterpart. A missing key gives "(none)", which differs from a stored "0".
    std::string ReadKey(const wchar_t* pszKey)
    {
        wchar_t value[32] = {};
        ::GetPrivateProfileStringW(L"GAMESET", pszKey, L"(none)", value, 32, GbkToWide(m_strIni).c_str());
        return std::string(WideToGbk(value));
    }

    CString m_strIni;
};

TEST_F(GameSetTest, IniWithoutTheSectionGivesTheDefaults)
{
    const GameSettings settings = CGameSetFile::Load(m_strIni);
    EXPECT_EQ(settings.nSoundEffect, 1);
    EXPECT_EQ(settings.nMusic, 0);
    EXPECT_EQ(settings.nMusicCount, 0);
    EXPECT_EQ(settings.nRejectKanPaiAsk, 0);
    EXPECT_EQ(settings.nPuTongHua, 0);
}

TEST_F(GameSetTest, SaveWritesFourKeysAndKeepsTheMusicCount)
{
    ::WritePrivateProfileStringW(L"GAMESET", L"MusicCount", L"7", GbkToWide(m_strIni).c_str());
    GameSettings settings = CGameSetFile::Load(m_strIni);
    EXPECT_EQ(settings.nMusicCount, 7);
    // The count of 3 differs from the 7 in the file on purpose: Save must leave that key alone, so
    // 7 is read back below.
    settings = {0, 1, 3, 1, 1};
    ASSERT_EQ(CGameSetFile::Save(m_strIni, settings), 1);
    EXPECT_EQ(ReadKey(L"SoundEffect"), "0");
    EXPECT_EQ(ReadKey(L"Music"), "1");
    EXPECT_EQ(ReadKey(L"MusicCount"), "7");
    EXPECT_EQ(ReadKey(L"RejectKanPaiAsk"), "1");
    EXPECT_EQ(ReadKey(L"PuTongHua"), "1");
    const GameSettings reread = CGameSetFile::Load(m_strIni);
    EXPECT_EQ(reread.nSoundEffect, 0);
    EXPECT_EQ(reread.nMusicCount, 7);
}

int IsChecked(CDialog& dialog, int nID)
{
    return static_cast<int>(::SendDlgItemMessageW(dialog.m_hWnd, nID, BM_GETCHECK, 0, 0));
}

// Runs the dialog on the block; it flips both boxes and ends with nEnd.
INT_PTR RunFlipped(GameSettings& settings, UINT nEnd, CString* pTexts)
{
    CDrivenDialog<CGameSetDlg> dialog;
    dialog.m_settings = settings;
    // Runs while the dialog is being initialised, so the texts and check marks recorded here are
    // those the block produced, before either box is flipped.
    dialog.m_onInit = [&](CDialog& dlg) {
        *pTexts = dlg.GetWindowText() + "|" + dlg.GetDlgItemText(CGameSetDlg::IDC_SOUND_EFFECT) + "|" +
                  dlg.GetDlgItemText(CGameSetDlg::IDC_REJECT_SEE_CARDS);
        pTexts->AppendFormat("|%d%d", IsChecked(dlg, CGameSetDlg::IDC_SOUND_EFFECT),
                             IsChecked(dlg, CGameSetDlg::IDC_REJECT_SEE_CARDS));
        // Posted messages wait until initialisation is over and are then handled in order, so both
        // boxes have flipped before the command posted last ends the dialog.
        for (int nID : {CGameSetDlg::IDC_SOUND_EFFECT, CGameSetDlg::IDC_REJECT_SEE_CARDS})
            ::PostMessageW(::GetDlgItem(dlg.m_hWnd, nID), BM_SETCHECK,
                           IsChecked(dlg, nID) ? BST_UNCHECKED : BST_CHECKED, 0);
        dlg.PostMessage(WM_COMMAND, nEnd);
    };
    const INT_PTR nResult = dialog.DoModal();
    // Copied back whichever button ended the dialog; the Cancel test depends on this to see an
    // unwanted change.
    settings = dialog.m_settings;
    return nResult;
}

TEST(GameSetDlgTest, OkTakesTheTwoBoxesAndLeavesTheOtherValues)
{
    GameSettings settings = {1, 1, 4, 0, 1};
    CString texts;
    EXPECT_EQ(RunFlipped(settings, IDOK, &texts), IDOK);
    // The two digits are the boxes at the start: sound effect 1, reject 0. After the flip, OK must
    // store 0 and 1.
    EXPECT_STREQ(texts, "设置|音效|不接受看牌请求|10");
    EXPECT_EQ(settings.nSoundEffect, 0);
    EXPECT_EQ(settings.nRejectKanPaiAsk, 1);
    EXPECT_EQ(settings.nMusic, 1);
    EXPECT_EQ(settings.nMusicCount, 4);
    EXPECT_EQ(settings.nPuTongHua, 1);
}

TEST(GameSetDlgTest, CancelLeavesTheBlockUnchanged)
{
    // The boxes start as 0 and 1 and are flipped to 1 and 0, so values taken over in spite of
    // Cancel would show up below.
    GameSettings settings = {0, 0, 0, 1, 0};
    CString texts;
    EXPECT_EQ(RunFlipped(settings, IDCANCEL, &texts), IDCANCEL);
    EXPECT_STREQ(texts, "设置|音效|不接受看牌请求|01");
    EXPECT_EQ(settings.nSoundEffect, 0);
    EXPECT_EQ(settings.nRejectKanPaiAsk, 1);
}

}  // namespace
