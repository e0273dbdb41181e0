/*
 * Runs the chat pane: texts typed here or received from others are turned into markup by
 * CChatLines and reach the display through Append, which sends WM_CHAT_APPEND to the pane itself.
 * SendChatText and SendFace share one send gate, so a text and a face count against the same gap.
 * OnInitialUpdate makes the controls the other methods work on, and the view application must be
 * set before it runs because the face folder is built from its platform folder. A click on a link
 * travels from OnNotify through WM_CHAT_LINK to OnChatLink, which opens the address that
 * ResolveLink returns.
 */
#include "framework/win/GameChatView.h"

#include "framework/FrameworkMessages.h"
#include "platform/mfc/win/TextConv.h"
#include "platform/mfc/win/WinApp.h"
#include "support/StringUtil.h"
#include "support/win/GdiUtil.h"

#include <richedit.h>

#include <cstdio>
#include <cstring>

IMPLEMENT_DYNAMIC(CGameChatView, CGameFormView)

BEGIN_MESSAGE_MAP(CGameChatView, CGameFormView)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_BN_CLICKED(CGameChatView::IDC_INPUT, OnButton1)
    ON_BN_CLICKED(CGameChatView::IDC_FACE_BUTTON, OnButton2)
    ON_MESSAGE(WM_GAME_START, OnWelcome)
    ON_MESSAGE(WM_CHAT_CLEAR, OnChatClear)
    ON_MESSAGE(WM_CHAT_APPEND, OnChatAppend)
    ON_MESSAGE(WM_CHAT_SETINPUT, OnChatSetInput)
    ON_MESSAGE(WM_CHAT_FACE, OnChatFace)
    ON_MESSAGE(WM_CHAT_LINK, OnChatLink)
END_MESSAGE_MAP()

CGameChatView::CGameChatView(UINT nIDTemplate) : CGameFormView(nIDTemplate) {}

BOOL CGameChatView::Create(LPCWSTR lpszClassName, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
                           CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    // The dialog's display control needs the rich-edit library before the dialog is made.
    return LoadRichEdit() &&
           CGameFormView::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
}

void CGameChatView::OnInitialUpdate()
{
    CGameFormView::OnInitialUpdate();
    // The display comes from the dialog template, so it is attached by its id, not created. The
    // calls on m_display below need this done first.
    m_display.SubclassDlgItem(m_nDisplayId, this);
    CreateChatFont();
    CreateFaceButton();
    CreateInputCombo();
    m_picker.SetOwner(this);
    m_display.SetReadOnly(TRUE);
    // The pane rests in the chat state, with the small tag limit and no links. AppendSystemText
    // leaves it for one line and restores the same two settings.
    SetMaxTagSize(TAG_SIZE_CHAT);
    m_display.SetDefaultFont();
    EnableLinks(FALSE);
    m_input.SetFont(&m_chatFont);
    m_input.SetFocus();
    m_faceButton.SetFont(&m_chatFont);
    SetFaceFolder(m_pApp->GetPlatformDir() + "Share\\Image\\face\\");
    CRect client;
    GetClientRect(&client);
    // The controls were created with placeholder rectangles, and Layout ignores a WM_SIZE that
    // arrives before they exist, so they get their first real places here.
    Layout(client.Width(), client.Height());
}

BOOL CGameChatView::CreateChatFont()
{
    LOGFONTW font;
    return ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font) &&
           m_chatFont.CreateFontIndirect(&font);
}

BOOL CGameChatView::CreateInputCombo()
{
    // Created without WS_VISIBLE, so the input stays hidden until OnWelcome shows it. The height
    // of 200 leaves room for the drop-down list. IDC_INPUT is 1, the value of IDOK, so the command
    // a dialog raises for the Enter key leads to SendChatText.
    return m_input.Create(WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_AUTOHSCROLL | CBS_DROPDOWN, CRect(0, 0, 0, 200),
                          this, IDC_INPUT);
}

BOOL CGameChatView::CreateFaceButton()
{
    return m_faceButton.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_FACE_BUTTON);
}

void CGameChatView::SetFaceFolder(const char* pszPath)
{
    m_picker.SetFaceFolder(pszPath);
    // The folder is read back from the picker so that the display uses the path exactly as the
    // picker holds it.
    m_display.SetFaceFolder(m_picker.GetFaceFolder());
}

