/*
 * Handles what is typed in the chat pane and writes its notices about players. Enter and the
 * display's send notification both lead to OnSend, which hands plain text to the framework's
 * sending and offers '/' lines to the game host first. The host is looked up in the constructor
 * and may be null, so OnSend tests it before use. The second view here merely paints itself white.
 */
#include "game/win/ChatView.h"

#include "framework/FrameworkMessages.h"
#include "framework/win/GameApp.h"
#include "game/GameDialogHost.h"

#include <richedit.h>

namespace {

const WORD kSendNotification = 9;

}  // namespace

IMPLEMENT_DYNCREATE(CChatView, CGameChatView)

BEGIN_MESSAGE_MAP(CChatView, CGameChatView)
    ON_CONTROL(kSendNotification, CGameChatView::IDC_DISPLAY, OnSend)
END_MESSAGE_MAP()

CChatView::CChatView() : CGameChatView(IDD)
{
    // Under an application of another class the cast gives null and no view application is set.
    if (auto* pApp = dynamic_cast<CGameApp*>(AfxGetApp()))
        SetViewApp(&pApp->GetViewApp());
    SetGameHost(GetGameViewHost());
}

void CChatView::OnInitialUpdate()
{
    CGameChatView::OnInitialUpdate();
    SetFaceButtonIcon(IDI_FACE_BUTTON);
}

BOOL CChatView::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN || pMsg->wParam != VK_RETURN)
        return CGameChatView::PreTranslateMessage(pMsg);
    const HWND hFocus = ::GetFocus();
    // The focus lies in a child window of the input control, not in the control itself, hence the
    // test by parentage.
    if (hFocus && m_input.GetSafeHwnd() && ::IsChild(m_input.GetSafeHwnd(), hFocus))
        OnSend();
    NMHDR header = {};
    header.hwndFrom = m_hWnd;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    header.code = static_cast<UINT>(NM_RETURN);
    // A child window has no owner, so a pane embedded in a frame notifies its parent. This happens
    // for each Enter, whether or not OnSend ran.
    HWND hTarget = ::GetWindow(m_hWnd, GW_OWNER);
    if (!hTarget)
        hTarget = ::GetParent(m_hWnd);
    if (hTarget)
        ::SendMessageW(hTarget, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    // Reporting the key as handled keeps it from being dispatched further.
    return TRUE;
}

void CChatView::OnSend()
{
    const CString strText = m_input.GetWindowText();
    if (strText.IsEmpty() || strText[0] != '/') {
        SendChatText();
        return;
    }
    // A line the host takes is not tried against the built-in commands. An unknown one such as
    // "/abc" is shown as "abc".
    if (!m_pHost || !m_pHost->OfferChatCommand(strText)) {
        if (strText == "/clear")
            SendMessage(WM_CHAT_CLEAR);
        else if (strText == "/check online") {
            if (m_pHost)
                m_pHost->CheckOnline();
        } else {
            ShowLocally(strText.Mid(1));
        }
    }
    // Reached for '/' lines only; plain text has returned above and is left to SendChatText.
    ClearInput();
}

void CChatView::ShowLocally(const CString& strText)
{
    m_display.SendMessage(EM_SETTARGETDEVICE, 0, 0);
    m_display.AppendSegment(strText);
    m_display.AppendSegment("\r\n");
}

void CChatView::ClearInput()
{
    // WM_CLEAR deletes just the selection, so the whole text, 0 to -1, has to be selected first.
    m_input.SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    m_input.SendMessage(WM_CLEAR);
}

void CChatView::ShowPlayerStarted(const RequestHead& start)
{
    char szName[CHallRecords::USER_FULL_NAME];
    m_pApp->GetFrameworkApp().GetHallRecords().GetUserFullName(start.nUserId, szName);
    CString strLine;
    strLine.Format("<c=%d> %s 已经开始\r\n", COLOR_STARTED, szName);
    Append(strLine);
}

void CChatView::ShowSeeCardsAnswer(const AnswerBody& answer)
{
    IFrameworkApp& app = m_pApp->GetFrameworkApp();
    CString strLine;
    // Format takes variable arguments, so the strings must be cast to pointers; the temporaries
    // live until the call is over.
    strLine.Format(" <c=%d>%s%s%s看牌 \r\n", COLOR_DECISION,
                   static_cast<const char*>(UserNameByID(app, answer.head.nUserId)), answer.nAnswer ? "允许" : "禁止",
                   static_cast<const char*>(UserNameByID(app, answer.nUserId)));
    Append(strLine);
}

IMPLEMENT_DYNCREATE(CChatView2, CGameFormView)

BEGIN_MESSAGE_MAP(CChatView2, CGameFormView)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CChatView2::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(client, RGB(255, 255, 255));
    // Tells Windows that the background is done, so no default erasing follows.
    return TRUE;
}
