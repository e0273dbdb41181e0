/*
 * Turns a push button or check box into an owner-drawn button with state colours, icons, hover
 * lighting and a tooltip. PreSubclassWindow records the original button type before replacing it,
 * because the system then no longer tracks default or check state; m_bDefault and m_nCheck take
 * over and the message handlers answer from them. Mouse, focus and activation handlers change
 * m_bHovering and invalidate, and DrawItem combines that flag with the item state it is given to
 * choose colours and images. Setters that can reject their input return a non-zero code when they
 * do.
 */
#include "controls/OwnerDrawButton.h"

#include "platform/mfc/win/Borrowed.h"
#include "platform/mfc/win/WinApp.h"

#include <algorithm>

namespace {

const UINT kTypeBits = 0x1F;
const UINT_PTR kToolId = 1;
const int kMaxTipWidth = 400;

}  // namespace

// Moves all three channels by the same amount, cut back so that none leaves 0 to 255, which keeps
// the differences between them. Shifting (230, 100, 50) by 40 finds room for only 25, giving (255,
// 125, 75); shifting (30, 100, 200) by -60 stops at -30, giving (0, 70, 170).
COLORREF ShiftColor(COLORREF colour, int nOffset)
{
    const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    const int amount = nOffset > 0 ? std::min(nOffset, 255 - std::max({r, g, b}))
                                   : std::max(nOffset, -std::min({r, g, b}));
    return RGB(r + amount, g + amount, b + amount);
}

BEGIN_MESSAGE_MAP(COwnerDrawButton, CButton)
    ON_WM_GETDLGCODE()
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_SYSCOLORCHANGE()
    ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
    ON_MESSAGE(BM_SETCHECK, OnSetCheck)
    ON_MESSAGE(BM_GETCHECK, OnGetCheck)
    ON_WM_ENABLE()
    ON_WM_KILLFOCUS()
    ON_WM_ACTIVATE()
    ON_WM_CANCELMODE()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

COwnerDrawButton::COwnerDrawButton()
{
    ResetColors(FALSE);
}

COwnerDrawButton::~COwnerDrawButton()
{
    ReleaseImages();
}

// Setters -------------------------------------------------------------------

BOOL COwnerDrawButton::MeasureIcon(Icon& icon)
{
    ICONINFO info{};
    if (!icon.hIcon || !::GetIconInfo(icon.hIcon, &info))
        return FALSE;
    // An icon's hotspot is its centre, so doubling it gives the size: a hotspot of 16 means 32
    // pixels.
    icon.cx = 2 * static_cast<int>(info.xHotspot);
    icon.cy = 2 * static_cast<int>(info.yHotspot);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    return TRUE;
}

void COwnerDrawButton::ReleaseImages()
{
    // One handle may serve both roles and must be destroyed only once.
    if (m_iconOut.hIcon && m_iconOut.hIcon != m_iconIn.hIcon)
        ::DestroyIcon(m_iconOut.hIcon);
    if (m_iconIn.hIcon)
        ::DestroyIcon(m_iconIn.hIcon);
    m_iconIn = Icon();
    m_iconOut = Icon();
}

int COwnerDrawButton::SetIcon(HICON hIconIn, HICON hIconOut)
{
    // The button takes ownership of both handles: they are destroyed on failure as well as on
    // replacement. A null hIconIn clears the images and returns 1.
    ReleaseImages();
    m_iconIn.hIcon = hIconIn;
    m_iconOut.hIcon = hIconOut;
    if (!MeasureIcon(m_iconIn) || (hIconOut && !MeasureIcon(m_iconOut))) {
        ReleaseImages();
        return 1;
    }
    Repaint(TRUE);
    return 0;
}

