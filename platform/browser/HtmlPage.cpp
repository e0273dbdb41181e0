/*
 * Turns HTML into lines of text runs, each holding the index of its link or -1, plus the list of
 * links. Parse walks the source once, gathers characters up to a tag, hands them to AddText and
 * then lets HandleTag change the state. The open link and the pending space are members because
 * they carry over from one piece of text to the next. AddText and BreakLine need at least one line
 * to exist, which Parse adds right after Clear.
 */
#include "platform/browser/HtmlPage.h"

#include <cstdlib>
#include <cstring>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The lower-cased tag name of "<name ...>" or "</name ...>", without the '/'.
CString TagName(const CString& tag, bool* pbClosing)
{
    int i = 1;
    *pbClosing = tag.GetLength() > 1 && tag[1] == '/';
    if (*pbClosing)
        ++i;
    int nEnd = i;
    // A slash ends the name too, so "<br/>" gives "br".
    while (nEnd < tag.GetLength() && !IsSpace(tag[nEnd]) && tag[nEnd] != '>' && tag[nEnd] != '/')
        ++nEnd;
    CString name = tag.Mid(i, nEnd - i);
    return name.MakeLower();
}

// The value of attribute pszName ("href") of a tag, quoted or not; empty when absent.
CString AttributeValue(const CString& tag, const char* pszName)
{
    // The lowered copy serves only the search; the value is cut from the original tag and keeps
    // its case.
    CString lower = tag;
    lower.MakeLower();
    const int nNameLength = static_cast<int>(strlen(pszName));
    for (int nAt = lower.Find(pszName); nAt > 0; nAt = lower.Find(pszName, nAt + 1)) {
        int i = nAt + nNameLength;
        // Whitespace must come before the name, so "data-href" is not taken for "href".
        if (!IsSpace(lower[nAt - 1]))
            continue;
        while (i < tag.GetLength() && IsSpace(tag[i]))
            ++i;
        // An equals sign must follow, so in a tag with "hreflang" before "href" the first hit is
        // passed over and the search goes on.
        if (i >= tag.GetLength() || tag[i] != '=')
            continue;
        ++i;
        while (i < tag.GetLength() && IsSpace(tag[i]))
            ++i;
        if (i < tag.GetLength() && (tag[i] == '"' || tag[i] == '\'')) {
            const int nClose = tag.Find(tag[i], i + 1);
            // A quote that is never closed gives an empty value, the same as an absent attribute.
            return nClose < 0 ? CString() : tag.Mid(i + 1, nClose - i - 1);
        }
        int nEnd = i;
        while (nEnd < tag.GetLength() && !IsSpace(tag[nEnd]) && tag[nEnd] != '>')
            ++nEnd;
        return tag.Mid(i, nEnd - i);
    }
    return CString();
}

bool IsBlockTag(const CString& name)
{
    static const char* const kBlocks[] = {"br", "p", "div", "li", "tr", "table", "ul", "ol",
                                          "h1", "h2", "h3", "h4", "h5", "h6", "hr", "title"};
    for (const char* pszBlock : kBlocks)
        if (name == pszBlock)
            return true;
    return false;
}

// The character of an entity ("amp", "#65", "#x41") as text; empty when unknown.
CString DecodeEntity(const CString& name)
{
    static const struct { const char* name; char ch; } kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '}};
    for (const auto& entity : kNamed)
        if (name == entity.name)
            return CString(entity.ch, 1);
    if (name.GetLength() > 1 && name[0] == '#') {
        const bool bHex = name[1] == 'x' || name[1] == 'X';
        // Skips "#" or "#x" before reading the digits: "#65" and "#x41" both give 65, the letter
        // A.
        const long nCode = strtol(static_cast<const char*>(name) + (bHex ? 2 : 1), nullptr,
                                  bHex ? 16 : 10);
        // Only codes 1 to 127 are decoded. Others, such as "#233", come back empty, and Parse then
        // keeps the source text as it stands.
        if (nCode > 0 && nCode < 0x80)
            return CString(static_cast<char>(nCode), 1);
    }
    return CString();
}

} // namespace

void CHtmlPage::Clear()
{
    m_lines.clear();
    m_links.clear();
    m_nOpenLink = -1;
    m_bSpacePending = false;
}

