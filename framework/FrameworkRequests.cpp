/*
 * Fills the fixed-size structs that travel to the server as requests, taking identity and seat
 * from IFrameworkApp and user data from the hall records. Each body starts as all zero bytes, then
 * receives its named fields, so reserved areas go out as 0. The requests that begin with a
 * RequestHead share MakeRequestHead; the enter and leave bodies lay out the same values
 * themselves. Nothing is sent here, and only the enter request can fail.
 */
#include "framework/FrameworkRequests.h"

#include "support/MachineId.h"
#include "support/StringUtil.h"

#include <cstring>

static_assert(int(MACHINE_ID_FIELD) == int(MACHINE_ID_SIZE), "the machine identifier fills its field");

namespace {

template <class Body>
Body Zeroed()
{
    // Clearing the raw bytes covers the reserved arrays and the tail of each text field, so no
    // stack contents reach the wire.
    Body body;
    std::memset(&body, 0, sizeof body);
    return body;
}

void CopyMachineId(char* pszField, const char* pszMachineId)
{
    // At most 31 bytes are asked for, which leaves room for the NUL in the 32-byte field.
    CopyStringN(pszField, pszMachineId, MACHINE_ID_FIELD - 1);
}

}  // namespace

RequestHead MakeRequestHead(const IFrameworkApp& app)
{
    return {app.GetUserID(), app.GetRoomID(), app.GetTableNO(), app.GetChairNO()};
}

int MakeEnterRequest(IFrameworkApp& app, const char* pszMachineId, EnterRequest* pBody)
{
    *pBody = Zeroed<EnterRequest>();
    // The body is cleared before this lookup, so a failure hands back zeros and not the caller's
    // old contents.
    const UserRecord* pOwn = app.GetHallRecords().FindUser(app.GetUserID());
    if (!pOwn)
        return 0;
    const RoomInfo& room = app.GetHallRecords().GetRoom();
    pBody->nUserId = pOwn->nUserId;
    pBody->dwUserFlags = pOwn->dwFlags;
    pBody->nGameId = app.GetGameID();
    pBody->nRoomId = app.GetRoomID();
    pBody->nTableNo = app.GetTableNO();
    pBody->nChair = app.GetChairNO();
    CopyMachineId(pBody->szMachineId, pszMachineId);
    pBody->bLookOn = app.IsLookOn();
    pBody->nScore = pOwn->nScore;
    pBody->nSilver = pOwn->nSilver;
    pBody->nBonus = pOwn->nBonus;
    pBody->nEnterOption = app.GetEnterOption();
    pBody->dwRoomFlags = room.dwFlags;
    pBody->nRoomOptionB = room.nOptionB;
    pBody->nRoomOptionA = room.nOptionA;
    pBody->nRoomOptionC = room.nOptionC;
    pBody->nRoomOptionD = room.nOptionD;
    pBody->nRoomOptionE = room.nOptionE;
    pBody->nRoomOptionF = room.nOptionF;
    return 1;
}

LeaveRequest MakeLeaveRequest(const IFrameworkApp& app, int nUserId, int nChair, const char* pszMachineId)
{
    LeaveRequest body = Zeroed<LeaveRequest>();
    body.nUserId = nUserId;
    body.nRoomId = app.GetRoomID();
    body.nTableNo = app.GetTableNO();
    body.nChair = nChair;
    // For example, when user 7 removes user 9, nUserId is 9, this flag is 1 and nOwnUserId is 7;
    // when user 7 leaves himself, both ids are 7 and the flag is 0.
    body.bOtherUser = nUserId != app.GetUserID() ? 1 : 0;
    body.nOwnTableNo = app.GetTableNO();
    body.nOwnChair = app.GetChairNO();
    body.nOwnUserId = app.GetUserID();
    CopyMachineId(body.szMachineId, pszMachineId);
    return body;
}

ChatRequest MakeChatRequest(const IFrameworkApp& app, const char* pszMachineId, const char* pszText)
{
    ChatRequest body = Zeroed<ChatRequest>();
    body.head = MakeRequestHead(app);
    CopyMachineId(body.szMachineId, pszMachineId);
    // The 62-byte field holds 61 bytes and the NUL. After 60 single bytes a double-byte character
    // would need 62, so it is dropped and 60 bytes go out.
    CutGbkText(pszText, body.szText, CHAT_TEXT_MAX);
    return body;
}

CallRequest MakeCallRequest(IFrameworkApp& app, int nUserId)
{
    CallRequest body = Zeroed<CallRequest>();
    body.head = MakeRequestHead(app);
    body.nCalledUserId = nUserId;
    const UserRecord* pCalled = app.GetHallRecords().FindUser(nUserId);
    body.nCalledChair = pCalled ? pCalled->nChair : -1;
    return body;
}

ValueRequest MakeValueRequest(const IFrameworkApp& app, int nValue)
{
    ValueRequest body = Zeroed<ValueRequest>();
    body.head = MakeRequestHead(app);
    body.nValue = nValue;
    return body;
}

TableRequest MakeTableRequest(const IFrameworkApp& app)
{
    TableRequest body = Zeroed<TableRequest>();
    body.head = MakeRequestHead(app);
    return body;
}

KeepAliveRequest MakeKeepAliveRequest(const IFrameworkApp& app)
{
    KeepAliveRequest body = Zeroed<KeepAliveRequest>();
    body.nUserId = app.GetUserID();
    return body;
}
