/*
 * Checks who owns a pair of records sent through a window message. PostRecords gives them to the
 * message on success and frees them on failure; after that the receiver must take them with
 * TakeRecords or clear them with DrainRecords. The live count in Counted shows a leak as a number
 * above 0. The tests post to their own thread, which needs a message queue first.
 */
#include "support/win/PostedRecords.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const UINT WM_TEST_RECORDS = WM_APP + 7;

// Counts the records alive, so a test sees every free.
struct Counted {
    static int s_alive;
    int value;
    explicit Counted(int v) : value(v) { ++s_alive; }
    ~Counted() { --s_alive; }
};
int Counted::s_alive = 0;

using CountedPtr = std::unique_ptr<Counted>;

PostTarget ThisThread()
{
    PostTarget target;
    target.dwThreadId = GetCurrentThreadId();
    return target;
}

void EnsureMessageQueue()
{
    // A thread gets its queue on its first call of this kind, and posting to a thread without one
    // fails. PM_NOREMOVE leaves waiting messages in place.
    MSG msg;
    PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
}

} // namespace

TEST(PostedRecords, ReceiverTakesWhatWasPosted)
{
    EnsureMessageQueue();
    ASSERT_TRUE(PostRecords(ThisThread(), WM_TEST_RECORDS, std::make_unique<Counted>(1),
                            std::make_unique<Counted>(2)));
    EXPECT_EQ(Counted::s_alive, 2); // in flight, owned by the queue's receiver

    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_TEST_RECORDS, WM_TEST_RECORDS, PM_REMOVE));
    {
        // The types must repeat those posted, since the message carries bare pointers. The inner
        // block ends their ownership before the count is checked.
        auto records = TakeRecords<CountedPtr, CountedPtr>(msg.wParam, msg.lParam);
        EXPECT_EQ(records.first->value, 1);
        EXPECT_EQ(records.second->value, 2);
    }
    EXPECT_EQ(Counted::s_alive, 0);
}

TEST(PostedRecords, FailedPostFreesBoth)
{
    // Neither a window nor a thread is set, so there is nowhere to post.
    PostTarget nobody;
    EXPECT_FALSE(PostRecords(nobody, WM_TEST_RECORDS, std::make_unique<Counted>(1),
                             std::make_unique<Counted>(2)));
    PostTarget goneWindow;
    goneWindow.hWnd = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7FFF0001));
    EXPECT_FALSE(PostRecords(goneWindow, WM_TEST_RECORDS, std::make_unique<Counted>(1), CountedPtr()));

    DWORD goneThread = 0;
    HANDLE thread = CreateThread(
        nullptr, 0, [](LPVOID) -> DWORD { return 0; }, nullptr, 0, &goneThread);
    // Waiting until the thread has ended makes its id a target that can no longer receive.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    PostTarget ended;
    ended.dwThreadId = goneThread;
    EXPECT_FALSE(PostRecords(ended, WM_TEST_RECORDS, std::make_unique<Counted>(1), std::make_unique<Counted>(2)));
    EXPECT_EQ(Counted::s_alive, 0);
}

TEST(PostedRecords, DrainFreesWhatIsLeftInTheQueue)
{
    EnsureMessageQueue();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(PostRecords(ThisThread(), WM_TEST_RECORDS, std::make_unique<Counted>(i),
                                std::make_unique<Counted>(i)));
    const int drained = DrainRecords<CountedPtr, CountedPtr>(WM_TEST_RECORDS);
    // The result counts messages, not records: 3 messages held 6 records.
    EXPECT_EQ(drained, 3);
    EXPECT_EQ(Counted::s_alive, 0);
}
