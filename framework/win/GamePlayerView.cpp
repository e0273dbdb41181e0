/*
 * Shows the hall's user records as rows of one list and turns clicks on them into chat input, a
 * request to the hall or a popup menu. OnStart builds the columns and rows; later changes look a
 * row up by the user id in its item data and refill it through FillRow. The view keeps no copy of
 * a user's data, so cells, colours and portraits are read from the hall records at the moment they
 * are needed. Menu commands act on the user id saved while the menu was built, because rows may
 * move before the command arrives.
 */
#include "framework/win/GamePlayerView.h"

#include "framework/FrameworkMessages.h"
#include "framework/FrameworkProtocol.h"
#include "framework/win/GameChatView.h"
#include "platform/mfc/win/TextConv.h"

#include <commctrl.h>

IMPLEMENT_DYNAMIC(CGamePlayerView, CGameFormView)

BEGIN_MESSAGE_MAP(CGamePlayerView, CGameFormView)
    ON_WM_SIZE()
    ON_WM_CONTEXTMENU()
    ON_MESSAGE(WM_GAME_START, OnStart)
    ON_NOTIFY(NM_CUSTOMDRAW, CGamePlayerView::IDC_LIST, OnCustomDraw)
    ON_NOTIFY(NM_CLICK, CGamePlayerView::IDC_LIST, OnClick)
    ON_NOTIFY(NM_DBLCLK, CGamePlayerView::IDC_LIST, OnDoubleClick)
    ON_COMMAND(CPlayerRows::ID_MENU_NAME, OnMenuName)
    ON_COMMAND(CPlayerRows::ID_MENU_DETAILS, OnMenuDetails)
    ON_COMMAND(CPlayerRows::ID_MENU_CALL, OnMenuCall)
END_MESSAGE_MAP()

namespace {

// The titles double as lookup keys for FindColumn, and their order pairs with the text array in
// FillRow: title i names the column that receives text i. Change both together.
const char* const kColumnTitles[] = {"用户名", "昵称", "级别", "积分", "银子", "旁观对象"};

} // namespace

CGamePlayerView::CGamePlayerView(UINT nIDTemplate) : CGameFormView(nIDTemplate) {}

BOOL CGamePlayerView::Create(LPCWSTR lpszClassName, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
                             CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    if (!CGameFormView::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext))
        return FALSE;
    // The list starts with an empty rectangle and gets its real size in OnInitialUpdate and
    // OnSize. Its id must stay IDC_LIST, since the message map routes the notifications by it.
    if (!m_list.Create(LVS_REPORT | LVS_SHOWSELALWAYS | WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_LIST))
        return FALSE;
    m_list.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    LOGFONTW font;
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    m_normalFont.CreateFontIndirect(&font);
    // Only the weight changes between the two fonts, so the bold own row keeps the face and height
    // of the others.
    font.lfWeight = FW_BOLD;
    m_boldFont.CreateFontIndirect(&font);
    return TRUE;
}

void CGamePlayerView::OnInitialUpdate()
{
    CGameFormView::OnInitialUpdate();
    m_colors = ReadPlayerColors(m_pApp->GetUserDataFile());
    CRect client;
    GetClientRect(&client);
    m_list.MoveWindow(client);
}

// Each built-in colour is passed as the default of its own lookup, so a key absent from the file
// leaves it unchanged. The numbers are decimal COLORREF values with red in the lowest byte:
// 8421440 is 0x808040, that is red 64, green 128, blue 128.
PlayerColors CGamePlayerView::ReadPlayerColors(const char* pszUserFile)
{
    const std::wstring file = GbkToWide(pszUserFile);
    PlayerColors colors;
    colors.crFriend = ::GetPrivateProfileIntW(L"PLAYER", L"FriendColor", colors.crFriend, file.c_str());
    colors.crKnown = ::GetPrivateProfileIntW(L"PLAYER", L"KnowColor", colors.crKnown, file.c_str());
    colors.crUnwelcome = ::GetPrivateProfileIntW(L"PLAYER", L"UnwelcomeColor", colors.crUnwelcome, file.c_str());
    return colors;
}

