// CSplitterWnd: a static splitter, a grid of panes fixed at creation (each a
// view made from its runtime class, or a nested splitter) with bars between
// them. Columns and rows take their ideal sizes in order (a size below its
// minimum collapses to 0) and the last takes what is left. Derived classes
// change the look through OnDrawSplitter and the sizes through the m_c*
// members, or replace RecalcLayout with their own.
#pragma once

#include "platform/mfc/win/DocView.h"

#include <vector>

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    CSplitterWnd();

    BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols,
                      DWORD dwStyle = WS_CHILD | WS_VISIBLE, UINT nID = AFX_IDW_PANE_FIRST);
    // The pane at (row, col): a new object of pViewClass, whose column and
    // row take sizeInit as their ideal sizes.
    virtual BOOL CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE sizeInit,
                            CCreateContext* pContext);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    CWnd* GetPane(int row, int col) const;
    int IdFromRowCol(int row, int col) const;

    virtual void RecalcLayout();

    enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };
    // Draws one part; a null pDC only invalidates the rectangle.
    virtual void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect);

protected:
    struct CRowColInfo {
        int nMinSize;
        int nIdealSize;
        int nCurSize;
    };

    // The client area less the border: what the panes and bars share.
    void GetInsideRect(CRect& rect) const;
    // The border and every bar at the current sizes (pDC null: invalidate).
    void DrawAllSplitBars(CDC* pDC, int cxInside, int cyInside);

    int m_nRows = 0;
    int m_nCols = 0;
    int m_cxSplitter, m_cySplitter;        // bar thickness as drawn
    int m_cxBorderShare, m_cyBorderShare;  // part of a bar that overlaps a pane's border
    int m_cxSplitterGap, m_cySplitterGap;  // space between neighbouring panes
    int m_cxBorder, m_cyBorder;            // frame around the whole grid
    CRowColInfo* m_pColInfo = nullptr;
    CRowColInfo* m_pRowInfo = nullptr;

    void OnPaint();
    void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    std::vector<CRowColInfo> m_colInfo;
    std::vector<CRowColInfo> m_rowInfo;
};
