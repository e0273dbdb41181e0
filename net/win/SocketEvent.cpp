/*
 * Passes a context and a record between threads as the two parameters of one posted message, and
 * registers the class of the hidden socket windows. Posting, taking and draining must name the two
 * pointer types in the same order, since that order decides how each raw parameter is turned back
 * into its owner.
 */
#include "net/win/SocketEvent.h"

const wchar_t SOCKET_WINDOW_CLASS[] = L"Zkm Socket Window";

BOOL PostSocketEvent(const PostTarget& target, MsgContextPtr context, RequestRecordPtr record)
{
    return PostRecords(target, WM_SOCKET_EVENT, std::move(context), std::move(record));
}

SocketEvent TakeSocketEvent(WPARAM wParam, LPARAM lParam)
{
    auto records = TakeRecords<MsgContextPtr, RequestRecordPtr>(wParam, lParam);
    return {std::move(records.first), std::move(records.second)};
}

int DrainSocketEvents()
{
    return DrainRecords<MsgContextPtr, RequestRecordPtr>(WM_SOCKET_EVENT);
}

static LRESULT CALLBACK SocketWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

BOOL RegisterSocketWindowClass()
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = SocketWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = SOCKET_WINDOW_CLASS;
    return RegisterClassW(&wc) != 0;
}

void UnregisterSocketWindowClass()
{
    // Windows refuses this while a window of the class still exists, so the windows must be
    // destroyed first.
    UnregisterClassW(SOCKET_WINDOW_CLASS, GetModuleHandleW(nullptr));
}
