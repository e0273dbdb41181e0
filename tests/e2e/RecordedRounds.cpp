/*
 * Turns a record's text into rounds, line by line, and then judges or queries a round from what
 * was gathered. A "round" line opens a new round and later lines fill the last one opened, so
 * their order in the text decides where they land. Dealt, opened and drawn cards go into one list
 * and used cards into another; the checks compare the two, while the cards of a single chair are
 * worked out again from its deal and the kept event lines. Reading raises no fault of its own:
 * that is left to the checks.
 */
#include "tests/e2e/RecordedRounds.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace {

const int kCards = 117;

// Words that are no number are skipped, and so are values too large for an int, so callers test
// how many numbers came back before they index them.
std::vector<int> NumbersOf(std::istringstream& in)
{
    std::vector<int> numbers;
    std::string word;
    while (in >> word) {
        try {
            numbers.push_back(std::stoi(word));
        } catch (...) {
        }
    }
    return numbers;
}

// The card of a line whose numbers end in it: discard, pass, draw, open, given, hu.
void ReadEvent(const std::string& kind, const std::vector<int>& numbers, RecordedRound* pRound)
{
    if ((kind == "open" || kind == "draw") && numbers.size() == 2) {
        pRound->arrivals.push_back(numbers[1]);
    } else if ((kind == "discard" || kind == "pass" || kind == "given") && numbers.size() == 2) {
        pRound->uses.push_back(numbers[1]);
    } else if (kind == "hu" && numbers.size() == 3) {
        pRound->uses.push_back(numbers[2]);
    } else if ((kind == "peng" || kind == "chi" || kind == "gang" || kind == "gang-on-peng") && numbers.size() > 2) {
        // The cards start at the third number and -1 is passed over: "peng 1 0 13 5 6 -1" uses 13,
        // 5 and 6.
        for (size_t i = 2; i < numbers.size(); ++i)
            if (numbers[i] != -1)
                pRound->uses.push_back(numbers[i]);
    }
}

}  // namespace

RecordedTable ReadRoundRecord(const std::string& text)
{
    RecordedTable table;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "round") {
            RecordedRound round;
            std::string word;
            long long n = 0;
            in >> round.nRound >> word >> n >> word >> round.nBanker;
            table.rounds.push_back(round);
            continue;
        }
        // Tested before the check for an open round, so these lines are kept even ahead of the
        // first round, and they stay out of a round's events.
        if (kind.rfind("see-cards", 0) == 0 || kind.rfind("exit-", 0) == 0) {
            table.requests.push_back(line);
            continue;
        }
        if (table.rounds.empty() || kind.empty()) {
            table.unknown.push_back(line);
            continue;
        }
        RecordedRound& round = table.rounds.back();
        if (kind == "result") {
            std::string word;
            in >> word;
            round.bWon = word == "win";
            in >> word >> round.nWinner >> word;
            for (int& d : round.deltas)
                in >> d;
            // A result cut short fails the read and leaves the round not ended. Reaching the end
            // of the line after the fourth delta sets only eof, which fail() does not count.
            round.bEnded = !in.fail();
            continue;
        }
        const std::vector<int> numbers = NumbersOf(in);
        if (kind == "human" && numbers.size() == 2) {
            round.humans[numbers[0]] = numbers[1];
        } else if (kind == "hand" && !numbers.empty() && numbers[0] >= 0 && numbers[0] < 4) {
            // The first number is the chair, the rest its cards. "hand 3" alone leaves the hand
            // empty, which CheckRound reports.
            round.hands[numbers[0]].assign(numbers.begin() + 1, numbers.end());
            round.arrivals.insert(round.arrivals.end(), numbers.begin() + 1, numbers.end());
        } else {
            round.events.push_back(line);
            ReadEvent(kind, numbers, &round);
        }
    }
    return table;
}

// nChair indexes the four hands directly, so it must be 0..3.
std::set<int> CardsThatCameToChair(const RecordedRound& round, int nChair)
{
    std::set<int> cards(round.hands[nChair].begin(), round.hands[nChair].end());
    for (const std::string& event : round.events) {
        std::istringstream in(event);
        std::string kind;
        int nEventChair = -1, nCard = -1;
        if (in >> kind >> nEventChair >> nCard && (kind == "draw" || kind == "open") && nEventChair == nChair)
            cards.insert(nCard);
    }
    return cards;
}

std::vector<std::string> CheckRound(const RecordedRound& round, int nChair, int nUserId)
{
    std::vector<std::string> faults;
    const std::string name = "round " + std::to_string(round.nRound) + ": ";
    if (!round.bEnded)
        faults.push_back(name + "no result");
    std::set<int> arrived;
    // An id out of range is not put among the arrived cards, so a use of the same id gives a
    // further fault.
    for (int nCard : round.arrivals) {
        if (nCard < 0 || nCard >= kCards)
            faults.push_back(name + "card id " + std::to_string(nCard) + " out of range");
        else if (!arrived.insert(nCard).second)
            faults.push_back(name + "card " + std::to_string(nCard) + " came into play twice");
    }
    for (int nCard : round.uses)
        if (!arrived.count(nCard))
            faults.push_back(name + "card " + std::to_string(nCard) + " used without coming into play");
    int nSum = 0;
    for (int d : round.deltas)
        nSum += d;
    if (nSum != 0)
        faults.push_back(name + "deltas sum to " + std::to_string(nSum));
    const auto human = round.humans.find(nChair);
    if (human == round.humans.end() || human->second != nUserId)
        faults.push_back(name + "chair " + std::to_string(nChair) + " is not user " + std::to_string(nUserId));
    if (std::any_of(round.hands.begin(), round.hands.end(), [](const std::vector<int>& h) { return h.empty(); }))
        faults.push_back(name + "a chair was dealt nothing");
    return faults;
}
