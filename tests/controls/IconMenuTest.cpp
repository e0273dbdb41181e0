// The icon menu: building from a menu resource, edits through the submenu
// tree, item sizes, and the pixels of both looks.
#include "controls/IconMenu.h"

#include "platform/mfc/win/TextConv.h"
#include "tests/controls/MemoryCanvas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tests below rely on the shape of this menu resource: a bar of two popups, the first with
// four items of which the second is a separator and the fourth opens a further popup of two items.
const UINT kPlayerMenu = 130;

// Republishes members of the base so a test can call either look directly and set the shell level
// of one menu object, whatever the running system would choose.
class MenuProbe : public CIconMenu {
public:
    using CIconMenu::DrawItemClassic;
    using CIconMenu::DrawItemFlat;
    using CIconMenu::m_nShellLevel;
};

// The cast gives null both when the position has no submenu and when its wrapper is a plain CMenu,
// so a non-null result also proves that the popup was built as an icon menu.
CIconMenu* SubMenu(CMenu& menu, int position)
{
    return dynamic_cast<CIconMenu*>(menu.GetSubMenu(position));
}

// A position without a record yields a marker text, so a wrong position fails a comparison instead
// of dereferencing null.
std::wstring TextAt(const CIconMenu& menu, int position)
{
    const MenuItemRecord* pRecord = menu.GetRecord(position);
    return pRecord ? pRecord->m_strText : L"<none>";
}

// Asks Windows for the item type rather than the menu's own records, so it checks what the system
// will really do with the item.
BOOL IsOwnerDrawn(const CMenu& menu, int position)
{
    // Zeroed first, so a failed query leaves the type at 0 and reads as not owner-drawn.
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE;
    ::GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info);
    return (info.fType & MFT_OWNERDRAW) != 0;
}

// Text widths in the system menu font.
struct MenuFontMeasure {
    CDC dc;
    CFont font;
    MenuFontMeasure()
    {
        NONCLIENTMETRICSW metrics{};
        // The call that follows checks this size, so it has to be set beforehand.
        metrics.cbSize = sizeof(metrics);
        ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
        font.CreateFontIndirect(&metrics.lfMenuFont);
        dc.CreateCompatibleDC(nullptr);
        // The font stays selected for the life of the struct; each Width call depends on that.
        dc.SelectObject(&font);
    }
    // Gives pixels, as a new context maps units one to one. The call doesn't expand tabs, so a tab
    // in the text counts as one ordinary character.
    int Width(const std::wstring& text)
    {
        SIZE size{};
        ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
};

TEST(IconMenuTest, LoadsOwnerDrawnPopupsUnderASystemMenuBar)
{
    CIconMenu menu;
    // A resource number that doesn't exist must fail and leave the object usable, since the next
    // line loads into the same one.
    EXPECT_FALSE(menu.LoadMenu(999));
    ASSERT_TRUE(menu.LoadMenu(kPlayerMenu));
    ASSERT_EQ(menu.GetMenuItemCount(), 2);
    EXPECT_FALSE(IsOwnerDrawn(menu, 0));
    CString title;
    // Read back through the system, because the items of the bar are not owner-drawn and Windows
    // holds their text.
    menu.GetMenuString(1, title, MF_BYPOSITION);
    EXPECT_EQ(title, CString("Skin"));

    CIconMenu* pPlayer = SubMenu(menu, 0);
    ASSERT_NE(pPlayer, nullptr);
    ASSERT_EQ(pPlayer->GetMenuItemCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(IsOwnerDrawn(*pPlayer, i)) << i;
    // The separator is owner-drawn like its neighbours, so only the flag in its record still tells
    // it apart.
    EXPECT_TRUE(pPlayer->GetRecord(1)->m_nFlags & MF_SEPARATOR);
    EXPECT_EQ(pPlayer->GetMenuItemID(2), 1905u);
    CIconMenu* pMore = SubMenu(*pPlayer, 3);
    ASSERT_NE(pMore, nullptr);
    EXPECT_EQ(pMore->GetMenuItemCount(), 2);
    EXPECT_EQ(TextAt(*pMore, 1), L"Details again");
    ASSERT_NE(SubMenu(menu, 1), nullptr);
    EXPECT_EQ(SubMenu(menu, 1)->GetMenuItemCount(), 1);

    // Both accelerators start in the same column: the labels are padded to
    // the widest label plus a space.
    MenuFontMeasure measure;
    // The trailing space is part of the measure: padding must leave at least one space's width
    // after the widest label.
    const int widest = measure.Width(L"Call the player now ");
    const std::wstring first = TextAt(*pPlayer, 0), second = TextAt(*pPlayer, 2);
    ASSERT_NE(first.find(L'\t'), std::wstring::npos);
    EXPECT_EQ(first.substr(first.find(L'\t')), L"\tCtrl+D");
    EXPECT_EQ(second.substr(second.find(L'\t')), L"\tF5");
    // Padding comes in whole spaces, so a label may pass the target by less than one space. With a
    // target of 100 and a space of 4, label widths from 100 to 103 pass; 104 would mean one space
    // too many.
    const int space = measure.Width(L" ");
    for (const std::wstring& text : {first, second}) {
        const int label = measure.Width(text.substr(0, text.find(L'\t')));
        EXPECT_GE(label, widest);
        EXPECT_LT(label, widest + space);
    }
}

TEST(IconMenuTest, EditsReachItemsThroughTheSubmenus)
{
    CIconMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kPlayerMenu));
    CIconMenu* pPlayer = SubMenu(menu, 0);
    CIconMenu* pMore = SubMenu(*pPlayer, 3);
    ASSERT_TRUE(pPlayer && pMore);

