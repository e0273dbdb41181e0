#pragma once
// The application as the chat and player list panes see it, on the table of
// ViewTestTable.h with user 101 in chair 0; requests and opened addresses
// are written down.

#include "framework/win/GameViewApp.h"
#include "tests/framework/FakeFrameworkApp.h"
#include "tests/framework/ViewTestTable.h"

#include <string>
#include <vector>

class CFakeViewApp : public IGameViewApp {
public:
    CFakeViewApp()
    {
        m_app.m_nChair = 0;
        LoadTestTable(m_app.m_records);
    }
    IFrameworkApp& GetFrameworkApp() override { return m_app; }
    void SendChat(const char* pszText) override { m_requests.push_back(std::string("chat ") + pszText); }
    void CallUser(int nUserId) override { m_requests.push_back("call " + std::to_string(nUserId)); }
    void OpenURL(const char* pszUrl) override { m_requests.push_back(std::string("open ") + pszUrl); }
    CString GetPlatformDir() override { return "C:\\platform\\"; }
    CString GetUserDataFile() override { return m_strUserFile; }
    BOOL IsSmallScreen() override { return FALSE; }
    CImageList* GetPortraits(BOOL) override { return nullptr; }
    HWND GetHallWnd() override { return m_hHallWnd; }
    HWND GetMainWnd() override { return nullptr; }
    CWnd* GetChatView() override { return m_pChatView; }
    void StartNotifyDownload() override { m_requests.push_back("notice"); }

    CFakeApp m_app;
    std::vector<std::string> m_requests;
    CString m_strUserFile;
    HWND m_hHallWnd = nullptr;
    CWnd* m_pChatView = nullptr;
};
