/*
 * Checks the holder of a round's two records, the start record and the result. MakeStart builds a
 * filled start record; the tests store it with SetStartData, or write bytes into the buffer of
 * GetGameDataBuffer, and read it back through the getters. Results go in by SetGameResult, and
 * Reset clears both records. Whether a round is running depends on both together: a start record
 * opens it, a result closes it, and bytes written into the buffer open one only after
 * MarkStartRefilled.
 */
#include "game/GameInfo.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Clears with memset so that padding bytes are zero too; this fits only plain records that can be
// copied as bytes.
template <class T>
T Zeroed()
{
    T record;
    std::memset(&record, 0, sizeof record);
    return record;
}

// A start record in play: chair 1 to act in the claims window.
GameSnapshot MakeStart(int nHandIds)
{
    GameSnapshot start = Zeroed<GameSnapshot>();
    start.head.nTableRound = 7;
    start.head.nStakeMultiple = 4;
    start.head.nBaseStake = 50;
    start.head.nBanker = 2;
    start.head.nBankerStreak = 3;
    start.head.nCurrentChair = 1;
    // Bit 0 of the state word says that a round is in play; 0x401 has it set, the 0x400 used
    // further down has not.
    start.head.nState = 0x401;
    start.head.nActionSeconds = 20;
    start.head.bAllUserBit4000 = 1;
    start.head.nClaimWait = 15;
    start.head.nHeadMode = 2;
    // Ids run from 100 to 116 and then begin again, so entry 17 is 100 once more; kNoCard fills
    // the rest and marks the hand's end.
    for (int i = 0; i < kMaxHandCards; ++i)
        start.blocks.anHand[i] = i < nHandIds ? 100 + i % 17 : kNoCard;
    start.blocks.anHeldCount[3] = 20;
    start.blocks.anOperation[0] = 0x41;
    start.blocks.anOperation[3] = 0x48;
    start.blocks.nLastCard = 77;
    start.blocks.anMeldCount[2] = 1;
    start.blocks.aMelds[2][0] = MakeMeld(MELD_PENG, 0, 8, 16, 24);
    return start;
}

TEST(GameInfoTest, StartRecordAnswersTheHeadAndBlockGetters)
{
    CGameInfo info;
    info.SetStartData(MakeStart(5));
    int anHand[kMaxHandCards];
    EXPECT_EQ(5, info.GetStartHand(anHand));
    EXPECT_EQ(104, anHand[4]);
    EXPECT_EQ(kNoCard, anHand[5]);
    info.SetStartData(MakeStart(21));
    EXPECT_EQ(21, info.GetStartHand(anHand));

    EXPECT_EQ(7, info.GetRoundCounter());
    EXPECT_EQ(4, info.GetStakeMultiple());
    EXPECT_EQ(50, info.GetBaseStake());
    EXPECT_EQ(2, info.GetBanker());
    EXPECT_EQ(3, info.GetBankerStreak());
    EXPECT_EQ(1, info.GetCurrentChair());
    EXPECT_EQ(0x401, info.GetStateWord());
    EXPECT_EQ(1, info.GetStateBit0());
    EXPECT_EQ(20, info.GetActionTimeout());
    EXPECT_EQ(1, info.GetAllPlayersFlag());
    EXPECT_EQ(15, info.GetClaimWait());
    EXPECT_EQ(2, info.GetHeadMode());
    EXPECT_EQ(77, info.GetLastCard());
    EXPECT_EQ(20, info.GetHandCount(3));
    // Chairs run from 0 to 3; one beyond gives 0 instead of reading past the array.
    EXPECT_EQ(0, info.GetHandCount(4));

    // The summary is put together from the current chair, the last card and the operation words of
    // the same start record.
    const CardTurnedNotifyBody summary = info.GetOperationSummary();
    EXPECT_EQ(1, summary.nChair);
    EXPECT_EQ(77, summary.nCard);
    EXPECT_EQ(0, summary.nReserved8);
    EXPECT_EQ(0x41, summary.anOperation[0]);
    EXPECT_EQ(0x48, summary.anOperation[3]);

    MELD aMelds[kChairCount][kMaxHandCards];
    int anCounts[kChairCount];
    info.GetTableMelds(aMelds, anCounts);
    EXPECT_EQ(1, anCounts[2]);
    EXPECT_EQ(24, aMelds[2][0].card2);
    EXPECT_EQ(MELD_PENG, aMelds[2][0].type);

    info.SetCurrentChair(3);
    info.SetStateWord(0x101);
    EXPECT_EQ(3, info.GetCurrentChair());
    EXPECT_EQ(0x101, info.GetStateWord());
}

