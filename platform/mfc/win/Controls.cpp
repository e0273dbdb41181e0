/*
 * Wraps Windows controls and image lists as objects whose methods turn a call into a window
 * message or an ImageList function and cast the answer back. Text comes in as GBK, is converted to
 * UTF-16 for the control and is converted back when read. Creation first makes sure the window
 * class exists: the common controls are initialised once, and the rich edit library is loaded on
 * first use. Buffers and records passed by pointer are locals, which works because SendMessage
 * returns after the control has handled the message. Image lists are no windows; they own a handle
 * that Attach and Detach move in and out.
 */
#include "platform/mfc/win/Controls.h"

#include "platform/mfc/win/TextConv.h"

#include <cassert>
#include <mutex>

namespace {

void InitCommonControlsOnce()
{
    static std::once_flag once;
    // Controls may be created on several threads; call_once lets one of them initialise while the
    // others wait.
    std::call_once(once, [] {
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&init);
    });
}

// Sends a GBK text as the control's UTF-16.
LRESULT SendText(const CWnd* pWnd, UINT message, WPARAM wParam, const char* lpszText)
{
    // The converted text needs a name so that its buffer outlives the SendMessage call.
    const std::wstring text = GbkToWide(lpszText);
    return pWnd->SendMessage(message, wParam, reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace

BOOL AfxInitRichEdit()
{
    // The library registers the rich edit window class when it loads, so it has to stay loaded;
    // the handle is kept and not freed. A failed load is remembered and not tried again.
    static const HMODULE hRichEdit = ::LoadLibraryW(L"riched20.dll");
    return hRichEdit != nullptr;
}

// COwnerDrawWnd ----------------------------------------------------------------

void COwnerDrawWnd::DrawItem(LPDRAWITEMSTRUCT)
{
    // Reached when a control has an owner-draw style but its class lacks the override; with NDEBUG
    // defined nothing is drawn.
    assert(false && "an owner-drawn control needs a class that overrides DrawItem");
}

void COwnerDrawWnd::MeasureItem(LPMEASUREITEMSTRUCT)
{
    assert(false && "an owner-drawn control needs a class that overrides MeasureItem");
}

// Windows sends these two messages to the parent of an owner-drawn control; this runs when they
// are handed back to the control itself. lParam points to the record to draw from or to fill in,
// and returning TRUE marks the message as handled.
BOOL COwnerDrawWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_DRAWITEM:
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        *pResult = TRUE;
        return TRUE;
    case WM_MEASUREITEM:
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        *pResult = TRUE;
        return TRUE;
    default:
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
}

BOOL COwnerDrawWnd::CreateControl(LPCWSTR lpszClassName, const char* lpszText, DWORD dwStyle,
                                  const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Window classes such as the list view do not exist before this, and creating a window of an
    // unknown class fails.
    InitCommonControlsOnce();
    return CWnd::Create(lpszClassName, lpszText, dwStyle, rect, pParentWnd, nID);
}

// CButton, CStatic ---------------------------------------------------------------

BOOL CButton::Create(const char* lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID)
{
    return CreateControl(L"BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

int CButton::GetCheck() const
{
    return static_cast<int>(SendMessage(BM_GETCHECK));
}

void CButton::SetCheck(int nCheck)
{
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
}

// Returns combined BST_ bits: check state, pushed and focus. Use GetCheck when just the check mark
// matters.
UINT CButton::GetState() const
{
    return static_cast<UINT>(SendMessage(BM_GETSTATE));
}

void CButton::SetState(BOOL bHighlight)
{
    SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight));
}

UINT CButton::GetButtonStyle() const
{
    // The low byte holds the button type and flags such as BS_LEFTTEXT, BS_ICON and BS_BITMAP; the
    // general WS_ bits lie in the upper word and are cut off.
    return static_cast<UINT>(GetStyle() & 0xff);
}

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw)
{
    SendMessage(BM_SETSTYLE, nStyle, bRedraw);
}

