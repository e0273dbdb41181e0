/*
 * Converts NUL-terminated text between GBK and UTF-16 with two calls each way, the first for the
 * length and the second for the text.
 */
#include "support/win/WideText.h"

#include <windows.h>

namespace {
const UINT kGbkCodePage = 936;
}

std::wstring GbkToUtf16(const char* text)
{
    const int len = MultiByteToWideChar(kGbkCodePage, 0, text, -1, nullptr, 0);
    // The length includes the NUL, so 1 means empty text and 0 a failure; both give an empty
    // string.
    if (len <= 1)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(len), L'\0');
    MultiByteToWideChar(kGbkCodePage, 0, text, -1, &wide[0], len);
    // Drops the NUL that the call wrote as the last character.
    wide.resize(static_cast<size_t>(len - 1));
    return wide;
}

std::string Utf16ToGbk(const wchar_t* text)
{
    const int len = WideCharToMultiByte(kGbkCodePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (len <= 1)
        return std::string();
    std::string gbk(static_cast<size_t>(len), '\0');
    WideCharToMultiByte(kGbkCodePage, 0, text, -1, &gbk[0], len, nullptr, nullptr);
    gbk.resize(static_cast<size_t>(len - 1));
    return gbk;
}
