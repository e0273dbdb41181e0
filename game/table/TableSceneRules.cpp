/*
 * Turns server bits, card numbers and tick counts into the scene's choices, with plain functions
 * that keep no state between calls. The scene passes in its own values and acts on the answer.
 * OnTimer, for example, sends its idle count through OnIdleTick to CountdownIdleAction, while
 * AutoPlayTick asks IsAutoPlayQuietTick about the lowered countdown value.
 */
#include "game/table/TableSceneRules.h"

#include "framework/HallRecords.h"

int OperateButtonMask(int nBits)
{
    int nMask = 0;
    if (nBits & OPBIT_PASS)
        nMask |= 1 << 0;
    if (nBits & OPBIT_CHI)
        nMask |= 1 << 1;
    if (nBits & OPBIT_PENG)
        nMask |= 1 << 2;
    // Both kinds of gang share button 3; GangRequestFor tells them apart by the copies held.
    if (nBits & (OPBIT_GANG | OPBIT_GANG_ON_PENG))
        nMask |= 1 << 3;
    if (nBits & OPBIT_HU)
        nMask |= 1 << 4;
    return nMask;
}

AutoClaims AutoClaimsFor(int nBits, uint32_t nRoomFlags)
{
    AutoClaims claims = { 0, 0 };
    if (nBits & OPBIT_HU)
        return claims;
    claims.bPeng = (nBits & OPBIT_PENG) && !(nRoomFlags & ROOM_FLAG_NO_AUTO_PENG) ? 1 : 0;
    claims.bGang = (nBits & (OPBIT_GANG | OPBIT_GANG_ON_PENG)) ? 1 : 0;
    return claims;
}

int GangOtherCopies(int nCard, int (&anOthers)[3])
{
    for (int& n : anOthers)
        n = kNoCard;
    if (!IsValidCard(nCard))
        return 0;
    // Copies of a piece lie 7 apart, starting at kind * 28 + shape - 1. For card 37, of kind 1 and
    // shape 3, the first copy is 30 and the others are 30, 44 and 51.
    const int nFirst = GetCardKind(nCard) * 28 + GetCardShape(nCard) - 1;
    int nOut = 0;
    for (int k = 0; k < 4 && nOut < 3; ++k) {
        const int nCopy = nFirst + 7 * k;
        if (nCopy != nCard && IsValidCard(nCopy))
            anOthers[nOut++] = nCopy;
    }
    return nOut == 3 ? 1 : 0;
}

uint32_t GangRequestFor(int nHeldCopies)
{
    if (nHeldCopies == 3)
        return GAME_REQ_GANG;
    if (nHeldCopies == 0)
        return GAME_REQ_GANG_ON_PENG;
    return 0;
}

int PendingAfterTurnedCard(int nCard, int bRestore, int nStateWord)
{
    if (bRestore)
        return (nStateWord & STATE_MAY_ASK_CARD) ? PENDING_ASK_CARD : PENDING_CLAIMS_RESTORED;
    if (IsJiangCard(nCard) || IsBingCard(nCard) || IsExtraKindCard(nCard))
        return PENDING_ASK_CARD;
    return PENDING_CLAIMS;
}

// The bits are tested in this order, so a discard turn wins if several are set. After chair 3 the
// claims countdown goes to chair 0.
RestoredTurn RestoredTurnFor(int nStateWord, int nCurrentChair)
{
    if (nStateWord & STATE_DISCARD_TURN)
        return RestoredTurn{ PENDING_DISCARD, nCurrentChair };
    if (nStateWord & STATE_CLAIMS_WINDOW)
        return RestoredTurn{ PENDING_CLAIMS, (nCurrentChair + 1) % kChairCount };
    if (nStateWord & STATE_MAY_ASK_CARD)
        return RestoredTurn{ PENDING_ASK_CARD, nCurrentChair };
    return RestoredTurn{ PENDING_NONE, -1 };
}

// Chair 0 acts at ticks 4, 30 and 120, chair 3 at 7, 33 and 135.
IdleAction CountdownIdleAction(int nIdleTicks, int nOwnChair)
{
    if (nIdleTicks >= 2 && nIdleTicks <= 29 && nIdleTicks == nOwnChair + 4)
        return IDLE_PING;
    if (nIdleTicks == nOwnChair + 30)
        return IDLE_NETWORK_ERROR;
    if (nIdleTicks == nOwnChair * 5 + 120)
        return IDLE_CONNECTION_LOST;
    return IDLE_NONE;
}

int IsAutoPlayQuietTick(int nCountdown, int nActionSeconds)
{
    return nCountdown <= nActionSeconds && nCountdown >= nActionSeconds - 3 ? 1 : 0;
}

int IsChiMeldSendable(const MELD& meld, int nOpenCard)
{
    if (!IsValidCard(nOpenCard) || meld.card0 != nOpenCard)
        return 0;
    // A pair is judged without reading card2.
    if (meld.type == MELD_CHI_PAIR)
        return IsValidCard(meld.card1) && GetCardCode(meld.card1) == GetCardCode(nOpenCard) ? 1 : 0;
    if (!IsValidCard(meld.card1) || !IsValidCard(meld.card2))
        return 0;
    const int anOthers[2] = { meld.card1, meld.card2 };
    return CanChiWith(anOthers, 2, nOpenCard) ? 1 : 0;
}
