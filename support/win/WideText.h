#pragma once
// GBK <-> UTF-16 at the Win32 calls of the support library.

#include <string>

std::wstring GbkToUtf16(const char* text);
std::string Utf16ToGbk(const wchar_t* text);
