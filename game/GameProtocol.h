// The four-colour game's requests and notifications as they travel between
// the client and the game server: ids, body sizes and byte layouts (int32
// little-endian fields; bytes not named are 0). Window-free, so both sides
// can share it. Every request body starts with the framework's RequestHead;
// the replies use the framework's codes (10 success, 210050 a claim accepted
// with the answer to follow as a notification, 1010 failed; 10100 is the
// client's own code for a request it could not make).
#pragma once

#include "framework/FrameworkProtocol.h"

#include <cstddef>
#include <cstdint>

// --- ids ------------------------------------------------------------------------
enum : uint32_t {
    // requests of the game connection
    GAME_REQ_DISCARD = 221080,
    GAME_REQ_WINDOW_OVER = 229000,   // the claims window ran out at the client
    GAME_REQ_PENG = 229025,
    GAME_REQ_PASS = 229005,
    GAME_REQ_CHI = 229030,
    GAME_REQ_GANG = 229045,          // three copies held
    GAME_REQ_GANG_ON_PENG = 229049,  // the other copies lie in the own peng
    GAME_REQ_HU = 229080,
    GAME_REQ_SEE_CARDS = 221050,
    GAME_REQ_ANSWER_SEE_CARDS = 221052,
    GAME_REQ_CARD = 400008,          // ask for the next card
    GAME_REQ_GAME_DATA = 229510,
    GAME_REQ_EXIT = 400006,
    GAME_REQ_ANSWER_EXIT = 400007,

    // notifications of the game
    GAME_NOTIFY_PLAYER_STARTED = 201160,  // body: RequestHead of the player who pressed start
    GAME_NOTIFY_START = 211040,         // body: GameSnapshot, the first 2704 bytes of a StartInfo
    GAME_NOTIFY_RESULT = 211080,        // body: RoundResult
    GAME_NOTIFY_SEE_CARDS_ASKED = 221050,   // body: UserNotice of the asking user
    GAME_NOTIFY_SEE_CARDS_ANSWER = 221160,  // body: AnswerBody (decider, asker, allow)
    GAME_NOTIFY_CARD_DISCARDED = 221170,    // a card leaves the chair's hand, open to claims
    GAME_NOTIFY_OWN_HAND = 221200,
    GAME_NOTIFY_CARD_TURNED = 229160,
    GAME_NOTIFY_PASS = 229165,
    GAME_NOTIFY_PENG = 229185,
    GAME_NOTIFY_CHI = 229190,
    GAME_NOTIFY_GANG = 229195,
    GAME_NOTIFY_GANG_ON_PENG = 229199,
    GAME_NOTIFY_GAME_DATA = 229500,
    GAME_NOTIFY_EXIT_REQUEST = 400006,  // body: ExitRequestBody of the requester
    GAME_NOTIFY_EXIT_REPLY = 400007,    // body: AnswerBody (answerer, requester, agree)
    GAME_NOTIFY_CARD_GIVEN = 400008,
};

// Kinds of game data (request 229510, notification 229500).
enum : int32_t {
    GAME_DATA_PLAYER_BACK = 19840324,
    GAME_DATA_PLAYER_DROPPED = 19840325,
    GAME_DATA_AUTO_PLAY = 19840326,
    GAME_DATA_CONNECTION_LOST = 19840327,
    GAME_DATA_PING = 19840329,
    GAME_DATA_STALL = 19840330,
    GAME_DATA_ONLINE_LIST = 19840331,
    GAME_DATA_PONG = 19840332,
};

// --- the table's users ------------------------------------------------------------

// The four chairs of a table: the human in his chair, robots in the others,
// with user ids ROBOT_USER_ID_BASE + chair, or a base further on (in steps of
// four) when the human's id is one of those. The hall seats the same users.
constexpr int TABLE_CHAIRS = 4;
constexpr int ROBOT_USER_ID_BASE = 10000;

