#pragma once
// The framework's requests, replies and notifications as they travel between
// the client and the game server: ids, result codes and body layouts. Window-
// free and header-only, so a table host can share it.
//
//   ids and codes        request ids, reply codes, notification ids
//   request bodies       RequestHead and the bodies the client sends
//   reply bodies         VersionReply
//   notification bodies  ScoreEntry and the notices the server pushes
//   helpers              ReadBody / CutGbkText
//
// Every integer is 32-bit little-endian (both builds run on x86-64, so the
// structs are the wire bytes); texts are NUL-terminated GBK in fixed fields.
// A body is read with ReadBody, which refuses one shorter than its struct.

#include <cstddef>
#include <cstdint>
#include <cstring>

// [SECTION] ids and codes

enum FrameworkRequestId : uint32_t {
    REQ_ENTER_GAME = 200110,
    REQ_CHECK_VERSION = 201001,
    REQ_KEEP_ALIVE = 201020,
    REQ_LEAVE_TABLE = 201120,
    REQ_IS_GAME_RUNNING = 201130,
    REQ_FETCH_GAME_DATA = 201140,
    REQ_SEND_START = 201160,
    REQ_201180 = 201180,
    REQ_CALL_USER = 201200,
    REQ_SEND_CHAT = 201210,
};

// Reply codes (the nRequest of a reply) and the connection's own codes.
enum FrameworkReplyCode : uint32_t {
    REPLY_SUCCESS = 10,
    REPLY_NO_OBJECT = 1000,
    REPLY_OBJECT_EXISTS = 1001,
    REPLY_FAILED = 1010,
    REPLY_TIMED_OUT = 1030,       // local: no reply in time
    REPLY_NOT_CONNECTED = 1031,   // local: no connection
    REPLY_UNSUPPORTED = 10000,
    REPLY_SEND_FAILED = 10100,    // local: the request could not be made
    REPLY_ENTERED = 200500,       // enter: the data, if any, is the running game
    REPLY_AUTH_FAILED = 210008,
    REPLY_NOT_READY = 210010,
    REPLY_NO_LOOKON_SEAT = 210020,
    REPLY_GAME_RUNNING = 210030,
    REPLY_CLAIM_ACCEPTED = 210050,
    REPLY_ENTER_FAILED = 210060,   // two codes with one text
    REPLY_ENTER_FAILED2 = 210070,
};

// Notifications the framework handles (the nRequest of a pushed message).
enum FrameworkNotifyId : uint32_t {
    NOTIFY_CALL = 201200,          // CallRequest as the caller sent it
    NOTIFY_CHAT = 201210,          // ChatRequest as the sender sent it
    NOTIFY_PLAYER_LEFT = 211000,   // body read by the game
    NOTIFY_LOOKON_LEAVE = 211020,  // UserNotice
    NOTIFY_HALL_FORWARD = 211025,  // first word goes to the hall
    NOTIFY_SCORES = 211030,        // ScoresHead + count ScoreEntry
    NOTIFY_SILVER_SHORT = 211110,  // UserNotice
    NOTIFY_SCORE_SHORT = 211130,   // UserNotice
    NOTIFY_SCORE_OVER = 211132,    // UserNotice
    NOTIFY_USER_ROUND_LIMIT = 211134,   // UserRoundLimitNotice
    NOTIFY_TABLE_ROUND_LIMIT = 211136,  // TableRoundLimitNotice
    NOTIFY_SERVER_TEXT = 211138,        // ServerTextNotice
};

// Seconds the client waits for the reply to a framework request.
inline int FrameworkRequestTimeout(uint32_t nRequest)
{
    switch (nRequest) {
    case REQ_ENTER_GAME: return 30;
    case REQ_CHECK_VERSION: return 15;
    case REQ_IS_GAME_RUNNING: return 5;
    default: return 10;
    }
}

// [SECTION] request bodies