BOOL CGamePlayerView::IsSilverMode()
{
    return CPlayerRows::IsSilverMode(m_pApp->GetFrameworkApp().GetHallRecords().GetRoom());
}

// The room's silver mode decides the column set, so this has to run before rows are filled.
// Clearing m_bColorRows makes OnCustomDraw ignore the friend, known and unwelcome colours.
void CGamePlayerView::InitColumns()
{
    m_list.SetColumnSpec(CPlayerRows::ColumnSpec(IsSilverMode()));
    m_list.CreateColumns();
    m_bColorRows = FALSE;
}

// Columns come first because FillRow places its texts by column title. The old rows must go before
// the loops, as AddUser appends without looking for an existing row and a second start would list
// everybody twice.
LRESULT CGamePlayerView::OnStart(WPARAM, LPARAM)
{
    InitColumns();
    m_list.DeleteAllItems();
    m_list.SetImageList(m_pApp->GetPortraits(m_pApp->IsSmallScreen()), LVSIL_SMALL);
    const CHallRecords& records = m_pApp->GetFrameworkApp().GetHallRecords();
    // All slots are offered, players before watchers; AddUser drops those for which HasRow is
    // false.
    for (int i = 0; i < HALL_PLAYERS; ++i)
        AddUser(records.GetPlayer(i));
    for (int i = 0; i < HALL_WATCHERS; ++i)
        AddUser(records.GetWatcher(i));
    return 0;
}

void CGamePlayerView::FillRow(int nRow, const UserRecord& user)
{
    // The cells stay in a named local because the array below holds pointers into it.
    const PlayerRowCells cells = CPlayerRows::Cells(m_pApp->GetFrameworkApp().GetHallRecords(), user);
    const CString* const texts[] = {&cells.strName,  &cells.strNickName, &cells.strLevel,
                                    &cells.strScore, &cells.strSilver,   &cells.strWatched};
    for (size_t i = 0; i < sizeof texts / sizeof texts[0]; ++i) {
        // The column set varies with the room, so a text whose column is absent is skipped.
        const int nColumn = m_list.FindColumn(kColumnTitles[i]);
        if (nColumn >= 0)
            m_list.SetItemText(nRow, nColumn, *texts[i]);
    }
}

void CGamePlayerView::AddUser(const UserRecord& user)
{
    if (!CPlayerRows::HasRow(user))
        return;
    const int nRow = m_list.GetItemCount();
    m_list.InsertItem(nRow, "", PortraitOf(user.nUserId));
    FillRow(nRow, user);
    // Without this id the row could not be found again for refills or removal, and the drawing
    // code could not tell whose row it is.
    m_list.SetItemData(nRow, static_cast<DWORD_PTR>(user.nUserId));
}

// The image index is the chair number, so the player on chair 2 gets image 2. Watchers and ids
// without a record give -1.
int CGamePlayerView::PortraitOf(int nUserId)
{
    // The portraits are in chair order: a player shows his chair's, a watcher none.
    const CHallRecords& records = m_pApp->GetFrameworkApp().GetHallRecords();
    const UserRecord* pUser = records.FindUser(nUserId);
    return pUser && !records.IsWatcherId(nUserId) ? pUser->nChair : -1;
}

void CGamePlayerView::SetSeeCardsAllowed(int nUserId, BOOL bAllowed)
{
    if (bAllowed) {
        m_seeCards.insert(nUserId);
        return;
    }
    m_seeCards.erase(nUserId);
    // Erasing elements does not release the set's bucket array; swapping with a temporary hands it
    // over to be freed at once.
    if (m_seeCards.empty())
        std::unordered_set<int>().swap(m_seeCards);
}

