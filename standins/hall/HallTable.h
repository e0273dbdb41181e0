#pragma once
// The records the hall gives the client for its table: the room, the table
// and the four players the stand-in server seats (the human in his chair,
// robots in the others, with the server's user ids), the hall's user among
// the watchers when he watches, and the copy-data blocks that carry them,
// enciphered with the hall copy-data key.

#include "framework/HallRecords.h"
#include "standins/hall/HallSettings.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The portrait id of a chair's player (one picture per chair).
inline int HallPortraitId(int nChair) { return nChair + 1; }

// The player record of the chair.
UserRecord MakeHallPlayer(const HallSettings& settings, int nChair);
// The hall's user as a watcher of his chair (with --watch-chair).
UserRecord MakeHallSelfWatcher(const HallSettings& settings);
// Copy-data kind 1 in clear: the room, the table, the four players and, when
// the hall's user watches, his watcher record.
std::vector<uint8_t> MakeEnterGameData(const HallSettings& settings);
// The record of a player or of the watching hall user with the id, into
// *pOut. 1, or 0 for a user of no such record.
int FindHallUser(const HallSettings& settings, int nUserId, UserRecord* pOut);

// The user ids of the watchers the hall announces: HALL_WATCHER_ID_BASE + n.
enum { HALL_WATCHER_ID_BASE = 90001 };
// Copy-data kind 4: watcher n (from 0), who watches the player's chair.
UserRecord MakeHallWatcher(const HallSettings& settings, int n);
// Copy-data kind 6: the player of the chair left the table of the hall's window.
TableLeaveBlock MakeTableLeave(const HallSettings& settings, HWND hHall, int nChair);

// Enciphers n bytes with the hall copy-data key block (its first 16 bytes
// are the AES-128 key) into *pOut, zero-padded to a whole number of blocks,
// as the client's DecipherHallPayload reads them. 1, or 0 for no bytes.
int EncipherHallPayload(const uint8_t* pHallKeyBlock, const void* pData, size_t n, std::vector<uint8_t>* pOut);