// Returns the image shown before, or null. The button does not take over either bitmap, so the
// caller still has to free them.
HBITMAP CButton::SetBitmap(HBITMAP hBitmap)
{
    return reinterpret_cast<HBITMAP>(
        SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}

HICON CButton::SetIcon(HICON hIcon)
{
    return reinterpret_cast<HICON>(
        SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon)));
}

BOOL CStatic::Create(const char* lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID)
{
    return CreateControl(L"STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

HICON CStatic::SetIcon(HICON hIcon)
{
    // STM_SETICON takes the icon in wParam, whereas STM_SETIMAGE takes the image type there and
    // the handle in lParam.
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon)));
}

HICON CStatic::GetIcon() const
{
    return reinterpret_cast<HICON>(SendMessage(STM_GETICON));
}

HBITMAP CStatic::SetBitmap(HBITMAP hBitmap)
{
    return reinterpret_cast<HBITMAP>(
        SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}

// CEdit ----------------------------------------------------------------------------

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // EDIT is a built-in system class, so the common controls need not be initialised first.
    return CWnd::Create(L"EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}

// Positions count UTF-16 units, not GBK bytes: a Chinese character of two GBK bytes is normally
// one position. 0 and -1 select the whole text, and a start of -1 removes the selection.
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
    // EM_SETSEL alone does not bring the caret into view.
    if (!bNoScroll)
        SendMessage(EM_SCROLLCARET);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    // The positions are fetched through pointers because the message's return value has just 16
    // bits for each and cannot express positions above 65535.
    DWORD start = 0, end = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    nStartChar = static_cast<int>(start);
    nEndChar = static_cast<int>(end);
}

// With no selection the text is inserted at the caret.
void CEdit::ReplaceSel(const char* lpszNewText, BOOL bCanUndo)
{
    SendText(this, EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), lpszNewText);
}

// Limits what the user can enter, in UTF-16 units; text already present or set by the program is
// not cut.
void CEdit::LimitText(int nChars)
{
    SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars));
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly)
{
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)));
}

int CEdit::GetLineCount() const
{
    return static_cast<int>(SendMessage(EM_GETLINECOUNT));
}

void CEdit::LineScroll(int nLines, int nChars)
{
    // The message wants characters in wParam and lines in lParam, the reverse of this method's
    // parameter order. Negative values scroll back.
    SendMessage(EM_LINESCROLL, static_cast<WPARAM>(nChars), nLines);
}

void CEdit::Clear()
{
    SendMessage(WM_CLEAR);
}

// CComboBox --------------------------------------------------------------------------

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(L"COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

// Returns the new item's index, which depends on the sort order if the box has CBS_SORT, or a
// negative CB_ERR or CB_ERRSPACE.
int CComboBox::AddString(const char* lpszString)
{
    return static_cast<int>(SendText(this, CB_ADDSTRING, 0, lpszString));
}

// An index of -1 appends. Unlike AddString, this does not sort, even with CBS_SORT.
int CComboBox::InsertString(int nIndex, const char* lpszString)
{
    return static_cast<int>(SendText(this, CB_INSERTSTRING, static_cast<WPARAM>(nIndex),
                                     lpszString));
}

// Returns the number of items left, not the deleted index; later items move down by one.
int CComboBox::DeleteString(UINT nIndex)
{
    return static_cast<int>(SendMessage(CB_DELETESTRING, nIndex));
}

void CComboBox::ResetContent()
{
    SendMessage(CB_RESETCONTENT);
}

int CComboBox::GetCount() const
{
    return static_cast<int>(SendMessage(CB_GETCOUNT));
}

int CComboBox::GetCurSel() const
{
    return static_cast<int>(SendMessage(CB_GETCURSEL));
}

// -1 clears the selection, and the message then answers CB_ERR although it worked. The parent gets
// no CBN_SELCHANGE for a change made this way.
int CComboBox::SetCurSel(int nSelect)
{
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nSelect)));
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    const auto length = SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex));
    // CB_ERR is negative and means there is no such item; the caller's string is emptied so that
    // it does not keep an old text.
    if (length < 0) {
        rString.Empty();
        return;
    }
    // The reported length leaves out the terminating null that CB_GETLBTEXT also writes, hence one
    // more unit.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(text.data()));
    rString = WideToGbk(text.c_str(), static_cast<int>(length));
}

