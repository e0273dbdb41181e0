/*
 * Runs the message loops of threads and of the application, and keeps track of which object
 * belongs to the running thread. A worker goes from AfxBeginThread through CreateThread to
 * AfxThreadEntry; the main thread comes in through AfxWinMain, and both then call InitInstance,
 * Run and ExitInstance. Run alternates idle work with PumpMessage, which offers each message to
 * PreTranslateMessage before dispatching it. The application pointer is global while the thread
 * pointer is thread-local, so AfxGetThread can fall back from one to the other.
 */
#include "platform/mfc/win/WinApp.h"

#include "platform/mfc/win/DocView.h"
#include "platform/mfc/win/Menu.h"
#include "platform/mfc/win/TextConv.h"
#include "platform/mfc/win/Wnd.h"

#include <cassert>

namespace {

CWinApp* g_pApp = nullptr;
thread_local CWinThread* t_pThread = nullptr;

void EndThreadObject(CWinThread* pThread, BOOL bDelete)
{
    // The temporary wrapper maps are thread-local, so they have to be emptied on the ending thread
    // itself. The thread pointer is cleared before Delete so that AfxGetThread no longer returns
    // an object being destroyed.
    CWnd::DeleteTempMap();
    CMenu::DeleteTempMap();
    t_pThread = nullptr;
    if (bDelete)
        pThread->Delete();
}

}  // namespace

DWORD WINAPI AfxThreadEntry(LPVOID pParam)
{
    auto* pThread = static_cast<CWinThread*>(pParam);
    t_pThread = pThread;
    MSG msg;
    ::PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // makes the queue
    ::SetEvent(pThread->m_hStarted);
    // Run calls ExitInstance itself, so the direct call is needed only when InitInstance refuses.
    // The code is kept in a local because the object may be gone after the next line.
    const int nExitCode = pThread->InitInstance() ? pThread->Run() : pThread->ExitInstance();
    EndThreadObject(pThread, TRUE);
    return static_cast<DWORD>(nExitCode);
}

// CWinThread -----------------------------------------------------------------

IMPLEMENT_DYNCREATE(CWinThread, CCmdTarget)

CWinThread::~CWinThread()
{
    // Closing the handle does not stop the thread; it only gives up this reference to it.
    if (m_hThread)
        ::CloseHandle(m_hThread);
    if (m_hStarted)
        ::CloseHandle(m_hStarted);
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize)
{
    assert(m_hThread == nullptr && "the thread is already running");
    // A manual-reset event stays signalled, so it does not matter whether the new thread sets it
    // before or after the wait begins.
    m_hStarted = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_hThread = ::CreateThread(nullptr, nStackSize, &AfxThreadEntry, this, dwCreateFlags,
                               &m_nThreadID);
    // A suspended thread cannot reach SetEvent, so waiting for it here would hang the caller.
    if (m_hThread && !(dwCreateFlags & CREATE_SUSPENDED))
        ::WaitForSingleObject(m_hStarted, INFINITE);
    return m_hThread != nullptr;
}

DWORD CWinThread::ResumeThread()
{
    assert(m_hThread);
    return ::ResumeThread(m_hThread);
}

BOOL CWinThread::SetThreadPriority(int nPriority)
{
    assert(m_hThread);
    return ::SetThreadPriority(m_hThread, nPriority);
}

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message goes to a thread, not a window; it arrives with a null hwnd and is picked up in
    // PreTranslateMessage.
    return ::PostThreadMessageW(m_nThreadID, message, wParam, lParam);
}

BOOL CWinThread::InitInstance()
{
    // A thread class that does not override this ends without entering its message loop.
    return FALSE;
}

int CWinThread::ExitInstance()
{
    return m_nExitCode;
}

int CWinThread::Run()
{
    LONG lIdleCount = 0;
    BOOL bIdle = TRUE;
    for (;;) {
        // OnIdle gets 0, 1, 2 and so on while the queue is empty and it keeps answering TRUE. Once
        // it answers FALSE, PumpMessage blocks in GetMessageW, and the next message starts the
        // count again at 0.
        while (bIdle && !::PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(lIdleCount++))
                bIdle = FALSE;
        }
        if (!PumpMessage())
            return ExitInstance();
        bIdle = TRUE;
        lIdleCount = 0;
    }
}

BOOL CWinThread::PumpMessage()
{
    // GetMessageW answers 0 for WM_QUIT and -1 on an error; either one ends the loop. For WM_QUIT,
    // wParam carries the exit code given to PostQuitMessage.
    if (::GetMessageW(&m_msgCur, nullptr, 0, 0) <= 0) {
        m_nExitCode = static_cast<int>(m_msgCur.wParam);
        return FALSE;
    }
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageW(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    // DispatchMessageW has no window procedure to call for a message without a window, so it goes
    // to the thread's own message map here.
    if (!pMsg->hwnd) {
        LRESULT result = 0;
        return OnWndMsg(pMsg->message, pMsg->wParam, pMsg->lParam, &result);
    }
    return AfxPreTranslateWalk(pMsg, m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr);
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    // Temporary wrappers are dropped on the first idle call after messages, which is why a pointer
    // from FromHandle must not be kept from one message to the next.
    if (lCount == 0) {
        CWnd::DeleteTempMap();
        CMenu::DeleteTempMap();
    }
    return FALSE;
}

void CWinThread::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

CWinThread* AfxBeginThread(const CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags)
{
    assert(pThreadClass && pThreadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread)));
    auto* pThread = static_cast<CWinThread*>(pThreadClass->CreateObject());
    if (!pThread)
        return nullptr;
    if (!pThread->CreateThread(dwCreateFlags, nStackSize)) {
        // No thread ran, so nothing else will free the object, whatever m_bAutoDelete says.
        delete pThread;
        return nullptr;
    }
    pThread->SetThreadPriority(nPriority);
    return pThread;
}

