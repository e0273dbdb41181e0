/*
 * Feeds tables of cases to the functions that turn offered bits, room flags, state words, ticks
 * and card ids into button masks, claims, requests, pending operations and idle actions. No scene
 * is built, so a failure here points at the decision itself. Card ids share one numbering: kind x
 * 28 + shape - 1 + 7 x copy up to 111, then the extra cards up to 116.
 */
#include "game/table/TableSceneRules.h"

#include "framework/HallRecords.h"

#include <gtest/gtest.h>

TEST(TableSceneRules, OperateButtonsFollowTheOfferedBits)
{
    // Both gang offers light the same button, so two different bits give 0x08. 0x5f has six bits
    // set but still gives only the five-button mask 0x1f.
    struct Case { int nBits; int nMask; };
    const Case cases[] = {
        { 0, 0 },
        { OPBIT_PASS, 0x01 },
        { OPBIT_CHI | OPBIT_PASS, 0x03 },
        { OPBIT_PENG, 0x04 },
        { OPBIT_GANG, 0x08 },
        { OPBIT_GANG_ON_PENG, 0x08 },
        { OPBIT_HU | OPBIT_PASS, 0x11 },
        { 0x5f, 0x1f },
        { 0x20 | 0x80, 0 },   // bits no button stands for
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.nMask, OperateButtonMask(c.nBits)) << c.nBits;
}

TEST(TableSceneRules, AutomaticClaimsNeverOverrideHu)
{
    // An offered hu switches off both automatic claims. The room flag stops the peng alone, and
    // without hu the two results do not exclude each other.
    struct Case { int nBits; uint32_t nRoomFlags; int bPeng; int bGang; };
    const Case cases[] = {
        { OPBIT_PENG | OPBIT_PASS, 0, 1, 0 },
        { OPBIT_PENG, ROOM_FLAG_NO_AUTO_PENG, 0, 0 },
        { OPBIT_PENG | OPBIT_HU, 0, 0, 0 },
        { OPBIT_GANG, 0, 0, 1 },
        { OPBIT_GANG_ON_PENG, ROOM_FLAG_NO_AUTO_PENG, 0, 1 },
        { OPBIT_PENG | OPBIT_GANG, 0, 1, 1 },
        { OPBIT_PENG | OPBIT_GANG | OPBIT_HU, 0, 0, 0 },
        { OPBIT_CHI | OPBIT_PASS, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        const AutoClaims claims = AutoClaimsFor(c.nBits, c.nRoomFlags);
        EXPECT_EQ(c.bPeng, claims.bPeng) << c.nBits << " " << c.nRoomFlags;
        EXPECT_EQ(c.bGang, claims.bGang) << c.nBits << " " << c.nRoomFlags;
    }
}

TEST(TableSceneRules, GangCopiesAreTheOtherThreeOfThePieceInItsColour)
{
    // Card 36 is 28 + 8, so it is shape 2 (8 mod 7 = 1) in copy 1; the others are 29, 43 and 50,
    // expected in ascending order without the card itself.
    struct Case { int nCard; int anOthers[3]; };
    const Case cases[] = {
        { 0, { 7, 14, 21 } },
        { 21, { 0, 7, 14 } },
        { 36, { 29, 43, 50 } },     // kind 1, shape 2
        { 111, { 90, 97, 104 } },   // kind 3, shape 7
    };
    for (const Case& c : cases) {
        int anOthers[3];
        // Has to end the test on failure, because the loop below would read an uninitialised
        // array.
        ASSERT_EQ(1, GangOtherCopies(c.nCard, anOthers)) << c.nCard;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(c.anOthers[k], anOthers[k]) << c.nCard;
            EXPECT_EQ(GetCardCode(c.nCard), GetCardCode(anOthers[k]));
        }
    }
    // Filled with 5 beforehand, so finding kNoCard proves that a refused call overwrites the
    // output.
    int anOthers[3] = { 5, 5, 5 };
    EXPECT_EQ(0, GangOtherCopies(-1, anOthers));
    EXPECT_EQ(kNoCard, anOthers[0]);
    EXPECT_EQ(0, GangOtherCopies(117, anOthers));
    EXPECT_EQ(0, GangOtherCopies(113, anOthers));   // the extra cards have no four copies
}

TEST(TableSceneRules, GangRequestByHeldCopies)
{
    EXPECT_EQ(GAME_REQ_GANG, GangRequestFor(3));
    EXPECT_EQ(GAME_REQ_GANG_ON_PENG, GangRequestFor(0));
    for (int n : { 1, 2, 4 })
        EXPECT_EQ(0u, GangRequestFor(n)) << n;
}

