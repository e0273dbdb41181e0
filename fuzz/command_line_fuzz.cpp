// The command line the hall starts the client with; an accepted line must
// come back through the restart line unchanged in every field it keeps.
#include "framework/CommandLine.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string text(reinterpret_cast<const char*>(pData), nSize);
    GameCommandLine line;
    CString strField;
    if (ParseGameCommandLine(text.c_str(), 21407, &line, &strField) != COMMAND_LINE_OK)
        return 0;
    GameCommandLine again;
    const CString restart = BuildRestartCommandLine(line);
    if (ParseGameCommandLine(restart, 21407, &again, &strField) != COMMAND_LINE_OK)
        __builtin_trap();
    if (again.nUserId != line.nUserId || again.nChair != line.nChair || again.nPort != line.nPort ||
        std::strcmp(again.szServer, line.szServer) != 0)
        __builtin_trap();
    return 0;
}
