// Threads and the application.
//   - CWinThread: a user-interface thread with its own message loop. Thread
//     messages (posted with no window) go through its message map
//     (ON_THREAD_MESSAGE); window messages are offered to PreTranslateMessage
//     of the target window and its parents before they are dispatched. The
//     loop ends at WM_QUIT, which is posted when the thread's main window is
//     destroyed.
//   - CWinApp: the process's application, a CWinThread on the main thread;
//     its one global object is constructed before AfxWinMain runs.
//   - AfxBeginThread / AfxEndThread start and end threads of a runtime class.
#pragma once

#include "platform/mfc/core/CString.h"
#include "platform/mfc/win/RuntimeClass.h"

#include <memory>
#include <vector>

#include <windows.h>

class CWnd;
class CDocTemplate;

class CWinThread : public CCmdTarget {
    DECLARE_DYNCREATE(CWinThread)
public:
    CWinThread() = default;
    ~CWinThread() override;

    CWnd* m_pMainWnd = nullptr;
    HANDLE m_hThread = nullptr;   // closed with the object
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE;    // the object deletes itself when its thread ends

    // Starts the thread; unless CREATE_SUSPENDED, returns once the thread's
    // message queue exists, so thread messages posted after it are kept.
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0);
    DWORD ResumeThread();
    BOOL SetThreadPriority(int nPriority);
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // FALSE ends the thread at once (after ExitInstance); a UI thread
    // creates its windows here and answers TRUE.
    virtual BOOL InitInstance();
    // The thread's exit code.
    virtual int ExitInstance();
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Idle work between messages; TRUE asks for more idle calls.
    virtual BOOL OnIdle(LONG lCount);
    // One message taken and handled; FALSE at WM_QUIT.
    virtual BOOL PumpMessage();
    // Deletes the object when m_bAutoDelete is set.
    virtual void Delete();

    MSG m_msgCur{};
    int m_nExitCode = 0;

private:
    friend DWORD WINAPI AfxThreadEntry(LPVOID);
    HANDLE m_hStarted = nullptr;
};

// How a command line asks the program to start.
class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FileNothing };
    int m_nShellCommand = FileNew;
};

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    // lpszAppName is GBK; without one the module's file name is used.
    explicit CWinApp(const char* lpszAppName = nullptr);
    ~CWinApp() override;

    const char* m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    const char* m_lpCmdLine = "";   // GBK, without the program's own name
    int m_nCmdShow = SW_SHOWNORMAL;

    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    int ExitInstance() override;

    // The application keeps (and deletes) its document templates.
    void AddDocTemplate(CDocTemplate* pTemplate);
    // This program opens no document files: every start is a new document.
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    // A new document of the first template (its frame becomes the main window).
    virtual void OnFileNew();

    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(LPCWSTR lpszCursorName) const;
    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadStandardIcon(LPCWSTR lpszIconName) const;

private:
    CString m_strAppName;
    CString m_strCmdLine;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    friend int AfxWinMain(HINSTANCE, HINSTANCE, LPWSTR, int);
};

// The wait cursor while the object lives.
class CWaitCursor {
public:
    CWaitCursor() : m_hOld(::SetCursor(::LoadCursorW(nullptr, IDC_WAIT))) {}
    ~CWaitCursor() { ::SetCursor(m_hOld); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    HCURSOR m_hOld;
};

CWinApp* AfxGetApp();
// The running thread's object: the application on the main thread.
CWinThread* AfxGetThread();
const char* AfxGetAppName();
HINSTANCE AfxGetInstanceHandle();
// The program's resources all live in its own module.
HINSTANCE AfxGetResourceHandle();
HINSTANCE AfxFindResourceHandle(LPCWSTR lpszName, LPCWSTR lpszType);
// A message box (text GBK) over the main window, captioned with the
// application's name.
int AfxMessageBox(const char* lpszText, UINT nType = MB_OK);

// A new thread of a DECLARE_DYNCREATE class derived from CWinThread.
CWinThread* AfxBeginThread(const CRuntimeClass* pThreadClass,
                           int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                           DWORD dwCreateFlags = 0);
// Ends the calling thread at once, deleting its object when bDelete is set.
[[noreturn]] void AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);

// The program's start: WinMain calls it with its own arguments. It runs the
// application's InitApplication and InitInstance, then its message loop.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow);
