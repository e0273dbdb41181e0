/*
 * Checks the rules of a four-chair card game through a small subclass that has a hand-driven clock
 * and a seeded random source, so time and shuffles repeat exactly. Most tests deal a deck in id
 * order, which makes each chair's cards predictable, and then query, move, play or bid. The table
 * state is checked as raw bytes at fixed offsets. The last group shuffles with an ini file that
 * can prescribe the order of the deck or record it.
 */
#include "rules/CardGameRules.h"

#include "rules/IniFile.h"
#include "rules/RecordBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Filled by position, so the values must keep the order of the struct's fields. The card count is
// the only one a test varies.
CardGameSettings Settings(int nCards)
{
    return CardGameSettings{nCards, 4, 21, 0, 38, 8, 8, nullptr, 20, 0x7fffffff, 2, 400, 0, 100};
}

// A base of its own because bases are built in the order listed: the clock and the random source
// exist before the rules object and outlive it.
struct ClockHolder
{
    CManualRulesClock clock;
    CSeededRandom random{7};
};

class CTestCards : public ClockHolder, public CCardGameRules
{
public:
    explicit CTestCards(int nCards = 16, int nOptions = 0)
        : CCardGameRules(1, 0, 1, 4, nOptions, 0, 3, Settings(nCards))
    {
        // Handed over by address, so Advance on the member moves the time the rules see.
        SetClock(&clock);
        SetRandom(&random);
    }
    // Builds the deck in id order and deals it from the start chair.
    void DealInOrder(int nStartChair)
    {
        // With ids 0, 1, 2 and so on, a card's deck index equals its id, which the expected hands
        // below depend on.
        std::vector<int> ids(static_cast<size_t>(m_nCardCount));
        std::iota(ids.begin(), ids.end(), 0);
        BuildDeck(ids);
        // Set before DealHands, which gives the first card to this chair.
        m_nStartChair = nStartChair;
        DealHands();
    }
};

TEST(CardGameRules, DealRunsInTurnOrderFromTheStartChair)
{
    CTestCards cards;
    cards.DealInOrder(2);
    // Turns run downwards and wrap from 0 to 3, so from chair 2 the cards go to 2, 1, 0, 3 and
    // then 2 again.
    const int expected[5] = {2, 1, 0, 3, 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cards.GetDeckRecord(i).nOwner, expected[i]) << "deck index " << i;
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(cards.CountChairCards(c), 4);
    EXPECT_EQ(cards.GetHandSize(), 4);
}

TEST(CardGameRules, HeldCardQueriesAndMoves)
{
    CTestCards cards;
    cards.DealInOrder(0);   // chair 0 holds 0, 4, 8, 12; chair 3 holds 1, 5, ...
    EXPECT_EQ(cards.IsCardHeldBy(0, 4), 1);
    EXPECT_EQ(cards.IsCardHeldBy(3, 4), 0);
    // Id 99 is outside the 16-card deck; the queries answer with "unknown" and -1.
    EXPECT_EQ(cards.GetCardState(99), CARD_STATE_UNKNOWN);
    EXPECT_EQ(cards.GetCardOwner(99), -1);

    // -1 marks an empty slot. A list with no card at all is refused, as is a repeated card or one
    // of another chair, while gaps between held cards are skipped.
    const int none[3] = {-1, -1, -1};
    const int twice[3] = {0, 4, 0};
    const int held[3] = {0, -1, 8};
    const int foreign[2] = {0, 1};
    EXPECT_EQ(cards.HoldsCards(0, none, 3), 0);
    EXPECT_EQ(cards.HoldsCards(0, twice, 3), 0);
    EXPECT_EQ(cards.HoldsCards(0, held, 3), 1);
    EXPECT_EQ(cards.HoldsCards(0, foreign, 2), 0);

    // Two slots more than the hand needs: the unused ones must be filled with -1. With room for
    // two, the count stops at two.
    int out[6];
    EXPECT_EQ(cards.GetHeldCards(0, out, 6), 4);
    EXPECT_EQ(std::vector<int>(out, out + 6), (std::vector<int>{0, 4, 8, 12, -1, -1}));
    EXPECT_EQ(cards.GetHeldCards(0, out, 2), 2);

    EXPECT_EQ(cards.MoveCardToChair(4, 3), 1);
    EXPECT_EQ(cards.CountChairCards(0), 3);
    EXPECT_EQ(cards.CountChairCards(3), 5);
    EXPECT_EQ(cards.MoveCardToChair(4, 3), 0);  // already there
}

