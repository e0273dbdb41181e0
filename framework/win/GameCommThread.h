#pragma once
// CGameCommThread: the relay thread, a second user-interface thread between
// the game connection's socket and the main frame.
//
// The socket's worker posts every WM_SOCKET_EVENT here; once the application
// has named the main frame (WM_COMM_SETTARGET) each one is posted on to it,
// and until then, or when the frame is gone, freed. The thread also shows the
// status texts of WM_COMM_WAITTEXT, so they stay alive while the user-
// interface thread is blocked in a request. WM_COMM_QUIT ends the thread; the
// object deletes itself when its thread ends, so whoever waits on the thread
// keeps a duplicate of its handle.

#include "framework/win/WaitDialog.h"
#include "platform/mfc/win/MessageMap.h"
#include "platform/mfc/win/WinApp.h"

#include <memory>

// The heap text of WM_COMM_WAITTEXT.
using WaitTextPtr = std::unique_ptr<char[]>;

// Posts WM_COMM_WAITTEXT to the thread with a heap copy of the text (null
// hides the text) and the seconds after which it hides itself (0 = never).
// FALSE when the thread took nothing; the copy is then freed here.
BOOL PostWaitText(DWORD dwThreadId, const char* pszText, int nSeconds);

// Posts WM_SKIN_SELECT to the thread with a heap copy of the skin.ini path,
// which the thread's wait dialog re-reads and frees; FALSE (the copy freed
// here) when the thread took nothing.
BOOL PostSkinPath(DWORD dwThreadId, const char* pszSkinIni);

class CGameCommThread : public CWinThread {
    DECLARE_DYNCREATE(CGameCommThread)
public:
    // Creates the hidden owner window, the thread's main window, and the
    // wait dialog as its child.
    BOOL InitInstance() override;
    // Frees the socket events still queued for the thread.
    int ExitInstance() override;

protected:
    // The wait dialog shows the text, hiding it after nSeconds when that is
    // above 0; or hides it.
    virtual void ShowWaitText(const CString& strText, int nSeconds);
    virtual void HideWaitText();

    void OnSetTarget(WPARAM wParam, LPARAM lParam);
    void OnQuit(WPARAM wParam, LPARAM lParam);
    void OnSocketEvent(WPARAM wParam, LPARAM lParam);
    void OnWaitText(WPARAM wParam, LPARAM lParam);
    void OnSkinPath(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CWnd m_wndOwner;
    HWND m_hTarget = nullptr;
    CWaitDialog m_waitDialog;
    CString m_strWaitText;
};
