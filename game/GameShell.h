#pragma once
// What the game's connection and message handler need from the game's
// application and its main frame beyond the framework's IFrameworkApp: the
// game's settings, its views and dialogs and its network-error handling.
// Window-free.

#include "game/GameProtocol.h"
#include "rules/RoundRecords.h"

class IGameShell {
public:
    virtual ~IGameShell() = default;
    // A game request with echo failed (bShowLine 0) or the table is stuck
    // (1): the game state is fetched again, or the window closes.
    virtual int OnNetworkError(int bShowLine) = 0;
    // Requests to see the own cards are refused without asking.
    virtual int GetRejectSeeCards() const = 0;
    // Appends a chat markup line.
    virtual void ShowChatText(const char* pszMarkup) = 0;
    // The chat view's line for a player who pressed start (201160 body).
    virtual void ShowPlayerStarted(const RequestHead& start) = 0;
    // The chat view's see-cards decision line (221160 body).
    virtual void ShowSeeCardsAnswer(const AnswerBody& answer) = 0;
    // The score board's column of the round.
    virtual void AddRoundColumn(const RoundResult& result) = 0;
    // The player list's popup asking to let the user see the own cards.
    virtual void ShowSeeCardsRequest(int nUserId) = 0;
    // The exit-reply popup for the requester and his reason.
    virtual void ShowExitRequestDlg(int nUserId, const char* pszReason) = 0;
    // A modal timed box with the buttons "确定" and "取消"; its result.
    virtual int ShowMessageDlg(const char* pszText, int nSeconds, int nStyle) = 0;
    virtual void BringMainWndToFront() = 0;
    // Posts WM_CLOSE to the main window while it exists.
    virtual void CloseMainWnd() = 0;
};
