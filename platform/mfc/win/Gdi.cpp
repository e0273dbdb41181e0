/*
 * Thin owning wrappers over GDI: each creation method hands a fresh handle to Attach, which stores
 * it and turns it into the success result, so a failed creation leaves the wrapper empty. Deletion
 * goes through Detach, which empties the wrapper first, and the base destructors then find nothing
 * more to delete. The drawing methods forward to the context held in m_hDC, converting GBK text to
 * UTF-16 on the way. The window contexts at the end borrow a context from a window, so their
 * destructors give it back and detach it before the CDC destructor could delete it.
 */
#include "platform/mfc/win/Gdi.h"

#include "platform/mfc/win/TextConv.h"
#include "platform/mfc/win/Wnd.h"

#include <cassert>

// CGdiObject --------------------------------------------------------------

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    // The wrapper must be empty: storing over a held handle would lose the only record of it, and
    // it would never be deleted. Call DeleteObject before creating again in the same wrapper.
    assert(m_hObject == nullptr && "Attach over a handle still held");
    m_hObject = hObject;
    return hObject != nullptr;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ hObject = m_hObject;
    m_hObject = nullptr;
    return hObject;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detach runs first, so m_hObject is already null when GDI deletes the handle. A later call,
    // or the destructor, then returns FALSE instead of deleting twice.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    assert(m_hObject);
    return ::GetObjectW(m_hObject, nCount, lpObject);
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    return Attach(::CreateSolidBrush(crColor));
}

BOOL CBrush::CreateSysColorBrush(int nIndex)
{
    // Builds a brush of its own from the current system colour, because this wrapper deletes what
    // it holds and the system's shared colour brushes must not be deleted. The colour is fixed
    // here; after a change of system colours the brush has to be created again.
    return Attach(::CreateSolidBrush(::GetSysColor(nIndex)));
}

BOOL CBrush::CreatePatternBrush(const CBitmap* pBitmap)
{
    assert(pBitmap && pBitmap->m_hObject);
    // The dereferenced wrapper converts to its HBITMAP. The bitmap stays owned by pBitmap.
    return Attach(::CreatePatternBrush(*pBitmap));
}

BOOL CFont::CreateFontIndirect(const LOGFONTW* lpLogFont)
{
    return Attach(::CreateFontIndirectW(lpLogFont));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                       BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                       BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality,
                       BYTE nPitchAndFamily, const char* lpszFaceName)
{
    const std::wstring face = GbkToWide(lpszFaceName);
    // A null face name lets GDI choose a font by the other attributes. The local string only has
    // to live through the call, as GDI copies the name into the font.
    return Attach(::CreateFontW(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic,
                                bUnderline, cStrikeOut, nCharSet, nOutPrecision, nClipPrecision,
                                nQuality, nPitchAndFamily, face.empty() ? nullptr : face.c_str()));
}

BOOL CFont::GetLogFont(LOGFONTW* pLogFont) const
{
    // GetObject returns the number of bytes written, so anything but the full structure size
    // counts as failure.
    return GetObject(sizeof(LOGFONTW), pLogFont) == sizeof(LOGFONTW);
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount,
                           const void* lpBits)
{
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateCompatibleBitmap(const CDC* pDC, int nWidth, int nHeight)
{
    assert(pDC && pDC->m_hDC);
    // The bitmap takes the colour format of what pDC has selected. A fresh memory context holds a
    // 1x1 monochrome bitmap, so passing one gives a monochrome result; pass the window's or
    // screen's context for a colour bitmap.
    return Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    // The null module name means the executable itself, so bitmaps stored in a DLL are not found
    // here.
    return Attach(::LoadBitmapW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(nIDResource)));
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    return GetObject(sizeof(BITMAP), pBitMap);
}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2)
{
    return Attach(::CreateRectRgn(x1, y1, x2, y2));
}

BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3)
{
    return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
}

BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    return Attach(::CreateEllipticRgn(x1, y1, x2, y2));
}

BOOL CRgn::CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode)
{
    return Attach(::CreatePolygonRgn(lpPoints, nCount, nMode));
}

int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
{
    assert(m_hObject && "CombineRgn needs an existing destination region");
    // The result replaces the shape of the region already held; the handle stays the same, which
    // is why no Attach is needed. pRgn2 may be null for RGN_COPY, which reads only the first
    // region.
    return ::CombineRgn(*this, *pRgn1, pRgn2 ? static_cast<HRGN>(*pRgn2) : nullptr,
                        nCombineMode);
}

int CRgn::OffsetRgn(int x, int y)
{
    assert(m_hObject);
    return ::OffsetRgn(*this, x, y);
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    assert(m_hObject);
    return ::PtInRegion(*this, x, y);
}

BOOL CPalette::CreatePalette(const LOGPALETTE* lpLogPalette)
{
    return Attach(::CreatePalette(lpLogPalette));
}

// CDC ---------------------------------------------------------------------

BOOL CDC::Attach(HDC hDC)
{
    assert(m_hDC == nullptr && "Attach over a context still held");
    m_hDC = hDC;
    return hDC != nullptr;
}

HDC CDC::Detach()
{
    HDC hDC = m_hDC;
    m_hDC = nullptr;
    return hDC;
}

BOOL CDC::CreateCompatibleDC(const CDC* pDC)
{
    // A null pDC gives a memory context compatible with the screen. A bitmap must be selected into
    // it before drawing has any useful target.
    return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr));
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    // As with CGdiObject, the handle is cleared before deletion so that the destructor does not
    // delete it again.
    return ::DeleteDC(Detach());
}

// Ownership does not move: the context only refers to the object. Select the returned handle back
// before the object's wrapper is destroyed, since GDI does not delete a pen, brush or bitmap still
// selected into a context.
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject)
{
    assert(m_hDC);
    return ::SelectObject(m_hDC, hObject);
}

HGDIOBJ CDC::SelectStockObject(int nIndex)
{
    return SelectObject(::GetStockObject(nIndex));
}

HPALETTE CDC::SelectPalette(const CPalette* pPalette, BOOL bForceBackground)
{
    return SelectPalette(pPalette ? static_cast<HPALETTE>(*pPalette) : nullptr, bForceBackground);
}

HPALETTE CDC::SelectPalette(HPALETTE hPalette, BOOL bForceBackground)
{
    assert(m_hDC);
    return ::SelectPalette(m_hDC, hPalette, bForceBackground);
}

UINT CDC::RealizePalette()
{
    assert(m_hDC);
    return ::RealizePalette(m_hDC);
}

int CDC::SelectClipRgn(const CRgn* pRgn)
{
    assert(m_hDC);
    // A null region removes the clipping. GDI works with a copy, so pRgn can be changed or
    // destroyed afterwards.
    return ::SelectClipRgn(m_hDC, pRgn ? static_cast<HRGN>(*pRgn) : nullptr);
}

int CDC::IntersectClipRect(const RECT& rect)
{
    assert(m_hDC);
    // The clip area can only shrink here; to widen it again, restore a state saved with SaveDC or
    // select another region.
    return ::IntersectClipRect(m_hDC, rect.left, rect.top, rect.right, rect.bottom);
}

int CDC::SaveDC()
{
    assert(m_hDC);
    return ::SaveDC(m_hDC);
}

BOOL CDC::RestoreDC(int nSavedDC)
{
    assert(m_hDC);
    // A positive nSavedDC is a value SaveDC returned; a negative one counts back from the present,
    // so -1 is the latest save. States saved after the restored one are discarded.
    return ::RestoreDC(m_hDC, nSavedDC);
}

