// The sortable list: columns from a '|' column text, look-ups by title and
// by item data, selection clearing, fixed columns refusing a resize, and
// the header's sort triangle.
#include "controls/SortListCtrl.h"

#include "platform/mfc/win/TextConv.h"
#include "tests/controls/MemoryCanvas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char kPlayerSpec[] =
    "用户名|100|0|昵称|50|0|银子|80|0|级别|50|0|积分|60|0|旁观对象|100|0|";

struct SortListCtrlTest : ::testing::Test {
    CWnd parent;
    CSortListCtrl list;
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW, 0, 0, 500, 300,
                                    nullptr, nullptr));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 480, 200),
                                &parent, 10));
    }
    CString ColumnTitle(int column)
    {
        wchar_t text[64] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        list.GetSortHeader().GetItem(column, &item);
        return WideToGbk(text);
    }
    LRESULT BeginTrack(UINT code, int column)
    {
        NMHEADERW header{};
        header.hdr.hwndFrom = list.GetSortHeader().m_hWnd;
        header.hdr.idFrom = 0;
        header.hdr.code = code;
        header.iItem = column;
        return list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    }
};

TEST_F(SortListCtrlTest, ColumnsComeFromTheColumnText)
{
    ASSERT_EQ(list.GetHeaderCtrl(), &list.GetSortHeader());
    // 17 fields: five columns, the two trailing fields ignored.
    list.SetColumnSpec("A|10|0|B|20|1|C|30|2|D|40|0|E|50|0|F|60");
    list.CreateColumns();
    EXPECT_EQ(list.GetSortHeader().GetItemCount(), 5);
    EXPECT_EQ(ColumnTitle(4), CString("E"));
    EXPECT_EQ(list.GetColumnWidth(2), 30);
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    list.GetSortHeader().GetItem(1, &item);
    EXPECT_EQ(item.fmt & HDF_JUSTIFYMASK, HDF_RIGHT);
    list.GetSortHeader().GetItem(2, &item);
    EXPECT_EQ(item.fmt & HDF_JUSTIFYMASK, HDF_CENTER);

    // A new column text replaces every column.
    list.SetColumnSpec(kPlayerSpec);
    list.CreateColumns();
    ASSERT_EQ(list.GetSortHeader().GetItemCount(), 6);
    EXPECT_EQ(ColumnTitle(0), CString("用户名"));
    EXPECT_EQ(ColumnTitle(5), CString("旁观对象"));
    EXPECT_EQ(list.GetColumnWidth(5), 100);
}

TEST_F(SortListCtrlTest, FindColumnReadsTheColumnTextIgnoringCase)
{
    list.SetColumnSpec(kPlayerSpec);
    const struct {
        const char* columns;
        const char* title;
        int column;
    } cases[] = {
        {kPlayerSpec, "积分", 4},
        {kPlayerSpec, "用户名", 0},
        {kPlayerSpec, "金币", -1},
        {kPlayerSpec, "", -1},
        {"Name|10|0|Score|20|0|", "sCORE", 1},
        {"Name|10|0|Score|20", "Score", -1},  // no format field: not a column
        // Trail bytes 'A' and 'a' belong to two different characters.
        {"\x81\x61|10|0|", "\x81\x41", -1},
    };
    for (const auto& c : cases) {
        list.SetColumnSpec(c.columns);
        EXPECT_EQ(list.FindColumn(c.title), c.column) << c.title;
    }
    // The answer comes from the column text, not from the columns shown.
    EXPECT_EQ(list.GetSortHeader().GetItemCount(), 0);
}

TEST_F(SortListCtrlTest, SelectionAndItemDataLookUps)
{
    EXPECT_EQ(list.ClearSelection(), 0);
    EXPECT_EQ(list.FindItemByData(7), -1);

    list.SetColumnSpec(kPlayerSpec);
    list.CreateColumns();
    for (int i = 0; i < 3; ++i) {
        list.InsertItem(i, "x");
        list.SetItemData(i, static_cast<DWORD_PTR>(100 + i % 2));
        list.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED * (i == 1), LVIS_SELECTED | LVIS_FOCUSED);
    }
    EXPECT_EQ(list.FindItemByData(101), 1);
    EXPECT_EQ(list.FindItemByData(100), 0);
    EXPECT_EQ(list.FindItemByData(102), -1);

    EXPECT_EQ(list.ClearSelection(), 3);
    EXPECT_EQ(list.GetSelectedCount(), 0u);
    EXPECT_EQ(list.GetItemState(1, LVIS_FOCUSED), static_cast<UINT>(LVIS_FOCUSED));

    list.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    list.AddExtendedStyle(LVS_EX_GRIDLINES);
    EXPECT_EQ(list.GetExtendedStyle() & (LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES),
              static_cast<DWORD>(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES));
}