TEST(CardGameRules, PlayCardsTakesOnlyTheChairsHeldCards)
{
    CTestCards cards;
    cards.DealInOrder(0);
    // The whole array is set to -1 first, so slots after the three entries are not read as cards.
    int list[CARD_TALLY_SIZE];
    std::fill(list, list + CARD_TALLY_SIZE, -1);
    list[0] = 0;    // held by chair 0
    list[1] = 1;    // held by chair 3
    list[2] = 0;    // the same card again
    EXPECT_EQ(cards.PlayCards(0, list), 1);
    EXPECT_EQ(cards.GetCardState(0), CARD_PLAYED);
    // Card 1 stays with chair 3, since a chair cannot play what another one holds.
    EXPECT_EQ(cards.GetCardState(1), CARD_HELD);
    EXPECT_EQ(cards.CountChairCards(0), 3);
    EXPECT_EQ(cards.CountChairCards(3), 4);
}

TEST(CardGameRules, BidsResolveByThresholdOrAfterEveryChairBid)
{
    struct Bid { int nChair, bPass, nValue; };
    // Bit 0x100000 ends the bidding once all four chairs have bid, and adding 0x200000 makes the
    // lower bid win: 90, 80 and 95 give 80 to chair 3. Without them only the bid of 400 ends it;
    // otherwise the winning bid stays 100 and the banker 0. Of two equal bids the later wins, so
    // the second 150 makes chair 1 banker.
    struct Case
    {
        const char* pszName;
        int nOptions;
        std::vector<Bid> bids;
        int nDoneAfter;     // bids until done, 0 never
        int nWinningBid, nBanker;
    } cases[] = {
        {"high bid wins at once", 0, {{1, 0, 400}}, 1, 400, 1},
        {"last equal bid wins", 0x100000, {{0, 0, 120}, {3, 1, 0}, {2, 0, 150}, {1, 0, 150}}, 4, 150, 1},
        {"all pass", 0x100000, {{0, 1, 0}, {3, 1, 0}, {2, 1, 0}, {1, 1, 0}}, 4, 100, 0},
        {"lower bids win", 0x300000, {{0, 0, 90}, {3, 0, 80}, {2, 0, 95}, {1, 1, 0}}, 4, 80, 3},
        {"no end without the option", 0, {{0, 0, 120}, {3, 0, 130}, {2, 1, 0}, {1, 1, 0}}, 0, 100, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.pszName);
        // Bids add up inside the object, so each case needs a new one.
        CTestCards cards(16, test.nOptions);
        cards.SetCurrentChair(0);
        int nDoneAfter = 0;
        for (size_t i = 0; i < test.bids.size(); ++i)
        {
            // ResolveBid reads the chair, the pass flag and the value from elements 3, 4 and 5;
            // the others are left 0 here.
            const int request[7] = {0, 0, 0, test.bids[i].nChair, test.bids[i].bPass, test.bids[i].nValue, 0};
            int bDone = 0;
            EXPECT_EQ(cards.ResolveBid(request, &bDone), 1);
            // Keeps the first bid that reported the end, counted from 1, even if later ones report
            // it too.
            if (bDone && nDoneAfter == 0)
                nDoneAfter = static_cast<int>(i) + 1;
        }
        EXPECT_EQ(nDoneAfter, test.nDoneAfter);
        EXPECT_EQ(cards.GetWinningBid(), test.nWinningBid);
        EXPECT_EQ(cards.GetBanker(), test.nBanker);
    }
}

TEST(CardGameRules, BidRecordsStopAtTheirCapacityAndNeedAChair)
{
    CTestCards cards;
    // Forty passes are more than the records can hold; the last record kept must belong to the
    // chair whose turn had that index.
    for (int i = 0; i < 40; ++i)
    {
        const int request[7] = {0, 0, 0, i % 4, 1, 0, 0};
        int bDone = 0;
        cards.ResolveBid(request, &bDone);
    }
    EXPECT_EQ(cards.GetBidCount(), CARD_MAX_BIDS);
    EXPECT_EQ(cards.GetBid(CARD_MAX_BIDS - 1).nChair, (CARD_MAX_BIDS - 1) % 4);
    CTestCards fresh;
    // Chair 9 does not exist at this table. The value 500 is above the 400 that would win at once,
    // so an accepted bid would be noticed.
    const int foreign[7] = {0, 0, 0, 9, 0, 500, 0};
    int bDone = 0;
    EXPECT_EQ(fresh.ResolveBid(foreign, &bDone), 0);
    EXPECT_EQ(bDone, 0);
    EXPECT_EQ(fresh.GetBidCount(), 0);
    EXPECT_EQ(fresh.GetBanker(), 0);
}

