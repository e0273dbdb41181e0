// Helpers of the control tests: a top-level parent that records the commands
// of its children, and a message pump.
#pragma once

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

// Handles the messages waiting in this thread's queue.
inline void PumpMessages()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}