int COwnerDrawButton::SetIconResource(UINT nIconIn, UINT nIconOut)
{
    auto load = [](UINT nId) -> HICON {
        // Zero means no icon. An nIconOut that fails to load also arrives as null, so SetIcon then
        // accepts the first icon alone.
        if (!nId)
            return nullptr;
        HINSTANCE hModule = AfxFindResourceHandle(MAKEINTRESOURCEW(nId), RT_GROUP_ICON);
        return static_cast<HICON>(
            ::LoadImageW(hModule, MAKEINTRESOURCEW(nId), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
    };
    return SetIcon(load(nIconIn), load(nIconOut));
}

int COwnerDrawButton::SetStateColor(int nIndex, COLORREF crColor, BOOL bRepaint)
{
    if (nIndex < 0 || nIndex > colorFocusText)
        return 3;
    m_colors[nIndex] = crColor;
    Repaint(bRepaint);
    return 0;
}

int COwnerDrawButton::ShiftStateColor(int nIndex, int nOffset, BOOL bRepaint)
{
    if (nIndex < 0 || nIndex > colorFocusText)
        return 3;
    if (nOffset < -255 || nOffset > 255)
        return 5;
    m_colors[nIndex] = ShiftColor(m_colors[nIndex], nOffset);
    Repaint(bRepaint);
    return 0;
}

int COwnerDrawButton::ResetColors(BOOL bRepaint)
{
    // Relies on the indexes alternating background and text from colorHoverBack to colorFocusText.
    for (int i = colorHoverBack; i <= colorFocusText; i += 2) {
        m_colors[i] = ::GetSysColor(COLOR_BTNFACE);
        m_colors[i + 1] = ::GetSysColor(COLOR_BTNTEXT);
    }
    Repaint(bRepaint);
    return 0;
}

int COwnerDrawButton::SetPressOffset(int nStyle, BOOL bRepaint)
{
    switch (nStyle) {
    case 0:
        m_nPressOffsetX = 1;
        m_nPressOffsetY = 1;
        break;
    case 1:
        m_nPressOffsetX = 0;
        m_nPressOffsetY = 2;
        break;
    default:
        return 6;
    }
    Repaint(bRepaint);
    return 0;
}

int COwnerDrawButton::SetCheck(int nCheck, BOOL bRepaint)
{
    if (m_bCheckBox) {
        m_nCheck = nCheck != 0;
        Repaint(bRepaint);
    }
    return 0;
}

void COwnerDrawButton::EnsureTooltip()
{
    if (m_tooltip.m_hWnd)
        return;
    // Created on first use, as it needs the button's window, and kept inactive until SetTipText
    // turns it on.
    m_tooltip.Create(this);
    m_tooltip.Activate(FALSE);
    m_tooltip.SetMaxTipWidth(kMaxTipWidth);
}

void COwnerDrawButton::SetTipText(const char* lpszText, BOOL bActivate)
{
    if (!lpszText)
        return;
    EnsureTooltip();
    if (m_tooltip.GetToolCount() == 0) {
        CRect client;
        GetClientRect(&client);
        m_tooltip.AddTool(this, lpszText, &client, kToolId);
    }
    m_tooltip.UpdateTipText(lpszText, this, kToolId);
    m_tooltip.Activate(bActivate);
}

void COwnerDrawButton::Repaint(BOOL bRepaint)
{
    // The window test lets the setters run before the button is attached.
    if (bRepaint && IsWindow())
        Invalidate();
}

// Subclassing and messages -----------------------------------------------------

void COwnerDrawButton::PreSubclassWindow()
{
    m_nButtonType = GetStyle() & kTypeBits;
    // A bit test catches the automatic variant too: BS_AUTOCHECKBOX is 3 and 3 & 2 is non-zero,
    // while BS_DEFPUSHBUTTON is 1 and does not match.
    if (m_nButtonType & BS_CHECKBOX)
        m_bCheckBox = TRUE;
    if (m_nButtonType == BS_DEFPUSHBUTTON) {
        m_bDefault = TRUE;
        m_nButtonType = BS_PUSHBUTTON;
    }
    // BS_OWNERDRAW takes up the same type bits, so the type has to be read above first.
    ModifyStyle(kTypeBits, BS_OWNERDRAW, SWP_FRAMECHANGED);
    CButton::PreSubclassWindow();
}

BOOL COwnerDrawButton::PreTranslateMessage(MSG* pMsg)
{
    EnsureTooltip();
    m_tooltip.RelayEvent(pMsg);
    // A quick second click counts as a click, not as a double click.
    if (pMsg->message == WM_LBUTTONDBLCLK)
        pMsg->message = WM_LBUTTONDOWN;
    return CButton::PreTranslateMessage(pMsg);
}

BOOL COwnerDrawButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam,
                                     LRESULT* pResult)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        SetFocus();
        if (m_bCheckBox) {
            // An owner-drawn button has no check state of its own, so the toggle happens here,
            // before the click is passed on.
            m_nCheck = !m_nCheck;
            Invalidate();
        }
    }
    // The parent still gets the click.
    return CButton::OnChildNotify(message, wParam, lParam, pResult);
}