// The search starts after nIndexStart and wraps around, so -1 covers the list from its first item.
// Case is ignored, and CB_ERR means no match.
int CComboBox::FindStringExact(int nIndexStart, const char* lpszFind) const
{
    return static_cast<int>(SendText(this, CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart),
                                     lpszFind));
}

BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar)
{
    // Both positions are packed into 16 bits each, start in the low word: 2 and 5 become
    // 0x00050002. An end of -1 becomes 0xFFFF, which selects up to the end of the text.
    return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(nStartChar, nEndChar)));
}

BOOL CComboBox::LimitText(int nMaxChars)
{
    return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars)));
}

// CImageList ---------------------------------------------------------------------------

BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    assert(m_hImageList == nullptr && "Attach over an image list still held");
    m_hImageList = hImageList;
    return hImageList != nullptr;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST hImageList = m_hImageList;
    m_hImageList = nullptr;
    return hImageList;
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    InitCommonControlsOnce();
    return Attach(::ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    // Detach clears the member before the list is destroyed, so a second call finds null and
    // returns FALSE.
    return ::ImageList_Destroy(Detach());
}

// Pixels of colour crMask become transparent. The bitmap may be a strip: 64 pixels wide in a list
// of 16-pixel images adds four, and the index of the first is returned, or -1 on failure.
int CImageList::Add(const CBitmap* pbmImage, COLORREF crMask)
{
    assert(m_hImageList && pbmImage);
    return ::ImageList_AddMasked(m_hImageList, *pbmImage, crMask);
}

int CImageList::Add(const CBitmap* pbmImage, const CBitmap* pbmMask)
{
    assert(m_hImageList && pbmImage);
    // The mask is optional; null suits a list created without ILC_MASK.
    return ::ImageList_Add(m_hImageList, *pbmImage, pbmMask ? static_cast<HBITMAP>(*pbmMask)
                                                            : nullptr);
}

int CImageList::Add(HICON hIcon)
{
    assert(m_hImageList);
    // Index -1 makes ImageList_ReplaceIcon append. The list stores a copy of the icon, so the
    // caller still owns hIcon.
    return ::ImageList_ReplaceIcon(m_hImageList, -1, hIcon);
}

int CImageList::Replace(int nImage, HICON hIcon)
{
    assert(m_hImageList);
    return ::ImageList_ReplaceIcon(m_hImageList, nImage, hIcon);
}

// Images after the removed one move down by one, so indexes stored elsewhere go stale. -1 removes
// the whole content.
BOOL CImageList::Remove(int nImage)
{
    assert(m_hImageList);
    return ::ImageList_Remove(m_hImageList, nImage);
}

int CImageList::GetImageCount() const
{
    assert(m_hImageList);
    return ::ImageList_GetImageCount(m_hImageList);
}

BOOL CImageList::GetIconSize(int& cx, int& cy) const
{
    assert(m_hImageList);
    return ::ImageList_GetIconSize(m_hImageList, &cx, &cy);
}

// Changing the size also removes the images in the list; add them again afterwards.
BOOL CImageList::SetIconSize(int cx, int cy)
{
    assert(m_hImageList);
    return ::ImageList_SetIconSize(m_hImageList, cx, cy);
}

COLORREF CImageList::SetBkColor(COLORREF cr)
{
    assert(m_hImageList);
    return ::ImageList_SetBkColor(m_hImageList, cr);
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    assert(m_hImageList && pDC);
    return ::ImageList_Draw(m_hImageList, nImage, pDC->m_hDC, pt.x, pt.y, nStyle);
}

