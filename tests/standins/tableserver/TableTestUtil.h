// Helpers of the table server's tests: the round record read back, and
// prepared deals written in the rules engine's deck file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// A notification body read as its struct (zero-filled past a short body).
template <class T>
T BodyAs(const std::vector<uint8_t>& body)
{
    T value{};
    std::memcpy(&value, body.data(), std::min(body.size(), sizeof value));
    return value;
}

// The lines of the record file that start with the word.
inline std::vector<std::string> RecordLinesOf(const char* pszFile, const std::string& word)
{
    std::ifstream in(pszFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, word.size() + 1, word + " ") == 0)
            lines.push_back(line);
    return lines;
}

// The numbers of a record line after the word.
inline std::vector<int> NumbersAfter(const std::string& line, const std::string& word)
{
    std::istringstream in(line.substr(line.find(word) + word.size()));
    std::vector<int> numbers;
    for (int n; in >> n;)
        numbers.push_back(n);
    return numbers;
}

// A prepared deal: the cards each chair must hold, the chairs counted in
// dealing order from the banker (0 the banker, 1 the next chair in turn, 2
// the opposite one, 3 the one before the banker), the banker's open card and
// the cards drawn first. The hands are filled up to 20 with the remaining
// ids in turn, the rest goes to the wall. Written as the engine's deck file.
struct PreparedDeal {
    std::vector<int> anFixed[4];
    int nOpen = 0;
    std::vector<int> wallFirst;

    std::vector<int> Deck() const
    {
        std::set<int> used(wallFirst.begin(), wallFirst.end());
        used.insert(nOpen);
        for (const auto& fixed : anFixed)
            used.insert(fixed.begin(), fixed.end());
        std::vector<int> rest;
        for (int id = 0; id < 117; ++id)
            if (!used.count(id))
                rest.push_back(id);
        std::vector<int> hands[4];
        for (int j = 0; j < 4; ++j)
            hands[j] = anFixed[j];
        size_t next = 0;
        for (bool bShort = true; bShort;) {
            bShort = false;
            for (auto& hand : hands) {
                if (hand.size() < 20) {
                    hand.push_back(rest[next++]);
                    bShort = bShort || hand.size() < 20;
                }
            }
        }
        std::vector<int> deck;
        for (size_t p = 0; p < 20; ++p)
            for (const auto& hand : hands)
                deck.push_back(hand[p]);
        deck.push_back(nOpen);
        deck.insert(deck.end(), wallFirst.begin(), wallFirst.end());
        deck.insert(deck.end(), rest.begin() + static_cast<long>(next), rest.end());
        return deck;
    }

    void Write(const char* pszFile) const
    {
        std::ofstream out(pszFile);
        out << "[Card]\nMade=1\nTotal=";
        for (int id : Deck())
            out << id << "|";
        out << "\n";
    }
};
