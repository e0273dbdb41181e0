/*
 * Exercises the skin manager against a temporary program folder: choosing and storing a skin,
 * numbering the skin folders, reading skin.ini values, and filling and running the skin menu. The
 * manager keeps the chosen path in the program's ini file, while the bitmaps come from the library
 * behind CSkinLibrary::Get(), which the tests share, so a loaded skin has to be unloaded again.
 * Two tests step outside the temporary folder: one loads the skin found under the working
 * directory, the other runs a separate program that has to exit with 0.
 */
#include "framework/SkinLibrary.h"
#include "framework/SkinManager.h"
#include "controls/IconMenu.h"
#include "support/win/ProfileUtil.h"
#include "tests/platform/skin/SkinFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The manager is declared last, so it is destroyed before the folder and the log capture it works
// with. The destructor unloads the skin first, while the skin's files are still there.
class SkinManagerTest : public ::testing::Test {
protected:
    SkinManagerTest() { Configure(m_manager); }
    ~SkinManagerTest() override { m_manager.UnloadSkin(); }

    void Configure(CSkinManager& manager) const
    {
        manager.SetProgramFiles(m_program.Path().c_str(), IniFile().c_str());
    }
    std::string IniFile() const { return m_program.Path() + "vmbq.ini"; }
    std::string StoredPath() const
    {
        // Reads the ini file itself, so a check on it proves what was written to disk and not just
        // what the manager remembers.
        return ReadProfileText(IniFile().c_str(), "SKIN", "Path", "", MAX_PATH).GetString();
    }
    // skins\<name>\skin.ini with the text; its full path.
    std::string AddSkin(const char* pszName, const char* pszText = "")
    {
        const std::string skinIni = m_program.Sub(std::string("skins\\") + pszName) + "skin.ini";
        WriteIniFile(skinIni, pszText);
        return skinIni;
    }

    CLogCapture m_log{"SkinManagerTest"};
    CTempSkinFolder m_program{"skinmgr-test"};
    CSkinManager m_manager;
};

// A stored path whose file is gone gives way to skin1, and that fallback is written back to the
// ini file in place of the old path.
TEST_F(SkinManagerTest, LoadSkinTakesTheStoredSkinElseTheDefaultOne)
{
    const std::string skin1 = AddSkin("skin1"), gamma = AddSkin("gamma");
    const struct {
        std::string stored;
        std::string expected;
    } cases[] = {
        {gamma, gamma},
        {m_program.Path() + "skins\\gone\\skin.ini", skin1},
        {"", skin1},
    };
    for (const auto& c : cases) {
        WriteProfileText(IniFile().c_str(), "SKIN", "Path", c.stored.c_str());
        // A manager of its own for each case, so the path can come from nowhere but the ini file.
        CSkinManager manager;
        Configure(manager);
        EXPECT_EQ(manager.LoadSkin(), 1) << c.stored;
        EXPECT_EQ(std::string(manager.GetSkinPath()), c.expected);
        EXPECT_EQ(StoredPath(), c.expected);
        manager.UnloadSkin();
    }
}

TEST_F(SkinManagerTest, WithoutAnySkinNothingIsLoaded)
{
    const std::string gone = m_program.Path() + "skins\\gone\\skin.ini";
    WriteProfileText(IniFile().c_str(), "SKIN", "Path", gone.c_str());
    EXPECT_EQ(m_manager.LoadSkin(), 0);
    EXPECT_FALSE(m_manager.IsSkinLoaded());
    EXPECT_EQ(m_manager.GetCurrentSkinID(), -1);
    // With no skin to fall back on, the stored path is left as it was, though it leads nowhere.
    EXPECT_EQ(StoredPath(), gone);
    // Without a skin every getter gives its default.
    EXPECT_EQ(m_manager.GetAdvertLeft(), 3);
    // Empty here, whereas with a skin loaded a missing key gives the skin's folder.
    EXPECT_EQ(m_manager.GetBitmapResource("OperateBK"), CString());
}

