#pragma once
// IGameViewApp: what the chat and player list panes need of the application
// and its main frame beyond the framework's own interface.

#include "framework/FrameworkApp.h"
#include "platform/mfc/core/CString.h"

#include <windows.h>

class CImageList;
class CWnd;

class IGameViewApp {
public:
    virtual ~IGameViewApp() = default;
    virtual IFrameworkApp& GetFrameworkApp() = 0;
    // Requests on the game connection; their results are not examined.
    virtual void SendChat(const char* pszText) = 0;
    virtual void CallUser(int nUserId) = 0;
    // Opens a web address (the chat passes only http and https ones).
    virtual void OpenURL(const char* pszUrl) = 0;
    // The platform folder, with its trailing backslash.
    virtual CString GetPlatformDir() = 0;
    // The per-user file of the hall's users folder.
    virtual CString GetUserDataFile() = 0;
    virtual BOOL IsSmallScreen() = 0;
    // The portraits of the players in chair order: 16 x 16 or 32 x 32.
    virtual CImageList* GetPortraits(BOOL bSmall) = 0;
    virtual HWND GetHallWnd() = 0;
    virtual HWND GetMainWnd() = 0;
    // The frame's chat pane (null when there is none) and its notice download.
    virtual CWnd* GetChatView() = 0;
    virtual void StartNotifyDownload() = 0;
};
