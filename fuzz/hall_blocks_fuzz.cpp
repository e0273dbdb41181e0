// The hall's copy-data blocks: deciphered with a fixed hall key when the
// first byte asks for it, then read as the kind that byte names.
#include "framework/HallRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

const uint8_t kHallKey[128] = {7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

void ReadAsKind(uint8_t kind, const uint8_t* p, size_t n)
{
    CHallRecords records;
    switch (kind % 4) {
    case 0:
        records.SetEnterGameData(p, n, 1001, 0, 0);
        records.SetEnterGameData(p, n, 1004, 3, 1);
        break;
    case 1: {
        UserRecord user;
        if (ReadUserRecord(p, n, &user) && records.AddWatcher(user) >= 0) {
            char szName[CHallRecords::USER_FULL_NAME];
            records.GetUserFullName(user.nUserId, szName);
            records.RemoveWatcher(user.nUserId);
        }
        break;
    }
    case 2: {
        TableLeaveBlock leave;
        ReadTableLeaveBlock(p, n, &leave);
        break;
    }
    default: {
        // A full enter block, then the user look-ups over what it stored.
        if (records.SetEnterGameData(p, n, 1001, 0, 0)) {
            char szName[CHallRecords::USER_FULL_NAME];
            for (int nChair = 0; nChair < HALL_PLAYERS; ++nChair)
                records.GetUserFullName(records.GetPlayer(nChair).nUserId, szName);
        }
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1)
        return 0;
    const uint8_t settings = pData[0];
    ++pData;
    --nSize;
    if (settings & 0x80) {
        std::vector<uint8_t> plain;
        if (DecipherHallPayload(kHallKey, pData, nSize, &plain))
            ReadAsKind(settings, plain.data(), plain.size());
    } else {
        ReadAsKind(settings, pData, nSize);
    }
    return 0;
}
