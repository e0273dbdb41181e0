/*
 * Draws a strip of two tabs by hand and shows either the advert page or the score list below it.
 * Mouse moves and clicks pass through the hit test and change m_nSelectedTab; the next OnDraw then
 * places the matching child window and hides the other. A timer returns to the board once the
 * cursor is outside the pane. The start message fills the list from the start record, and each
 * round result then adds a column and updates m_anTotal. RebuildList must therefore have run
 * before AddRoundColumn, which writes into existing rows.
 */
#include "game/AdCombatInfoView.h"

#include "framework/FrameworkMessages.h"
#include "game/GameDialogHost.h"
#include "rules/RecordBytes.h"
#include "support/win/GdiUtil.h"

#include <cstddef>

namespace {

const UINT kBackAfterLeaving = 10000;  // ms until the board returns
const UINT kCheckAgain = 5000;         // ms between checks while the mouse stays

}  // namespace

IMPLEMENT_DYNCREATE(CAdCombatInfoView, CGameFormView)

BEGIN_MESSAGE_MAP(CAdCombatInfoView, CGameFormView)
    ON_WM_SIZE()
    ON_MESSAGE(WM_GAME_START, OnStart)
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

void CAdCombatInfoView::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_BOARD, m_list);
}

void CAdCombatInfoView::OnInitialUpdate()
{
    CGameFormView::OnInitialUpdate();
    m_html.CreateFromStatic(IDC_HTML_PLACE, this);
    InitTabs();
}

