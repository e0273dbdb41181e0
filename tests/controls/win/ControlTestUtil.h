// Helpers of the control tests: a top-level parent that records the commands
// of its children, and a 32-bit memory surface to draw into and read back.
#pragma once

#include "platform/mfc/win/Gdi.h"
#include "platform/mfc/win/MessageMap.h"
#include "platform/mfc/win/Wnd.h"

#include <gtest/gtest.h>

#include <vector>

class CCommandRecorder : public CWnd {
public:
    BOOL Create(int nWidth = 400, int nHeight = 300)
    {
        return CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW, 0, 0, nWidth,
                        nHeight, nullptr, nullptr);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        m_commands.push_back(wParam);
        return CWnd::OnCommand(wParam, lParam);
    }
    std::vector<WPARAM> m_commands;
};

// A memory DC over a 32-bit top-down DIB of the given size.
class CMemorySurface {
public:
    CMemorySurface(int nWidth, int nHeight)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = nWidth;
        info.bmiHeader.biHeight = -nHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* pBits = nullptr;
        m_hBitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
        m_dc.Attach(::CreateCompatibleDC(nullptr));
        m_hOld = m_dc.SelectObject(m_hBitmap);
    }
    ~CMemorySurface()
    {
        m_dc.SelectObject(m_hOld);
        ::DeleteObject(m_hBitmap);
    }
    CDC* DC() { return &m_dc; }
    COLORREF Pixel(int x, int y) const { return m_dc.GetPixel(x, y); }

private:
    CDC m_dc;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
};

// Handles the messages waiting in this thread's queue.
inline void PumpMessages()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}
