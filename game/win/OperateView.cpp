/*
 * Places four fixed-size buttons by pane width and forwards their commands to the main window.
 * DoDataExchange binds the controls, after which OnInitialUpdate and OnSize can move them through
 * LayoutButtons. PlaceButtons does the arithmetic alone and touches no window.
 */
#include "game/win/OperateView.h"

#include "framework/FrameworkMessages.h"
#include "framework/SkinLibrary.h"
#include "game/win/MainFrame.h"
#include "game/win/MainApp.h"
#include "support/win/GdiUtil.h"

IMPLEMENT_DYNCREATE(COperateView2, CGameFormView)

BEGIN_MESSAGE_MAP(COperateView2, CGameFormView)
    ON_MESSAGE(WM_GAME_START, OnStart)
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_COMMAND(COperateView2::IDC_RULES, OnRules)
    ON_COMMAND(COperateView2::IDC_SETTINGS, OnSettings)
    ON_COMMAND(COperateView2::IDC_SPARE, OnSpare)
    ON_COMMAND(COperateView2::IDC_EXIT, OnExit)
END_MESSAGE_MAP()

void COperateView2::DoDataExchange(CDataExchange* pDX)
{
    CGameFormView::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SETTINGS, m_settings);
    DDX_Control(pDX, IDC_RULES, m_rules);
    DDX_Control(pDX, IDC_SPARE, m_spare);
    // Bound last, so a valid handle in m_exit tells OnSize that the other three are bound too.
    DDX_Control(pDX, IDC_EXIT, m_exit);
}

void COperateView2::OnInitialUpdate()
{
    CGameFormView::OnInitialUpdate();
    LoadSkin();
    CRect client;
    GetClientRect(&client);
    LayoutButtons(client.Width(), client.Height());
}

void COperateView2::LoadSkin()
{
    m_hBackground = CSkinLibrary::Get().GetBitmapRes("OperateBK");
    // With another kind of application object the button values keep what they had.
    if (auto* pApp = dynamic_cast<CMainApp*>(AfxGetApp())) {
        CGameSkin& skin = pApp->GetGameSkin();
        m_nBtnWidth = skin.GetBtnWidth();
        m_nBtnHeight = skin.GetBtnHeight();
        m_nBtnTopOffset = skin.GetBtnTopOffset();
        m_nBtnInterval = skin.GetBtnInterval();
    }
}

// Any id not listed yields the exit button.
CButton& COperateView2::GetButton(int nId)
{
    switch (nId) {
    case IDC_RULES:
        return m_rules;
    case IDC_SETTINGS:
        return m_settings;
    case IDC_SPARE:
        return m_spare;
    default:
        return m_exit;
    }
}

BOOL COperateView2::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    TileBitmap(pDC->GetSafeHdc(), client, m_hBackground, RGB(0, 0, 0));
    // TRUE tells Windows the background is done, so it does not erase again.
    return TRUE;
}

void COperateView2::OnSize(UINT nType, int cx, int cy)
{
    CGameFormView::OnSize(nType, cx, cy);
    CRect area(0, 0, cx, cy);
    InvalidateRect(&area, TRUE);
    // A size message can arrive before the controls are bound, and moving them then would fail; a
    // width of 0 leaves nothing to lay out.
    if (cx != 0 && m_exit.GetSafeHwnd())
        LayoutButtons(cx, cy);
}

void COperateView2::PlaceButtons(int w, ButtonPlace (&places)[BUTTON_COUNT])
{
    // Buttons start 10 pixels beyond the right edge; those not chosen below stay there.
    const int nHidden = w + 10;
    const int anIds[BUTTON_COUNT] = {IDC_RULES, IDC_SETTINGS, IDC_SPARE, IDC_EXIT};
    for (int i = 0; i < BUTTON_COUNT; ++i)
        places[i] = {anIds[i], nHidden};
    // The buttons shown, left to right, for the widths 110, 165 and 220 up.
    int anShown[BUTTON_COUNT] = {};
    int nShown = 0;
    // Only exit fits, centred: width 100 gives (100 - 55) / 2 = 22. At 54 or less it sits at 0.
    if (w < 110) {
        places[3].x = w > 54 ? (w - BUTTON_WIDTH) / 2 : 0;
        return;
    }
    if (w < 165) {
        anShown[nShown++] = 1;
    } else if (w < 220) {
        anShown[nShown++] = 0;
        anShown[nShown++] = 1;
    } else {
        anShown[nShown++] = 0;
        anShown[nShown++] = 1;
        anShown[nShown++] = 2;
    }
    anShown[nShown++] = 3;
    // The limits are multiples of the button width, so the gap is never negative. Width 200 shows
    // three buttons: m = (200 - 165) / 4 = 8, at x = 8, 71 and 134.
    const int m = (w - BUTTON_WIDTH * nShown) / (nShown + 1);
    for (int i = 0; i < nShown; ++i)
        places[anShown[i]].x = (i + 1) * m + i * BUTTON_WIDTH;
}

void COperateView2::LayoutButtons(int nWidth, int nHeight)
{
    ButtonPlace places[BUTTON_COUNT];
    PlaceButtons(nWidth, places);
    // In a pane 50 high the buttons start at (50 - 36) / 2 = 7.
    const int y = (nHeight - BUTTON_HEIGHT) / 2;
    for (const ButtonPlace& place : places)
        GetButton(place.nId).MoveWindow(place.x, y, BUTTON_WIDTH, BUTTON_HEIGHT);
}

void COperateView2::OnRules()
{
    if (auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetApp()->m_pMainWnd))
        pFrame->OnRules();
}

void COperateView2::OnSettings()
{
    if (auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetApp()->m_pMainWnd))
        pFrame->OnGameSet();
}

void COperateView2::OnExit()
{
    // Needs no CMainFrame, as WM_CLOSE suits any window.
    if (CWnd* pMain = AfxGetApp()->m_pMainWnd)
        pMain->SendMessage(WM_CLOSE);
}