// Creates a new icon, which the caller must release with DestroyIcon.
HICON CImageList::ExtractIcon(int nImage)
{
    assert(m_hImageList);
    return ::ImageList_GetIcon(m_hImageList, nImage, ILD_NORMAL);
}

// CHeaderCtrl, CListCtrl ------------------------------------------------------------------

int CHeaderCtrl::GetItemCount() const
{
    return static_cast<int>(SendMessage(HDM_GETITEMCOUNT));
}

// The caller fills in the mask and, for text, a buffer with its size. The text stays UTF-16 here;
// no GBK conversion takes place.
BOOL CHeaderCtrl::GetItem(int nPos, HDITEMW* pHeaderItem) const
{
    return static_cast<BOOL>(SendMessage(HDM_GETITEMW, static_cast<WPARAM>(nPos),
                                         reinterpret_cast<LPARAM>(pHeaderItem)));
}

BOOL CHeaderCtrl::SetItem(int nPos, HDITEMW* pHeaderItem)
{
    return static_cast<BOOL>(SendMessage(HDM_SETITEMW, static_cast<WPARAM>(nPos),
                                         reinterpret_cast<LPARAM>(pHeaderItem)));
}

BOOL CHeaderCtrl::GetItemRect(int nIndex, RECT* lpRect) const
{
    return static_cast<BOOL>(SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(nIndex),
                                         reinterpret_cast<LPARAM>(lpRect)));
}

CListCtrl::~CListCtrl()
{
    // The header window belongs to the list view. Clearing the handle first keeps the member's
    // destructor from seeing a window it does not own.
    m_headerHandle.m_hWnd = nullptr;
}

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl(WC_LISTVIEWW, nullptr, dwStyle, rect, pParentWnd, nID);
}

// A negative width or subitem means not given: its mask bit stays off and the control ignores the
// field. With nWidth -1 and nSubItem 2 the mask holds text, format and subitem.
int CListCtrl::InsertColumn(int nCol, const char* lpszColumnHeading, int nFormat, int nWidth,
                            int nSubItem)
{
    std::wstring heading = GbkToWide(lpszColumnHeading);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.fmt = nFormat;
    column.pszText = heading.data();
    if (nWidth >= 0) {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem >= 0) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(nCol),
                                        reinterpret_cast<LPARAM>(&column)));
}

BOOL CListCtrl::DeleteColumn(int nCol)
{
    return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(nCol)));
}

int CListCtrl::GetColumnWidth(int nCol) const
{
    return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol)));
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx)
{
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), cx));
}

// Prefers a CHeaderCtrl already tied to the header window, so a derived class keeps its behaviour.
// Otherwise it lends out the list's own member; that pointer lives as long as the list and must
// not be deleted.
CHeaderCtrl* CListCtrl::GetHeaderCtrl()
{
    HWND hHeader = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    if (auto* pHeader = dynamic_cast<CHeaderCtrl*>(FromHandlePermanent(hHeader)))
        return pHeader;
    if (!hHeader)
        return nullptr;
    // Set again on each such call, since the header may have been created after the last one.
    m_headerHandle.m_hWnd = hHeader;
    return &m_headerHandle;
}

int CListCtrl::InsertItem(int nItem, const char* lpszItem, int nImage)
{
    std::wstring text = GbkToWide(lpszItem);
    LVITEMW item{};
    // A negative nImage leaves the image bit off, so the control does not read the -1 in iImage as
    // an image.
    item.mask = LVIF_TEXT | (nImage >= 0 ? LVIF_IMAGE : 0u);
    item.iItem = nItem;
    item.pszText = text.data();
    item.iImage = nImage;
    // The returned index can differ from nItem in a sorted list; -1 means failure.
    return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

BOOL CListCtrl::DeleteItem(int nItem)
{
    return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(nItem)));
}

BOOL CListCtrl::DeleteAllItems()
{
    return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS));
}

