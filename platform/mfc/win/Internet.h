// CInternetSession and CHttpFile over WinINet: open an address and read its
// body in pieces. Failures are results, not exceptions: OpenURL answers null
// and GetLastError() says why. Addresses and headers are GBK.
#pragma once

#include <windows.h>
#include <wininet.h>

class CHttpFile {
public:
    ~CHttpFile() { Close(); }
    CHttpFile(const CHttpFile&) = delete;
    CHttpFile& operator=(const CHttpFile&) = delete;

    // Bytes read into lpBuf, at most nCount; 0 at the end of the body or on
    // an error (GetLastError() non-zero).
    UINT Read(void* lpBuf, UINT nCount);
    // The HTTP status code (200 ...), or FALSE when the answer has none.
    BOOL QueryInfoStatusCode(DWORD& dwStatusCode) const;
    void Close();

private:
    friend class CInternetSession;
    explicit CHttpFile(HINTERNET hFile) : m_hFile(hFile) {}
    HINTERNET m_hFile;
};

class CInternetSession {
public:
    // pstrAgent null: the application's name. dwAccessType: the
    // INTERNET_OPEN_TYPE_* of the system's proxy settings by default.
    explicit CInternetSession(const char* pstrAgent = nullptr, DWORD_PTR dwContext = 1,
                              DWORD dwAccessType = INTERNET_OPEN_TYPE_PRECONFIG);
    ~CInternetSession() { Close(); }
    CInternetSession(const CInternetSession&) = delete;
    CInternetSession& operator=(const CInternetSession&) = delete;

    // The opened address, which the caller deletes; null on failure. dwFlags
    // are WinINet's INTERNET_FLAG_* (INTERNET_FLAG_TRANSFER_BINARY ...).
    CHttpFile* OpenURL(const char* pstrURL, DWORD_PTR dwContext = 1,
                       DWORD dwFlags = INTERNET_FLAG_TRANSFER_ASCII,
                       const char* pstrHeaders = nullptr);
    void Close();

private:
    HINTERNET m_hSession = nullptr;
    DWORD_PTR m_dwContext;
};