int CDC::GetDeviceCaps(int nIndex) const
{
    assert(m_hDC);
    return ::GetDeviceCaps(m_hDC, nIndex);
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    assert(m_hDC);
    // Receives the previous origin, returned so the caller can put it back; it stays (0, 0) if the
    // call fails.
    POINT old{};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    assert(m_hDC);
    POINT old{};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::GetViewportOrg() const
{
    assert(m_hDC);
    POINT origin{};
    ::GetViewportOrgEx(m_hDC, &origin);
    return CPoint(origin);
}

COLORREF CDC::SetTextColor(COLORREF crColor)
{
    assert(m_hDC);
    return ::SetTextColor(m_hDC, crColor);
}

COLORREF CDC::SetBkColor(COLORREF crColor)
{
    assert(m_hDC);
    return ::SetBkColor(m_hDC, crColor);
}

int CDC::SetBkMode(int nBkMode)
{
    assert(m_hDC);
    return ::SetBkMode(m_hDC, nBkMode);
}

int CDC::SetStretchBltMode(int nStretchMode)
{
    assert(m_hDC);
    return ::SetStretchBltMode(m_hDC, nStretchMode);
}

BOOL CDC::TextOut(int x, int y, const char* lpszString)
{
    assert(m_hDC);
    const std::wstring text = GbkToWide(lpszString);
    // The length is counted in UTF-16 units after conversion, not in GBK bytes: two Chinese
    // characters take four bytes in GBK but give a count of 2.
    return ::TextOutW(m_hDC, x, y, text.c_str(), static_cast<int>(text.size()));
}

int CDC::DrawText(const char* lpszString, RECT* lpRect, UINT nFormat)
{
    assert(m_hDC);
    const std::wstring text = GbkToWide(lpszString);
    // lpRect is also an output: with DT_CALCRECT nothing is drawn and the rectangle is resized to
    // fit the text.
    return ::DrawTextW(m_hDC, text.c_str(), static_cast<int>(text.size()), lpRect, nFormat);
}

CSize CDC::GetTextExtent(const char* lpszString) const
{
    assert(m_hDC);
    const std::wstring text = GbkToWide(lpszString);
    SIZE size{};
    ::GetTextExtentPoint32W(m_hDC, text.c_str(), static_cast<int>(text.size()), &size);
    return CSize(size);
}

BOOL CDC::GetTextMetrics(TEXTMETRICW* lpMetrics) const
{
    assert(m_hDC);
    return ::GetTextMetricsW(m_hDC, lpMetrics);
}

void CDC::FillRect(const RECT& rect, const CBrush* pBrush)
{
    assert(m_hDC && pBrush);
    ::FillRect(m_hDC, &rect, *pBrush);
}

void CDC::FillSolidRect(const RECT& rect, COLORREF clr)
{
    assert(m_hDC);
    // An opaque text call with no characters paints just the rectangle in the background colour,
    // so no brush has to be created. The old background colour is put back afterwards because
    // later text output may depend on it.
    const COLORREF old = ::SetBkColor(m_hDC, clr);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // Turns a size into edges: x 10, y 20, cx 30, cy 5 becomes the rectangle (10, 20)-(40, 25),
    // right and bottom excluded.
    FillSolidRect(CRect(x, y, x + cx, y + cy), clr);
}

void CDC::FrameRect(const RECT& rect, const CBrush* pBrush)
{
    assert(m_hDC && pBrush);
    ::FrameRect(m_hDC, &rect, *pBrush);
}

void CDC::Draw3dRect(const RECT& rect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    const int cx = rect.right - rect.left;
    const int cy = rect.bottom - rect.top;
    // The top and left lines stop one pixel short, leaving the top-right and bottom-left corners
    // to clrBottomRight. For (0, 0)-(10, 5), the top line covers x 0 to 8 and the left line y 0 to
    // 3; the right line is x 9 over y 0 to 4, the bottom line y 4 over x 0 to 9.
    FillSolidRect(rect.left, rect.top, cx - 1, 1, clrTopLeft);
    FillSolidRect(rect.left, rect.top, 1, cy - 1, clrTopLeft);
    FillSolidRect(rect.right - 1, rect.top, 1, cy, clrBottomRight);
    FillSolidRect(rect.left, rect.bottom - 1, cx, 1, clrBottomRight);
}

BOOL CDC::DrawEdge(RECT* lpRect, UINT nEdge, UINT nFlags)
{
    assert(m_hDC);
    return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags);
}

