#pragma once
// What the table scene's play needs of the application beyond
// ITableSceneHost: the framework's start request, the boxes and the main
// window, the hall report, the machine id, the player list and chat panes,
// the screenshot writer and the local time. Window-free; the application
// implements it.

#include "platform/mfc/core/CString.h"
#include "support/LogFile.h"

class ITablePlayHost {
public:
    virtual ~ITablePlayHost() = default;
    // The framework's start request (201160). 1, or 0 with strError set.
    virtual int SendStart(CString& strError) = 0;
    // A message box with the information icon.
    virtual void ShowInfoBox(const char* pszText) = 0;
    // WM_CLOSE posted to the main window.
    virtual void PostCloseMainWindow() = 0;
    // The connection-lost report to the hall, then the main window destroyed
    // (after the box the scene shows).
    virtual void ReportToHall() = 0;
    virtual void DestroyMainWindow() = 0;
    // The machine identifier (at most 31 characters).
    virtual CString GetMachineId() = 0;
    // The chair's player as the chat names him.
    virtual CString GetPlayerFullName(int nChair) = 0;
    // The chat display cleared (after a reconnect).
    virtual void ClearChat() = 0;
    // The player list asked to refresh itself at the end of a round.
    virtual void QueryPlayerView() = 0;
    // A game is being played at the table (the framework's view of it).
    virtual int IsGamePlaying() = 0;
    // The screen written as a JPEG file; 1 when written.
    virtual int SaveScreenToJpeg(const char* pszPath, int nQuality) = 0;
    virtual LogTime GetLocalTime() = 0;
    virtual const char* GetAppName() = 0;
};
