/*
 * Builds the records about the hall's table from HallSettings alone and keeps nothing between
 * calls, so equal settings give equal records. MakeEnterGameData packs the room, the table and the
 * people at it into one buffer, and FindHallUser makes the same records anew to find an id. All of
 * them are plain structures copied as bytes; EncipherHallPayload turns such bytes into the form
 * that is sent.
 */
#include "standins/hall/HallTable.h"

#include "net/Aes.h"
#include "game/GameProtocol.h"
#include "support/StringUtil.h"

#include <cstdio>
#include <cstring>

namespace {

// A watcher of the hall's chair; the name's field is zeroed, so it stays terminated.
UserRecord MakeWatcherRecord(const HallSettings& settings, int nUserId, const char* pszName)
{
    UserRecord record;
    // The record goes out as raw bytes, so fields not set below, and any padding, must hold zeros
    // rather than leftovers of the stack.
    std::memset(&record, 0, sizeof record);
    record.nUserId = nUserId;
    CopyStringN(record.szName, pszName, int(sizeof record.szName) - 1);
    CopyStringN(record.szLevel, "新手", -1);
    record.nPortraitId = HallPortraitId(settings.nChair);
    record.nChair = settings.nChair;
    record.bLookOn = 1;
    return record;
}

}  // namespace

UserRecord MakeHallPlayer(const HallSettings& settings, int nChair)
{
    UserRecord record;
    std::memset(&record, 0, sizeof record);
    // Goes through HallPlayerId, not nUserId: when the user watches, the chair belongs to
    // nPlayerId.
    record.nUserId = TableUserId(settings.nChair, HallPlayerId(settings), nChair);
    if (nChair == settings.nChair)
        CopyStringN(record.szName, settings.bWatcher ? HALL_PLAYER_NAME : static_cast<const char*>(settings.strName),
                    int(sizeof record.szName) - 1);  // zeroed: stays terminated
    else
        std::snprintf(record.szName, sizeof record.szName, "机器人%d", nChair + 1);
    CopyStringN(record.szLevel, "新手", -1);
    record.nPortraitId = HallPortraitId(nChair);
    record.nChair = nChair;
    return record;
}

UserRecord MakeHallWatcher(const HallSettings& settings, int n)
{
    char szName[32];
    std::snprintf(szName, sizeof szName, "旁观者%d", n + 1);
    return MakeWatcherRecord(settings, HALL_WATCHER_ID_BASE + n, szName);
}

UserRecord MakeHallSelfWatcher(const HallSettings& settings)
{
    return MakeWatcherRecord(settings, settings.nUserId, settings.strName);
}

int FindHallUser(const HallSettings& settings, int nUserId, UserRecord* pOut)
{
    for (int c = 0; c < TABLE_CHAIRS; ++c) {
        const UserRecord player = MakeHallPlayer(settings, c);
        if (player.nUserId == nUserId) {
            *pOut = player;
            return 1;
        }
    }
    // Reached when no chair has the id. The announced watchers, numbered from 90001, are not
    // searched, and a 0 leaves *pOut as it was.
    if (!settings.bWatcher || settings.nUserId != nUserId)
        return 0;
    *pOut = MakeHallSelfWatcher(settings);
    return 1;
}

TableLeaveBlock MakeTableLeave(const HallSettings& settings, HWND hHall, int nChair)
{
    TableLeaveBlock block;
    // Window handles have only 32 significant bits, even in a 64-bit process, so the cast loses
    // nothing.
    block.dwHallWnd = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hHall));
    block.nUserId = TableUserId(settings.nChair, HallPlayerId(settings), nChair);
    block.nTableNo = settings.nTableNo;
    block.nChair = nChair;
    return block;
}

std::vector<uint8_t> MakeEnterGameData(const HallSettings& settings)
{
    RoomInfo room;
    std::memset(&room, 0, sizeof room);
    room.nRoomNo = HALL_ROOM_NO;
    room.dwFlags = settings.dwRoomFlags;
    CopyStringN(room.szGameName, HALL_CAPTION, -1);
    CopyStringN(room.szRoomName, "本地房间", -1);
    // Without a web base both addresses stay empty and the notice interval stays 0 from the
    // memset.
    if (!settings.strWeb.IsEmpty()) {
        CopyStringN(room.szWebBase, settings.strWeb, -1);
        CopyStringN(room.szNoticeBase, settings.strWeb, -1);
        room.nNoticeSeconds = HALL_NOTICE_SECONDS;
    }
    TableInfo table;
    std::memset(&table, 0, sizeof table);
    table.nPlayerCount = TABLE_CHAIRS;
    // The counts size the buffer, so they must match the records copied below: four players, and a
    // fifth record when the user watches.
    table.nWatcherCount = settings.bWatcher ? 1 : 0;

    std::vector<uint8_t> data(EnterGameDataSize(table.nPlayerCount, table.nWatcherCount));
    uint8_t* p = data.data();
    std::memcpy(p, &room, sizeof room);
    std::memcpy(p + sizeof room, &table, sizeof table);
    p += sizeof room + sizeof table;
    for (int c = 0; c < TABLE_CHAIRS; ++c, p += sizeof(UserRecord)) {
        const UserRecord player = MakeHallPlayer(settings, c);
        std::memcpy(p, &player, sizeof player);
    }
    // p now stands just behind the last player, where the buffer has room only if nWatcherCount
    // was 1.
    if (settings.bWatcher) {
        const UserRecord self = MakeHallSelfWatcher(settings);
        std::memcpy(p, &self, sizeof self);
    }
    return data;
}

int EncipherHallPayload(const uint8_t* pHallKeyBlock, const void* pData, size_t n, std::vector<uint8_t>* pOut)
{
    // Cleared first, so a caller that gets 0 finds no bytes of an earlier payload.
    pOut->clear();
    CAes aes;
    if (!pData || n == 0 || !aes.SetKey(pHallKeyBlock, 128))
        return 0;
    // Zero bytes up to the next whole block; the client keeps the length of
    // its records and ignores what follows them.
    pOut->assign(static_cast<const uint8_t*>(pData), static_cast<const uint8_t*>(pData) + n);
    // Rounds up to a multiple of 16: 20 bytes become 32, while 32 stay 32 with no extra block.
    // resize fills the new bytes with zeros.
    pOut->resize((n + 15) & ~size_t(15));
    // Each block is enciphered in place and by itself; nothing is carried from one block to the
    // next.
    for (size_t i = 0; i < pOut->size(); i += 16)
        aes.EncryptBlock(pOut->data() + i, pOut->data() + i);
    return 1;
}