inline int TableUserId(int nHumanChair, int nHumanUserId, int nChair)
{
    if (nChair == nHumanChair)
        return nHumanUserId;
    int nBase = ROBOT_USER_ID_BASE;
    while (nHumanUserId >= nBase && nHumanUserId < nBase + TABLE_CHAIRS)
        nBase += TABLE_CHAIRS;
    return nBase + nChair;
}

// --- request bodies ----------------------------------------------------------------

// 221080: 104 + 4 n bytes (the client sends n = 1).
struct DiscardRequestBody {
    RequestHead head;
    int32_t nZero16;
    int32_t nTableNumber;
    int32_t nChair;
    int32_t nUserId;
    char szMachineId[32];
    int32_t anReserved64[4];
    int32_t nDiscardFlag;       // 1
    int32_t anReserved84[4];
    int32_t nCardCount;
    // nCardCount card ids follow
};
constexpr uint32_t DISCARD_REQUEST_MIN = 104;

// 229000: 96 bytes.
struct WindowOverRequestBody {
    RequestHead head;
    int32_t nZero16;
    int32_t nTableNumber;
    int32_t nChair;
    int32_t nUserId;
    int32_t anReserved32[16];
};

// 229025 peng, 229030 chi, 229045 / 229049 gang: 64 bytes.
struct ClaimRequestBody {
    RequestHead head;
    int32_t nOwner;             // the chair whose card is open to claims
    int32_t nCard;
    int32_t anCards[3];         // the claimant's cards (peng: two and -1)
    int32_t nMeldType;          // chi: 7 or 8
    int32_t anReserved40[6];
};

// 229005 pass: 40 bytes.
struct PassRequestBody {
    RequestHead head;
    int32_t nOwner;
    int32_t nCard;
    int32_t anReserved24[4];
};

// 229080 hu: 48 bytes.
struct HuRequestBody {
    RequestHead head;
    int32_t nOwner;
    int32_t nCard;
    int32_t anReserved24[6];    // +24 is 0
};

// 221050 ask to see the cards of the others: the head and 16 zero bytes.
using SeeCardsRequestBody = TableRequest;

// 221052 answer to a see-cards request, 400007 answer to an exit request:
// 40 bytes. The notifications 221160 and 400007 carry the same layout, the
// head's user being the one who answered.
struct AnswerBody {
    RequestHead head;
    int32_t nUserId;            // the user who asked
    int32_t nAnswer;            // 1 allow / agree, 0 refuse
    int32_t anReserved24[4];
};

// 400006 ask to leave a running game: 80 bytes; the notification 400006
// carries the same layout, the head's user being the requester.
struct ExitRequestBody {
    RequestHead head;
    char szReason[64];          // NUL-terminated
};

// 400008 ask for a card: 24 bytes.
struct CardRequestBody {
    RequestHead head;
    int32_t nCard;              // the card open to claims
    int32_t nReserved20;
};

// 229510 game data: 40 + n bytes, n at most 256.
struct GameDataRequestBody {
    RequestHead head;
    int32_t nKind;
    int32_t nMinusOne;
    int32_t nGameId;
    int32_t nZero28;
    int32_t bNeedEcho;
    uint8_t anLength[2];        // n, 16-bit little-endian
    uint8_t anReserved38[2];
    // n bytes of data follow
};
constexpr uint32_t GAME_DATA_MAX = 256;

// --- notification bodies --------------------------------------------------------------

// 229160 card turned up from the wall: 44 bytes.
struct CardTurnedNotifyBody {
    int32_t nChair;
    int32_t nCard;
    int32_t nReserved8;
    int32_t anOperation[4];     // operation bits of chairs 0..3
    int32_t anReserved28[4];
};

// 221170 card discarded: 84 + 4 n bytes.
struct CardDiscardedNotifyBody {
    int32_t nReserved0;
    int32_t nChair;
    int32_t anReserved8[4];
    int32_t anOperation[4];
    int32_t anReserved40[10];
    int32_t nCardCount;         // 1
    int32_t anCards[1];
};

