#pragma once
// The table scene as the game's message handler drives it: one operation per
// game notification, each given the body the handler has already checked
// (chairs 0..3, card ids 0..116, counts within the body). Window-free.

#include "game/GameProtocol.h"
#include "rules/RoundRecords.h"

#include <cstddef>

// A 229500 body: the chair at +12, the kind at +24 and the data from +38
// (ints, unaligned: read them with memcpy). The data stay the caller's.
struct GameDataNotice {
    int nChair;
    int nKind;
    const uint8_t* pData;
    size_t nLength;
};

class ITableSceneOps {
public:
    virtual ~ITableSceneOps() = default;
    // 201160: the chair's ready mark.
    virtual void MarkReady(int nChair) = 0;
    // 211040; the state holder already has the start record.
    virtual void OnGameStart() = 0;
    // 211080: the scene keeps the level-1 region (the first 560 bytes) of the
    // result, then the round ends (the state holder has the whole result).
    virtual void SetLastResult(const RoundResult& result) = 0;
    virtual void OnRoundResult() = 0;
    // 221170; 1 <= nCardCount and anCards[0] is the card.
    virtual void OnCardDrawn(const CardDiscardedNotifyBody& body) = 0;
    // 221200; nCardCount ids, the rest 0.
    virtual void OnHandUpdate(const OwnHandNotifyBody& body) = 0;
    // 229160 (bRestore 0) and the end of the deal (bRestore 1).
    virtual void OnCardTurned(const CardTurnedNotifyBody& body, int bRestore) = 0;
    virtual void OnPassNotify() = 0;
    virtual void OnPengNotify(const MeldNotifyBody& body) = 0;
    virtual void OnChiNotify(const MeldNotifyBody& body) = 0;
    // 229195 or 229199.
    virtual void OnGangNotify(uint32_t nId, const MeldNotifyBody& body) = 0;
    virtual void OnGameData(const GameDataNotice& notice) = 0;
    virtual void OnCardGiven(const CardGivenNotifyBody& body) = 0;
    // The operation countdown is hidden (a player left the table).
    virtual void HideCountdown() = 0;
};