int CListCtrl::GetItemCount() const
{
    return static_cast<int>(SendMessage(LVM_GETITEMCOUNT));
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, const char* lpszText)
{
    std::wstring text = GbkToWide(lpszText);
    LVITEMW item{};
    // The row travels in wParam and the message itself says that text is set, so iItem and mask
    // stay zero.
    item.iSubItem = nSubItem;
    item.pszText = text.data();
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(nItem),
                                         reinterpret_cast<LPARAM>(&item)));
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // The control answers how much it copied; grow until it stops filling.
    for (std::size_t size = 256;; size *= 2) {
        std::wstring text(size, L'\0');
        LVITEMW item{};
        item.iSubItem = nSubItem;
        item.pszText = text.data();
        item.cchTextMax = static_cast<int>(size);
        const auto length = SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(nItem),
                                        reinterpret_cast<LPARAM>(&item));
        // The count leaves out the terminator, so 256 units hold at most 255. An answer of 255 may
        // be a cut text and is read again with 512; 254 or less is complete.
        if (length < static_cast<LRESULT>(size) - 1)
            return WideToGbk(text.c_str(), static_cast<int>(length));
    }
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    item.lParam = static_cast<LPARAM>(dwData);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

// A failed query leaves the zeroed record as it was, so 0 can mean a stored 0 or no such item.
DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return static_cast<DWORD_PTR>(item.lParam);
}

BOOL CListCtrl::SetItemImage(int nItem, int nImage)
{
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = nItem;
    item.iImage = nImage;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), nMask));
}

// nMask names the bits to change and nState their new values: state 0 with mask LVIS_SELECTED
// deselects the item and keeps its focus. Item -1 applies the change to the whole list.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEMW item{};
    item.state = nState;
    item.stateMask = nMask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(nItem),
                                         reinterpret_cast<LPARAM>(&item)));
}

// The search excludes nItem itself, so start with -1 and pass each result back in until -1 is
// returned. With LVNI_SELECTED this walks the selection.
int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), nFlags));
}

UINT CListCtrl::GetSelectedCount() const
{
    return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT));
}

// With bPartialOK TRUE an item that is partly visible is not scrolled further.
BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK)
{
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem),
                                         bPartialOK));
}

BOOL CListCtrl::GetItemRect(int nItem, RECT* lpRect, UINT nCode) const
{
    // The message reads the wanted part, such as LVIR_BOUNDS or LVIR_LABEL, from the left field
    // before it writes the rectangle there.
    lpRect->left = static_cast<LONG>(nCode);
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(nItem),
                                         reinterpret_cast<LPARAM>(lpRect)));
}

// pt is in client coordinates of the list. The result is -1 when no item is hit; pFlags may be
// null.
int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    LVHITTESTINFO info{};
    info.pt = pt;
    const auto item = SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
    if (pFlags)
        *pFlags = info.flags;
    return static_cast<int>(item);
}

// The callback compares the items' data values, not their indexes, so SetItemData must have stored
// something it can order by. dwData reaches it as the third argument.
BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
{
    return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, dwData,
                                         reinterpret_cast<LPARAM>(pfnCompare)));
}

DWORD CListCtrl::GetExtendedStyle() const
{
    return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE));
}

DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle)
{
    // The zero mask in wParam means the whole extended style is replaced. To add one style,
    // combine it with GetExtendedStyle first.
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, dwNewStyle));
}

// Null removes the current list; the previous handle is returned. Without LVS_SHAREIMAGELISTS the
// control destroys its image lists along with itself, so a CImageList that still holds the handle
// must then give it up by Detach.
HIMAGELIST CListCtrl::SetImageList(CImageList* pImageList, int nImageList)
{
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(nImageList),
                    reinterpret_cast<LPARAM>(pImageList ? pImageList->m_hImageList : nullptr)));
}

BOOL CListCtrl::SetBkColor(COLORREF cr)
{
    return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(cr)));
}

BOOL CListCtrl::SetTextColor(COLORREF cr)
{
    return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(cr)));
}

// CLR_NONE lets the list's background show through behind the text.
BOOL CListCtrl::SetTextBkColor(COLORREF cr)
{
    return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(cr)));
}