enum {
    MACHINE_ID_FIELD = 32,  // machine identifier, NUL included
    CHAT_TEXT_FIELD = 62,   // chat text field
    CHAT_TEXT_MAX = 61,     // bytes of chat text sent
};

// The start of most request bodies.
struct RequestHead {
    int32_t nUserId;
    int32_t nRoomId;
    int32_t nTableNo;
    int32_t nChair;
};

// 201130, 201140, 201160.
struct TableRequest {
    RequestHead head;
    int32_t anZero[4];
};

// 200110.
struct EnterRequest {
    int32_t nUserId;
    uint32_t dwUserFlags;
    int32_t nGameId;
    int32_t nRoomId;
    int32_t nTableNo;
    int32_t nChair;
    char szMachineId[MACHINE_ID_FIELD];
    int32_t bLookOn;
    int32_t nScore;
    int32_t nSilver;
    int32_t nBonus;         // the user record's further count
    int32_t nEnterOption;
    uint32_t dwRoomFlags;
    int32_t nRoomOptionB;   // B before A, as the server reads them
    int32_t nRoomOptionA;
    int32_t nRoomOptionC;
    int32_t nRoomOptionD;
    int32_t nRoomOptionE;
    int32_t nRoomOptionF;
    uint8_t abZero[104];
};

// 201120.
struct LeaveRequest {
    int32_t nUserId;        // the leaving user
    int32_t nRoomId;
    int32_t nTableNo;
    int32_t nChair;         // the leaving user's chair
    int32_t bOtherUser;     // 1 when the leaving user is not the sender
    int32_t nOwnTableNo;
    int32_t nOwnChair;
    int32_t nOwnUserId;
    char szMachineId[MACHINE_ID_FIELD];
    uint8_t abZero[32];
};

// 201210, request and notification.
struct ChatRequest {
    RequestHead head;
    char szMachineId[MACHINE_ID_FIELD];
    char szText[CHAT_TEXT_FIELD];
    uint8_t abZero[18];
};

// 201200, request and notification.
struct CallRequest {
    RequestHead head;
    int32_t nCalledUserId;
    int32_t nCalledChair;   // -1 when the called user is not at the table
    int32_t anZero[4];
};

// 201180.
struct ValueRequest {
    RequestHead head;
    int32_t nValue;
    int32_t anZero[4];
};

// 201020.
struct KeepAliveRequest {
    int32_t nUserId;
    int32_t anZero[3];
};

// [SECTION] reply bodies

// Reply data of 201001.
struct VersionReply {
    int32_t nMajor;
    int32_t nMinor;
    int32_t anUnused[5];
};

// [SECTION] notification bodies

struct ScoresHead {
    int32_t nCount;  // ScoreEntry records follow
};

struct ScoreEntry {
    int32_t anUnused0[4];
    int32_t nUserId;
    int32_t nUnused20;
    int32_t nScore;
    int32_t nSilver;
    int32_t nBonus;
    char szLevel[16];
};

// 211020, 211110, 211130, 211132.
struct UserNotice {
    int32_t nUserId;
};

// 211134.
struct UserRoundLimitNotice {
    int32_t nUserId;
    int32_t anUnused[2];
    int32_t nRoundLimit;
};

// 211136.
struct TableRoundLimitNotice {
    int32_t anUnused[2];
    int32_t nRoundLimit;
};

// 211138: the text runs to the end of the body and must end with a NUL there.
struct ServerTextNotice {
    int32_t anUnused[2];
};

static_assert(sizeof(RequestHead) == 16 && sizeof(TableRequest) == 32, "request head");
static_assert(sizeof(EnterRequest) == 208 && offsetof(EnterRequest, szMachineId) == 24 &&
                  offsetof(EnterRequest, bLookOn) == 56 && offsetof(EnterRequest, nEnterOption) == 72 &&
                  offsetof(EnterRequest, nRoomOptionB) == 80 && offsetof(EnterRequest, abZero) == 104,
              "EnterRequest layout");
