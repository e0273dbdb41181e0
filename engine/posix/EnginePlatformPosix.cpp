/*
 * Carries out the engine's platform calls with POSIX and the C library. File calls convert their
 * path through ToPosixPath first, time comes from the monotonic clock, and message boxes become
 * lines on stderr. Cursor calls and the quit request have no effect, while EndEngineProcess really
 * ends the process.
 */
#include "engine/EnginePlatform.h"

#include "engine/EngineSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

std::string QueryExePath()
{
    char szPath[4096];
    // readlink adds no terminating zero, so the string is built from the returned length. Failure
    // gives an empty string.
    ssize_t nLen = readlink("/proc/self/exe", szPath, sizeof(szPath));
    return nLen > 0 ? std::string(szPath, static_cast<size_t>(nLen)) : std::string();
}

// Engine paths use "\\"; this side of the boundary wants "/".
static std::string ToPosixPath(const char* pszPath)
{
    std::string strPath(pszPath);
    // The second byte of a GBK character can equal a backslash, so a plain byte-by-byte
    // replacement would damage such names.
    ReplaceSeparatorsGBK(&strPath[0], '\\', '/');
    return strPath;
}

FILE* OpenEngineFile(const char* pszPath, const char* pszMode)
{
    return fopen(ToPosixPath(pszPath).c_str(), pszMode);
}

int EnginePathExists(const char* pszPath)
{
    struct stat st;
    return stat(ToPosixPath(pszPath).c_str(), &st) == 0 ? 1 : 0;
}

int DeleteEngineFile(const char* pszPath)
{
    return unlink(ToPosixPath(pszPath).c_str()) == 0 ? 1 : 0;
}

uint32_t QueryMillisecondClock()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The cast keeps the low 32 bits, so the value wraps to 0 after about 49.7 days. Measure spans
    // by unsigned subtraction, which survives one wrap.
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000);
}

void ShowEngineMessageBox(const char* pszText, const char* pszCaption)
{
    fprintf(stderr, "%s: %s\n", pszCaption ? pszCaption : "", pszText);
}

void* LoadEngineCursor(const char*)
{
    return nullptr;  // cursors are a window-system resource; there is none here
}

void* LoadEngineSystemCursor(int)
{
    return nullptr;
}

void SetEngineCursor(void*)
{
}

void PostEngineQuit()
{
    // No message loop on this side.
}

void EndEngineProcess(int nExitCode)
{
    exit(nExitCode);
}
