/*
 * Tests whether a path or pattern exists, finds the executable's folder through /proc, and opens
 * files by their unchanged path.
 */
#include "support/FileUtil.h"

#include "support/StringUtil.h"

#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

int PathExists(const char* path, int wantDirectory)
{
    glob_t matches{};
    int found = 0;
    // Only the first match is examined, and GLOB_NOSORT leaves open which one that is.
    if (glob(path, GLOB_NOSORT | GLOB_NOESCAPE, nullptr, &matches) == 0 && matches.gl_pathc > 0) {
        struct stat info{};
        if (stat(matches.gl_pathv[0], &info) == 0)
            found = (S_ISDIR(info.st_mode) ? 1 : 0) == (wantDirectory ? 1 : 0);
    }
    globfree(&matches);
    return found;
}

int GetExeDir(char* out)
{
    char exe[4096];
    const ssize_t len = readlink("/proc/self/exe", exe, sizeof exe);
    // readlink cuts silently and adds no NUL, so a length equal to the buffer size may be a cut
    // path and is refused.
    if (len <= 0 || len >= static_cast<ssize_t>(sizeof exe)) {
        out[0] = '\0';
        return 0;
    }
    exe[len] = '\0';
    return SplitPathParts(exe, PATH_DRIVE | PATH_DIR, out);
}

std::FILE* OpenFile(const char* path, const char* mode)
{
    return std::fopen(path, mode);
}
