// CRoundRecord: the server's record of every round, one text line per event,
// appended to a file for the end-to-end tests and for replaying a deal:
//
//   round <n> seed <seed> banker <chair>
//   hand <chair> <card ids dealt to the chair>
//   open <chair> <card>                    the banker's first card
//   draw <chair> <card>
//   discard <chair> <card>
//   offers <operation bits of chairs 0..3>  after open, draw and discard, when any
//   pass <chair> <card>
//   peng|chi|gang|gang-on-peng <chair> <from chair> <meld card ids>
//   hu <chair> <from chair> <card>
//   result win|draw winner <chair or -1> deltas <d0> <d1> <d2> <d3>
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CRoundRecord {
public:
    CRoundRecord() = default;
    ~CRoundRecord();
    CRoundRecord(const CRoundRecord&) = delete;
    CRoundRecord& operator=(const CRoundRecord&) = delete;

    // Opens the file for appending. 1, or 0 with a log line.
    int Open(const char* pszPath);
    // Writes one line of the words and numbers given (nothing without a file).
    void Line(const std::string& words, const std::vector<int>& numbers = {});

private:
    std::FILE* m_pFile = nullptr;
};
