// The control wrappers carry GBK texts to and from the controls, and
// owner-drawn controls and menus get their DrawItem and MeasureItem calls.
#include "platform/mfc/win/Controls.h"
#include "platform/mfc/win/Menu.h"
#include "platform/mfc/win/MessageMap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test gets a fresh parent window. Controls are locals of the test body, so they are
// destroyed before the parent, and a failed assertion in SetUp keeps the body from running.
struct ControlsTest : ::testing::Test {
    CWnd parent;
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                    nullptr, nullptr));
    }
};

TEST_F(ControlsTest, ListControlKeepsColumnsItemsTextsAndData)
{
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent, 10));
    EXPECT_EQ(list.InsertColumn(0, "用户名", LVCFMT_LEFT, 100), 0);
    EXPECT_EQ(list.InsertColumn(1, "积分", LVCFMT_RIGHT, 60, 1), 1);
    ASSERT_NE(list.GetHeaderCtrl(), nullptr);
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 2);

    EXPECT_EQ(list.InsertItem(0, "张三"), 0);
    EXPECT_EQ(list.InsertItem(1, "李四"), 1);
    EXPECT_TRUE(list.SetItemText(1, 1, "1200"));
    EXPECT_TRUE(list.SetItemData(1, 0xCAFE));
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 0), CString("张三"));
    EXPECT_EQ(list.GetItemText(1, 1), CString("1200"));
    EXPECT_EQ(list.GetItemData(1), static_cast<DWORD_PTR>(0xCAFE));

    // A text longer than the first read buffer comes back whole.
    const CString longName(static_cast<char>('x'), 700);
    EXPECT_TRUE(list.SetItemText(0, 1, longName));
    EXPECT_EQ(list.GetItemText(0, 1), longName);

    EXPECT_TRUE(list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    // The last argument is the mask of bits to change. Only the selected bit is in it, so the item
    // loses its selection and keeps the focus checked below.
    EXPECT_TRUE(list.SetItemState(0, 0, LVIS_SELECTED));
    EXPECT_EQ(list.GetSelectedCount(), 0u);
    EXPECT_EQ(list.GetItemState(0, LVIS_FOCUSED), static_cast<UINT>(LVIS_FOCUSED));

    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_GRIDLINES);
    EXPECT_TRUE(list.GetExtendedStyle() & LVS_EX_GRIDLINES);
}

TEST_F(ControlsTest, RichEditTakesGbkTextAsCharacters)
{
    CRichEditCtrl edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 300, 100), &parent, 11));
    edit.SetSel(-1, -1);
    edit.ReplaceSel("欢迎来到");
    // The length counts characters: the text is eight bytes in GBK but four characters in the
    // control. The selection from 2 to 4 below likewise covers the last two characters.
    EXPECT_EQ(edit.GetTextLength(), 4);
    edit.SetSel(2, 4);
    EXPECT_EQ(edit.GetSelText(), CString("来到"));

    // cbSize stays 0 here, so the wrapper has to supply it. The raw message below bypasses the
    // wrapper, and there the test must set it, as the control uses it to recognise the structure.
    CHARFORMAT2W format{};
    format.dwMask = CFM_BOLD | CFM_COLOR;
    format.dwEffects = CFE_BOLD;
    format.crTextColor = RGB(255, 0, 0);
    EXPECT_TRUE(edit.SetSelectionCharFormat(format));
    CHARFORMAT2W read{};
    read.cbSize = sizeof(read);
    edit.SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&read));
    EXPECT_TRUE(read.dwEffects & CFE_BOLD);
    EXPECT_EQ(read.crTextColor, RGB(255, 0, 0));
}

TEST_F(ControlsTest, ComboBoxListKeepsGbkLines)
{
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWN | CBS_AUTOHSCROLL, CRect(0, 0, 200, 120),
                             &parent, 12));
    // Without CBS_SORT the lines keep the order in which they were added, so the indexes are 0 and
    // 1.
    EXPECT_EQ(combo.AddString("你好"), 0);
    EXPECT_EQ(combo.AddString("再见"), 1);
    EXPECT_EQ(combo.GetCount(), 2);
    CString line;
    combo.GetLBText(1, line);
    EXPECT_EQ(line, CString("再见"));
    EXPECT_EQ(combo.FindStringExact(-1, "你好"), 0);
    EXPECT_EQ(combo.FindStringExact(-1, "不在"), CB_ERR);
    combo.GetLBText(5, line);
    EXPECT_TRUE(line.IsEmpty());
}

