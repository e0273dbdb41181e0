#pragma once
// CTablePlayLink: what the table scene's play asks of the application
// (ITablePlayHost), answered by the game's application and its main window.

#include "game/table/TablePlayHost.h"

class CMainApp;

class CTablePlayLink : public ITablePlayHost {
public:
    explicit CTablePlayLink(CMainApp& app) : m_app(app) {}
    int SendStart(CString& strError) override;
    void ShowInfoBox(const char* pszText) override;
    void PostCloseMainWindow() override;
    void ReportToHall() override;
    void DestroyMainWindow() override;
    CString GetMachineId() override;
    CString GetPlayerFullName(int nChair) override;
    void ClearChat() override;
    void QueryPlayerView() override;
    int IsGamePlaying() override;
    int SaveScreenToJpeg(const char* pszPath, int nQuality) override;
    LogTime GetLocalTime() override;
    const char* GetAppName() override;

private:
    CMainApp& m_app;
};
