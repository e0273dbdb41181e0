/*
 * Turns entries of a table's history into lines of text and back. Writing puts out the kind's word
 * and four numbers and, for kinds that carry a request, just the request words that differ from an
 * empty one. Reading starts from an empty request and lays the listed words over it, so both
 * directions rest on the same OperationRequest::Empty. A line is checked in full in a local entry
 * before the caller's entry is touched.
 */
#include "standins/tableserver/TableJournal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// Indexed by TableEntryKind, so the order must follow the enum. The words stand in saved
// histories: a changed word makes older lines unreadable.
const char* const kKindNames[ENTRY_KIND_COUNT] = {
    "seat", "drop", "start", "round", "discard", "claim", "pass", "window-over", "card", "tick", "exit", "exit-answer",
};
const int kRequestWords = sizeof(OperationRequest) / 4;
const int kChairs = 4;

bool HasRequest(TableEntryKind nKind)
{
    return nKind == ENTRY_DISCARD || nKind == ENTRY_CLAIM || nKind == ENTRY_PASS;
}

int32_t WordOf(const OperationRequest& request, int nIndex)
{
    int32_t nWord = 0;
    std::memcpy(&nWord, reinterpret_cast<const char*>(&request) + 4 * nIndex, 4);
    return nWord;
}

// A whole decimal number of the range, nothing else.
bool ReadNumber(const std::string& text, long long nMin, long long nMax, long long* pOut)
{
    // strtoll finds no digits in an empty text, yet would leave pEnd at the terminator and give 0,
    // so it is refused first.
    if (text.empty())
        return false;
    char* pEnd = nullptr;
    // strtoll sets errno on overflow but does not clear it, so an old error would refuse a good
    // number.
    errno = 0;
    const long long n = std::strtoll(text.c_str(), &pEnd, 10);
    if (errno != 0 || *pEnd != '\0' || n < nMin || n > nMax)
        return false;
    *pOut = n;
    return true;
}

bool ReadRequestWord(const std::string& text, OperationRequest* pRequest)
{
    const size_t nEquals = text.find('=');
    long long nIndex = 0, nWord = 0;
    // For "1=-7" the index is 1 and the word -7, which goes to bytes 4 to 7 of the request. The
    // index limit keeps the write inside it.
    if (nEquals == std::string::npos || !ReadNumber(text.substr(0, nEquals), 0, kRequestWords - 1, &nIndex) ||
        !ReadNumber(text.substr(nEquals + 1), INT32_MIN, INT32_MAX, &nWord))
        return false;
    const int32_t n = static_cast<int32_t>(nWord);
    std::memcpy(reinterpret_cast<char*>(pRequest) + 4 * nIndex, &n, 4);
    return true;
}

}  // namespace

TableEntry TableEntry::Of(TableEntryKind nKind, int nChair, int nValue, int nValue2)
{
    TableEntry entry;
    entry.nKind = nKind;
    entry.nChair = nChair;
    entry.nValue = nValue;
    entry.nValue2 = nValue2;
    return entry;
}

TableEntry TableEntry::Of(TableEntryKind nKind, int nChair, int nValue, const OperationRequest& request)
{
    TableEntry entry = Of(nKind, nChair, nValue);
    entry.request = request;
    return entry;
}

bool TableEntry::operator==(const TableEntry& other) const
{
    return nKind == other.nKind && nTick == other.nTick && nChair == other.nChair && nValue == other.nValue &&
           nValue2 == other.nValue2 && std::memcmp(&request, &other.request, sizeof request) == 0;
}

std::string FormatTableEntry(const TableEntry& entry)
{
    std::ostringstream out;
    out << kKindNames[entry.nKind] << ' ' << entry.nTick << ' ' << entry.nChair << ' ' << entry.nValue << ' '
        << entry.nValue2;
    if (HasRequest(entry.nKind)) {
        // The mark is written even when no word differs, because ParseTableEntry demands it for
        // these kinds.
        out << " r";
        const OperationRequest empty = OperationRequest::Empty();
        for (int i = 0; i < kRequestWords; ++i)
            if (WordOf(entry.request, i) != WordOf(empty, i))
                out << ' ' << i << '=' << WordOf(entry.request, i);
    }
    return out.str();
}

int ParseTableEntry(const std::string& line, TableEntry* pEntry)
{
    std::istringstream in(line);
    std::string words[5];
    for (std::string& word : words)
        if (!(in >> word))
            return 0;
    TableEntry entry;
    int nKind = 0;
    while (nKind < ENTRY_KIND_COUNT && words[0] != kKindNames[nKind])
        ++nKind;
    long long nTick = 0, nChair = 0, nValue = 0, nValue2 = 0;
    if (nKind == ENTRY_KIND_COUNT || !ReadNumber(words[1], 0, UINT32_MAX, &nTick) ||
        !ReadNumber(words[2], 0, kChairs - 1, &nChair) || !ReadNumber(words[3], INT32_MIN, INT32_MAX, &nValue) ||
        !ReadNumber(words[4], INT32_MIN, INT32_MAX, &nValue2))
        return 0;
    entry.nKind = static_cast<TableEntryKind>(nKind);
    entry.nTick = static_cast<uint32_t>(nTick);
    entry.nChair = static_cast<int>(nChair);
    entry.nValue = static_cast<int>(nValue);
    entry.nValue2 = static_cast<int>(nValue2);
    std::string word;
    if (HasRequest(entry.nKind)) {
        if (!(in >> word) || word != "r")
            return 0;
        while (in >> word)
            if (!ReadRequestWord(word, &entry.request))
                return 0;
        // The words are raw numbers, so the count is checked against the card list it describes.
        if (entry.request.nCardCount < 0 || entry.request.nCardCount > REQUEST_CARD_LIST)
            return 0;
    } else if (in >> word) {
        return 0;
    }
    *pEntry = entry;
    return 1;
}
