/*
 * Decides which notification ids belong to the game, whether a body can be read without leaving
 * its bounds, and how many bytes of it the animation queue has to keep. The message handler calls
 * the three public functions in that order, and the later ones depend on the earlier:
 * QueuedCopySize reads a count that CheckGameNotifyBody must have accepted. The checks test the
 * length before they read a field, and a count before they use it as a size.
 */
#include "game/GameNotifyBodies.h"

#include "rules/RoundRecords.h"

#include <cstring>

namespace {

bool IsChair(int32_t n) { return n >= 0 && n < kChairCount; }

// True for a count of 0, which lets an empty hand pass.
bool AllCards(const int32_t* pCards, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        if (!IsValidCard(pCards[i]))
            return false;
    return true;
}

// Copied bytewise because offsets such as 38 are not aligned for an int. The caller must have made
// sure that nOffset + 4 bytes exist.
int32_t WordAt(const void* pData, size_t nOffset)
{
    int32_t n;
    std::memcpy(&n, static_cast<const uint8_t*>(pData) + nOffset, sizeof n);
    return n;
}

// Card-list bodies: a count at nCountAt, then that many ids.
bool CheckCardList(const void* pData, size_t nLength, size_t nCountAt, int nMin)
{
    if (nLength < nCountAt + 4)
        return false;
    const int32_t nCount = WordAt(pData, nCountAt);
    // The range is tested before the cast, since a negative count would turn into a huge size_t.
    // With the count at +8, a hand of 13 cards needs 8 + 4 + 4 x 13 = 64 bytes.
    if (nCount < nMin || nCount > kMaxHandCards || nLength < nCountAt + 4 + 4 * size_t(nCount))
        return false;
    int32_t anCards[kMaxHandCards];
    std::memcpy(anCards, static_cast<const uint8_t*>(pData) + nCountAt + 4, 4 * size_t(nCount));
    return AllCards(anCards, nCount);
}

// nCards tells how many of the four id slots count for this kind of meld; the slots after them are
// not looked at.
bool CheckMeld(const void* pData, size_t nLength, int nCards)
{
    MeldNotifyBody body;
    return ReadBody(pData, nLength, &body) && IsChair(body.nClaimer) && IsChair(body.nGiver) &&
           AllCards(body.anCards, nCards);
}

bool CheckGameData(const void* pData, size_t nLength)
{
    if (nLength < GAME_DATA_NOTIFY_DATA)
        return false;
    // Cannot wrap, as shorter bodies were refused above.
    const size_t nData = nLength - GAME_DATA_NOTIFY_DATA;
    switch (WordAt(pData, GAME_DATA_NOTIFY_KIND)) {
    // These two kinds name their chair in the first data word, while auto-play uses the chair word
    // at +12 and still needs 4 bytes of data.
    case GAME_DATA_PLAYER_BACK:
    case GAME_DATA_PLAYER_DROPPED: return nData >= 4 && IsChair(WordAt(pData, GAME_DATA_NOTIFY_DATA));
    case GAME_DATA_AUTO_PLAY: return nData >= 4 && IsChair(WordAt(pData, GAME_DATA_NOTIFY_CHAIR));
    // One word per chair, 16 bytes; the values themselves are not checked.
    case GAME_DATA_ONLINE_LIST: return nData >= 4 * kChairCount;
    // Kinds without a rule here pass, so whoever handles them must check the data size.
    default: return true;
    }
}

}  // namespace

int IsGameNotifyId(uint32_t nId)
{
    switch (nId) {
    case GAME_NOTIFY_PLAYER_STARTED:
    case GAME_NOTIFY_START:
    case GAME_NOTIFY_RESULT:
    case GAME_NOTIFY_SEE_CARDS_ASKED:
    case GAME_NOTIFY_SEE_CARDS_ANSWER:
    case GAME_NOTIFY_CARD_DISCARDED:
    case GAME_NOTIFY_OWN_HAND:
    case GAME_NOTIFY_CARD_TURNED:
    case GAME_NOTIFY_PASS:
    case GAME_NOTIFY_PENG:
    case GAME_NOTIFY_CHI:
    case GAME_NOTIFY_GANG:
    case GAME_NOTIFY_GANG_ON_PENG:
    case GAME_NOTIFY_GAME_DATA:
    case GAME_NOTIFY_EXIT_REQUEST:
    case GAME_NOTIFY_EXIT_REPLY:
    case GAME_NOTIFY_CARD_GIVEN: return 1;
    default: return 0;
    }
}