    // By command: into the submenu that holds it, before the item.
    EXPECT_TRUE(menu.InsertMenu(2001, MF_BYCOMMAND, 2000, "前"));
    // The call went to the bar, yet the count grows here from 2 to 3: the search descended two
    // levels to reach command 2001.
    ASSERT_EQ(pMore->GetMenuItemCount(), 3);
    // Callers pass GBK text while the records hold wide text, so expected strings are converted
    // before comparing.
    EXPECT_EQ(TextAt(*pMore, 0), GbkToWide("前"));
    EXPECT_EQ(pMore->GetMenuItemID(0), 2000u);
    EXPECT_TRUE(IsOwnerDrawn(*pMore, 0));
    // An unknown command must be refused rather than appended somewhere.
    EXPECT_FALSE(menu.InsertMenu(4242, MF_BYCOMMAND, 2002, "x"));
    // Position -1 means the end: the popup had items 0 to 3, so the new one lands at 4.
    EXPECT_TRUE(pPlayer->InsertMenu(static_cast<UINT>(-1), MF_BYPOSITION, 1999, "last"));
    EXPECT_EQ(TextAt(*pPlayer, 4), L"last");

    // Every item with the command changes.
    EXPECT_EQ(menu.ModifyItem("改", 1901, nullptr, 0), 2);
    EXPECT_EQ(TextAt(*pPlayer, 0), GbkToWide("改"));
    // This item was at position 1 until the insertion at the front of the submenu moved it to 2.
    EXPECT_EQ(TextAt(*pMore, 2), GbkToWide("改"));

    // The result is the number of items changed, so 0 stands for nothing found.
    EXPECT_EQ(menu.SetMenuText(1905, "呼叫玩家", MF_BYCOMMAND), 1);
    EXPECT_EQ(TextAt(*pPlayer, 2), GbkToWide("呼叫玩家"));
    // The popup now has five items, 0 to 4, which makes 5 the first position out of range.
    EXPECT_EQ(pPlayer->SetMenuText(5, "x", MF_BYPOSITION), 0);
    EXPECT_EQ(menu.SetMenuText(4242, "x", MF_BYCOMMAND), 0);

    // By command inside a submenu, then a whole popup by position.
    EXPECT_TRUE(menu.RemoveMenu(2001, MF_BYCOMMAND));
    EXPECT_EQ(pMore->GetMenuItemCount(), 2);
    // Copied before the removal, because the wrapper behind pMore goes with the popup and must not
    // be touched afterwards.
    const HMENU hMore = pMore->m_hMenu;
    EXPECT_TRUE(pPlayer->RemoveMenu(3, MF_BYPOSITION));
    EXPECT_EQ(pPlayer->GetMenuItemCount(), 4);
    // Removing a popup here destroys its handle and also drops the wrapper from the permanent map;
    // the plain Windows call would merely detach it.
    EXPECT_FALSE(::IsMenu(hMore));
    EXPECT_EQ(CMenu::FromHandlePermanent(hMore), nullptr);
    EXPECT_FALSE(pPlayer->RemoveMenu(9, MF_BYPOSITION));
}

