#pragma once
// The command line the game hall starts the client with, and the one the
// client restarts itself with, window-free.
//
// One line of '|' fields, optionally enclosed in double quotes:
//   [0] game id        [1] server address   [2] room id    [3] hall window
//   [4] kept integer   [5] own user id      [6] table      [7] own chair
//   [8] watcher flag   [9] not read         [10] caption   [11] port
// Fields [10] and [11] may be missing; a port that is missing, empty or 0 is
// the default port. The line comes from outside: every field is checked.

#include "platform/mfc/core/CString.h"

#include <cstdint>

enum {
    COMMAND_LINE_MIN_FIELDS = 9,
    SERVER_ADDRESS_SIZE = 32,
    WINDOW_CAPTION_SIZE = 128,
};

struct GameCommandLine {
    int nGameId = 0;
    char szServer[SERVER_ADDRESS_SIZE] = {};
    int nRoomId = 0;
    uint32_t dwHallWnd = 0;
    int nKept = 0;       // field [4]: only handed back on restart
    int nUserId = 0;
    int nTableNo = -1;
    int nChair = -1;
    int bLookOn = 0;
    char szCaption[WINDOW_CAPTION_SIZE] = {};
    int nPort = 0;
};

enum CommandLineResult {
    COMMAND_LINE_OK = 1,
    COMMAND_LINE_NOT_FROM_HALL = 0,  // fewer than 9 fields
    COMMAND_LINE_BAD_FIELD = -1,     // a field out of range or too long
};

// Parses the line into *pOut (left as it was unless the result is
// COMMAND_LINE_OK). For a bad field, *pstrField names it, with its number.
int ParseGameCommandLine(const char* pszLine, int nDefaultPort, GameCommandLine* pOut, CString* pstrField);

// The restart line: the same fields in double quotes, with the watcher flag
// 0 and field [9] 1.
CString BuildRestartCommandLine(const GameCommandLine& line);
