// The browser view against a loopback HTTP server: events in order, the
// page's text and links, clicks, post data and headers, refusals and errors.
#include "platform/browser/HtmlView.h"
#include "tests/platform/browser/LoopbackHttpServer.h"

#include <wininet.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Turns each callback into one line of text, so a test can compare the whole sequence at once; an
// unexpected extra event fails the comparison as surely as a missing one.
class CRecordingView : public CHtmlView {
public:
    std::vector<std::string> events;
    // Decides for each URL whether the navigation is cancelled; the default lets everything
    // through.
    std::function<BOOL(const char*)> cancelBefore = [](const char*) { return FALSE; };
    BOOL bCancelNewWindow = FALSE;

    void OnBeforeNavigate2(const char* url, DWORD, const char*, CByteArray&, const char*,
                           BOOL* pbCancel) override
    {
        events.push_back(std::string("before ") + url);
        *pbCancel = cancelBefore(url);
    }
    void OnNavigateComplete2(const char* url) override { events.push_back(std::string("navigated ") + url); }
    void OnDocumentComplete(const char* url) override { events.push_back(std::string("document ") + url); }
    void OnNewWindow2(const char* url, BOOL* pbCancel) override
    {
        events.push_back(std::string("new window ") + url);
        *pbCancel = bCancelNewWindow;
    }
    void OnNavigateError(const char* url, const char*, DWORD dwError, BOOL*) override
    {
        // The code is written in decimal, so an HTTP status and a WinINet error number appear in
        // the same form, such as "error <url> 404".
        events.push_back(std::string("error ") + url + " " + std::to_string(dwError));
    }

protected:
    void PostNcDestroy() override {}  // a member of the test
};

// Members are destroyed in reverse order, so the view and its parent go before the server that
// they fetch from. The server is already listening when SetUp creates the windows.
struct HtmlViewTest : ::testing::Test {
    CLoopbackHttpServer server;
    CWnd parent;
    CRecordingView view;
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                    nullptr, nullptr));
        ASSERT_TRUE(view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 380, 260),
                                &parent, 135));
    }
    // Destroys the child window while the view object and its parent are both still alive.
    void TearDown() override { view.DestroyWindow(); }
    // Runs the view's messages until it has no navigation in progress.
    bool WaitUntilIdle()
    {
        // The unsigned difference stays correct even when the tick count wraps to zero during the
        // wait.
        const DWORD dwStart = ::GetTickCount();
        while (view.GetBusy() && ::GetTickCount() - dwStart < kPeerWaitMs) {
            MSG msg;
            // With no window given, this takes messages for every window of the thread, not just
            // the view. When the queue is empty the loop sleeps for at most 50 ms, so GetBusy and
            // the time limit are looked at again even if no message comes.
            if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                ::DispatchMessageW(&msg);
            else
                ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
        // False means the time ran out with the navigation still going, which the callers'
        // ASSERT_TRUE reports.
        return !view.GetBusy();
    }
};

TEST_F(HtmlViewTest, FetchedPageShowsItsTextAndItsLinksLeadOn)
{
    // The href is relative, so following it also checks that the view resolves links against the
    // page's own directory, giving /ad/next.html.
    server.SetPage("/ad/index.html", "<p>今日 <a href=\"next.html\">more</a></p>");
    server.SetPage("/ad/next.html", "second");
    const std::string first = server.URL("/ad/index.html"), next = server.URL("/ad/next.html");
    view.Navigate2(first.c_str());
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(view.events, (std::vector<std::string>{"before " + first, "navigated " + first,
                                                      "document " + first}));
    EXPECT_EQ(std::string(view.GetPage().GetText()), "今日 more");
    EXPECT_EQ(std::string(view.GetLocationURL()), first);

    view.SendMessage(WM_PAINT);  // links are placed when the page is painted
    RECT rcLink;
    ASSERT_TRUE(view.GetLinkRect(0, &rcLink));
    // Cleared so that the next comparison covers only the navigation started by the click.
    view.events.clear();
    // Client coordinates one pixel inside the link's top left corner, which keeps the click off
    // the rectangle's edge.
    view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rcLink.left + 1, rcLink.top + 1));
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(view.events, (std::vector<std::string>{"before " + next, "navigated " + next,
                                                      "document " + next}));
    EXPECT_EQ(std::string(view.GetPage().GetText()), "second");
}

