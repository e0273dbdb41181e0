#pragma once
// IGameViewHost: what the game's panes need of the game's application beyond
// the framework's IGameViewApp: the table scene's chat commands, the game
// requests the player list answers with, and the main frame's chat pane.

#include "game/GameProtocol.h"

#include <windows.h>

class IGameViewHost {
public:
    virtual ~IGameViewHost() = default;
    // The table scene's debug commands; 1 when the scene took the text.
    virtual int OfferChatCommand(const char* pszText) = 0;
    // The table scene asks the server whether the players are online.
    virtual void CheckOnline() = 0;
    // Requests 221052 and 400007; TRUE when sent.
    virtual BOOL AnswerSeeCards(int nAsker, int bAllow) = 0;
    virtual BOOL AnswerExit(int nRequester, int bAgree) = 0;
    // The see-cards decision line in the main frame's chat pane.
    virtual void ShowSeeCardsAnswer(const AnswerBody& answer) = 0;
};

// The application's host; null when the application is not the game's.
IGameViewHost* GetGameViewHost();