// 221200 own hand: 12 + 4 n bytes.
struct OwnHandNotifyBody {
    int32_t nReserved0;
    int32_t nChair;
    int32_t nCardCount;
    int32_t anCards[21];
};

// 229185 peng, 229190 chi, 229195 / 229199 gang: 64 bytes.
struct MeldNotifyBody {
    int32_t anReserved0[3];
    int32_t nClaimer;
    int32_t nGiver;
    int32_t anCards[4];         // the claimed card first (peng and chi: three, then 0)
    int32_t nMeldType;          // chi: 7 or 8
    int32_t anReserved40[6];
};

// 400008 card given to a chair that asked for it: 24 bytes.
struct CardGivenNotifyBody {
    int32_t anReserved0[3];
    int32_t nChair;
    int32_t nCard;
    int32_t nFlag;              // 0: the card is settled, else it joins the hand
};

// 211000 a player left the table (the framework's notification; the game
// reads its body): 28 bytes read.
struct PlayerLeftNotice {
    int32_t nReserved0;
    int32_t nChair;
    int32_t bForced;            // he left a running game
    int32_t anReserved12[2];
    int32_t nScoreChange;
    int32_t nSilverChange;
};

// 229500 game data: the chair at +12, the kind at +24, then from +38 the
// data as ints (unaligned).
constexpr uint32_t GAME_DATA_NOTIFY_CHAIR = 12;
constexpr uint32_t GAME_DATA_NOTIFY_KIND = 24;
constexpr uint32_t GAME_DATA_NOTIFY_DATA = 38;

static_assert(sizeof(DiscardRequestBody) == DISCARD_REQUEST_MIN && offsetof(DiscardRequestBody, nDiscardFlag) == 80 &&
                  offsetof(DiscardRequestBody, nCardCount) == 100,
              "discard request");
static_assert(sizeof(WindowOverRequestBody) == 96, "window-over request");
static_assert(sizeof(ClaimRequestBody) == 64 && offsetof(ClaimRequestBody, nMeldType) == 36, "claim request");
static_assert(sizeof(PassRequestBody) == 40 && sizeof(HuRequestBody) == 48, "pass and hu requests");
static_assert(sizeof(SeeCardsRequestBody) == 32 && sizeof(AnswerBody) == 40 && offsetof(AnswerBody, nAnswer) == 20,
              "see-cards and answer bodies");
static_assert(sizeof(ExitRequestBody) == 80 && offsetof(ExitRequestBody, szReason) == 16, "exit request");
static_assert(sizeof(PlayerLeftNotice) == 28 && offsetof(PlayerLeftNotice, nScoreChange) == 20, "player left");
static_assert(sizeof(CardGivenNotifyBody) == 24 && offsetof(CardGivenNotifyBody, nChair) == 12, "card given");
static_assert(sizeof(CardRequestBody) == 24, "card request");
static_assert(sizeof(GameDataRequestBody) == 40 && offsetof(GameDataRequestBody, anLength) == 36, "game data request");
static_assert(sizeof(CardTurnedNotifyBody) == 44 && offsetof(CardTurnedNotifyBody, anOperation) == 12,
              "card turned");
static_assert(sizeof(CardDiscardedNotifyBody) == 88 && offsetof(CardDiscardedNotifyBody, anOperation) == 24 &&
                  offsetof(CardDiscardedNotifyBody, nCardCount) == 80,
              "card discarded");
static_assert(offsetof(OwnHandNotifyBody, anCards) == 12, "own hand");
static_assert(sizeof(MeldNotifyBody) == 64 && offsetof(MeldNotifyBody, nClaimer) == 12 &&
                  offsetof(MeldNotifyBody, anCards) == 20 && offsetof(MeldNotifyBody, nMeldType) == 36,
              "meld");
