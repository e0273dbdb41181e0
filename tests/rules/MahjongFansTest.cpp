// The seventeen fan predicates as one table: each row prepares a table where
// the fan holds or does not hold, and the fan is scored only when it holds
// and its option is on.
#include "tests/rules/MahjongTestTable.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

const int kEast = 108;        // code 31, the joker of the rows that need one
// Tiles 108 and 115 share a code, so tile numbers are not grouped by code in fours and a code
// cannot be had by simple division.
const int kSecondEast = 115;  // the next tile of code 31
const int kMan13 = 38;        // a tile of code 13

// Opens the table's inner state to the rows, so a fan's condition can be set directly instead of
// being played out. ApplyFanRules is made public for the same reason.
class CFanTable : public CMahjongTestTable
{
public:
    CFanTable(int nOptions, int nFanOptions) : CMahjongTestTable(nOptions, nFanOptions) {}
    using CMahjongTestTable::ApplyFanRules;
    void SetBanker(int nChair) { m_nBanker = nChair; }
    // The tiles are placeholders; the rows using this depend on which list the meld is in and
    // whose it is.
    void AddMeld(int nList, int nChair) { m_aMelds[nList][nChair].push_back(TileMeldEntry{{1, 1, 1, -1}, 0, {0, 0}}); }
    void AddDiscard(int nChair) { m_aDiscards[nChair].push_back(kMan13); }
    void SetDrawCount(int nChair, int nCount) { m_anDrawCount[nChair] = nCount; }
    void SetAfterGang(int bFlag) { m_nAfterGang = bFlag; }
    void SetJokerRun(int nChair, int nLength) { m_nJokerRunChair = nChair; m_nJokerRunLength = nLength; }
    void SetValue4(int nValue) { m_nValue4 = nValue; }
    // With the dealt count equal to the card count, no tile is left in the wall.
    void ExhaustWall() { SetDealtCount(m_nCardCount); }
};

// Builds the split of a winning hand by hand, for the fans that look at the melds rather than at
// the tiles held. An empty list gives a cleared result.
HuResult ResultOf(std::initializer_list<HuMeld> melds)
{
    HuResult result;
    ClearHuResult(&result);
    for (const HuMeld& m : melds)
        AddHuMeldTiles(&result, m.nKind, m.anCodes[0], m.anCodes[1], m.anCodes[2], m.anCodes[3]);
    return result;
}

HuMeld Triplet(int nCode) { return HuMeld{HU_MELD_TRIPLET, {nCode, nCode, nCode, -1}, {0, 0}}; }
HuMeld Pair(int nCode) { return HuMeld{HU_MELD_PAIR, {nCode, nCode, -1, -1}, {0, 0}}; }
HuMeld Run(int nCode) { return HuMeld{HU_MELD_RUN, {nCode, nCode + 1, nCode + 2, -1}, {0, 0}}; }

// What a row's set-up decides besides the table's state.
struct FanCase {
    // Chair 1 is the default because ScoredBits makes chair 0 the banker; a row that needs the
    // banker changes the chair or moves the banker.
    int nChair = 1;
    int nTile = kMan13;
    int nKind = HU_KIND_DISCARD;
    HuResult result = ResultOf({});
};

using FanSetup = void (*)(CFanTable& table, bool bHolds, FanCase& c);

// One fan and how to switch it on. Most rows use a fan-option bit, while the joker run has 0 there
// and depends on nValue4 instead.
struct FanRow {
    const char* pszName;
    int nFanBit;    // the fan-option bit (0: switched by the fourth constructor value)
    int nValue4;    // the fourth value that switches the joker-run fan
    int nOptions;   // the table's option word
    bool bWord1;    // the fan is a word-1 bit
    int nResultBit;
    FanSetup setup;
};

