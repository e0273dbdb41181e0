#pragma once
// IGameHost: what the engine core asks of the view that hosts it. The view
// drives the core (CGameBase's host protocol) and implements this for the
// calls going the other way; the core works without one, skipping them.

#include "platform/mfc/core/Types.h"

class IGameHost
{
public:
    virtual ~IGameHost() = default;
    // Stops the frame and hover timers (the core is being cleaned up).
    virtual void KillTimers() = 0;
    // A text (GBK, chat markup) for the chat pane.
    virtual void ShowChatText(const char* pszText) = 0;
    // Moves the system cursor, in screen coordinates.
    virtual void SetCursorPos(int x, int y) = 0;
    // Nothing is drawn while the main window is hidden or minimised.
    virtual int IsMainWindowVisible() = 0;
    // Closes the game the way the player closing the window does.
    virtual void CloseGame() = 0;
    // A window timer whose ticks reach the core's OnTimer with its id; one
    // already running under the id starts again. 0 when refused.
    virtual int SetGameTimer(UINT nId, UINT nMs) = 0;
    virtual void KillGameTimer(UINT nId) = 0;
};
