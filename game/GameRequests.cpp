/*
 * Builds each request as a flat byte vector ready for sending: a zeroed body struct gets the head
 * and the operation's values, and its memory is then copied out as it lies. Peng, chi and gang
 * share one claim body and differ in how they fill its card slots and meld type. Discard and
 * game-data requests have a variable length, so their builders go on editing the vector after the
 * struct has been copied. The layout of the body structs is therefore the wire format.
 */
#include "game/GameRequests.h"

#include "rules/FourColorCards.h"
#include "support/StringUtil.h"

#include <cstring>

namespace {

template <class Body>
Body Zeroed(const RequestHead& head)
{
    Body body;
    // Clearing comes before the head is set, so fields that a builder leaves alone go out as 0
    // instead of stack contents.
    std::memset(&body, 0, sizeof body);
    body.head = head;
    return body;
}

template <class Body>
GameRequestBytes BytesOf(const Body& body)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&body);
    return GameRequestBytes(p, p + sizeof body);
}

// The meld type stays 0 here; only MakeChiRequest sets it afterwards.
ClaimRequestBody MakeClaim(const RequestHead& head, int nOwner, int nCard, int nFirst, int nSecond, int nThird)
{
    ClaimRequestBody body = Zeroed<ClaimRequestBody>(head);
    body.nOwner = nOwner;
    body.nCard = nCard;
    body.anCards[0] = nFirst;
    body.anCards[1] = nSecond;
    body.anCards[2] = nThird;
    return body;
}

}  // namespace

GameRequestBytes MakeDiscardRequest(const RequestHead& head, const char* pszMachineId, const int* pCards, int nCount)
{
    // The count is checked before pCards is read; a caller must be ready for an empty vector,
    // which is no request.
    if (nCount < 1 || nCount > kMaxHandCards)
        return {};
    DiscardRequestBody body = Zeroed<DiscardRequestBody>(head);
    body.nTableNumber = head.nTableNo;
    body.nChair = head.nChair;
    body.nUserId = head.nUserId;
    // The length passed is one less than the field, which leaves room for the terminating 0.
    CopyStringN(body.szMachineId, pszMachineId, sizeof body.szMachineId - 1);
    body.nDiscardFlag = 1;
    body.nCardCount = nCount;
    GameRequestBytes bytes = BytesOf(body);
    for (int i = 0; i < nCount; ++i) {
        // The ids follow the struct as 4-byte integers in host byte order, so three cards lengthen
        // the request by 12 bytes.
        const int32_t nCard = pCards[i];
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&nCard);
        bytes.insert(bytes.end(), p, p + sizeof nCard);
    }
    return bytes;
}

GameRequestBytes MakeWindowOverRequest(const RequestHead& head)
{
    WindowOverRequestBody body = Zeroed<WindowOverRequestBody>(head);
    body.nTableNumber = head.nTableNo;
    body.nChair = head.nChair;
    body.nUserId = head.nUserId;
    return BytesOf(body);
}

GameRequestBytes MakePengRequest(const RequestHead& head, int nOwner, int nCard, int nOwnA, int nOwnB)
{
    // Only two own cards belong to a peng; the third slot carries -1 here, but 0 in a chi request.
    return BytesOf(MakeClaim(head, nOwner, nCard, nOwnA, nOwnB, -1));
}

GameRequestBytes MakePassRequest(const RequestHead& head, int nOwner, int nCard)
{
    PassRequestBody body = Zeroed<PassRequestBody>(head);
    body.nOwner = nOwner;
    body.nCard = nCard;
    return BytesOf(body);
}

GameRequestBytes MakeChiRequest(const RequestHead& head, int nOwner, int nCard, int nOwnA, int nOwnB, int nMeldType)
{
    ClaimRequestBody body = MakeClaim(head, nOwner, nCard, nOwnA, nOwnB, 0);
    body.nMeldType = nMeldType;
    return BytesOf(body);
}

GameRequestBytes MakeGangRequest(const RequestHead& head, int nOwner, int nCard, const int (&anOthers)[3])
{
    return BytesOf(MakeClaim(head, nOwner, nCard, anOthers[0], anOthers[1], anOthers[2]));
}

GameRequestBytes MakeHuRequest(const RequestHead& head, int nOwner, int nCard)
{
    HuRequestBody body = Zeroed<HuRequestBody>(head);
    body.nOwner = nOwner;
    body.nCard = nCard;
    return BytesOf(body);
}

GameRequestBytes MakeSeeCardsRequest(const RequestHead& head)
{
    return BytesOf(Zeroed<SeeCardsRequestBody>(head));
}

GameRequestBytes MakeAnswerRequest(const RequestHead& head, int nUserId, int bAnswer)
{
    AnswerBody body = Zeroed<AnswerBody>(head);
    body.nUserId = nUserId;
    body.nAnswer = bAnswer;
    return BytesOf(body);
}

GameRequestBytes MakeCardRequest(const RequestHead& head, int nCard)
{
    CardRequestBody body = Zeroed<CardRequestBody>(head);
    body.nCard = nCard;
    return BytesOf(body);
}

GameRequestBytes MakeGameDataRequest(const RequestHead& head, int nGameId, int nKind, const void* pData,
                                     size_t nLength, int bNeedEcho)
{
    if (nLength > GAME_DATA_MAX)
        nLength = GAME_DATA_MAX;
    GameDataRequestBody body = Zeroed<GameDataRequestBody>(head);
    body.nKind = nKind;
    body.nMinusOne = -1;
    body.nGameId = nGameId;
    body.bNeedEcho = bNeedEcho;
    // The length goes out low byte first: 300 is 0x012C and is stored as 0x2C, 0x01.
    body.anLength[0] = static_cast<uint8_t>(nLength & 0xFF);
    body.anLength[1] = static_cast<uint8_t>(nLength >> 8);
    // The data begins inside the struct's last two bytes.
    GameRequestBytes bytes = BytesOf(body);
    // Cuts the struct's tail off so that the data starts at the offset of anReserved38 and not
    // behind the whole struct.
    bytes.resize(offsetof(GameDataRequestBody, anReserved38));
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    if (nLength)
        bytes.insert(bytes.end(), p, p + nLength);
    // The total is still the full struct plus the data, so the bytes cut off above come back as
    // zeros behind the data.
    bytes.resize(sizeof body + nLength);
    return bytes;
}

GameRequestBytes MakeExitRequest(const RequestHead& head, const char* pszReason)
{
    ExitRequestBody body = Zeroed<ExitRequestBody>(head);
    CutGbkText(pszReason, body.szReason, sizeof body.szReason - 1);
    return BytesOf(body);
}
