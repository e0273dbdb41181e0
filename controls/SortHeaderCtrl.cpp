#include "controls/SortHeaderCtrl.h"

#include "platform/mfc/win/Borrowed.h"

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