void CAdCombatInfoView::InitTabs()
{
    LOGFONTW lf{};
    // The answer is null when the window uses the system font; the stock GUI font then serves as
    // the pattern.
    HGDIOBJ hFont = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
    ::GetObjectW(hFont ? hFont : ::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    m_normalFont.CreateFontIndirect(&lf);
    lf.lfWeight = FW_BOLD;
    m_boldFont.CreateFontIndirect(&lf);
    m_nSelectedTab = -1;
    m_nTabHeight = 28;
    // The order of these calls fixes the tab numbers, which must match TAB_ADVERT = 0 and
    // TAB_BOARD = 1.
    AddTab("岚川游");
    AddTab("战绩榜");
    m_nSelectedTab = TAB_BOARD;
}

void CAdCombatInfoView::AddTab(const char* pszTitle)
{
    HDC hDC = ::GetDC(m_hWnd);
    // Measured in bold, the font of the selected tab, so a title fits in either state and the tabs
    // keep their places when the selection changes. The bold font must exist by now.
    const int nWidth = GetTextSize(hDC, static_cast<HFONT>(m_boldFont.m_hObject), pszTitle).cx + 10;
    ::ReleaseDC(m_hWnd, hDC);
    m_anTabWidth.Add(nWidth);
    m_astrTabTitle.Add(pszTitle);
    if (m_anTabWidth.GetSize() == 1)
        m_nSelectedTab = 0;
}

LRESULT CAdCombatInfoView::OnStart(WPARAM wParam, LPARAM)
{
    // Takes over the posted address and frees it on every way out. A null address leaves the page
    // alone, but the board is still rebuilt.
    const AdvertUrlPtr pszUrl(reinterpret_cast<char*>(wParam));
    if (pszUrl)
        m_html.NavigateEx(pszUrl.get());
    RebuildList();
    return 0;
}

void CAdCombatInfoView::OnDestroy()
{
    // Advert addresses still on their way are freed here.
    MSG msg;
    // Each pass wraps one address in a temporary pointer that frees it at once. This has to happen
    // while the window handle still exists.
    while (::PeekMessageW(&msg, m_hWnd, WM_GAME_START, WM_GAME_START, PM_REMOVE))
        AdvertUrlPtr(reinterpret_cast<char*>(msg.wParam));
    CGameFormView::OnDestroy();
}

void CAdCombatInfoView::RebuildList()
{
    IGameDialogHost* pHost = GetGameDialogHost();
    if (!pHost)
        return;
    IFrameworkApp& app = pHost->GetFrameworkApp();
    const int bSilver = IsSilverRoom(app);
    const unsigned char* pRecord = GetStartRecord(app);
    // Cleared first, so without a start record the board shows zeros instead of the last table's
    // totals.
    m_nRoundCount = 0;
    for (int& nTotal : m_anTotal)
        nTotal = 0;
    if (pRecord) {
        // A nonzero state takes one off, so that a round still going on is not counted as played.
        // With round 5 and a nonzero state the count is 4, and the next AddRoundColumn titles its
        // column 5.
        m_nRoundCount = GetRecordInt(pRecord, offsetof(InfoHead, nTableRound)) -
                        (GetRecordInt(pRecord, offsetof(InfoHead, nState)) != 0 ? 1 : 0);
        GetRecordInts(pRecord, bSilver ? offsetof(StartInfo, anSecondTotal) : offsetof(StartInfo, anStakeTotal),
                      m_anTotal, kChairCount);
    }

    m_list.SetExtendedStyle(LVS_EX_GRIDLINES);
    // An image list with one 22-pixel-high picture is the way to set the row height of a report
    // list. It is made once and reused by later rebuilds.
    if (!m_rowHeight.GetSafeHandle())
        m_rowHeight.Create(1, 22, ILC_COLOR, 1, 1);
    m_list.SetImageList(&m_rowHeight, LVSIL_SMALL);
    m_list.DeleteAllItems();
    // A second start builds the columns afresh rather than beside the old ones.
    while (m_list.DeleteColumn(0)) {
    }
    m_list.InsertColumn(0, "用户名", LVCFMT_CENTER, 100);
    m_list.InsertColumn(1, bSilver ? "累计银子" : "累计积分", LVCFMT_CENTER, 60);
    for (int nChair = 0; nChair < kChairCount; ++nChair) {
        const UserRecord& player = app.GetHallRecords().GetPlayer(nChair);
        // The row index is the chair number, which AddRoundColumn relies on.
        m_list.InsertItem(nChair, FieldText(player.szName, sizeof player.szName));
        CString strTotal;
        strTotal.Format("%d", m_anTotal[nChair]);
        m_list.SetItemText(nChair, 1, strTotal);
    }
}

void CAdCombatInfoView::AddRoundColumn(const RoundResult& result)
{
    IGameDialogHost* pHost = GetGameDialogHost();
    const int bSilver = pHost && IsSilverRoom(pHost->GetFrameworkApp());
    ++m_nRoundCount;
    CString strTitle;
    strTitle.Format("  第%d局", m_nRoundCount);
    // The newest round goes right after the total and pushes older ones to the right: after three
    // rounds the columns read name, total, 3, 2, 1.
    m_list.InsertColumn(2, strTitle, LVCFMT_CENTER, 60);
    for (int nChair = 0; nChair < kChairCount; ++nChair) {
        const int nValue = bSilver ? result.anSecondDelta[nChair] : result.anStakeDelta[nChair];
        // A total of 40 and a round value of -15 put 25 in the total column and -15 in the new
        // one.
        m_anTotal[nChair] += nValue;
        CString strText;
        strText.Format("%d", m_anTotal[nChair]);
        m_list.SetItemText(nChair, 1, strText);
        strText.Format("%d", nValue);
        m_list.SetItemText(nChair, 2, strText);
    }
}

int CAdCombatInfoView::GetTabLeft(int nTab) const
{
    // Half a tab height is left before each tab for its slanted side. With height 28 and a first
    // width of 60, the tabs start at 14 and 14 + 60 + 14 = 88.
    int x = m_nTabHeight / 2;
    for (int i = 0; i < nTab; ++i)
        x += m_anTabWidth[i] + m_nTabHeight / 2;
    return x;
}

int CAdCombatInfoView::HitTestTab(int x, int y) const
{
    if (m_anTabWidth.GetSize() == 0)
        return -1;
    const int h = m_nTabHeight;
    for (int nTab = 0; nTab < m_anTabWidth.GetSize(); ++nTab) {
        // The selected tab is skipped because it is drawn on top and is also the answer when no
        // other tab matches.
        if (nTab == m_nSelectedTab)
            continue;
        const int nLeft = GetTabLeft(nTab), w = m_anTabWidth[nTab];
        // Neighbouring slopes overlap, so the right side is cut back where they cross. With height
        // 28, left 14 and width 60 it runs out to (81, 14) and back to (74, 28), where the next
        // tab's left corner lies.
        const POINT corners[] = {{nLeft - h / 2, h}, {nLeft, 0}, {nLeft + w, 0}, {nLeft + w + h / 4, h / 2}, {nLeft + w, h}};
        CRgn region;
        region.CreatePolygonRgn(corners, 5, ALTERNATE);
        if (region.PtInRegion(x, y))
            return nTab;
    }
    // Points beside or below the tabs keep the selection, so moving off the strip does not switch.
    return m_nSelectedTab;
}

void CAdCombatInfoView::OnDraw(CDC* pDC)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    const int h = m_nTabHeight;
    // The DC goes first, since a bitmap cannot be deleted while selected into one. Both are made
    // anew on each paint to follow the window's width.
    m_dcMem.DeleteDC();
    m_bmpMem.DeleteObject();
    m_dcMem.CreateCompatibleDC(pDC);
    m_bmpMem.CreateCompatibleBitmap(pDC, rcClient.Width(), h);
    m_dcMem.SelectObject(&m_bmpMem);
    m_dcMem.FillSolidRect(0, 0, rcClient.Width(), h, m_crStrip);
    DrawTabs(&m_dcMem);
    pDC->BitBlt(0, 0, rcClient.Width(), h, &m_dcMem, 0, 0, SRCCOPY);

    // The child windows are laid out here, so a handler that changes the tab or size only has to
    // invalidate.
    CWnd& shown = m_nSelectedTab == TAB_ADVERT ? static_cast<CWnd&>(m_html) : m_list;
    CWnd& hidden = m_nSelectedTab == TAB_ADVERT ? static_cast<CWnd&>(m_list) : m_html;
    if (shown.IsWindow()) {
        shown.MoveWindow(0, h, rcClient.Width(), rcClient.Height() - h);
        shown.ShowWindow(SW_SHOW);
    }
    if (hidden.IsWindow())
        hidden.ShowWindow(SW_HIDE);
}

