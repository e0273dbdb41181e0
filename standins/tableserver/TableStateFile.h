// The server's state file: each table's settings and history (TableJournal.h)
// with the digest of the table it gave, and how long the round record was
// then. Text, one item per line, closed by the CRC-32 of everything before
// it:
//
//   tableserver-state 1
//   record <bytes of the round record>
//   table <room> <table no> <robots> <seed> <step ms> <human time-out ms> <entries> <digest>
//   deck <the prepared-deal file, or nothing>
//   <entries of the table, one a line>
//   ... further tables ...
//   check <CRC-32 of the lines above, 8 hex digits>
//
// It is written to a temporary file beside it and renamed over it, so a
// kill leaves the old file or the new one, never a part of either.
#pragma once

#include "standins/tableserver/TableGame.h"

#include <string>
#include <vector>

struct SavedTable {
    int nRoomId = 0;
    int nTableNo = 0;
    TableSettings settings;
    uint32_t nDigest = 0;
    std::vector<TableEntry> entries;
};

struct SavedServer {
    long long nRecordBytes = 0;
    std::vector<SavedTable> tables;
};

enum StateFileResult { STATE_MISSING = 0, STATE_READ = 1, STATE_REFUSED = 2 };

std::string FormatServerState(const SavedServer& state);
// 1 when the text is a whole state of the form above; 0 with the reason.
int ParseServerState(const std::string& text, SavedServer* pState, std::string* pWhy);

// 1, or 0 with a log line (the old file then stays).
int WriteServerState(const std::string& path, const SavedServer& state);
// STATE_REFUSED comes with the reason.
StateFileResult ReadServerState(const std::string& path, SavedServer* pState, std::string* pWhy);
