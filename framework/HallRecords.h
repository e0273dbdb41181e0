#pragma once
// The records the game hall exchanges with the client, window-free.
//
//   layouts        UserRecord, RoomInfo, TableInfo, TableLeaveBlock, HallReport
//   copy-data      the kinds of the hall's WM_COPYDATA blocks
//   readers        DecipherHallPayload, ReadUserRecord, ReadTableLeaveBlock:
//                  everything from the hall is checked before use
//   CHallRecords   the room, table, players and watchers of this run
//
// All integers are 32-bit little-endian (both builds run on x86-64, so the
// structs are the bytes of the blocks); texts are NUL-terminated GBK in fixed
// fields. Fields the client does not read belong to the hall and are kept
// as they came.

#include <cstddef>
#include <cstdint>
#include <vector>

// [SECTION] layouts

enum {
    HALL_PLAYERS = 8,    // player records, index = chair
    HALL_WATCHERS = 64,  // watcher records
    USER_FLAG_HIGHLIGHTED = 1 << 12,
    ROOM_FLAG_SILVER = 1 << 2,
    ROOM_FLAG_NO_AUTO_PENG = 1 << 3,
    ROOM_FLAG_NO_EXIT = 1 << 14,
};

// One player or watcher; a user id of 0 marks a free record.
struct UserRecord {
    int32_t nUserId;
    uint32_t dwFlags;
    uint8_t abHall8[12];
    char szName[32];
    char szNickName[20];
    int32_t nPortraitId;
    uint8_t abHall76[4];
    int32_t nSilver;
    int32_t nBonus;          // a further count updated with the scores
    char szLevel[16];
    int32_t nScore;
    int32_t anStatistics[9];
    int32_t nChair;          // a watcher's: the chair he watches
    int32_t bLookOn;
    uint8_t abHall152[8];
    int32_t bFriend;
    int32_t bUnwelcome;
    int32_t bKnown;
    uint8_t abHall172[20];
    char szWatchedName[32];  // filled in by the client for a watcher
    uint8_t abHall224[96];
};

struct RoomInfo {
    uint8_t abHall0[12];
    int32_t nRoomNo;
    uint32_t dwFlags;
    char szGameName[64];
    char szWebBase[64];
    char szNoticeBase[64];
    char szRoomName[64];
    uint8_t abHall276[4];
    int32_t nNoticeSeconds;
    uint8_t abHall284[8];
    int32_t nOptionA;
    int32_t nOptionB;
    uint8_t abHall300[4];
    int32_t nOptionC;
    int32_t nOptionD;
    int32_t nOptionE;
    int32_t nOptionF;
    uint8_t abHall320[124];
};

struct TableInfo {
    uint8_t abHall0[8];
    int32_t nPlayerCount;
    int32_t nWatcherCount;
    uint8_t abHall16[160];
};

// Copy-data kind 6: a user left the table.
struct TableLeaveBlock {
    uint32_t dwHallWnd;
    int32_t nUserId;
    int32_t nTableNo;
    int32_t nChair;
};

// What the client reports to the hall (copy-data kind 2, or 5 after a
// connection lost in play). Words not named are 0.
struct HallReport {
    uint32_t dwMainWnd;      // 0 while there is no main window
    int32_t nUserId;
    int32_t nTableNo;
    int32_t nChair;
    int32_t nServerMajor;    // 0 unless the server reported a newer version
    int32_t bLookOn;
    int32_t bDisconnectedInPlay;
    int32_t nGameId;
    int32_t nServerMinor;    // 0 unless newer
    int32_t anZero[38];
};

static_assert(sizeof(UserRecord) == 320 && offsetof(UserRecord, szName) == 20 &&
                  offsetof(UserRecord, nPortraitId) == 72 && offsetof(UserRecord, szLevel) == 88 &&
                  offsetof(UserRecord, nScore) == 104 && offsetof(UserRecord, nChair) == 144 &&
                  offsetof(UserRecord, bFriend) == 160 && offsetof(UserRecord, szWatchedName) == 192,
              "UserRecord layout");
static_assert(sizeof(RoomInfo) == 444 && offsetof(RoomInfo, szGameName) == 20 &&
                  offsetof(RoomInfo, szRoomName) == 212 && offsetof(RoomInfo, nNoticeSeconds) == 280 &&
                  offsetof(RoomInfo, nOptionA) == 292 && offsetof(RoomInfo, nOptionC) == 304 &&
                  offsetof(RoomInfo, nOptionF) == 316,
              "RoomInfo layout");