TEST_F(ControlsTest, ToolTipsAndImageListsCountWhatWasAdded)
{
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&parent));
    CStatic label;
    ASSERT_TRUE(label.Create("同意", WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 40, 20), &parent, 13));
    EXPECT_TRUE(tip.AddTool(&label, "同意看牌"));
    EXPECT_EQ(tip.GetToolCount(), 1);
    tip.DelTool(&label);
    EXPECT_EQ(tip.GetToolCount(), 0);

    CImageList images;
    ASSERT_TRUE(images.Create(16, 15, ILC_COLOR32 | ILC_MASK, 0, 4));
    CBitmap bitmap;
    // The pixels are left unset, as only the size matters: 32 / 16 makes two images. Add returns
    // the index of the first.
    ASSERT_TRUE(bitmap.CreateBitmap(32, 15, 1, 32, nullptr));
    EXPECT_EQ(images.Add(&bitmap, RGB(255, 0, 255)), 0);  // a strip of two images
    EXPECT_EQ(images.GetImageCount(), 2);
    int cx = 0, cy = 0;
    EXPECT_TRUE(images.GetIconSize(cx, cy));
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 15);
}

// Records what it is asked to draw and paints nothing. Windows sends WM_DRAWITEM to the parent, so
// a count above 0 shows that the parent passed the call on to the button's own object.
class CRecordingButton : public CButton {
public:
    int draws = 0;
    UINT lastCtlId = 0;
    HWND lastHwnd = nullptr;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override
    {
        ++draws;
        lastCtlId = lpDrawItemStruct->CtlID;
        lastHwnd = lpDrawItemStruct->hwndItem;
    }
};

TEST_F(ControlsTest, OwnerDrawnButtonPaintsThroughItsDrawItem)
{
    CRecordingButton button;
    ASSERT_TRUE(button.Create("出牌", WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 80, 40), &parent,
                              14));
    // A child of a hidden parent is not painted, so the parent is shown first, without taking the
    // activation.
    parent.ShowWindow(SW_SHOWNOACTIVATE);
    button.Invalidate();
    button.UpdateWindow();
    // UpdateWindow paints at once without a message loop. Showing the parent may already have
    // caused a paint, so the exact count is left open.
    EXPECT_GE(button.draws, 1);
    EXPECT_EQ(button.lastCtlId, 14u);
    EXPECT_EQ(button.lastHwnd, button.m_hWnd);
}

// Keeps the item ids it is called with, so the test can tell that a message sent to the parent
// window reached this menu object.
class CRecordingMenu : public CMenu {
public:
    UINT drawnId = 0;
    UINT measuredId = 0;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override { drawnId = lpDrawItemStruct->itemID; }
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override
    {
        measuredId = lpMeasureItemStruct->itemID;
        // The size goes back through the caller's structure, where the test reads the width of 50
        // after SendMessage returns.
        lpMeasureItemStruct->itemWidth = 50;
        lpMeasureItemStruct->itemHeight = 20;
    }
};

TEST_F(ControlsTest, OwnerDrawnMenuItemsReachTheirMenu)
{
    CRecordingMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, 20001, "皮肤一"));
    ASSERT_TRUE(menu.AppendMenu(MF_OWNERDRAW, 20002));
    CString text;
    menu.GetMenuString(20001, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CString("皮肤一"));
    EXPECT_EQ(CMenu::FromHandlePermanent(menu), &menu);

    // The owner hears of the popup before it measures the popup's items.
    parent.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu.m_hMenu), 0);
    // The third field is itemID. WM_MEASUREITEM carries no menu handle, which is why the parent
    // must first learn of the popup from WM_INITMENUPOPUP.
    MEASUREITEMSTRUCT measure{ODT_MENU, 0, 20002, 0, 0, 0};
    EXPECT_EQ(parent.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)), TRUE);
    EXPECT_EQ(menu.measuredId, 20002u);
    EXPECT_EQ(measure.itemWidth, 50u);

    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemID = 20002;
    // For a menu item this field holds the menu's handle, so drawing can find the menu directly.
    draw.hwndItem = reinterpret_cast<HWND>(menu.m_hMenu);
    EXPECT_EQ(parent.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw)), TRUE);
    EXPECT_EQ(menu.drawnId, 20002u);

    // The handle is copied so that the lookup after DestroyMenu does not depend on what the object
    // still holds.
    const HMENU hMenu = menu.m_hMenu;
    menu.DestroyMenu();
    EXPECT_EQ(CMenu::FromHandlePermanent(hMenu), nullptr);
}

}  // namespace
