/*
 * Builds the chat pane's markup strings from user records, requests and room data, and prepares
 * typed text and clicked links. The line builders fetch names from CHallRecords through FullName,
 * and Prefix chooses the style of a sender's text from the highlight flag in the user's record.
 * The methods are static and keep no state, so they need no order of calls.
 */
#include "framework/ChatLines.h"

#include "framework/FieldText.h"

#include <cstring>

namespace {

CString FullName(const CHallRecords& records, int nUserId)
{
    char szName[CHallRecords::USER_FULL_NAME];
    records.GetUserFullName(nUserId, szName);
    return szName;
}

BOOL IsHighlighted(const CHallRecords& records, int nUserId)
{
    const UserRecord* pUser = records.FindUser(nUserId);
    // A user without a record counts as not highlighted and gets the ordinary style.
    return pUser && (pUser->dwFlags & USER_FLAG_HIGHLIGHTED);
}

BOOL StartsWithNoCase(const CString& strText, const char* pszStart)
{
    return strText.GetLength() >= static_cast<int>(std::strlen(pszStart)) &&
           strText.Left(static_cast<int>(std::strlen(pszStart))).CompareNoCase(pszStart) == 0;
}

} // namespace

CString CChatLines::Prefix(const CHallRecords& records, int nUserId)
{
    if (IsHighlighted(records, nUserId))
        return "<c=255,e=b,s=300>";
    CString strPrefix;
    strPrefix.Format("<c=%d>", COLOUR_NAME);
    return strPrefix;
}

CString CChatLines::OwnLine(const CHallRecords& records, int nOwnUserId, const char* pszText)
{
    CString strLine;
    // Format takes variable arguments, so the CString must be cast to a plain pointer. The
    // temporary lives until the call is over.
    strLine.Format(" 我说: %s%s<>\r\n", (const char*)Prefix(records, nOwnUserId), pszText);
    return strLine;
}

CString CChatLines::FaceText(int nFace)
{
    CString strText;
    // Face 5 gives "<><z=5>".
    strText.Format("<><z=%d>", nFace);
    return strText;
}

CString CChatLines::OwnFaceLine(int nFace)
{
    CString strLine;
    strLine.Format(" 我说：%s\n", (const char*)FaceText(nFace));
    return strLine;
}

CString CChatLines::UserLine(const CHallRecords& records, const ChatRequest& chat)
{
    const int nSender = chat.head.nUserId;
    CString strLine;
    strLine.Format(" %s说: %s%s\n", (const char*)FullName(records, nSender),
                   (const char*)Prefix(records, nSender),
                   (const char*)FieldText(chat.szText));
    return strLine;
}

CString CChatLines::CallLine(const CHallRecords& records, const CallRequest& call)
{
    CString strLine;
    strLine.Format(" %s呼叫 <c=%d>%s\n", (const char*)FullName(records, call.head.nUserId), COLOUR_CALLEE,
                   (const char*)FullName(records, call.nCalledUserId));
    return strLine;
}

CString CChatLines::WatcherLine(const CHallRecords& records, int nUserId, BOOL bEnters)
{
    if (IsHighlighted(records, nUserId))
        return CString();
    CString strLine;
    // Both format strings take the same arguments in the same order; a change to one must be made
    // to the other.
    strLine.Format(bEnters ? " <c=%d>%s进入旁观 \n" : " <c=%d>%s退出旁观 \n", COLOUR_WATCHER,
                   (const char*)FullName(records, nUserId));
    return strLine;
}

CString CChatLines::WelcomeLine(const RoomInfo& room, int nTableNo)
{
    CString strLine;
    // Table numbers count from 0 inside the program and from 1 on screen, so table 0 is shown as
    // 1.
    strLine.Format(" 欢迎来到<s=180,c=%d,e=b>%s\n<> 您的位置： %s 第%d桌\r\n", COLOUR_GAME,
                   (const char*)FieldText(room.szGameName),
                   (const char*)FieldText(room.szRoomName), nTableNo + 1);
    return strLine;
}

CString CChatLines::CutForSending(const char* pszInput)
{
    // The limit does not count the terminating zero, hence 62 bytes for 61 bytes of text.
    char szText[MAX_SEND_BYTES + 1];
    CutGbkText(pszInput, szText, MAX_SEND_BYTES);
    return szText;
}

CString CChatLines::ResolveLink(const CString& strTarget, const CString& strText)
{
    // The choice is made before trimming: a target of spaces only still wins over the visible
    // text, ends up empty and opens nothing.
    CString strLink = strTarget.IsEmpty() ? strText : strTarget;
    strLink.Trim();
    if (!StartsWithNoCase(strLink, "http://") && !StartsWithNoCase(strLink, "https://"))
        return CString();
    return strLink;
}
