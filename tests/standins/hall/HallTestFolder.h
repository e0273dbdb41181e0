#pragma once
// A folder of the test's own under the working folder, as an absolute GBK
// path with its trailing backslash (the profile functions take a bare name
// for a file of the Windows folder). Files of an earlier run stay; a test
// that reads a file back writes it first.

#include "platform/mfc/win/TextConv.h"

#include <windows.h>

#include <string>

inline std::string MakeTestFolder(const char* pszName)
{
    wchar_t full[MAX_PATH];
    GetFullPathNameW(GbkToWide(pszName).c_str(), MAX_PATH, full, nullptr);
    CreateDirectoryW(full, nullptr);
    return std::string(WideToGbk(full)) + "\\";
}
