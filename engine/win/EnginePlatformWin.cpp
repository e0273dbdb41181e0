/*
 * Carries out the engine's platform calls with the wide Win32 API. Engine strings are GBK, so
 * paths and messages are widened on the way in and the executable's path is turned back into GBK
 * on the way out, independent of the system's code page.
 */
#include "engine/EnginePlatform.h"

#include "platform/mfc/win/TextConv.h"

#include <windows.h>

std::string QueryExePath()
{
    wchar_t szPath[MAX_PATH];
    DWORD nLen = GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    // A return equal to the buffer size means the path was cut, so it is treated as a failure.
    if (nLen == 0 || nLen >= MAX_PATH)
        return std::string();
    return WideToGbk(szPath, static_cast<int>(nLen)).str();
}

FILE* OpenEngineFile(const char* pszPath, const char* pszMode)
{
    return _wfopen(GbkToWide(pszPath).c_str(), GbkToWide(pszMode).c_str());
}

int EnginePathExists(const char* pszPath)
{
    // The search finds folders as well as files. It also takes wildcards, and a path ending in a
    // backslash is not found.
    WIN32_FIND_DATAW data;
    HANDLE hFind = FindFirstFileW(GbkToWide(pszPath).c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(hFind);
    return 1;
}

int DeleteEngineFile(const char* pszPath)
{
    return DeleteFileW(GbkToWide(pszPath).c_str()) ? 1 : 0;
}

uint32_t QueryMillisecondClock()
{
    // Wraps to 0 after about 49.7 days, like any 32-bit millisecond count.
    return GetTickCount();
}

void ShowEngineMessageBox(const char* pszText, const char* pszCaption)
{
    MessageBoxW(nullptr, GbkToWide(pszText).c_str(), pszCaption ? GbkToWide(pszCaption).c_str() : nullptr,
                MB_OK | MB_ICONERROR);
}

void* LoadEngineCursor(const char* pszPath)
{
    return LoadCursorFromFileW(GbkToWide(pszPath).c_str());
}

void* LoadEngineSystemCursor(int nId)
{
    return LoadCursorW(nullptr, MAKEINTRESOURCEW(nId));
}

void SetEngineCursor(void* hCursor)
{
    SetCursor(static_cast<HCURSOR>(hCursor));
}

void PostEngineQuit()
{
    // Only queues the quit message; the caller goes on running until its message loop reads it.
    PostQuitMessage(0);
}

void EndEngineProcess(int nExitCode)
{
    ExitProcess(static_cast<UINT>(nExitCode));
}