void CHtmlPage::Parse(const char* pszBaseURL, const char* pszHtml, int nLength)
{
    Clear();
    m_lines.emplace_back();
    // Built from the given length, so the input needs no terminating zero.
    const CString html(pszHtml, nLength);
    CString text;
    for (int i = 0; i < html.GetLength();) {
        const char c = html[i];
        // Tested before ordinary tags, because a comment may contain '>'. A comment that is never
        // closed swallows the rest of the page.
        if (c == '<' && html.Mid(i, 4) == "<!--") {
            const int nEnd = html.Find("-->", i + 4);
            i = nEnd < 0 ? html.GetLength() : nEnd + 3;
        } else if (c == '<') {
            const int nClose = html.Find('>', i);
            if (nClose < 0)
                break;  // an unclosed tag ends the document
            // Flushed before the tag is handled, so the text gets the link that was open while it
            // was read.
            AddText(text);
            text.Empty();
            const CString tag = html.Mid(i, nClose - i + 1);
            bool bClosing = false;
            const CString name = TagName(tag, &bClosing);
            i = nClose + 1;
            if (!bClosing && (name == "script" || name == "style")) {
                // The content is skipped up to the closing tag, which the next round reads as an
                // ordinary tag. Searching a lowered copy also finds "</SCRIPT", and its positions
                // fit the original because lowering keeps the length.
                const int nEnd = CString(html).MakeLower().Find("</" + name, i);
                i = nEnd < 0 ? html.GetLength() : nEnd;
                continue;
            }
            HandleTag(tag, pszBaseURL);
        } else if (c == '&') {
            const int nSemi = html.Find(';', i);
            // The distance limit allows names of up to 7 characters, so a stray '&' is not paired
            // with a semicolon far behind it. For "&amp;" the distance is 4 and the name "amp". An
            // undecoded '&' is kept as text, and reading resumes right after it.
            const CString decoded =
                nSemi > i && nSemi - i <= 8 ? DecodeEntity(html.Mid(i + 1, nSemi - i - 1)) : CString();
            if (decoded.IsEmpty()) {
                text += '&';
                ++i;
            } else {
                text += decoded;
                i = nSemi + 1;
            }
        } else {
            text += c;
            ++i;
        }
    }
    AddText(text);
    // A closing block tag leaves an empty last line, which is removed here; a page without text
    // ends up with no lines at all.
    while (!m_lines.empty() && m_lines.back().empty())
        m_lines.pop_back();
}

void CHtmlPage::HandleTag(const CString& tag, const char* pszBaseURL)
{
    bool bClosing = false;
    const CString name = TagName(tag, &bClosing);
    if (name == "a") {
        // Opening or closing, an "a" tag ends the link before it. One without href opens none, so
        // its text stays plain.
        m_nOpenLink = -1;
        if (!bClosing) {
            const CString href = AttributeValue(tag, "href");
            if (!href.IsEmpty()) {
                // Runs refer to links by index, so entries must keep their place in the list.
                m_links.push_back({ResolveURL(pszBaseURL, href), AttributeValue(tag, "target")});
                m_nOpenLink = static_cast<int>(m_links.size()) - 1;
            }
        }
    } else if (IsBlockTag(name)) {
        BreakLine();
    }
}

// A space between two runs stays with the earlier one unless that is
// another link, so links never take the spaces around them.
void CHtmlPage::AddText(const CString& text)
{
    std::vector<HtmlRun>& line = m_lines.back();
    CString collapsed;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (IsSpace(text[i])) {
            m_bSpacePending = true;
            continue;
        }
        if (m_bSpacePending) {
            // Any stretch of whitespace becomes one space, and none at the start of a line. In
            // "see <a>x</a> now", with a link address on the tag, the first space joins the plain
            // run "see "; the second would extend the link, so it starts the new run " now".
            if (!collapsed.IsEmpty())
                collapsed += ' ';
            else if (!line.empty() && (line.back().nLink < 0 || line.back().nLink == m_nOpenLink))
                line.back().strText += ' ';
            else if (!line.empty())
                collapsed += ' ';
            m_bSpacePending = false;
        }
        collapsed += text[i];
    }
    // Text of whitespace alone adds no run, but the pending flag stays set for the next call.
    if (collapsed.IsEmpty())
        return;
    // Text of the same link is joined, so tags that are ignored here, such as "<b>", do not split
    // a run.
    if (!line.empty() && line.back().nLink == m_nOpenLink)
        line.back().strText += collapsed;
    else
        line.push_back({collapsed, m_nOpenLink});
}

void CHtmlPage::BreakLine()
{
    // A space before a break is dropped, so it cannot open the next line.
    m_bSpacePending = false;
    // Block tags in a row make a single break: "</p><p>" starts one new line, not two.
    if (!m_lines.back().empty())
        m_lines.emplace_back();
}

CString CHtmlPage::GetText() const
{
    CString text;
    for (std::size_t n = 0; n < m_lines.size(); ++n) {
        if (n > 0)
            text += '\n';
        for (const HtmlRun& run : m_lines[n])
            text += run.strText;
    }
    return text;
}

CString CHtmlPage::ResolveURL(const char* pszBaseURL, const char* pszHref)
{
    const CString href(pszHref), base(pszBaseURL);
    // Complete addresses and these two schemes do not depend on the base.
    if (href.Find("://") > 0 || href.Left(11).CompareNoCase("javascript:") == 0 ||
        href.Left(7).CompareNoCase("mailto:") == 0)
        return href;
    const int nScheme = base.Find("://");
    if (nScheme < 0)
        return href;
    // The search starts behind "://", so the scheme's own slashes are not taken for the path.
    const int nPathStart = base.Find('/', nScheme + 3);
    const CString origin = nPathStart < 0 ? base : base.Left(nPathStart);
    if (href.GetLength() > 0 && href[0] == '/')
        return origin + href;
    CString path = nPathStart < 0 ? CString("/") : base.Mid(nPathStart);
    // Cut off before the last slash is sought, since a query may contain slashes itself.
    const int nQuery = path.FindOneOf("?#");
    if (nQuery >= 0)
        path = path.Left(nQuery);
    // Keeps the base path up to its last slash: "/a/b.html?x=/y" is first cut to "/a/b.html", then
    // to "/a/", and with "c.html" gives "/a/c.html" behind the origin.
    return origin + path.Left(path.ReverseFind('/') + 1) + href;
}