void CDC::DrawFocusRect(const RECT& rect)
{
    assert(m_hDC);
    ::DrawFocusRect(m_hDC, &rect);
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon)
{
    assert(m_hDC);
    return ::DrawIcon(m_hDC, x, y, hIcon);
}

BOOL CDC::DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, HBRUSH hBrush)
{
    assert(m_hDC);
    // The image type is added here, so callers pass only state flags; another DST_ type in nFlags
    // would mix with it. The callback is null because an icon needs none.
    return ::DrawStateW(m_hDC, hBrush, nullptr, reinterpret_cast<LPARAM>(hIcon), 0, pt.x, pt.y,
                        size.cx, size.cy, nFlags | DST_ICON);
}

BOOL CDC::DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush)
{
    assert(m_hDC);
    return ::DrawStateW(m_hDC, hBrush, nullptr, reinterpret_cast<LPARAM>(hBitmap), 0, pt.x, pt.y,
                        size.cx, size.cy, nFlags | DST_BITMAP);
}

BOOL CDC::FillRgn(const CRgn* pRgn, const CBrush* pBrush)
{
    assert(m_hDC && pRgn && pBrush);
    return ::FillRgn(m_hDC, *pRgn, *pBrush);
}

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    assert(m_hDC);
    return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, const CDC* pSrcDC, int xSrc, int ySrc,
                 DWORD dwRop)
{
    assert(m_hDC);
    // A null source is meant for raster operations that use only the destination and brush.
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc,
                    dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, const CDC* pSrcDC, int xSrc,
                     int ySrc, int nSrcWidth, int nSrcHeight, DWORD dwRop)
{
    assert(m_hDC);
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc,
                        ySrc, nSrcWidth, nSrcHeight, dwRop);
}

CPoint CDC::MoveTo(int x, int y)
{
    assert(m_hDC);
    POINT old{};
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old);
}

BOOL CDC::LineTo(int x, int y)
{
    assert(m_hDC);
    return ::LineTo(m_hDC, x, y);
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    assert(m_hDC);
    return ::Rectangle(m_hDC, x1, y1, x2, y2);
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2)
{
    assert(m_hDC);
    return ::Ellipse(m_hDC, x1, y1, x2, y2);
}

BOOL CDC::Polygon(const POINT* lpPoints, int nCount)
{
    assert(m_hDC);
    return ::Polygon(m_hDC, lpPoints, nCount);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor)
{
    assert(m_hDC);
    return ::SetPixel(m_hDC, x, y, crColor);
}

COLORREF CDC::GetPixel(int x, int y) const
{
    assert(m_hDC);
    return ::GetPixel(m_hDC, x, y);
}

// Window contexts ------------------------------------------------------------

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd())
{
    assert(::IsWindow(m_hWnd));
    // BeginPaint also validates the window's update region, without which WM_PAINT would keep
    // coming. Make this object only while handling that message; pWnd must not be null.
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    // EndPaint has already released the context, so the handle is dropped here to keep the CDC
    // destructor from calling DeleteDC on it.
    Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->GetSafeHwnd() : nullptr)
{
    // With a null pWnd this is the context of the whole screen. m_hWnd is kept because ReleaseDC
    // needs the same window handle.
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->GetSafeHwnd() : nullptr)
{
    // Coordinates start at the window's top-left corner, not the client area's, so the caption and
    // borders can be drawn on. The destructor releases the context and detaches it in one step, as
    // in CClientDC.
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}
