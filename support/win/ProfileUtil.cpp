/*
 * Converts GBK arguments to UTF-16 for the Windows profile functions, and for text values converts
 * the result back and enforces a byte limit.
 */
#include "support/win/ProfileUtil.h"

#include "platform/mfc/win/TextConv.h"
#include "support/Log.h"

#include <windows.h>

#include <vector>

CString ReadProfileText(const char* pszFile, const char* pszSection, const char* pszKey,
                        const char* pszDefault, int nMaxBytes)
{
    // Room for every GBK byte as one UTF-16 unit, and one more to see a value
    // that does not fit.
    std::vector<wchar_t> value(static_cast<size_t>(nMaxBytes) + 2);
    const DWORD n = GetPrivateProfileStringW(GbkToWide(pszSection).c_str(), GbkToWide(pszKey).c_str(),
                                             GbkToWide(pszDefault).c_str(), value.data(),
                                             static_cast<DWORD>(value.size()), GbkToWide(pszFile).c_str());
    const CString text = WideToGbk(value.data(), static_cast<int>(n));
    // With nMaxBytes 10 the buffer has 12 units: a value of 10 units passes, while a longer one
    // gives n = 11, cut or not, and is refused. The second test catches Chinese text, where six
    // characters are 6 units but 12 bytes.
    if (n + 1 < value.size() && text.GetLength() <= nMaxBytes)
        return text;
    ZkmLog("[%s] %s of %s is longer than %d bytes and is ignored", pszSection, pszKey, pszFile, nMaxBytes);
    // The default is returned whole, even when it is itself longer than nMaxBytes.
    return CString(pszDefault);
}

int ReadProfileInt(const char* pszFile, const char* pszSection, const char* pszKey, int nDefault)
{
    // The function returns an unsigned number; the cast turns a negative default such as -1 back
    // into -1.
    return static_cast<int>(GetPrivateProfileIntW(GbkToWide(pszSection).c_str(), GbkToWide(pszKey).c_str(),
                                                  nDefault, GbkToWide(pszFile).c_str()));
}

BOOL WriteProfileText(const char* pszFile, const char* pszSection, const char* pszKey,
                      const char* pszValue)
{
    return WritePrivateProfileStringW(GbkToWide(pszSection).c_str(), GbkToWide(pszKey).c_str(),
                                      GbkToWide(pszValue).c_str(), GbkToWide(pszFile).c_str());
}
