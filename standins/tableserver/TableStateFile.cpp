/*
 * Turns the server's saved tables into text and back, and keeps that text in a file.
 * FormatServerState and ParseServerState must agree line by line: a heading, the record length,
 * then for each table its numbers, deck line and entries, and last a check line over everything
 * before it. Reading refuses the whole file at the first thing that does not fit and gives the
 * reason in pWhy.
 */
#include "standins/tableserver/TableStateFile.h"

#include "net/Crc32.h"
#include "support/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

const char kHead[] = "tableserver-state 1";
const size_t kMaxEntries = 10000000;

uint32_t CrcOf(const std::string& text)
{
    static const CCrc32 crc;
    return crc.Compute(text.data(), text.size());
}

// The words of a line after its first, each a whole number 0..UINT64_MAX;
// false when the first word differs or there are not exactly n of them.
bool ReadFields(const std::string& line, const char* pszWord, std::vector<unsigned long long>* pFields, size_t n)
{
    std::istringstream in(line);
    std::string word;
    if (!(in >> word) || word != pszWord)
        return false;
    pFields->clear();
    // Up to n + 1 words are taken so that a surplus shows: with n = 1, "record 5 6" leaves two
    // fields and fails the size test.
    while (pFields->size() <= n && in >> word) {
        char* pEnd = nullptr;
        errno = 0;
        const unsigned long long value = std::strtoull(word.c_str(), &pEnd, 10);
        // strtoull accepts a sign and would turn -1 into the largest value, so the first character
        // must be a digit. errno reports a number too large, and *pEnd catches trailing letters,
        // as in 12x.
        if (word[0] < '0' || word[0] > '9' || errno != 0 || *pEnd != '\0')
            return false;
        pFields->push_back(value);
    }
    return pFields->size() == n && !(in >> word);
}

bool Refuse(std::string* pWhy, const std::string& why)
{
    *pWhy = why;
    return false;
}

bool ParseTable(std::istringstream& lines, const std::string& head, SavedTable* pTable, std::string* pWhy)
{
    std::vector<unsigned long long> fields;
    if (!ReadFields(head, "table", &fields, 8))
        return Refuse(pWhy, "a table line without its eight numbers");
    const unsigned long long nRobots = fields[2], nStep = fields[4], nTimeout = fields[5], nEntries = fields[6];
    // The ranges are tested before the casts below, which would cut a large number down to a wrong
    // one. The seed, fields[3], may use all 64 bits and has no limit.
    if (fields[0] > INT32_MAX || fields[1] > INT32_MAX || nRobots > 4 || nStep > 60000 || nTimeout == 0 ||
        nTimeout > UINT32_MAX || nEntries > kMaxEntries || fields[7] > UINT32_MAX)
        return Refuse(pWhy, "a table's settings out of range");
    pTable->nRoomId = static_cast<int>(fields[0]);
    pTable->nTableNo = static_cast<int>(fields[1]);
    pTable->settings.nRobots = static_cast<int>(nRobots);
    pTable->settings.nSeed = static_cast<uint64_t>(fields[3]);
    pTable->settings.nStepDelayMs = static_cast<uint32_t>(nStep);
    pTable->settings.nHumanTimeoutMs = static_cast<uint32_t>(nTimeout);
    pTable->settings.nRoomId = pTable->nRoomId;
    pTable->settings.nTableNo = pTable->nTableNo;
    pTable->nDigest = static_cast<uint32_t>(fields[7]);
    std::string line;
    if (!std::getline(lines, line) || line.compare(0, 4, "deck") != 0 || (line.size() > 4 && line[4] != ' '))
        return Refuse(pWhy, "a table without its deck line");
    // Everything after the one space is the name, so it may contain spaces; a bare "deck" means no
    // deck file.
    pTable->settings.deckFile = line.size() > 5 ? line.substr(5) : "";
    for (unsigned long long i = 0; i < nEntries; ++i) {
        TableEntry entry;
        if (!std::getline(lines, line) || !ParseTableEntry(line, &entry))
            return Refuse(pWhy, "entry " + std::to_string(i + 1) + " of table " + std::to_string(pTable->nTableNo) +
                                    " does not read");
        pTable->entries.push_back(entry);
    }
    return true;
}

}  // namespace

