// GDI wrappers: CGdiObject with CPen, CBrush, CFont, CBitmap, CRgn and
// CPalette, and
// the drawing contexts CDC, CPaintDC, CClientDC and CWindowDC.
//
// Ownership: a CGdiObject or CDC owns the handle it holds and deletes it when
// destroyed (DeleteObject, DeleteDC); Detach gives the handle up. A handle
// owned elsewhere is wrapped as CBorrowed<CBitmap>, CBorrowed<CDC> ...
// (Borrowed.h).
// SelectObject returns the previously selected handle so the caller can put
// it back. Texts are GBK and reach GDI as UTF-16.
#pragma once

#include "platform/mfc/core/CString.h"
#include "platform/mfc/core/Geometry.h"
#include "platform/mfc/win/Borrowed.h"

#include <windows.h>

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject() { DeleteObject(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int nCount, LPVOID lpObject) const;

    HGDIOBJ m_hObject = nullptr;
};

class CPen : public CGdiObject {
public:
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CBrush : public CGdiObject {
public:
    BOOL CreateSolidBrush(COLORREF crColor);
    BOOL CreateSysColorBrush(int nIndex);
    BOOL CreatePatternBrush(const class CBitmap* pBitmap);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONTW* lpLogFont);
    // lpszFaceName is GBK ("宋体").
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                    BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                    BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality,
                    BYTE nPitchAndFamily, const char* lpszFaceName);
    BOOL GetLogFont(LOGFONTW* pLogFont) const;
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

class CBitmap : public CGdiObject {
public:
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    BOOL CreateCompatibleBitmap(const class CDC* pDC, int nWidth, int nHeight);
    // A bitmap resource of the program's module.
    BOOL LoadBitmap(UINT nIDResource);
    int GetBitmap(BITMAP* pBitMap) const;
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3);
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2);
    BOOL CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode);
    // Combines two regions into this one, which must exist already.
    int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode);
    int OffsetRgn(int x, int y);
    BOOL PtInRegion(int x, int y) const;
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
};

class CPalette : public CGdiObject {
public:
    BOOL CreatePalette(const LOGPALETTE* lpLogPalette);
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
};

class CDC {
public:
    CDC() = default;
    virtual ~CDC() { DeleteDC(); }
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    BOOL Attach(HDC hDC);
    HDC Detach();
    BOOL CreateCompatibleDC(const CDC* pDC);
    BOOL DeleteDC();
    // Nothing here prints; the answer is part of the interface callers test.
    BOOL IsPrinting() const { return FALSE; }

    HGDIOBJ SelectObject(HGDIOBJ hObject);
    HGDIOBJ SelectObject(const CGdiObject* pObject) { return SelectObject(pObject->m_hObject); }
    HGDIOBJ SelectStockObject(int nIndex);
    // The previous palette, for putting it back.
    HPALETTE SelectPalette(const CPalette* pPalette, BOOL bForceBackground);
    HPALETTE SelectPalette(HPALETTE hPalette, BOOL bForceBackground);
    UINT RealizePalette();
    int SelectClipRgn(const CRgn* pRgn);
    int IntersectClipRect(const RECT& rect);
    int SaveDC();
    BOOL RestoreDC(int nSavedDC);
    int GetDeviceCaps(int nIndex) const;

    CPoint SetWindowOrg(int x, int y);
    CPoint SetViewportOrg(int x, int y);
    CPoint GetViewportOrg() const;

    COLORREF SetTextColor(COLORREF crColor);
    COLORREF SetBkColor(COLORREF crColor);
    int SetBkMode(int nBkMode);
    int SetStretchBltMode(int nStretchMode);

    // Texts are GBK.
    BOOL TextOut(int x, int y, const char* lpszString);
    int DrawText(const char* lpszString, RECT* lpRect, UINT nFormat);
    CSize GetTextExtent(const char* lpszString) const;
    BOOL GetTextMetrics(TEXTMETRICW* lpMetrics) const;

    void FillRect(const RECT& rect, const CBrush* pBrush);
    void FillSolidRect(const RECT& rect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void FrameRect(const RECT& rect, const CBrush* pBrush);
    // A one-pixel frame: top and left in clrTopLeft, bottom and right in
    // clrBottomRight.
    void Draw3dRect(const RECT& rect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    BOOL DrawEdge(RECT* lpRect, UINT nEdge, UINT nFlags);
    void DrawFocusRect(const RECT& rect);
    BOOL DrawIcon(int x, int y, HICON hIcon);
    // An icon or bitmap drawn in a state: nFlags are the DSS_ flags
    // (DSS_DISABLED ...); hBrush colours DSS_MONO images.
    BOOL DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, HBRUSH hBrush = nullptr);
    BOOL DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush = nullptr);
    BOOL FillRgn(const CRgn* pRgn, const CBrush* pBrush);
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, const CDC* pSrcDC, int xSrc, int ySrc,
                DWORD dwRop);
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, const CDC* pSrcDC, int xSrc, int ySrc,
                    int nSrcWidth, int nSrcHeight, DWORD dwRop);

    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Polygon(const POINT* lpPoints, int nCount);
    COLORREF SetPixel(int x, int y, COLORREF crColor);
    COLORREF GetPixel(int x, int y) const;

    HDC m_hDC = nullptr;
};

// The context of one WM_PAINT: BeginPaint when made, EndPaint when destroyed.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(class CWnd* pWnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};

private:
    HWND m_hWnd;
};

// A window's client-area context, released when destroyed.
class CClientDC : public CDC {
public:
    explicit CClientDC(class CWnd* pWnd);
    ~CClientDC() override;

private:
    HWND m_hWnd;
};

// A window's whole-window context (frame included), released when destroyed.
class CWindowDC : public CDC {
public:
    explicit CWindowDC(class CWnd* pWnd);
    ~CWindowDC() override;

private:
    HWND m_hWnd;
};
