/*
 * Checks what is sent to a hall window and a relay thread, with a message-only window on the test
 * thread standing as the hall. HallProc turns each message it handles into text in g_seen, which
 * each test finds empty at its start. The sender's thread owns the window, so a sent message is
 * recorded before the call returns and needs no pumping.
 */
#include "framework/win/HallLink.h"

#include "framework/FrameworkMessages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A hall window on the test thread: it writes down what reaches it.
struct HallSeen {
    std::vector<std::string> messages;
    std::string report;
};
HallSeen g_seen;

LRESULT CALLBACK HallProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HALL_MAINWND) {
        g_seen.messages.push_back("mainwnd " + std::to_string(wParam) + " " + std::to_string(lParam));
        return 1;
    }
    if (message == WM_COPYDATA) {
        const COPYDATASTRUCT* pCopy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        g_seen.messages.push_back("copydata " + std::to_string(wParam) + " " + std::to_string(pCopy->dwData));
        // The data is valid only while the message is handled, so its bytes are copied.
        g_seen.report.assign(static_cast<const char*>(pCopy->lpData), pCopy->cbData);
        return 1;
    }
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

class HallLinkTest : public ::testing::Test {
protected:
    HallLinkTest()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = HallProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"HallLinkTestHall";
        RegisterClassW(&wc);
        m_hHall = CreateWindowW(L"HallLinkTestHall", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        g_seen = HallSeen();
    }
    ~HallLinkTest() override
    {
        DestroyWindow(m_hHall);
        // A class can be unregistered only when no window of it is left.
        UnregisterClassW(L"HallLinkTestHall", GetModuleHandleW(nullptr));
    }
    HWND m_hHall;
};

TEST_F(HallLinkTest, MainWindowGoesToTheRelayThreadAndTheHall)
{
    const HWND hMain = reinterpret_cast<HWND>(0x1234);
    NotifyMainWnd(GetCurrentThreadId(), m_hHall, hMain, 6);
    MSG msg;
    // A window handle of -1 retrieves only messages posted to the thread itself.
    ASSERT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(-1), WM_COMM_SETTARGET, WM_COMM_SETTARGET, PM_REMOVE));
    EXPECT_EQ(0x1234u, msg.wParam);
    // 4660 is 0x1234 in decimal.
    EXPECT_EQ(std::vector<std::string>{"mainwnd 4660 6"}, g_seen.messages);
}

TEST_F(HallLinkTest, ReportGoesAsCopyDataOfItsKind)
{
    HallReport report{};
    report.nUserId = 101;
    report.bDisconnectedInPlay = 1;
    EXPECT_TRUE(SendHallReport(m_hHall, nullptr, report));
    report.bDisconnectedInPlay = 0;
    EXPECT_TRUE(SendHallReport(m_hHall, reinterpret_cast<HWND>(0x99), report));
    // The kind is 5 with the disconnect flag set and 2 without it; the sender arrives as 0 for
    // null and 153 for 0x99.
    EXPECT_EQ((std::vector<std::string>{"copydata 0 5", "copydata 153 2"}), g_seen.messages);
    ASSERT_EQ(sizeof report, g_seen.report.size());
    EXPECT_EQ(0, std::memcmp(&report, g_seen.report.data(), sizeof report));
}

TEST_F(HallLinkTest, AHallThatIsGoneGetsNothing)
{
    DestroyWindow(m_hHall);
    HallReport report{};
    EXPECT_FALSE(SendHallReport(m_hHall, nullptr, report));
    // Thread id 0 names no relay thread, so neither receiver exists.
    NotifyMainWnd(0, m_hHall, nullptr, 6);
    EXPECT_TRUE(g_seen.messages.empty());
}

}  // namespace
