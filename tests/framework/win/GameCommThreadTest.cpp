#include "framework/win/GameCommThread.h"

#include "framework/FrameworkMessages.h"
#include "net/win/SocketEvent.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

// The main frame's side: the requests of the events it was given.
class CEventTarget : public CWnd {
public:
    std::vector<uint32_t> m_requests;

protected:
    LRESULT OnSocketEvent(WPARAM wParam, LPARAM lParam)
    {
        SocketEvent event = TakeSocketEvent(wParam, lParam);
        m_requests.push_back(event.record->header.nRequest);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CEventTarget, CWnd)
    ON_MESSAGE(WM_SOCKET_EVENT, OnSocketEvent)
END_MESSAGE_MAP()

std::mutex g_textsLock;
std::vector<std::string> g_texts;

// The wait texts as the wait dialog would get them.
class CTextCommThread : public CGameCommThread {
    DECLARE_DYNCREATE(CTextCommThread)
protected:
    void ShowWaitText(const CString& strText, int nSeconds) override
    {
        std::lock_guard<std::mutex> lock(g_textsLock);
        g_texts.push_back(std::string(strText) + " " + std::to_string(nSeconds));
    }
    void HideWaitText() override
    {
        std::lock_guard<std::mutex> lock(g_textsLock);
        g_texts.push_back("hide");
    }
};

IMPLEMENT_DYNCREATE(CTextCommThread, CGameCommThread)

// A relay thread and a duplicate of its handle, which outlives the object.
struct RunningThread {
    explicit RunningThread(const CRuntimeClass* pClass)
    {
        CWinThread* pThread = AfxBeginThread(pClass);
        dwThreadId = pThread->m_nThreadID;
        DuplicateHandle(GetCurrentProcess(), pThread->m_hThread, GetCurrentProcess(), &hThread, 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
    }
    ~RunningThread() { CloseHandle(hThread); }

    // Asks the thread to end; TRUE when it ended in time with exit code 0.
    BOOL Quit()
    {
        PostThreadMessageW(dwThreadId, WM_COMM_QUIT, 0, 0);
        DWORD dwExitCode = 1;
        return WaitForSingleObject(hThread, 1000) == WAIT_OBJECT_0 && GetExitCodeThread(hThread, &dwExitCode) &&
               dwExitCode == 0;
    }

    DWORD dwThreadId = 0;
    HANDLE hThread = nullptr;
};

BOOL PostEvent(DWORD dwThreadId, uint32_t nRequest)
{
    PostTarget target;
    target.dwThreadId = dwThreadId;
    RequestRecordPtr record(new RequestRecord);
    record->header.nRequest = nRequest;
    record->nDataLen = 4;
    record->pData = new uint8_t[4]();
    return PostSocketEvent(target, MsgContextPtr(new MsgContext), std::move(record));
}

// Pumps the test thread's messages until the target holds nCount events or
// two seconds passed.
void PumpUntil(const CEventTarget& target, size_t nCount)
{
    const DWORD dwEnd = GetTickCount() + 2000;
    MSG msg;
    while (target.m_requests.size() < nCount && GetTickCount() < dwEnd) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        Sleep(1);
    }
}

TEST(GameCommThreadTest, RelaysEventsOnceTheTargetIsNamedAndEndsOnQuit)
{
    CEventTarget target;
    ASSERT_TRUE(target.CreateEx(0, nullptr, "target", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    RunningThread thread(RUNTIME_CLASS(CGameCommThread));
    ASSERT_NE(nullptr, thread.hThread);

    ASSERT_TRUE(PostEvent(thread.dwThreadId, 1));  // before the target: freed
    PostThreadMessageW(thread.dwThreadId, WM_COMM_SETTARGET, reinterpret_cast<WPARAM>(target.m_hWnd), 0);
    for (uint32_t nRequest : {2u, 3u, 4u})
        ASSERT_TRUE(PostEvent(thread.dwThreadId, nRequest));
    PumpUntil(target, 3);
    EXPECT_EQ((std::vector<uint32_t>{2, 3, 4}), target.m_requests);

    // Events that arrive after the target went are freed, and the thread
    // still ends in time.
    target.DestroyWindow();
    ASSERT_TRUE(PostEvent(thread.dwThreadId, 5));
    EXPECT_TRUE(thread.Quit());
    EXPECT_FALSE(PostEvent(thread.dwThreadId, 6)) << "a thread that ended takes nothing";
    DrainSocketEvents();
}

TEST(GameCommThreadTest, WaitTextsReachTheWaitDialogAndHeapTextsAreTaken)
{
    g_texts.clear();
    RunningThread thread(RUNTIME_CLASS(CTextCommThread));
    ASSERT_TRUE(PostWaitText(thread.dwThreadId, "正在连接游戏服务器......", 0));
    ASSERT_TRUE(PostWaitText(thread.dwThreadId, "服务器繁忙", 20));
    ASSERT_TRUE(PostWaitText(thread.dwThreadId, nullptr, 0));
    EXPECT_TRUE(thread.Quit());
    EXPECT_EQ((std::vector<std::string>{"正在连接游戏服务器...... 0", "服务器繁忙 20", "hide"}), g_texts);
    EXPECT_FALSE(PostWaitText(thread.dwThreadId, "late", 0));
}

}  // namespace