TEST_F(SkinManagerTest, EnumSkinsNumbersTheFoldersThatHoldASkinIni)
{
    const std::string alpha = AddSkin("alpha"), gamma = AddSkin("gamma");
    // Neither of these two counts as a skin: beta is a folder without a skin.ini, and delta.ini is
    // a file lying directly in skins. That leaves 0 and 1 as the valid numbers.
    m_program.Sub("skins\\beta");
    std::ofstream(m_program.Path() + "skins\\delta.ini") << "";
    m_manager.EnumSkins();

    CString first, second, third;
    ASSERT_TRUE(m_manager.LookupSkin(0, first));
    ASSERT_TRUE(m_manager.LookupSkin(1, second));
    EXPECT_FALSE(m_manager.LookupSkin(2, third));
    EXPECT_FALSE(m_manager.LookupSkin(-1, third));
    // The order in which the folders are found is not assumed; the test works out which number
    // gamma got and expects alpha under the other.
    const int nGamma = std::string(first) == gamma ? 0 : 1;
    EXPECT_EQ(std::string(nGamma == 0 ? second : first), alpha);

    // Paths are matched without regard to case: the upper-case path still finds gamma's number.
    CString upper = gamma.c_str();
    upper.MakeUpper();
    m_manager.SetSkinPath(upper);
    EXPECT_EQ(m_manager.GetCurrentSkinID(), nGamma);
    EXPECT_TRUE(m_manager.IsCurrentSkin(gamma.c_str()));
    EXPECT_FALSE(m_manager.IsCurrentSkin(alpha.c_str()));

    // A later enumeration numbers what it finds from 0 again and keeps the
    // numbers above: the second entry stays as it was.
    std::filesystem::remove_all(m_program.Path() + "skins\\alpha");
    m_manager.EnumSkins();
    // Gamma is now the one folder found and takes number 0. If it was number 1 before, it stands
    // under both numbers and the lower one is reported; if it was 0, number 1 still holds the
    // removed alpha.
    EXPECT_EQ(m_manager.GetCurrentSkinID(), 0);
    ASSERT_TRUE(m_manager.LookupSkin(1, third));
    EXPECT_EQ(std::string(third), std::string(second));
    EXPECT_FALSE(m_manager.LookupSkin(2, third));
}

