/*
 * Supplies the local time for the log and appends blocks to a file beside the executable, opening
 * and closing it for each block.
 */
#include "support/LogFile.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

void LogFileSystemTime(LogTime* pTime)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // tm counts years from 1900 and months from 0, hence the additions below.
    localtime_r(&now, &local);
    *pTime = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
              local.tm_hour,        local.tm_min,     local.tm_sec};
}

// The folder of the running executable with its trailing '/', or "" when the
// executable's path is unknown.
static std::string ProgramFolder()
{
    char szPath[4096];
    ssize_t n = readlink("/proc/self/exe", szPath, sizeof szPath - 1);
    if (n <= 0)
        return std::string();
    std::string path(szPath, static_cast<size_t>(n));
    // For /opt/app/run this gives /opt/app/; the + 1 keeps the slash.
    return path.substr(0, path.rfind('/') + 1);
}

int LogFileAppendInProgramFolder(const char* pszName, const void* pData, size_t nSize)
{
    std::string folder = ProgramFolder();
    if (folder.empty())
        return 0;
    std::FILE* pFile = std::fopen((folder + pszName).c_str(), "ab");
    if (!pFile)
        return 0;
    size_t nWritten = std::fwrite(pData, 1, nSize, pFile);
    // fclose writes out what is still buffered, so its result counts too. It stands first in the
    // condition so that the file is closed even after a short write.
    return std::fclose(pFile) == 0 && nWritten == nSize ? 1 : 0;
}
