/*
 * Fetches a web page on a detached worker thread and shows its text and links in the view's
 * window. Navigate2 numbers each accepted request and starts the thread; FetchPage fills a
 * PageResult, which comes back as a posted message to OnPageArrived. There outdated answers are
 * dropped, the body is parsed into m_page and a repaint is requested. OnDraw records where it puts
 * each link and OnLButtonUp looks clicks up in those rectangles, so a link can be clicked only
 * after a paint.
 */
#include "platform/browser/HtmlView.h"

#include "platform/mfc/win/TextConv.h"
#include "support/win/PostedRecords.h"

#include <wininet.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

IMPLEMENT_DYNAMIC(CHtmlView, CView)

BEGIN_MESSAGE_MAP(CHtmlView, CView)
    ON_WM_LBUTTONUP()
    ON_MESSAGE(WM_HTMLVIEW_PAGE, OnPageArrived)
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

namespace {

const DWORD MAX_PAGE_BYTES = 1 << 20;  // a larger page is cut here
const COLORREF LINK_COLOUR = RGB(0, 0, 238);

struct PageRequest {
    int nNavigation;
    CString strURL;
    CString strHeaders;
    std::string post;
};

struct PageResult {
    int nNavigation = 0;
    CString strURL;
    DWORD dwError = 0;   // the system's error, 0 when an answer came
    DWORD dwStatus = 0;  // the HTTP status of the answer
    std::string body;
};

// Locals of this type close in reverse order of declaration, so in FetchPage the request goes
// before its connection and the connection before its session, on every return path.
struct InternetHandle {
    HINTERNET h;
    ~InternetHandle()
    {
        if (h)
            ::InternetCloseHandle(h);
    }
};

// One HTTP or HTTPS request and its answer; runs on the worker thread.
void FetchPage(const PageRequest& request, PageResult& result)
{
    const std::wstring url = GbkToWide(request.strURL);
    wchar_t szHost[256] = {}, szPath[2048] = {}, szExtra[2048] = {};
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof(parts);
    parts.lpszHostName = szHost;
    parts.dwHostNameLength = ARRAYSIZE(szHost);
    parts.lpszUrlPath = szPath;
    parts.dwUrlPathLength = ARRAYSIZE(szPath);
    parts.lpszExtraInfo = szExtra;
    parts.dwExtraInfoLength = ARRAYSIZE(szExtra);
    if (!::InternetCrackUrlW(url.c_str(), 0, 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)) {
        result.dwError = ERROR_INTERNET_UNRECOGNIZED_SCHEME;
        return;
    }
    const bool bSecure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    const bool bPost = !request.post.empty();
    // A path "/a" with the extra part "?b=1" gives the object "/a?b=1"; an empty path becomes "/".
    const std::wstring object = std::wstring(szPath[0] ? szPath : L"/") + szExtra;
    const std::wstring headers = GbkToWide(request.strHeaders);

    InternetHandle session{::InternetOpenW(L"vmbq", INTERNET_OPEN_TYPE_PRECONFIG, nullptr,
                                           nullptr, 0)};
    InternetHandle connection{session.h ? ::InternetConnectW(session.h, szHost, parts.nPort,
                                                             nullptr, nullptr,
                                                             INTERNET_SERVICE_HTTP, 0, 0)
                                        : nullptr};
    const DWORD dwFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                          INTERNET_FLAG_NO_UI | (bSecure ? INTERNET_FLAG_SECURE : 0);
    InternetHandle file{connection.h ? ::HttpOpenRequestW(connection.h, bPost ? L"POST" : L"GET",
                                                          object.c_str(), nullptr, nullptr,
                                                          nullptr, dwFlags, 0)
                                     : nullptr};
    // A failed open or connect leaves the later handles null, so this one test covers all three
    // steps. The error is read before the handles close, which could replace it.
    if (!file.h ||
        !::HttpSendRequestW(file.h, headers.empty() ? nullptr : headers.c_str(),
                            static_cast<DWORD>(headers.size()),
                            bPost ? const_cast<char*>(request.post.data()) : nullptr,
                            static_cast<DWORD>(request.post.size()))) {
        result.dwError = ::GetLastError();
        return;
    }
    DWORD dwSize = sizeof(result.dwStatus);
    ::HttpQueryInfoW(file.h, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &result.dwStatus,
                     &dwSize, nullptr);
    char buffer[4096];
    DWORD dwRead = 0;
    // The size is tested before each read, so the body can pass the limit: at 1048575 bytes one
    // more read may add 4096. The resize below cuts the excess.
    while (result.body.size() < MAX_PAGE_BYTES &&
           ::InternetReadFile(file.h, buffer, sizeof(buffer), &dwRead) && dwRead > 0)
        result.body.append(buffer, dwRead);
    if (result.body.size() > MAX_PAGE_BYTES)
        result.body.resize(MAX_PAGE_BYTES);
}

using PageResultPtr = std::unique_ptr<PageResult>;
using NoRecordPtr = std::unique_ptr<char>;

} // namespace

