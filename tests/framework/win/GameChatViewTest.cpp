/*
 * Drives the chat pane as a real child window and checks what it asks of the app, what it
 * displays, how it places its controls and which links it opens. Tests type text or send window
 * messages to the view, then read the requests the fake app recorded and the text of the display.
 * The view's clock is a plain field, so the spacing between sends is tested by adding
 * milliseconds, without sleeping.
 */
#include "framework/win/GameChatView.h"

#include "framework/FrameworkMessages.h"
#include "platform/mfc/win/TextConv.h"
#include "tests/framework/win/FakeViewApp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The pane with a clock the test sets.
class CClockedChatView : public CGameChatView {
public:
    DWORD m_dwNow = 5000;

protected:
    DWORD GetTicks() const override { return m_dwNow; }
};

class GameChatView : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr));
        m_pView = new CClockedChatView;  // a view deletes itself with its window
        m_pView->SetViewApp(&m_app);
        ASSERT_TRUE(m_pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &m_parent, 100));
        m_pView->OnInitialUpdate();
    }
    void TearDown() override { m_pView->DestroyWindow(); }

    std::string Shown() { return std::string(m_pView->GetDisplay().GetWindowText()); }
    void Type(const char* pszText) { m_pView->GetInput().SetWindowText(pszText); }
    // The pane takes Enter as this command from its input control. SendMessage returns after the
    // handler has run, so a test can check the outcome on its next line.
    void PressEnter() { m_pView->SendMessage(WM_COMMAND, MAKEWPARAM(CGameChatView::IDC_INPUT, BN_CLICKED), 0); }
    // Gives a control's rectangle in the view's client coordinates, so that layout can be compared
    // with plain numbers wherever the frame stands on the screen.
    CRect Place(CWnd& control)
    {
        CRect rect;
        control.GetWindowRect(&rect);
        m_pView->ScreenToClient(&rect);
        return rect;
    }

    CWnd m_parent;
    CFakeViewApp m_app;
    CClockedChatView* m_pView = nullptr;
};

TEST_F(GameChatView, SendsAreCutAndSpacedTwoSecondsApart)
{
    Type(std::string(80, 'x').c_str());
    PressEnter();
    // Of the 80 typed characters 61 go out, and the display shows the same cut text. The send also
    // empties the input and adds one entry to its list.
    const std::string sent(61, 'x');
    EXPECT_EQ(std::vector<std::string>{"chat " + sent}, m_app.m_requests);
    EXPECT_NE(std::string::npos, Shown().find(" 我说: " + sent));
    EXPECT_STREQ("", m_pView->GetInput().GetWindowText());
    ASSERT_EQ(1, m_pView->GetInput().GetCount());

    // The first send was at 5000. At 6999 both a typed line and a face are refused, as they share
    // one interval; at 7000 the gap is exactly 2000 ms and the face passes.
    m_pView->m_dwNow += 1999;
    Type("again");
    PressEnter();
    m_pView->SendMessage(WM_CHAT_FACE, 7);
    EXPECT_EQ(1u, m_app.m_requests.size());
    EXPECT_STREQ("again", m_pView->GetInput().GetWindowText());  // kept for a later try

    m_pView->m_dwNow += 1;
    m_pView->SendMessage(WM_CHAT_FACE, 7);
    EXPECT_EQ("chat <><z=7>", m_app.m_requests.back());
    // A face line is shown with a full-width colon, a typed line with ": ", so this search can't
    // match the earlier line.
    EXPECT_NE(std::string::npos, Shown().find(" 我说："));

    m_pView->m_dwNow += 5000;
    Type("");
    PressEnter();
    EXPECT_EQ(2u, m_app.m_requests.size());  // nothing typed, nothing sent
}

TEST_F(GameChatView, OtherLinesAndTheWelcome)
{
    ChatRequest chat = {};
    chat.head.nUserId = 103;
    std::strcpy(chat.szText, "大家好");
    m_pView->OnUserChat(chat);
    m_pView->OnLookOnEnter(m_app.m_app.m_records.GetWatcher(0));
    m_pView->SendMessage(WM_GAME_START);
    const std::string shown = Shown();
    EXPECT_NE(std::string::npos, shown.find(" 丙说: 大家好"));
    EXPECT_NE(std::string::npos, shown.find("丁进入旁观"));
    EXPECT_NE(std::string::npos, shown.find("欢迎来到四色牌"));
    EXPECT_NE(std::string::npos, shown.find("您的位置： 一号房 第7桌"));
    // The whole list is compared: the game start asks for the notice, while the incoming chat and
    // the watcher's arrival make no request.
    EXPECT_EQ(std::vector<std::string>{"notice"}, m_app.m_requests);
    EXPECT_TRUE(m_pView->GetInput().GetStyle() & WS_VISIBLE);

    m_pView->SendMessage(WM_CHAT_CLEAR);
    EXPECT_EQ("", Shown());
}