void CAdCombatInfoView::DrawTabs(CDC* pDC)
{
    pDC->SetBkMode(TRANSPARENT);
    pDC->SelectObject(&m_normalFont);
    for (int nTab = 0; nTab < m_anTabWidth.GetSize(); ++nTab) {
        if (nTab != m_nSelectedTab)
            DrawTab(pDC, nTab, m_crUnselected);
    }
    // Drawn last so that the selected tab covers its neighbours' slanted sides.
    if (m_nSelectedTab >= 0 && m_nSelectedTab < m_anTabWidth.GetSize()) {
        pDC->SelectObject(&m_boldFont);
        DrawTab(pDC, m_nSelectedTab, m_crSelected);
    }
}

void CAdCombatInfoView::DrawTab(CDC* pDC, int nTab, COLORREF crFill)
{
    const int h = m_nTabHeight, x = GetTabLeft(nTab), w = m_anTabWidth[nTab];
    const POINT corners[] = {{x, 0}, {x + w, 0}, {x + w + h / 2, h}, {x - h / 2, h}};
    CBrush brush;
    brush.CreateSolidBrush(crFill);
    const HGDIOBJ hOldBrush = pDC->SelectObject(&brush);
    pDC->Polygon(corners, 4);
    // The brush must be out of the DC before its destructor deletes it.
    pDC->SelectObject(hOldBrush);
    CRect rcTitle(x, 0, x + w, h);
    pDC->DrawText(m_astrTabTitle[nTab], &rcTitle, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CAdCombatInfoView::OnSize(UINT nType, int cx, int cy)
{
    CGameFormView::OnSize(nType, cx, cy);
    Invalidate(TRUE);
}

void CAdCombatInfoView::SelectTabAt(CPoint point, int nTimerTab)
{
    const int nTab = HitTestTab(point.x, point.y);
    if (nTab == m_nSelectedTab)
        return;
    m_nSelectedTab = nTab;
    // Hovering passes -1 and starts the timer for any tab but the board; a click names the one tab
    // that starts it.
    if (nTimerTab < 0 ? nTab != TAB_BOARD : nTab == nTimerTab)
        SetTimer(TIMER_BOARD_BACK, kBackAfterLeaving);
    Invalidate(FALSE);
}

void CAdCombatInfoView::OnMouseMove(UINT, CPoint point)
{
    SelectTabAt(point, -1);
}

void CAdCombatInfoView::OnLButtonDown(UINT nFlags, CPoint point)
{
    SelectTabAt(point, TAB_ADVERT);
    CGameFormView::OnLButtonDown(nFlags, point);
}

void CAdCombatInfoView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_BOARD_BACK)
        return;
    // A Windows timer repeats until killed, and the next wait may have another length.
    KillTimer(TIMER_BOARD_BACK);
    // With the board back in place there is nothing left to wait for.
    if (m_nSelectedTab == TAB_BOARD)
        return;
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // Both the cursor and the window rectangle are in screen coordinates. While the mouse stays
    // inside, the check repeats every 5 seconds.
    if (rcWindow.PtInRect(ptCursor)) {
        SetTimer(TIMER_BOARD_BACK, kCheckAgain);
        return;
    }
    m_nSelectedTab = TAB_BOARD;
    Invalidate(TRUE);
}
