/*
 * Lays out a fixed grid of child windows and paints the bars between them. CreateStatic sizes the
 * row and column tables and makes the window, CreateView or a nested child fills each cell, and
 * RecalcLayout then shares the client area out and moves the panes. Panes are not stored anywhere:
 * a cell is found through the control id computed from its row and column. Painting and
 * invalidating share one path, OnDrawSplitter, where a null DC means invalidate.
 */
#include "platform/mfc/win/Splitter.h"

#include <cassert>

namespace {

const int kMaxPanesPerLine = 16;  // pane ids are AFX_IDW_PANE_FIRST + row * 16 + col

// Current sizes along one direction: each entry but the last takes its ideal
// size (0 when below its minimum) while room remains, a gap follows each of
// them, and the last entry takes the rest.
template <class TInfo>
void ShareLength(TInfo* pInfo, int nCount, int nLength, int nGap)
{
    // A client area smaller than its borders gives a negative length, which counts as no room.
    int remaining = nLength > 0 ? nLength : 0;
    for (int i = 0; i < nCount; ++i) {
        TInfo& info = pInfo[i];
        // The last entry ignores its own ideal and minimum, so the sizes and gaps fill the length
        // exactly whenever the earlier entries leave room.
        if (i == nCount - 1) {
            info.nCurSize = remaining;
            break;
        }
        // Example with length 300 and gap 6: an ideal of 100 gets 100 and leaves 194; an ideal of
        // 50 with minimum 60 collapses to 0 but still costs a gap, leaving 188 for the last entry.
        const int wanted = info.nIdealSize < info.nMinSize ? 0 : info.nIdealSize;
        info.nCurSize = wanted < remaining ? wanted : remaining;
        remaining -= info.nCurSize;
        remaining = remaining > nGap ? remaining - nGap : 0;
    }
}

}  // namespace

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CSplitterWnd::CSplitterWnd()
    : m_cxSplitter(6), m_cySplitter(6), m_cxBorderShare(1), m_cyBorderShare(1),
      m_cxSplitterGap(6), m_cySplitterGap(6), m_cxBorder(2), m_cyBorder(2)
{
}

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    assert(pParentWnd && pParentWnd->IsWindow());
    assert(nRows >= 1 && nRows <= kMaxPanesPerLine && nCols >= 1 && nCols <= kMaxPanesPerLine);
    m_nRows = nRows;
    m_nCols = nCols;
    m_colInfo.assign(static_cast<std::size_t>(nCols), CRowColInfo{0, 0, 0});
    m_rowInfo.assign(static_cast<std::size_t>(nRows), CRowColInfo{0, 0, 0});
    // The raw pointers are what derived classes see; they point into the vectors, so they hold
    // only until the next assign.
    m_pColInfo = m_colInfo.data();
    m_pRowInfo = m_rowInfo.data();
    LPCWSTR className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                            reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    return CreateEx(0, className, nullptr, dwStyle | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd,
                    nID);
}

BOOL CSplitterWnd::CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE sizeInit,
                              CCreateContext* pContext)
{
    assert(row >= 0 && row < m_nRows && col >= 0 && col < m_nCols && "pane out of the grid");
    assert(GetPane(row, col) == nullptr && "the pane already exists");
    assert(pViewClass && pViewClass->IsDerivedFrom(RUNTIME_CLASS(CWnd)));
    // The size belongs to the whole column and row, so the pane created last in a column or row
    // decides its ideal size. Nothing is laid out here: the pane starts with an empty rectangle
    // until the next RecalcLayout.
    m_pColInfo[col].nIdealSize = sizeInit.cx;
    m_pRowInfo[row].nIdealSize = sizeInit.cy;
    auto* pView = static_cast<CWnd*>(pViewClass->CreateObject());
    assert(pView && "the pane class must be DECLARE_DYNCREATE");
    if (!pView)
        return FALSE;
    // A view that fails to create deletes itself.
    return pView->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this,
                         static_cast<UINT>(IdFromRowCol(row, col)), pContext);
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    assert(col >= 0 && col < m_nCols);
    m_pColInfo[col].nIdealSize = cxIdeal;
    m_pColInfo[col].nMinSize = cxMin;
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    assert(row >= 0 && row < m_nRows);
    m_pRowInfo[row].nIdealSize = cyIdeal;
    m_pRowInfo[row].nMinSize = cyMin;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    assert(col >= 0 && col < m_nCols);
    cxCur = m_pColInfo[col].nCurSize;
    cxMin = m_pColInfo[col].nMinSize;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    assert(row >= 0 && row < m_nRows);
    cyCur = m_pRowInfo[row].nCurSize;
    cyMin = m_pRowInfo[row].nMinSize;
}

