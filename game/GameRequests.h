#pragma once
// The bodies of the game's requests, built from the request head (own user
// id, room id, table number, own chair) and the operation's values. Window-
// free; bytes not named are 0.

#include "game/GameProtocol.h"

#include <cstddef>
#include <vector>

using GameRequestBytes = std::vector<uint8_t>;

// 221080; nCount ids from pCards, 1 <= nCount <= kMaxHandCards (empty bytes
// for any other count).
GameRequestBytes MakeDiscardRequest(const RequestHead& head, const char* pszMachineId, const int* pCards, int nCount);
// 229000.
GameRequestBytes MakeWindowOverRequest(const RequestHead& head);
// 229025: the two own cards of the open card's piece.
GameRequestBytes MakePengRequest(const RequestHead& head, int nOwner, int nCard, int nOwnA, int nOwnB);
// 229005.
GameRequestBytes MakePassRequest(const RequestHead& head, int nOwner, int nCard);
// 229030: the two own cards and the chi form (7 or 8).
GameRequestBytes MakeChiRequest(const RequestHead& head, int nOwner, int nCard, int nOwnA, int nOwnB, int nMeldType);
// 229045 / 229049: the three other copies of the card's piece.
GameRequestBytes MakeGangRequest(const RequestHead& head, int nOwner, int nCard, const int (&anOthers)[3]);
// 229080.
GameRequestBytes MakeHuRequest(const RequestHead& head, int nOwner, int nCard);
// 221050.
GameRequestBytes MakeSeeCardsRequest(const RequestHead& head);
// 221052 and 400007: the user who asked and the answer.
GameRequestBytes MakeAnswerRequest(const RequestHead& head, int nUserId, int bAnswer);
// 400008.
GameRequestBytes MakeCardRequest(const RequestHead& head, int nCard);
// 229510; at most GAME_DATA_MAX bytes of data (the caller cuts longer data).
GameRequestBytes MakeGameDataRequest(const RequestHead& head, int nGameId, int nKind, const void* pData,
                                     size_t nLength, int bNeedEcho);
// 400006; the reason is cut to whole characters within its field.
GameRequestBytes MakeExitRequest(const RequestHead& head, const char* pszReason);
