/*
 * Takes the hall's copy-data blocks from raw bytes to the records the client works with. A payload
 * is first deciphered into a byte vector, then a reader checks lengths, counts, text ends and
 * chairs on a copy, and only a block that passes reaches the caller or CHallRecords. Each refusal
 * writes a log line and returns 0. CHallRecords keeps players and watchers in fixed arrays where
 * user id 0 means a free slot, so look-ups by id have to exclude 0. Player slots are indexed by
 * chair; watcher slots are filled wherever one is free.
 */
#include "framework/HallRecords.h"

#include "framework/FrameworkProtocol.h"
#include "net/AesStage.h"
#include "support/Log.h"

#include <cstdio>
#include <cstring>

namespace {

// The reason a record from the hall cannot be used, or null.
const char* CheckUserRecord(const UserRecord& record)
{
    // These texts are later read as C strings, so each needs its NUL inside its own field;
    // otherwise a read would run on into the next field.
    if (!IsTerminated(record.szName, sizeof record.szName) ||
        !IsTerminated(record.szNickName, sizeof record.szNickName) ||
        !IsTerminated(record.szLevel, sizeof record.szLevel))
        return "a name without its end";
    // The chair serves as an index into the player records, and CHallRecords::GetPlayer does not
    // test it. For a watcher it is the chair he watches, so the same range holds.
    if (record.nChair < 0 || record.nChair >= HALL_PLAYERS)
        return "chair out of range";
    return nullptr;
}

const char* CheckRoom(const RoomInfo& room)
{
    if (!IsTerminated(room.szGameName, sizeof room.szGameName) ||
        !IsTerminated(room.szWebBase, sizeof room.szWebBase) ||
        !IsTerminated(room.szNoticeBase, sizeof room.szNoticeBase) ||
        !IsTerminated(room.szRoomName, sizeof room.szRoomName))
        return "room text without its end";
    return nullptr;
}

// The room, table and records of a kind-1 block, checked before anything is
// stored.
struct EnterGameData {
    RoomInfo room;
    TableInfo table;
    UserRecord players[HALL_PLAYERS];
    UserRecord watchers[HALL_WATCHERS];
};

// Fills *pOut step by step and returns the reason for a refusal, or null. After a refusal *pOut
// may be half filled, so callers must drop it.
const char* ReadEnterGameData(const uint8_t* pData, size_t nLength, EnterGameData* pOut)
{
    // The two fixed parts take 444 + 176 = 620 bytes and must be there before the counts in
    // TableInfo can be read.
    if (nLength < sizeof(RoomInfo) + sizeof(TableInfo))
        return "block too short";
    std::memcpy(&pOut->room, pData, sizeof pOut->room);
    std::memcpy(&pOut->table, pData + sizeof pOut->room, sizeof pOut->table);
    const int nPlayers = pOut->table.nPlayerCount;
    const int nWatchers = pOut->table.nWatcherCount;
    // The range test comes before the size calculation: a negative count would turn into a huge
    // size_t there, and one too large would write past the arrays below.
    if (nPlayers < 0 || nPlayers > HALL_PLAYERS || nWatchers < 0 || nWatchers > HALL_WATCHERS)
        return "counts out of range";
    // With 2 players and 1 watcher the block needs 620 + 3 * 320 = 1580 bytes. A longer block
    // passes, since enciphered payloads are padded to a multiple of 16, here 1584.
    if (nLength < EnterGameDataSize(nPlayers, nWatchers))
        return "block shorter than its counts";
    if (const char* pszWhy = CheckRoom(pOut->room))
        return pszWhy;
    const uint8_t* p = pData + sizeof(RoomInfo) + sizeof(TableInfo);
    // Slots beyond the counts must have user id 0, as that marks them free for look-ups and
    // AddWatcher.
    std::memset(pOut->players, 0, sizeof pOut->players);
    std::memset(pOut->watchers, 0, sizeof pOut->watchers);
    for (int i = 0; i < nPlayers + nWatchers; ++i, p += sizeof(UserRecord)) {
        // The records follow each other without a gap, players first: with 2 players, record 2
        // goes to watchers[0].
        UserRecord& record = i < nPlayers ? pOut->players[i] : pOut->watchers[i - nPlayers];
        std::memcpy(&record, p, sizeof record);
        if (const char* pszWhy = CheckUserRecord(record))
            return pszWhy;
        // Look-ups by chair use the array index, so index and nChair must agree. The rule holds
        // for watchers in no way, as several may watch one chair.
        if (i < nPlayers && record.nChair != i)
            return "player not in his chair";
    }
    return nullptr;
}

// The array is taken by reference, so its length comes from the type. Id 0 would match the first
// free record; callers rule it out before they use the result.
template <class Record, size_t N>
Record* FindIn(Record (&records)[N], int nUserId)
{
    for (Record& record : records)
        if (record.nUserId == nUserId)
            return &record;
    return nullptr;
}

}  // namespace

int DecipherHallPayload(const uint8_t* pHallKeyBlock, const void* pPayload, size_t nLength,
                        std::vector<uint8_t>* pOut)
{
    pOut->clear();
    // The upper limit also keeps the length within what the casts to uint32_t below can hold.
    if (!pPayload || nLength == 0 || nLength % 16 != 0 || nLength > CODEC_MAX_LENGTH) {
        ZkmLog("hall block refused: %u bytes cannot be deciphered", unsigned(nLength));
        return 0;
    }
    pOut->resize(nLength);
    uint32_t nOut = 0;
    // The output must be exactly as long as the input: padding is not stripped here, which is why
    // the readers accept extra bytes at the end.
    if (!CAesStage().Process(pHallKeyBlock, 128, static_cast<const uint8_t*>(pPayload), uint32_t(nLength),
                             pOut->data(), nOut, CODEC_MODE_AES | STAGE_FLAG_DECODE) ||
        nOut != nLength) {
        ZkmLog("hall block refused: the cipher failed");
        // Drops whatever the cipher wrote before it failed, so the caller finds an empty vector
        // along with the 0.
        pOut->clear();
        return 0;
    }
    return 1;
}

