#pragma once
// The player list's contents, window-free: the column text, the
// cells of a user's row, the context menu's texts and call rule, and the
// round result's changes to the players' records.

#include "framework/HallRecords.h"
#include "platform/mfc/core/MfcCore.h"
#include "rules/RoundRecords.h"

#include <vector>

// Cells of one row, by column title.
struct PlayerRowCells {
    CString strName;      // 用户名
    CString strNickName;  // 昵称
    CString strLevel;     // 级别
    CString strScore;     // 积分
    CString strSilver;    // 银子
    CString strWatched;   // 旁观对象: for a watcher the watched player's name
};

class CPlayerRows {
public:
    enum {
        ID_MENU_NAME = 1900,
        ID_MENU_DETAILS = 1901,
        ID_MENU_LEVEL = 1902,
        ID_MENU_SCORE = 1903,
        ID_MENU_SILVER = 1904,
        ID_MENU_CALL = 1905,
    };

    static BOOL IsSilverMode(const RoomInfo& room) { return (room.dwFlags & ROOM_FLAG_SILVER) != 0; }
    static const char* ColumnSpec(BOOL bSilverMode);
    // A record gets a row when it has a user id and a name.
    static BOOL HasRow(const UserRecord& record);
    static PlayerRowCells Cells(const CHallRecords& records, const UserRecord& record);
    // The menu texts of the level, score and silver items from the row's cells.
    static CString MenuText(UINT nCommand, const CString& strCell);
    // Calling is for another seated player, and only by a seated player.
    static BOOL MayCall(const CHallRecords& records, int nOwnUserId, BOOL bOwnLookOn, int nMenuUserId);
    // Writes each seated chair's level, level text, score and silver after
    // the round into its player record. The chair count is bounded by the
    // table's 8 chairs; free records are left alone. Returns the user ids
    // changed, in chair order.
    static std::vector<int> ApplyRoundResult(CHallRecords& records, const RoundResult& result);
};