TEST(CardGameRules, ActionTimesOutJustAfterActionSecondsPlusTwo)
{
    CTestCards cards;
    cards.SetCurrentChair(1);
    cards.clock.Advance(22000);
    // Exactly 22,000 ms still counts as in time; one millisecond more is late.
    EXPECT_EQ(cards.IsActionTimedOut(0), 0);
    cards.clock.Advance(1);
    EXPECT_EQ(cards.IsActionTimedOut(0), 1);
}

TEST(CardGameRules, AdvanceStopsAfterOneCycleWhenNobodyHoldsCards)
{
    CTestCards cards;
    cards.SetCurrentChair(0);
    // No chair has cards, so the search must end after one round, back at chair 0, instead of
    // going on. Once dealt, the next chair down from 0 is 3.
    EXPECT_EQ(cards.AdvanceToNextChair(), 0);
    cards.DealInOrder(0);
    EXPECT_EQ(cards.AdvanceToNextChair(), 3);
}

TEST(CardGameRules, TableStateShowsOnlyTheAskingChairsHand)
{
    CTestCards cards;
    cards.DealInOrder(0);
    std::vector<unsigned char> state(cards.GetTableStateSize(), 0);
    ASSERT_EQ(cards.FillTableState(state.data(), static_cast<int>(state.size()), 3, 0), 1);
    EXPECT_EQ(GetRecordInt(state.data(), 444), 16);
    // Each chair has a row of 256 bytes from offset 696, so chair 3's row starts at 1464. Its four
    // cards fill 16 bytes, and the integer after them is -1.
    EXPECT_EQ(GetRecordInt(state.data(), 696 + 256 * 3), 1);        // chair 3's first card
    EXPECT_EQ(GetRecordInt(state.data(), 696 + 256 * 3 + 16), -1);
    EXPECT_EQ(GetRecordInt(state.data(), 696), -1);                 // chair 0's row stays hidden
    EXPECT_EQ(GetRecordInt(state.data(), 3644), 100);               // winning bid
    // With the last argument 1, even the asking chair's own hand is left out.
    ASSERT_EQ(cards.FillTableState(state.data(), static_cast<int>(state.size()), 3, 1), 1);
    EXPECT_EQ(GetRecordInt(state.data(), 696 + 256 * 3), -1);
    // A buffer one byte too small is refused with 0.
    EXPECT_EQ(cards.FillTableState(state.data(), static_cast<int>(state.size()) - 1, 3, 0), 0);
}

TEST(CardGameRules, CodesAndPoints)
{
    CTestCards cards;
    // The code follows from the id alone, so 18 works although this deck ends at 15.
    EXPECT_EQ(cards.GetCardCode(18), 19);   // suit 0, rank id + 1
    EXPECT_EQ(cards.GetCardPoints(3), 5);
    EXPECT_EQ(cards.GetCardPoints(8), 10);
    EXPECT_EQ(cards.GetCardPoints(11), 10);
    EXPECT_EQ(cards.GetCardPoints(12), 0);
    CTestCards big(117);
    // 117 cards for four chairs give 29 each, with one card left over.
    EXPECT_EQ(big.GetHandSize(), 29);
}

// --- prepared deal --------------------------------------------------------------------