TEST(TableSceneRules, PendingOperationAfterATurnedUpCard)
{
    // Without a restore the card decides and the state word is ignored. With one the state word
    // decides, so id 4 changes from claims to asking for a card.
    struct Case { int nCard; int bRestore; int nStateWord; int nPending; };
    const Case cases[] = {
        { 0, 0, 0, PENDING_ASK_CARD },          // a jiang
        { 6, 0, 0, PENDING_ASK_CARD },          // a bing
        { 114, 0, 0, PENDING_ASK_CARD },        // an extra card
        { 4, 0, STATE_MAY_ASK_CARD, PENDING_CLAIMS },   // a ma: the state word is not read
        { 4, 1, STATE_MAY_ASK_CARD, PENDING_ASK_CARD },
        { 0, 1, STATE_CLAIMS_WINDOW, PENDING_CLAIMS_RESTORED },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.nPending, PendingAfterTurnedCard(c.nCard, c.bRestore, c.nStateWord)) << c.nCard;
}

TEST(TableSceneRules, RestoredTurnByStateWord)
{
    // With two bits set, the discard turn wins over the claims window, and the claims window over
    // asking for a card.
    struct Case { int nStateWord; int nCurrent; int nPending; int nChair; };
    const Case cases[] = {
        { STATE_DISCARD_TURN | STATE_CLAIMS_WINDOW, 2, PENDING_DISCARD, 2 },
        { STATE_CLAIMS_WINDOW | STATE_MAY_ASK_CARD, 3, PENDING_CLAIMS, 0 },
        { STATE_MAY_ASK_CARD | 1, 1, PENDING_ASK_CARD, 1 },
        { 1, 1, PENDING_NONE, -1 },
    };
    for (const Case& c : cases) {
        const RestoredTurn turn = RestoredTurnFor(c.nStateWord, c.nCurrent);
        EXPECT_EQ(c.nPending, turn.nPending) << c.nStateWord;
        EXPECT_EQ(c.nChair, turn.nCountdownChair) << c.nStateWord;
    }
}

TEST(TableSceneRules, CountdownIdleThresholdsStaggerTheChairs)
{
    // The idle action belongs to one exact tick: chair 0 gets the network error at 30 and nothing
    // at 31. The lost connection fits 120 + 5 x chair, which gives 135 for chair 3.
    struct Case { int nTicks; int nChair; IdleAction action; };
    const Case cases[] = {
        { 1, 0, IDLE_NONE },
        { 4, 0, IDLE_PING },
        { 5, 1, IDLE_PING },
        { 7, 3, IDLE_PING },
        { 4, 1, IDLE_NONE },
        { 30, 0, IDLE_NETWORK_ERROR },
        { 33, 3, IDLE_NETWORK_ERROR },
        { 31, 0, IDLE_NONE },
        { 120, 0, IDLE_CONNECTION_LOST },
        { 135, 3, IDLE_CONNECTION_LOST },
        { 125, 0, IDLE_NONE },
        { 200, 2, IDLE_NONE },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.action, CountdownIdleAction(c.nTicks, c.nChair)) << c.nTicks << " chair " << c.nChair;
}

TEST(TableSceneRules, AutoPlayLetsTheFirstFourTicksPass)
{
    // Running the whole range pins the edge: 16 is the last value that is not quiet, 17 the first
    // that is.
    for (int n = 0; n <= 20; ++n)
        EXPECT_EQ(n >= 17 ? 1 : 0, IsAutoPlayQuietTick(n, 20)) << n;
}

TEST(TableSceneRules, ChiMeldMustCompleteTheOpenCard)
{
    // A pair needs the open card first and then another copy of it, as 4 and 11 are. A run needs
    // three cards of one kind within the same run, and -1 in either place is refused.
    struct Case { MELD meld; int nOpen; int bSendable; };
    const Case cases[] = {
        { MakeMeld(MELD_CHI_PAIR, 1, 4, 11), 4, 1 },         // two ma of colour 0
        { MakeMeld(MELD_CHI_PAIR, 1, 4, 5), 4, 0 },          // ma and pao
        { MakeMeld(MELD_CHI_PAIR, 1, 4, 11), 11, 0 },        // not the open card first
        { MakeMeld(MELD_CHI_RUN, 1, 1, 0, 2), 1, 1 },        // shapes 1-2-3 of colour 0
        { MakeMeld(MELD_CHI_RUN, 1, 1, 0, 30), 1, 0 },       // shape 3 of another colour
        { MakeMeld(MELD_CHI_RUN, 1, 1, 0, 3), 1, 0 },        // shape 4 starts the other run
        { MakeMeld(MELD_CHI_RUN, 1, 1, 0, -1), 1, 0 },
        { MakeMeld(MELD_CHI_PAIR, 1, 4, 11), -1, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bSendable, IsChiMeldSendable(c.meld, c.nOpen)) << c.meld.card0 << " " << c.meld.card1;
}
