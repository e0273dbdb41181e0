// A 32-bit drawing surface for pixel checks, so colours come back exactly
// whatever the display's depth.
#pragma once

#include "platform/mfc/win/Gdi.h"

struct MemoryCanvas {
    CDC dc;
    CBitmap bitmap;
    HGDIOBJ oldBitmap = nullptr;

    MemoryCanvas(int width, int height, COLORREF background = RGB(255, 255, 255))
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(width, height, 1, 32, nullptr);
        oldBitmap = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, width, height, background);
    }
    ~MemoryCanvas() { dc.SelectObject(oldBitmap); }
    COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }
};