void CHtmlView::Navigate2(const char* pszURL, DWORD dwFlags, const char* pszTargetFrameName,
                          const char* pszHeaders, const void* pPostData, DWORD nPostLength)
{
    const CString url(pszURL ? pszURL : "");
    CByteArray postData;
    for (DWORD i = 0; pPostData && i < nPostLength; ++i)
        postData.Add(static_cast<const BYTE*>(pPostData)[i]);
    BOOL bCancel = FALSE;
    OnBeforeNavigate2(url, dwFlags, pszTargetFrameName ? pszTargetFrameName : "", postData,
                      pszHeaders ? pszHeaders : "", &bCancel);
    if (bCancel || url.Left(11).CompareNoCase("javascript:") == 0)
        return;  // scripts never run

    // The number goes up only once the navigation is accepted, so a cancelled one leaves a fetch
    // already under way valid.
    PageRequest request{++m_nNavigation, url, pszHeaders ? pszHeaders : "",
                        pPostData ? std::string(static_cast<const char*>(pPostData), nPostLength)
                                  : std::string()};
    m_bBusy = TRUE;
    PostTarget target;
    target.hWnd = m_hWnd;
    // The thread holds copies of the request and the window handle and never touches the view,
    // which may be gone before the answer comes.
    std::thread([request, target] {
        PageResultPtr result(new PageResult);
        result->nNavigation = request.nNavigation;
        result->strURL = request.strURL;
        FetchPage(request, *result);
        PostRecords(target, WM_HTMLVIEW_PAGE, std::move(result), NoRecordPtr());
    }).detach();
}

LRESULT CHtmlView::OnPageArrived(WPARAM wParam, LPARAM lParam)
{
    auto records = TakeRecords<PageResultPtr, NoRecordPtr>(wParam, lParam);
    const PageResult& result = *records.first;
    // With navigations 1 and 2 started, the answer numbered 1 meets m_nNavigation 2 and is
    // dropped; m_bBusy stays TRUE because answer 2 is still due.
    if (result.nNavigation != m_nNavigation)
        return 0;
    m_bBusy = FALSE;
    if (result.dwError != 0 || result.dwStatus >= 400) {
        BOOL bCancel = FALSE;
        OnNavigateError(result.strURL, "", result.dwError ? result.dwError : result.dwStatus,
                        &bCancel);
        return 0;
    }
    // During OnNavigateComplete2 the location is already the new one but m_page still holds the
    // old page; OnDocumentComplete comes after the parse and finds the new page.
    m_strLocation = result.strURL;
    OnNavigateComplete2(m_strLocation);
    m_page.Parse(m_strLocation, result.body.data(), static_cast<int>(result.body.size()));
    // These places index the old page's links; if they stayed, a click before the next paint would
    // look up a wrong or absent link.
    m_linkPlaces.clear();
    Invalidate();
    OnDocumentComplete(m_strLocation);
    return 0;
}

