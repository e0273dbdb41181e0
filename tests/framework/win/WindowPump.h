#pragma once
// Test helpers for windows: dispatching the thread's messages for a while,
// opening a document's view, and a view's painting as 32-bit pixels.

#include "platform/mfc/win/Mfc.h"

#include <cstdint>
#include <vector>

// Dispatches window messages until the condition holds or the limit (ms) passes.
template <class Condition> bool PumpUntil(Condition done, DWORD nLimit = 2000)
{
    const DWORD nStart = GetTickCount();
    while (!done()) {
        if (GetTickCount() - nStart > nLimit)
            return false;
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
    }
    return true;
}

inline void PumpFor(DWORD nMs)
{
    const DWORD nStart = GetTickCount();
    PumpUntil([&] { return GetTickCount() - nStart >= nMs; }, nMs + 1000);
}

// Opens the template's document and gives its first view as a View (null
// when there is none or it is another class), its frame placed at (0, 0)
// with the size given.
template <class View> View* OpenFirstView(CDocTemplate& docTemplate, int nFrameWidth, int nFrameHeight)
{
    CDocument* pDoc = docTemplate.OpenDocumentFile(nullptr, FALSE);
    if (!pDoc)
        return nullptr;
    POSITION pos = pDoc->GetFirstViewPosition();
    View* pView = dynamic_cast<View*>(pDoc->GetNextView(pos));
    if (pView)
        pView->GetParentFrame()->SetWindowPos(nullptr, 0, 0, nFrameWidth, nFrameHeight,
                                              SWP_NOZORDER | SWP_NOACTIVATE);
    return pView;
}

// What the view's OnDraw paints into a top-down 32-bit picture of the size
// (0x00RRGGBB per pixel); empty when no picture could be made.
inline std::vector<uint32_t> PaintView(CView& view, int nWidth, int nHeight)
{
    std::vector<uint32_t> pixels;
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr))
        return pixels;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = nWidth;
    info.bmiHeader.biHeight = -nHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HBITMAP hBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (!hBitmap)
        return pixels;
    HGDIOBJ hOld = dc.SelectObject(hBitmap);
    view.OnDraw(&dc);
    GdiFlush();
    const uint32_t* p = static_cast<const uint32_t*>(pBits);
    pixels.assign(p, p + static_cast<size_t>(nWidth) * nHeight);
    dc.SelectObject(hOld);
    DeleteObject(hBitmap);
    return pixels;
}
