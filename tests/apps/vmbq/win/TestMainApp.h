#pragma once
// The application of the program's tests: the game's own application with
// its program folder in a scratch folder and its modal box and pauses
// written down instead of shown and waited for. One per test program.

#include "game/win/MainApp.h"
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class CTestMainApp : public CMainApp {
public:
    int ShowMessageDlg(const char* pszText, int nSeconds, int nStyle) override
    {
        m_boxes.push_back(std::string(pszText) + " " + std::to_string(nSeconds) + " " + std::to_string(nStyle));
        return IDOK;
    }
    void SetExeDir(const std::string& strDir) { m_strExeDir = strDir.c_str(); }

    std::vector<std::string> m_boxes;
    std::vector<DWORD> m_pauses;
    std::function<void()> m_onPause;  // runs inside each pause, as a timer would

protected:
    CString GetExeDir() const override { return m_strExeDir.IsEmpty() ? CMainApp::GetExeDir() : m_strExeDir; }
    void PauseBetweenFetches(DWORD dwMilliseconds) override
    {
        m_pauses.push_back(dwMilliseconds);
        if (m_onPause)
            m_onPause();
    }

private:
    CString m_strExeDir;
};

extern CTestMainApp g_app;