void CGameChatView::LoadPhrases(const char* pszFile)
{
    FILE* pFile = ::_wfopen(GbkToWide(pszFile).c_str(), L"rb");
    if (!pFile)
        return;
    char szLine[1024];
    while (std::fgets(szLine, sizeof szLine, pFile)) {
        // The file is opened in binary mode, so a line may end in CR LF and both are cut here. A
        // line of 1500 bytes is read in two pieces and gives two entries.
        szLine[std::strcspn(szLine, "\r\n")] = '\0';
        m_input.AddString(TrimSpaces(szLine));
    }
    std::fclose(pFile);
}

void CGameChatView::EnableLinks(BOOL bAllow)
{
    m_display.EnableLinks(bAllow);
    // The rich edit sends EN_LINK only with ENM_LINK in its mask. SetEventMask replaces the whole
    // mask, so the bit is added to the current value; it stays set when links are switched off.
    m_display.SetEventMask(m_display.GetEventMask() | ENM_LINK);
    m_display.SetAutoUrlDetect(bAllow);
}

void CGameChatView::ShowFaceButton(BOOL bShow)
{
    m_bFaceButtonShown = bShow;
    CRect client;
    GetClientRect(&client);
    Layout(client.Width(), client.Height());
}

void CGameChatView::Append(const CString& strMarkup)
{
    // Sent, not posted: the handler has finished with the string's buffer before this returns, and
    // AppendSystemText relies on the line being in place by then.
    if (!strMarkup.IsEmpty())
        SendMessage(WM_CHAT_APPEND, reinterpret_cast<WPARAM>(strMarkup.GetString()));
}

void CGameChatView::SendChatText()
{
    const CString strText = CChatLines::CutForSending(m_input.GetWindowText());
    const DWORD dwNow = GetTicks();
    // When the gate refuses, the typed text stays in the input and can be sent again later. The
    // clock is read once, so the test and NoteSent use the same moment.
    if (strText.IsEmpty() || !m_sendGate.MaySend(dwNow))
        return;
    IFrameworkApp& app = m_pApp->GetFrameworkApp();
    m_pApp->SendChat(strText);
    Append(CChatLines::OwnLine(app.GetHallRecords(), app.GetUserID(), strText));
    m_input.SetWindowText("");
    m_input.AddString(strText);
    m_sendGate.NoteSent(dwNow);
}

void CGameChatView::SendFace(int nFace)
{
    const DWORD dwNow = GetTicks();
    if (!m_sendGate.MaySend(dwNow))
        return;
    m_pApp->SendChat(CChatLines::FaceText(nFace));
    Append(CChatLines::OwnFaceLine(nFace));
    m_sendGate.NoteSent(dwNow);
}

void CGameChatView::AppendSystemText(const char* pszMarkup)
{
    SetMaxTagSize(TAG_SIZE_SYSTEM);
    EnableLinks(TRUE);
    Append(pszMarkup);
    SetMaxTagSize(TAG_SIZE_CHAT);
    EnableLinks(FALSE);
}

void CGameChatView::OnLookOnEnter(const UserRecord& user)
{
    Append(CChatLines::WatcherLine(m_pApp->GetFrameworkApp().GetHallRecords(), user.nUserId, TRUE));
}

void CGameChatView::OnLookOnLeave(const UserRecord& user)
{
    Append(CChatLines::WatcherLine(m_pApp->GetFrameworkApp().GetHallRecords(), user.nUserId, FALSE));
}

void CGameChatView::OnUserChat(const ChatRequest& chat)
{
    Append(CChatLines::UserLine(m_pApp->GetFrameworkApp().GetHallRecords(), chat));
}

void CGameChatView::OnUserCall(const CallRequest& call)
{
    Append(CChatLines::CallLine(m_pApp->GetFrameworkApp().GetHallRecords(), call));
}

void CGameChatView::Layout(int nWidth, int nHeight)
{
    // A size message can come with no area or before the children exist; there is nothing to place
    // then.
    if (nWidth == 0 || nHeight == 0 || !m_input.IsWindow() || !m_display.IsWindow() || !m_faceButton.IsWindow())
        return;
    CRect input;
    m_input.GetWindowRect(&input);
    // The combo box keeps its own height and that height sets the row. With a pane of 300 x 400
    // and a row of 20, the display gets 300 x 380, the input 280 x 20 and the button the 20 x 20
    // square at (280, 380).
    const int nRow = input.Height() != 0 ? input.Height() : DEFAULT_ROW_HEIGHT;
    m_display.MoveWindow(0, 0, nWidth, nHeight - nRow);
    if (m_bFaceButtonShown) {
        m_input.MoveWindow(0, nHeight - nRow, nWidth - nRow, nRow);
        m_faceButton.MoveWindow(nWidth - nRow, nHeight - nRow, nRow, nRow);
    } else {
        m_input.MoveWindow(0, nHeight - nRow, nWidth, nRow);
        // The button is shrunk to nothing in the corner instead of destroyed, so its window still
        // passes the test above when it is shown again.
        m_faceButton.MoveWindow(nWidth, nHeight, 0, 0);
    }
}