TEST_F(HtmlViewTest, PostDataAndHeadersReachTheServer)
{
    server.SetPage("/form", "ok");
    // The 7 is the byte count of "a=1&b=2". Passing post data is what turns the request into a
    // POST, and the extra header carries its own line end.
    view.Navigate2(server.URL("/form").c_str(), 0, nullptr, "X-Seat: 3\r\n", "a=1&b=2", 7);
    ASSERT_TRUE(WaitUntilIdle());
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_NE(requests[0].head.find("X-Seat: 3"), std::string::npos);
    EXPECT_EQ(requests[0].body, "a=1&b=2");
}

TEST_F(HtmlViewTest, CancelledNavigationsAndScriptsFetchNothing)
{
    server.SetPage("/yes", "yes");
    view.cancelBefore = [](const char* url) { return strstr(url, "/no") != nullptr; };
    view.Navigate2(server.URL("/no").c_str());
    // Checked without running any messages, so the refusal must take effect inside Navigate2
    // itself.
    EXPECT_FALSE(view.GetBusy());
    view.Navigate2("javascript:alert(1)");
    EXPECT_FALSE(view.GetBusy());
    // This fetch finishes before the request list is read, so a single entry for /yes shows that
    // the two calls before it sent nothing.
    view.Navigate2(server.URL("/yes").c_str());
    ASSERT_TRUE(WaitUntilIdle());
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/yes");
}

TEST_F(HtmlViewTest, LinksToANewWindowAskFirst)
{
    server.SetPage("/a", "<a href=/b target=_blank>b</a>");
    server.SetPage("/b", "b page");
    view.Navigate2(server.URL("/a").c_str());
    ASSERT_TRUE(WaitUntilIdle());
    view.SendMessage(WM_PAINT);  // links are placed when the page is painted
    RECT rcLink;
    ASSERT_TRUE(view.GetLinkRect(0, &rcLink));
    view.events.clear();
    view.bCancelNewWindow = TRUE;
    view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rcLink.left + 1, rcLink.top + 1));
    // SendMessage returns after the click is handled, so no wait is needed. The missing "before"
    // line shows that the new-window question comes first and that a refusal ends the matter
    // there.
    EXPECT_EQ(view.events, std::vector<std::string>{"new window " + server.URL("/b")});
    EXPECT_FALSE(view.GetBusy());

    // The page has not changed, so the rectangle found earlier still marks the link. Once allowed,
    // the target loads into this same view.
    view.bCancelNewWindow = FALSE;
    view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rcLink.left + 1, rcLink.top + 1));
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(std::string(view.GetPage().GetText()), "b page");
}

TEST_F(HtmlViewTest, FailedFetchesReportAnErrorAndKeepThePage)
{
    server.SetPage("/a", "first");
    view.Navigate2(server.URL("/a").c_str());
    ASSERT_TRUE(WaitUntilIdle());
    view.events.clear();
    // The path was not registered, so the server answers 404 with a body of its own, which must
    // not replace the text on show.
    view.Navigate2(server.URL("/gone").c_str());
    ASSERT_TRUE(WaitUntilIdle());
    view.Navigate2("file:///c:/windows/win.ini");
    ASSERT_TRUE(WaitUntilIdle());
    // Both failures still announce "before", but neither reaches "navigated" or "document". The
    // file: address fails with WinINet's code for an unknown scheme instead of an HTTP status.
    EXPECT_EQ(view.events,
              (std::vector<std::string>{
                  "before " + server.URL("/gone"), "error " + server.URL("/gone") + " 404",
                  "before file:///c:/windows/win.ini",
                  "error file:///c:/windows/win.ini " +
                      std::to_string(ERROR_INTERNET_UNRECOGNIZED_SCHEME)}));
    EXPECT_EQ(std::string(view.GetPage().GetText()), "first");
}

} // namespace
