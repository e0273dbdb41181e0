// Every record filler writes its own fields and nothing else: the buffer is
// filled with a pattern first, and afterwards every byte either belongs to a
// field of the record or still holds the pattern (or, for the fillers that
// clear their record, reads 0). Per-chair arrays have eight slots; the slots
// past the chair count read 0 (teams: -1, "none").
#include "FourColorTable.h"

#include "rules/RecordBytes.h"
#include "rules/RoundRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
const unsigned char kPattern = 0xA5;
const int kPatternInt = static_cast<int>(0xA5A5A5A5u);

// Leaves the pattern on the stack where the filler's locals will live, so a
// local array the filler copies out without writing it shows as the pattern.
__attribute__((noinline)) void ScribbleStack()
{
    volatile unsigned char scratch[16384];
    for (size_t i = 0; i < sizeof scratch; ++i)
        scratch[i] = kPattern;
}

// A per-chair array of a record: eight ints at nOffset, what its slots past
// the chair count must read.
struct ChairArray {
    int nOffset;
    int nPast;
};

void ExpectPastChairs(const Bytes& bytes, const ChairArray* pArrays, size_t nArrays, int nChairs)
{
    for (size_t i = 0; i < nArrays; ++i)
        for (int c = nChairs; c < 8; ++c)
            EXPECT_EQ(pArrays[i].nPast, GetRecordInt(bytes.data(), pArrays[i].nOffset + 4 * c))
                << "array at " << pArrays[i].nOffset << ", chair " << c;
}

// Bytes [nFrom, nTo) all read nValue.
void ExpectBytes(const Bytes& bytes, size_t nFrom, size_t nTo, unsigned char nValue)
{
    for (size_t i = nFrom; i < nTo; ++i)
        EXPECT_EQ(nValue, bytes[i]) << "byte " << i;
}

// --- level 1 ------------------------------------------------------------------------

struct ClockHolder {
    CManualRulesClock clock;
};

// Three chairs, so five slots of every per-chair array lie past the table.
class CThreeChairTable : public ClockHolder, public CTableRulesBase
{
public:
    CThreeChairTable() : CTableRulesBase(7, 0, 1, 3, 0, 0, 3)
    {
        SetClock(&clock);
        clock.Advance(5000);
        for (int c = 0; c < 3; ++c) {
            auto* pUser = new TableUserRecord;
            pUser->nUserId = 10 + c;
            pUser->nScore = 40 + 10 * c;
            SeatUser(c, pUser, 0);
        }
    }
};

const ChairArray kResultChairArrays[] = {
    {20, -1}, {56, 0}, {88, 0}, {120, 0}, {160, 0}, {192, 0}, {224, 0}, {256, 0}, {288, 0}, {320, 0}, {384, 0},
};

TEST(RecordFillers, LevelOneResultWritesZeroPastTheChairsAndLeavesTheTitlesAndReserveAlone)
{
    CThreeChairTable table;
    ASSERT_EQ(ROUND_STARTED, table.StartRound(nullptr, RoundStartValues::NoLimits()));
    table.SetChairPoints(1, 2);
    Bytes bytes(static_cast<size_t>(table.GetResultSize()), kPattern);
    // The fields the filler adds into or ORs into start at 0, as its caller guarantees.
    for (int nOffset : {56, 288, 320})
        std::memset(&bytes[static_cast<size_t>(nOffset)], 0, 32);
    std::memset(&bytes[4], 0, 4);
    ScribbleStack();
    ASSERT_EQ(1, table.FillResult(bytes.data(), 0, 0));

    EXPECT_EQ(3, GetRecordInt(bytes.data(), 8));
    EXPECT_EQ(GetLevel(50, 1), GetRecordInt(bytes.data(), 384 + 4));
    ExpectPastChairs(bytes, kResultChairArrays, std::size(kResultChairArrays), 3);
    ExpectBytes(bytes, 352, 384, kPattern);  // fees: deposit mode only
    ExpectBytes(bytes, 416, 560, kPattern);  // titles (ProcessRoundResult) and the reserve
}

const ChairArray kTableStateChairArrays[] = {
    {20, 0}, {52, 0}, {132, -1}, {188, 0}, {220, 0}, {252, 0}, {284, 0}, {328, 0}, {360, 0}, {392, 0},
};

