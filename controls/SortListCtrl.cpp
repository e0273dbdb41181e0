#include "controls/SortListCtrl.h"

#include "support/StringUtil.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The column text's fields, split at '|' (at most one per column flag).
std::vector<CString> ColumnFields(const CString& columnText)
{
    std::vector<char> text(columnText.GetString(), columnText.GetString() + columnText.GetLength() + 1);
    std::vector<char*> fields(CSortListCtrl::kMaxColumns);
    const int count = SplitFields(text.data(), fields.data(), CSortListCtrl::kMaxColumns, nullptr);
    return std::vector<CString>(fields.begin(), fields.begin() + count);
}

}  // namespace

BEGIN_MESSAGE_MAP(CSortListCtrl, CListCtrl)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CSortListCtrl::CSortListCtrl()
{
    std::memset(m_fixedWidth, 0, sizeof m_fixedWidth);
}

// The list goes first, taking its own header window with it.
CSortListCtrl::~CSortListCtrl()
{
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
}

void CSortListCtrl::CreateColumns()
{
    const CHeaderCtrl* pHeader = GetHeaderCtrl();
    for (int n = pHeader ? pHeader->GetItemCount() : 0; n > 0; --n)
        DeleteColumn(0);
    const std::vector<CString> fields = ColumnFields(m_strColumnSpec);
    for (int i = 0; 3 * i + 2 < static_cast<int>(fields.size()); ++i)
        InsertColumn(i, fields[3 * i], std::atoi(fields[3 * i + 2]),
                     std::atoi(fields[3 * i + 1]), i);
}

int CSortListCtrl::FindColumn(const char* lpszTitle) const
{
    const std::vector<CString> fields = ColumnFields(m_strColumnSpec);
    for (int i = 0; 3 * i + 2 < static_cast<int>(fields.size()); ++i)
        if (fields[3 * i].CompareNoCase(lpszTitle) == 0)
            return i;
    return -1;
}

void CSortListCtrl::AddExtendedStyle(DWORD dwBits)
{
    SetExtendedStyle(GetExtendedStyle() | dwBits);
}

int CSortListCtrl::ClearSelection()
{
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i)
        SetItemState(i, 0, LVIS_SELECTED);
    return count;
}

int CSortListCtrl::FindItemByData(DWORD_PTR dwData) const
{
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i)
        if (GetItemData(i) == dwData)
            return i;
    return -1;
}

void CSortListCtrl::SetFixedWidth(int nColumn, BOOL bFixed)
{
    if (nColumn >= 0 && nColumn < kMaxColumns)
        m_fixedWidth[nColumn] = bFixed ? 1 : 0;
}

void CSortListCtrl::SubclassHeader()
{
    HWND hHeader = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    if (hHeader && !m_header.m_hWnd)
        m_header.SubclassWindow(hHeader);
}

// A list from a dialog template has its header already; one made by Create
// gets it while it is created.
void CSortListCtrl::PreSubclassWindow()
{
    SubclassHeader();
    CListCtrl::PreSubclassWindow();
}

int CSortListCtrl::OnCreate(LPCREATESTRUCTW lpCreateStruct)
{
    if (CListCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    SubclassHeader();
    return 0;
}

BOOL CSortListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHeader = reinterpret_cast<const NMHEADERW*>(lParam);
    if (pHeader->hdr.code == HDN_BEGINTRACKA || pHeader->hdr.code == HDN_BEGINTRACKW) {
        const int column = pHeader->iItem;
        if (column >= 0 && column < kMaxColumns && m_fixedWidth[column]) {
            *pResult = TRUE;
            return TRUE;
        }
    }
    return CListCtrl::OnNotify(wParam, lParam, pResult);
}
