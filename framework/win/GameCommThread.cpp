/*
 * Relays socket events to the main frame and shows status texts, using thread messages whose
 * parameters carry heap blocks. A posting function gives its block up only after the post
 * succeeded, and the receiving handler takes it into an owning object again. OnSetTarget names the
 * window that events go to, OnQuit ends the message loop, and ExitInstance frees the blocks still
 * queued.
 */
#include "framework/win/GameCommThread.h"

#include "framework/FrameworkMessages.h"
#include "framework/win/FrameworkResources.h"
#include "net/win/SocketEvent.h"
#include "support/Log.h"

#include <cstring>

namespace {

// Frees the texts (or skin paths) of nMessage still queued for the calling thread.
int DrainTexts(UINT nMessage)
{
    int nDrained = 0;
    MSG msg;
    // Equal lower and upper limits pick out this one message. The temporary pointer frees the
    // block at once; a null one, a request to hide the text, is still counted.
    while (PeekMessageW(&msg, nullptr, nMessage, nMessage, PM_REMOVE)) {
        WaitTextPtr(reinterpret_cast<char*>(msg.wParam));
        ++nDrained;
    }
    return nDrained;
}

}  // namespace

BOOL PostWaitText(DWORD dwThreadId, const char* pszText, int nSeconds)
{
    // Left empty for a null text, which OnWaitText takes as the request to hide.
    WaitTextPtr text;
    if (pszText) {
        const size_t nSize = std::strlen(pszText) + 1;
        text.reset(new char[nSize]);
        std::memcpy(text.get(), pszText, nSize);
    }
    if (!PostThreadMessageW(dwThreadId, WM_COMM_WAITTEXT, reinterpret_cast<WPARAM>(text.get()), nSeconds))
        return FALSE;
    // Ownership passes only now; released before the post, the copy would leak when the post
    // fails.
    text.release();
    return TRUE;
}

BOOL PostSkinPath(DWORD dwThreadId, const char* pszSkinIni)
{
    WaitTextPtr path(NewSkinPathBlock(pszSkinIni));
    if (!PostThreadMessageW(dwThreadId, WM_SKIN_SELECT, reinterpret_cast<WPARAM>(path.get()), 0))
        return FALSE;
    path.release();
    return TRUE;
}

IMPLEMENT_DYNCREATE(CGameCommThread, CWinThread)

BEGIN_MESSAGE_MAP(CGameCommThread, CWinThread)
    ON_THREAD_MESSAGE(WM_COMM_SETTARGET, OnSetTarget)
    ON_THREAD_MESSAGE(WM_COMM_QUIT, OnQuit)
    ON_THREAD_MESSAGE(WM_SOCKET_EVENT, OnSocketEvent)
    ON_THREAD_MESSAGE(WM_COMM_WAITTEXT, OnWaitText)
    ON_THREAD_MESSAGE(WM_SKIN_SELECT, OnSkinPath)
END_MESSAGE_MAP()

BOOL CGameCommThread::InitInstance()
{
    if (!m_wndOwner.CreateEx(0, AfxRegisterWndClass(0), "", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, nullptr, nullptr)) {
        ZkmLog("relay thread: its window was not created (%lu)", GetLastError());
        return FALSE;
    }
    m_pMainWnd = &m_wndOwner;
    if (!m_waitDialog.Create(IDD_WAIT_DIALOG, &m_wndOwner)) {
        ZkmLog("relay thread: the wait dialog was not created (%lu)", GetLastError());
        return FALSE;
    }
    return TRUE;
}

int CGameCommThread::ExitInstance()
{
    // This must run on the relay thread itself, because PeekMessage sees only the calling thread's
    // queue.
    const int nEvents = DrainSocketEvents();
    const int nTexts = DrainTexts(WM_COMM_WAITTEXT) + DrainTexts(WM_SKIN_SELECT);
    if (nEvents || nTexts)
        ZkmLog("relay thread: %d socket events and %d texts freed at its end", nEvents, nTexts);
    m_pMainWnd = nullptr;
    return CWinThread::ExitInstance();
}

void CGameCommThread::ShowWaitText(const CString& strText, int nSeconds)
{
    m_waitDialog.ShowText(strText, nSeconds);
}

void CGameCommThread::HideWaitText()
{
    m_waitDialog.ShowWindow(SW_HIDE);
}

void CGameCommThread::OnSetTarget(WPARAM wParam, LPARAM)
{
    m_hTarget = reinterpret_cast<HWND>(wParam);
}

// Destroying the thread's main window ends its message loop; ExitInstance
// then frees what is still queued.
void CGameCommThread::OnQuit(WPARAM, LPARAM)
{
    // The dialog goes first, while its owner still exists; destroying the owner would take the
    // dialog's window with it.
    m_waitDialog.DestroyWindow();
    m_wndOwner.DestroyWindow();
}

void CGameCommThread::OnSocketEvent(WPARAM wParam, LPARAM lParam)
{
    // Taken over before the target is tested, so an event without a living target is freed when
    // this handler returns.
    SocketEvent event = TakeSocketEvent(wParam, lParam);
    if (m_hTarget && IsWindow(m_hTarget)) {
        PostTarget target;
        target.hWnd = m_hTarget;
        PostSocketEvent(target, std::move(event.context), std::move(event.record));
    }
}

void CGameCommThread::OnWaitText(WPARAM wParam, LPARAM lParam)
{
    WaitTextPtr text(reinterpret_cast<char*>(wParam));
    if (!text) {
        HideWaitText();
        return;
    }
    m_strWaitText = text.get();
    ShowWaitText(m_strWaitText, static_cast<int>(lParam));
}

// The dialog frees the path it is sent.
void CGameCommThread::OnSkinPath(WPARAM wParam, LPARAM)
{
    WaitTextPtr path(reinterpret_cast<char*>(wParam));
    // The path is released only when there is a dialog to receive it; otherwise the pointer frees
    // it here.
    if (m_waitDialog.GetSafeHwnd())
        m_waitDialog.SendMessage(WM_SKIN_SELECT, reinterpret_cast<WPARAM>(path.release()), 0);
}