TEST(GameInfoTest, TheGameDataBufferIsTheStartRecordAndItsCountsAreBounded)
{
    CGameInfo info;
    size_t nSize = 0;
    // The pointer leads to the live record, so what is written through it shows in the getters
    // without a setter call. Counts are therefore bounded on reading: 99 becomes 21 and -5 becomes
    // 0.
    uint8_t* pBuffer = info.GetGameDataBuffer(&nSize);
    ASSERT_EQ(2768u, nSize);
    const int32_t nBanker = 3, nHeld = 99, nMelds = -5, nTotal = 1234;
    std::memcpy(pBuffer + 44, &nBanker, 4);
    std::memcpy(pBuffer + 2604, &nHeld, 4);   // chair 0's held count
    std::memcpy(pBuffer + 2212, &nMelds, 4);  // chair 0's meld count
    std::memcpy(pBuffer + 2704, &nTotal, 4);  // chair 0's first running total
    EXPECT_EQ(3, info.GetBanker());
    EXPECT_EQ(21, info.GetHandCount(0));
    MELD aMelds[kChairCount][kMaxHandCards];
    int anCounts[kChairCount];
    info.GetTableMelds(aMelds, anCounts);
    EXPECT_EQ(0, anCounts[0]);

    // A new start record replaces head and blocks and keeps the totals.
    info.SetStartData(MakeStart(5));
    EXPECT_EQ(2, info.GetBanker());
    int32_t nKept;
    // The totals begin at byte 2704, behind the part SetStartData overwrites, and the pointer
    // taken earlier still leads to them.
    std::memcpy(&nKept, pBuffer + 2704, 4);
    EXPECT_EQ(1234, nKept);
}

TEST(GameInfoTest, ResultGettersAndBonusesOfAWonRound)
{
    RoundResult result = Zeroed<RoundResult>();
    result.nResultWord = 0x200000 | 0x800000;
    result.nWinner = 2;
    result.winnerHu.reserved[1] = 12;
    result.anGangCount[1] = 1;
    result.anDealtFourCount[1] = 1;
    result.anGangCount[2] = 1;
    result.anDealtFourCount[3] = 0x7fffffff;  // out of reason: bounded, never overflows
    for (int i = 0; i < kMaxHandCards; ++i)
        result.anHeld[1][i] = i < 3 ? 60 + i : kNoCard;
    CGameInfo info;
    info.SetGameResult(result);

    EXPECT_EQ(2, info.GetWinnerChair());
    EXPECT_EQ(12, info.GetWinnerAmount());
    EXPECT_EQ(12, info.GetChairBonus(2));
    // Chair 1 has one gang and one dealt four: 6 + 8 = 14. Chair 3's count is cut to 21 before it
    // is multiplied by 8, which gives 168.
    EXPECT_EQ(14, info.GetChairBonus(1));
    EXPECT_EQ(0, info.GetChairBonus(0));
    EXPECT_EQ(21 * 8, info.GetChairBonus(3));
    EXPECT_EQ(0, info.GetChairBonus(4));
    EXPECT_EQ(1, info.HasWinnerBonusMelds());
    EXPECT_EQ(1, info.IsOwnCardWin());
    EXPECT_EQ(0, info.IsBankerNoClaimWin());
    EXPECT_EQ(1, info.IsNonBankerNoClaimWin());
    EXPECT_EQ(0, info.IsDrawResult());
    int anHand[kMaxHandCards];
    EXPECT_EQ(3, info.GetResultHand(1, anHand));
    EXPECT_EQ(62, anHand[2]);
    // A chair out of range gives no cards, and the output array is still filled with kNoCard.
    EXPECT_EQ(0, info.GetResultHand(-1, anHand));
    EXPECT_EQ(kNoCard, anHand[0]);

    // A draw has no bonus melds, whatever the winner field says.
    result.nResultWord = 2;
    info.SetGameResult(result);
    EXPECT_EQ(1, info.IsDrawResult());
    EXPECT_EQ(0, info.HasWinnerBonusMelds());
    result.nResultWord = 0;
    // -1 stands for no winner and must not be used as an index into the per-chair counts.
    result.nWinner = -1;
    info.SetGameResult(result);
    EXPECT_EQ(0, info.HasWinnerBonusMelds());
}

