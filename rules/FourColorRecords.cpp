/*
 * Copies the state of the round into record structs and writes them to byte buffers supplied by
 * the caller. MakeInfoHead and MakePlayerBlocks build the two common parts, which are written
 * alone or combined into the start info and the snapshot. Only the hand of the requested chair is
 * listed there; for the others just the number of held cards goes out. FillResult works
 * differently: it puts its values straight into the buffer and then hands it to the base class.
 */
#include "rules/FourColorRules.h"

#include "rules/FourColorSettlement.h"
#include "rules/RecordBytes.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// The four-colour round records, built as records and written field by field.

void CFourColorRules::MakeInfoHead(InfoHead& h)
{
    // Callers may pass an uninitialised head; fields not set below stay zero.
    h = InfoHead{};
    // Copies the full field width and does not stop at a terminator, so GetRoundId must point to
    // at least that many bytes.
    std::memcpy(h.szRoundId, GetRoundId(), sizeof h.szRoundId);
    h.nTableRound = m_nTableRoundCount;
    h.nStakeMultiple = m_nStakeMultiple;
    h.nBaseStake = m_nBaseStake;
    h.nBanker = m_nBanker;
    h.nBankerStreak = m_nBankerStreak;
    h.nCurrentChair = GetCurrentChair();
    h.nState = m_nState;
    h.nStartChair = m_nStartChair;
    h.nLeadChair = m_nLeadChair;
    h.nActionSeconds = m_nActionSeconds;
    h.nSecondLimit = m_nSecondLimit;
    h.nFirstLimit = m_nFirstLimit;
    h.bAllDepositMode = AllSeatsHaveFlags(0x4);
    h.bAllUserBit4000 = AllSeatsHaveFlags(0x4000);
    std::copy(std::begin(m_anDice), std::end(m_anDice), h.anDice);
    h.bSomeUserBit1 = AnySeatHasFlags(0x1);
    // The sense is inverted here: the field is 1 when the option bit is off, unlike the three
    // below.
    h.bOption100Clear = !(m_nOptions & 0x100);
    h.bOption20000000 = (m_nOptions & 0x20000000) != 0;
    h.bOption40000000 = (m_nOptions & 0x40000000) != 0;
    h.bOption80000000 = (static_cast<unsigned>(m_nOptions) & 0x80000000u) != 0;
    h.nWallStart = m_nWallStart;
    h.nSpecialIndex = m_nSpecialIndex;
    h.nSpecialCard = m_nSpecialCard;
    h.nSecondJoker = m_nSecondJoker;
    // A negative index means there is no such card, and -1 is written without a lookup.
    h.nSpecialIndexCard = m_nSpecialIndex >= 0 ? GetCardIdAt(m_nSpecialIndex) : -1;
    h.nReplacementDraws = m_nReplacementDraws;
    h.nDrawPosition = m_nDrawPosition;
    h.nClaimWait = m_nClaimWait;
    h.nHeadMode = 2;
}

// Counts never exceed the 21 slots a record has, so a reader can trust them.
// The hand field holds the chair's held cards (none for bNoHand): their number.
int CFourColorRules::MakePlayerBlocks(PlayerBlocks& b, int nChair, int bNoHand)
{
    b = PlayerBlocks{};
    for (int c = 0; c < kChairCount; ++c) {
        const std::vector<MELD>& melds = m_aTableMelds[c];
        // With 23 melds or passed cards, the first 21 would be copied and the count set to 21, so
        // the count always matches the filled slots.
        b.anMeldCount[c] = std::min(static_cast<int>(melds.size()), kMaxHandCards);
        std::copy(melds.begin(), melds.begin() + b.anMeldCount[c], b.aMelds[c]);
        // Empty slots are -1 because 0 is a card id.
        FillMinusOne(b.anPassed[c], kMaxHandCards);
        const std::vector<int>& passed = m_aDiscards[c];
        b.anPassedCount[c] = std::min(static_cast<int>(passed.size()), kMaxHandCards);
        std::copy(passed.begin(), passed.begin() + b.anPassedCount[c], b.anPassed[c]);
        b.anOperation[c] = m_anClaimWord[c] | m_anPassWord[c];
        int anHeld[kMaxHandCards];
        // The ids land in a local array that is dropped; only their number enters the record, so
        // no hand is revealed here.
        b.anHeldCount[c] = CollectCards(c, CARD_HELD, anHeld, kMaxHandCards);
    }
    b.nLastCard = m_nLastCard;
    b.nLastCardChair = m_nLastCardChair;
    FillMinusOne(b.anHand, kMaxHandCards);
    // The only place that puts held ids into the blocks. An invalid chair or bNoHand leaves the
    // hand all -1 and returns 0.
    return !bNoHand && IsChair(nChair) ? CollectCards(nChair, CARD_HELD, b.anHand, kMaxHandCards) : 0;
}

