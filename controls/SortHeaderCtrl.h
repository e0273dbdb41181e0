// CSortHeaderCtrl: a list's header whose owner-drawn items show which column
// the list is sorted by, with a triangle pointing up (descending) or down.
#pragma once

#include "platform/mfc/win/Controls.h"

class CSortHeaderCtrl : public CHeaderCtrl {
public:
    // nColumn -1 for none; a non-zero direction puts the apex at the top.
    void SetSortColumn(int nColumn, int nDirection);
    int GetSortColumn() const { return m_nSortColumn; }
    int GetSortDirection() const { return m_nSortDirection; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

private:
    void DrawSortArrow(CDC& dc, const CRect& rect, int space) const;

    int m_nSortColumn = -1;
    int m_nSortDirection = 0;
};