// The caller's own record is blanked, which must come last: its id is still needed to find the row
// and the see-cards entry.
void CGamePlayerView::RemoveUser(UserRecord& user)
{
    const int nRow = m_list.FindItemByData(static_cast<DWORD_PTR>(user.nUserId));
    if (nRow >= 0)
        m_list.DeleteItem(nRow);
    SetSeeCardsAllowed(user.nUserId, FALSE);
    user = UserRecord{};
}

// The records are handed over for changing first, and the returned user ids pick the rows to
// refill from them.
void CGamePlayerView::ApplyRoundResult(const RoundResult& result)
{
    CHallRecords& records = m_pApp->GetFrameworkApp().GetHallRecords();
    for (int nUserId : CPlayerRows::ApplyRoundResult(records, result)) {
        const int nRow = m_list.FindItemByData(static_cast<DWORD_PTR>(nUserId));
        if (nRow >= 0)
            FillRow(nRow, *records.FindUser(nUserId));
    }
}

// Only the user ids are taken from the body; the cell texts come from the hall records, which must
// therefore hold the new scores before this call. Users without a record or a row are skipped.
void CGamePlayerView::UpdateScores(const void* pBody, size_t nLength)
{
    const CHallRecords& records = m_pApp->GetFrameworkApp().GetHallRecords();
    const int nCount = CountScoreEntries(pBody, nLength);
    for (int i = 0; i < nCount; ++i) {
        const UserRecord* pUser = records.FindUser(GetScoreEntry(pBody, i).nUserId);
        const int nRow = pUser ? m_list.FindItemByData(static_cast<DWORD_PTR>(pUser->nUserId)) : -1;
        if (nRow >= 0)
            FillRow(nRow, *pUser);
    }
}

void CGamePlayerView::InsertNameIntoChat(int nRow)
{
    CWnd* pChat = m_pApp->GetChatView();
    if (!pChat)
        return;
    CString strText;
    strText.Format("%s,", (const char*)m_list.GetItemText(nRow, m_list.FindColumn("用户名")));
    // The message is sent, not posted, because it carries a pointer into a local string that is
    // gone once this method returns. A name "abc" arrives as "abc,".
    pChat->SendMessage(WM_CHAT_SETINPUT, reinterpret_cast<WPARAM>(strText.GetString()));
}

void CGamePlayerView::ShowUserDetails(int nRow)
{
    ::PostMessageW(m_pApp->GetHallWnd(), WM_HALL_USERINFO, reinterpret_cast<WPARAM>(m_pApp->GetMainWnd()),
                   static_cast<LPARAM>(m_list.GetItemData(nRow)));
}

void CGamePlayerView::OnSize(UINT nType, int cx, int cy)
{
    CGameFormView::OnSize(nType, cx, cy);
    // WM_SIZE can arrive while the form is being created, before the list has a window.
    if (m_list.IsWindow())
        m_list.MoveWindow(0, 0, cx, cy);
}

// The list control reports each finer drawing stage only when the previous one asked for it: the
// whole list asks for items, an item asks for its cells, and fonts and colours are set per cell.
void CGamePlayerView::OnCustomDraw(NMHDR* pHeader, LRESULT* pResult)
{
    NMLVCUSTOMDRAW* pDraw = reinterpret_cast<NMLVCUSTOMDRAW*>(pHeader);
    *pResult = 0;
    if (pDraw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *pResult = CDRF_NOTIFYITEMDRAW;
    } else if (pDraw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        *pResult = CDRF_NOTIFYSUBITEMDRAW;
    } else if (pDraw->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
        // The item data comes along as lItemlParam, so the user is known without a row lookup. The
        // own row is tested first and gets the bold font but no colour. For the others the first
        // match wins: a user marked both friend and unwelcome shows the friend colour.
        // CDRF_NEWFONT makes the control use the changed font.
        const int nUserId = static_cast<int>(pDraw->nmcd.lItemlParam);
        const UserRecord* pUser = m_pApp->GetFrameworkApp().GetHallRecords().FindUser(nUserId);
        if (nUserId == m_pApp->GetFrameworkApp().GetUserID()) {
            ::SelectObject(pDraw->nmcd.hdc, m_boldFont);
        } else if (m_bColorRows && pUser) {
            if (pUser->bFriend)
                pDraw->clrTextBk = m_colors.crFriend;
            else if (pUser->bKnown)
                pDraw->clrTextBk = m_colors.crKnown;
            else if (pUser->bUnwelcome)
                pDraw->clrTextBk = m_colors.crUnwelcome;
        }
        *pResult = CDRF_NEWFONT;
    }
}

