/*
 * Answers the table scene's requests by forwarding them to the application, its main window or the
 * system. It keeps no state besides the application reference, and requests that need a window or
 * pane do nothing when that is absent.
 */
#include "game/win/TablePlayLink.h"

#include "framework/FrameworkMessages.h"
#include "game/ScreenCapture.h"
#include "game/win/ChatView.h"
#include "game/win/MainApp.h"
#include "game/win/MainFrame.h"
#include "platform/mfc/win/TextConv.h"
#include "support/win/MachineId.h"

int CTablePlayLink::SendStart(CString& strError)
{
    return m_app.GetGameConnect().SendStart(strError) ? 1 : 0;
}

void CTablePlayLink::ShowInfoBox(const char* pszText)
{
    // The texts are GBK and are widened for MessageBoxW; without a main window the box has no
    // owner.
    CWnd* pMain = m_app.m_pMainWnd;
    ::MessageBoxW(pMain ? pMain->GetSafeHwnd() : nullptr, GbkToWide(pszText).c_str(),
                  GbkToWide(m_app.GetWindowCaption()).c_str(), MB_OK | MB_ICONINFORMATION);
}

void CTablePlayLink::PostCloseMainWindow()
{
    // Posted, so the caller finishes before the window handles the close, whereas
    // DestroyMainWindow acts at once.
    if (CWnd* pMain = m_app.m_pMainWnd)
        pMain->PostMessage(WM_CLOSE);
}

void CTablePlayLink::ReportToHall()
{
    m_app.SetDisconnectedInPlay(1);
    CWnd* pMain = m_app.m_pMainWnd;
    // The qualified name calls the base class version directly, past any override in CMainApp.
    m_app.CGameApp::ReportToHall(pMain ? pMain->GetSafeHwnd() : nullptr);
}

void CTablePlayLink::DestroyMainWindow()
{
    // The CWnd object can outlast its window, so the handle is checked too.
    if (CWnd* pMain = m_app.m_pMainWnd)
        if (pMain->IsWindow())
            pMain->DestroyWindow();
}

CString CTablePlayLink::GetMachineId()
{
    char szId[MACHINE_ID_SIZE] = {};
    GetMachineID(szId);
    return CString(szId);
}

CString CTablePlayLink::GetPlayerFullName(int nChair)
{
    return m_app.GetPlayerFullName(nChair);
}

void CTablePlayLink::ClearChat()
{
    if (CMainFrame* pFrame = m_app.GetMainFrame())
        if (CChatView* pChat = pFrame->GetChatPaneView())
            pChat->SendMessage(WM_CHAT_CLEAR);
}

void CTablePlayLink::QueryPlayerView()
{
    m_app.QueryPlayerView();
}

int CTablePlayLink::IsGamePlaying()
{
    return m_app.IsPlaying() ? 1 : 0;
}

int CTablePlayLink::SaveScreenToJpeg(const char* pszPath, int nQuality)
{
    // The leading :: picks the global function; without it the method would call itself.
    return ::SaveScreenToJpeg(pszPath, nQuality);
}

LogTime CTablePlayLink::GetLocalTime()
{
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return LogTime{ now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond };
}

const char* CTablePlayLink::GetAppName()
{
    return m_app.CGameApp::GetAppName();
}
