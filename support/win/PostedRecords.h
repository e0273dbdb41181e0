#pragma once
// Window and thread messages whose wParam and lParam carry heap records.
//
// Ownership: a successful post hands both records to the receiver, which takes
// them back with TakeRecords (and so frees them when it is done); a failed post
// leaves them with the sender, whose smart pointers free them. A receiver that
// goes away calls DrainRecords so that what was posted to it is freed too.
// Records travel as smart pointers (std::unique_ptr with the record's deleter),
// so every hand-over is visible in the code.

#include <windows.h>

#include <utility>

// The one receiver of posted records: a window, or else a thread.
struct PostTarget {
    HWND hWnd = nullptr;
    DWORD dwThreadId = 0;

    bool IsSet() const { return hWnd != nullptr || dwThreadId != 0; }
};

inline BOOL PostToTarget(const PostTarget& target, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (target.hWnd)
        return PostMessageW(target.hWnd, message, wParam, lParam);
    if (target.dwThreadId)
        return PostThreadMessageW(target.dwThreadId, message, wParam, lParam);
    return FALSE;
}

// Posts message with first as wParam and second as lParam. TRUE: both now
// belong to the receiver. FALSE: both were freed here.
template <class FirstPtr, class SecondPtr>
BOOL PostRecords(const PostTarget& target, UINT message, FirstPtr first, SecondPtr second)
{
    if (!PostToTarget(target, message, reinterpret_cast<WPARAM>(first.get()),
                      reinterpret_cast<LPARAM>(second.get())))
        return FALSE;
    first.release();
    second.release();
    return TRUE;
}

// Takes back the two records of a message posted by PostRecords.
template <class FirstPtr, class SecondPtr>
std::pair<FirstPtr, SecondPtr> TakeRecords(WPARAM wParam, LPARAM lParam)
{
    return {FirstPtr(reinterpret_cast<typename FirstPtr::pointer>(wParam)),
            SecondPtr(reinterpret_cast<typename SecondPtr::pointer>(lParam))};
}

// Removes every queued message of the calling thread (for any of its windows
// or the thread itself) and frees its records. Returns how many were freed.
template <class FirstPtr, class SecondPtr>
int DrainRecords(UINT message)
{
    int drained = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, message, message, PM_REMOVE)) {
        TakeRecords<FirstPtr, SecondPtr>(msg.wParam, msg.lParam);
        ++drained;
    }
    return drained;
}
