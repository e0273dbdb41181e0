/*
 * Routes a pushed server message by its id to a handler, which copies the body into a local struct
 * or checks it in place before using it. Accepted data then updates the hall records, drives the
 * main frame's views or becomes a timed notice box. The views are fetched anew for each use and
 * may be null, in which case the display part is skipped while other effects, such as record
 * updates and the call sound, still happen. The table-end notices all pass through
 * ShowTableEndBox.
 */
#include "framework/GameNotify.h"

#include "framework/FrameworkMessages.h"
#include "support/Log.h"

#include <cstdio>
#include <cstring>

namespace {

const int kCallSound = 29012;
const int kNoticeSeconds = 30;
const int kNoticeStyle = 65;

void LogRefused(uint32_t nId, size_t nLength)
{
    // The casts match the %u conversions, since size_t is wider than unsigned on x86-64.
    ZkmLog("notification %u refused: %u bytes", unsigned(nId), unsigned(nLength));
}

}  // namespace

int CGameNotify::OnNotify(uint32_t nId, const void* pData, size_t nLength)
{
    using Handler = void (CGameNotify::*)(const void*, size_t);
    // The member pointers name virtual methods, so a derived class's override runs without a
    // change to this table. A new framework notification needs a row here to be reached.
    static const struct {
        uint32_t nId;
        Handler handler;
    } kHandlers[] = {
        {NOTIFY_SCORES, &CGameNotify::OnScoresChanged},
        {NOTIFY_PLAYER_LEFT, &CGameNotify::OnPlayerLeft},
        {NOTIFY_CHAT, &CGameNotify::OnUserChat},
        {NOTIFY_CALL, &CGameNotify::OnUserCall},
        {NOTIFY_HALL_FORWARD, &CGameNotify::ForwardToHall},
        {NOTIFY_LOOKON_LEAVE, &CGameNotify::OnLookOnLeave},
        {NOTIFY_SILVER_SHORT, &CGameNotify::OnSilverShort},
        {NOTIFY_SCORE_SHORT, &CGameNotify::OnScoreShort},
        {NOTIFY_SCORE_OVER, &CGameNotify::OnScoreOverLimit},
        {NOTIFY_USER_ROUND_LIMIT, &CGameNotify::OnUserRoundLimit},
        {NOTIFY_TABLE_ROUND_LIMIT, &CGameNotify::OnTableRoundLimit},
        {NOTIFY_SERVER_TEXT, &CGameNotify::OnServerText},
    };
    for (const auto& entry : kHandlers) {
        if (entry.nId == nId) {
            (this->*entry.handler)(pData, nLength);
            // This says that the id is known, not that the body was accepted: a handler that
            // refuses its body still leads to 1.
            return 1;
        }
    }
    return 0;
}

void CGameNotify::OnScoresChanged(const void* pData, size_t nLength)
{
    // Two entries need 4 + 2 * 52 = 108 bytes; a body of 107 with count 2 gives -1. A count of 0
    // is accepted and changes no record.
    const int nCount = CountScoreEntries(pData, nLength);
    if (nCount < 0) {
        LogRefused(NOTIFY_SCORES, nLength);
        return;
    }
    // All level texts are checked before the first record is written, so a bad entry late in the
    // body cannot leave the scores half updated.
    for (int i = 0; i < nCount; ++i) {
        const ScoreEntry entry = GetScoreEntry(pData, i);
        if (!IsTerminated(entry.szLevel, sizeof entry.szLevel)) {
            ZkmLog("notification %u refused: level text of entry %d without its end", unsigned(NOTIFY_SCORES), i);
            return;
        }
    }
    for (int i = 0; i < nCount; ++i) {
        const ScoreEntry entry = GetScoreEntry(pData, i);
        // Entries for users without a record are passed over; the rest still apply.
        if (UserRecord* pUser = m_pApp->GetHallRecords().FindUser(entry.nUserId)) {
            pUser->nSilver = entry.nSilver;
            pUser->nScore = entry.nScore;
            pUser->nBonus = entry.nBonus;
            std::memcpy(pUser->szLevel, entry.szLevel, sizeof pUser->szLevel);
        }
    }
    // Called after the records are updated, so the list sees the new values there as well as in
    // the body.
    if (IFrameworkViews* pViews = m_pApp->GetFrameworkViews())
        pViews->UpdatePlayerScores(pData, nLength);
}

void CGameNotify::OnPlayerLeft(const void*, size_t)
{
    // The body is not read at this level. The table is ended and the status text hidden before the
    // connection is closed.
    if (IFrameworkViews* pViews = m_pApp->GetFrameworkViews())
        pViews->EndTable();
    m_pApp->ShowStatusText(nullptr, 0);
    m_pApp->CloseConnection();
}

void CGameNotify::OnUserChat(const void* pData, size_t nLength)
{
    ChatRequest chat;
    // ReadBody guarantees the 128 bytes of the struct but not that the text ends, so the NUL is
    // looked for within the field before the chat goes to a view.
    if (!ReadBody(pData, nLength, &chat) || !IsTerminated(chat.szText, sizeof chat.szText)) {
        LogRefused(NOTIFY_CHAT, nLength);
        return;
    }
    if (IFrameworkViews* pViews = m_pApp->GetFrameworkViews())
        pViews->ShowChatLine(chat);
}