TEST(IconMenuTest, ItemsMeasureTheirTextAndImage)
{
    CIconMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // A string item with command 0 and no text is treated as a separator: it measures no width and
    // half the height of a menu line.
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, 0));
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, 1900, "张三\t1"));
    const int line = ::GetSystemMetrics(SM_CYMENU);
    MenuFontMeasure measure;
    const int textWidth = measure.Width(GbkToWide("张三\t1"));

    // Only the control type and the record pointer are filled in. The item number stays 0 for both
    // items, so the sizes have to come from the record.
    MEASUREITEMSTRUCT item{};
    item.CtlType = ODT_MENU;
    item.itemData = reinterpret_cast<ULONG_PTR>(menu.GetRecord(0));
    menu.MeasureItem(&item);
    EXPECT_EQ(item.itemWidth, 0u);
    // Integer division: a menu line of 19 pixels gives a separator of 9.
    EXPECT_EQ(item.itemHeight, static_cast<UINT>(line / 2));

    item.itemData = reinterpret_cast<ULONG_PTR>(menu.GetRecord(1));
    menu.MeasureItem(&item);
    // An item without an image still reserves room for one 16 pixels wide, twice over, plus 1. A
    // text of 50 pixels gives 50 + 32 + 1 = 83.
    EXPECT_EQ(item.itemWidth, static_cast<UINT>(textWidth + 2 * 16 + 1));
    // The default image is 15 high with 4 pixels of margin, making 19, but an item is never lower
    // than the system's menu line.
    EXPECT_EQ(item.itemHeight, static_cast<UINT>(std::max(15 + 4, line)));

    // A portrait of 32 x 32 from an image list widens and heightens the item.
    CImageList portraits;
    ASSERT_TRUE(portraits.Create(32, 32, ILC_COLOR32 | ILC_MASK, 1, 1));
    MemoryCanvas picture(32, 32, RGB(10, 20, 30));
    // GDI lets a bitmap be selected into only one context at a time, so it is taken out before the
    // image list reads it.
    picture.dc.SelectObject(picture.oldBitmap);
    // The mask colour doesn't occur in the picture, so no pixel becomes transparent. The result 0
    // is the index of the first image.
    ASSERT_EQ(portraits.Add(&picture.bitmap, RGB(255, 0, 255)), 0);
    // Selected again so that the canvas destructor finds the state it expects when it restores the
    // old bitmap.
    picture.oldBitmap = picture.dc.SelectObject(&picture.bitmap);
    // Null text means keep the text: the width expected below still uses the same textWidth.
    EXPECT_EQ(menu.ModifyItem(nullptr, 1900, &portraits, 0), 1);
    menu.MeasureItem(&item);
    EXPECT_EQ(item.itemWidth, static_cast<UINT>(textWidth + 2 * 32 + 1));
    EXPECT_EQ(item.itemHeight, static_cast<UINT>(std::max(32 + 4, line)));
    EXPECT_EQ(menu.GetRecord(1)->m_nImageIndex, 0);
    // A null image list takes the image away, and the index becomes -1 even though 0 is passed.
    EXPECT_EQ(menu.ModifyItem(nullptr, 1900, nullptr, 0), 1);
    EXPECT_EQ(menu.GetRecord(1)->m_nImageIndex, -1);
}

TEST(IconMenuTest, ShellLevelComesFromTheVersion)
{
    // The low byte is the major version, the next byte the minor one, and the top bit is set when
    // the system is not NT. In 0x04213303 the low byte is 3, the next 0x33 = 51 and the top bit
    // clear, hence NT 3.51 and level 2. The remaining high bits are a build number and must not
    // affect the level.
    const struct {
        DWORD version;
        int level;
    } cases[] = {
        {0x80000003u, 0},  // Win32s: not NT, major 3
        {0xC0000004u, 1},  // the Windows 95 line
        {0x04213303u, 2},  // NT 3.51
        {0x05650004u, 3},  // NT 4
        {0x47BB000Au, 3},  // NT 10
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CIconMenu::QueryShellLevel(c.version), c.level) << std::hex << c.version;
        // The levels are not ordered by newness: 1 and 3 count as new shells, 0 and 2 do not.
        EXPECT_EQ(CIconMenu::IsNewShell(c.level), c.level == 1 || c.level == 3) << c.level;
    }
    EXPECT_EQ(CIconMenu::ShellLevel(), CIconMenu::QueryShellLevel(::GetVersion()));
}

