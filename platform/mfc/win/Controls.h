// The common controls, thin over their window classes: CButton, CStatic,
// CEdit, CComboBox, CListCtrl, CHeaderCtrl, CRichEditCtrl (Rich Edit 2.0),
// CToolTipCtrl, and the image list CImageList.
//
// Create makes the control as a child of pParentWnd; SubclassDlgItem (or
// DDX_Control) attaches one of a dialog template instead. A control object
// comes from one of these, never from casting GetDlgItem's temporary CWnd:
// some controls keep members of their own. Texts are GBK; the positions of edit and
// rich edit selections count the control's UTF-16 characters. Controls that
// can be owner-drawn get DrawItem (and MeasureItem) calls when their parent
// reflects WM_DRAWITEM.
#pragma once

#include "platform/mfc/win/Gdi.h"
#include "platform/mfc/win/Wnd.h"

#include <commctrl.h>
#include <richedit.h>
#include <richole.h>

// A control that paints its own items; the base versions must not be
// reached (an owner-drawn style needs an override).
class COwnerDrawWnd : public CWnd {
public:
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    // Creates a control of a system class, loading the common controls once.
    BOOL CreateControl(LPCWSTR lpszClassName, const char* lpszText, DWORD dwStyle,
                       const RECT& rect, CWnd* pParentWnd, UINT nID);
};

class CButton : public COwnerDrawWnd {
public:
    BOOL Create(const char* lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID);
    int GetCheck() const;
    void SetCheck(int nCheck);
    UINT GetState() const;
    void SetState(BOOL bHighlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HICON SetIcon(HICON hIcon);
};

class CStatic : public COwnerDrawWnd {
public:
    BOOL Create(const char* lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID = 0xffff);
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
    HBITMAP SetBitmap(HBITMAP hBitmap);
};

class CEdit : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void GetSel(int& nStartChar, int& nEndChar) const;
    void ReplaceSel(const char* lpszNewText, BOOL bCanUndo = FALSE);
    void LimitText(int nChars = 0);
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    int GetLineCount() const;
    void LineScroll(int nLines, int nChars = 0);
    void Clear();
};

class CComboBox : public COwnerDrawWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int AddString(const char* lpszString);
    int InsertString(int nIndex, const char* lpszString);
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    void GetLBText(int nIndex, CString& rString) const;
    int FindStringExact(int nIndexStart, const char* lpszFind) const;
    BOOL SetEditSel(int nStartChar, int nEndChar);
    BOOL LimitText(int nMaxChars);
};

// Owns its image list (ImageList_Destroy) unless detached; CBorrowed<CImageList>
// wraps one owned elsewhere.
class CImageList {
public:
    CImageList() = default;
    virtual ~CImageList() { DeleteImageList(); }
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    operator HIMAGELIST() const { return m_hImageList; }
    BOOL Attach(HIMAGELIST hImageList);
    HIMAGELIST Detach();

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    BOOL DeleteImageList();
    // The index of the first image added, or -1.
    int Add(const CBitmap* pbmImage, COLORREF crMask);
    int Add(const CBitmap* pbmImage, const CBitmap* pbmMask);
    int Add(HICON hIcon);
    int Replace(int nImage, HICON hIcon);
    BOOL Remove(int nImage);
    int GetImageCount() const;
    BOOL GetIconSize(int& cx, int& cy) const;
    BOOL SetIconSize(int cx, int cy);
    COLORREF SetBkColor(COLORREF cr);
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);
    // A new icon the caller destroys (DestroyIcon).
    HICON ExtractIcon(int nImage);
};

class CHeaderCtrl : public COwnerDrawWnd {
public:
    int GetItemCount() const;
    BOOL GetItem(int nPos, HDITEMW* pHeaderItem) const;
    BOOL SetItem(int nPos, HDITEMW* pHeaderItem);
    BOOL GetItemRect(int nIndex, RECT* lpRect) const;
};

class CListCtrl : public COwnerDrawWnd {
public:
    ~CListCtrl() override;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int InsertColumn(int nCol, const char* lpszColumnHeading, int nFormat = LVCFMT_LEFT,
                     int nWidth = -1, int nSubItem = -1);
    BOOL DeleteColumn(int nCol);
    int GetColumnWidth(int nCol) const;
    BOOL SetColumnWidth(int nCol, int cx);
    // The list's own header: the subclassed object when there is one.
    CHeaderCtrl* GetHeaderCtrl();

    int InsertItem(int nItem, const char* lpszItem, int nImage = -1);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL SetItemText(int nItem, int nSubItem, const char* lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemImage(int nItem, int nImage);
    UINT GetItemState(int nItem, UINT nMask) const;
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    int GetNextItem(int nItem, int nFlags) const;
    UINT GetSelectedCount() const;
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    BOOL GetItemRect(int nItem, RECT* lpRect, UINT nCode) const;
    int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);
    DWORD GetExtendedStyle() const;
    DWORD SetExtendedStyle(DWORD dwNewStyle);
    // nImageList: LVSIL_NORMAL, LVSIL_SMALL or LVSIL_STATE. The list does not
    // own the image list.
    HIMAGELIST SetImageList(CImageList* pImageList, int nImageList);
    BOOL SetBkColor(COLORREF cr);
    BOOL SetTextColor(COLORREF cr);
    BOOL SetTextBkColor(COLORREF cr);

private:
    CHeaderCtrl m_headerHandle;  // wraps the header when no object is attached to it
};

class CRichEditCtrl : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetSel(long nStartChar, long nEndChar);
    void GetSel(long& nStartChar, long& nEndChar) const;
    void ReplaceSel(const char* lpszNewText, BOOL bCanUndo = FALSE);
    CString GetSelText() const;
    long GetTextLength() const;
    int GetLineCount() const;
    BOOL LineScroll(int nLines, int nChars = 0);
    void HideSelection(BOOL bHide, BOOL bPerm);
    BOOL SetSelectionCharFormat(CHARFORMAT2W& cf);
    BOOL SetDefaultCharFormat(CHARFORMAT2W& cf);
    DWORD GetDefaultCharFormat(CHARFORMAT2W& cf) const;
    DWORD SetEventMask(DWORD dwEventMask);
    DWORD GetEventMask() const;
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    void LimitText(long nChars = 0);
    COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr);
    BOOL SetAutoURLDetect(BOOL bEnable = TRUE);
    BOOL SetTargetDevice(HDC hDC, long lLineWidth);
    void Clear();
    // The control's OLE interface, with a reference the caller releases.
    IRichEditOle* GetIRichEditOle() const;
};

class CToolTipCtrl : public CWnd {
public:
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    // A tip for the whole of pWnd (lpRect null, nIDTool 0) or for a rectangle
    // of it with its own id.
    BOOL AddTool(CWnd* pWnd, const char* lpszText, const RECT* lpRectTool = nullptr,
                 UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(const char* lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    int GetToolCount() const;
    // Hands a mouse message of a tool to the tip, which shows it on hover.
    void RelayEvent(MSG* pMsg);
    void Activate(BOOL bActivate);
    int SetMaxTipWidth(int iWidth);
    void SetDelayTime(UINT nDelay);
};

// Loads Rich Edit 2.0 once for the process; FALSE when it is missing.
BOOL AfxInitRichEdit();