void AfxEndThread(UINT nExitCode, BOOL bDelete)
{
    // A thread without an object just exits. ExitThread does not unwind the stack, so destructors
    // of the caller's locals do not run.
    if (CWinThread* pThread = t_pThread)
        EndThreadObject(pThread, bDelete);
    ::ExitThread(nExitCode);
}

// CWinApp ------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

CWinApp::CWinApp(const char* lpszAppName) : m_strAppName(lpszAppName)
{
    assert(g_pApp == nullptr && "a process has one application object");
    g_pApp = this;
    // The application is a global object, so Delete must not free it.
    m_bAutoDelete = FALSE;
    if (m_strAppName.IsEmpty()) {
        wchar_t path[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, path, MAX_PATH);
        // The path C:\Tools\Viewer.exe becomes Viewer.exe and then Viewer. A name whose only dot
        // comes first is kept whole.
        CString name = WideToGbk(path);
        name = name.Mid(name.ReverseFind('\\') + 1);
        const int dot = name.ReverseFind('.');
        m_strAppName = dot > 0 ? name.Left(dot) : name;
    }
    // Points into m_strAppName, so that string must not change while the pointer is in use.
    m_pszAppName = m_strAppName;
}

CWinApp::~CWinApp()
{
    // The templates go while g_pApp is still set, so code run by their destructors can still reach
    // the application.
    m_templates.clear();
    if (g_pApp == this)
        g_pApp = nullptr;
}

BOOL CWinApp::InitApplication()
{
    return TRUE;
}

BOOL CWinApp::InitInstance()
{
    // Unlike the base thread, an application without an override goes on to its message loop.
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return m_nExitCode;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // Ownership passes to the list, so the template must come from new and must not be deleted by
    // the caller.
    m_templates.emplace_back(pTemplate);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    rCmdInfo.m_nShellCommand = CCommandLineInfo::FileNew;
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    if (rCmdInfo.m_nShellCommand != CCommandLineInfo::FileNew)
        return TRUE;
    OnFileNew();
    // Success is judged by whether a main window exists afterwards, since OnFileNew returns
    // nothing.
    return m_pMainWnd != nullptr;
}

void CWinApp::OnFileNew()
{
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const
{
    return ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource));
}

HCURSOR CWinApp::LoadStandardCursor(LPCWSTR lpszCursorName) const
{
    return ::LoadCursorW(nullptr, lpszCursorName);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource));
}

HICON CWinApp::LoadStandardIcon(LPCWSTR lpszIconName) const
{
    return ::LoadIconW(nullptr, lpszIconName);
}

// Globals ---------------------------------------------------------------------------

CWinApp* AfxGetApp()
{
    return g_pApp;
}

CWinThread* AfxGetThread()
{
    // A thread that was not started through a CWinThread gets the application object.
    return t_pThread ? t_pThread : g_pApp;
}

const char* AfxGetAppName()
{
    return g_pApp ? g_pApp->m_pszAppName : "";
}

HINSTANCE AfxGetInstanceHandle()
{
    return ::GetModuleHandleW(nullptr);
}

HINSTANCE AfxGetResourceHandle()
{
    return ::GetModuleHandleW(nullptr);
}

HINSTANCE AfxFindResourceHandle(LPCWSTR, LPCWSTR)
{
    return AfxGetResourceHandle();
}

int AfxMessageBox(const char* lpszText, UINT nType)
{
    CWinThread* pThread = AfxGetThread();
    HWND hOwner = pThread && pThread->m_pMainWnd ? pThread->m_pMainWnd->m_hWnd : nullptr;
    return ::MessageBoxW(hOwner, GbkToWide(lpszText).c_str(), GbkToWide(AfxGetAppName()).c_str(),
                         nType);
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int nCmdShow)
{
    CWinApp* pApp = AfxGetApp();
    assert(pApp && "the program needs a global CWinApp object");
    // Set before InitInstance so that code there already finds its thread object.
    t_pThread = pApp;
    pApp->m_hInstance = hInstance;
    pApp->m_nThreadID = ::GetCurrentThreadId();
    pApp->m_strCmdLine = WideToGbk(lpCmdLine);
    pApp->m_lpCmdLine = pApp->m_strCmdLine;
    pApp->m_nCmdShow = nCmdShow;
    if (!pApp->InitApplication() || !pApp->InitInstance()) {
        // Destroying the main window makes AfxWndProc clear m_pMainWnd. Run is not reached on this
        // path, so ExitInstance is called directly.
        if (pApp->m_pMainWnd)
            pApp->m_pMainWnd->DestroyWindow();
        return pApp->ExitInstance();
    }
    return pApp->Run();
}
