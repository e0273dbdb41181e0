/*
 * Checks where the see-cards notice stands and how it answers. The placement test is plain
 * arithmetic; the others open a real popup over a hidden main window, for a hidden asker that
 * collects the answers. Timer messages are sent by hand, id 10 for a slide step and id 100 for the
 * end of the hold, so no test waits for the clock. Answers are posted, so the queue must be pumped
 * before they are checked.
 */
#include "framework/win/SeeCardsPopup.h"

#include "framework/FrameworkMessages.h"
#include "framework/win/FrameworkResources.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The left edge is the main window's right less the width and the gap: 1024 - 160 - 10 = 854. The
// raise is the gap plus the distance between the bottoms of the window and the work area: 738 -
// 600 + 10 = 148 in the third case.
TEST(SeeCardsPopupTest, StandsAtTheMainWindowsBottomRight)
{
    const RECT rcWork = {0, 0, 1024, 738};
    const struct {
        RECT rcMain;
        int n10, nWidth, nHeight;  // 10, 160 and 80 pixels at the DPI
        SeeCardsPlace place;
    } cases[] = {
        {{0, 0, 1024, 738}, 10, 160, 80, {854, 160, 80, 10}},    // 96 DPI, maximised
        {{0, 0, 1024, 738}, 13, 200, 100, {811, 200, 100, 13}},  // 120 DPI
        {{100, 50, 900, 600}, 10, 160, 80, {730, 160, 80, 148}},  // base line above the window's bottom
    };
    for (const auto& c : cases) {
        const SeeCardsPlace place = PlaceSeeCardsPopup(c.rcMain, rcWork, c.n10, c.nWidth, c.nHeight);
        EXPECT_EQ(c.place.nLeft, place.nLeft);
        EXPECT_EQ(c.place.nWidth, place.nWidth);
        EXPECT_EQ(c.place.nHeight, place.nHeight);
        EXPECT_EQ(c.place.nRaise, place.nRaise);
    }
}

// The player list's side: the answers it was posted.
class CAnswerOwner : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> m_answers;

protected:
    LRESULT OnAnswer(WPARAM wParam, LPARAM lParam)
    {
        m_answers.emplace_back(wParam, lParam);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CAnswerOwner, CWnd)
    ON_MESSAGE(WM_SEECARDS_ANSWER, OnAnswer)
END_MESSAGE_MAP()

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

// Delivers slide ticks until the notice has gone; FALSE when it stays.
BOOL SlideOut(HWND hPopup)
{
    // The cap turns a notice that stays into a failed check instead of an endless loop.
    for (int i = 0; i < 400 && IsWindow(hPopup); ++i)
        SendMessageW(hPopup, WM_TIMER, 10, 0);
    return !IsWindow(hPopup);
}

class SeeCardsPopupShown : public ::testing::Test {
protected:
    SeeCardsPopupShown()
    {
        m_main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr);
        m_owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    }
    ~SeeCardsPopupShown() override
    {
        m_owner.DestroyWindow();
        m_main.DestroyWindow();
    }
    CWnd m_main;
    CAnswerOwner m_owner;
};

TEST_F(SeeCardsPopupShown, EachLinkAnswersOnceForItsAsker)
{
    const struct {
        int nLink;
        LPARAM lAnswer;
    } cases[] = {{IDC_SEECARDS_ALLOW, 1}, {IDC_SEECARDS_REFUSE, 0}};
    int nAsker = 7;
    for (const auto& c : cases) {
        m_owner.m_answers.clear();
        CSeeCardsPopup* pPopup = CSeeCardsPopup::ShowRequest(&m_owner, &m_main, nAsker);
        ASSERT_NE(nullptr, pPopup);
        const HWND hPopup = pPopup->m_hWnd;
        const HWND hLink = GetDlgItem(hPopup, c.nLink);
        // The second click must add no answer.
        for (int nClick = 0; nClick < 2; ++nClick)
            SendMessageW(hPopup, WM_COMMAND, MAKEWPARAM(c.nLink, STN_CLICKED), reinterpret_cast<LPARAM>(hLink));
        Pump();
        EXPECT_EQ((std::vector<std::pair<WPARAM, LPARAM>>{{static_cast<WPARAM>(nAsker), c.lAnswer}}),
                  m_owner.m_answers);
        EXPECT_TRUE(SlideOut(hPopup));
        // The numbers differ, 7 then 8, so an answer to the first request cannot pass for one to
        // the second.
        ++nAsker;
    }
}

TEST_F(SeeCardsPopupShown, UnansweredNoticeSlidesOutPostingNothing)
{
    CSeeCardsPopup* pPopup = CSeeCardsPopup::ShowRequest(&m_owner, &m_main, 9);
    ASSERT_NE(nullptr, pPopup);
    const HWND hPopup = pPopup->m_hWnd;
    for (int i = 0; i < 40; ++i)  // risen in full
        SendMessageW(hPopup, WM_TIMER, 10, 0);
    SendMessageW(hPopup, WM_TIMER, 100, 0);  // the hold time is over
    EXPECT_TRUE(SlideOut(hPopup));
    // Pumped before the check, because an answer still waiting in the queue would go unnoticed.
    Pump();
    EXPECT_TRUE(m_owner.m_answers.empty());
}

}  // namespace
