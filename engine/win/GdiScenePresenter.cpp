/*
 * Puts finished frames on a GDI device context, either straight into its selected bitmap or by way
 * of a back bitmap. Present picks the destination, WriteBitmap checks it against the frame and
 * copies the pixels, and BltDirtyRects then moves the changed areas if the back bitmap was used.
 * The back DC, its bitmap and the bitmap it replaced are created and released as one set, while
 * the target DC is left to its owner.
 */
#include "engine/win/GdiScenePresenter.h"

#include <cstring>

CGdiScenePresenter::~CGdiScenePresenter()
{
    FreeBackBuffer();
}

void CGdiScenePresenter::FreeBackBuffer()
{
    if (m_hBackDC)
    {
        // GDI does not delete a bitmap that is still selected into a DC, so the original one goes
        // back before m_hBack is deleted.
        SelectObject(m_hBackDC, m_hOldBitmap);
        DeleteDC(m_hBackDC);
    }
    if (m_hBack)
        DeleteObject(m_hBack);
    // Cleared so that a repeated call finds nothing to release and EnsureBackBuffer cannot mistake
    // the old size for a ready buffer.
    m_hBackDC = nullptr;
    m_hBack = nullptr;
    m_hOldBitmap = nullptr;
    m_nWidth = m_nHeight = 0;
}

SIZE CGdiScenePresenter::GetTargetSize()
{
    BITMAP bm = {};
    HGDIOBJ hBitmap = m_hTarget ? GetCurrentObject(m_hTarget, OBJ_BITMAP) : nullptr;
    if (!hBitmap || !GetObjectW(hBitmap, sizeof(bm), &bm))
        return { 0, 0 };
    return { bm.bmWidth, bm.bmHeight };
}

int CGdiScenePresenter::EnsureBackBuffer(int nWidth, int nHeight)
{
    if (m_hBackDC && nWidth == m_nWidth && nHeight == m_nHeight)
        return 1;
    FreeBackBuffer();
    m_hBackDC = CreateCompatibleDC(m_hTarget);
    // Made from the target, not from the new memory DC: that one starts with a monochrome bitmap,
    // and a bitmap compatible with it would be monochrome too.
    m_hBack = CreateCompatibleBitmap(m_hTarget, nWidth, nHeight);
    if (!m_hBackDC || !m_hBack)
    {
        // Either handle may exist when the other failed; this releases whichever was made.
        FreeBackBuffer();
        return 0;
    }
    SetGraphicsMode(m_hBackDC, GM_ADVANCED);
    m_hOldBitmap = SelectObject(m_hBackDC, m_hBack);
    SetBkMode(m_hBackDC, TRANSPARENT);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    return 1;
}

void CGdiScenePresenter::Present(const uint8_t* pFrame, int nWidth, int nHeight, int nBytesPerPixel,
                                 const std::vector<RECT>& arrRects, int bDirect)
{
    if (!m_hTarget || !pFrame || nWidth <= 0 || nHeight <= 0)
        return;
    HBITMAP hDestination = bDirect ? static_cast<HBITMAP>(GetCurrentObject(m_hTarget, OBJ_BITMAP))
                                   : (EnsureBackBuffer(nWidth, nHeight) ? m_hBack : nullptr);
    // A direct frame is already in place after the write, and a failed write leaves nothing worth
    // copying.
    if (!WriteBitmap(hDestination, pFrame, nWidth, nHeight, nBytesPerPixel) || bDirect)
        return;
    BltDirtyRects(m_hTarget, m_hBackDC, arrRects);
}

// The bitmap must have the frame's size and depth. Its rows hold whole 16-bit
// words, so odd 24-bit rows are padded first.
int CGdiScenePresenter::WriteBitmap(HBITMAP hBitmap, const uint8_t* pFrame, int nWidth, int nHeight,
                                    int nBytesPerPixel)
{
    BITMAP bm = {};
    if (!hBitmap || !GetObjectW(hBitmap, sizeof(bm), &bm) || bm.bmWidth != nWidth || bm.bmHeight != nHeight ||
        bm.bmBitsPixel != nBytesPerPixel * 8)
        return 0;
    size_t nRow = static_cast<size_t>(nWidth) * nBytesPerPixel;
    // Rounds up to an even byte count: 5 pixels of 24 bits take 15 bytes and become 16, while 4
    // pixels take 12 and stay.
    size_t nPaddedRow = (nRow + 1) & ~static_cast<size_t>(1);
    if (nPaddedRow != nRow)
    {
        // The buffer is a member so that its storage can be reused from frame to frame.
        m_padded.assign(nPaddedRow * nHeight, 0);
        for (int y = 0; y < nHeight; ++y)
            memcpy(m_padded.data() + y * nPaddedRow, pFrame + y * nRow, nRow);
        pFrame = m_padded.data();
    }
    return SetBitmapBits(hBitmap, static_cast<DWORD>(nPaddedRow * nHeight), pFrame) != 0;
}

void BltDirtyRects(HDC hTarget, HDC hBack, const std::vector<RECT>& arrRects)
{
    // Right and bottom are exclusive: left 10 and right 30 copy 20 columns.
    for (const RECT& rc : arrRects)
        BitBlt(hTarget, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hBack, rc.left, rc.top, SRCCOPY);
}
