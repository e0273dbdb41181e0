// CFixHtmlView: a browser view that can refuse navigation to hosts outside a
// list, and navigates with post data and extra headers. CHtmlCtrl makes it a
// child control in place of a dialog's static.
//
// The host list is a file of 64-byte records, each enciphered on its own
// with AES-128 (ECB) and holding one host name ended by a zero byte. File
// and key are deployment data handed in by SetHostList; no key is built in.
// While the filter is off (the default) every address is allowed and the
// file is never read.
#pragma once

#include "platform/browser/HtmlView.h"

class CFixHtmlView : public CHtmlView {
    DECLARE_DYNAMIC(CFixHtmlView)
public:
    static constexpr int HOST_KEY_BYTES = 16;
    static constexpr int HOST_RECORD_BYTES = 64;

    void EnableFilter(BOOL bOn) { m_bFilterOn = bOn; }
    // The enciphered host-list file and its 16-byte key.
    void SetHostList(const char* pszFile, const BYTE* pKey);

    // pPostData with nPostLength 0 counts as a string.
    void NavigateEx(const char* pszURL, DWORD dwFlags = 0, const char* pszTargetFrameName = nullptr,
                    const char* pszHeaders = nullptr, const char* pPostData = nullptr,
                    DWORD nPostLength = 0);

    // An address is allowed when its host (after an "http://" prefix, up to
    // the first '/') is listed, or the host without its first label is, or
    // its last two labels are; "javascript:" addresses are always allowed.
    virtual BOOL IsUrlAllowed(const char* pszURL);
    // Reads the host list, lower-cased, into list; returns its count (0 when
    // the file cannot be opened).
    virtual int LoadAllowedHosts(CStringList& list);

    void OnBeforeNavigate2(const char* lpszURL, DWORD nFlags, const char* lpszTargetFrameName,
                           CByteArray& baPostedData, const char* lpszHeaders,
                           BOOL* pbCancel) override;

private:
    BOOL m_bFilterOn = FALSE;
    CString m_strHostListFile;
    BYTE m_hostKey[HOST_KEY_BYTES] = {};
};

class CHtmlCtrl : public CFixHtmlView {
public:
    // Replaces the parent's control nID (a static) with this control, at its
    // place and with its id; FALSE when there is no such control.
    BOOL CreateFromStatic(UINT nID, CWnd* pParent);

protected:
    // A member of its parent, never deleted with its window.
    void PostNcDestroy() override {}
    void OnDestroy() { CWnd::OnDestroy(); }
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
    {
        return CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    }
    DECLARE_MESSAGE_MAP()
};
