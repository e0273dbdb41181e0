#pragma once
// The bodies of the framework's requests, built from the application's
// state (window-free). Bytes not named are 0.

#include "framework/FrameworkApp.h"

// Own user id, room id, table number and chair.
RequestHead MakeRequestHead(const IFrameworkApp& app);

// 1 with the body filled from the own user record; 0, body left zero, when
// the own user has no record.
int MakeEnterRequest(IFrameworkApp& app, const char* pszMachineId, EnterRequest* pBody);

LeaveRequest MakeLeaveRequest(const IFrameworkApp& app, int nUserId, int nChair, const char* pszMachineId);
// The text goes cut to CHAT_TEXT_MAX bytes, whole characters only.
ChatRequest MakeChatRequest(const IFrameworkApp& app, const char* pszMachineId, const char* pszText);
// The called user's chair is -1 when he has no record.
CallRequest MakeCallRequest(IFrameworkApp& app, int nUserId);
ValueRequest MakeValueRequest(const IFrameworkApp& app, int nValue);
TableRequest MakeTableRequest(const IFrameworkApp& app);
KeepAliveRequest MakeKeepAliveRequest(const IFrameworkApp& app);
