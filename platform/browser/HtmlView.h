// CHtmlView: a view that shows web pages without a browser engine. It
// fetches a page over HTTP or HTTPS (WinINet, on a worker thread, so the
// window never waits for the network), shows its text and links
// (platform/browser/HtmlPage.h), and follows a clicked link. Scripts never
// run and no other scheme is fetched.
//
// Navigation events, as virtual operations in the order they come:
//   OnBeforeNavigate2 (may cancel), then when the page has arrived
//   OnNavigateComplete2 and OnDocumentComplete, or OnNavigateError when it
//   could not be fetched. A link with a target frame ("_blank") first asks
//   OnNewWindow2; there is no second window, so when it is not cancelled the
//   link opens in this view.
// Addresses, headers and page bytes are the program's GBK texts.
#pragma once

#include "platform/browser/HtmlPage.h"
#include "platform/mfc/win/DocView.h"

#include <vector>

class CHtmlView : public CView {
    DECLARE_DYNAMIC(CHtmlView)
public:
    // Private message carrying a fetched page to the view.
    static constexpr UINT WM_HTMLVIEW_PAGE = WM_APP + 0x3E0;

    // Navigates to the address; post data (nPostLength bytes) make the
    // request a POST. Extra headers are "Name: value\r\n" lines.
    void Navigate2(const char* pszURL, DWORD dwFlags = 0, const char* pszTargetFrameName = nullptr,
                   const char* pszHeaders = nullptr, const void* pPostData = nullptr,
                   DWORD nPostLength = 0);
    CString GetLocationURL() const { return m_strLocation; }
    BOOL GetBusy() const { return m_bBusy; }
    const CHtmlPage& GetPage() const { return m_page; }
    // Where link nLink was last drawn; FALSE when it is not on screen.
    BOOL GetLinkRect(int nLink, RECT* pRect) const;

    virtual void OnBeforeNavigate2(const char* lpszURL, DWORD nFlags,
                                   const char* lpszTargetFrameName, CByteArray& baPostedData,
                                   const char* lpszHeaders, BOOL* pbCancel);
    virtual void OnNavigateComplete2(const char* lpszURL);
    virtual void OnDocumentComplete(const char* lpszURL);
    virtual void OnNewWindow2(const char* lpszURL, BOOL* pbCancel);
    // dwError: the HTTP status, or the system's error code when no answer came.
    virtual void OnNavigateError(const char* lpszURL, const char* lpszFrame, DWORD dwError,
                                 BOOL* pbCancel);

protected:
    void OnDraw(CDC* pDC) override;
    void OnLButtonUp(UINT nFlags, CPoint point);
    LRESULT OnPageArrived(WPARAM wParam, LPARAM lParam);
    void OnNcDestroy();
    DECLARE_MESSAGE_MAP()

private:
    struct LinkPlace {
        CRect rect;
        int nLink;
    };
    void FollowLink(int nLink);

    CHtmlPage m_page;
    CString m_strLocation;
    BOOL m_bBusy = FALSE;
    int m_nNavigation = 0;  // numbers the navigations; a late page of an old one is dropped
    std::vector<LinkPlace> m_linkPlaces;
};
