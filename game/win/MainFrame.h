#pragma once
// CMainFrame: the game's main window. The table on the left; on the right,
// from the top, the button bar, the score board, the player list and the
// chat. It names its panes to the framework, passes the start to them,
// carries the button bar's commands, decides whether a running game may be
// left, and shows a user's details beside the player list.

#include "controls/SkinSplitterWnd.h"
#include "framework/win/GameFrameWnd.h"
#include "game/AdCombatInfoView.h"

class CChatView;
class CGameConnect;
class CGameMsgHandler;
class CGameSkin;
class COperateView2;
class CPlayerInfoDlg;
class CPlayerView;
class CTableView;

// The sizes of the panes on a screen of the given size.
struct PaneLayout {
    int nTableWidth;
    int nPlayerListHeight;
};

class CMainFrame : public CGameFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    enum {
        IDD_DIALOG_BAR = 141,
        BUTTON_BAR_HEIGHT = 50,
        SCORE_BOARD_HEIGHT = 160,
        CMD_RULES = 1001,
        CMD_SETTINGS = 1002,
        CMD_SPARE = 1003,
        CMD_EXIT = 1004,
        IDC_SKIN_BUTTON = 1100,  // the dialog bar's button of the skin menu
    };

    CMainFrame();
    ~CMainFrame() override;

    static PaneLayout ComputePaneLayout(int nScreenWidth, int nScreenHeight);

    CWnd* GetDialogBar() override { return &m_dialogBar; }
    CWnd* GetTableView() override;
    CWnd* GetChatView() override;
    CWnd* GetPlayerView() override;
    void ApplySkin() override;
    BOOL ConfirmQuit() override;
    CGameSkin& GetGameSkin();
    CGameMsgHandler& GetMsgHandler();
    CGameConnect& GetGameConnect();

    CChatView* GetChatPaneView() const { return m_pChatView; }
    CPlayerView* GetPlayerList() const { return m_pPlayerView; }
    CAdCombatInfoView* GetScoreBoard() const { return m_pScoreBoard; }
    COperateView2* GetButtonBar() const { return m_pButtonBar; }
    CTableView* GetTablePane() const { return m_pTableView; }
    CSkinSplitterWnd& GetOuterSplitter() { return m_outer; }
    CSkinSplitterWnd& GetInnerSplitter() { return m_inner; }
    CPlayerInfoDlg* GetPlayerInfoDlg() const { return m_pPlayerInfo; }

    void OnRules();
    void OnGameSet();
    void OnExit() { SendMessage(WM_CLOSE); }
    // Fills the watcher's watched-player name, then shows the record in the
    // details dialog left of the player list.
    void ShowPlayerInfo(UserRecord& record);

protected:
    BOOL OnCreateClient(LPCREATESTRUCTW lpcs, CCreateContext* pContext) override;
    // The display's size in pixels.
    virtual CSize GetScreenSize();
    // The chat pane's class (the fallback takes its place when it fails).
    virtual const CRuntimeClass* GetChatViewClass();

    int OnCreate(LPCREATESTRUCTW lpCreateStruct);
    void OnSpare() {}
    // The skin menu below the dialog bar.
    void OnSkinButton();
    LRESULT OnStart(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowPlayerInfo(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    BOOL CreateRightPanes(const PaneLayout& layout, CCreateContext* pContext);

    CTableView* m_pTableView = nullptr;
    CAdCombatInfoView* m_pScoreBoard = nullptr;
    CPlayerView* m_pPlayerView = nullptr;
    CChatView* m_pChatView = nullptr;
    CPlayerInfoDlg* m_pPlayerInfo = nullptr;
    COperateView2* m_pButtonBar = nullptr;
    CDialogBar m_dialogBar;
    CSkinSplitterWnd m_outer;
    CSkinSplitterWnd m_inner;
};
