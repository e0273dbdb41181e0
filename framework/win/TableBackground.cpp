/*
 * Keeps the original picture beside a copy at the view's size, so a repaint is a plain BitBlt and
 * the slower scaling runs only in Stretch. Each Stretch starts again from the original, so
 * repeated resizing does not degrade the picture.
 */
#include "framework/win/TableBackground.h"

namespace {

// A memory context holding one bitmap for the length of a copy.
class CBitmapContext {
public:
    CBitmapContext(HDC hLike, HBITMAP hBitmap) : m_hDC(::CreateCompatibleDC(hLike))
    {
        m_hOld = m_hDC ? ::SelectObject(m_hDC, hBitmap) : nullptr;
    }
    // A bitmap can be selected into only one memory context at a time, so the old object goes back
    // in before the context is deleted.
    ~CBitmapContext()
    {
        if (m_hDC) {
            ::SelectObject(m_hDC, m_hOld);
            ::DeleteDC(m_hDC);
        }
    }
    CBitmapContext(const CBitmapContext&) = delete;
    CBitmapContext& operator=(const CBitmapContext&) = delete;
    HDC Get() const { return m_hDC; }

private:
    HDC m_hDC;
    HGDIOBJ m_hOld;
};

}  // namespace

CTableBackground::~CTableBackground()
{
    DropStretched();
    if (m_hBitmap)
        ::DeleteObject(m_hBitmap);
}

void CTableBackground::SetBitmap(HBITMAP hBitmap)
{
    DropStretched();
    // Setting the handle already held must not delete it, or m_hBitmap would name a freed bitmap.
    if (m_hBitmap && m_hBitmap != hBitmap)
        ::DeleteObject(m_hBitmap);
    m_hBitmap = hBitmap;
}

void CTableBackground::DropStretched()
{
    if (m_hStretched)
        ::DeleteObject(m_hStretched);
    m_hStretched = nullptr;
    m_cx = m_cy = 0;
}

BOOL CTableBackground::Stretch(HDC hDC, int cx, int cy)
{
    DropStretched();
    BITMAP info{};
    if (!m_hBitmap || cx <= 0 || cy <= 0 || !::GetObjectW(m_hBitmap, sizeof info, &info))
        return FALSE;
    // Made from hDC and not from a new memory context, whose initial bitmap is monochrome and
    // would give a monochrome copy.
    m_hStretched = ::CreateCompatibleBitmap(hDC, cx, cy);
    if (!m_hStretched)
        return FALSE;
    CBitmapContext source(hDC, m_hBitmap), target(hDC, m_hStretched);
    if (!source.Get() || !target.Get() ||
        !::StretchBlt(target.Get(), 0, 0, cx, cy, source.Get(), 0, 0, info.bmWidth, info.bmHeight, SRCCOPY)) {
        DropStretched();
        return FALSE;
    }
    m_cx = cx;
    m_cy = cy;
    return TRUE;
}

BOOL CTableBackground::Draw(HDC hDC) const
{
    if (!m_hStretched)
        return FALSE;
    CBitmapContext source(hDC, m_hStretched);
    return source.Get() && ::BitBlt(hDC, 0, 0, m_cx, m_cy, source.Get(), 0, 0, SRCCOPY);
}
