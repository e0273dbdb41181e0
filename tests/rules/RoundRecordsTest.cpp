/*
 * Checks that the writers and readers of four round records agree with the byte layout and turn
 * down bad input. Records are filled with a pattern, given acceptable values by MakeValid,
 * written, compared with the struct's own bytes and read back. Two tests compare against bytes
 * placed by literal offset, which pins the layout independently of the structs. The refusal tests
 * start from a valid body and spoil one field at a time.
 */
#include "rules/RoundRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Writes the low byte first, so 0x4001 becomes 01 40 00 00. The unsigned copy makes the shifts
// well defined for negative values; -1 gives four FF bytes.
void PutInt(Bytes& bytes, size_t nOffset, int32_t nValue)
{
    const uint32_t u = static_cast<uint32_t>(nValue);
    for (int i = 0; i < 4; ++i)
        bytes[nOffset + i] = static_cast<unsigned char>(u >> (8 * i));
}

// A byte pattern in every field, so a field written to the wrong place shows.
template <class Record> void FillPattern(Record& rec)
{
    unsigned char* p = reinterpret_cast<unsigned char*>(&rec);
    // The bytes run from 1 to 251 and are never 0, so a skipped field cannot pass for a cleared
    // one. The cycle of 251 is no multiple of 4, so neighbouring ints differ.
    for (size_t i = 0; i < sizeof rec; ++i)
        p[i] = static_cast<unsigned char>(i * 7 % 251 + 1);
}

// Range-checked fields get values a reader accepts; the rest keep the pattern.
void MakeValid(InfoHead& h)
{
    // -1 stands for no chair or no card and must be accepted. 116 is the highest card a reader
    // takes; the refusal tests use 117.
    h.nBanker = 1; h.nCurrentChair = 2; h.nStartChair = 1; h.nLeadChair = -1;
    h.nSpecialCard = -1; h.nSecondJoker = -1; h.nSpecialIndexCard = 116;
}

void MakeValid(PlayerBlocks& b)
{
    // The values differ by chair and slot so that swapped rows would show, and stay within the
    // card range: chair 3, slot 20 gives 83 in the meld, while the passed card 133 is wrapped by
    // kCardCount.
    for (int c = 0; c < kChairCount; ++c) {
        for (int i = 0; i < kMaxHandCards; ++i) {
            b.aMelds[c][i] = MakeMeld(MELD_PENG, (c + 1) % 4, c * 21 + i, i, -1, 116);
            b.anPassed[c][i] = (c * 21 + i + 50) % kCardCount;
        }
        // The meld counts are 0, 7, 14 and 21, which covers both ends of the accepted range; 22 is
        // refused.
        b.anMeldCount[c] = c * 7;
        b.anPassedCount[c] = 21 - c;
        b.anHeldCount[c] = 20 - c;
    }
    b.nLastCard = 80; b.nLastCardChair = 3;
    for (int i = 0; i < kMaxHandCards; ++i)
        b.anHand[i] = i < 18 ? i * 6 : -1;
}

// Start info and snapshot share the head and the blocks. Their remaining fields are not range
// checked and keep the pattern.
void MakeValid(StartInfo& s) { MakeValid(s.head); MakeValid(s.blocks); }
void MakeValid(GameSnapshot& s) { MakeValid(s.head); MakeValid(s.blocks); }

void MakeValid(RoundResult& r)
{
    r.nChairCount = 4; r.nBanker = 0; r.nFromChair = 3; r.nWinner = 2; r.nNextBanker = 2;
    r.nWinningCard = 77; r.nWinnerCount = 1; r.nWallCount = 20;
    for (int c = 0; c < kChairCount; ++c) {
        // Each hand holds 5 + c cards followed by -1, so counts and filled slots agree. The
        // highest card is 3 * 25 + 7 = 82.
        r.anHeldCount[c] = 5 + c;
        for (int i = 0; i < kMaxHandCards; ++i)
            r.anHeld[c][i] = i < 5 + c ? c * 25 + i : -1;
    }
    for (int i = 0; i < kWallCards; ++i)
        r.anWall[i] = i < 20 ? 81 + i : -1;
    r.winnerHu.count = 3;
    // The codes run -1, 0, 1 and so on, and start again at 0 after kCodeCount - 1; -1 % kCodeCount
    // stays -1 in C++. All entries are filled although the count is 3, because the reader checks
    // the codes past the count too.
    int nNext = -1;
    for (HuEntry& e : r.winnerHu.entries)
        for (int32_t& nCode : e.codes)
            nCode = nNext++ % kCodeCount;
}

