/*
 * Converts the round record structs to and from their byte form and screens what comes in. Each
 * public function hands its record to WriteRecord or ReadRecord, which checks the buffer and then
 * walks the struct with a field writer or reader that keeps a running byte position. The walk
 * recurses through nested structs and arrays down to int32 and char fields. The record readers
 * then run a range check, so 1 means that the buffer was long enough and the checked counts,
 * chairs and cards are within bounds. Writing checks the buffer, not the values.
 */
#include "rules/RoundRecords.h"


namespace {

// [walkers] Every record is walked field by field in layout order by one
// TransferFields overload; the writer and the reader share the walk, so they
// cannot drift apart. The writer only reads the fields it is handed.
class CFieldWriter
{
public:
    // Holds a borrowed pointer without a size, so WriteRecord must have checked the room before
    // the first Field call.
    explicit CFieldWriter(unsigned char* pOut) : m_pOut(pOut) {}
    void Field(int32_t& nValue)
    {
        const uint32_t u = static_cast<uint32_t>(nValue);
        for (int i = 0; i < 4; ++i)
            m_pOut[m_nPos++] = static_cast<unsigned char>(u >> (8 * i));
    }
    void Field(char& c) { m_pOut[m_nPos++] = static_cast<unsigned char>(c); }
    // Arrays go element by element in index order. For an array this overload is more specialised
    // than the plain T& one, so it wins, and a two-dimensional array comes out row by row.
    template <class T, size_t N> void Field(T (&a)[N]) { for (T& x : a) Field(x); }
    // Structs end up here. The TransferFields overloads stand further down, but the call depends
    // on the template arguments, so they are found through the namespace of the walker class when
    // the template is instantiated.
    template <class T> void Field(T& rec) { TransferFields(*this, rec); }
    size_t Position() const { return m_nPos; }

private:
    unsigned char* m_pOut;
    size_t m_nPos = 0;
};

class CFieldReader
{
public:
    explicit CFieldReader(const unsigned char* pIn) : m_pIn(pIn) {}
    void Field(int32_t& nValue)
    {
        uint32_t u = 0;
        // Bytes are widened to uint32_t before the shift, so a top byte of 0x80 or more lands in
        // the sign bit without signed overflow: FE FF FF FF reads back as -2.
        for (int i = 0; i < 4; ++i)
            u |= static_cast<uint32_t>(m_pIn[m_nPos++]) << (8 * i);
        nValue = static_cast<int32_t>(u);
    }
    void Field(char& c) { c = static_cast<char>(m_pIn[m_nPos++]); }
    template <class T, size_t N> void Field(T (&a)[N]) { for (T& x : a) Field(x); }
    template <class T> void Field(T& rec) { TransferFields(*this, rec); }
    size_t Position() const { return m_nPos; }

private:
    const unsigned char* m_pIn;
    size_t m_nPos = 0;
};

// A new field must be added to a walk at the same place as in its struct. The static size and
// offset checks see only the struct, so a field left out here would shift everything after it and
// shorten the output by its size.
template <class Io> void TransferFields(Io& io, MELD& m)
{
    io.Field(m.card0); io.Field(m.card1); io.Field(m.card2); io.Field(m.card3);
    io.Field(m.chair); io.Field(m.type);
}

template <class Io> void TransferFields(Io& io, HuEntry& e)
{
    io.Field(e.type); io.Field(e.codes); io.Field(e.reserved);
}

template <class Io> void TransferFields(Io& io, HuDecomposition& hu)
{
    io.Field(hu.reserved); io.Field(hu.count); io.Field(hu.entries);
}

// The round id is a char array and is copied byte for byte; the 41 int32 values after it bring the
// head to 32 + 164 = 196 bytes.
template <class Io> void TransferFields(Io& io, InfoHead& h)
{
    io.Field(h.szRoundId); io.Field(h.nTableRound); io.Field(h.nStakeMultiple);
    io.Field(h.nBaseStake); io.Field(h.nBanker); io.Field(h.nBankerStreak);
    io.Field(h.nCurrentChair); io.Field(h.nState); io.Field(h.nReserved60);
    io.Field(h.nStartChair); io.Field(h.nLeadChair); io.Field(h.nActionSeconds);
    io.Field(h.nSecondLimit); io.Field(h.nFirstLimit); io.Field(h.bAllDepositMode);
    io.Field(h.bAllUserBit4000); io.Field(h.anDice); io.Field(h.bSomeUserBit1);
    io.Field(h.bOption100Clear); io.Field(h.bOption20000000); io.Field(h.bOption40000000);
    io.Field(h.bOption80000000); io.Field(h.nWallStart); io.Field(h.nSpecialIndex);
    io.Field(h.nSpecialCard); io.Field(h.nSecondJoker); io.Field(h.nSpecialIndexCard);
    io.Field(h.nReplacementDraws); io.Field(h.nDrawPosition); io.Field(h.nClaimWait);
    io.Field(h.nHeadMode); io.Field(h.anReserved164);
}

template <class Io> void TransferFields(Io& io, PlayerBlocks& b)
{
    io.Field(b.aMelds); io.Field(b.anMeldCount); io.Field(b.anPassed); io.Field(b.anPassedCount);
    io.Field(b.anOperation); io.Field(b.nLastCard); io.Field(b.nLastCardChair);
    io.Field(b.anHeldCount); io.Field(b.anHand);
}

template <class Io> void TransferFields(Io& io, GameSnapshot& s)
{
    io.Field(s.head); io.Field(s.blocks);
}

// The first two calls produce the same 2704 bytes as a GameSnapshot; the totals and reserved words
// add the last 64.
template <class Io> void TransferFields(Io& io, StartInfo& s)
{
    io.Field(s.head); io.Field(s.blocks); io.Field(s.anStakeTotal); io.Field(s.anSecondTotal);
    io.Field(s.anThirdTotal); io.Field(s.anReserved2752);
}

// Reserved arrays are walked too, since skipping one would move every later field off its fixed
// offset.
template <class Io> void TransferFields(Io& io, RoundResult& r)
{
    io.Field(r.nResultWord); io.Field(r.nResultFlags); io.Field(r.nChairCount);
    io.Field(r.nTableRound); io.Field(r.nBanker); io.Field(r.anTeam); io.Field(r.nBankerFlag);
    io.Field(r.anScoreDelta); io.Field(r.anRoundValue1); io.Field(r.anRoundPoints);
    io.Field(r.nBaseStake); io.Field(r.nStakeMultiple); io.Field(r.anScore); io.Field(r.anDeposit);
    io.Field(r.anStakePoints); io.Field(r.anMultiplePoints); io.Field(r.anStakeDelta);
    io.Field(r.anSecondDelta); io.Field(r.anFee); io.Field(r.anLevel); io.Field(r.aszTitle);
    io.Field(r.anReserved544);
    io.Field(r.anReserved560);
    io.Field(r.anMeldList2); io.Field(r.anMeldList3); io.Field(r.anMeldList4);
    io.Field(r.anFlowerCount); io.Field(r.anHuValue); io.Field(r.anHuFlag); io.Field(r.nFromChair);
    io.Field(r.nWinner); io.Field(r.nWinningCard); io.Field(r.nBankerStreak);
    io.Field(r.nNextBanker); io.Field(r.nLiableUser); io.Field(r.nWinnerCount);
    io.Field(r.anReserved704);
    io.Field(r.anHeldCount); io.Field(r.anHeld); io.Field(r.anWall); io.Field(r.nWallCount);
    io.Field(r.winnerHu); io.Field(r.anGangCount); io.Field(r.anDealtFourCount);
    io.Field(r.anReserved2084);
}

template <class Io> void TransferFields(Io& io, TileMeld& m)
{
    io.Field(m.anCards); io.Field(m.nFromChair); io.Field(m.anReserved);
}

template <class Io> void TransferFields(Io& io, TileMeldList& l)
{
    io.Field(l.aEntries); io.Field(l.anCount);
}

template <class Io> void TransferFields(Io& io, CardRow36& r)
{
    io.Field(r.anCards); io.Field(r.anCount);
}

template <class Io> void TransferFields(Io& io, TableState& t)
{
    io.Field(t.nTableValue); io.Field(t.nLevelUnit); io.Field(t.nChairCount); io.Field(t.nOptions);
    io.Field(t.nActionLimit); io.Field(t.anSeatValue); io.Field(t.anSeatUserFlags);
    io.Field(t.bAllUserBit2); io.Field(t.bAllDepositMode); io.Field(t.bAllUserBit4000);
    io.Field(t.nRequestedStake); io.Field(t.nMinDeposit); io.Field(t.nFeeUnit);
    io.Field(t.nLossCap); io.Field(t.nFeePercent); io.Field(t.nReserved116);
    io.Field(t.nMatchValue); io.Field(t.nTableRound); io.Field(t.nBanker); io.Field(t.anTeam);
    io.Field(t.anDice); io.Field(t.nState); io.Field(t.nCurrentChair); io.Field(t.anTurnTime);
    io.Field(t.anReserved4); io.Field(t.anReserved5); io.Field(t.anChairState);
    io.Field(t.nBaseStake); io.Field(t.nStakeMultiple); io.Field(t.nResultWord);
    io.Field(t.anRoundValue1); io.Field(t.anRoundPoints); io.Field(t.anActionCount);
    io.Field(t.nTurnElapsed); io.Field(t.nResultFlags); io.Field(t.bSomeChairFlag1);
    io.Field(t.anReserved436);
    io.Field(t.nCardCount); io.Field(t.nCopiesPerCode); io.Field(t.nLargestHand);
    io.Field(t.nBottomCount); io.Field(t.nCodeCount); io.Field(t.nValuesPerSuit);
    io.Field(t.nShortCodeCount); io.Field(t.anConfig); io.Field(t.nActionSeconds);
    io.Field(t.nSecondLimit); io.Field(t.nFirstLimit); io.Field(t.nHighBid); io.Field(t.nLowBid);
    io.Field(t.nDefaultBid); io.Field(t.nStartChair); io.Field(t.nLeadChair);
    io.Field(t.anBottomCards); io.Field(t.anHand); io.Field(t.nBidCount); io.Field(t.aanBids);
    io.Field(t.nWinningBid); io.Field(t.nWallStart); io.Field(t.nSpecialIndex);
    io.Field(t.nSpecialCard); io.Field(t.nPointsTotal); io.Field(t.anChairCards);
    io.Field(t.anChairWord); io.Field(t.nWordAfterPlayStamp); io.Field(t.anReserved5748);
    io.Field(t.nClaimWait); io.Field(t.nSecondValue); io.Field(t.nFanOptions);
    io.Field(t.nFourthValue); io.Field(t.anReserved5780); io.Field(t.bSomeUserBit1);
    io.Field(t.nBankerStreak); io.Field(t.nSecondJoker); io.Field(t.nDealtCount);
    io.Field(t.nReplacementDraws); io.Field(t.nDrawPosition); io.Field(t.anClaimWord);
    io.Field(t.anPassWord); io.Field(t.nRobCard); io.Field(t.nRobChair);
    io.Field(t.nRobSecondChair); io.Field(t.anJokersDiscarded); io.Field(t.nJokerRunChair);
    io.Field(t.nJokerRunLength); io.Field(t.bAfterGang); io.Field(t.aanLevel3);
    io.Field(t.aMeldLists); io.Field(t.passed); io.Field(t.flowers); io.Field(t.anReserved10700);
}

template <class Record> int WriteRecord(const Record& rec, unsigned char* pOut, size_t nSize)
{
    // sizeof can stand for the wire size because the fields leave no padding, which the layout
    // checks in the header pin down. A larger buffer is accepted and its tail is left untouched.
    if (pOut == nullptr || nSize < sizeof(Record))
        return 0;
    CFieldWriter writer(pOut);
    // TransferFields takes non-const references so that one walk can serve the reader as well,
    // hence the cast.
    writer.Field(const_cast<Record&>(rec));
    return static_cast<int>(writer.Position());
}

template <class Record> int ReadRecord(const unsigned char* pIn, size_t nSize, Record& rec)
{
    // Bytes beyond the record are ignored, so a longer body is accepted. On a 0 from here rec has
    // not been touched; on a later range failure it has already been overwritten.
    if (pIn == nullptr || nSize < sizeof(Record))
        return 0;
    CFieldReader reader(pIn);
    reader.Field(rec);
    return 1;
}

// [checks] Ranges a reader enforces before anyone indexes with a value.
bool InRange(int32_t n, int nLow, int nHigh) { return n >= nLow && n <= nHigh; }
// kNoCard is let through so that unused places of a fixed array may hold it; any other value must
// be a real card id.
bool IsCardOrNone(int32_t n) { return n == kNoCard || IsValidCard(n); }
// -1 stands for no chair. The upper end is kChairCount - 1 even for fields of records whose
// level-1 arrays have eight places.
bool IsChairOrNone(int32_t n) { return InRange(n, -1, kChairCount - 1); }

template <size_t N> bool AllCardsOrNone(const int32_t (&a)[N])
{
    for (int32_t n : a)
        if (!IsCardOrNone(n))
            return false;
    return true;
}

template <size_t N> bool AllCounts(const int32_t (&a)[N], int nMax)
{
    for (int32_t n : a)
        if (!InRange(n, 0, nMax))
            return false;
    return true;
}

bool IsValidMeld(const MELD& m)
{
    return IsCardOrNone(m.card0) && IsCardOrNone(m.card1) && IsCardOrNone(m.card2) &&
           IsCardOrNone(m.card3) && IsChairOrNone(m.chair);
}

bool IsValidHead(const InfoHead& h)
{
    return IsChairOrNone(h.nBanker) && IsChairOrNone(h.nCurrentChair) &&
           IsChairOrNone(h.nStartChair) && IsChairOrNone(h.nLeadChair) &&
           IsCardOrNone(h.nSpecialCard) && IsCardOrNone(h.nSecondJoker) &&
           IsCardOrNone(h.nSpecialIndexCard);
}

bool IsValidBlocks(const PlayerBlocks& b)
{
    // Melds and passed cards are tested in all slots, not just the first anMeldCount or
    // anPassedCount, so a bad value behind the count also rejects the record.
    for (int c = 0; c < kChairCount; ++c) {
        for (const MELD& m : b.aMelds[c])
            if (!IsValidMeld(m))
                return false;
        if (!AllCardsOrNone(b.anPassed[c]))
            return false;
    }
    // A count may equal kMaxHandCards, the array length, so it is a valid loop limit but not a
    // valid index.
    return AllCounts(b.anMeldCount, kMaxHandCards) && AllCounts(b.anPassedCount, kMaxHandCards) &&
           AllCounts(b.anHeldCount, kMaxHandCards) && IsCardOrNone(b.nLastCard) &&
           IsChairOrNone(b.nLastCardChair) && AllCardsOrNone(b.anHand);
}

bool IsValidDecomposition(const HuDecomposition& hu)
{
    if (!InRange(hu.count, 0, kMaxDecompositionMelds))
        return false;
    // Codes are tested in all entries whatever the count says, with -1 accepted besides 0 to
    // kCodeCount - 1.
    for (const HuEntry& e : hu.entries)
        for (int32_t nCode : e.codes)
            if (!InRange(nCode, -1, kCodeCount - 1))
                return false;
    return true;
}

bool IsValidResult(const RoundResult& r)
{
    for (const auto& row : r.anHeld)
        if (!AllCardsOrNone(row))
            return false;
    // nChairCount may go up to the eight places of the level-1 arrays, while single chairs and the
    // winner count are held to kChairCount.
    return InRange(r.nChairCount, 0, kRecordChairs) && IsChairOrNone(r.nBanker) &&
           IsChairOrNone(r.nFromChair) && IsChairOrNone(r.nWinner) &&
           IsChairOrNone(r.nNextBanker) && IsCardOrNone(r.nWinningCard) &&
           InRange(r.nWinnerCount, 0, kChairCount) && AllCounts(r.anHeldCount, kMaxHandCards) &&
           AllCardsOrNone(r.anWall) && InRange(r.nWallCount, 0, kWallCards) &&
           IsValidDecomposition(r.winnerHu);
}

bool IsValidTableState(const TableState& t)
{
    // 6 is the number of meld entries per chair in TileMeldList; it has to change together with
    // that array.
    for (const TileMeldList& list : t.aMeldLists)
        if (!AllCounts(list.anCount, 6))
            return false;
    for (int c = 0; c < kRecordChairs; ++c)
        if (!AllCardsOrNone(t.anHand[c]) || !AllCardsOrNone(t.anChairCards[c]))
            return false;
    for (int c = 0; c < kChairCount; ++c)
        if (!AllCardsOrNone(t.passed.anCards[c]))
            return false;
    // The literals 32 and 36 are the lengths of aanBids and of a CardRow36 row, so a count that
    // passes can bound a loop over them.
    return InRange(t.nChairCount, 0, kRecordChairs) && IsChairOrNone(t.nBanker) &&
           IsChairOrNone(t.nCurrentChair) && IsChairOrNone(t.nStartChair) &&
           IsChairOrNone(t.nLeadChair) && InRange(t.nBidCount, 0, 32) &&
           AllCardsOrNone(t.anBottomCards) && AllCounts(t.passed.anCount, 36) &&
           AllCounts(t.flowers.anCount, 36);
}

} // namespace