// CRichEditCtrl ------------------------------------------------------------------------

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Without the library the window class is unknown and creation could not succeed.
    if (!AfxInitRichEdit())
        return FALSE;
    return CWnd::Create(RICHEDIT_CLASSW, nullptr, dwStyle, rect, pParentWnd, nID);
}

// EM_EXSETSEL takes full 32-bit positions, so long texts work; 0 and -1 select everything.
void CRichEditCtrl::SetSel(long nStartChar, long nEndChar)
{
    CHARRANGE range{nStartChar, nEndChar};
    SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const
{
    CHARRANGE range{0, 0};
    SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    nStartChar = range.cpMin;
    nEndChar = range.cpMax;
}

void CRichEditCtrl::ReplaceSel(const char* lpszNewText, BOOL bCanUndo)
{
    SendText(this, EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), lpszNewText);
}

CString CRichEditCtrl::GetSelText() const
{
    long start = 0, end = 0;
    GetSel(start, end);
    // EM_GETSELTEXT is not told the buffer size, so the buffer is measured from the selection
    // beforehand: 3 to 8 needs five units plus the terminator. With no selection one unit remains
    // for the terminator.
    std::wstring text(static_cast<std::size_t>(end > start ? end - start : 0) + 1, L'\0');
    const auto length = SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(text.data()));
    return WideToGbk(text.c_str(), static_cast<int>(length));
}

long CRichEditCtrl::GetTextLength() const
{
    return static_cast<long>(SendMessage(WM_GETTEXTLENGTH));
}

int CRichEditCtrl::GetLineCount() const
{
    return static_cast<int>(SendMessage(EM_GETLINECOUNT));
}

BOOL CRichEditCtrl::LineScroll(int nLines, int nChars)
{
    return static_cast<BOOL>(SendMessage(EM_LINESCROLL, static_cast<WPARAM>(nChars), nLines));
}

void CRichEditCtrl::HideSelection(BOOL bHide, BOOL bPerm)
{
    SendMessage(EM_HIDESELECTION, static_cast<WPARAM>(bHide), bPerm);
}

// cbSize tells the control which version of the record it gets. The caller's dwMask picks the
// fields to apply; with an empty selection they affect text typed next at the caret.
BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT2W& cf)
{
    cf.cbSize = sizeof(cf);
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION,
                                         reinterpret_cast<LPARAM>(&cf)));
}

BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT2W& cf)
{
    cf.cbSize = sizeof(cf);
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT,
                                         reinterpret_cast<LPARAM>(&cf)));
}

// The result is the mask of the attributes filled in.
DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT2W& cf) const
{
    cf.cbSize = sizeof(cf);
    return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT,
                                          reinterpret_cast<LPARAM>(&cf)));
}

// A rich edit reports events such as EN_CHANGE and EN_LINK if their bit is set here. The whole
// mask is replaced and the old one returned, so combine with GetEventMask to add a bit.
DWORD CRichEditCtrl::SetEventMask(DWORD dwEventMask)
{
    return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, static_cast<LPARAM>(dwEventMask)));
}

DWORD CRichEditCtrl::GetEventMask() const
{
    return static_cast<DWORD>(SendMessage(EM_GETEVENTMASK));
}

BOOL CRichEditCtrl::SetReadOnly(BOOL bReadOnly)
{
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)));
}

// Uses EM_EXLIMITTEXT for its full 32-bit limit; zero selects the default of 64K characters.
void CRichEditCtrl::LimitText(long nChars)
{
    SendMessage(EM_EXLIMITTEXT, 0, nChars);
}

// With bSysColor nonzero the system window colour is used and cr is ignored. Returns the previous
// colour.
COLORREF CRichEditCtrl::SetBackgroundColor(BOOL bSysColor, COLORREF cr)
{
    return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, static_cast<WPARAM>(bSysColor),
                                             static_cast<LPARAM>(cr)));
}