TEST(RecordFillers, LevelOneTableStateClearsItsSizeOnly)
{
    CThreeChairTable table;
    ASSERT_EQ(ROUND_STARTED, table.StartRound(nullptr, RoundStartValues::NoLimits()));
    table.MarkChair(2);
    const size_t nSize = static_cast<size_t>(table.GetTableStateSize());
    Bytes bytes(nSize + 16, kPattern);
    ScribbleStack();
    ASSERT_EQ(0, table.FillTableState(bytes.data(), static_cast<int>(nSize) - 1, 0, 0));
    ExpectBytes(bytes, 0, bytes.size(), kPattern);
    ASSERT_EQ(1, table.FillTableState(bytes.data(), static_cast<int>(nSize), 0, 0));
    EXPECT_EQ(3, GetRecordInt(bytes.data(), 8));
    EXPECT_EQ(0x2, GetRecordInt(bytes.data(), 284 + 8));
    ExpectPastChairs(bytes, kTableStateChairArrays, std::size(kTableStateChairArrays), 3);
    ExpectBytes(bytes, 116, 120, 0);
    ExpectBytes(bytes, 436, 444, 0);
    ExpectBytes(bytes, nSize, bytes.size(), kPattern);
}

// --- level 4 --------------------------------------------------------------------------

class RecordFillersFourColor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rules.SetRandom(&random);
        rules.SetClock(&clock);
        SeatFour(rules);
        PreparedDeal deal;
        deal.hands[2] = {Card(0, 2, 0), Card(0, 2, 1), Card(0, 2, 2), Card(0, 2, 3)};
        rules.order = DeckOrder(deal);
        ASSERT_EQ(1, StartRound(rules));
    }

    CZeroRandom random;
    CManualRulesClock clock;
    CPreparedRules rules;
};

TEST_F(RecordFillersFourColor, ResultClearsEveryByteItHasNoFieldFor)
{
    rules.SetResultKindDraw(0);
    Bytes bytes(static_cast<size_t>(rules.GetResultSize()) + 16, kPattern);
    ScribbleStack();
    ASSERT_EQ(1, rules.FillResult(bytes.data(), 0, 0));
    EXPECT_EQ(RESULT_DRAW, GetRecordInt(bytes.data(), 0));
    ExpectPastChairs(bytes, kResultChairArrays, std::size(kResultChairArrays), kChairCount);
    ExpectBytes(bytes, 352, 384, 0);    // no deposits, no fees
    ExpectBytes(bytes, 416, 580, 0);    // titles, reserve, level 2
    ExpectBytes(bytes, 696, 700, 0);    // liable payer
    ExpectBytes(bytes, 704, 832, 0);
    ExpectBytes(bytes, 1332, 2052, 0);  // no winner's decomposition in a draw
    ExpectBytes(bytes, 2084, 2116, 0);
    ExpectBytes(bytes, 2116, bytes.size(), kPattern);
}

TEST_F(RecordFillersFourColor, StartInfoAndSnapshotClearTheirSizeAndFillTheHeadGaps)
{
    struct Case {
        const char* pszName;
        int nSize;
        int (CFourColorRules::*pFill)(unsigned char*, int, int, int);
    };
    const Case cases[] = {
        {"start info", rules.GetStartInfoSize(), &CFourColorRules::FillStartInfo},
        {"snapshot", rules.GetSnapshotSize(), &CFourColorRules::FillSnapshot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        const size_t nSize = static_cast<size_t>(c.nSize);
        Bytes bytes(nSize + 16, kPattern);
        ScribbleStack();
        ASSERT_GT((rules.*c.pFill)(bytes.data(), c.nSize, 1, 0), 0);
        EXPECT_EQ(0, GetRecordInt(bytes.data(), 60));
        ExpectBytes(bytes, 164, 196, 0);
        EXPECT_EQ(20, GetRecordInt(bytes.data(), 2604 + 4));
        if (nSize > 2704)
            ExpectBytes(bytes, 2752, 2768, 0);
        ExpectBytes(bytes, nSize, bytes.size(), kPattern);
    }
}

TEST_F(RecordFillersFourColor, TableStateClearsItsSizeAndEveryChairPastTheTable)
{
    const size_t nSize = static_cast<size_t>(rules.GetTableStateSize());
    Bytes bytes(nSize + 16, kPattern);
    ScribbleStack();
    ASSERT_EQ(1, rules.FillTableState(bytes.data(), static_cast<int>(nSize), 1, 0));
    ExpectPastChairs(bytes, kTableStateChairArrays, std::size(kTableStateChairArrays), kChairCount);
    ExpectBytes(bytes, 436, 444, 0);
    ExpectBytes(bytes, 5748, 5764, 0);
    ExpectBytes(bytes, 10700, 10716, 0);
    ExpectBytes(bytes, nSize, bytes.size(), kPattern);
}

} // namespace
