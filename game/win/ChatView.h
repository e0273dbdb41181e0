#pragma once
// CChatView: the game's chat pane. A line beginning with '/' is a command:
// the table scene's first, then "/clear" and "/check online"; any other
// such line is shown here alone, without its '/', and never sent. Enter in
// the pane sends and is reported to the owner as NM_RETURN. The pane also
// writes the lines for a player who pressed start and for see-cards
// decisions.
//
// CChatView2: the empty white pane that stands in when the chat pane cannot
// be made.

#include "framework/GameFormView.h"
#include "framework/win/GameChatView.h"
#include "game/GameProtocol.h"
#include "game/win/GameViewHost.h"

class CChatView : public CGameChatView {
    DECLARE_DYNCREATE(CChatView)
public:
    enum { IDI_FACE_BUTTON = 152, COLOR_STARTED = 8421504, COLOR_DECISION = 2906200 };

    CChatView();

    void SetGameHost(IGameViewHost* pHost) { m_pHost = pHost; }
    void OnInitialUpdate() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // 201160: the start line for the user id of the body's head.
    void ShowPlayerStarted(const RequestHead& start);
    // The decision of the head's user about the user at +16 (allow at +20).
    void ShowSeeCardsAnswer(const AnswerBody& answer);
    void OnSend();

protected:
    DECLARE_MESSAGE_MAP()

private:
    // The local echo of a '/' line that is no command: wrapped at the
    // window's width, appended as it stands, not scrolled to.
    void ShowLocally(const CString& strText);
    void ClearInput();

    IGameViewHost* m_pHost = nullptr;
};

class CChatView2 : public CGameFormView {
    DECLARE_DYNCREATE(CChatView2)
public:
    enum { IDD = 259 };
    CChatView2() : CGameFormView(IDD) {}

protected:
    BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
