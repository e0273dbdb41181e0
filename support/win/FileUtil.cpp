/*
 * Takes GBK paths, converts them to UTF-16 for the wide Windows calls, and returns the
 * executable's folder as GBK.
 */
#include "support/FileUtil.h"

#include "platform/mfc/win/TextConv.h"
#include "support/StringUtil.h"

#include <windows.h>

int PathExists(const char* path, int wantDirectory)
{
    WIN32_FIND_DATAW match;
    // The last part of the path may hold wildcards; only the first match decides the result.
    HANDLE search = FindFirstFileW(GbkToWide(path).c_str(), &match);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(search);
    const bool isDirectory = (match.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return isDirectory == (wantDirectory != 0) ? 1 : 0;
}

int GetExeDir(char* out)
{
    out[0] = '\0';
    wchar_t wide[32768];
    const DWORD len = GetModuleFileNameW(nullptr, wide, sizeof wide / sizeof wide[0]);
    // A length equal to the buffer size means the path was cut, so it is refused; out is already
    // empty by then.
    if (len == 0 || len >= sizeof wide / sizeof wide[0])
        return 0;
    return SplitPathParts(WideToGbk(wide, static_cast<int>(len)), PATH_DRIVE | PATH_DIR, out);
}

std::FILE* OpenFile(const char* path, const char* mode)
{
    return _wfopen(GbkToWide(path).c_str(), GbkToWide(mode).c_str());
}
