#pragma once
// The table scene's decisions that need no widget: which operation buttons
// and automatic claims an offer gives, the gang's other copies, the pending
// operation after a turned-up card or a restore, the countdown's idle
// thresholds and auto-play's quiet ticks, and whether a chi meld may be
// sent. Window-free.

#include "game/GameProtocol.h"
#include "rules/FourColorCards.h"

// The claim bits the server offers a chair for the card open to claims.
enum OperationBit : int {
    OPBIT_PENG = 0x01,
    OPBIT_GANG = 0x02,
    OPBIT_GANG_ON_PENG = 0x04,
    OPBIT_CHI = 0x08,
    OPBIT_HU = 0x10,
    OPBIT_PASS = 0x40,
};

// What the scene waits for.
enum PendingOperation : int {
    PENDING_NONE = 0,
    PENDING_ASK_CARD = 1,         // the player may ask for a card (or has asked)
    PENDING_DISCARD = 2,
    PENDING_CLAIMS = 3,           // claims window after a discard or draw
    PENDING_CHI = 4,              // asked, answer to follow
    PENDING_PENG = 5,
    PENDING_GANG = 6,
    PENDING_CLAIMS_RESTORED = 7,  // restored window without the ask bit
    PENDING_ROUND_OVER = 8,
};

// Bits of the state word the scene restores from.
enum : int {
    STATE_DISCARD_TURN = 0x100,
    STATE_CLAIMS_WINDOW = 0x400,
    STATE_MAY_ASK_CARD = 0x4000,
};

// Bit n set: operation button n (0 pass, 1 chi, 2 peng, 3 gang, 4 hu) is enabled.
int OperateButtonMask(int nBits);

// The claims the scene sends by itself 2000 ms after the offer, in the order
// peng then gang: never when hu is offered; peng not in a room that forbids it.
struct AutoClaims {
    int bPeng;
    int bGang;
};
AutoClaims AutoClaimsFor(int nBits, uint32_t nRoomFlags);

// The three other copies of the card's piece in its colour; 0 for a card
// outside 0..116 (anOthers then all -1).
int GangOtherCopies(int nCard, int (&anOthers)[3]);
// The gang request for the held copies of the open card: three held, or
// none held (the others lie in the own peng); 0 for any other count.
uint32_t GangRequestFor(int nHeldCopies);

// After a turned-up card: restored from the state word, or by the card.
int PendingAfterTurnedCard(int nCard, int bRestore, int nStateWord);

// A restored turn: the pending operation and the chair the countdown goes
// to (-1 and PENDING_NONE when the state word names no turn).
struct RestoredTurn {
    int nPending;
    int nCountdownChair;
};
RestoredTurn RestoredTurnFor(int nStateWord, int nCurrentChair);

// What the countdown does on a tick that finds it at 0 for the nth time in a
// row; the own chair staggers the four clients.
enum IdleAction : int {
    IDLE_NONE = 0,
    IDLE_PING = 1,              // game data 19840329, then 19840330 after 2000 ms
    IDLE_NETWORK_ERROR = 2,     // unless some seat shows its disconnected mark
    IDLE_CONNECTION_LOST = 3,   // game data 19840327
};
IdleAction CountdownIdleAction(int nIdleTicks, int nOwnChair);

// Auto-play lets the first four ticks of an operation's countdown pass.
int IsAutoPlayQuietTick(int nCountdown, int nActionSeconds);

// A chi meld may be sent for the open card: its first card is the open one
// and the two others complete it (a pair of the same code, or a chi the
// rules allow).
int IsChiMeldSendable(const MELD& meld, int nOpenCard);

// A card open to claims lies across for the top and bottom seats.
inline double ClaimRotation(int nSeat)
{
    return nSeat == 1 || nSeat == 3 ? 90 : 0;
}