void CGamePlayerView::OnClick(NMHDR*, LRESULT*)
{
    // The row is the list's focused one, not one taken from the notification; -1 means no row has
    // the focus.
    const int nRow = m_list.GetNextItem(-1, LVNI_FOCUSED);
    if (nRow >= 0)
        InsertNameIntoChat(nRow);
}

void CGamePlayerView::OnDoubleClick(NMHDR*, LRESULT*)
{
    const int nRow = m_list.GetNextItem(-1, LVNI_FOCUSED);
    if (nRow < 0)
        return;
    m_nMenuRow = nRow;
    ShowUserDetails(nRow);
}

void CGamePlayerView::OnContextMenu(CWnd*, CPoint point)
{
    // The keyboard's menu key reports the point (-1, -1). The menu then opens at the icon of the
    // selected row, converted to the screen coordinates that TrackPopupMenu expects.
    if (point.x == -1 && point.y == -1) {
        const int nRow = m_list.GetNextItem(-1, LVNI_SELECTED);
        if (nRow < 0)
            return;
        CRect icon;
        m_list.GetItemRect(nRow, &icon, LVIR_ICON);
        point = icon.CenterPoint();
        m_list.ClientToScreen(&point);
        m_nMenuRow = nRow;
        ShowPlayerMenu(point);
        return;
    }
    CRect listRect;
    m_list.GetWindowRect(&listRect);
    if (!listRect.PtInRect(point)) {
        m_list.ClearSelection();
        return;
    }
    CPoint inList = point;
    m_list.ScreenToClient(&inList);
    const int nRow = m_list.HitTest(inList);
    if (nRow < 0)
        return;
    // In report style the header covers the top of the list's client area, where a hit test may
    // still name a row. With a header ending at 20, a click at height 12 opens no menu. In the
    // other styles the row must already be selected.
    if ((m_list.GetStyle() & LVS_TYPEMASK) == LVS_REPORT) {
        CRect headerItem;
        CHeaderCtrl* pHeader = m_list.GetHeaderCtrl();
        if (pHeader && pHeader->GetItemRect(0, &headerItem) && inList.y < headerItem.bottom)
            return;
    } else if (!(m_list.GetItemState(nRow, LVIS_SELECTED) & LVIS_SELECTED)) {
        return;
    }
    m_nMenuRow = nRow;
    ShowPlayerMenu(point);
}