int CheckGameNotifyBody(uint32_t nId, const void* pData, size_t nLength)
{
    // With the length at 0 the size tests below refuse a null body without touching it.
    if (!pData)
        nLength = 0;
    switch (nId) {
    case GAME_NOTIFY_PLAYER_STARTED: {
        RequestHead start;
        return ReadBody(pData, nLength, &start) && IsChair(start.nChair);
    }
    case GAME_NOTIFY_START: {
        GameSnapshot snapshot;
        // The parsed record is thrown away; the handler reads the body again.
        return ReadGameSnapshot(static_cast<const unsigned char*>(pData), nLength, snapshot);
    }
    case GAME_NOTIFY_RESULT: {
        RoundResult result;
        return ReadRoundResult(static_cast<const unsigned char*>(pData), nLength, result);
    }
    case GAME_NOTIFY_SEE_CARDS_ASKED: return nLength >= sizeof(UserNotice);
    case GAME_NOTIFY_SEE_CARDS_ANSWER:
    // 20 + 4 = 24 bytes are enough: the reserved words behind the answer may be missing and then
    // read as 0.
    case GAME_NOTIFY_EXIT_REPLY: return nLength >= offsetof(AnswerBody, nAnswer) + 4;
    case GAME_NOTIFY_CARD_DISCARDED:
        // The length test comes first so that the chair at +4 can be read. A discard needs at
        // least one card, whereas an own hand may have none.
        return nLength >= offsetof(CardDiscardedNotifyBody, anCards) && IsChair(WordAt(pData, 4)) &&
               CheckCardList(pData, nLength, offsetof(CardDiscardedNotifyBody, nCardCount), 1);
    case GAME_NOTIFY_OWN_HAND:
        return nLength >= offsetof(OwnHandNotifyBody, anCards) && IsChair(WordAt(pData, 4)) &&
               CheckCardList(pData, nLength, offsetof(OwnHandNotifyBody, nCardCount), 0);
    case GAME_NOTIFY_CARD_TURNED: {
        CardTurnedNotifyBody body;
        return ReadBody(pData, nLength, &body) && IsChair(body.nChair) && IsValidCard(body.nCard);
    }
    // Accepted even without a body, because its handler reads nothing from it.
    case GAME_NOTIFY_PASS: return 1;
    case GAME_NOTIFY_PENG: return CheckMeld(pData, nLength, 3);
    case GAME_NOTIFY_CHI: {
        // A chi pair is the claimed card and one held card; a run has three.
        MeldNotifyBody body;
        // The type has to be known first, as it sets how many ids are checked; for a pair the
        // third slot is ignored.
        return ReadBody(pData, nLength, &body) &&
               (body.nMeldType == MELD_CHI_PAIR || body.nMeldType == MELD_CHI_RUN) &&
               CheckMeld(pData, nLength, body.nMeldType == MELD_CHI_PAIR ? 2 : 3);
    }
    case GAME_NOTIFY_GANG:
    case GAME_NOTIFY_GANG_ON_PENG: return CheckMeld(pData, nLength, 4);
    case GAME_NOTIFY_GAME_DATA: return CheckGameData(pData, nLength);
    case GAME_NOTIFY_EXIT_REQUEST: {
        ExitRequestBody body;
        // The reason is passed on as a C string, so its terminator must lie within the 64 bytes.
        return ReadBody(pData, nLength, &body) && IsTerminated(body.szReason, sizeof body.szReason);
    }
    case GAME_NOTIFY_CARD_GIVEN: {
        CardGivenNotifyBody body;
        return ReadBody(pData, nLength, &body) && IsChair(body.nChair) && IsValidCard(body.nCard);
    }
    // An id listed in IsGameNotifyId but missing here is refused, whatever its body.
    default: return 0;
    }
}

size_t QueuedCopySize(uint32_t nId, const void* pData)
{
    switch (nId) {
    case GAME_NOTIFY_CARD_DISCARDED:
        // One card gives 84 + 4 x 1 = 88 bytes; whatever follows the listed cards is not kept.
        return offsetof(CardDiscardedNotifyBody, anCards) +
               4 * size_t(WordAt(pData, offsetof(CardDiscardedNotifyBody, nCardCount)));
    case GAME_NOTIFY_CARD_TURNED: return sizeof(CardTurnedNotifyBody);
    case GAME_NOTIFY_PENG:
    case GAME_NOTIFY_CHI:
    case GAME_NOTIFY_GANG:
    case GAME_NOTIFY_GANG_ON_PENG: return sizeof(MeldNotifyBody);
    case GAME_NOTIFY_CARD_GIVEN: return sizeof(CardGivenNotifyBody);
    // A 0 makes the handler dispatch at once, as for the start, the result, the own hand and a
    // pass.
    default: return 0;
    }
}
