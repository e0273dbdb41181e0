/*
 * Gives the game's dialogs their way to the application object, the start record and the hall's
 * user data.
 */
#include "game/GameDialogHost.h"

#include "platform/mfc/win/WinApp.h"
#include "rules/RoundRecords.h"

#include <cstring>

IGameDialogHost* GetGameDialogHost()
{
    // Gives null both without an application and when it lacks this interface, so callers must
    // check.
    return dynamic_cast<IGameDialogHost*>(AfxGetApp());
}

unsigned char* GetStartRecord(IFrameworkApp& app)
{
    size_t nSize = 0;
    uint8_t* pBuffer = app.GetGameDataBuffer(&nSize);
    // A shorter buffer counts as none, so callers may read at any StartInfo offset.
    return pBuffer && nSize >= sizeof(StartInfo) ? pBuffer : nullptr;
}

CString FieldText(const char* pField, size_t nSize)
{
    const void* pEnd = std::memchr(pField, 0, nSize);
    // A field filled to its last byte has no ending null; its full size is then the length.
    const size_t nLength = pEnd ? static_cast<const char*>(pEnd) - pField : nSize;
    return CString(pField, static_cast<int>(nLength));
}

CString UserNameByID(IFrameworkApp& app, int nUserId)
{
    const UserRecord* pUser = app.GetHallRecords().FindUser(nUserId);
    return pUser ? FieldText(pUser->szName, sizeof pUser->szName) : CString();
}

int IsSilverRoom(IFrameworkApp& app)
{
    return (app.GetHallRecords().GetRoom().dwFlags & ROOM_FLAG_SILVER) ? 1 : 0;
}
