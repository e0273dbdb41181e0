/*
 * Finds the game's view host by casting the running application object.
 */
#include "game/win/GameViewHost.h"

#include "platform/mfc/win/WinApp.h"

IGameViewHost* GetGameViewHost()
{
    return dynamic_cast<IGameViewHost*>(AfxGetApp());
}
