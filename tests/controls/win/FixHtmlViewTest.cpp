// The filtered HTML view: which addresses its host list lets through, how
// the list file is read, post data of NavigateEx, and the control made in
// place of a static.
#include "controls/FixHtmlView.h"
#include "net/AesStage.h"
#include "net/CodecStage.h"
#include "tests/controls/win/ControlTestUtil.h"
#include "tests/platform/browser/LoopbackHttpServer.h"

#include <cstring>
#include <fstream>
#include <string>

namespace {

// WriteHostList enciphers with this key and the fixture hands the same one to the view; the names
// can be matched only while both agree.
const BYTE kTestKey[CFixHtmlView::HOST_KEY_BYTES] = {1, 2, 3, 4, 5, 6, 7, 8,
                                                     9, 10, 11, 12, 13, 14, 15, 16};
const char* const kHostFile = "fix_html_hosts.dat";

// The host-list file: one enciphered 64-byte record per host, then
// tailBytes bytes of an unfinished record.
void WriteHostList(const std::vector<std::string>& hosts, int tailBytes = 0)
{
    // Opening truncates the file, so each call replaces the earlier list. The stream closes when
    // the function returns, before the view reads the file.
    std::ofstream out(kHostFile, std::ios::binary);
    CAesStage aes;
    for (const std::string& host : hosts) {
        // The zero fill pads a short name to the full record; a name must not be longer than the
        // record.
        uint8_t plain[CFixHtmlView::HOST_RECORD_BYTES] = {};
        memcpy(plain, host.data(), host.size());
        uint8_t cipher[CFixHtmlView::HOST_RECORD_BYTES + 16];
        uint32_t nOut = 0;
        aes.Process(kTestKey, 128, plain, sizeof(plain), cipher, nOut,
                    CODEC_MODE_AES | STAGE_FLAG_ENCODE);
        // Only the record's own length is written, not the spare 16 bytes of the buffer, so
        // records stay at fixed 64-byte offsets.
        out.write(reinterpret_cast<const char*>(cipher), CFixHtmlView::HOST_RECORD_BYTES);
    }
    out.write(std::string(static_cast<size_t>(tailBytes), 'x').data(), tailBytes);
}

class CCountingView : public CFixHtmlView {
public:
    int nLoads = 0;
    int LoadAllowedHosts(CStringList& list) override
    {
        ++nLoads;
        return CFixHtmlView::LoadAllowedHosts(list);
    }

protected:
    // In MFC a view deletes itself here. This one is a member of the fixture, so the empty
    // override leaves its lifetime to the fixture.
    void PostNcDestroy() override {}
};

struct FixHtmlViewTest : ::testing::Test {
    CCountingView view;
    void SetUp() override { view.SetHostList(kHostFile, kTestKey); }
    void TearDown() override { ::DeleteFileA(kHostFile); }
    // Calls the navigation handler directly, without a browser window. bCancel starts as FALSE, so
    // TRUE can only come from the handler.
    BOOL Cancelled(const char* pszURL)
    {
        CByteArray post;
        BOOL bCancel = FALSE;
        view.OnBeforeNavigate2(pszURL, 0, "", post, "", &bCancel);
        return bCancel;
    }
};

TEST_F(FixHtmlViewTest, HostListDecidesWhichAddressesAreAllowed)
{
    // The 30 extra bytes are less than one record and must not count as a third host.
    WriteHostList({"Ad.Test", "cards.example"}, 30);
    CStringList hosts;
    EXPECT_EQ(view.LoadAllowedHosts(hosts), 2);
    EXPECT_EQ(std::string(hosts.GetHead()), "ad.test");

    // A host matches whole, without its first label, or by its last two labels. a.b.cards.example
    // fails as b.cards.example but passes as cards.example; a.b.c.test yields b.c.test and c.test,
    // neither listed. A port stays part of the name, so ad.test:8080 does not match.
    const struct {
        const char* url;
        BOOL allowed;
    } cases[] = {
        {"http://ad.test/page.html", TRUE},
        {"ad.test", TRUE},
        {"http://www.ad.test/", TRUE},         // without its first label
        {"http://a.b.cards.example/x", TRUE},  // its last two labels
        {"HTTP://WWW.AD.TEST/Index", TRUE},
        {"http://a.b.c.test/", FALSE},
        {"http://xad.test/", FALSE},
        {"https://ad.test/", FALSE},  // only "http://" is taken off
        {"http://ad.test:8080/", FALSE},
        {"http:///ad.test", FALSE},
        {"", FALSE},
        {"javascript:void(0)", TRUE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(view.IsUrlAllowed(c.url), c.allowed) << c.url;

    // IsUrlAllowed gave its refusals above with the filter still off; the switch matters only to
    // the navigation handler.
    view.EnableFilter(TRUE);
    EXPECT_FALSE(Cancelled("http://www.ad.test/"));
    EXPECT_TRUE(Cancelled("http://elsewhere.test/"));
}

TEST_F(FixHtmlViewTest, MissingListRefusesAllButScripts)
{
    // No list has been written yet, so there is no host to match and only the script address
    // passes.
    view.EnableFilter(TRUE);
    EXPECT_TRUE(Cancelled("http://ad.test/"));
    EXPECT_FALSE(Cancelled("javascript:x()"));

    // Records under another key decipher to other names.
    WriteHostList({"ad.test"});
    BYTE otherKey[CFixHtmlView::HOST_KEY_BYTES] = {};
    view.SetHostList(kHostFile, otherKey);
    EXPECT_TRUE(Cancelled("http://ad.test/"));
}

TEST_F(FixHtmlViewTest, FilterOffAllowsEverythingWithoutReadingTheList)
{
    WriteHostList({"ad.test"});
    EXPECT_FALSE(Cancelled("http://elsewhere.test/"));
    EXPECT_FALSE(Cancelled("file:///c:/x"));
    // The count shows that the handler did not consult the list at all, rather than reading it and
    // ignoring the result.
    EXPECT_EQ(view.nLoads, 0);
}

TEST_F(FixHtmlViewTest, NavigateExSendsPostDataAsAStringWhenNoLengthIsGiven)
{
    CLoopbackHttpServer server;
    server.SetPage("/post", "ok");
    CCommandRecorder parent;
    ASSERT_TRUE(parent.Create());
    ASSERT_TRUE(view.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 50, 50), &parent, 1));
    // No length follows the post data, so the view must take it from the terminated string, here
    // 10 bytes.
    view.NavigateEx(server.URL("/post").c_str(), 0, nullptr, nullptr, "seat=3&x=1");
    const DWORD dwStart = ::GetTickCount();
    // The navigation needs its messages handled to proceed. The unsigned subtraction stays right
    // when the tick count wraps, and after a timeout the request checks below decide the result.
    while (view.GetBusy() && ::GetTickCount() - dwStart < kPeerWaitMs)
        PumpMessages();
    const auto requests = server.Requests();
    // ASSERT stops the test here, since requests[0] must not be read from an empty list.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "seat=3&x=1");
    // The view outlives the local parent, so its window is destroyed while the parent still
    // exists.
    view.DestroyWindow();
}

TEST(HtmlCtrlTest, ControlTakesThePlaceAndIdOfTheStatic)
{
    CCommandRecorder parent;
    ASSERT_TRUE(parent.Create());
    ASSERT_TRUE(::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 10, 20, 100, 50, parent.m_hWnd,
                                  reinterpret_cast<HMENU>(135), nullptr, nullptr));

    CHtmlCtrl control;
    // No child has id 136, so this fails, and the same control object must still be usable for the
    // next call.
    EXPECT_FALSE(control.CreateFromStatic(136, &parent));
    ASSERT_TRUE(control.CreateFromStatic(135, &parent));
    EXPECT_EQ(::GetDlgItem(parent, 135), control.m_hWnd);
    CRect rect;
    control.GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    // The static's position and size, 10, 20 and 100 x 50, become the corners 110 and 70.
    EXPECT_EQ(rect, CRect(10, 20, 110, 70));
    control.DestroyWindow();
}

} // namespace