void CGameChatView::OnSize(UINT nType, int cx, int cy)
{
    CGameFormView::OnSize(nType, cx, cy);
    Layout(cx, cy);
}

BOOL CGameChatView::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    TileBitmap(pDC->GetSafeHdc(), client, nullptr, RGB(255, 255, 255));
    return TRUE;
}

void CGameChatView::OnButton2()
{
    // The picker is made on the first click and kept for later ones.
    if (!m_picker.IsWindow() && !m_picker.CreatePicker(this))
        return;
    CRect button;
    m_faceButton.GetWindowRect(&button);
    const CSize size = m_picker.GetPickerSize();
    // The picker's bottom right corner meets the button's top right corner: with the button's
    // right at 500 and top at 400, a picker of 200 x 150 goes to (300, 250).
    m_picker.SetWindowPos(nullptr, button.right - size.cx, button.top - size.cy, size.cx, size.cy,
                          SWP_NOZORDER | SWP_NOACTIVATE);
    m_picker.ShowWindow(SW_SHOW);
}

BOOL CGameChatView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (static_cast<int>(wParam) == m_nDisplayId && pHeader->code == EN_LINK) {
        const ENLINK* pLink = reinterpret_cast<const ENLINK*>(lParam);
        if (pLink->msg == WM_LBUTTONDOWN) {
            long nStart, nEnd;
            m_display.GetSel(nStart, nEnd);
            // The notification carries only a character range, so the link is selected to read its
            // text, and the user's selection is put back afterwards.
            m_display.SetSel(pLink->chrg.cpMin, pLink->chrg.cpMax);
            const CString strText = m_display.GetSelText();
            m_display.SetSel(nStart, nEnd);
            SendMessage(WM_CHAT_LINK, reinterpret_cast<WPARAM>(strText.GetString()), pLink->chrg.cpMin);
            *pResult = 1;
            return TRUE;
        }
        if (pLink->msg == WM_LBUTTONUP)
            *pResult = 1;
    }
    return CGameFormView::OnNotify(wParam, lParam, pResult);
}

LRESULT CGameChatView::OnWelcome(WPARAM, LPARAM)
{
    m_input.ShowWindow(SW_SHOW);
    IFrameworkApp& app = m_pApp->GetFrameworkApp();
    Append(CChatLines::WelcomeLine(app.GetHallRecords().GetRoom(), app.GetTableNO()));
    m_pApp->StartNotifyDownload();
    return 0;
}

LRESULT CGameChatView::OnChatClear(WPARAM, LPARAM)
{
    // A read-only rich edit refuses Clear, so the lock is lifted for the moment of clearing; the
    // selection 0 to -1 covers the whole text.
    m_display.SetReadOnly(FALSE);
    m_display.SetSel(0, -1);
    m_display.Clear();
    m_display.SetReadOnly(TRUE);
    return 0;
}

LRESULT CGameChatView::OnChatAppend(WPARAM wParam, LPARAM)
{
    if (wParam)
        m_display.AppendMarkup(reinterpret_cast<const char*>(wParam));
    return 0;
}

LRESULT CGameChatView::OnChatSetInput(WPARAM wParam, LPARAM)
{
    if (wParam)
        m_input.SetWindowText(reinterpret_cast<const char*>(wParam));
    return 0;
}

LRESULT CGameChatView::OnChatFace(WPARAM wParam, LPARAM)
{
    SendFace(static_cast<int>(wParam));
    return 0;
}

LRESULT CGameChatView::OnChatLink(WPARAM wParam, LPARAM)
{
    ::ReleaseCapture();
    if (!wParam)
        return 0;
    const CString strText = reinterpret_cast<const char*>(wParam);
    // The text clicked may differ from the address behind it, so the display is asked for the
    // target and ResolveLink gets both.
    const CString strLink = CChatLines::ResolveLink(m_display.GetLinkTarget(strText), strText);
    if (strLink.IsEmpty())
        return 0;  // only web addresses are opened
    CWaitCursor wait;
    m_pApp->OpenURL(strLink);
    return 0;
}