// Writes the head alone for a caller that builds a record in regions; the returned 196 is also the
// offset where the player blocks belong.
int WriteInfoHead(const InfoHead& head, unsigned char* pOut, size_t nSize)
{
    return WriteRecord(head, pOut, nSize);
}

int WritePlayerBlocks(const PlayerBlocks& blocks, unsigned char* pOut, size_t nSize)
{
    return WriteRecord(blocks, pOut, nSize);
}

int WriteHuDecomposition(const HuDecomposition& hu, unsigned char* pOut, size_t nSize)
{
    return WriteRecord(hu, pOut, nSize);
}

int WriteStartInfo(const StartInfo& info, unsigned char* pOut, size_t nSize)
{
    return WriteRecord(info, pOut, nSize);
}

int ReadStartInfo(const unsigned char* pIn, size_t nSize, StartInfo& info)
{
    return ReadRecord(pIn, nSize, info) && IsValidHead(info.head) && IsValidBlocks(info.blocks);
}

int WriteGameSnapshot(const GameSnapshot& snap, unsigned char* pOut, size_t nSize)
{
    return WriteRecord(snap, pOut, nSize);
}

int ReadGameSnapshot(const unsigned char* pIn, size_t nSize, GameSnapshot& snap)
{
    return ReadRecord(pIn, nSize, snap) && IsValidHead(snap.head) && IsValidBlocks(snap.blocks);
}

int WriteRoundResult(const RoundResult& result, unsigned char* pOut, size_t nSize)
{
    return WriteRecord(result, pOut, nSize);
}

int ReadRoundResult(const unsigned char* pIn, size_t nSize, RoundResult& result)
{
    return ReadRecord(pIn, nSize, result) && IsValidResult(result);
}

int WriteTableState(const TableState& state, unsigned char* pOut, size_t nSize)
{
    return WriteRecord(state, pOut, nSize);
}

int ReadTableState(const unsigned char* pIn, size_t nSize, TableState& state)
{
    return ReadRecord(pIn, nSize, state) && IsValidTableState(state);
}