// Skins are grouped by sixteen, the last group comes first, and numbers rise within a group. For
// 20 skins that gives 16 to 19, then 0 to 15.
TEST(SkinMenuOrderTest, BucketsOfSixteenFromTheLastToTheFirst)
{
    // Both ends are included: range(16, 19) gives four numbers.
    const auto range = [](int nFrom, int nTo) {
        std::vector<int> v;
        for (int i = nFrom; i <= nTo; ++i)
            v.push_back(i);
        return v;
    };
    const auto join = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const struct {
        int nSkins;
        std::vector<int> order;
    } cases[] = {
        {0, {}},
        {3, {0, 1, 2}},
        {16, range(0, 15)},
        {20, join(range(16, 19), range(0, 15))},
        {64, join(join(join(range(48, 63), range(32, 47)), range(16, 31)), range(0, 15))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SkinMenuOrder(c.nSkins), c.order) << c.nSkins;
}

TEST_F(SkinManagerTest, ReadsTheSkinIniKeysWithTheirDefaults)
{
    const std::string skinIni = AddSkin("skin1",
                                        "[SKIN]\r\nName=经典\r\n"
                                        "[BitmapResource]\r\nDlgBarBKLeftWidth=12\r\nOperateBK=  op.bmp  \r\n"
                                        "Up=..\\x.bmp\r\nRooted=\\x.bmp\r\n"
                                        "[JPGResource]\r\nAdvert=img\\ad.jpg\r\n"
                                        "[FRAMECOLOR]\r\nLeftIn=0 128 255\r\nLeftOut=\r\n"
                                        "[DLGBAR]\r\nBTNWidth=64\r\n"
                                        "[SPLITTER]\r\nHorHeight=9\r\n");
    const std::string other = AddSkin("other");
    ASSERT_EQ(m_manager.LoadSkin(), 1);
    const std::string folder = m_program.Path() + "skins\\skin1\\";
    EXPECT_EQ(std::string(m_manager.GetSkinFolder()), folder);

    // The getters are wrapped in functions so that one loop can check them; 12, 64 and 9 come from
    // the file, the other values are defaults.
    const struct {
        const char* pszKey;
        std::function<int()> get;
        int nExpected;
    } ints[] = {
        {"DlgBarBKLeftWidth", [&] { return m_manager.GetDlgBarBkLeftWidth(); }, 12},
        {"AdvertLeft", [&] { return m_manager.GetAdvertLeft(); }, 3},
        {"AdvertTop", [&] { return m_manager.GetAdvertTop(); }, 3},
        {"BTNWidth", [&] { return m_manager.GetBtnWidth(); }, 64},
        {"BTNHeight", [&] { return m_manager.GetBtnHeight(); }, 0},
        {"VerWidth", [&] { return m_manager.GetSplitterVerWidth(); }, 8},
        {"HorHeight", [&] { return m_manager.GetSplitterHorHeight(); }, 9},
    };
    for (const auto& c : ints)
        EXPECT_EQ(c.get(), c.nExpected) << c.pszKey;

    // LeftIn is the one frame colour with a value, written as red, green and blue in decimal; the
    // other three slots must come out as defaults.
    COLORREF colors[4];
    m_manager.GetFrameColors(colors);
    EXPECT_EQ(colors[0], RGB(0, 128, 255));
    EXPECT_EQ(colors[1], 8421504u);
    EXPECT_EQ(colors[2], 13160660u);
    EXPECT_EQ(colors[3], 16777215u);
    EXPECT_EQ(m_manager.GetColor("CommColors", "WaitBarfg", 1721902), 1721902u);

    EXPECT_EQ(std::string(m_manager.GetBitmapResource("OperateBK")), folder + "op.bmp");
    // A missing key, a path that climbs out with .. and a path that starts at the root all give
    // the bare folder, so a caller gets a non-empty string that names no bitmap. The climbing path
    // must also leave a line in the log.
    EXPECT_EQ(std::string(m_manager.GetBitmapResource("Missing")), folder);
    EXPECT_EQ(std::string(m_manager.GetBitmapResource("Up")), folder);
    EXPECT_EQ(std::string(m_manager.GetBitmapResource("Rooted")), folder);
    EXPECT_NE(m_log.Text().find("path refused: \"..\\x.bmp\" leaves its folder"), std::string::npos);
    EXPECT_EQ(std::string(m_manager.GetJpgResource("Advert")), folder + "img\\ad.jpg");

    EXPECT_EQ(m_manager.GetSkinName(skinIni.c_str()), CString("经典"));
    // The name is read from whichever skin.ini is passed in, loaded or not; one without a Name
    // entry gets the stock name.
    EXPECT_EQ(m_manager.GetSkinName(other.c_str()), CString("方案"));
}

TEST_F(SkinManagerTest, TheChosenSkinIsStoredAndReadBack)
{
    AddSkin("skin1");
    const std::string chosen = AddSkin("chosen");
    m_manager.SetSkinPath(chosen.c_str());
    EXPECT_EQ(StoredPath(), chosen);

    // A second manager on the same ini file stands in for the next start of the program.
    CSkinManager next;
    Configure(next);
    EXPECT_EQ(next.LoadSkin(), 1);
    EXPECT_EQ(std::string(next.GetSkinPath()), chosen);
    next.UnloadSkin();
}

// Both skins use the same key and file name, so the bitmap's width, 8 or 6, tells which folder it
// was loaded from.
TEST_F(SkinManagerTest, SkinsAreLoadedSwitchedAndUnloadedInTheLibrary)
{
    const std::string a = AddSkin("skin1", "[BitmapResource]\r\nOperateBK=op.bmp\r\n");
    const std::string b = AddSkin("b", "[BitmapResource]\r\nOperateBK=op.bmp\r\n");
    WriteBitmapFile(m_program.Path() + "skins\\skin1\\op.bmp", 8, 4, RGB(9, 9, 9));
    WriteBitmapFile(m_program.Path() + "skins\\b\\op.bmp", 6, 2, RGB(9, 9, 9));
    CSkinLibrary& library = CSkinLibrary::Get();

    ASSERT_EQ(m_manager.LoadSkin(), 1);
    ASSERT_NE(library.GetBitmapRes("OperateBK"), nullptr);
    EXPECT_EQ(BitmapSize(library.GetBitmapRes("OperateBK")).cx, 8);

    // Switching takes two steps here: the manager records the new path, then the library is told
    // to load it.
    m_manager.SetSkinPath(b.c_str());
    library.ChangeSkin(b.c_str(), 1);
    ASSERT_NE(library.GetBitmapRes("OperateBK"), nullptr);
    EXPECT_EQ(BitmapSize(library.GetBitmapRes("OperateBK")).cx, 6);

    m_manager.UnloadSkin();
    EXPECT_FALSE(m_manager.IsSkinLoaded());
    EXPECT_EQ(library.GetBitmapRes("OperateBK"), nullptr);
}

// The comparison operator lets a whole menu be checked against an expected list in one go, order
// included.
struct MenuItem {
    UINT nID;
    std::string text;
    bool bChecked;
    bool operator==(const MenuItem& o) const { return nID == o.nID && text == o.text && bChecked == o.bChecked; }
};

std::vector<MenuItem> FilledSkinMenu(CSkinManager& manager)
{
    CIconMenu menu;
    // EXPECT is used because the ASSERT macros return without a value and so do not fit a function
    // that returns a vector; the null check below does the early exit instead.
    EXPECT_TRUE(menu.LoadMenu(IDR_SKIN_MENU));
    auto* pPopup = dynamic_cast<CIconMenu*>(menu.GetSubMenu(0));
    EXPECT_NE(pPopup, nullptr);
    if (!pPopup)
        return {};
    manager.FillSkinMenu(*pPopup);
    // The items are drawn by the menu: their texts live in its records.
    std::vector<MenuItem> items;
    for (int i = 0; i < pPopup->GetMenuItemCount(); ++i) {
        const UINT nState = pPopup->GetMenuState(i, MF_BYPOSITION);
        // The record's text is wide and is converted to GBK to compare with the narrow expected
        // strings. A separator shows up as id 0 with an empty text.
        items.push_back({pPopup->GetMenuItemID(i), WideToGbk(pPopup->GetRecord(i)->m_strText.c_str()).GetString(),
                         (nState & MF_CHECKED) != 0});
    }
    return items;
}

TEST_F(SkinManagerTest, TheSkinMenuListsAFewSkinsInNumberOrder)
{
    // Nothing has been enumerated yet, so the menu holds the closing entry alone, without a
    // separator above it.
    EXPECT_EQ(FilledSkinMenu(m_manager), (std::vector<MenuItem>{{SKIN_MENU_MORE, "更多皮肤...", false}}));

    AddSkin("red", "[SKIN]\r\nName=红\r\n");
    AddSkin("green", "[SKIN]\r\nName=绿\r\n");
    AddSkin("blue", "[SKIN]\r\nName=蓝\r\n");
    m_manager.EnumSkins();
    CString current;
    // The middle skin is made current, so a check mark stuck on the first or last entry would be
    // noticed.
    ASSERT_TRUE(m_manager.LookupSkin(1, current));
    m_manager.SetSkinPath(current);

    std::vector<MenuItem> expected;
    // Names are looked up by number because the order of the three folders is not fixed.
    for (int i = 0; i < 3; ++i) {
        CString skinIni;
        ASSERT_TRUE(m_manager.LookupSkin(i, skinIni));
        expected.push_back({SKIN_MENU_FIRST + i, m_manager.GetSkinName(skinIni).GetString(), i == 1});
    }
    expected.push_back({0, "", false});
    expected.push_back({SKIN_MENU_MORE, "更多皮肤...", false});
    EXPECT_EQ(FilledSkinMenu(m_manager), expected);
}

TEST_F(SkinManagerTest, TheSkinMenuOffersTheFirst64Skins)
{
    // Two skins more than the menu takes; the surplus must not appear.
    for (int i = 0; i < SKIN_MENU_MAX_SKINS + 2; ++i)
        AddSkin(("s" + std::to_string(i)).c_str());
    m_manager.EnumSkins();
    std::vector<UINT> ids;
    for (const MenuItem& item : FilledSkinMenu(m_manager))
        ids.push_back(item.nID);
    std::vector<UINT> expected;
    // The expected ids are built from SkinMenuOrder, so this checks that the menu follows it; the
    // order itself has its own test.
    for (int nSkin : SkinMenuOrder(SKIN_MENU_MAX_SKINS))
        expected.push_back(SKIN_MENU_FIRST + static_cast<UINT>(nSkin));
    expected.push_back(0);
    expected.push_back(SKIN_MENU_MORE);
    EXPECT_EQ(ids, expected);
}

// Must run with a working directory that contains skins\skin1. The settings go to a temporary
// folder, so the stored path is not written next to the real skins.
TEST(DefaultSkinTest, TheBuildsDefaultSkinLoads)
{
    CTempSkinFolder settings("skin-default-test");
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    const std::string program = std::string(cwd) + "\\";
    CSkinManager manager;
    manager.SetProgramFiles(program.c_str(), (settings.Path() + "vmbq.ini").c_str());
    ASSERT_EQ(manager.LoadSkin(), 1);
    EXPECT_EQ(std::string(manager.GetSkinPath()), program + "skins\\skin1\\skin.ini");
    EXPECT_EQ(manager.GetSkinName(manager.GetSkinPath()), CString("经典"));
    for (const char* pszName : {"SplitterVerBK", "SplitterHorBK", "OperateBK"})
        EXPECT_NE(CSkinLibrary::Get().GetBitmapRes(pszName), nullptr) << pszName;
    HICON hIcon = manager.LoadSkinIcon(manager.GetSkinPath());
    EXPECT_NE(hIcon, nullptr);
    // The icon belongs to the caller, who has to destroy it.
    DestroyIcon(hIcon);
    EXPECT_EQ(manager.LoadSkinIcon((settings.Path() + "skin.ini").c_str()), nullptr);
    manager.UnloadSkin();
}

}  // namespace

