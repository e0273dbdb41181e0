#pragma once
// Drawing and measuring helpers: tiled fills, text size and screen-DPI scaling.

#include <windows.h>

// Fills rect with copies of bitmap aligned to the origin of dc: the pixel at
// (x, y) shows the bitmap's pixel (x mod width, y mod height). Without a
// bitmap (width 0) rect is filled with colour.
void TileBitmap(HDC dc, const RECT& rect, HBITMAP bitmap, COLORREF colour);

// The size of the GBK text drawn with font on dc; the dc's font is restored.
SIZE GetTextSize(HDC dc, HFONT font, const char* text);

// n times the screen's logical pixels per inch over 96, truncated toward zero.
// The factors are read once per process.
int DpiScaleX(int n);
int DpiScaleY(int n);

// MoveWindow with x and width scaled horizontally, y and height vertically;
// the factors are read afresh on every call.
BOOL MoveWindowDpi(HWND window, int x, int y, int width, int height, BOOL repaint);

// Makes the scaling above use these logical pixels per inch instead of the
// screen's (0, 0: the screen's again), as on a system set to another DPI.
void OverrideLogPixels(int nLogPixelsX, int nLogPixelsY);

// n times the factor (logical pixels / 96), truncated toward zero.
int ScaleByDpi(int n, double factor);