BOOL CRichEditCtrl::SetAutoURLDetect(BOOL bEnable)
{
    // This message answers zero on success, so the result is turned round. Clicks on detected
    // links reach the parent when ENM_LINK is in the event mask.
    return SendMessage(EM_AUTOURLDETECT, static_cast<WPARAM>(bEnable)) == 0;
}

// The width is in twips. A null device with width 0 wraps at the window edge, and with width 1
// turns wrapping off.
BOOL CRichEditCtrl::SetTargetDevice(HDC hDC, long lLineWidth)
{
    return static_cast<BOOL>(SendMessage(EM_SETTARGETDEVICE, reinterpret_cast<WPARAM>(hDC),
                                         lLineWidth));
}

void CRichEditCtrl::Clear()
{
    SendMessage(WM_CLEAR);
}

// The control adds a reference for the caller, who must call Release. The result stays null if the
// control gives none.
IRichEditOle* CRichEditCtrl::GetIRichEditOle() const
{
    IRichEditOle* pOle = nullptr;
    SendMessage(EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&pOle));
    return pOle;
}

// CToolTipCtrl ----------------------------------------------------------------------------

namespace {

// A tool record the control accepts from every common-controls version.
TTTOOLINFOW ToolInfo(CWnd* pWnd, UINT_PTR nIDTool, const RECT* lpRect)
{
    TTTOOLINFOW info{};
    // The full structure size includes a later field that older versions of the common controls
    // reject.
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.hwnd = pWnd->m_hWnd;
    // Without rectangle and id the whole window is the tool, identified by its handle, and
    // TTF_SUBCLASS lets the tip watch the mouse messages itself.
    if (!lpRect && nIDTool == 0) {
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.uId = reinterpret_cast<UINT_PTR>(pWnd->m_hWnd);
    } else {
        // Other tools are known by window and id. They lack TTF_SUBCLASS, so the program has to
        // pass mouse messages on through RelayEvent.
        info.uId = nIDTool;
        if (lpRect)
            info.rect = *lpRect;
    }
    return info;
}

}  // namespace

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    assert(pParentWnd && pParentWnd->IsWindow());
    InitCommonControlsOnce();
    // The parent becomes the owner of this popup window, so the tip is destroyed along with it.
    // TTS_ALWAYSTIP shows tips even while the owner is inactive.
    return CreateEx(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | dwStyle,
                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    pParentWnd->m_hWnd, nullptr);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, const char* lpszText, const RECT* lpRectTool,
                           UINT_PTR nIDTool)
{
    assert(pWnd && pWnd->IsWindow());
    TTTOOLINFOW info = ToolInfo(pWnd, nIDTool, lpRectTool);
    std::wstring text = GbkToWide(lpszText);
    // The control copies the text while handling the message, so the local buffer may end with
    // this method.
    info.lpszText = text.data();
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
}

// Finds the tool by rebuilding the same window and id pair without a rectangle. A rectangle tool
// therefore needs a nonzero id when added, because 0 here stands for the whole window;
// UpdateTipText follows the same rule.
void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TTTOOLINFOW info = ToolInfo(pWnd, nIDTool, nullptr);
    SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(const char* lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TTTOOLINFOW info = ToolInfo(pWnd, nIDTool, nullptr);
    std::wstring text = GbkToWide(lpszText);
    info.lpszText = text.data();
    SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

int CToolTipCtrl::GetToolCount() const
{
    return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT));
}

void CToolTipCtrl::RelayEvent(MSG* pMsg)
{
    SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(pMsg));
}

void CToolTipCtrl::Activate(BOOL bActivate)
{
    SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(bActivate));
}

// Setting a width also enables line breaks in the tip; -1 removes the limit. Returns the previous
// width.
int CToolTipCtrl::SetMaxTipWidth(int iWidth)
{
    return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth));
}

void CToolTipCtrl::SetDelayTime(UINT nDelay)
{
    // TTDT_AUTOMATIC derives three times from one value in milliseconds: 500 gives an initial
    // delay of 500, a display time of 5000 and a reshow delay of 100.
    SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(nDelay));
}