const FanRow kRows[] = {
    {"heavenly hand", FAN_HEAVENLY, 0, 0, false, FAN_HEAVENLY,
     [](CFanTable& t, bool bHolds, FanCase& c) {
         // Chair 0 is the banker here. A single discard, even by another chair, is enough to spoil
         // the fan.
         c.nChair = 0;
         if (!bHolds)
             t.AddDiscard(2);
     }},
    {"earthly hand", FAN_EARTHLY, 0, 0, false, FAN_EARTHLY,
     [](CFanTable& t, bool bHolds, FanCase&) { t.SetDrawCount(1, bHolds ? 0 : 1); }},
    {"banker wins", FAN_BANKER_WIN, 0, 0, false, FAN_BANKER_WIN,
     [](CFanTable& t, bool bHolds, FanCase&) { t.SetBanker(bHolds ? 1 : 2); }},
    {"all triplets", FAN_ALL_TRIPLETS, 0, 0, false, FAN_ALL_TRIPLETS,
     [](CFanTable&, bool bHolds, FanCase& c) {
         // The losing variant swaps 5-5-5 for the run 4-5-6 and leaves the rest alone.
         c.result = bHolds ? ResultOf({Triplet(1), Triplet(5), Pair(9)}) : ResultOf({Triplet(1), Run(4), Pair(9)});
     }},
    {"pure one suit", FAN_PURE_ONE_SUIT, 0, 0, false, FAN_PURE_ONE_SUIT,
     [](CFanTable&, bool bHolds, FanCase& c) {
         // Code 19 belongs to the suit 11 to 19, so that pair breaks the single suit of 1 to 9.
         c.result = ResultOf({Run(1), Triplet(5), Pair(bHolds ? 9 : 19)});
     }},
    {"mixed one suit", FAN_MIXED_ONE_SUIT, 0, 0, false, FAN_MIXED_ONE_SUIT,
     [](CFanTable&, bool bHolds, FanCase& c) {
         // The fan needs an honour beside the suit. With a pair of 9s the hand is pure, and pure
         // does not count as mixed.
         c.result = ResultOf({Run(1), Triplet(5), Pair(bHolds ? 31 : 9)});
     }},
    {"all honours", FAN_ALL_HONOURS, 0, 0, false, FAN_ALL_HONOURS,
     [](CFanTable&, bool bHolds, FanCase& c) {
         c.result = ResultOf({Triplet(31), Triplet(35), Pair(bHolds ? 37 : 9)});
     }},
    {"no joker", FAN_NO_JOKER, 0, HAND_JOKERS, false, FAN_NO_JOKER,
     [](CFanTable& t, bool bHolds, FanCase&) {
         t.Give(1, {1, 2, 3});
         if (!bHolds)
             t.Give(1, {31});
     }},
    {"joker read as itself", FAN_JOKER_AS_ITSELF, 0, HAND_JOKERS, false, FAN_JOKER_AS_ITSELF,
     [](CFanTable& t, bool bHolds, FanCase& c) {
         // With the east wind as a plain tile the hand needs another east to win.
         t.Give(1, {1, 1, 1, 2, 3, 4, 5, 6, 7, 9, 9, 9, 31});
         // The hand is 1-1-1, 2-3-4, 5-6-7, 9-9-9 and one east. A second east pairs it as a plain
         // tile; a 13 wins only if the east stands in for another tile.
         c.nTile = bHolds ? kSecondEast : kMan13;
     }},
    {"three jokers", FAN_THREE_JOKERS, 0, HAND_JOKERS, false, FAN_THREE_JOKERS,
     [](CFanTable& t, bool bHolds, FanCase&) {
         t.Give(1, {31, 31, 5});
         t.Give(1, {bHolds ? 31 : 6});
     }},
    {"four jokers", FAN_FOUR_JOKERS, 0, HAND_JOKERS, false, FAN_FOUR_JOKERS,
     [](CFanTable& t, bool bHolds, FanCase&) {
         // The failing hand holds exactly three jokers, so this also shows that three are not
         // taken for four.
         t.Give(1, {31, 31, 31, 5});
         t.Give(1, {bHolds ? 31 : 6});
     }},
    {"after a gang", FAN_AFTER_GANG, 0, 0, false, FAN_AFTER_GANG,
     [](CFanTable& t, bool bHolds, FanCase&) {
         // The gang is there in both variants, so the flag alone decides.
         t.AddMeld(MELDS_EXPOSED_GANG, 1);
         t.SetAfterGang(bHolds ? 1 : 0);
     }},
    {"single tile left", FAN_SINGLE_TILE, 0, 0, false, FAN_SINGLE_TILE,
     [](CFanTable& t, bool bHolds, FanCase&) {
         t.Give(1, {3});
         if (!bHolds)
             t.Give(1, {4});
     }},
    {"last tile of the wall", FAN_LAST_TILE, 0, 0, false, FAN_LAST_TILE,
     [](CFanTable& t, bool bHolds, FanCase& c) {
         c.nKind = HU_KIND_SELF_DRAWN;
         if (bHolds)
             t.ExhaustWall();
     }},
    {"joker discard run", 0, 3, 0x20000, true, FAN_WORD1_JOKER_RUN,
     [](CFanTable& t, bool bHolds, FanCase& c) {
         c.result.nWord1 = 1;
         t.SetJokerRun(1, bHolds ? 2 : 0);
     }},
    {"concealed hand", FAN_CONCEALED, 0, 0, false, FAN_CONCEALED,
     [](CFanTable& t, bool bHolds, FanCase&) {
         // A concealed gang leaves the hand concealed, but a peng, which takes another chair's
         // tile, does not.
         t.AddMeld(MELDS_CONCEALED_GANG, 1);
         if (!bHolds)
             t.AddMeld(MELDS_PENG, 1);
     }},
    {"lone tile", FAN_LONE_TILE, 0, 0, false, FAN_LONE_TILE,
     [](CFanTable& t, bool bHolds, FanCase&) {
         // A concealed gang is enough to break this fan, unlike the concealed-hand fan above.
         t.Give(1, {3});
         if (!bHolds)
             t.AddMeld(MELDS_CONCEALED_GANG, 1);
     }},
};

// Runs one row on a new table and returns only the bits under test, so other fans or preset bits
// in the word do not matter. Wall, banker and joker are set before the row's set-up, which may
// rely on them or override them.
int ScoredBits(const FanRow& row, bool bHolds, bool bOption)
{
    CFanTable table(row.nOptions, bOption ? row.nFanBit : 0);
    table.SetValue4(bOption ? row.nValue4 : 0);
    table.LayOutWall(0);
    table.SetBanker(0);
    table.SetJoker(kEast);
    FanCase c;
    row.setup(table, bHolds, c);
    table.ApplyFanRules(c.nChair, c.nTile, &c.result, c.nKind);
    return (row.bWord1 ? c.result.nWord1 : c.result.nWord0) & row.nResultBit;
}

} // namespace

TEST(MahjongFans, EachFanIsScoredWhenItHoldsAndItsOptionIsOn)
{
    // Catches a row that is dropped or added without the count being revised.
    ASSERT_EQ(std::size(kRows), 17u);
    for (const FanRow& row : kRows)
    {
        SCOPED_TRACE(row.pszName);
        EXPECT_EQ(ScoredBits(row, true, true), row.nResultBit) << "holds, option on";
        EXPECT_EQ(ScoredBits(row, true, false), 0) << "holds, option off";
        EXPECT_EQ(ScoredBits(row, false, true), 0) << "does not hold, option on";
    }
}
