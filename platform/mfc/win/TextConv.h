// Conversion between the program's GBK byte strings and the UTF-16 text of
// the Win32 W functions (code page 936), so Chinese shows whatever the
// system's code page is.
#pragma once

#include "platform/mfc/core/CString.h"

#include <string>

std::wstring GbkToWide(const char* text);
std::wstring GbkToWide(const char* text, int length);
CString WideToGbk(const wchar_t* text);
CString WideToGbk(const wchar_t* text, int length);
