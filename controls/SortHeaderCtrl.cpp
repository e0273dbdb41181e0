#include "controls/SortHeaderCtrl.h"

#include "platform/mfc/win/Borrowed.h"

BEGIN_MESSAGE_MAP(CSortHeaderCtrl, CHeaderCtrl)
    ON_MESSAGE(HDM_INSERTITEMW, OnInsertItem)
    ON_MESSAGE(HDM_SETITEMW, OnSetItem)
END_MESSAGE_MAP()

// The list inserts its columns' items with their text and justification;
// the header keeps both and draws them itself.
LRESULT CSortHeaderCtrl::OnInsertItem(WPARAM wParam, LPARAM lParam)
{
    const auto* pItem = reinterpret_cast<const HDITEMW*>(lParam);
    if (!pItem)
        return Default();
    HDITEMW item = *pItem;
    if (!(item.mask & HDI_FORMAT)) {
        item.mask |= HDI_FORMAT;
        item.fmt = HDF_LEFT | (item.mask & HDI_TEXT ? HDF_STRING : 0);
    }
    return PassOwnerDrawn(HDM_INSERTITEMW, wParam, item);
}

// A new format (the list's column format changing) keeps the item owner-drawn.
LRESULT CSortHeaderCtrl::OnSetItem(WPARAM wParam, LPARAM lParam)
{
    const auto* pItem = reinterpret_cast<const HDITEMW*>(lParam);
    if (!pItem || !(pItem->mask & HDI_FORMAT))
        return Default();
    return PassOwnerDrawn(HDM_SETITEMW, wParam, *pItem);
}

LRESULT CSortHeaderCtrl::PassOwnerDrawn(UINT message, WPARAM wParam, const HDITEMW& item)
{
    HDITEMW ownerDrawn = item;
    ownerDrawn.fmt |= HDF_OWNERDRAW;
    return DefWindowProc(message, wParam, reinterpret_cast<LPARAM>(&ownerDrawn));
}

void CSortHeaderCtrl::SetSortColumn(int nColumn, int nDirection)
{
    m_nSortColumn = nColumn;
    m_nSortDirection = nDirection;
    if (IsWindow())
        Invalidate();
}

void CSortHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CBorrowed<CDC> dc(lpDrawItemStruct->hDC);
    const int saved = dc.SaveDC();
    CRect rect(lpDrawItemStruct->rcItem);
    dc.IntersectClipRect(rect);
    dc.FillSolidRect(rect, ::GetSysColor(COLOR_BTNFACE));
    const int space = dc.GetTextExtent(" ").cx;

    wchar_t text[256] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_FORMAT;
    item.pszText = text;
    item.cchTextMax = 255;
    GetItem(static_cast<int>(lpDrawItemStruct->itemID), &item);
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP | DT_END_ELLIPSIS;
    if (item.fmt & HDF_CENTER)
        format |= DT_CENTER;
    else if (item.fmt & HDF_RIGHT)
        format |= DT_RIGHT;

    if (lpDrawItemStruct->itemState & ODS_SELECTED)
        rect.OffsetRect(1, 2);
    const bool sorted = static_cast<int>(lpDrawItemStruct->itemID) == m_nSortColumn;
    CRect textRect = rect;
    textRect.left += 2 * space;
    textRect.right -= (sorted ? 8 : 2) * space;
    if (!textRect.IsRectEmpty()) {
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
        ::DrawTextW(dc, text, -1, &textRect, format);
    }
    if (sorted)
        DrawSortArrow(dc, rect, space);
    dc.RestoreDC(saved);
}

// The triangle in the space right of the text: lit edges on the side facing
// the bottom right, shaded ones facing the top left.
void CSortHeaderCtrl::DrawSortArrow(CDC& dc, const CRect& rect, int space) const
{
    const int top = rect.top + 2 * space;
    const int bottom = rect.bottom - 2 * space;
    const CPoint apex(rect.right - 4 * space, m_nSortDirection ? top : bottom);
    const int baseY = m_nSortDirection ? bottom : top;
    const CPoint baseLeft(rect.right - 5 * space, baseY);
    const CPoint baseRight(rect.right - 3 * space, baseY);

    CPen light, shadow;
    light.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    shadow.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    const HGDIOBJ oldPen = dc.SelectObject(&shadow);
    dc.MoveTo(baseLeft.x, baseLeft.y);
    dc.LineTo(apex.x, apex.y);
    if (!m_nSortDirection) {
        dc.MoveTo(baseRight.x, baseRight.y);
        dc.LineTo(baseLeft.x, baseLeft.y);
    }
    dc.SelectObject(&light);
    dc.MoveTo(apex.x, apex.y);
    dc.LineTo(baseRight.x, baseRight.y);
    if (m_nSortDirection)
        dc.LineTo(baseLeft.x, baseLeft.y);
    dc.SelectObject(oldPen);
}