void MakeValid(TableState& t)
{
    t.nChairCount = 4; t.nBanker = 3; t.nCurrentChair = 0; t.nStartChair = 3; t.nLeadChair = 3;
    // Several values here sit at their upper limit: 32 bids, card 116, 6 melds in a list and 36
    // passed cards. One more of each is refused below.
    t.nBidCount = 32;
    for (int32_t& n : t.anBottomCards) n = -1;
    for (auto& row : t.anHand) for (int32_t& n : row) n = 116;
    for (auto& row : t.anChairCards) for (int32_t& n : row) n = 0;
    for (auto& row : t.passed.anCards) for (int32_t& n : row) n = 40;
    for (TileMeldList& list : t.aMeldLists) for (int32_t& n : list.anCount) n = 6;
    for (int c = 0; c < kChairCount; ++c) { t.passed.anCount[c] = 36; t.flowers.anCount[c] = c; }
}

// Pairs the two functions of one record type. A writer returns the number of bytes written, a
// reader 1, and both return 0 on refusal.
template <class Record> struct RecordIo {
    int (*pWrite)(const Record&, unsigned char*, size_t);
    int (*pRead)(const unsigned char*, size_t, Record&);
};

template <class Record> std::unique_ptr<Record> ValidRecord()
{
    auto rec = std::make_unique<Record>();
    // The pattern goes first, since it would wipe out the valid values. Left alone it would fail
    // the range checks: bytes 1, 8, 15, 22 read as 0x160F0801, far beyond any chair or card.
    FillPattern(*rec);
    MakeValid(*rec);
    return rec;
}

// Writes a valid record, checks its bytes are the layout itself (the hosts are
// little-endian), reads it back, and refuses every truncation.
template <class Record> void CheckRoundTrip(RecordIo<Record> io)
{
    const auto rec = ValidRecord<Record>();
    // The 8 spare bytes show that the writer returns the record's size, not the buffer's, and
    // stops at the record's end.
    Bytes bytes(sizeof(Record) + 8, 0xEE);
    ASSERT_EQ(static_cast<int>(sizeof(Record)), io.pWrite(*rec, bytes.data(), bytes.size()));
    // Comparing whole structs works only while they have no padding, so a new field must not
    // introduce any.
    EXPECT_EQ(0, std::memcmp(rec.get(), bytes.data(), sizeof(Record)));
    EXPECT_EQ(0xEE, bytes[sizeof(Record)]);

    auto back = std::make_unique<Record>();
    ASSERT_EQ(1, io.pRead(bytes.data(), sizeof(Record), *back));
    EXPECT_EQ(0, std::memcmp(rec.get(), back.get(), sizeof(Record)));

    for (size_t nShort : {size_t{0}, size_t{4}, sizeof(Record) - 1})
        EXPECT_EQ(0, io.pRead(bytes.data(), nShort, *back)) << "length " << nShort;
    EXPECT_EQ(0, io.pRead(nullptr, sizeof(Record), *back));
    EXPECT_EQ(0, io.pWrite(*rec, bytes.data(), sizeof(Record) - 1));
}

TEST(RoundRecords, EveryRecordRoundTripsAndRefusesTruncation)
{
    CheckRoundTrip<StartInfo>({WriteStartInfo, ReadStartInfo});
    CheckRoundTrip<GameSnapshot>({WriteGameSnapshot, ReadGameSnapshot});
    CheckRoundTrip<RoundResult>({WriteRoundResult, ReadRoundResult});
    CheckRoundTrip<TableState>({WriteTableState, ReadTableState});
}