// Pages still queued for the window go with it.
void CHtmlView::OnNcDestroy()
{
    MSG msg;
    // Each taken record is freed at once, as its owning pointers are temporaries. The loop needs
    // m_hWnd, so it stands before the base call.
    while (::PeekMessageW(&msg, m_hWnd, WM_HTMLVIEW_PAGE, WM_HTMLVIEW_PAGE, PM_REMOVE))
        TakeRecords<PageResultPtr, NoRecordPtr>(msg.wParam, msg.lParam);
    CView::OnNcDestroy();
}

void CHtmlView::OnDraw(CDC* pDC)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    pDC->FillSolidRect(rcClient, RGB(255, 255, 255));
    HFONT hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTW lf{};
    ::GetObjectW(hFont, sizeof(lf), &lf);
    lf.lfUnderline = TRUE;
    CFont linkFont;
    linkFont.CreateFontIndirect(&lf);
    HGDIOBJ hOldFont = pDC->SelectObject(hFont);
    pDC->SetBkMode(TRANSPARENT);

    m_linkPlaces.clear();
    const int nMargin = 4;
    int y = nMargin;
    for (const std::vector<HtmlRun>& line : m_page.GetLines()) {
        int x = nMargin;
        int nLineHeight = 0;
        for (const HtmlRun& run : line) {
            pDC->SelectObject(run.nLink >= 0 ? linkFont.GetSafeHandle() : hFont);
            pDC->SetTextColor(run.nLink >= 0 ? LINK_COLOUR : RGB(0, 0, 0));
            const CSize size = pDC->GetTextExtent(run.strText);
            pDC->TextOut(x, y, run.strText);
            // After a plain run 30 wide, a link of 50 by 13 on the first line gets the rectangle
            // 34, 4, 84, 17, and the next line starts at y = 19.
            if (run.nLink >= 0)
                m_linkPlaces.push_back({CRect(x, y, x + size.cx, y + size.cy), run.nLink});
            x += size.cx;
            nLineHeight = std::max<int>(nLineHeight, size.cy);
        }
        y += nLineHeight + 2;
    }
    // linkFont must be out of the device context before its destructor deletes the font.
    pDC->SelectObject(hOldFont);
}

BOOL CHtmlView::GetLinkRect(int nLink, RECT* pRect) const
{
    // A link split over several runs has several places; the first one drawn is returned, and
    // *pRect is left alone when none matches.
    for (const LinkPlace& place : m_linkPlaces) {
        if (place.nLink == nLink) {
            *pRect = place.rect;
            return TRUE;
        }
    }
    return FALSE;
}

void CHtmlView::OnLButtonUp(UINT nFlags, CPoint point)
{
    for (const LinkPlace& place : m_linkPlaces) {
        if (place.rect.PtInRect(point)) {
            // FollowLink runs event overrides that may change m_linkPlaces, so the loop must not
            // go on after it.
            FollowLink(place.nLink);
            return;
        }
    }
    CView::OnLButtonUp(nFlags, point);
}

void CHtmlView::FollowLink(int nLink)
{
    // A copy, so that the address stays valid if an override of the events below leads to the page
    // being replaced.
    const HtmlLink link = m_page.GetLinks()[nLink];
    if (!link.strTarget.IsEmpty()) {
        BOOL bCancel = FALSE;
        OnNewWindow2(link.strURL, &bCancel);
        if (bCancel)
            return;
    }
    Navigate2(link.strURL);
}

void CHtmlView::OnBeforeNavigate2(const char*, DWORD, const char*, CByteArray&, const char*, BOOL*) {}
void CHtmlView::OnNavigateComplete2(const char*) {}
void CHtmlView::OnDocumentComplete(const char*) {}
void CHtmlView::OnNewWindow2(const char*, BOOL*) {}
void CHtmlView::OnNavigateError(const char*, const char*, DWORD, BOOL*) {}
