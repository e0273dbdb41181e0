#pragma once
// The client's messages to the hall window and the relay thread (Win32).
// A hall window that no longer exists gets nothing; a hall that does not
// take a sent message within HALL_SEND_TIMEOUT_MS is not waited for longer.

#include "framework/HallRecords.h"

#include <windows.h>

// Names the main window: WM_COMM_SETTARGET to the relay thread (when there
// is one), then WM_HALL_MAINWND (main window, table number) to the hall.
void NotifyMainWnd(DWORD dwRelayThread, HWND hHall, HWND hMainWnd, int nTableNo);

// Sends the report as WM_COPYDATA of kind HallReportKind with hWnd as
// wParam. TRUE when the hall took it.
BOOL SendHallReport(HWND hHall, HWND hWnd, const HallReport& report);
