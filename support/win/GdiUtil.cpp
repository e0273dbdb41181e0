/*
 * Tiles bitmaps over a rectangle, measures GBK text and scales lengths by the screen's DPI.
 * DpiScaleX and DpiScaleY go through two process-wide cached factors, while MoveWindowDpi reads
 * its factors anew. Both ways end in ReadDpiFactor, so an override reaches all of them.
 */
#include "support/win/GdiUtil.h"

#include "platform/mfc/win/TextConv.h"

#include <atomic>

namespace {

// Both cached factors: 0 means not yet read.
std::atomic<double> g_dpiFactorX{0.0};
std::atomic<double> g_dpiFactorY{0.0};
// Logical pixels per inch that replace the screen's (0: the screen's).
std::atomic<int> g_nLogPixelsX{0};
std::atomic<int> g_nLogPixelsY{0};

double ReadDpiFactor(int axis)
{
    const int nOverride = (axis == LOGPIXELSX ? g_nLogPixelsX : g_nLogPixelsY).load();
    // An override of 144 gives the factor 1.5; zero or a negative number falls through to the
    // screen.
    if (nOverride > 0)
        return nOverride * (1.0 / 96);
    HDC screen = GetDC(nullptr);
    const int logPixels = GetDeviceCaps(screen, axis);
    ReleaseDC(nullptr, screen);
    return logPixels * (1.0 / 96);
}

double CachedDpiFactor(std::atomic<double>& cache, int axis)
{
    double factor = cache.load(std::memory_order_relaxed);
    // Threads that find 0 at the same time each read the factor and store it, so no lock is taken.
    if (factor == 0.0) {
        factor = ReadDpiFactor(axis);
        cache.store(factor, std::memory_order_relaxed);
    }
    return factor;
}

// The start of the tile that holds coordinate c, for tiles of size n placed
// from coordinate 0 (also left of and above the origin).
LONG TileStart(LONG c, LONG n)
{
    // The remainder takes the sign of c: for c = -5 and n = 16 it is -5, corrected to 11, and the
    // tile starts at -16.
    LONG offset = c % n;
    if (offset < 0)
        offset += n;
    return c - offset;
}

void FillSolid(HDC dc, const RECT& rect, COLORREF colour)
{
    const COLORREF previous = SetBkColor(dc, colour);
    // With ETO_OPAQUE and no characters the call just paints rect in the background colour, so no
    // brush has to be created and deleted.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    SetBkColor(dc, previous);
}

} // namespace

void TileBitmap(HDC dc, const RECT& rect, HBITMAP bitmap, COLORREF colour)
{
    BITMAP info{};
    // A size of zero must not get past this test: TileStart divides by it and the loops below
    // advance by it.
    if (!bitmap || !GetObjectW(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) {
        FillSolid(dc, rect, colour);
        return;
    }
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    const LONG width = info.bmWidth;
    const LONG height = info.bmHeight;
    for (LONG top = TileStart(rect.top, height); top < rect.bottom; top += height) {
        for (LONG left = TileStart(rect.left, width); left < rect.right; left += width) {
            const RECT tile = {left, top, left + width, top + height};
            RECT part;
            // Tiles at the edges are clipped to rect. With rect.left 10 and width 16 the first
            // tile starts at 0, and the copy begins at column 10 of the bitmap.
            if (!IntersectRect(&part, &tile, &rect))
                continue;
            BitBlt(dc, part.left, part.top, part.right - part.left, part.bottom - part.top, memory,
                   part.left - left, part.top - top, SRCCOPY);
        }
    }
    // The caller's bitmap is taken out of the memory DC before that DC is deleted.
    SelectObject(memory, previous);
    DeleteDC(memory);
}

SIZE GetTextSize(HDC dc, HFONT font, const char* text)
{
    const std::wstring wide = GbkToWide(text);
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, previous);
    return size;
}

void OverrideLogPixels(int nLogPixelsX, int nLogPixelsY)
{
    g_nLogPixelsX = nLogPixelsX;
    g_nLogPixelsY = nLogPixelsY;
    // The caches are cleared after the new values are stored; the other way round, a scaling call
    // in between could cache the old factor again.
    g_dpiFactorX = 0.0;
    g_dpiFactorY = 0.0;
}

int ScaleByDpi(int n, double factor)
{
    // 10 at factor 1.25 is 12.5 and gives 12; -10 gives -12.
    return static_cast<int>(n * factor);
}

int DpiScaleX(int n)
{
    return ScaleByDpi(n, CachedDpiFactor(g_dpiFactorX, LOGPIXELSX));
}

int DpiScaleY(int n)
{
    return ScaleByDpi(n, CachedDpiFactor(g_dpiFactorY, LOGPIXELSY));
}

BOOL MoveWindowDpi(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    const double factorX = ReadDpiFactor(LOGPIXELSX);
    const double factorY = ReadDpiFactor(LOGPIXELSY);
    return MoveWindow(window, ScaleByDpi(x, factorX), ScaleByDpi(y, factorY), ScaleByDpi(width, factorX),
                      ScaleByDpi(height, factorY), repaint);
}