class PreparedDeal : public ::testing::Test
{
protected:
    // Removed before the test as well, so a file left by an interrupted run cannot prescribe the
    // deck.
    void SetUp() override { std::remove(m_path.c_str()); }
    void TearDown() override { std::remove(m_path.c_str()); }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // rules read it.
    void Write(const std::string& text) { std::ofstream(m_path, std::ios::binary) << text; }
    std::vector<int> Shuffled(CTestCards& cards)
    {
        // The path has to be set before the shuffle, which is when the file is read or written.
        cards.SetTestIniPath(m_path);
        cards.ShuffleDeck();
        std::vector<int> ids;
        for (int i = 0; i < cards.GetDeckSize(); ++i)
            ids.push_back(cards.GetDeckRecord(i).nId);
        return ids;
    }
    // Takes a copy to sort. If each sorted id equals its index, no card is missing or doubled.
    static bool IsPermutation(std::vector<int> ids)
    {
        std::sort(ids.begin(), ids.end());
        for (size_t i = 0; i < ids.size(); ++i)
        {
            if (ids[i] != static_cast<int>(i))
                return false;
        }
        return true;
    }
    std::string m_path = "rules_prepared_deal_test.ini";
};

TEST_F(PreparedDeal, APartialListLeadsTheDeck)
{
    // The Made=0 in the other section must not switch off the list in [Card]. Ten of the 117 ids
    // are given; the remaining 107 must follow without repeats.
    Write("[Other]\r\nMade=0\r\n[Card]\r\nMade=1\r\nTotal=116|5|7|0|1|2|3|4|100|99|\r\n");
    CTestCards cards(117);
    const std::vector<int> ids = Shuffled(cards);
    ASSERT_EQ(ids.size(), 117u);
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 10), (std::vector<int>{116, 5, 7, 0, 1, 2, 3, 4, 100, 99}));
    EXPECT_TRUE(IsPermutation(ids));
}

TEST_F(PreparedDeal, MadeZeroWritesTheOrder)
{
    Write("[Card]\r\nMade=0\r\n");
    CTestCards cards(117);
    const std::vector<int> ids = Shuffled(cards);
    const std::string total = CIniFile(m_path).ReadString("Card", "Total", "");
    // Each id is followed by a bar, the last one too, so 117 cards give 117 bars.
    EXPECT_EQ(std::count(total.begin(), total.end(), '|'), 117);
    EXPECT_EQ(total.substr(0, total.find('|')), std::to_string(ids[0]));
    EXPECT_EQ(CIniFile(m_path).ReadInt("Card", "Made", -1), 0);
}

TEST_F(PreparedDeal, MalformedListsAreIgnored)
{
    // In turn: not a number, a repeated id, an id beyond the 117 cards, a negative id, no id at
    // all, and an empty entry. One bad entry discards the whole list.
    for (const char* pszTotal : {"1|x|3|", "1|2|1|", "1|200|", "-1|2|", "|", "1||2|"})
    {
        SCOPED_TRACE(pszTotal);
        Write(std::string("[Card]\nMade=1\nTotal=") + pszTotal + "\n");
        CTestCards cards(117);
        const std::vector<int> ids = Shuffled(cards);
        EXPECT_TRUE(IsPermutation(ids));
        // The seeded shuffle of a fresh object, untouched by the file.
        CTestCards reference(117);
        // Has the same seed and no file, so equal first cards show that the rejected list changed
        // neither the order nor the random sequence.
        reference.ShuffleDeck();
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(ids[i], reference.GetDeckRecord(i).nId);
    }
}

TEST_F(PreparedDeal, WithoutAPathNothingIsWritten)
{
    CTestCards cards(117);
    cards.ShuffleDeck();
    EXPECT_FALSE(std::ifstream(m_path).good());
    int nValue = 5;
    // Without a path the value comes back as it was given.
    EXPECT_EQ(cards.LoadOrSaveTestValue("Banker", &nValue), 5);
    EXPECT_FALSE(std::ifstream(m_path).good());
}

TEST_F(PreparedDeal, TestValuesAreReadOrWrittenByTheMadeSwitch)
{
    CTestCards cards;
    cards.SetTestIniPath(m_path);
    int nValue = 3;
    // The file does not exist yet, so there is no Made=1 and the value is written.
    cards.LoadOrSaveTestValue("Banker", &nValue);
    EXPECT_EQ(CIniFile(m_path).ReadInt("Card", "Banker", -1), 3);
    CIniFile(m_path).WriteString("Card", "Made", "1");
    CIniFile(m_path).WriteString("Card", "Banker", "2");
    // With Made=1 the direction turns: the 2 from the file is returned and also stored over the
    // caller's 3.
    EXPECT_EQ(cards.LoadOrSaveTestValue("Banker", &nValue), 2);
    EXPECT_EQ(nValue, 2);
}

}  // namespace
