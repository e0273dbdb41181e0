// Linked into every fuzz target. Refused inputs write log lines, and millions
// of runs would fill the disk with them (and spend their time opening the
// file): the targets log under a day whose file is a folder, so every line
// is dropped at once.
#include "support/LogFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace {

void DroppedDay(LogTime* pTime)
{
    *pTime = { 1999, 1, 1, 0, 0, 0 };
}

struct DropLogLines {
    DropLogLines()
    {
        char szExe[PATH_MAX];
        const ssize_t n = readlink("/proc/self/exe", szExe, sizeof szExe - 1);
        if (n <= 0)
            return;
        std::string folder(szExe, static_cast<size_t>(n));
        folder.erase(folder.rfind('/') + 1);
        mkdir((folder + "Game19990101.log").c_str(), 0755);
        LogFileSetClock(DroppedDay);
    }
} g_dropLogLines;

} // namespace