// Older shells measure in the context's own font; Win32s draws the text to
// measure it and adds 3 pixels and three average characters.
TEST(IconMenuTest, OlderShellsMeasureWithoutTheMenuFont)
{
    MenuProbe menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, 1900, "Wide Menu Item 123"));
    const std::wstring text = L"Wide Menu Item 123";
    MenuFontMeasure menuFont;
    // No font is selected into this context, so it measures in the default font that levels 2 and
    // 0 are expected to use.
    CDC plain;
    plain.CreateCompatibleDC(nullptr);
    SIZE plainSize{};
    ::GetTextExtentPoint32W(plain, text.c_str(), static_cast<int>(text.size()), &plainSize);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(plain, &metrics);
    // For level 0, a plain width of 120 and an average character of 7 give 120 + 3 + 21 = 144; the
    // image room of 33 added below makes 177.
    const struct {
        int level;
        int textWidth;
    } cases[] = {
        {3, menuFont.Width(text)},
        {1, menuFont.Width(text)},
        {2, static_cast<int>(plainSize.cx)},
        {0, static_cast<int>(plainSize.cx) + 3 + 3 * static_cast<int>(metrics.tmAveCharWidth)},
    };
    // If both fonts gave the same width, the cases could not tell which of them was used, so the
    // test stops here.
    ASSERT_NE(menuFont.Width(text), plainSize.cx);  // the two fonts differ here
    for (const auto& c : cases) {
        // The level is read at each measurement, so one menu and one record serve all the cases.
        menu.m_nShellLevel = c.level;
        MEASUREITEMSTRUCT item{};
        item.CtlType = ODT_MENU;
        item.itemData = reinterpret_cast<ULONG_PTR>(menu.GetRecord(0));
        menu.MeasureItem(&item);
        EXPECT_EQ(item.itemWidth, static_cast<UINT>(c.textWidth + 2 * 16 + 1)) << c.level;
    }
}

