// CRoundRecord: the server's record of every round, one text line per event,
// appended to a file for the end-to-end tests and for replaying a deal. The
// lines (a word, then decimal numbers separated by single spaces; chairs
// 0..3, cards by id 0..116):
//
//   round <n> seed <seed> banker <chair>
//   human <chair> <user id>                  every chair a human holds
//   hand <chair> <card ids dealt to the chair>
//   open <chair> <card>                      the banker's first card
//   draw <chair> <card>
//   discard <chair> <card>
//   offers <operation bits of chairs 0..3>   after open, draw and discard, when any
//   pass <chair> <card>
//   wait <chair> <operation bit> <card>      the engine found the claim outranked
//   peng|chi|gang|gang-on-peng <chair> <from chair> <meld card ids, -1 where empty>
//   given <chair> <card>                     the drawer's own open card settled
//   hu <chair> <from chair> <card>
//   result win|draw winner <chair or -1> deltas <d0> <d1> <d2> <d3>
//   see-cards <chair> <watcher's user id>    a watcher asked the chair
//   see-cards-answer <chair> <watcher's user id> <1 allowed, 0 refused>
//   exit-request <chair> <user id>
//   exit-answer <chair> <requester's user id> <1 agreed, 0 refused>
//   restored <round>                         the server came back with the round
//                                            running; the lines before it are the
//                                            ones its saved state had seen
//
// New kinds of line may be added; the ones above keep their form.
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
    // Cuts the open file back to its first nBytes (what a restored table's
    // history had seen). 0 with a log line, the file untouched, when it
    // holds fewer or there is none.
    int CutBack(long long nBytes);
    // The file's length: what it held at Open and every line since.
    long long GetSize() const { return m_nSize; }
    // Writes one line of the words and numbers given (nothing without a file).
    void Line(const std::string& words, const std::vector<int>& numbers = {});

private:
    std::FILE* m_pFile = nullptr;
    std::string m_path;
    long long m_nSize = 0;
};