int ReadUserRecord(const void* pData, size_t nLength, UserRecord* pOut)
{
    if (!pData || nLength < sizeof(UserRecord)) {
        ZkmLog("hall user record refused: %u bytes", unsigned(nLength));
        return 0;
    }
    // The record is checked in a local copy, so *pOut keeps its old contents when the block is
    // refused.
    UserRecord record;
    std::memcpy(&record, pData, sizeof record);
    if (const char* pszWhy = CheckUserRecord(record)) {
        ZkmLog("hall user record of user %d refused: %s", record.nUserId, pszWhy);
        return 0;
    }
    *pOut = record;
    return 1;
}

// Only the length decides: the block holds no text, and its numbers are handed on as they came.
int ReadTableLeaveBlock(const void* pData, size_t nLength, TableLeaveBlock* pOut)
{
    if (!pData || nLength < sizeof(TableLeaveBlock)) {
        ZkmLog("hall table-leave block refused: %u bytes", unsigned(nLength));
        return 0;
    }
    std::memcpy(pOut, pData, sizeof *pOut);
    return 1;
}

// All-zero records are free records, so look-ups find nobody until enter data is stored.
CHallRecords::CHallRecords()
{
    std::memset(&m_room, 0, sizeof m_room);
    std::memset(&m_table, 0, sizeof m_table);
    std::memset(m_players, 0, sizeof m_players);
    std::memset(m_watchers, 0, sizeof m_watchers);
}

int CHallRecords::SetEnterGameData(const void* pData, size_t nLength, int nOwnUserId, int nOwnChair,
                                   int bLookOn)
{
    // Everything is read into this local first, so a refusal at any point leaves the members
    // untouched. It takes 620 + 72 * 320 = 23660 bytes of stack.
    EnterGameData data;
    const char* pszWhy = pData ? ReadEnterGameData(static_cast<const uint8_t*>(pData), nLength, &data)
                               : "no block";
    const UserRecord* pOwn = nullptr;
    if (!pszWhy) {
        pOwn = FindIn(data.players, nOwnUserId);
        if (!pOwn)
            pOwn = FindIn(data.watchers, nOwnUserId);
        // An own id of 0 may have matched a free record above, so it is refused here whatever was
        // found.
        if (nOwnUserId == 0 || !pOwn)
            pszWhy = "own user missing";
        else if ((pOwn->bLookOn != 0) != (bLookOn != 0) || pOwn->nChair != nOwnChair)
            pszWhy = "own chair or watcher flag differs";
    }
    if (pszWhy) {
        ZkmLog("hall enter data refused (%u bytes): %s", unsigned(nLength), pszWhy);
        return 0;
    }
    // From here nothing can fail. Both arrays are replaced whole, so watchers added since the last
    // enter data are gone unless the new block names them.
    m_room = data.room;
    m_table = data.table;
    std::memcpy(m_players, data.players, sizeof m_players);
    std::memcpy(m_watchers, data.watchers, sizeof m_watchers);
    return 1;
}

// Records never move to close gaps, so the returned index stays good until that user is removed or
// new enter data is stored.
int CHallRecords::AddWatcher(const UserRecord& record)
{
    for (int i = 0; i < HALL_WATCHERS; ++i) {
        if (m_watchers[i].nUserId == 0) {
            m_watchers[i] = record;
            return i;
        }
    }
    return -1;
}

int CHallRecords::RemoveWatcher(int nUserId)
{
    UserRecord* pRecord = nUserId ? FindIn(m_watchers, nUserId) : nullptr;
    if (!pRecord)
        return 0;
    // Zeroing sets the user id to 0, which frees the slot for AddWatcher; the other watchers keep
    // their indices.
    std::memset(pRecord, 0, sizeof *pRecord);
    return 1;
}

UserRecord* CHallRecords::FindUser(int nUserId)
{
    // Shares the const search. Casting const away is allowed because this overload runs on a
    // non-const object.
    return const_cast<UserRecord*>(static_cast<const CHallRecords*>(this)->FindUser(nUserId));
}

const UserRecord* CHallRecords::FindUser(int nUserId) const
{
    // Without this test id 0 would return the first free record as if it were a user.
    if (nUserId == 0)
        return nullptr;
    const UserRecord* pRecord = FindIn(m_players, nUserId);
    return pRecord ? pRecord : FindIn(m_watchers, nUserId);
}

int CHallRecords::IsWatcherId(int nUserId) const
{
    const UserRecord* pRecord = FindUser(nUserId);
    // FindUser does not say which array it found the user in; the address does. A user with a
    // player record therefore counts as a player even if a watcher record has the same id.
    return pRecord && pRecord >= m_watchers && pRecord < m_watchers + HALL_WATCHERS ? 1 : 0;
}

// The longest result is 31 + 1 + 19 + 1 characters and the NUL, 53 bytes, which fits the 54 of
// USER_FULL_NAME.
void CHallRecords::GetUserFullName(int nUserId, char* pszOut) const
{
    pszOut[0] = '\0';
    if (const UserRecord* pRecord = FindUser(nUserId)) {
        if (pRecord->szNickName[0])
            std::snprintf(pszOut, USER_FULL_NAME, "%s[%s]", pRecord->szName, pRecord->szNickName);
        else
            std::snprintf(pszOut, USER_FULL_NAME, "%s", pRecord->szName);
    }
}