TEST_F(SortListCtrlTest, FixedColumnsRefuseResizing)
{
    list.SetColumnSpec(kPlayerSpec);
    list.CreateColumns();
    list.SetFixedWidth(2, TRUE);
    const struct {
        UINT code;
        int column;
        LRESULT refused;
    } cases[] = {
        {HDN_BEGINTRACKW, 2, TRUE},  {HDN_BEGINTRACKA, 2, TRUE},
        {HDN_BEGINTRACKW, 1, FALSE}, {HDN_BEGINTRACKW, CSortListCtrl::kMaxColumns, FALSE},
        {HDN_BEGINTRACKW, -1, FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BeginTrack(c.code, c.column), c.refused) << c.column;
    list.SetFixedWidth(2, FALSE);
    EXPECT_EQ(BeginTrack(HDN_BEGINTRACKW, 2), FALSE);
}

// Draws header item 1 (of a 160 x 60 rectangle) into a canvas, through the
// list's WM_DRAWITEM as the header asks for it.
struct HeaderPaint {
    MemoryCanvas canvas{160, 60};
    int space = canvas.dc.GetTextExtent(" ").cx;
    void Draw(CSortListCtrl& list, UINT state)
    {
        CSortHeaderCtrl& header = list.GetSortHeader();
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_HEADER;
        item.itemID = 1;
        item.itemState = state;
        item.hwndItem = header.m_hWnd;
        item.hDC = canvas.dc;
        item.rcItem = CRect(0, 0, 160, 60);
        list.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
};

TEST_F(SortListCtrlTest, HeaderShowsTheSortTriangleOfTheSortColumn)
{
    list.SetColumnSpec("A|80|0|B|160|0|");
    list.CreateColumns();
    CSortHeaderCtrl& header = list.GetSortHeader();
    EXPECT_EQ(header.GetSortColumn(), -1);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    ASSERT_NE(light, face);
    ASSERT_NE(shadow, face);

    const struct {
        int sortColumn;
        int direction;
        UINT state;
        bool apexAtTop;
    } cases[] = {
        {1, 1, 0, true},
        {1, 0, 0, false},
        {1, 1, ODS_SELECTED, true},  // pressed: everything 1 right, 2 down
    };
    for (const auto& c : cases) {
        header.SetSortColumn(c.sortColumn, c.direction);
        HeaderPaint paint;
        const int s = paint.space;
        ASSERT_GT(s, 0);
        ASSERT_LT(4 * s, 60);
        paint.Draw(list, c.state);
        const int dx = c.state ? 1 : 0, dy = c.state ? 2 : 0;
        const int top = 2 * s + dy, bottom = 60 - 2 * s + dy;
        const int apexX = 160 - 4 * s + dx;
        const int apexY = c.apexAtTop ? top : bottom;
        const int baseY = c.apexAtTop ? bottom : top;
        // The apex is drawn; the base is a line between the two corners, lit
        // when it faces down, shaded when it faces up.
        EXPECT_NE(paint.canvas.At(apexX, apexY), face) << c.direction;
        EXPECT_EQ(paint.canvas.At(apexX, baseY), c.apexAtTop ? light : shadow) << c.direction;
        EXPECT_EQ(paint.canvas.At(apexX, apexY + (c.apexAtTop ? -1 : 1)), face);
        EXPECT_EQ(paint.canvas.At(160 - 6 * s + dx, baseY), face);
        EXPECT_EQ(paint.canvas.At(159, 0), face);
    }

    // Another column is sorted: item 1 shows no triangle.
    header.SetSortColumn(0, 1);
    HeaderPaint paint;
    paint.Draw(list, 0);
    for (int y = 0; y < 60; ++y)
        EXPECT_EQ(paint.canvas.At(160 - 4 * paint.space, y), face) << y;
}

// The header's own painting: every column item is owner-drawn, so the
// triangle of the sort column shows when the header paints itself.
TEST_F(SortListCtrlTest, HeaderPaintsItsItemsThroughDrawItem)
{
    list.SetColumnSpec("A|80|0|B|160|2|");
    list.CreateColumns();
    CSortHeaderCtrl& header = list.GetSortHeader();
    for (int column = 0; column < 2; ++column) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        ASSERT_TRUE(header.GetItem(column, &item));
        EXPECT_TRUE(item.fmt & HDF_OWNERDRAW) << column;
    }
    // A format changed later keeps the item owner-drawn.
    LVCOLUMNW column{};
    column.mask = LVCF_FMT;
    column.fmt = LVCFMT_RIGHT;
    list.SendMessage(LVM_SETCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
    HDITEMW changed{};
    changed.mask = HDI_FORMAT;
    header.GetItem(1, &changed);
    EXPECT_TRUE(changed.fmt & HDF_OWNERDRAW);
    EXPECT_EQ(changed.fmt & HDF_JUSTIFYMASK, HDF_RIGHT);

    header.SetSortColumn(1, 0);
    header.SetWindowPos(nullptr, 0, 0, 240, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client;
    header.GetClientRect(&client);
    CRect second;
    ASSERT_TRUE(header.GetItemRect(1, &second));
    MemoryCanvas canvas(client.Width(), client.Height(), RGB(1, 2, 3));
    // The header draws in its own font: the triangle's unit is its space.
    HGDIOBJ hFont = reinterpret_cast<HGDIOBJ>(header.SendMessage(WM_GETFONT));
    const HGDIOBJ hOldFont = ::SelectObject(canvas.dc, hFont ? hFont : ::GetStockObject(SYSTEM_FONT));
    const int s = canvas.dc.GetTextExtent(" ").cx;
    ::SelectObject(canvas.dc, hOldFont);
    ASSERT_GT(client.Height(), 4 * s + 2);
    header.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc.GetSafeHdc()), PRF_CLIENT);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // Direction 0: the apex at the bottom, the base a shaded line at the top.
    const int apexX = second.right - 4 * s;
    EXPECT_EQ(canvas.At(apexX, second.top + 2 * s), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_NE(canvas.At(apexX, second.bottom - 2 * s), face);
    EXPECT_EQ(canvas.At(apexX, second.top + 2 * s - 1), face);
    // The first column is filled with the face colour and has no triangle.
    for (int y = second.top; y < second.bottom; ++y)
        EXPECT_EQ(canvas.At(80 - 4 * s, y), face) << y;
}

}  // namespace