namespace {

// The menu call does not return until the menu closes, so the keys have to be posted beforehand. A
// chosen item comes back as its command id, a menu left with Escape as 0.
TEST_F(SkinManagerTest, ShowSkinMenuReturnsTheChosenCommand)
{
    AddSkin("skin1");
    ASSERT_EQ(m_manager.LoadSkin(), 1);
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                               nullptr, nullptr));
    // The keys wait in the queue for the menu's loop: the first item, then Enter.
    owner.PostMessage(WM_KEYDOWN, VK_DOWN, 0);
    owner.PostMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(m_manager.ShowSkinMenu(10, 10, &owner), static_cast<int>(SKIN_MENU_FIRST));
    owner.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(m_manager.ShowSkinMenu(10, 10, &owner), 0);
    owner.DestroyWindow();
}

}  // namespace

namespace {

TEST(SkinLibraryAbsentTest, TheClientRunsUnskinnedWithoutTheLibrary)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // A writable array, because CreateProcessW may modify the command line it is given.
    wchar_t commandLine[] = L"noskin\\skin_absent_probe.exe";
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process));
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    // Starts at a value other than 0, so a failed query cannot look like success.
    DWORD dwExitCode = 99;
    GetExitCodeProcess(process.hProcess, &dwExitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(dwExitCode, 0u);
}

}  // namespace
