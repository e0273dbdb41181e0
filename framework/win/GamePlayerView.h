#pragma once
// CGamePlayerView: the player list pane. One report list of the table's
// players, then its watchers, each row's item data its user id, the own row
// in bold; a click puts the user's name into the chat input, a double click
// asks the hall for his details, and a right click opens the player menu.
// Rows are found by user id, so they follow their users whatever rows come
// and go before them.

#include "controls/IconMenu.h"
#include "controls/SortListCtrl.h"
#include "framework/GameFormView.h"
#include "framework/PlayerRows.h"
#include "framework/win/GameViewApp.h"
#include "platform/mfc/win/MessageMap.h"

#include <unordered_set>

// Row background colours of the per-user file, section PLAYER.
struct PlayerColors {
    COLORREF crFriend = 8421440;
    COLORREF crKnown = 10715996;
    COLORREF crUnwelcome = 3158064;
};

class CGamePlayerView : public CGameFormView {
    DECLARE_DYNAMIC(CGamePlayerView)
public:
    enum { IDC_LIST = 1, IDR_PLAYER_MENU = 130, ID_MENU_SEE_CARDS = 32782 };

    explicit CGamePlayerView(UINT nIDTemplate);

    // Set before the window is made.
    void SetViewApp(IGameViewApp* pApp) { m_pApp = pApp; }
    // The form, then the list and the fonts; FALSE when the form or the list fails.
    BOOL Create(LPCWSTR lpszClassName, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;
    void OnInitialUpdate() override;

    virtual void OnLookOnEnter(const UserRecord& user) { AddUser(user); }
    virtual void RemoveUser(UserRecord& user);
    virtual void ApplyRoundResult(const RoundResult& result);
    virtual void AddUser(const UserRecord& user);
    // A 211030 body: rows of the users it names get their level, score and silver.
    virtual void UpdateScores(const void* pBody, size_t nLength);
    virtual void InitColumns();
    virtual void InsertNameIntoChat(int nRow);
    virtual void ShowUserDetails(int nRow);
    // The game adds its own items here.
    virtual void PrepareContextMenu(CIconMenu&, int) {}
    virtual BOOL IsSilverMode();

    BOOL IsSeeCardsAllowed(int nUserId) const { return m_seeCards.count(nUserId) != 0; }
    // Adds the user to the users allowed to see the player's cards, or takes
    // him out; an emptied set gives its memory back.
    void SetSeeCardsAllowed(int nUserId, BOOL bAllowed);
    // The player menu of the row, ready to be shown.
    void BuildPlayerMenu(CIconMenu& menu, int nRow);
    static PlayerColors ReadPlayerColors(const char* pszUserFile);

    CSortListCtrl& GetList() { return m_list; }

protected:
    void FillRow(int nRow, const UserRecord& user);
    // The user's image in the portrait lists, -1 for none.
    int PortraitOf(int nUserId);
    void ShowPlayerMenu(CPoint point);
    int MenuUserRow() const { return m_list.FindItemByData(static_cast<DWORD_PTR>(m_nMenuUser)); }

    void OnSize(UINT nType, int cx, int cy);
    void OnContextMenu(CWnd* pWnd, CPoint point);
    LRESULT OnStart(WPARAM wParam, LPARAM lParam);
    void OnCustomDraw(NMHDR* pHeader, LRESULT* pResult);
    void OnClick(NMHDR* pHeader, LRESULT* pResult);
    void OnDoubleClick(NMHDR* pHeader, LRESULT* pResult);
    void OnMenuName();
    void OnMenuDetails();
    void OnMenuCall();
    DECLARE_MESSAGE_MAP()

    IGameViewApp* m_pApp = nullptr;
    CFont m_normalFont;
    CFont m_boldFont;
    PlayerColors m_colors;
    BOOL m_bColorRows = FALSE;  // friends', known and unwelcome users' rows keep the plain look
    int m_nMenuRow = -1;
    int m_nMenuUser = 0;
    CSortListCtrl m_list;
    std::unordered_set<int> m_seeCards;  // users allowed to see the player's cards
};
