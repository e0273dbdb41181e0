#include "support/LogFile.h"

#include <windows.h>

#include <string>

void LogFileSystemTime(LogTime* pTime)
{
    SYSTEMTIME local;
    GetLocalTime(&local);
    *pTime = {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

// The folder of the running executable with its trailing backslash, or ""
// when the module path does not fit.
static std::wstring ProgramFolder()
{
    wchar_t szPath[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return std::wstring();
    std::wstring path(szPath, n);
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

// Log file names are made of an ASCII base name and digits; anything else is
// refused rather than guessed at.
static bool WidenAscii(const char* pszName, std::wstring& wide)
{
    for (const char* p = pszName; *p; ++p) {
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
        wide += static_cast<wchar_t>(*p);
    }
    return true;
}

int LogFileAppendInProgramFolder(const char* pszName, const void* pData, size_t nSize)
{
    std::wstring path = ProgramFolder();
    if (path.empty() || !WidenAscii(pszName, path))
        return 0;
    HANDLE hFile = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return 0;
    DWORD nWritten = 0;
    BOOL bOk = WriteFile(hFile, pData, static_cast<DWORD>(nSize), &nWritten, nullptr);
    CloseHandle(hFile);
    return bOk && nWritten == nSize ? 1 : 0;
}