void CGameNotify::OnUserCall(const void* pData, size_t nLength)
{
    CallRequest call;
    if (!ReadBody(pData, nLength, &call)) {
        LogRefused(NOTIFY_CALL, nLength);
        return;
    }
    if (IFrameworkViews* pViews = m_pApp->GetFrameworkViews())
        pViews->ShowCallLine(call);
    // Each call is shown, but the sound is only for the user being called. It stands outside the
    // view check, so it plays even without a main window.
    if (call.nCalledUserId == m_pApp->GetUserID())
        m_pApp->PlayGameSound(kCallSound, 1);
}

void CGameNotify::ForwardToHall(const void* pData, size_t nLength)
{
    // Only the first four bytes are used; a longer body is accepted and its remainder ignored.
    uint32_t dwWord;
    if (!ReadBody(pData, nLength, &dwWord)) {
        LogRefused(NOTIFY_HALL_FORWARD, nLength);
        return;
    }
    if (IFrameworkViews* pViews = m_pApp->GetFrameworkViews())
        pViews->PostToHall(WM_HALL_NOTIFY, dwWord);
}

void CGameNotify::OnLookOnLeave(const void* pData, size_t nLength)
{
    UserNotice notice;
    if (!ReadBody(pData, nLength, &notice)) {
        LogRefused(NOTIFY_LOOKON_LEAVE, nLength);
        return;
    }
    UserRecord* pUser = m_pApp->GetHallRecords().FindUser(notice.nUserId);
    IFrameworkViews* pViews = m_pApp->GetFrameworkViews();
    if (!pUser || !pViews)
        return;
    // The announcement must come first, because removing the user from the list empties the very
    // record it reads.
    pViews->AnnounceWatcherLeft(*pUser);
    pViews->RemovePlayerListUser(*pUser);
}

void CGameNotify::OnSilverShort(const void* pData, size_t nLength)
{
    ShowUserNotice(NOTIFY_SILVER_SHORT, "%s的银子不够了，这一桌游戏结束。", pData, nLength);
}

void CGameNotify::OnScoreShort(const void* pData, size_t nLength)
{
    ShowUserNotice(NOTIFY_SCORE_SHORT, "%s的积分不够了，这一桌游戏结束。", pData, nLength);
}

void CGameNotify::OnScoreOverLimit(const void* pData, size_t nLength)
{
    ShowUserNotice(NOTIFY_SCORE_OVER, "%s的积分超出限制，这一桌游戏结束。", pData, nLength);
}

void CGameNotify::OnUserRoundLimit(const void* pData, size_t nLength)
{
    UserRoundLimitNotice notice;
    if (!ReadBody(pData, nLength, &notice)) {
        LogRefused(NOTIFY_USER_ROUND_LIMIT, nLength);
        return;
    }
    char szName[CHallRecords::USER_FULL_NAME];
    m_pApp->GetHallRecords().GetUserFullName(notice.nUserId, szName);
    char szText[160];
    // snprintf cuts the result to 159 bytes plus the NUL, so a long name cannot overrun the
    // buffer.
    std::snprintf(szText, sizeof szText, "%s的总局数超出限制(%d局)，这一桌游戏结束。", szName, notice.nRoundLimit);
    ShowTableEndBox(szText);
}

void CGameNotify::OnTableRoundLimit(const void* pData, size_t nLength)
{
    TableRoundLimitNotice notice;
    if (!ReadBody(pData, nLength, &notice)) {
        LogRefused(NOTIFY_TABLE_ROUND_LIMIT, nLength);
        return;
    }
    char szText[96];
    std::snprintf(szText, sizeof szText, "这一桌的局数超出限制(%d局)，游戏结束。", notice.nRoundLimit);
    ShowTableEndBox(szText);
}

void CGameNotify::OnServerText(const void* pData, size_t nLength)
{
    // The text starts after 8 bytes, so a body needs at least 9, the last for the NUL. The pointer
    // leads into the caller's block and is valid only during this call.
    const char* pszText = ReadServerText(pData, nLength);
    if (!pszText) {
        LogRefused(NOTIFY_SERVER_TEXT, nLength);
        return;
    }
    ShowTableEndBox(pszText);
}

// Shared by the three notices that carry just a user id; nId serves only the log line. pszFormat
// must hold exactly one %s and no other conversion, as the name is the sole argument.
void CGameNotify::ShowUserNotice(uint32_t nId, const char* pszFormat, const void* pData, size_t nLength)
{
    UserNotice notice;
    if (!ReadBody(pData, nLength, &notice)) {
        LogRefused(nId, nLength);
        return;
    }
    char szName[CHallRecords::USER_FULL_NAME];
    m_pApp->GetHallRecords().GetUserFullName(notice.nUserId, szName);
    char szText[160];
    std::snprintf(szText, sizeof szText, pszFormat, szName);
    ShowTableEndBox(szText);
}

void CGameNotify::ShowTableEndBox(const char* pszText)
{
    // Without a main frame the notice is dropped, not kept for later.
    if (IFrameworkViews* pViews = m_pApp->GetFrameworkViews())
        pViews->ShowMessageDlgModeless(pszText, kNoticeSeconds, kNoticeStyle);
}