std::string FormatServerState(const SavedServer& state)
{
    std::ostringstream out;
    out << kHead << "\nrecord " << state.nRecordBytes << "\n";
    for (const SavedTable& table : state.tables) {
        const TableSettings& s = table.settings;
        out << "table " << table.nRoomId << ' ' << table.nTableNo << ' ' << s.nRobots << ' ' << s.nSeed << ' '
            << s.nStepDelayMs << ' ' << s.nHumanTimeoutMs << ' ' << table.entries.size() << ' ' << table.nDigest
            << "\ndeck" << (s.deckFile.empty() ? "" : " ") << s.deckFile << "\n";
        for (const TableEntry& entry : table.entries)
            out << FormatTableEntry(entry) << "\n";
    }
    std::string text = out.str();
    char szCheck[32];
    // The line has 6 + 8 + 1 = 15 characters, leading zeros included, and ParseServerState counts
    // on that length.
    std::snprintf(szCheck, sizeof szCheck, "check %08x\n", CrcOf(text));
    return text + szCheck;
}

int ParseServerState(const std::string& text, SavedServer* pState, std::string* pWhy)
{
    // The search runs from the end because a deck name may contain the same word.
    const size_t nCheck = text.rfind("check ");
    unsigned int nCrc = 0;
    char cEnd = 0;
    if (nCheck == std::string::npos || (nCheck > 0 && text[nCheck - 1] != '\n') ||
        std::sscanf(text.c_str() + nCheck, "check %8x%c", &nCrc, &cEnd) != 2 || cEnd != '\n' ||
        text.size() != nCheck + 15)
        return Refuse(pWhy, "no check line at the end: the file is cut short");
    const std::string body = text.substr(0, nCheck);
    if (CrcOf(body) != nCrc)
        return Refuse(pWhy, "the check does not match the contents");
    std::istringstream lines(body);
    std::string line;
    std::vector<unsigned long long> fields;
    if (!std::getline(lines, line) || line != kHead)
        return Refuse(pWhy, "not a table server state of this kind");
    if (!std::getline(lines, line) || !ReadFields(line, "record", &fields, 1) || fields[0] > INT64_MAX)
        return Refuse(pWhy, "no record length");
    // Filled on the side and copied to pState only at the end, so a refusal leaves the caller's
    // state as it was.
    SavedServer state;
    state.nRecordBytes = static_cast<long long>(fields[0]);
    while (std::getline(lines, line)) {
        SavedTable table;
        if (!ParseTable(lines, line, &table, pWhy))
            return 0;
        state.tables.push_back(table);
    }
    *pState = state;
    return 1;
}

int WriteServerState(const std::string& path, const SavedServer& state)
{
    // The text goes to a file beside the old one and is renamed over it, so a write that fails
    // halfway leaves the previous state in place.
    const std::string temporary = path + ".new";
    const std::string text = FormatServerState(state);
    std::FILE* pFile = std::fopen(temporary.c_str(), "wb");
    if (!pFile) {
        ZkmLog("tableserver: cannot write the state file %s (%d)", temporary.c_str(), errno);
        return 0;
    }
    const bool bWritten = std::fwrite(text.data(), 1, text.size(), pFile) == text.size();
    // fclose comes first so that it runs in any case, and its result counts because buffered bytes
    // may be written only then. The rename is tried only when both went well.
    if (std::fclose(pFile) != 0 || !bWritten || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ZkmLog("tableserver: the state file %s was not written (%d)", path.c_str(), errno);
        std::remove(temporary.c_str());
        return 0;
    }
    return 1;
}

StateFileResult ReadServerState(const std::string& path, SavedServer* pState, std::string* pWhy)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return STATE_MISSING;
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file ends up here, not as STATE_MISSING: it has no check line and is refused.
    return ParseServerState(text.str(), pState, pWhy) ? STATE_READ : STATE_REFUSED;
}
