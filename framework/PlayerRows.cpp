/*
 * Turns hall records into the texts of the player list and its menu, and writes a round's result
 * back into those records. Cells and MenuText only produce strings, while ApplyRoundResult changes
 * CHallRecords and returns the affected user ids, so a caller knows which rows to build again. The
 * functions are static and keep no state of their own.
 */
#include "framework/PlayerRows.h"

#include "framework/FieldText.h"
#include "framework/FrameworkProtocol.h"
#include "support/StringUtil.h"

#include <algorithm>
#include <cstring>

namespace {

// Server values may be anything: their sum wraps as the 32-bit words do.
int32_t WrappingSum(int32_t a, int32_t b)
{
    // Adding as unsigned avoids the undefined overflow of signed integers: 2147483647 + 1 gives
    // -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

} // namespace

const char* CPlayerRows::ColumnSpec(BOOL bSilverMode)
{
    // Both modes have the same six columns. Silver mode moves 银子 ahead of 级别 and gives it the 80
    // that 积分 has otherwise.
    return bSilverMode ? "用户名|100|0|昵称|50|0|银子|80|0|级别|50|0|积分|60|0|旁观对象|100|0|"
                       : "用户名|100|0|昵称|50|0|级别|50|0|积分|80|0|银子|60|0|旁观对象|100|0|";
}

BOOL CPlayerRows::HasRow(const UserRecord& record)
{
    return record.nUserId != 0 && record.szName[0] != '\0';
}

PlayerRowCells CPlayerRows::Cells(const CHallRecords& records, const UserRecord& record)
{
    PlayerRowCells cells;
    cells.strName = FieldText(record.szName);
    cells.strNickName = FieldText(record.szNickName);
    cells.strLevel = FieldText(record.szLevel);
    cells.strScore = IntToStr(record.nScore);
    cells.strSilver = IntToStr(record.nSilver);
    // For a watcher nChair is the chair he watches. It is tested again because GetPlayer indexes
    // without a check; for players the cell stays empty.
    if (records.IsWatcherId(record.nUserId) && record.nChair >= 0 && record.nChair < HALL_PLAYERS)
        cells.strWatched = FieldText(records.GetPlayer(record.nChair).szName);
    return cells;
}

CString CPlayerRows::MenuText(UINT nCommand, const CString& strCell)
{
    // Any command other than level and score gets the silver text. A score cell of 120 becomes
    // 积分：120分.
    const char* pszFormat = nCommand == ID_MENU_LEVEL   ? "级别：%s"
                            : nCommand == ID_MENU_SCORE ? "积分：%s分"
                                                        : "银子：%s两";
    CString strText;
    strText.Format(pszFormat, (const char*)strCell);
    return strText;
}

BOOL CPlayerRows::MayCall(const CHallRecords& records, int nOwnUserId, BOOL bOwnLookOn, int nMenuUserId)
{
    return nMenuUserId != nOwnUserId && !bOwnLookOn && !records.IsWatcherId(nMenuUserId);
}

std::vector<int> CPlayerRows::ApplyRoundResult(CHallRecords& records, const RoundResult& result)
{
    std::vector<int> changed;
    // A count of 0 or below runs no pass, and a large one stops at the shorter of the record's and
    // the table's chairs.
    const int nChairs = std::min<int>(result.nChairCount, std::min<int>(HALL_PLAYERS, kRecordChairs));
    for (int i = 0; i < nChairs; ++i) {
        const int nUserId = records.GetPlayer(i).nUserId;
        // GetPlayer gives a const record, so the writable one is fetched by id; players are
        // searched first, which leads back to a seated record.
        UserRecord* pPlayer = nUserId != 0 ? records.FindUser(nUserId) : nullptr;
        if (!pPlayer)
            continue;
        pPlayer->nBonus = result.anLevel[i];
        // The limit of 15 bytes leaves the last byte of the 16-byte field for the NUL.
        CutGbkText(FieldText(result.aszTitle[i]), pPlayer->szLevel, sizeof pPlayer->szLevel - 1);
        // The new score comes from the result alone, not from the old record: 500 with a delta of
        // -20 stores 480. Silver follows the same pattern.
        pPlayer->nScore = WrappingSum(result.anScore[i], result.anStakeDelta[i]);
        pPlayer->nSilver = WrappingSum(result.anDeposit[i], result.anSecondDelta[i]);
        changed.push_back(nUserId);
    }
    return changed;
}
