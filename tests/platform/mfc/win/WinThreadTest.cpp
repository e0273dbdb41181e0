// A second user-interface thread owns a window and a modeless dialog made
// from a template, handles thread messages through its message map and
// quits cleanly when its main window goes.
#include "platform/mfc/win/Dialog.h"
#include "platform/mfc/win/MessageMap.h"
#include "platform/mfc/win/WinApp.h"
#include "tests/platform/mfc/win/TestResources.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

const UINT WM_THREAD_CLOSE = WM_APP + 10;
const UINT WM_WINDOW_PING = WM_APP + 11;
const int kExitCode = 7;

// The results live in globals because the thread object is gone when the test checks them; they
// are atomic because one thread writes and another reads.
std::atomic<bool> g_exitInstanceRan{false};
// The thread's window, published once InitInstance made it.
std::atomic<HWND> g_ownerWnd{nullptr};
std::atomic<HWND> g_dialogWnd{nullptr};
// A manual-reset event stays set once signalled, so a wait that starts late still passes.
HANDLE g_ownerReady = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
std::atomic<bool> g_threadDeleted{false};

class CPingWnd : public CWnd {
protected:
    // The answer holds both the thread the handler ran on and the parameter it got: wParam 5 gives
    // the thread id plus 5.
    LRESULT OnPing(WPARAM wParam, LPARAM)
    {
        return static_cast<LRESULT>(::GetCurrentThreadId() + wParam);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPingWnd, CWnd)
    ON_MESSAGE(WM_WINDOW_PING, OnPing)
END_MESSAGE_MAP()

class CUiThread : public CWinThread {
    DECLARE_DYNCREATE(CUiThread)
public:
    // The test learns from this flag that the thread object was deleted.
    ~CUiThread() override { g_threadDeleted = true; }
    // The window comes first because the dialog needs it as owner. Both handles are published
    // before the event is set, so whoever waits on the event finds them filled in.
    BOOL InitInstance() override
    {
        auto* pWnd = new CPingWnd;
        if (!pWnd->CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr)) {
            delete pWnd;
            return FALSE;
        }
        m_pMainWnd = pWnd;
        // ExitInstance deletes through this second pointer, and so does not depend on what
        // m_pMainWnd holds once the window is gone.
        m_pOwnedWnd = pWnd;
        if (!m_dialog.Create(IDD_TEST_BOX, pWnd))
            return FALSE;
        g_ownerWnd = pWnd->m_hWnd;
        g_dialogWnd = m_dialog.m_hWnd;
        ::SetEvent(g_ownerReady);
        return TRUE;
    }
    // Destroying the window does not free its C++ object, which was made with new, so that is done
    // here. The return value becomes the thread's exit code, 7.
    int ExitInstance() override
    {
        delete m_pOwnedWnd;
        g_exitInstanceRan = true;
        return kExitCode;
    }
    CWnd* m_pOwnedWnd = nullptr;
    CDialog m_dialog;

protected:
    // Windows lets a window be destroyed just by the thread that created it, which is why the test
    // posts a message instead of destroying the windows itself. The dialog goes first, then its
    // owner; the loss of the main window ends the message loop.
    void OnThreadClose(WPARAM, LPARAM)
    {
        m_dialog.DestroyWindow();
        m_pMainWnd->DestroyWindow();
    }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CUiThread, CWinThread)

BEGIN_MESSAGE_MAP(CUiThread, CWinThread)
    ON_THREAD_MESSAGE(WM_THREAD_CLOSE, OnThreadClose)
END_MESSAGE_MAP()

