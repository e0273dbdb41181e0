#pragma once
// What one run of the stand-in hall serves: the game server, the human
// player's identity and seat, the room and the client program, from the
// hall's own command line:
//
//   Hall [--server HOST] [--port N] [--user ID] [--name NAME] [--table N]
//        [--chair N] [--watch-chair N] [--player ID] [--room-flags N]
//        [--client PATH] [--reports FILE] [--watchers N] [--leave-chair N]
//        [--leave-after MS] [--web URL] [--no-start]
//
// --watch-chair starts the client as a watcher of that chair rather than
// its player: --user and --name are then the watcher's, and --player the
// user id of the person who plays the chair (the one the server seats
// there; default 101).
//
// After the enter data the hall can announce N watchers of the player's
// chair (copy-data kind 4, up to one more than the client keeps) and, MS
// milliseconds later, that the player of a chair left the table (kind 6).
// --web names the room's web and notice server (its base address, at most
// 63 bytes); the client then fetches the room's notice every minute.
//
// Texts are GBK. Every text must fit its field in the records and the
// client's command line and hold no '|' or '"', so no value can shift or
// add a field of the line the client is started with.

#include "platform/mfc/core/CString.h"

#include <cstdint>

// The name the player has when none is given.
extern const char HALL_PLAYER_NAME[];

struct HallSettings {
    CString strServer = "127.0.0.1";
    int nPort = 21407;
    int nUserId = 101;
    CString strName = HALL_PLAYER_NAME;  // the user's; a watched player is HALL_PLAYER_NAME
    int nTableNo = 0;
    int nChair = 0;           // the chair the user plays, or watches
    int bWatcher = 0;         // 1 (--watch-chair): the user watches nChair
    int nPlayerId = 101;      // with bWatcher: the user id of nChair's player
    uint32_t dwRoomFlags = 0;
    CString strClient;        // empty: vmbq.exe beside the hall
    CString strReports;       // empty: hall-reports.txt beside the hall
    int bStart = 1;           // 0 (--no-start): write the files, print the line, serve
    int nWatchers = 0;        // watchers announced after the enter data
    int nLeaveChair = -1;     // the chair whose player leaves; -1: nobody leaves
    int nLeaveAfterMs = 0;    // from the enter data to the leave
    CString strWeb;           // the room's web and notice base; empty: none
};

// The game and room this hall offers, and the caption of the client window.
enum { HALL_GAME_ID = 24, HALL_ROOM_ID = 1, HALL_ROOM_NO = 1, HALL_NOTICE_SECONDS = 60 };
extern const char HALL_CAPTION[];

// Reads the options (argv[1] on) over the defaults in *pSettings. 0, with a
// log line naming the option, for an unknown option, a missing or bad value,
// or a watcher with the id of a player at the table.
int ParseHallOptions(int argc, const char* const* argv, HallSettings* pSettings);

// The user id of the person at the chair: the hall's user, or with
// --watch-chair the player he watches.
inline int HallPlayerId(const HallSettings& settings)
{
    return settings.bWatcher ? settings.nPlayerId : settings.nUserId;
}
