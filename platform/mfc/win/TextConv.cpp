/*
 * Converts between GBK bytes and UTF-16 by calling the system twice, first to measure and then to
 * fill. Null, empty and unconvertible input all give an empty string.
 */
#include "platform/mfc/win/TextConv.h"

#include <windows.h>

#include <cstring>

namespace {
const UINT kGbkCodePage = 936;
}

std::wstring GbkToWide(const char* text)
{
    return text ? GbkToWide(text, static_cast<int>(std::strlen(text))) : std::wstring();
}

std::wstring GbkToWide(const char* text, int length)
{
    if (!text || length <= 0)
        return std::wstring();
    // With an explicit length the count includes no terminator, and embedded zeros are converted
    // like other characters.
    const int needed = MultiByteToWideChar(kGbkCodePage, 0, text, length, nullptr, 0);
    if (needed <= 0)
        return std::wstring();
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(kGbkCodePage, 0, text, length, wide.data(), needed);
    return wide;
}

CString WideToGbk(const wchar_t* text)
{
    return text ? WideToGbk(text, static_cast<int>(wcslen(text))) : CString();
}

CString WideToGbk(const wchar_t* text, int length)
{
    if (!text || length <= 0)
        return CString();
    const int needed = WideCharToMultiByte(kGbkCodePage, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return CString();
    CString gbk;
    WideCharToMultiByte(kGbkCodePage, 0, text, length, gbk.GetBufferSetLength(needed), needed,
                        nullptr, nullptr);
    // The length is passed because a search for the terminator would cut the text at an embedded
    // zero.
    gbk.ReleaseBuffer(needed);
    return gbk;
}
