// The ini reader over arbitrary files; a value written must read back.
#include "rules/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

std::string ScratchPath()
{
    // The process id keeps fuzzers running in parallel from overwriting each other's file;
    // /dev/shm is held in memory on Linux.
    return "/dev/shm/vmbq-ini-fuzz-" + std::to_string(getpid()) + ".ini";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const std::string path = ScratchPath();
    if (FILE* pFile = std::fopen(path.c_str(), "wb")) {
        std::fwrite(pData, 1, nSize, pFile);
        std::fclose(pFile);
    } else {
        return 0;
    }
    // The file is closed by now, so its buffered bytes are flushed before the reader looks for
    // them.
    CIniFile ini(path);
    ini.ReadString("Card", "Chair0", "");
    ini.ReadInt("GAMESET", "MusicCount", 0);
    ini.ReadString("", "", "-");
    // Comes after the reads, which therefore see the input unaltered. A refused write is accepted.
    if (ini.WriteString("Card", "Chair1", "1,2,3") && ini.ReadString("Card", "Chair1", "") != "1,2,3")
        __builtin_trap();
    return 0;
}
