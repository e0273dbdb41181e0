#include "controls/SkinSplitterWnd.h"

#include "support/win/GdiUtil.h"

#include <algorithm>
#include <climits>

CSkinSplitterWnd::CSkinSplitterWnd() : m_crBorder(::GetSysColor(COLOR_BTNSHADOW))
{
    m_cxSplitter = m_cySplitter = 5;
    m_cxSplitterGap = m_cySplitterGap = 5;
    m_cxBorderShare = m_cyBorderShare = 0;
    m_cxBorder = m_cyBorder = 1;
}

void CSkinSplitterWnd::SetBarBitmaps(HBITMAP hVertical, HBITMAP hHorizontal)
{
    m_hVerticalBar = hVertical;
    m_hHorizontalBar = hHorizontal;
}

void CSkinSplitterWnd::ShareLength(CRowColInfo* pInfo, int nCount, int nLength, int nGap)
{
    for (int i = 0; i < nCount; ++i) {
        CRowColInfo& info = pInfo[i];
        if (i == nCount - 1)
            info.nCurSize = INT_MAX;
        else
            info.nCurSize = info.nIdealSize < info.nMinSize ? 0 : info.nIdealSize;
    }
    int remaining = nLength > 0 ? nLength : 0;
    for (int i = 0; i < nCount; ++i) {
        CRowColInfo& info = pInfo[i];
        if (remaining == 0) {
            info.nCurSize = 0;
            continue;
        }
        if (remaining < info.nMinSize && i != 0) {
            // Too little for this entry: the previous one takes the rest.
            info.nCurSize = 0;
            pInfo[i - 1].nCurSize += remaining + 2;
            remaining = 0;
            continue;
        }
        // A collapsed entry stays collapsed; a larger one takes what is left.
        if (info.nCurSize > remaining)
            info.nCurSize = remaining;
        remaining -= info.nCurSize;
        if (i == nCount - 1)
            break;
        if (remaining > nGap) {
            remaining -= nGap;
        } else {
            info.nCurSize += remaining;
            if (info.nCurSize > nGap - 2)
                info.nCurSize -= nGap - 2;
            remaining = 0;
        }
    }
}

void CSkinSplitterWnd::DeferPanePos(HDWP& hdwp, CWnd* pWnd, int x, int y, int cx, int cy) const
{
    CRect rect(x, y, x + cx, y + cy);
    if ((pWnd->GetExStyle() & WS_EX_CLIENTEDGE) || pWnd->IsKindOf(RUNTIME_CLASS(CSplitterWnd)))
        rect.InflateRect(1, 1);
    CRect current;
    pWnd->GetWindowRect(&current);
    ScreenToClient(&current);
    if (current != rect)
        hdwp = ::DeferWindowPos(hdwp, pWnd->m_hWnd, nullptr, rect.left, rect.top, rect.Width(),
                                rect.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
}

void CSkinSplitterWnd::RecalcLayout()
{
    CRect inside;
    GetInsideRect(inside);
    ShareLength(m_pColInfo, m_nCols, inside.Width(), m_cxSplitterGap);
    ShareLength(m_pRowInfo, m_nRows, inside.Height(), m_cySplitterGap);

    HDWP hdwp = ::BeginDeferWindowPos((m_nCols + 1) * (m_nRows + 1) + 1);
    int y = inside.top;
    for (int row = 0; row < m_nRows; ++row) {
        int x = inside.left;
        const int cy = m_pRowInfo[row].nCurSize;
        for (int col = 0; col < m_nCols; ++col) {
            const int cx = m_pColInfo[col].nCurSize;
            if (CWnd* pPane = GetPane(row, col))
                DeferPanePos(hdwp, pPane, x, y, cx, cy);
            x += cx + m_cxSplitterGap;
        }
        y += cy + m_cySplitterGap;
    }
    if (hdwp)
        ::EndDeferWindowPos(hdwp);
    DrawAllSplitBars(nullptr, inside.Width(), inside.Height());
}

void CSkinSplitterWnd::TileBar(CDC* pDC, const CRect& rect) const
{
    const HBITMAP hBitmap = rect.Width() > rect.Height() ? m_hHorizontalBar : m_hVerticalBar;
    BITMAP info{};
    if (!hBitmap || !::GetObjectW(hBitmap, sizeof(info), &info) || info.bmWidth == 0)
        return;
    TileBitmap(*pDC, rect, hBitmap, 0);
}

void CSkinSplitterWnd::DrawCorner(CDC* pDC, const CRect& rect) const
{
    BITMAP info{};
    if (!m_hCorner || !::GetObjectW(m_hCorner, sizeof(info), &info))
        return;
    CDC source;
    source.CreateCompatibleDC(pDC);
    const HGDIOBJ hOld = ::SelectObject(source, m_hCorner);
    pDC->BitBlt(rect.left, rect.top, std::min<int>(info.bmWidth, rect.Width()),
                std::min<int>(info.bmHeight, rect.Height()), &source, 0, 0, SRCCOPY);
    ::SelectObject(source, hOld);
}

void CSkinSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect)
{
    if (!pDC) {
        CSplitterWnd::OnDrawSplitter(pDC, nType, rect);
        return;
    }
    if (m_nStyle < 0 || m_nStyle > 4)
        return;
    if (nType == splitBorder) {
        switch (m_nStyle) {
        case 0:
            pDC->Draw3dRect(rect, ::GetSysColor(COLOR_BTNSHADOW),
                            ::GetSysColor(COLOR_BTNHIGHLIGHT));
            break;
        case 1:
            pDC->Draw3dRect(rect, ::GetSysColor(COLOR_GRAYTEXT), ::GetSysColor(COLOR_BTNHIGHLIGHT));
            break;
        case 4:
            pDC->Draw3dRect(rect, m_crBorder, m_crBorder);
            break;
        default:
            break;
        }
        return;
    }
    CSplitterWnd::OnDrawSplitter(pDC, nType, rect);
    if (nType != splitBar)
        return;
    if (m_nStyle == 1 || m_nStyle == 4)
        pDC->FillSolidRect(rect, m_crBorder);
    else if (m_nStyle == 2 || m_nStyle == 3)
        TileBar(pDC, rect);
    if (m_nStyle == 3)
        DrawCorner(pDC, rect);
}
