// The history of one table: every call of its players and its timer that
// changed the table, in order, with the table's time of the call. Played
// again on a new table of the same settings it gives the same table, so the
// history is what the server saves to come back after a restart.
//
// One entry per line of text:
//   <kind> <tick> <chair> <value> <value2> [r <index>=<word> ...]
// where r lists the 32-bit words of the operation request (discard, claim,
// pass) that differ from an empty request.
#pragma once

#include "rules/OperationRequest.h"

#include <cstdint>
#include <string>

enum TableEntryKind {
    ENTRY_SEAT,         // chair, user id
    ENTRY_DROP,         // chair, 1 when the human left
    ENTRY_START,        // chair
    ENTRY_ROUND,        // a round dealt by the host itself
    ENTRY_DISCARD,      // chair, request
    ENTRY_CLAIM,        // chair, claim bit, request
    ENTRY_PASS,         // chair, request
    ENTRY_WINDOW_OVER,  // chair
    ENTRY_CARD,         // chair, card
    ENTRY_TICK,
    ENTRY_EXIT,         // chair
    ENTRY_EXIT_ANSWER,  // chair, requester's user id, 1 agreed
    ENTRY_KIND_COUNT
};

struct TableEntry {
    TableEntryKind nKind = ENTRY_TICK;
    uint32_t nTick = 0;
    int nChair = 0;
    int nValue = 0;
    int nValue2 = 0;
    OperationRequest request = OperationRequest::Empty();

    static TableEntry Of(TableEntryKind nKind, int nChair = 0, int nValue = 0, int nValue2 = 0);
    static TableEntry Of(TableEntryKind nKind, int nChair, int nValue, const OperationRequest& request);
    bool operator==(const TableEntry& other) const;
    bool operator!=(const TableEntry& other) const { return !(*this == other); }
};

std::string FormatTableEntry(const TableEntry& entry);
// 1 when the line is an entry of a known kind with a chair 0..3 and every
// request word in range; 0 otherwise (the entry is then unchanged).
int ParseTableEntry(const std::string& line, TableEntry* pEntry);
