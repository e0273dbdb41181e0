#pragma once
// The table as a client reads it from the hall's command line: the '|'
// fields of the line, at least the nine the client needs.

#include "platform/mfc/core/CString.h"
#include "support/StringUtil.h"

#include <windows.h>

#include <cstdlib>
#include <vector>

struct ClientIdentity {
    int nFields;        // 0 when the line is too short
    int nGameId;
    HWND hHall;
    int nUserId;
    int nTableNo;
    int nChair;
    int bLookOn;
};

inline ClientIdentity ParseClientLine(const CString& line)
{
    std::vector<char> text(line.GetLength() + 1);
    CopyStringN(text.data(), line, -1);
    char* fields[30];
    ClientIdentity identity = {};
    const int nFields = SplitFields(text.data(), fields, 30, nullptr);
    if (nFields < 9)
        return identity;
    identity.nFields = nFields;
    identity.nGameId = std::atoi(fields[0]);
    identity.hHall = reinterpret_cast<HWND>(static_cast<intptr_t>(std::atoi(fields[3])));
    identity.nUserId = std::atoi(fields[5]);
    identity.nTableNo = std::atoi(fields[6]);
    identity.nChair = std::atoi(fields[7]);
    identity.bLookOn = std::atoi(fields[8]);
    return identity;
}