TEST_F(GameChatView, InputRowUnderTheDisplay)
{
    m_pView->SetWindowPos(nullptr, 0, 0, 298, 198, SWP_NOZORDER);  // grows by 2 to cover its cell border
    const int nRow = Place(m_pView->GetInput()).Height();
    ASSERT_GT(nRow, 0);
    EXPECT_EQ(CRect(0, 0, 300, 200 - nRow), Place(m_pView->GetDisplay()));
    EXPECT_EQ(CRect(0, 200 - nRow, 300 - nRow, 200), Place(m_pView->GetInput()));
    // The face button is a square as wide as the row is high; once hidden, its width goes to the
    // input.
    EXPECT_EQ(CRect(300 - nRow, 200 - nRow, 300, 200), Place(m_pView->GetFaceButton()));

    m_pView->ShowFaceButton(FALSE);
    EXPECT_EQ(CRect(0, 200 - nRow, 300, 200), Place(m_pView->GetInput()));
    EXPECT_EQ(0, Place(m_pView->GetFaceButton()).Width());
}

TEST_F(GameChatView, FacePickerOpensAboveTheFaceButton)
{
    m_pView->SendMessage(WM_COMMAND, MAKEWPARAM(CGameChatView::IDC_FACE_BUTTON, BN_CLICKED), 0);
    CFacePicker& picker = m_pView->GetFacePicker();
    ASSERT_TRUE(picker.IsWindow());
    EXPECT_TRUE(::IsWindowVisible(picker));
    EXPECT_STREQ("C:\\platform\\Share\\Image\\face\\", picker.GetFaceFolder());
    CRect button, shown;
    m_pView->GetFaceButton().GetWindowRect(&button);
    picker.GetWindowRect(&shown);
    // Both rectangles are in screen coordinates: right edges line up and the picker ends where the
    // button begins.
    EXPECT_EQ(button.right, shown.right);
    EXPECT_EQ(button.top, shown.bottom);
}

TEST_F(GameChatView, LinksOpenOnlyWebAddresses)
{
    // The blanks around the address are trimmed before it is opened. The local path that follows
    // adds no request.
    m_pView->SendMessage(WM_CHAT_LINK, reinterpret_cast<WPARAM>("  http://notice.test/a  "));
    m_pView->SendMessage(WM_CHAT_LINK, reinterpret_cast<WPARAM>("C:\\Windows\\notepad.exe"));
    EXPECT_EQ(std::vector<std::string>{"open http://notice.test/a"}, m_app.m_requests);
}

TEST_F(GameChatView, PhrasesJoinTheInputList)
{
    wchar_t szTemp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, szTemp);
    const std::wstring file = std::wstring(szTemp) + L"vmbq_phrases_" + std::to_wstring(::GetCurrentProcessId());
    FILE* pFile = ::_wfopen(file.c_str(), L"wb");
    ASSERT_NE(nullptr, pFile);
    // The file is opened in binary mode, so one line ends with CR LF and the other with LF; both
    // endings and the outer blanks must be gone from the list.
    std::fputs("  快点吧  \r\nhello\n", pFile);
    std::fclose(pFile);
    m_pView->LoadPhrases(WideToGbk(file.c_str()));
    // A file that can't be opened adds nothing, so the count below stays at 2.
    m_pView->LoadPhrases("C:\\no\\such\\file.txt");
    ::DeleteFileW(file.c_str());
    CComboBox& input = m_pView->GetInput();
    ASSERT_EQ(2, input.GetCount());
    CString strFirst, strSecond;
    input.GetLBText(0, strFirst);
    input.GetLBText(1, strSecond);
    EXPECT_STREQ("快点吧", strFirst);
    EXPECT_STREQ("hello", strSecond);
}

} // namespace