int CSplitterWnd::IdFromRowCol(int row, int col) const
{
    assert(row >= 0 && row < m_nRows && col >= 0 && col < m_nCols);
    // Row 1, column 2 gives AFX_IDW_PANE_FIRST + 18. The limit of 16 columns keeps the ids of
    // neighbouring rows apart.
    return static_cast<int>(AFX_IDW_PANE_FIRST) + row * kMaxPanesPerLine + col;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    // An empty cell gives null; a pane window without an object of its own gives a temporary
    // wrapper that must not be kept.
    return CWnd::FromHandle(::GetDlgItem(m_hWnd, IdFromRowCol(row, col)));
}

void CSplitterWnd::GetInsideRect(CRect& rect) const
{
    GetClientRect(&rect);
    rect.DeflateRect(m_cxBorder, m_cyBorder);
}

void CSplitterWnd::RecalcLayout()
{
    CRect inside;
    GetInsideRect(inside);
    ShareLength(m_pColInfo, m_nCols, inside.Width(), m_cxSplitterGap);
    ShareLength(m_pRowInfo, m_nRows, inside.Height(), m_cySplitterGap);
    int y = inside.top;
    for (int row = 0; row < m_nRows; ++row) {
        int x = inside.left;
        const int cy = m_pRowInfo[row].nCurSize;
        for (int col = 0; col < m_nCols; ++col) {
            const int cx = m_pColInfo[col].nCurSize;
            // A cell without a window is skipped, but x still advances, so the other panes keep
            // their places.
            if (HWND hPane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col)))
                ::MoveWindow(hPane, x, y, cx, cy, TRUE);
            x += cx + m_cxSplitterGap;
        }
        y += cy + m_cySplitterGap;
    }
    // With no DC this marks the border and bars for repainting, since they may have moved with the
    // panes.
    DrawAllSplitBars(nullptr, inside.Width(), inside.Height());
}

void CSplitterWnd::DrawAllSplitBars(CDC* pDC, int cxInside, int cyInside)
{
    CRect client;
    GetClientRect(&client);
    OnDrawSplitter(pDC, splitBorder, client);
    // The bar after each pane but the last, centred in the gap.
    int x = m_cxBorder;
    for (int col = 0; col < m_nCols - 1; ++col) {
        x += m_pColInfo[col].nCurSize;
        // A gap of 10 with a bar of 6 starts the bar 2 pixels into the gap; with the default 6 and
        // 6 it fills the gap.
        const int left = x + (m_cxSplitterGap - m_cxSplitter) / 2;
        OnDrawSplitter(pDC, splitBar, CRect(left, m_cyBorder, left + m_cxSplitter,
                                            m_cyBorder + cyInside));
        x += m_cxSplitterGap;
    }
    int y = m_cyBorder;
    for (int row = 0; row < m_nRows - 1; ++row) {
        y += m_pRowInfo[row].nCurSize;
        const int top = y + (m_cySplitterGap - m_cySplitter) / 2;
        OnDrawSplitter(pDC, splitBar, CRect(m_cxBorder, top, m_cxBorder + cxInside,
                                            top + m_cySplitter));
        y += m_cySplitterGap;
    }
}

void CSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect)
{
    if (!pDC) {
        InvalidateRect(&rect);
        return;
    }
    if (nType == splitBorder) {
        CRect frame = rect;
        // Draws one-pixel rings from the outside in, stopping early if the window is too small to
        // hold them.
        for (int i = 0; i < m_cxBorder && !frame.IsRectEmpty(); ++i) {
            pDC->Draw3dRect(frame, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
            frame.DeflateRect(1, 1);
        }
        return;
    }
    pDC->FillSolidRect(rect, ::GetSysColor(COLOR_BTNFACE));
}

void CSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect inside;
    GetInsideRect(inside);
    DrawAllSplitBars(&dc, inside.Width(), inside.Height());
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A minimised window has no useful client area, and laying out then would collapse the panes.
    // The row check covers a WM_SIZE that comes before the tables exist.
    if (nType != SIZE_MINIMIZED && m_nRows > 0)
        RecalcLayout();
}
