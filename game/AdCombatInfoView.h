#pragma once
// CAdCombatInfoView: the pane with two hand-drawn tabs, "岚川游" (the advert
// page in a browser control) and "战绩榜" (the score board: the four players
// with their running total and one column per round played at the table).
// Hovering over or clicking the advert tab shows the page; the board comes
// back by itself once the mouse has left the pane for a while.
//
// The frame posts WM_GAME_START with a heap copy of the advert address as
// wParam (an AdvertUrlPtr released to the view, or null); the game's handler
// of the round result calls AddRoundColumn.

#include "controls/FixHtmlView.h"
#include "framework/GameFormView.h"
#include "platform/mfc/core/Containers.h"
#include "platform/mfc/win/Mfc.h"
#include "rules/RoundRecords.h"

#include <memory>

using AdvertUrlPtr = std::unique_ptr<char[]>;

class CAdCombatInfoView : public CGameFormView {
    DECLARE_DYNCREATE(CAdCombatInfoView)
public:
    enum {
        IDD = 132,
        IDC_HTML_PLACE = 135,
        IDC_BOARD = 1077,
        TAB_ADVERT = 0,
        TAB_BOARD = 1,
        TIMER_BOARD_BACK = 19,
    };

    CAdCombatInfoView() : CGameFormView(IDD) {}

    void OnInitialUpdate() override;
    // Adds the round's column right of the total and the round's values to
    // the totals.
    void AddRoundColumn(const RoundResult& result);
    // The board again from the start record and the hall's players.
    void RebuildList();

    int GetSelectedTab() const { return m_nSelectedTab; }
    // The tab under (x, y): an unselected tab whose area holds the point,
    // else the selected one; -1 without tabs.
    int HitTestTab(int x, int y) const;
    // A tab's top edge runs from its left x over its width.
    int GetTabLeft(int nTab) const;
    int GetTabWidth(int nTab) const { return m_anTabWidth[nTab]; }
    CListCtrl& GetBoard() { return m_list; }
    CHtmlCtrl& GetAdvertPage() { return m_html; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDraw(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy);
    LRESULT OnStart(WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR nIDEvent);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void InitTabs();
    void AddTab(const char* pszTitle);
    void DrawTabs(CDC* pDC);
    void DrawTab(CDC* pDC, int nTab, COLORREF crFill);
    // Selects the tab under the point; starts the timer when the new tab is
    // nTimerTab or, with -1, any tab but the board.
    void SelectTabAt(CPoint point, int nTimerTab);

    int m_anTotal[kChairCount] = {};
    int m_nRoundCount = 0;
    CListCtrl m_list;
    CHtmlCtrl m_html;
    CFont m_boldFont;
    CFont m_normalFont;
    COLORREF m_crSelected = 7247935;
    COLORREF m_crUnselected = 6253603;
    COLORREF m_crStrip = 7636537;
    CArray<int, int> m_anTabWidth;
    CStringArray m_astrTabTitle;
    int m_nSelectedTab = -1;
    int m_nTabHeight = 28;
    CImageList m_rowHeight;
};