static_assert(sizeof(LeaveRequest) == 96 && offsetof(LeaveRequest, bOtherUser) == 16 &&
                  offsetof(LeaveRequest, szMachineId) == 32 && offsetof(LeaveRequest, abZero) == 64,
              "LeaveRequest layout");
static_assert(sizeof(ChatRequest) == 128 && offsetof(ChatRequest, szMachineId) == 16 &&
                  offsetof(ChatRequest, szText) == 48,
              "ChatRequest layout");
static_assert(sizeof(CallRequest) == 40 && offsetof(CallRequest, nCalledChair) == 20, "CallRequest");
static_assert(sizeof(ValueRequest) == 36 && sizeof(KeepAliveRequest) == 16, "small requests");
static_assert(sizeof(VersionReply) == 28, "VersionReply");
static_assert(sizeof(ScoreEntry) == 52 && offsetof(ScoreEntry, nUserId) == 16 &&
                  offsetof(ScoreEntry, nScore) == 24 && offsetof(ScoreEntry, szLevel) == 36,
              "ScoreEntry layout");
static_assert(sizeof(UserRoundLimitNotice) == 16 && sizeof(TableRoundLimitNotice) == 12,
              "round limit notices");

// [SECTION] helpers

// Copies the first sizeof(T) bytes of a body into *pOut; false (pOut left
// alone) when the body is shorter.
template <class T>
bool ReadBody(const void* pData, size_t nLength, T* pOut)
{
    if (!pData || nLength < sizeof(T))
        return false;
    std::memcpy(pOut, pData, sizeof(T));
    return true;
}

// true when a NUL ends the text within its field of nField bytes.
inline bool IsTerminated(const char* pszField, size_t nField)
{
    return std::memchr(pszField, '\0', nField) != nullptr;
}

// Copies at most nMaxBytes bytes of the GBK text into pszOut (nMaxBytes + 1
// bytes) and ends it with a NUL. A double-byte character that would not fit
// whole is left out. Returns the bytes copied.
inline size_t CutGbkText(const char* pszText, char* pszOut, size_t nMaxBytes)
{
    size_t n = 0;
    while (pszText[n] != '\0') {
        const unsigned char c = static_cast<unsigned char>(pszText[n]);
        const bool bDouble = c >= 0x81 && c <= 0xFE && pszText[n + 1] != '\0';
        const size_t nChar = bDouble ? 2 : 1;
        if (n + nChar > nMaxBytes)
            break;
        n += nChar;
    }
    std::memcpy(pszOut, pszText, n);
    pszOut[n] = '\0';
    return n;
}

// The entry count of a 211030 body; -1 when the body is shorter than its
// head or than its count says.
inline int CountScoreEntries(const void* pData, size_t nLength)
{
    ScoresHead head;
    if (!ReadBody(pData, nLength, &head) || head.nCount < 0 ||
        static_cast<uint64_t>(head.nCount) * sizeof(ScoreEntry) > nLength - sizeof head)
        return -1;
    return head.nCount;
}

// Entry i of a 211030 body that CountScoreEntries accepted.
inline ScoreEntry GetScoreEntry(const void* pData, int i)
{
    ScoreEntry entry;
    std::memcpy(&entry, static_cast<const uint8_t*>(pData) + sizeof(ScoresHead) + i * sizeof entry,
                sizeof entry);
    return entry;
}

// The text of a 211138 body; null when it is missing or not NUL-terminated
// within the body.
inline const char* ReadServerText(const void* pData, size_t nLength)
{
    if (!pData || nLength <= sizeof(ServerTextNotice))
        return nullptr;
    const char* pszText = static_cast<const char*>(pData) + sizeof(ServerTextNotice);
    return IsTerminated(pszText, nLength - sizeof(ServerTextNotice)) ? pszText : nullptr;
}