TEST(WinThreadTest, SecondUiThreadOwnsItsWindowAndQuitsWhenItGoes)
{
    auto* pThread = static_cast<CUiThread*>(AfxBeginThread(RUNTIME_CLASS(CUiThread)));
    ASSERT_NE(pThread, nullptr);
    // The object deletes itself at the end; keep a handle of our own to wait on.
    HANDLE hThread = nullptr;
    // The two rights asked for are those needed to wait on the thread and to read its exit code.
    ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), pThread->m_hThread,
                                  ::GetCurrentProcess(), &hThread,
                                  SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, 0));
    // The id is copied now, since pThread must not be touched once the thread may have ended.
    const DWORD threadId = pThread->m_nThreadID;

    // InitInstance runs on the new thread; wait until its window exists.
    ASSERT_EQ(::WaitForSingleObject(g_ownerReady, 5000), WAIT_OBJECT_0);
    const HWND hWnd = g_ownerWnd;
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(::GetWindowThreadProcessId(hWnd, nullptr), threadId);
    // A message sent from another thread is handled by the window's own thread while the sender
    // waits, so an answer also shows that its message loop is running.
    EXPECT_EQ(::SendMessageW(hWnd, WM_WINDOW_PING, 5, 0), static_cast<LRESULT>(threadId + 5));
    const HWND hDialog = g_dialogWnd;
    EXPECT_EQ(::GetWindowThreadProcessId(hDialog, nullptr), threadId);
    // The dialog is a top-level window, so the window passed to Create is its owner.
    EXPECT_EQ(::GetWindow(hDialog, GW_OWNER), hWnd);

    ASSERT_TRUE(pThread->PostThreadMessage(WM_THREAD_CLOSE, 0, 0));
    // Waiting for the thread itself means that the flags and the windows below are in their final
    // state.
    ASSERT_EQ(::WaitForSingleObject(hThread, 5000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    ASSERT_TRUE(::GetExitCodeThread(hThread, &exitCode));
    ::CloseHandle(hThread);
    EXPECT_EQ(exitCode, static_cast<DWORD>(kExitCode));
    EXPECT_TRUE(g_exitInstanceRan);
    EXPECT_TRUE(g_threadDeleted);
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_FALSE(::IsWindow(hDialog));
}

}  // namespace

namespace {

const UINT WM_THREAD_END = WM_APP + 12;
// These flags are separate from those of the test above, so neither test can satisfy the other's
// checks.
std::atomic<bool> g_endingThreadDeleted{false};
std::atomic<bool> g_endingExitInstanceRan{false};

// Ends itself from a thread message, as a relay thread does on its quit.
class CEndingThread : public CWinThread {
    DECLARE_DYNCREATE(CEndingThread)
public:
    ~CEndingThread() override { g_endingThreadDeleted = true; }
    // m_pMainWnd is not set here, so destroying m_owner does not end the thread by itself; OnEnd
    // has to do that.
    BOOL InitInstance() override
    {
        return m_owner.CreateEx(0, AfxRegisterWndClass(0), nullptr, 0, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr);
    }
    int ExitInstance() override
    {
        // The test expects this flag to stay false, because AfxEndThread does not pass through
        // ExitInstance.
        g_endingExitInstanceRan = true;
        return CWinThread::ExitInstance();
    }

protected:
    void OnEnd(WPARAM, LPARAM)
    {
        // The window must go first: AfxEndThread deletes the thread object, m_owner with it, and
        // does not return. Its argument 3 becomes the exit code.
        m_owner.DestroyWindow();
        AfxEndThread(3);
    }
    CWnd m_owner;
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CEndingThread, CWinThread)

BEGIN_MESSAGE_MAP(CEndingThread, CWinThread)
    ON_THREAD_MESSAGE(WM_THREAD_END, OnEnd)
END_MESSAGE_MAP()

TEST(WinThreadTest, ThreadEndedFromItsOwnHandlerDeletesItsObject)
{
    CWinThread* pThread = AfxBeginThread(RUNTIME_CLASS(CEndingThread));
    ASSERT_NE(pThread, nullptr);
    HANDLE hThread = nullptr;
    ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), pThread->m_hThread,
                                  ::GetCurrentProcess(), &hThread,
                                  SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, 0));
    ASSERT_TRUE(pThread->PostThreadMessage(WM_THREAD_END, 0, 0));
    // From here on the test uses its own handle, as the object behind pThread is deleted by the
    // thread.
    ASSERT_EQ(::WaitForSingleObject(hThread, 5000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    ASSERT_TRUE(::GetExitCodeThread(hThread, &exitCode));
    ::CloseHandle(hThread);
    EXPECT_EQ(exitCode, 3u);
    EXPECT_TRUE(g_endingThreadDeleted);
    EXPECT_FALSE(g_endingExitInstanceRan);
}

}  // namespace