TEST(GameInfoTest, ResetClearsBothRecords)
{
    CGameInfo info;
    int anFresh[kMaxHandCards];
    EXPECT_EQ(0, info.GetStartHand(anFresh));  // as after a reset
    info.SetStartData(MakeStart(21));
    RoundResult result = Zeroed<RoundResult>();
    result.nWinner = 3;
    result.nResultWord = 2;
    info.SetGameResult(result);
    info.Reset();
    int anHand[kMaxHandCards];
    EXPECT_EQ(0, info.GetStartHand(anHand));
    // Place 20 held 100 + 20 % 17 = 103 before. Reset sets hands to kNoCard, while the numeric
    // fields read here go to 0.
    EXPECT_EQ(kNoCard, anHand[20]);
    EXPECT_EQ(0, info.GetResultHand(3, anHand));
    EXPECT_EQ(0, info.GetBanker());
    EXPECT_EQ(0, info.GetStateWord());
    EXPECT_EQ(0, info.GetLastCard());
    EXPECT_EQ(0, info.GetWinnerChair());
    EXPECT_EQ(0, info.IsDrawResult());
    EXPECT_EQ(0, info.GetHandCount(3));
}

// The state word keeps its playing bit after the result; only the next
// start record, or the server's snapshot taken again, opens a round.
TEST(GameInfoTest, ARoundRunsFromItsStartRecordUntilItsResult)
{
    CGameInfo info;
    EXPECT_EQ(0, info.IsRoundRunning());
    info.SetStartData(MakeStart(5));
    EXPECT_EQ(1, info.IsRoundRunning());
    info.SetGameResult(Zeroed<RoundResult>());
    EXPECT_EQ(1, info.GetStateBit0());
    EXPECT_EQ(0, info.IsRoundRunning());

    // A snapshot of the next round, written straight into the buffer.
    size_t nSize = 0;
    uint8_t* pBuffer = info.GetGameDataBuffer(&nSize);
    GameSnapshot next = MakeStart(5);
    next.head.nState = 0x101;
    std::memcpy(pBuffer, &next, sizeof next.head);
    // Copying a head with the playing bit set is not enough; the holder learns of the new round
    // from MarkStartRefilled.
    EXPECT_EQ(0, info.IsRoundRunning());
    info.MarkStartRefilled();
    EXPECT_EQ(1, info.IsRoundRunning());

    GameSnapshot idle = MakeStart(0);
    // A start record without the playing bit opens no round.
    idle.head.nState = 0x400;
    info.SetStartData(idle);
    EXPECT_EQ(0, info.IsRoundRunning());
    info.SetStartData(MakeStart(5));
    info.Reset();
    EXPECT_EQ(0, info.IsRoundRunning());
}

}  // namespace
