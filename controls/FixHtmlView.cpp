/*
 * Decides whether a browser control may open an address, using host names kept in an enciphered
 * file. With the filter on, OnBeforeNavigate2 asks IsUrlAllowed, which has LoadAllowedHosts read
 * and decipher the file anew when it needs the list. Nothing is cached, so a changed file takes
 * effect at the next check. SetHostList must supply the file and key before the filter is of use.
 */
#include "controls/FixHtmlView.h"

#include "net/AesStage.h"
#include "net/CodecStage.h"
#include "platform/mfc/win/TextConv.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CFixHtmlView, CHtmlView)

BEGIN_MESSAGE_MAP(CHtmlCtrl, CFixHtmlView)
    ON_WM_DESTROY()
    ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

namespace {

BOOL ListHolds(const CStringList& list, const CString& host)
{
    // The comparison is exact, which is why both the list and the host are lower-cased beforehand.
    return list.Find(host) != nullptr;
}

} // namespace

void CFixHtmlView::SetHostList(const char* pszFile, const BYTE* pKey)
{
    m_strHostListFile = pszFile;
    // Copies exactly 16 bytes, so pKey must point to at least that many and need not outlive the
    // call.
    memcpy(m_hostKey, pKey, HOST_KEY_BYTES);
}

void CFixHtmlView::NavigateEx(const char* pszURL, DWORD dwFlags, const char* pszTargetFrameName,
                              const char* pszHeaders, const char* pPostData, DWORD nPostLength)
{
    if (pPostData && nPostLength == 0)
        nPostLength = static_cast<DWORD>(strlen(pPostData));
    Navigate2(pszURL, dwFlags, pszTargetFrameName, pszHeaders, pPostData, nPostLength);
}

BOOL CFixHtmlView::IsUrlAllowed(const char* pszURL)
{
    CString host(pszURL ? pszURL : "");
    if (host.Left(7).CompareNoCase("http://") == 0)
        host = host.Mid(7);
    const int nSlash = host.Find('/');
    if (nSlash >= 0)
        host = host.Left(nSlash);
    // Covers a null or empty address and one with nothing before the first slash.
    if (host.IsEmpty())
        return FALSE;
    if (host.Left(11).CompareNoCase("javascript:") == 0)
        return TRUE;

    CStringList hosts;
    // A list that is missing or empty allows no host.
    if (LoadAllowedHosts(hosts) == 0)
        return FALSE;
    host.MakeLower();
    if (ListHolds(hosts, host))
        return TRUE;
    const int nFirstDot = host.Find('.');
    if (nFirstDot < 0)
        return FALSE;
    // For a.b.c.d this tries b.c.d, and the last step below tries c.d.
    if (ListHolds(hosts, host.Mid(nFirstDot + 1)))
        return TRUE;
    const int nLastDot = host.ReverseFind('.');
    const int nCut = host.Left(nLastDot).ReverseFind('.');
    // A host of just two labels has no earlier dot, so it is looked up whole.
    return ListHolds(hosts, nCut < 0 ? host : host.Mid(nCut + 1));
}

int CFixHtmlView::LoadAllowedHosts(CStringList& list)
{
    HANDLE hFile = ::CreateFileW(GbkToWide(m_strHostListFile).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return 0;
    CAesStage aes;
    BYTE record[HOST_RECORD_BYTES];
    BYTE plain[HOST_RECORD_BYTES];
    DWORD dwRead = 0;
    // At the end of the file ReadFile succeeds with 0 bytes, so the length test ends the loop; it
    // also drops a shorter last record.
    while (::ReadFile(hFile, record, sizeof(record), &dwRead, nullptr) &&
           dwRead == sizeof(record)) {
        uint32_t nOut = 0;
        // A record that cannot be deciphered ends the reading, and the hosts found before it stay
        // in the list.
        if (!aes.Process(m_hostKey, 128, record, sizeof(record), plain, nOut,
                         CODEC_MODE_AES | STAGE_FLAG_DECODE))
            break;
        const void* pEnd = memchr(plain, 0, sizeof(plain));
        // A name without a closing zero fills the whole record, and the explicit length keeps
        // CString from reading beyond it.
        const int nLength = pEnd ? static_cast<int>(static_cast<const BYTE*>(pEnd) - plain)
                                 : HOST_RECORD_BYTES;
        CString host(reinterpret_cast<const char*>(plain), nLength);
        list.AddTail(host.MakeLower());
    }
    ::CloseHandle(hFile);
    return static_cast<int>(list.GetCount());
}

void CFixHtmlView::OnBeforeNavigate2(const char* lpszURL, DWORD nFlags,
                                     const char* lpszTargetFrameName, CByteArray& baPostedData,
                                     const char* lpszHeaders, BOOL* pbCancel)
{
    if (!m_bFilterOn || IsUrlAllowed(lpszURL)) {
        CHtmlView::OnBeforeNavigate2(lpszURL, nFlags, lpszTargetFrameName, baPostedData,
                                     lpszHeaders, pbCancel);
        return;
    }
    *pbCancel = TRUE;
}

BOOL CHtmlCtrl::CreateFromStatic(UINT nID, CWnd* pParent)
{
    // The static's rectangle is read before the static is destroyed, then turned from screen into
    // parent coordinates, as a child window needs. If there is no such control, nothing has been
    // changed.
    HWND hStatic = ::GetDlgItem(pParent->GetSafeHwnd(), static_cast<int>(nID));
    if (!hStatic)
        return FALSE;
    CRect rect;
    ::GetWindowRect(hStatic, &rect);
    pParent->ScreenToClient(&rect);
    ::DestroyWindow(hStatic);
    return Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, pParent, nID);
}
