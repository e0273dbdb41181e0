/*
 * Holds the hall's side of the conversation with the client, on the thread that created the window
 * and runs its message loop. A main window that passes OnMainWnd becomes m_hClient, and a posted
 * message then leads to SendTable. Table data, user details and the later leave all go out through
 * SendBlock, which sends nothing while m_hClient is not an existing window. SetClientProcess
 * belongs before the message loop, so that OnMainWnd has a process to compare with.
 */
#include "standins/hall/HallWindow.h"

#include "framework/FrameworkMessages.h"
#include "standins/hall/HallTable.h"
#include "game/GameProtocol.h"

#include <cstring>
#include <vector>

namespace {

const wchar_t kClassName[] = L"VmbqStandInHall";
const UINT WM_SEND_ENTER = WM_APP + 1;  // to itself, once the report's send returned
const UINT_PTR WATCH_TIMER = 1;
const UINT WATCH_MS = 1000;
const UINT_PTR LEAVE_TIMER = 2;

unsigned WindowWord(HWND hWnd)
{
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(hWnd));
}

}  // namespace

CHallWindow::CHallWindow(const HallSettings& settings, const uint8_t* pHallKeyBlock, CHallReportLog* pLog)
    : m_settings(settings), m_pHallKey(pHallKeyBlock), m_pLog(pLog)
{
}

CHallWindow::~CHallWindow()
{
    // DestroyWindow works only on the thread that created the window. It sends WM_DESTROY back
    // into this object, whose members still exist here.
    if (m_hWnd)
        DestroyWindow(m_hWnd);
}

BOOL CHallWindow::Create(BOOL bWatch)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    RegisterClassW(&wc);  // fails harmlessly when a second hall window registers it again
    m_hWnd = CreateWindowW(kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, this);
    // If only the timer fails, the result is FALSE though the window exists; the destructor then
    // destroys it.
    return m_hWnd && (!bWatch || SetTimer(m_hWnd, WATCH_TIMER, WATCH_MS, nullptr));
}

void CHallWindow::SetClientProcess(HANDLE hProcess, DWORD dwProcessId)
{
    m_hProcess = hProcess;
    m_dwProcessId = dwProcessId;
}

BOOL CHallWindow::IsClientGone() const
{
    // A timeout of 0 makes this a poll: it reports whether the process has ended without holding
    // up the message loop.
    if (m_hProcess && WaitForSingleObject(m_hProcess, 0) == WAIT_OBJECT_0)
        return TRUE;
    // Before any main window is accepted this is FALSE, so a hall that started no client keeps
    // waiting for one.
    return m_hClient && !IsWindow(m_hClient);
}

LRESULT CALLBACK CHallWindow::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The this pointer given to CreateWindowW arrives here and is kept with the window. Messages
    // that come earlier find no object and get the default handling, as does WM_NCCREATE itself,
    // whose result decides whether creation goes on.
    if (message == WM_NCCREATE) {
        auto* pCreate = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pCreate->lpCreateParams));
    }
    auto* pThis = reinterpret_cast<CHallWindow*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (!pThis || message == WM_NCCREATE)
        return DefWindowProcW(hWnd, message, wParam, lParam);
    return pThis->OnMessage(hWnd, message, wParam, lParam);
}

LRESULT CHallWindow::OnMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND hFrom = reinterpret_cast<HWND>(wParam);
    switch (message) {
    case WM_HALL_MAINWND:
        OnMainWnd(hFrom, static_cast<int>(lParam));
        // The client gets 1 for a refused window as well; the refusal shows only in the log.
        return 1;
    case WM_SEND_ENTER:
        // The message carries the window accepted when it was posted. If another one has replaced
        // it since, the older request is dropped.
        if (hFrom == m_hClient)
            SendTable();
        return 0;
    case WM_COPYDATA:
        if (lParam)
            OnCopyData(hFrom, *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        return 1;
    case WM_HALL_NOTIFY:
        m_pLog->Line("notify %u %d", WindowWord(hFrom), static_cast<int>(lParam));
        return 0;
    case WM_HALL_USERINFO:
        OnUserInfo(hFrom, static_cast<int>(lParam));
        return 0;
    case WM_TIMER:
        // The timer ticks every 1000 ms, so the loop ends about a second after the client does.
        if (wParam == WATCH_TIMER && IsClientGone())
            PostQuitMessage(0);
        if (wParam == LEAVE_TIMER) {
            // Windows timers repeat, so without this the same player would leave again and again.
            KillTimer(hWnd, LEAVE_TIMER);
            const TableLeaveBlock block = MakeTableLeave(m_settings, m_hWnd, m_settings.nLeaveChair);
            SendBlock(HALL_COPY_TABLE_LEAVE, &block, sizeof block);
        }
        return 0;
    case WM_DESTROY:
        // Keeps the destructor from destroying the window a second time.
        m_hWnd = nullptr;
        return 0;
    default:
        return DefWindowProcW(hWnd, message, wParam, lParam);
    }
}

