// CSortHeaderCtrl: a list's header whose owner-drawn items show which column
// the list is sorted by: a triangle pointing up for a non-zero direction,
// down otherwise. Every item the list puts into it is made owner-drawn, so
// the header's own painting comes through DrawItem.
#pragma once

#include "platform/mfc/win/Controls.h"
#include "platform/mfc/win/MessageMap.h"

class CSortHeaderCtrl : public CHeaderCtrl {
public:
    // nColumn -1 for none; a non-zero direction puts the apex at the top.
    void SetSortColumn(int nColumn, int nDirection);
    int GetSortColumn() const { return m_nSortColumn; }
    int GetSortDirection() const { return m_nSortDirection; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    LRESULT OnInsertItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetItem(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Passes an item message on with HDF_OWNERDRAW in the item's format.
    LRESULT PassOwnerDrawn(UINT message, WPARAM wParam, const HDITEMW& item);
    void DrawSortArrow(CDC& dc, const CRect& rect, int space) const;

    int m_nSortColumn = -1;
    int m_nSortDirection = 0;
};
