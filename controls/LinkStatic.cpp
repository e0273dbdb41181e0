/*
 * Paints a static control as a link and follows the mouse over it. PreSubclassWindow prepares
 * style, font, cursor and tooltip as the window is attached; afterwards reflected colour requests
 * ask GetTextColour, whose answer depends on m_bHovering. OnMouseMove flips that flag and redraws,
 * taking the mouse capture when the label lights up and giving it back when the pointer leaves.
 */
#include "controls/LinkStatic.h"

#include <string>

BEGIN_MESSAGE_MAP(CLinkStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

namespace {

const UINT_PTR TOOL_LABEL = 1;
const WORD HAND_CURSOR_ID = 106;  // the hand of the system's help program

} // namespace

CLinkStatic::CLinkStatic() : m_crHover(::GetSysColor(COLOR_HIGHLIGHT)) {}

CLinkStatic::~CLinkStatic() { FreeOwnedCursor(); }

void CLinkStatic::FreeOwnedCursor()
{
    if (m_hOwnedCursor)
        ::DestroyCursor(m_hOwnedCursor);
    m_hOwnedCursor = nullptr;
}

void CLinkStatic::SetColours(COLORREF crLink, COLORREF crVisited, COLORREF crHover)
{
    m_crLink = crLink;
    m_crVisited = crVisited;
    m_crHover = crHover == (COLORREF)-1 ? ::GetSysColor(COLOR_HIGHLIGHT) : crHover;
    if (IsWindow())
        Invalidate();
}

COLORREF CLinkStatic::GetTextColour() const
{
    // Hover wins over visited, so a visited link still lights up.
    if (m_bHovering)
        return m_crHover;
    return m_bVisited ? m_crVisited : m_crLink;
}

void CLinkStatic::PreSubclassWindow()
{
    // Without SS_NOTIFY a static is transparent to hit testing, so neither mouse moves nor clicks
    // would reach it.
    ModifyStyle(0, SS_NOTIFY);
    if (m_strTipText.IsEmpty())
        m_strTipText = GetWindowText();

    LOGFONTW lf{};
    HFONT hFont = GetFont();
    if (!hFont)
        hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    ::GetObjectW(hFont, sizeof(lf), &lf);
    if (m_font.CreateFontIndirect(&lf))
        SetFont(&m_font);

    LoadHandCursor();

    if (m_tip.Create(this)) {
        CRect rcClient;
        GetClientRect(&rcClient);
        m_tip.AddTool(this, m_strTipText, &rcClient, TOOL_LABEL);
    }
    CStatic::PreSubclassWindow();
}

// The hand cursor is copied out of the help program, read as data only.
void CLinkStatic::LoadHandCursor()
{
    if (m_hCursor)
        return;
    wchar_t szDir[MAX_PATH];
    const UINT nLength = ::GetWindowsDirectoryW(szDir, MAX_PATH);
    // On a short buffer the call returns the size it needs, so a result of MAX_PATH or more means
    // szDir holds no path.
    if (nLength == 0 || nLength >= MAX_PATH)
        return;
    const std::wstring path = std::wstring(szDir) + L"\\winhlp32.exe";
    HMODULE hModule = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!hModule)
        return;
    HCURSOR hCursor = ::LoadCursorW(hModule, MAKEINTRESOURCEW(HAND_CURSOR_ID));
    if (hCursor) {
        FreeOwnedCursor();
        // The loaded cursor belongs to the module released below, so the label keeps its own copy.
        m_hOwnedCursor = static_cast<HCURSOR>(::CopyImage(hCursor, IMAGE_CURSOR, 0, 0, 0));
        m_hCursor = m_hOwnedCursor;
    }
    ::FreeLibrary(hModule);
}

HBRUSH CLinkStatic::CtlColor(CDC* pDC, UINT)
{
    pDC->SetTextColor(GetTextColour());
    pDC->SetBkMode(TRANSPARENT);
    // The null brush paints no background behind the text.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

BOOL CLinkStatic::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_hCursor) {
        ::SetCursor(m_hCursor);
        return TRUE;
    }
    return CStatic::OnSetCursor(pWnd, nHitTest, message);
}

void CLinkStatic::OnMouseMove(UINT nFlags, CPoint point)
{
    CStatic::OnMouseMove(nFlags, point);
    if (!m_bHovering) {
        m_bHovering = TRUE;
        RedrawWindow();
        // Capture keeps moves coming after the pointer has left; without it the outside test below
        // would miss the exit.
        SetCapture();
        return;
    }
    CRect rcClient;
    GetClientRect(&rcClient);
    if (!rcClient.PtInRect(point)) {
        m_bHovering = FALSE;
        ::ReleaseCapture();
        RedrawWindow();
    }
}

BOOL CLinkStatic::PreTranslateMessage(MSG* pMsg)
{
    if (m_tip.IsWindow())
        m_tip.RelayEvent(pMsg);
    return CStatic::PreTranslateMessage(pMsg);
}