UINT COwnerDrawButton::OnGetDlgCode()
{
    // The style bits no longer tell whether this is the default button, so the dialog manager is
    // answered from m_bDefault.
    return CButton::OnGetDlgCode() | (m_bDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

HBRUSH COwnerDrawButton::CtlColor(CDC*, UINT)
{
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void COwnerDrawButton::OnSysColorChange()
{
    CButton::OnSysColorChange();
    // This also replaces colours set through SetStateColor or ShiftStateColor.
    ResetColors(TRUE);
}

LRESULT COwnerDrawButton::OnSetStyle(WPARAM wParam, LPARAM lParam)
{
    // Dialogs send this message to move the default button. The requested type is recorded and
    // BS_OWNERDRAW put in its place, or the button would stop being drawn by DrawItem: a wParam of
    // 0x01 goes on as 0x0B.
    const UINT type = static_cast<UINT>(wParam) & kTypeBits;
    if (type == BS_DEFPUSHBUTTON)
        m_bDefault = TRUE;
    else if (type == BS_PUSHBUTTON)
        m_bDefault = FALSE;
    return DefWindowProc(BM_SETSTYLE, (wParam & ~static_cast<WPARAM>(kTypeBits)) | BS_OWNERDRAW,
                         lParam);
}

LRESULT COwnerDrawButton::OnSetCheck(WPARAM wParam, LPARAM)
{
    // The indeterminate state is stored as checked, so BM_GETCHECK reports 1 for it.
    m_nCheck = wParam == BST_CHECKED || wParam == BST_INDETERMINATE;
    Invalidate();
    return 0;
}

LRESULT COwnerDrawButton::OnGetCheck(WPARAM, LPARAM)
{
    return m_nCheck;
}

void COwnerDrawButton::OnEnable(BOOL bEnable)
{
    CButton::OnEnable(bEnable);
    if (bEnable)
        return;
    EndHover();
    // A disabled button cannot keep the keyboard focus.
    CWnd* pParent = GetParent();
    if (pParent && ::GetFocus() == m_hWnd) {
        // The search can come back to this same button when no other control takes the tab; the
        // parent gets the focus then.
        HWND hNext = ::GetNextDlgTabItem(pParent->m_hWnd, m_hWnd, FALSE);
        ::SetFocus(hNext && hNext != m_hWnd ? hNext : pParent->m_hWnd);
    }
}

void COwnerDrawButton::OnKillFocus(CWnd* pNewWnd)
{
    CButton::OnKillFocus(pNewWnd);
    EndHover();
}

void COwnerDrawButton::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CButton::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE)
        EndHover();
}

void COwnerDrawButton::OnCancelMode()
{
    CButton::OnCancelMode();
    EndHover();
}

void COwnerDrawButton::OnMouseMove(UINT nFlags, CPoint point)
{
    CButton::OnMouseMove(nFlags, point);
    // A drag that comes over the button with the button held does not light it.
    if (((nFlags & MK_LBUTTON) && !m_bHovering) || !m_bFlat)
        return;
    POINT screen = point;
    ClientToScreen(&screen);
    // During a press the button holds the capture and gets moves from outside its area, so the
    // window under the pointer decides.
    if (::WindowFromPoint(screen) == m_hWnd && (m_bTrackAlways || ::GetActiveWindow())) {
        if (m_bHovering)
            return;
        m_bHovering = TRUE;
        Invalidate();
        // Leave tracking ends once WM_MOUSELEAVE has been delivered, so it is requested anew at
        // each entry.
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&track);
        return;
    }
    EndHover();
}

void COwnerDrawButton::OnMouseLeave()
{
    CButton::OnMouseLeave();
    EndHover();
}

void COwnerDrawButton::EndHover()
{
    if (!m_bFlat || !m_bHovering)
        return;
    m_bHovering = FALSE;
    Invalidate();
}

// Painting -----------------------------------------------------------------------

void COwnerDrawButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CBorrowed<CDC> dc(lpDrawItemStruct->hDC);
    const UINT state = lpDrawItemStruct->itemState;
    const BOOL selected = (state & ODS_SELECTED) != 0;
    // A checked box looks pressed even while no mouse button is down.
    m_bPressed = m_bCheckBox ? selected || m_nCheck == 1 : selected;
    m_bFocused = (state & ODS_FOCUS) != 0;
    m_bDisabled = (state & ODS_DISABLED) != 0;

    const CRect item(lpDrawItemStruct->rcItem);
    dc.SetBkMode(TRANSPARENT);
    FillFace(&dc, item);
    if ((m_bHovering || m_bPressed) && m_bDrawEdge)
        DrawEdgeHook(&dc, item);
    const CString caption = GetWindowText();
    CRect captionRect = item;
    // The icon goes first because PlaceImage moves the left edge of captionRect, the area
    // DrawCaption then centres in.
    if (m_iconIn.hIcon)
        DrawIconPart(&dc, !caption.IsEmpty(), item, captionRect, m_bPressed, m_bDisabled);
    if (!caption.IsEmpty())
        DrawCaption(&dc, caption, item, captionRect, m_bPressed, m_bDisabled);
}

void COwnerDrawButton::FillFace(CDC* pDC, const CRect& rect)
{
    const int index = m_bHovering || m_bPressed ? colorHoverBack
                      : m_bFocused              ? colorFocusBack
                                                : colorNormalBack;
    pDC->FillSolidRect(rect, m_colors[index]);
}

int COwnerDrawButton::DrawEdgeHook(CDC*, const CRect&)
{
    return 0;
}

CRect COwnerDrawButton::PlaceImage(const CRect& rcItem, BOOL bHasCaption, const Icon& icon,
                                   BOOL bPressed, CRect& rcCaption) const
{
    // For an item 100 wide starting at 0 and an icon of 32, x is 34 without a caption; with one
    // and a margin of 4, x is 4 and the caption area starts at 36.
    int x = rcItem.left + (rcItem.Width() - icon.cx) / 2;
    if (bHasCaption) {
        x = rcItem.left + m_imageMargin.cx;
        rcCaption.left = x + icon.cx;
    }
    const int y = rcItem.top + (rcItem.Height() - icon.cy) / 2;
    CRect image(x, y, x + icon.cx, y + icon.cy);
    // Shifted only after rcCaption is set, since DrawCaption applies the same offset itself.
    if (bPressed && !m_bCheckBox)
        image.OffsetRect(m_nPressOffsetX, m_nPressOffsetY);
    return image;
}

void COwnerDrawButton::DrawIconPart(CDC* pDC, BOOL bHasCaption, const CRect& rcItem,
                                    CRect& rcCaption, BOOL bPressed, BOOL bDisabled)
{
    // With two icons, a check box shows the first only when checked or held down; other buttons
    // also show it on hover.
    const BOOL showIn = m_bCheckBox ? bPressed : bPressed || m_bHovering;
    const Icon& icon = showIn || !m_iconOut.hIcon ? m_iconIn : m_iconOut;
    const CRect image = PlaceImage(rcItem, bHasCaption, icon, bPressed, rcCaption);
    pDC->DrawState(image.TopLeft(), image.Size(), icon.hIcon,
                   bDisabled ? DSS_DISABLED : DSS_NORMAL);
}

void COwnerDrawButton::DrawCaption(CDC* pDC, const CString& strCaption, const CRect&,
                                   const CRect& rcCaption, BOOL bPressed, BOOL bDisabled)
{
    const UINT format = DT_WORDBREAK | DT_CENTER;
    CRect area = rcCaption;
    if (bPressed && !m_bCheckBox)
        area.OffsetRect(m_nPressOffsetX, m_nPressOffsetY);
    CRect text = area;
    // Measures the wrapped text, then centres it: 40 by 16 in an area of 100 by 30 moves by 30 and
    // 7.
    pDC->DrawText(strCaption, &text, format | DT_CALCRECT);
    text.OffsetRect(area.left - text.left + (area.Width() - text.Width()) / 2,
                    area.top - text.top + (area.Height() - text.Height()) / 2);
    if (bDisabled) {
        // The light copy goes first, one pixel down and right, so that the dark one drawn over it
        // looks engraved.
        text.OffsetRect(1, 1);
        pDC->SetTextColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
        pDC->DrawText(strCaption, &text, format);
        text.OffsetRect(-1, -1);
        pDC->SetTextColor(::GetSysColor(COLOR_BTNSHADOW));
        pDC->DrawText(strCaption, &text, format);
        return;
    }
    const bool lit = m_bHovering || bPressed;
    pDC->SetTextColor(m_colors[lit ? colorHoverText : colorNormalText]);
    pDC->SetBkColor(m_colors[lit ? colorHoverBack : colorNormalBack]);
    pDC->DrawText(strCaption, &text, format);
}
