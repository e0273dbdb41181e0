#pragma once
// The stand-in server's round record read back: its rounds with their
// deals, the cards that came into play and the results, and the checks a
// whole table's run must pass.

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct RecordedRound {
    int nRound = 0;
    int nBanker = -1;
    std::map<int, int> humans;                   // chair -> user id
    std::array<std::vector<int>, 4> hands;       // the deal
    std::vector<int> arrivals;                   // every card dealt, opened or drawn
    std::vector<int> uses;                       // every card discarded, passed, melded or won on
    std::vector<std::string> events;             // the lines after the deal, as written
    int bEnded = 0;
    int bWon = 0;
    int nWinner = -1;
    std::array<int, 4> deltas{};
};

struct RecordedTable {
    std::vector<RecordedRound> rounds;
    std::vector<std::string> requests;   // see-cards and exit lines, as written
    std::vector<std::string> unknown;    // lines of no kind above
};

// Reads the record's text (lines of a round before its "round" line are
// kept as unknown).
RecordedTable ReadRoundRecord(const std::string& text);

// The cards that came to the chair in the round: its deal and the cards it
// opened or drew (whatever it held at some moment of the round was among them).
std::set<int> CardsThatCameToChair(const RecordedRound& round, int nChair);

// What is wrong with one finished round, one line per fault; empty when
// nothing is: it ended, every card id is 0..116 and came into play once, a
// card was used only after it came into play, the deltas sum to zero, and
// the user holds the chair.
std::vector<std::string> CheckRound(const RecordedRound& round, int nChair, int nUserId);
