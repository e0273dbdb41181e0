/*
 * Both public functions reach the hall through SendToHall, which checks the window and limits the
 * wait. The relay thread gets a posted message, which needs no wait.
 */
#include "framework/win/HallLink.h"

#include "framework/FrameworkMessages.h"

namespace {

BOOL SendToHall(HWND hHall, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR result = 0;
    // TRUE means only that the message was processed in time; the hall's own return value is
    // dropped.
    return IsWindow(hHall) &&
           SendMessageTimeoutW(hHall, message, wParam, lParam, SMTO_NORMAL, HALL_SEND_TIMEOUT_MS, &result) != 0;
}

}  // namespace

void NotifyMainWnd(DWORD dwRelayThread, HWND hHall, HWND hMainWnd, int nTableNo)
{
    if (dwRelayThread)
        PostThreadMessageW(dwRelayThread, WM_COMM_SETTARGET, reinterpret_cast<WPARAM>(hMainWnd), 0);
    SendToHall(hHall, WM_HALL_MAINWND, reinterpret_cast<WPARAM>(hMainWnd), nTableNo);
}

BOOL SendHallReport(HWND hHall, HWND hWnd, const HallReport& report)
{
    COPYDATASTRUCT copy;
    copy.dwData = HallReportKind(report);
    copy.cbData = sizeof report;
    copy.lpData = const_cast<HallReport*>(&report);
    return SendToHall(hHall, WM_COPYDATA, reinterpret_cast<WPARAM>(hWnd), reinterpret_cast<LPARAM>(&copy));
}