TEST(IconMenuTest, ColoursAndLookChoice)
{
    // Each channel moves towards 255 by the factor and is truncated: 36 at 0.7 gives 36 + 219 *
    // 0.7 = 189.3, so 189. A factor of 1 reaches white, 0 changes nothing, and 1.5 is out of range
    // and returns the colour as it was.
    const struct {
        COLORREF colour;
        double factor;
        COLORREF lightened;
    } cases[] = {
        {RGB(0, 0, 0), 0.7, RGB(178, 178, 178)},
        {RGB(10, 36, 106), 0.7, RGB(181, 189, 210)},
        {RGB(10, 36, 106), 1.0, RGB(255, 255, 255)},
        {RGB(10, 36, 106), 0.0, RGB(10, 36, 106)},
        {RGB(10, 36, 106), 1.5, RGB(10, 36, 106)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LightenColour(c.colour, c.factor), c.lightened) << c.factor;
    // Either a set flag or two equal colours is enough for the classic look; the flat one needs
    // the flag clear and the colours different.
    EXPECT_TRUE(CIconMenu::UsesClassicLook(FALSE, RGB(1, 2, 3), RGB(1, 2, 3)));
    EXPECT_TRUE(CIconMenu::UsesClassicLook(TRUE, RGB(1, 2, 3), RGB(4, 5, 6)));
    EXPECT_FALSE(CIconMenu::UsesClassicLook(FALSE, RGB(1, 2, 3), RGB(4, 5, 6)));
}

// One 200 x 24 item drawn in one look into a fresh canvas.
struct ItemPaint {
    // The odd background shows up in a comparison if a look leaves a pixel unpainted.
    MemoryCanvas canvas{200, 24, RGB(1, 2, 3)};
    // Calls the chosen look directly and so skips the menu's own choice. The position must have a
    // record, since it is dereferenced.
    void Draw(MenuProbe& menu, int position, UINT state, bool flat)
    {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_MENU;
        item.itemID = menu.GetMenuItemID(position);
        item.itemState = state;
        item.hDC = canvas.dc;
        item.rcItem = CRect(0, 0, 200, 24);
        item.itemData = reinterpret_cast<ULONG_PTR>(menu.GetRecord(position));
        if (flat)
            menu.DrawItemFlat(canvas.dc, item, *menu.GetRecord(position));
        else
            menu.DrawItemClassic(canvas.dc, item, *menu.GetRecord(position));
    }
};

TEST(IconMenuTest, BothLooksPaintSelectionChecksAndSeparators)
{
    MenuProbe menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // Empty text, so no letters can cover the pixels being probed.
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, 1, ""));
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, 0));
    const COLORREF face = ::GetSysColor(COLOR_3DFACE);
    const COLORREF menuBack = ::GetSysColor(COLOR_MENU);
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF text = ::GetSysColor(COLOR_MENUTEXT);
    const COLORREF selection = LightenColour(highlight, 0.7);
    // Image 16 x 15 in a 24-pixel item: offset 2; the tick's first column
    // covers rows 6..8 at x 4 (classic) or 5 (flat), its last rows 4..6.
    const struct {
        const char* name;
        bool flat;
        int position;
        // The looks differ for an item both disabled and selected: the classic one still paints
        // the highlight, the flat one paints it as if unselected.
        UINT state;
        COLORREF right;    // near the right edge, mid-height
        COLORREF column;   // in the image column, away from any mark
        int tickX;         // -1: no tick
    } cases[] = {
        {"classic", false, 0, 0, face, face, -1},
        {"classic selected", false, 0, ODS_SELECTED, highlight, highlight, -1},
        {"classic checked", false, 0, ODS_CHECKED, face, ::GetSysColor(COLOR_3DLIGHT), 4},
        {"classic checked selected", false, 0, ODS_CHECKED | ODS_SELECTED, highlight, menuBack, 4},
        {"classic disabled selected", false, 0, ODS_GRAYED | ODS_SELECTED, highlight, highlight,
         -1},
        {"flat", true, 0, 0, menuBack, face, -1},
        {"flat selected", true, 0, ODS_SELECTED, selection, selection, -1},
        {"flat disabled selected", true, 0, ODS_GRAYED | ODS_SELECTED, menuBack, face, -1},
        {"flat checked", true, 0, ODS_CHECKED, menuBack, LightenColour(highlight, 0.85), 5},
    };
    for (const auto& c : cases) {
        // A fresh canvas per case keeps marks of an earlier state out of the checks.
        ItemPaint paint;
        paint.Draw(menu, c.position, c.state, c.flat);
        EXPECT_EQ(paint.canvas.At(190, 12), c.right) << c.name;
        // Column 14 lies inside the image column, and row 16 is below the tick, whose probed
        // pixels end at row 8.
        EXPECT_EQ(paint.canvas.At(14, 16), c.column) << c.name;
        if (c.tickX < 0)
            continue;
        for (int y = 6; y <= 8; ++y)
            EXPECT_EQ(paint.canvas.At(c.tickX, y), text) << c.name << " y " << y;
        // The pixel just under the tick's first column must be background again, which fixes the
        // stroke at three pixels high.
        EXPECT_EQ(paint.canvas.At(c.tickX, 9), c.column) << c.name;
        // The tick is 7 columns wide, so its last column is 6 to the right of the first.
        for (int y = 4; y <= 6; ++y)
            EXPECT_EQ(paint.canvas.At(c.tickX + 6, y), text) << c.name << " y " << y;
    }
    // The flat look frames a selected item in the highlight colour.
    ItemPaint selected;
    selected.Draw(menu, 0, ODS_SELECTED, true);
    EXPECT_EQ(selected.canvas.At(199, 12), highlight);
    EXPECT_EQ(selected.canvas.At(0, 0), highlight);

    // Separators: an etched line at mid-height, right of the column in the flat look.
    for (bool flat : {false, true}) {
        ItemPaint separator;
        separator.Draw(menu, 1, 0, flat);
        EXPECT_EQ(separator.canvas.At(100, 12), ::GetSysColor(COLOR_BTNSHADOW)) << flat;
        EXPECT_EQ(separator.canvas.At(100, 13), ::GetSysColor(COLOR_BTNHIGHLIGHT)) << flat;
        EXPECT_EQ(separator.canvas.At(100, 4), flat ? menuBack : face) << flat;
        if (flat) {
            // Column 23 is past the image column but before the line begins, so it shows the menu
            // colour.
            EXPECT_EQ(separator.canvas.At(23, 12), menuBack);
        }
    }
}

