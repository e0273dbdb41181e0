/*
 * Redirects drawing to a bitmap in the constructor and copies it back in the destructor, so the
 * target context must outlive the object.
 */
#include "controls/MemoryDC.h"

CMemoryDC::CMemoryDC(CDC* pDC, const CRect& rect)
    : m_pDC(pDC), m_rect(rect), m_bMemDC(!pDC->IsPrinting())
{
    if (!m_bMemDC) {
        m_hDC = pDC->m_hDC;
        return;
    }
    CreateCompatibleDC(pDC);
    m_bitmap.CreateCompatibleBitmap(pDC, rect.Width(), rect.Height());
    m_hOldBitmap = SelectObject(&m_bitmap);
    // Maps the corner of rect to the bitmap's first pixel, so target coordinates work unchanged.
    SetWindowOrg(rect.left, rect.top);
}

CMemoryDC::~CMemoryDC()
{
    if (!m_bMemDC) {
        m_hDC = nullptr;  // borrowed from the target
        return;
    }
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left,
                  m_rect.top, SRCCOPY);
    SelectObject(m_hOldBitmap);
}