TEST(RoundRecords, StartInfoMatchesHandWrittenLayout)
{
    // The round trip compares with the struct itself and would still pass if a field moved in it.
    // The literal offsets here catch such a move.
    StartInfo info{};
    std::memcpy(info.head.szRoundId, "0123456789abcdef0123456789abcd", 30);
    info.head.nTableRound = 5;
    info.head.nBanker = 2;
    info.head.nBankerStreak = 3;
    info.head.nCurrentChair = 2;
    info.head.nState = 0x4001;
    info.head.nActionSeconds = 20;
    info.head.nSecondLimit = 0x7fffffff;
    info.head.anDice[3] = 6;
    info.head.nSpecialIndex = -1;
    info.head.nDrawPosition = 81;
    info.head.nClaimWait = 20;
    info.head.nHeadMode = 2;
    // A meld takes 24 bytes: four cards, then the chair at +16 and the kind at +20. A chair's 21
    // melds take 504, so chair 1 starts at 196 + 504.
    info.blocks.aMelds[1][0] = MakeMeld(MELD_DEALT_FOUR, 1, 1, 8, 15, 22);
    info.blocks.anMeldCount[1] = 1;
    info.blocks.anPassed[3][2] = 99;
    info.blocks.anPassedCount[3] = 3;
    info.blocks.anOperation[0] = 0x41;
    info.blocks.nLastCard = 80;
    info.blocks.nLastCardChair = 2;
    info.blocks.anHeldCount[2] = 21;
    // The fill has to come before slot 20 is set. Slots 0 to 19 are then expected as -1, and slot
    // 20 at 2620 + 80 = 2700 as 116.
    FillMinusOne(info.blocks.anHand, kMaxHandCards);
    info.blocks.anHand[20] = 116;
    info.anStakeTotal[1] = -30;
    info.anSecondTotal[3] = 7;

    Bytes expected(2768, 0);
    std::memcpy(expected.data(), "0123456789abcdef0123456789abcd", 30);
    const std::pair<size_t, int32_t> fields[] = {
        {32, 5}, {44, 2}, {48, 3}, {52, 2}, {56, 0x4001}, {72, 20}, {76, 0x7fffffff},
        {104, 6}, {132, -1}, {152, 81}, {156, 20}, {160, 2},
        {196 + 504 + 0, 1}, {196 + 504 + 4, 8}, {196 + 504 + 8, 15}, {196 + 504 + 12, 22},
        {196 + 504 + 16, 1}, {196 + 504 + 20, 9}, {2216, 1},
        {2228 + 3 * 84 + 8, 99}, {2576, 3}, {2580, 0x41}, {2596, 80}, {2600, 2}, {2612, 21},
        {2708, -30}, {2732, 7},
    };
    // Bytes not listed stay 0, so a value written to an unlisted place fails the comparison as
    // well.
    for (const auto& f : fields)
        PutInt(expected, f.first, f.second);
    for (int i = 0; i < 20; ++i)
        PutInt(expected, 2620 + 4 * i, -1);
    PutInt(expected, 2700, 116);

    Bytes bytes(2768);
    ASSERT_EQ(2768, WriteStartInfo(info, bytes.data(), bytes.size()));
    EXPECT_EQ(expected, bytes);
}

TEST(RoundRecords, RoundResultMatchesHandWrittenLayout)
{
    RoundResult result{};
    result.nResultWord = 0x100004;
    result.nChairCount = 4;
    result.nBanker = 1;
    result.anTeam[7] = -1;
    result.nBankerFlag = 1;
    result.anScoreDelta[0] = -12;
    result.anScoreDelta[3] = 36;
    result.anStakeDelta[3] = 360;
    result.anSecondDelta[0] = -5;
    result.anLevel[2] = 4;
    // Titles are copied as raw bytes, high ones included. Title 1 lies 16 bytes after title 0, at
    // 432.
    std::memcpy(result.aszTitle[1], "\xc3\xc5\xc5\xc9", 4);
    result.anHuValue[3] = 16;
    result.anHuFlag[3] = 1;
    result.nFromChair = 0;
    result.nWinner = 3;
    result.nWinningCard = 44;
    result.nNextBanker = 3;
    result.nWinnerCount = 1;
    result.anHeldCount[3] = 1;
    result.anHeld[3][0] = 12;
    // The last wall slot is filled while the count is 1. Neither writer nor reader ties the two
    // together; each is only checked against its own range.
    result.anWall[35] = 116;
    result.nWallCount = 1;
    result.winnerHu.reserved[0] = 12;
    result.winnerHu.reserved[1] = 12;
    result.winnerHu.count = 1;
    result.winnerHu.entries[0] = HuEntry{MELD_RUN, {9, 10, 11, -1}, {0, 0}};
    result.anGangCount[2] = 1;
    result.anDealtFourCount[1] = 2;

    Bytes expected(2116, 0);
    const std::pair<size_t, int32_t> fields[] = {
        {0, 0x100004}, {8, 4}, {16, 1}, {48, -1}, {52, 1}, {56, -12}, {68, 36}, {300, 360},
        {320, -5}, {392, 4}, {644 + 12, 16}, {660 + 12, 1}, {676, 0}, {680, 3}, {684, 44},
        {692, 3}, {700, 1}, {844, 1}, {848 + 3 * 84, 12}, {1184 + 35 * 4, 116}, {1328, 1},
        {1332, 12}, {1336, 12}, {1460, 1}, {1464, 4}, {1468, 9}, {1472, 10}, {1476, 11},
        {1480, -1}, {2060, 1}, {2072, 2},
    };
    for (const auto& f : fields)
        PutInt(expected, f.first, f.second);
    std::memcpy(&expected[432], "\xc3\xc5\xc5\xc9", 4);

    Bytes bytes(2116);
    ASSERT_EQ(2116, WriteRoundResult(result, bytes.data(), bytes.size()));
    EXPECT_EQ(expected, bytes);
    RoundResult back{};
    // The zeros left in the other fields pass the range checks, since 0 is a valid chair, card and
    // count.
    ASSERT_EQ(1, ReadRoundResult(bytes.data(), bytes.size(), back));
    EXPECT_EQ(0, std::memcmp(&result, &back, sizeof result));
}

