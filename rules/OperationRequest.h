#pragma once
// A claim, discard or hu request as the rules chain reads it: the request body
// of the game connection copied into a full-size record, so no check reads
// past a short body.

#include <cstddef>
#include <cstdint>

constexpr int REQUEST_CARD_LIST = 64;

struct OperationRequest
{
    int32_t anHead[3];          // +0   user id, room id, table number
    int32_t nChair;             // +12  the requesting chair
    int32_t nOtherChair;        // +16  the chair the card came from
    int32_t nCard;              // +20
    int32_t anCards[3];         // +24  the claimant's cards; hu kind (+24) and rob kind (+28)
    int32_t nKind;              // +36  gang kind, or the chi meld type
    int32_t anReserved40[10];   // +40
    int32_t nDiscardFlag;       // +80  1 in a discard request
    int32_t anReserved84[4];    // +84
    int32_t nCardCount;         // +100 cards in the list
    int32_t anCardList[REQUEST_CARD_LIST];  // +104

    // A request with every card field -1 and every other field 0.
    static OperationRequest Empty();
    // Copies a request body of nSize bytes over Empty(); bytes past the record
    // are ignored. A card count outside 0..64 is clamped.
    static OperationRequest FromBody(const void* pBody, size_t nSize);
    int HuKind() const { return anCards[0]; }
    int RobKind() const { return anCards[1]; }
};
static_assert(sizeof(OperationRequest) == 360, "request layout");