// An older shell draws the classic look on the menu colour, its check box
// unframed; the new shell frames it sunken on the light 3-D colour.
TEST(IconMenuTest, OlderShellsDrawTheClassicLookUnframedOnTheMenuColour)
{
    MenuProbe menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, 1, ""));
    const COLORREF menuBack = ::GetSysColor(COLOR_MENU);
    const COLORREF light = ::GetSysColor(COLOR_3DLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    // The cases tell a framed box from an unframed one by these colours, so a colour scheme where
    // they coincide can't be tested.
    ASSERT_NE(light, menuBack);
    ASSERT_NE(shadow, menuBack);
    const struct {
        int level;
        COLORREF right, box, boxEdge;
    } cases[] = {
        {3, ::GetSysColor(COLOR_3DFACE), light, shadow},
        {2, menuBack, menuBack, menuBack},
        {0, menuBack, menuBack, menuBack},
    };
    for (const auto& c : cases) {
        menu.m_nShellLevel = c.level;
        ItemPaint paint;
        paint.Draw(menu, 0, ODS_CHECKED, false);
        EXPECT_EQ(paint.canvas.At(190, 12), c.right) << c.level;
        EXPECT_EQ(paint.canvas.At(14, 16), c.box) << c.level;
        EXPECT_EQ(paint.canvas.At(1, 4), c.boxEdge) << c.level;  // the box's top-left corner
        // The tick itself is drawn at each of these levels; only what surrounds it changes.
        EXPECT_EQ(paint.canvas.At(4, 6), ::GetSysColor(COLOR_MENUTEXT)) << c.level;
    }
}

TEST(IconMenuTest, ItemImagesComeFromTheToolbarButtonOfTheirCommand)
{
    MenuProbe menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, 1002, "", 300));
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, 1003, "", 300));  // no button: the first image
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, 1004, "", 301));  // no such resource
    // The index is the place of the command's button in toolbar 300, counted from 0: command 1002
    // has the second one.
    EXPECT_EQ(menu.GetRecord(0)->m_nImageIndex, 1);
    EXPECT_EQ(menu.GetRecord(0)->m_nImageSource, 300);
    EXPECT_EQ(menu.GetRecord(1)->m_nImageIndex, 0);
    // A missing toolbar leaves the item without an image, yet the append itself succeeds.
    EXPECT_EQ(menu.GetRecord(2)->m_nImageIndex, -1);
    ASSERT_NE(menu.GetRecord(0)->m_pImageList, nullptr);
    EXPECT_EQ(menu.GetRecord(0)->m_pImageList->GetImageCount(), 2);

    // The image sits at (2, 4) of the classic item; its grey shows the column.
    const COLORREF face = ::GetSysColor(COLOR_3DFACE);
    const struct {
        int position;
        COLORREF square;
    } cases[] = {{0, RGB(0, 255, 0)}, {1, RGB(255, 0, 0)}};
    for (const auto& c : cases) {
        ItemPaint paint;
        paint.Draw(menu, c.position, 0, false);
        // The square covers columns 4 to 11 and rows 4 to 10 of the image. These two probes hit
        // its corners, and the next two fall outside it. The image's top is (24 - 15) / 2 = 4.
        EXPECT_EQ(paint.canvas.At(2 + 4, 4 + 4), c.square) << c.position;
        EXPECT_EQ(paint.canvas.At(2 + 11, 4 + 10), c.square) << c.position;
        EXPECT_EQ(paint.canvas.At(2 + 3, 4 + 4), face) << c.position;
        EXPECT_EQ(paint.canvas.At(2, 4), face) << c.position;
    }
}

}  // namespace