// Fills the loaded menu for one row and remembers its user for the commands. The game's hook runs
// last, so it finds the finished standard items.
void CGamePlayerView::BuildPlayerMenu(CIconMenu& menu, int nRow)
{
    IFrameworkApp& app = m_pApp->GetFrameworkApp();
    const CHallRecords& records = app.GetHallRecords();
    m_nMenuUser = static_cast<int>(m_list.GetItemData(nRow));

    char szFullName[CHallRecords::USER_FULL_NAME];
    records.GetUserFullName(m_nMenuUser, szFullName);
    CImageList portrait;
    CImageList* pPortraits = m_pApp->GetPortraits(FALSE);
    const int nPortrait = PortraitOf(m_nMenuUser);
    // ExtractIcon makes a new icon that belongs to this method. The image list takes its own copy
    // in Add, so the icon can be destroyed right after.
    HICON hPortrait = pPortraits && nPortrait >= 0 ? pPortraits->ExtractIcon(nPortrait) : nullptr;
    if (hPortrait && portrait.Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1))
        portrait.Add(hPortrait);
    if (hPortrait)
        ::DestroyIcon(hPortrait);
    menu.ModifyItem(szFullName, CPlayerRows::ID_MENU_NAME, portrait.GetSafeHandle() ? &portrait : nullptr, 0);

    if (IsSilverMode()) {
        // In silver mode the silver item moves up in front of the level item. It goes in with an
        // empty text, which the loop below replaces.
        menu.RemoveMenu(CPlayerRows::ID_MENU_SILVER, MF_BYCOMMAND);
        menu.InsertMenu(CPlayerRows::ID_MENU_LEVEL, MF_BYCOMMAND | MF_STRING, CPlayerRows::ID_MENU_SILVER, "");
    }
    const struct {
        UINT nCommand;
        const char* pszColumn;
    } items[] = {{CPlayerRows::ID_MENU_LEVEL, "级别"}, {CPlayerRows::ID_MENU_SCORE, "积分"},
                 {CPlayerRows::ID_MENU_SILVER, "银子"}};
    for (const auto& item : items) {
        // The values are read from the row's cells, so the menu shows what the list shows.
        const CString strText = CPlayerRows::MenuText(item.nCommand,
                                                      m_list.GetItemText(nRow, m_list.FindColumn(item.pszColumn)));
        menu.ModifyItem(strText, item.nCommand, nullptr, -1);
    }
    if (!CPlayerRows::MayCall(records, app.GetUserID(), app.IsLookOn(), m_nMenuUser))
        menu.EnableMenuItem(CPlayerRows::ID_MENU_CALL, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
    menu.SetDefaultItem(CPlayerRows::ID_MENU_DETAILS);
    PrepareContextMenu(menu, nRow);
}

void CGamePlayerView::ShowPlayerMenu(CPoint point)
{
    CIconMenu menu;
    if (!menu.LoadMenu(IDR_PLAYER_MENU))
        return;
    // TrackPopupMenu returns when the menu closes and the chosen command is posted to this view.
    // Its handler thus runs after the menu is destroyed and relies on m_nMenuUser alone.
    BuildPlayerMenu(menu, m_nMenuRow);
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup)
        pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
    menu.DestroyMenu();
}

void CGamePlayerView::OnMenuName()
{
    CWnd* pChat = m_pApp->GetChatView();
    // A negative row means the user left the list while the menu was open; the command is then
    // dropped.
    if (MenuUserRow() < 0 || !pChat)
        return;
    char szFullName[CHallRecords::USER_FULL_NAME];
    m_pApp->GetFrameworkApp().GetHallRecords().GetUserFullName(m_nMenuUser, szFullName);
    CString strText;
    strText.Format("%s,", szFullName);
    pChat->SendMessage(WM_CHAT_SETINPUT, reinterpret_cast<WPARAM>(strText.GetString()));
}

void CGamePlayerView::OnMenuDetails()
{
    const int nRow = MenuUserRow();
    if (nRow >= 0)
        ShowUserDetails(nRow);
}

void CGamePlayerView::OnMenuCall()
{
    IFrameworkApp& app = m_pApp->GetFrameworkApp();
    const UserRecord* pCalled = app.GetHallRecords().FindUser(m_nMenuUser);
    m_pApp->CallUser(m_nMenuUser);
    // Besides the call made through the application, the same call is shown in the own chat pane,
    // using a block filled with this user as the caller. The called chair is -1 for a watcher or
    // for a user without a record.
    CallRequest call = {};
    call.head.nUserId = app.GetUserID();
    call.head.nRoomId = app.GetRoomID();
    call.head.nTableNo = app.GetTableNO();
    call.head.nChair = app.GetChairNO();
    call.nCalledUserId = m_nMenuUser;
    call.nCalledChair = pCalled && !app.GetHallRecords().IsWatcherId(m_nMenuUser) ? pCalled->nChair : -1;
    CWnd* pChat = m_pApp->GetChatView();
    // The chat view may be a class of the game's own; the line is then left out.
    if (CGameChatView* pChatView = dynamic_cast<CGameChatView*>(pChat))
        pChatView->OnUserCall(call);
}