// One field of a valid body set out of range must make the reader refuse it.
struct Corruption { const char* pName; size_t nOffset; int32_t nValue; };

// The unspoiled body is read first and must be accepted, so that each later refusal can only come
// from the one changed field. Every case starts from a fresh copy.
template <class Record>
void CheckRefusals(RecordIo<Record> io, std::initializer_list<Corruption> cases)
{
    const auto rec = ValidRecord<Record>();
    Bytes valid(sizeof(Record));
    ASSERT_EQ(static_cast<int>(sizeof(Record)), io.pWrite(*rec, valid.data(), valid.size()));
    auto back = std::make_unique<Record>();
    ASSERT_EQ(1, io.pRead(valid.data(), valid.size(), *back));
    for (const Corruption& c : cases) {
        Bytes bytes = valid;
        PutInt(bytes, c.nOffset, c.nValue);
        EXPECT_EQ(0, io.pRead(bytes.data(), bytes.size(), *back)) << c.pName;
    }
}

// Values lie just outside the range where -1 still means none, hence -2 for chairs and cards,
// whereas a count may not even be -1. Some offsets lie past the count: passed slot 20 of chair 1,
// which has 20 cards, is still checked.
const std::initializer_list<Corruption> kHeadAndBlockCorruptions = {
    {"banker 4", 44, 4},
    {"current chair -2", 52, -2},
    {"special card 117", 136, 117},
    {"meld card 117", 196 + 504 * 2 + 24 * 20 + 8, 117},
    {"meld chair 4", 196 + 16, 4},
    {"meld count 22", 2212 + 4, 22},
    {"meld count -1", 2212, -1},
    {"passed card -2", 2228 + 84 + 80, -2},
    {"passed count 22", 2564 + 12, 22},
    {"last card 200", 2596, 200},
    {"last chair 5", 2600, 5},
    {"held count 22", 2604 + 8, 22},
    {"hand card 117", 2620 + 80, 117},
};

TEST(RoundRecords, ReadersRefuseOutOfRangeCountsChairsAndCards)
{
    // Both records begin with the same head and blocks at equal offsets, so one list serves for
    // both.
    CheckRefusals<StartInfo>({WriteStartInfo, ReadStartInfo}, kHeadAndBlockCorruptions);
    CheckRefusals<GameSnapshot>({WriteGameSnapshot, ReadGameSnapshot}, kHeadAndBlockCorruptions);
    // The card cases aim at the last slot of an array, such as wall slot 35 with only 20 cards
    // counted, so a reader that stops at the count or one slot early fails.
    CheckRefusals<RoundResult>({WriteRoundResult, ReadRoundResult}, {
        {"chair count 9", 8, 9},
        {"banker 4", 16, 4},
        {"from chair 4", 676, 4},
        {"winner 7", 680, 7},
        {"winning card 117", 684, 117},
        {"next banker -3", 692, -3},
        {"winner count 5", 700, 5},
        {"held count 22", 832 + 12, 22},
        {"held card 117", 848 + 84 * 3 + 80, 117},
        {"wall card 117", 1184 + 4 * 35, 117},
        {"wall count 37", 1328, 37},
        {"decomposition count 22", 1332 + 128, 22},
        {"decomposition code 38", 1332 + 132 + 28 * 20 + 16, 38},
    });
    // Hand row 7 is checked although the table has four chairs: 696 + 256 * 7 + 252 is the last of
    // 64 slots in the last of eight rows.
    CheckRefusals<TableState>({WriteTableState, ReadTableState}, {
        {"chair count 9", 8, 9},
        {"banker 4", 128, 4},
        {"current chair 8", 184, 8},
        {"bid count 33", 2744, 33},
        {"bottom card 117", 568, 117},
        {"hand card 117", 696 + 256 * 7 + 252, 117},
        {"meld list count 7", 6076 + 688 * 4 + 672, 7},
        {"passed count 37", 9516 + 576, 37},
        {"flower count 37", 10108 + 588, 37},
    });
}

} // namespace
