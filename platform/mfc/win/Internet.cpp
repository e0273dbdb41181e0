/*
 * Wraps WinINet handles in two classes. A session opens its handle in the constructor, OpenURL
 * derives a heap-allocated CHttpFile from it, and the caller reads that until Read gives 0. Each
 * object closes its own handle, and a null handle marks one that is closed or a session that
 * failed to open.
 */
#include "platform/mfc/win/Internet.h"

#include "platform/mfc/win/TextConv.h"
#include "platform/mfc/win/WinApp.h"

UINT CHttpFile::Read(void* lpBuf, UINT nCount)
{
    DWORD read = 0;
    if (!m_hFile || !::InternetReadFile(m_hFile, lpBuf, nCount, &read))
        return 0;
    return read;
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& dwStatusCode) const
{
    DWORD size = sizeof(dwStatusCode);
    // HTTP_QUERY_FLAG_NUMBER makes WinINet store a DWORD instead of text. With a null handle the
    // call is skipped and dwStatusCode keeps its old value.
    return m_hFile && ::HttpQueryInfoW(m_hFile, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER,
                                       &dwStatusCode, &size, nullptr);
}

void CHttpFile::Close()
{
    if (m_hFile) {
        ::InternetCloseHandle(m_hFile);
        // Cleared so that the destructor's Close does nothing after an explicit one.
        m_hFile = nullptr;
    }
}

CInternetSession::CInternetSession(const char* pstrAgent, DWORD_PTR dwContext, DWORD dwAccessType)
    : m_dwContext(dwContext)
{
    const std::wstring agent = GbkToWide(pstrAgent ? pstrAgent : AfxGetAppName());
    m_hSession = ::InternetOpenW(agent.c_str(), dwAccessType, nullptr, nullptr, 0);
}

CHttpFile* CInternetSession::OpenURL(const char* pstrURL, DWORD_PTR dwContext, DWORD dwFlags,
                                     const char* pstrHeaders)
{
    if (!m_hSession)
        return nullptr;
    const std::wstring url = GbkToWide(pstrURL);
    const std::wstring headers = GbkToWide(pstrHeaders);
    // A zero dwContext falls back to the session's value; since the default argument is 1, that
    // takes an explicit 0.
    HINTERNET hFile = ::InternetOpenUrlW(m_hSession, url.c_str(),
                                         headers.empty() ? nullptr : headers.c_str(),
                                         static_cast<DWORD>(headers.size()), dwFlags,
                                         dwContext ? dwContext : m_dwContext);
    return hFile ? new CHttpFile(hFile) : nullptr;
}

void CInternetSession::Close()
{
    if (m_hSession) {
        ::InternetCloseHandle(m_hSession);
        m_hSession = nullptr;
    }
}
