#pragma once
// CHallWindow: the hall's window, the one the client's command line names.
// It answers the client's main-window report by sending the enter data
// (copy-data kind 1, after the report's own SendMessage has returned) and
// the watchers and the table leave the settings ask for (kinds 4 and 6), a
// request for a user's details with that user's record (kind 7), and writes
// every message from the client into the report log. Blocks go only to the
// main window the hall accepted: the window of the started client's process,
// naming the hall's table.

#include "framework/HallRecords.h"
#include "standins/hall/HallReportLog.h"
#include "standins/hall/HallSettings.h"

#include <windows.h>

class CHallWindow {
public:
    // The settings, the key block (KEY_BLOCK_SIZE bytes) and the log must
    // outlive the window.
    CHallWindow(const HallSettings& settings, const uint8_t* pHallKeyBlock, CHallReportLog* pLog);
    ~CHallWindow();
    CHallWindow(const CHallWindow&) = delete;
    CHallWindow& operator=(const CHallWindow&) = delete;

    // A message-only window on the calling thread; with bWatch a timer ends
    // the thread's message loop once the client is gone. TRUE or FALSE.
    BOOL Create(BOOL bWatch);
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The started client: only a main window of that process is served, and
    // the client is gone when it ends (the hall keeps no handle of it).
    void SetClientProcess(HANDLE hProcess, DWORD dwProcessId);
    // The process has ended, or the accepted main window no longer exists.
    BOOL IsClientGone() const;

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    void OnMainWnd(HWND hMain, int nTableNo);
    void OnCopyData(HWND hFrom, const COPYDATASTRUCT& copy);
    void OnUserInfo(HWND hFrom, int nUserId);
    // The enter data, the watchers, and the leave's timer.
    void SendTable();
    // Enciphers and sends one block to the accepted main window.
    void SendBlock(uint32_t nKind, const void* pData, size_t n);

    const HallSettings& m_settings;
    const uint8_t* m_pHallKey;
    CHallReportLog* m_pLog;
    HWND m_hWnd = nullptr;
    HWND m_hClient = nullptr;     // the accepted main window
    HANDLE m_hProcess = nullptr;  // not owned
    DWORD m_dwProcessId = 0;      // 0: any process (the client was not started here)
};