int CFourColorRules::FillInfoHead(unsigned char* pOut, int nSize)
{
    InfoHead head;
    MakeInfoHead(head);
    // A negative size becomes 0; cast directly, -1 would turn into the largest size_t and pass as
    // a huge buffer.
    return WriteInfoHead(head, pOut, nSize > 0 ? static_cast<size_t>(nSize) : 0) ? 1 : 0;
}

int CFourColorRules::FillPlayerBlocks(unsigned char* pBlocks, int nSize, int nChair, int bNoHand)
{
    PlayerBlocks blocks;
    MakePlayerBlocks(blocks, nChair, bNoHand);
    // Reports whether the write worked, not the card count that MakePlayerBlocks returns.
    return WritePlayerBlocks(blocks, pBlocks, nSize > 0 ? static_cast<size_t>(nSize) : 0) ? 1 : 0;
}

int CFourColorRules::FillStartInfo(unsigned char* pOut, int nSize, int nChair, int bNoHand)
{
    // Checked before the memset, which relies on nSize being positive and covering the record.
    if (!pOut || nSize < GetStartInfoSize())
        return 0;
    StartInfo info{};
    MakeInfoHead(info.head);
    MakePlayerBlocks(info.blocks, nChair, bNoHand);
    std::copy(std::begin(m_anStakeTotal), std::end(m_anStakeTotal), info.anStakeTotal);
    std::copy(std::begin(m_anSecondTotal), std::end(m_anSecondTotal), info.anSecondTotal);
    std::copy(std::begin(m_anThirdTotal), std::end(m_anThirdTotal), info.anThirdTotal);
    // Clears all nSize bytes, so a buffer longer than the record carries no old data in its tail.
    std::memset(pOut, 0, static_cast<size_t>(nSize));
    return WriteStartInfo(info, pOut, static_cast<size_t>(nSize)) ? 1 : 0;
}

int CFourColorRules::FillSnapshot(unsigned char* pOut, int nSize, int nChair, int bNoCards)
{
    if (!pOut || nSize < GetSnapshotSize())
        return 0;
    GameSnapshot snap{};
    MakeInfoHead(snap.head);
    const int nWritten = MakePlayerBlocks(snap.blocks, nChair, bNoCards);
    std::memset(pOut, 0, static_cast<size_t>(nSize));
    WriteGameSnapshot(snap, pOut, static_cast<size_t>(nSize));
    // Returns a nonzero bNoCards as it is, otherwise the number of hand cards. A 0 can therefore
    // mean a refused buffer or simply an empty hand.
    return bNoCards ? bNoCards : nWritten;
}

int CFourColorRules::FillResult(unsigned char* pOut, int a, int b)
{
    if (!pOut)
        return 0;
    // There is no size argument: pOut must have room for a whole RoundResult.
    std::memset(pOut, 0, sizeof(RoundResult));
    for (int c = 0; c < kChairCount; ++c) {
        int anHeld[kMaxHandCards];
        FillMinusOne(anHeld, kMaxHandCards);
        const int nHeld = CollectCards(c, CARD_HELD, anHeld, kMaxHandCards);
        PutRecordInt(pOut, offsetof(RoundResult, anHeldCount) + 4 * c, nHeld);
        // One row of kMaxHandCards ints per chair; with 21 slots, the row of chair 2 starts 168
        // bytes in.
        PutRecordInts(pOut, offsetof(RoundResult, anHeld) + 4 * kMaxHandCards * c, anHeld, kMaxHandCards);
        PutRecordInt(pOut, offsetof(RoundResult, anGangCount) + 4 * c, CountGangMelds(c));
        PutRecordInt(pOut, offsetof(RoundResult, anDealtFourCount) + 4 * c, CountDealtFours(c));
    }
    int anWall[kWallCards];
    FillMinusOne(anWall, kWallCards);
    // On a draw nWallCount and the winner's split stay zero.
    if (m_nResultKind != RESULT_DRAW) {
        PutRecordInt(pOut, offsetof(RoundResult, nWallCount), GetUndrawnCards(anWall));
        if (IsChair(m_nWinner))
            WriteHuDecomposition(m_aDecompositions[m_nWinner], pOut + offsetof(RoundResult, winnerHu),
                                 sizeof(HuDecomposition));
    }
    // Written on a draw too, so that unused wall slots read -1 and not 0, which is a card id.
    PutRecordInts(pOut, offsetof(RoundResult, anWall), anWall, kWallCards);
    // The base call comes last and so receives a record with the counts in place; CalcScores takes
    // them from there.
    return CMahjongRules::FillResult(pOut, a, b);
}