void CHallWindow::OnMainWnd(HWND hMain, int nTableNo)
{
    DWORD dwProcessId = 0;
    const BOOL bWindow = IsWindow(hMain) && GetWindowThreadProcessId(hMain, &dwProcessId);
    const char* pszWhy = nullptr;
    if (!bWindow)
        pszWhy = "no window";
    else if (nTableNo != m_settings.nTableNo)
        pszWhy = "another table";
    else if (m_dwProcessId && dwProcessId != m_dwProcessId)
        pszWhy = "another process";
    if (pszWhy) {
        m_pLog->Line("mainwnd %u table %d refused %s", WindowWord(hMain), nTableNo, pszWhy);
        return;
    }
    m_pLog->Line("mainwnd %u table %d", WindowWord(hMain), nTableNo);
    // Set before the post, because the WM_SEND_ENTER handler compares against it. A later accepted
    // report replaces the client.
    m_hClient = hMain;
    PostMessageW(m_hWnd, WM_SEND_ENTER, reinterpret_cast<WPARAM>(hMain), 0);
}

void CHallWindow::SendTable()
{
    const std::vector<uint8_t> data = MakeEnterGameData(m_settings);
    // The table goes first, since the watchers and the leave refer to it.
    SendBlock(HALL_COPY_ENTER_GAME, data.data(), data.size());
    for (int n = 0; n < m_settings.nWatchers; ++n) {
        const UserRecord watcher = MakeHallWatcher(m_settings, n);
        SendBlock(HALL_COPY_WATCHER, &watcher, sizeof watcher);
    }
    // Even a delay of 0 goes through the timer, so the leave comes after the blocks above.
    if (m_settings.nLeaveChair >= 0)
        SetTimer(m_hWnd, LEAVE_TIMER, static_cast<UINT>(m_settings.nLeaveAfterMs), nullptr);
}

void CHallWindow::OnCopyData(HWND hFrom, const COPYDATASTRUCT& copy)
{
    HallReport report;
    // The size must match exactly, as the bytes are copied whole into a HallReport.
    if ((copy.dwData != HALL_COPY_REPORT && copy.dwData != HALL_COPY_REPORT_LOST) || copy.cbData != sizeof report ||
        !copy.lpData) {
        m_pLog->Line("refused copydata %u %u", static_cast<unsigned>(copy.dwData), static_cast<unsigned>(copy.cbData));
        return;
    }
    std::memcpy(&report, copy.lpData, sizeof report);
    m_pLog->Line("report %u window %u user %d table %d chair %d server %d.%d lookon %d lost %d game %d from %u",
                 static_cast<unsigned>(copy.dwData), report.dwMainWnd, report.nUserId, report.nTableNo,
                 report.nChair, report.nServerMajor, report.nServerMinor, report.bLookOn,
                 report.bDisconnectedInPlay, report.nGameId, WindowWord(hFrom));
}

void CHallWindow::OnUserInfo(HWND hFrom, int nUserId)
{
    m_pLog->Line("userinfo %u %d", WindowWord(hFrom), nUserId);
    UserRecord user;
    // Only the accepted window is answered, and an unknown id gets no block at all; the request is
    // logged either way.
    if (m_hClient && hFrom == m_hClient && FindHallUser(m_settings, nUserId, &user))
        SendBlock(HALL_COPY_USER_DETAILS, &user, sizeof user);
}

void CHallWindow::SendBlock(uint32_t nKind, const void* pData, size_t n)
{
    std::vector<uint8_t> payload;
    if (!IsWindow(m_hClient) || !EncipherHallPayload(m_pHallKey, pData, n, &payload))
        return;
    COPYDATASTRUCT copy;
    copy.dwData = nKind;
    // This is the padded length, so the log shows 32 for a record of 20 bytes. payload must live
    // until the send returns, which it does because the call waits for the client or the timeout.
    copy.cbData = static_cast<DWORD>(payload.size());
    copy.lpData = payload.data();
    DWORD_PTR result = 0;
    const BOOL bSent = SendMessageTimeoutW(m_hClient, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hWnd),
                                           reinterpret_cast<LPARAM>(&copy), SMTO_NORMAL, HALL_SEND_TIMEOUT_MS,
                                           &result) != 0;
    // "not taken" means the call failed or timed out; the client's own answer in result is not
    // looked at.
    m_pLog->Line("sent %u %u to %u%s", nKind, static_cast<unsigned>(copy.cbData), WindowWord(m_hClient), bSent ? "" : " not taken");
}
