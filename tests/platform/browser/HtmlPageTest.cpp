// What the browser view shows of a document: text lines, links and their
// resolved addresses.
#include "platform/browser/HtmlPage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HtmlPageTest, DocumentsBecomeLinesOfTextAndLinks)
{
    // Each row pins a parsing rule. A line break plus spaces inside text collapses to one space,
    // style and script contents are dropped even when they hold a '<', decimal and hex references
    // both decode (65 and x42 give AB), and an unknown entity or bare ampersand stays as written.
    // An unfinished tag vanishes together with the space before it.
    struct Case {
        const char* html;
        const char* text;
    } cases[] = {
        {"<html><head><title>岚川游</title><style>p{color:red}</style></head>"
         "<body><p>Hello,\n   world</p><script>alert('x<y')</script>bye</body></html>",
         "岚川游\nHello, world\nbye"},
        {"a &amp; b &lt;c&gt; &#65;&#x42; &bogus; &", "a & b <c> AB &bogus; &"},
        {"one<br>two<br/><br>three<!-- <p>hidden</p> -->", "one\ntwo\nthree"},
        {"<b>bold</b> and <i>more", "bold and more"},
        {"text <unclosed", "text"},
    };
    for (const Case& c : cases) {
        CHtmlPage page;
        page.Parse("http://h/", c.html, static_cast<int>(strlen(c.html)));
        EXPECT_EQ(std::string(page.GetText()), c.text) << c.html;
    }
}

TEST(HtmlPageTest, LinksAreRunsWithResolvedAddresses)
{
    const char* html = "see <a href=\"next.html\" target=_blank>the next</a> page, "
                       "<A HREF='/top'>top</a><a name=x>anchor</a>";
    CHtmlPage page;
    page.Parse("http://h:81/ad/index.html?x=1", html, static_cast<int>(strlen(html)));
    // Three anchors, but two links: the one with a name and no href counts as plain text.
    ASSERT_EQ(page.GetLinks().size(), 2u);
    EXPECT_EQ(std::string(page.GetLinks()[0].strURL), "http://h:81/ad/next.html");
    EXPECT_EQ(std::string(page.GetLinks()[0].strTarget), "_blank");
    EXPECT_EQ(std::string(page.GetLinks()[1].strURL), "http://h:81/top");
    ASSERT_EQ(page.GetLines().size(), 1u);
    const std::vector<HtmlRun>& runs = page.GetLines()[0];
    // The runs are "see ", "the next", " page, ", "top" and "anchor". nLink is an index into
    // GetLinks(), or -1 for text outside a link.
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(std::string(runs[1].strText), "the next");
    EXPECT_EQ(runs[1].nLink, 0);
    EXPECT_EQ(std::string(runs[2].strText), " page, ");
    EXPECT_EQ(runs[2].nLink, -1);
    EXPECT_EQ(runs[3].nLink, 1);
    EXPECT_EQ(runs[4].nLink, -1);

    // The directory ends at the last slash before the query, so "/a/b?q=/z" resolves against "/a/"
    // and the slash after q= is ignored. A base with no path gains one.
    struct Case {
        const char *base, *href, *url;
    } resolved[] = {
        {"http://h/a/b.html", "https://x/y", "https://x/y"},
        {"http://h", "c.html", "http://h/c.html"},
        {"http://h/a/", "c.html", "http://h/a/c.html"},
        {"http://h/a/b?q=/z", "c.html", "http://h/a/c.html"},
        {"http://h/a/b", "javascript:void(0)", "javascript:void(0)"},
    };
    for (const Case& c : resolved)
        EXPECT_EQ(std::string(CHtmlPage::ResolveURL(c.base, c.href)), c.url) << c.base << " " << c.href;
}

} // namespace
