// The checks of a recorded round, on records made up here.
#include "tests/e2e/RecordedRounds.h"

#include <gtest/gtest.h>

namespace {

// One sound round: chair 0 is user 101, every card comes into play once.
std::string SoundRound(const std::string& changedLine = "", const std::string& replacedLine = "")
{
    // Cards 1 to 14 arrive once each, the used ones (13, 5, 6 and 4) are among them, and -10 - 20
    // + 40 - 10 is 0.
    std::string text = "round 1 seed 7 banker 0\n"
                       "human 0 101\n"
                       "hand 0 1 2 3\n"
                       "hand 1 4 5 6\n"
                       "hand 2 7 8 9\n"
                       "hand 3 10 11 12\n"
                       "open 0 13\n"
                       "peng 1 0 13 5 6 -1\n"
                       "discard 1 4\n"
                       "draw 2 14\n"
                       "hu 2 1 4\n"
                       "result win winner 2 deltas -10 -20 40 -10\n";
    // The replaced line must occur in the text: a find that misses gives npos and replace throws,
    // so a mistyped case fails instead of testing the sound round. An empty changedLine removes
    // the line.
    if (!replacedLine.empty())
        text.replace(text.find(replacedLine), replacedLine.size(), changedLine);
    return text;
}

TEST(RecordedRoundsTest, ASoundRoundHasNoFault)
{
    // The see-cards line follows the result of round 1 and must still reach the table's requests.
    // Round 2 is a header alone, to show what the checks say of a round that never got further.
    const RecordedTable table = ReadRoundRecord(SoundRound() + "see-cards 0 9001\nround 2 seed 8 banker 1\n");
    ASSERT_EQ(2u, table.rounds.size());
    const RecordedRound& round = table.rounds[0];
    EXPECT_TRUE(round.bEnded);
    EXPECT_TRUE(round.bWon);
    EXPECT_EQ(2, round.nWinner);
    EXPECT_EQ((std::vector<int>{ 4, 5, 6 }), round.hands[1]);
    EXPECT_EQ(std::vector<std::string>{ "see-cards 0 9001" }, table.requests);
    EXPECT_EQ(std::vector<std::string>{}, CheckRound(round, 0, 101));
    // The untouched deltas still sum to zero, and four empty hands count as one fault, not four.
    EXPECT_EQ(3u, CheckRound(table.rounds[1], 0, 101).size());   // no result, no human, nothing dealt
    // The deal and the opened or drawn cards, not what was claimed from others.
    EXPECT_EQ((std::set<int>{ 1, 2, 3, 13 }), CardsThatCameToChair(round, 0));
    // Card 13 stays with chair 0, which opened it, though chair 1's peng used it.
    EXPECT_EQ((std::set<int>{ 4, 5, 6 }), CardsThatCameToChair(round, 1));
    EXPECT_EQ((std::set<int>{ 7, 8, 9, 14 }), CardsThatCameToChair(round, 2));
}

TEST(RecordedRoundsTest, EachFaultOfARoundIsFound)
{
    // Each case breaks one rule and must give exactly one fault, so a change may not disturb a
    // second rule. Drawing 13 in place of 14 repeats a card, but no later line uses 14, so nothing
    // is left unseen.
    const struct {
        const char* pszName;
        std::string line, replaced;
        int nChair, nUser;
    } cases[] = {
        { "no result", "", "result win winner 2 deltas -10 -20 40 -10\n", 0, 101 },
        { "a card twice", "draw 2 13\n", "draw 2 14\n", 0, 101 },
        { "a card out of range", "draw 2 117\n", "draw 2 14\n", 0, 101 },
        { "a card used unseen", "discard 1 50\n", "discard 1 4\n", 0, 101 },
        { "a meld of unseen cards", "peng 1 0 13 5 60 -1\n", "peng 1 0 13 5 6 -1\n", 0, 101 },
        { "deltas not summing to zero", "result win winner 2 deltas -10 -20 41 -10\n",
          "result win winner 2 deltas -10 -20 40 -10\n", 0, 101 },
        { "another user at the chair", "", "", 0, 102 },
        { "the chair not a human's", "", "", 1, 101 },
        { "a chair dealt nothing", "hand 3\n", "hand 3 10 11 12\n", 0, 101 },
    };
    for (const auto& c : cases) {
        const RecordedTable table = ReadRoundRecord(SoundRound(c.line, c.replaced));
        ASSERT_EQ(1u, table.rounds.size()) << c.pszName;
        EXPECT_EQ(1u, CheckRound(table.rounds[0], c.nChair, c.nUser).size()) << c.pszName;
    }
}

}  // namespace
