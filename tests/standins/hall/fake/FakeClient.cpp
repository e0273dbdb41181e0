// The client as the hall's tests start it: reads the table from its command
// line, names its main window to the hall, checks the blocks it receives
// with the client's own readers: the enter data against the server's
// seating, then any watchers (of its own chair), then the table leave, which
// ends it. When all of them were right it reports back before it ends. Its
// exit code says what it saw.
#include "framework/HallRecords.h"
#include "framework/win/HallLink.h"
#include "platform/mfc/win/TextConv.h"
#include "game/GameProtocol.h"
#include "support/KeyFile.h"
#include "tests/standins/hall/ClientLine.h"

#include <windows.h>

#include <vector>

namespace {

// Apart from GO_ON these are exit codes. GO_ON is negative and keeps the message loop running;
// MainProc doesn't post it.
enum Verdict { ACCEPTED = 0, BAD_LINE = 2, NO_KEYS = 3, NO_BLOCK = 4, REFUSED = 5, WRONG_SEATS = 6, WRONG_WATCHER = 7,
               WRONG_LEAVE = 8, GO_ON = -1 };

// The identity and the keys are filled in wWinMain before the window exists, so the checks can use
// them without asking whether they are there.
ClientIdentity g_identity;
DeploymentKeys g_keys;
CHallRecords g_records;
// Set once the seating has proved right. Until then a watcher or leave block counts as wrong,
// which enforces the order of the blocks.
bool g_bEntered = false;

int CheckEnterData(const std::vector<uint8_t>& data)
{
    if (!g_records.SetEnterGameData(data.data(), data.size(), g_identity.nUserId, g_identity.nChair,
                                    g_identity.bLookOn))
        return REFUSED;
    for (int c = 0; c < TABLE_CHAIRS; ++c)
        if (g_records.GetPlayer(c).nUserId != TableUserId(g_identity.nChair, g_identity.nUserId, c))
            return WRONG_SEATS;
    g_bEntered = true;
    return GO_ON;
}

int CheckWatcher(const std::vector<uint8_t>& data)
{
    UserRecord watcher;
    // The order matters: AddWatcher comes last, so a record that can't be read or belongs to
    // another chair is not added. A negative result from it fails the block as well.
    const bool bGood = g_bEntered && ReadUserRecord(data.data(), data.size(), &watcher) && watcher.bLookOn == 1 &&
                       watcher.nChair == g_identity.nChair && g_records.AddWatcher(watcher) >= 0;
    return bGood ? GO_ON : WRONG_WATCHER;
}

int CheckLeave(const std::vector<uint8_t>& data)
{
    TableLeaveBlock block;
    // The chair's range is tested before GetPlayer uses it as an index. Any chair of the table may
    // be the one leaving, not just the client's own, but its user must be the one the enter data
    // seated there.
    const bool bGood = g_bEntered && ReadTableLeaveBlock(data.data(), data.size(), &block) &&
                       block.dwHallWnd == static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g_identity.hHall)) &&
                       block.nTableNo == g_identity.nTableNo && block.nChair >= 0 && block.nChair < TABLE_CHAIRS &&
                       block.nUserId == g_records.GetPlayer(block.nChair).nUserId;
    return bGood ? ACCEPTED : WRONG_LEAVE;
}

int CheckBlock(const COPYDATASTRUCT& copy)
{
    std::vector<uint8_t> data;
    if (!DecipherHallPayload(g_keys.abHallKey, copy.lpData, copy.cbData, &data))
        return REFUSED;
    switch (copy.dwData) {
    case HALL_COPY_ENTER_GAME:
        return CheckEnterData(data);
    case HALL_COPY_WATCHER:
        return CheckWatcher(data);
    case HALL_COPY_TABLE_LEAVE:
        return CheckLeave(data);
    default:
        return REFUSED;
    }
}

LRESULT CALLBACK MainProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        const int nVerdict = CheckBlock(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        // The verdict travels as the quit message's wParam. The sender gets 1 for a bad block too,
        // so the outcome shows in the exit code and not in this reply.
        if (nVerdict != GO_ON)
            PostQuitMessage(nVerdict);
        return 1;
    }
    if (message == WM_TIMER) {
        // The timer is set once and not restarted by a block, so it limits the whole run to about
        // ten seconds, even after a good enter block.
        PostQuitMessage(NO_BLOCK);
        return 0;
    }
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, PWSTR pszCmdLine, int)
{
    g_identity = ParseClientLine(WideToGbk(pszCmdLine));
    if (g_identity.nFields != 12)
        return BAD_LINE;
    if (!LoadDeploymentKeys(&g_keys))
        return NO_KEYS;

    WNDCLASSW wc = {};
    wc.lpfnWndProc = MainProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = L"HallFakeClient";
    RegisterClassW(&wc);
    // A message-only window is never shown but still receives WM_COPYDATA sent straight to its
    // handle.
    const HWND hMain = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, hInstance, nullptr);
    SetTimer(hMain, 1, 10000, nullptr);
    // Comes after the keys and the window are ready, because the hall may send blocks as soon as
    // it knows the handle.
    NotifyMainWnd(0, g_identity.hHall, hMain, g_identity.nTableNo);
    MSG msg;
    // Sent messages such as WM_COPYDATA reach MainProc from inside GetMessageW; the timer message
    // goes through DispatchMessageW.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    const int nVerdict = static_cast<int>(msg.wParam);
    if (nVerdict == ACCEPTED) {
        HallReport report = {};
        report.dwMainWnd = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hMain));
        report.nUserId = g_identity.nUserId;
        report.nTableNo = g_identity.nTableNo;
        report.nChair = g_identity.nChair;
        report.nGameId = g_identity.nGameId;
        // Goes out before DestroyWindow, while the handle it names is still a window.
        SendHallReport(g_identity.hHall, hMain, report);
    }
    DestroyWindow(hMain);
    return nVerdict;
}
