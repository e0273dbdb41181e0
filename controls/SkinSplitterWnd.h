// CSkinSplitterWnd: a static splitter with thin bars (5 pixels, a 1-pixel
// border) painted in one of five styles:
//   0  3-D border frame (shadow, highlight); platform bars
//   1  3-D border frame (grey text, highlight); bars filled with the border colour
//   2  no border; bars tiled with the skin's bar bitmaps
//   3  as 2, then the corner bitmap at each bar's top-left corner
//   4  border framed and bars filled with the border colour
// Any other style paints nothing.
#pragma once

#include "platform/mfc/win/Splitter.h"

class CSkinSplitterWnd : public CSplitterWnd {
public:
    CSkinSplitterWnd();

    void SetStyle(int nStyle) { m_nStyle = nStyle; }
    // Bitmaps tiled over bars taller than wide (vertical) and wider than tall
    // (horizontal); the skin keeps them.
    void SetBarBitmaps(HBITMAP hVertical, HBITMAP hHorizontal);
    // Copied at every bar's top-left corner in style 3 (clipped to the bar);
    // not owned.
    void SetCornerBitmap(HBITMAP hCorner) { m_hCorner = hCorner; }

    void RecalcLayout() override;
    void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) override;

protected:
    // Current sizes of a row of columns (or a column of rows) sharing
    // nLength with nGap between neighbours; the last entry takes the rest.
    static void ShareLength(CRowColInfo* pInfo, int nCount, int nLength, int nGap);
    // Adds pWnd's move to the batch when its rectangle changes; a pane with
    // a client edge, or a nested splitter, reaches one pixel further out.
    void DeferPanePos(HDWP& hdwp, CWnd* pWnd, int x, int y, int cx, int cy) const;

private:
    void TileBar(CDC* pDC, const CRect& rect) const;
    void DrawCorner(CDC* pDC, const CRect& rect) const;

    int m_nStyle = 0;
    COLORREF m_crBorder;
    HBITMAP m_hVerticalBar = nullptr;
    HBITMAP m_hHorizontalBar = nullptr;
    HBITMAP m_hCorner = nullptr;
};