static_assert(sizeof(TableInfo) == 176 && offsetof(TableInfo, nPlayerCount) == 8, "TableInfo layout");
static_assert(sizeof(TableLeaveBlock) == 16, "TableLeaveBlock layout");
static_assert(sizeof(HallReport) == 188 && offsetof(HallReport, nServerMinor) == 32, "HallReport layout");

// [SECTION] copy-data

// COPYDATASTRUCT.dwData of the blocks between hall and client. The hall's
// payloads are AES-enciphered with the hall copy-data key, no stage header,
// their length a multiple of 16; the report goes as it is.
enum HallCopyKind : uint32_t {
    HALL_COPY_ENTER_GAME = 1,    // RoomInfo, TableInfo, players, watchers
    HALL_COPY_REPORT = 2,        // HallReport
    HALL_COPY_WATCHER = 4,       // one watcher UserRecord
    HALL_COPY_REPORT_LOST = 5,   // HallReport after a connection lost in play
    HALL_COPY_TABLE_LEAVE = 6,   // TableLeaveBlock
    HALL_COPY_USER_DETAILS = 7,  // one UserRecord to show
};

// Bytes of the enter data for the counts of a table.
inline size_t EnterGameDataSize(int nPlayers, int nWatchers)
{
    return sizeof(RoomInfo) + sizeof(TableInfo) + (size_t(nPlayers) + size_t(nWatchers)) * sizeof(UserRecord);
}

// [SECTION] readers

// Deciphers a copy-data payload with the hall copy-data key block (its first
// 16 bytes are the AES-128 key) into *pOut, as long as the payload. 0, with a
// log line, for an empty payload or one whose length is not a multiple of 16.
int DecipherHallPayload(const uint8_t* pHallKeyBlock, const void* pPayload, size_t nLength,
                        std::vector<uint8_t>* pOut);

// Reads one user record from a block of nLength bytes (padding behind it is
// allowed). 0, with a log line, when the block is short, a text the client
// reads has no NUL in its field, or the chair is outside 0..HALL_PLAYERS-1.
int ReadUserRecord(const void* pData, size_t nLength, UserRecord* pOut);

// Reads a table-leave block; 0, with a log line, when it is short.
int ReadTableLeaveBlock(const void* pData, size_t nLength, TableLeaveBlock* pOut);

// [SECTION] CHallRecords

// The hall's records of this run: the room, the table, 8 player records
// (index = chair) and 64 watcher records. Look-ups search players first.
class CHallRecords {
public:
    CHallRecords();

    // Checks and stores copy-data kind 1 for the own user (user id, chair and
    // watcher flag of the command line). The block must hold its counts
    // (players at most 8, watchers at most 64), every record must read, the
    // player of index i must sit in chair i, and the own record must be
    // there with the own chair and watcher flag. A refused block leaves the
    // records as they were; a log line says why. Returns 1 or 0.
    int SetEnterGameData(const void* pData, size_t nLength, int nOwnUserId, int nOwnChair, int bLookOn);

    // Stores a watcher in the first free watcher record: its index, or -1
    // when all are taken.
    int AddWatcher(const UserRecord& record);
    // Frees the watcher record of the user; 1 when there was one.
    int RemoveWatcher(int nUserId);

    UserRecord* FindUser(int nUserId);
    const UserRecord* FindUser(int nUserId) const;
    // 1 when no player record holds the id and a watcher record does.
    int IsWatcherId(int nUserId) const;
    // "name[second name]" when the second name is not empty, else the name;
    // empty for an unknown user. pszOut holds USER_FULL_NAME bytes.
    enum { USER_FULL_NAME = 32 + 20 + 2 };
    void GetUserFullName(int nUserId, char* pszOut) const;

    const RoomInfo& GetRoom() const { return m_room; }
    const TableInfo& GetTable() const { return m_table; }
    const UserRecord& GetPlayer(int nChair) const { return m_players[nChair]; }
    const UserRecord& GetWatcher(int nIndex) const { return m_watchers[nIndex]; }

private:
    RoomInfo m_room;
    TableInfo m_table;
    UserRecord m_players[HALL_PLAYERS];
    UserRecord m_watchers[HALL_WATCHERS];
};

// The copy-data kind of a report: 5 after a connection lost in play, else 2.
inline uint32_t HallReportKind(const HallReport& report)
{
    return report.bDisconnectedInPlay ? HALL_COPY_REPORT_LOST : HALL_COPY_REPORT;
}
