// CSortListCtrl: a report-style list whose columns come from one text of
// '|' fields, three a column: title, width, format (0 left, 1 right,
// 2 centre), e.g. "用户名|100|0|积分|60|1|". Its header is a
// CSortHeaderCtrl; columns marked fixed cannot be resized by the user.
#pragma once

#include "controls/SortHeaderCtrl.h"
#include "platform/mfc/core/CString.h"
#include "platform/mfc/win/Controls.h"
#include "platform/mfc/win/MessageMap.h"

class CSortListCtrl : public CListCtrl {
public:
    static const int kMaxColumns = 1024;

    CSortListCtrl();
    ~CSortListCtrl() override;

    void SetColumnSpec(const char* lpszSpec) { m_strColumnSpec = lpszSpec; }
    // Replaces every column with those of the column text.
    void CreateColumns();
    // The index of the column titled lpszTitle (any case) in the
    // column text, -1 when none is.
    int FindColumn(const char* lpszTitle) const;
    void AddExtendedStyle(DWORD dwBits);
    // Unselects every item; returns the item count.
    int ClearSelection();
    // The first item whose item data is dwData, -1 when none is.
    int FindItemByData(DWORD_PTR dwData) const;
    void SetFixedWidth(int nColumn, BOOL bFixed);
    CSortHeaderCtrl& GetSortHeader() { return m_header; }

protected:
    void PreSubclassWindow() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    DECLARE_MESSAGE_MAP()

private:
    void SubclassHeader();

    CSortHeaderCtrl m_header;
    CString m_strColumnSpec;
    BYTE m_fixedWidth[kMaxColumns];  // 1: the user may not resize the column
};
