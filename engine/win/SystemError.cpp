/*
 * Shows the calling thread's last Win32 error in a message box that blocks until it is closed,
 * with the text assembled in GBK and widened for display.
 */
#include "engine/win/SystemError.h"

#include "platform/mfc/win/TextConv.h"

#include <windows.h>

void ShowSystemError(const char* pszWhat)
{
    // Read before anything else, since later system calls may overwrite it.
    DWORD nError = GetLastError();
    wchar_t* pszSystem = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, nError, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                   reinterpret_cast<wchar_t*>(&pszSystem), 0, nullptr);
    CString strText;
    strText.Format("%s 由于以下错误而失败: %s", pszWhat,
                   pszSystem ? WideToGbk(pszSystem).GetString() : "");
    // FormatMessageW allocated this text; if it failed the pointer is still null, which LocalFree
    // accepts.
    LocalFree(pszSystem);
    MessageBoxW(nullptr, GbkToWide(strText).c_str(), GbkToWide("错误").c_str(), MB_OK | MB_ICONERROR);
}
