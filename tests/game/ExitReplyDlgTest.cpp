// The exit-reply notice: what it shows of the request, the answer it posts
// to its owner, and the silent end of its hold time.
#include "game/ExitReplyDlg.h"
#include "framework/FrameworkMessages.h"
#include "tests/game/TestGameApp.h"

#include <cstring>
#include <utility>

namespace {

// The ids of the popup's move and hold timers; the tests send the ticks themselves instead of
// waiting for them.
const UINT_PTR TIMER_MOVE = 10;
const UINT_PTR TIMER_HOLD = 100;

using Answers = std::vector<std::pair<WPARAM, LPARAM>>;

// The owner: writes down the answers posted to it.
class CAnswerRecorder : public CWnd {
public:
    BOOL Create() { return CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr); }
    Answers m_answers;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_EXIT_ANSWER)
            m_answers.emplace_back(wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ExitReplyDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_testApp.Reset();
        ASSERT_TRUE(m_owner.Create());
        Open();
    }
    void Open()
    {
        char reason[CExitReplyDlg::REASON_BYTES];
        std::memset(reason, 'r', sizeof reason);  // a full field without an end
        // The four characters take 8 bytes in GBK. No end is copied, so 56 r's follow in the
        // 64-byte field and the notice must show all of them.
        std::memcpy(reason, "家里有事", 8);
        m_pPopup = new CExitReplyDlg(&m_owner, 103, reason);
        m_pPopup->SetShowTime(30);
        ASSERT_TRUE(m_pPopup->Show(CExitReplyDlg::IDD, nullptr));
        // The handle is kept because SlideOut and TearDown must ask whether the window exists
        // after the popup has gone.
        m_hPopup = m_pPopup->m_hWnd;
    }
    void TearDown() override
    {
        if (::IsWindow(m_hPopup))
            ::DestroyWindow(m_hPopup);
    }
    // Delivers move ticks until the popup has gone; FALSE if it stays.
    BOOL SlideOut()
    {
        // 100 ticks are the limit, so a popup that stays open fails the test instead of hanging
        // it.
        for (int i = 0; i < 100 && ::IsWindow(m_hPopup); ++i)
            ::SendMessageW(m_hPopup, WM_TIMER, TIMER_MOVE, 0);
        return !::IsWindow(m_hPopup);
    }

    CAnswerRecorder m_owner;
    CExitReplyDlg* m_pPopup = nullptr;
    HWND m_hPopup = nullptr;
};

TEST_F(ExitReplyDlgTest, ShowsTheRequestersNameAndReason)
{
    EXPECT_STREQ(m_pPopup->GetDlgItemText(CExitReplyDlg::IDC_NAME), "丁");
    EXPECT_STREQ(m_pPopup->GetDlgItemText(CExitReplyDlg::IDC_REASON), "家里有事" + CString('r', 56));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(m_hPopup, CExitReplyDlg::IDC_REASON)));
    EXPECT_STREQ(m_pPopup->GetDlgItemText(1907), "请求\r\n退出");
    EXPECT_STREQ(m_pPopup->GetDlgItemText(CExitReplyDlg::IDC_AGREE), "同意");
    EXPECT_STREQ(m_pPopup->GetDlgItemText(CExitReplyDlg::IDC_REFUSE), "拒绝");
}

TEST_F(ExitReplyDlgTest, EachLinkPostsItsAnswerOnceAndSlidesOut)
{
    for (UINT nLink : {CExitReplyDlg::IDC_AGREE, CExitReplyDlg::IDC_REFUSE}) {
        // SetUp opened the popup for the first link; that one has slid out by now, so the second
        // link needs a new one.
        if (nLink == CExitReplyDlg::IDC_REFUSE)
            Open();
        m_owner.m_answers.clear();
        ::SendMessageW(m_hPopup, WM_COMMAND, nLink, 0);
        ::SendMessageW(m_hPopup, WM_COMMAND, nLink, 0);
        // The answer is posted, so it arrives only here; both clicks are over by then, and a
        // second answer would be in the list too.
        PumpMessages();
        // The answer carries the requester's id in wParam, and 1 for agree or 0 for refuse in
        // lParam.
        const std::pair<WPARAM, LPARAM> expected(103, nLink == CExitReplyDlg::IDC_AGREE ? 1 : 0);
        EXPECT_EQ(m_owner.m_answers, Answers{expected});
        EXPECT_TRUE(SlideOut());
    }
}

TEST_F(ExitReplyDlgTest, HoldTimeEndsWithoutAnAnswer)
{
    for (int i = 0; i < 24; ++i)
        ::SendMessageW(m_hPopup, WM_TIMER, TIMER_MOVE, 0);
    ::SendMessageW(m_hPopup, WM_TIMER, TIMER_HOLD, 0);
    EXPECT_TRUE(SlideOut());
    // Delivers whatever was posted; without it the list would be empty even if an answer had been
    // sent.
    PumpMessages();
    EXPECT_TRUE(m_owner.m_answers.empty());
}

}  // namespace
