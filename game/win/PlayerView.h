#pragma once
// CPlayerView: the game's player list. Its menu lets the player allow or
// forbid a watcher of his chair to see his cards; the answers to see-cards
// and exit requests go to the server from here and are written in the chat.

#include "framework/win/GamePlayerView.h"
#include "game/win/GameViewHost.h"

class CPlayerView : public CGamePlayerView {
    DECLARE_DYNCREATE(CPlayerView)
public:
    enum { IDD = 144 };

    CPlayerView();

    void SetGameHost(IGameViewHost* pHost) { m_pHost = pHost; }
    void PrepareContextMenu(CIconMenu& menu, int nRow) override;

protected:
    LRESULT OnGameStart(WPARAM wParam, LPARAM lParam) { return OnStart(wParam, lParam); }
    // wParam the user, lParam 1 allow / 0 forbid.
    LRESULT OnAllowSeeCards(WPARAM wParam, LPARAM lParam);
    // wParam the requester, lParam 1 agree / 0 refuse.
    LRESULT OnExitReply(WPARAM wParam, LPARAM lParam);
    void OnToggleSeeCards();
    DECLARE_MESSAGE_MAP()

private:
    IGameViewHost* m_pHost = nullptr;
};

// The exit-reply popup for the requester and his 64-byte reason, owned by
// the player list.
void ShowExitRequestDlg(CWnd* pOwner, int nRequesterId, const char* pszReason);
