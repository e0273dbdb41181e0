/*
 * Lets a seated player grant or withdraw a watcher's sight of his cards, and carries his answers
 * to see-cards and exit requests. The menu command does no work of its own: it sends
 * WM_SEECARDS_ANSWER to the view itself, so each answer runs through the one handler. Answers
 * leave through m_pHost, and a see-cards answer enters m_seeCards only after the host has accepted
 * it. Exit requests arrive in a popup made by a free function, and their answers come back as
 * WM_EXIT_ANSWER.
 */
#include "game/win/PlayerView.h"

#include "framework/FrameworkMessages.h"
#include "framework/win/GameApp.h"
#include "game/ExitReplyDlg.h"
#include "game/GameDialogHost.h"
#include "support/win/GdiUtil.h"
#include "support/win/WaveResource.h"

namespace {

const UINT kExitRequestSound = 29015;
const COLORREF kExitReplyColor = 8421376;
const int kExitReplyWidth = 200;
const int kExitReplyHeight = 115;
const int kExitReplySeconds = 30;
const int kAnswerColor = 2906200;

}  // namespace

IMPLEMENT_DYNCREATE(CPlayerView, CGamePlayerView)

BEGIN_MESSAGE_MAP(CPlayerView, CGamePlayerView)
    ON_MESSAGE(WM_GAME_START, OnGameStart)
    ON_MESSAGE(WM_SEECARDS_ANSWER, OnAllowSeeCards)
    ON_COMMAND(CGamePlayerView::ID_MENU_SEE_CARDS, OnToggleSeeCards)
    ON_MESSAGE(WM_EXIT_ANSWER, OnExitReply)
END_MESSAGE_MAP()

CPlayerView::CPlayerView() : CGamePlayerView(IDD)
{
    // The cast gives null when the running application is not a CGameApp, and SetViewApp is then
    // skipped.
    if (auto* pApp = dynamic_cast<CGameApp*>(AfxGetApp()))
        SetViewApp(&pApp->GetViewApp());
    SetGameHost(GetGameViewHost());
}

void CPlayerView::PrepareContextMenu(CIconMenu& menu, int nRow)
{
    IFrameworkApp& app = m_pApp->GetFrameworkApp();
    const CHallRecords& records = app.GetHallRecords();
    const int nUser = m_nMenuUser;
    // The item starts grayed and is enabled only for a watcher of the player's own chair. A
    // watcher of another chair still changes the text, but the item stays grayed.
    UINT nEnable = MF_GRAYED | MF_DISABLED;
    if (records.IsWatcherId(nUser) && !app.IsLookOn()) {
        CString strText;
        // The text names what a click will do, so it is the opposite of the present state.
        strText.Format(IsSeeCardsAllowed(nUser) ? "禁止%s看牌" : "允许%s看牌",
                       static_cast<const char*>(m_list.GetItemText(nRow, 0)));
        menu.SetMenuText(ID_MENU_SEE_CARDS, strText, MF_BYCOMMAND);
        const UserRecord* pUser = records.FindUser(nUser);
        if (pUser && pUser->nChair == app.GetChairNO())
            nEnable = MF_ENABLED;
    }
    menu.EnableMenuItem(ID_MENU_SEE_CARDS, MF_BYCOMMAND | nEnable);
}

void CPlayerView::OnToggleSeeCards()
{
    // A negative row means that the menu's user is no longer to be found in the list, so nothing
    // is sent.
    if (MenuUserRow() >= 0)
        SendMessage(WM_SEECARDS_ANSWER, static_cast<WPARAM>(m_nMenuUser), IsSeeCardsAllowed(m_nMenuUser) ? 0 : 1);
}

LRESULT CPlayerView::OnAllowSeeCards(WPARAM wParam, LPARAM lParam)
{
    const int nUser = static_cast<int>(wParam);
    const int bAllow = lParam ? 1 : 0;
    // Without a host, or when it answers 0, m_seeCards keeps its former state and no answer is
    // shown.
    if (!m_pHost || !m_pHost->AnswerSeeCards(nUser, bAllow))
        return 0;
    // Being a set, m_seeCards takes a repeated allow or forbid without effect.
    if (bAllow)
        m_seeCards.insert(nUser);
    else
        m_seeCards.erase(nUser);
    IFrameworkApp& app = m_pApp->GetFrameworkApp();
    AnswerBody answer = {};
    answer.head = {app.GetUserID(), app.GetRoomID(), app.GetTableNO(), app.GetChairNO()};
    answer.nUserId = nUser;
    answer.nAnswer = bAllow;
    m_pHost->ShowSeeCardsAnswer(answer);
    return 0;
}

LRESULT CPlayerView::OnExitReply(WPARAM wParam, LPARAM lParam)
{
    const int nRequester = static_cast<int>(wParam);
    const int bAgree = lParam ? 1 : 0;
    IFrameworkApp& app = m_pApp->GetFrameworkApp();
    CString strLine;
    strLine.Format(" <c=%d>%s%s%s的退出请求 \r\n", kAnswerColor,
                   static_cast<const char*>(UserNameByID(app, app.GetUserID())), bAgree ? "答应" : "拒绝",
                   static_cast<const char*>(UserNameByID(app, nRequester)));
    // SendMessage returns only after the chat has handled the line, so the pointer into the local
    // strLine stays valid. A posted message would outlive the string.
    if (CWnd* pChat = m_pApp->GetChatView())
        pChat->SendMessage(WM_CHAT_APPEND, reinterpret_cast<WPARAM>(strLine.GetString()));
    if (m_pHost)
        m_pHost->AnswerExit(nRequester, bAgree);
    return 0;
}

void ShowExitRequestDlg(CWnd* pOwner, int nRequesterId, const char* pszReason)
{
    PlayResSound(kExitRequestSound);
    // The popup is not deleted here; it must outlive this call, and all its settings are made
    // before Show.
    auto* pPopup = new CExitReplyDlg(pOwner, nRequesterId, pszReason);
    pPopup->SetColor(kExitReplyColor);
    pPopup->SetEndColor(kExitReplyColor);
    pPopup->SetSize(DpiScaleX(kExitReplyWidth), DpiScaleY(kExitReplyHeight));
    pPopup->SetShowTime(kExitReplySeconds);
    pPopup->Show(CExitReplyDlg::IDD, CWnd::GetForegroundWindow());
}
