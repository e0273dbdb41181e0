// CHtmlPage: what the browser view shows of a page: its text as lines of
// runs, some of them links. Tags are dropped (script and style with their
// content), block tags and <br> break lines, runs of white space become one
// space, the common character entities are decoded, and <a href> makes its
// text a link to the address resolved against the page's own address.
// Bytes stay as they came (the program's text encoding).
#pragma once

#include "platform/mfc/core/MfcCore.h"

#include <vector>

struct HtmlRun {
    CString strText;
    int nLink = -1;  // index into the page's links, -1 for plain text
};

struct HtmlLink {
    CString strURL;
    CString strTarget;  // the target frame name ("_blank" ...), empty for this view
};

class CHtmlPage {
public:
    // Replaces the page with the document at pszBaseURL.
    void Parse(const char* pszBaseURL, const char* pszHtml, int nLength);
    void Clear();

    const std::vector<std::vector<HtmlRun>>& GetLines() const { return m_lines; }
    const std::vector<HtmlLink>& GetLinks() const { return m_links; }
    // The lines' texts joined by "\n".
    CString GetText() const;

    // href resolved against the base address: absolute addresses stay, a
    // leading '/' goes below the scheme and host, anything else below the
    // base's folder.
    static CString ResolveURL(const char* pszBaseURL, const char* pszHref);

private:
    void AddText(const CString& text);
    void BreakLine();
    void HandleTag(const CString& tag, const char* pszBaseURL);

    std::vector<std::vector<HtmlRun>> m_lines;
    std::vector<HtmlLink> m_links;
    int m_nOpenLink = -1;
    bool m_bSpacePending = false;
};
