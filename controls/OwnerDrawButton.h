// COwnerDrawButton: a flat push button that paints itself: an icon, a
// caption, background and text colours per state, a hover highlight that
// follows the mouse, an optional check-box behaviour and a tooltip.
//
// Subclassing turns the button owner-drawn and reads from its style whether
// it is a default button or a check box. Setters answer 0 or an error
// number (1 bad icon, 3 bad colour index, 5 bad offset, 6 bad style).
#pragma once

#include "platform/mfc/win/Controls.h"
#include "platform/mfc/win/MessageMap.h"

class COwnerDrawButton : public CButton {
public:
    enum StateColor {
        colorHoverBack = 0,   // while hovering or pressed
        colorHoverText = 1,
        colorNormalBack = 2,
        colorNormalText = 3,
        colorFocusBack = 4,
        colorFocusText = 5,   // kept, not used in painting
    };

    COwnerDrawButton();
    ~COwnerDrawButton() override;

    // Takes both icons (the out icon may be null); the in icon shows while
    // hovering or pressed, the out icon otherwise.
    int SetIcon(HICON hIconIn, HICON hIconOut);
    // Icons of the program's resources; an out id of 0 means none.
    int SetIconResource(UINT nIconIn, UINT nIconOut);
    int SetStateColor(int nIndex, COLORREF crColor, BOOL bRepaint = FALSE);
    // Moves all three channels by the same amount, as far toward offset as
    // keeps every channel in 0..255.
    int ShiftStateColor(int nIndex, int nOffset, BOOL bRepaint = FALSE);
    // Backgrounds in the button face colour, texts in the button text colour.
    int ResetColors(BOOL bRepaint = FALSE);
    // Style 0: icon and caption move (1, 1) while pressed; style 1: (0, 2).
    int SetPressOffset(int nStyle, BOOL bRepaint = FALSE);
    // For check-box buttons only.
    int SetCheck(int nCheck, BOOL bRepaint = TRUE);
    int GetCheck() const { return m_nCheck; }
    void SetTipText(const char* lpszText, BOOL bActivate = TRUE);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    virtual void FillFace(CDC* pDC, const CRect& rect);
    // Drawn while hovering or pressed; nothing at this level.
    virtual int DrawEdgeHook(CDC* pDC, const CRect& rect);
    virtual void DrawIconPart(CDC* pDC, BOOL bHasCaption, const CRect& rcItem, CRect& rcCaption,
                              BOOL bPressed, BOOL bDisabled);
    virtual void DrawCaption(CDC* pDC, const CString& strCaption, const CRect& rcItem,
                             const CRect& rcCaption, BOOL bPressed, BOOL bDisabled);

    void PreSubclassWindow() override;
    UINT OnGetDlgCode();
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    void OnSysColorChange();
    LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);
    void OnEnable(BOOL bEnable);
    void OnKillFocus(CWnd* pNewWnd);
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void OnCancelMode();
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

private:
    struct Icon {
        HICON hIcon = nullptr;
        int cx = 0, cy = 0;
    };
    void ReleaseImages();
    void EndHover();
    void EnsureTooltip();
    void Repaint(BOOL bRepaint);
    CRect PlaceImage(const CRect& rcItem, BOOL bHasCaption, const Icon& icon, BOOL bPressed,
                     CRect& rcCaption) const;
    static BOOL MeasureIcon(Icon& icon);

    // Between the left edge and an image beside a caption; the image is
    // centred vertically, so the y margin is kept, not used in painting.
    CSize m_imageMargin{3, 3};
    int m_nPressOffsetX = 1, m_nPressOffsetY = 1;
    BOOL m_bFlat = TRUE;
    BOOL m_bHovering = FALSE;
    BOOL m_bPressed = FALSE, m_bFocused = FALSE, m_bDisabled = FALSE;  // of the last paint
    BOOL m_bDefault = FALSE;
    BOOL m_bCheckBox = FALSE;
    BOOL m_bDrawEdge = TRUE;
    COLORREF m_colors[6];
    CToolTipCtrl m_tooltip;
    BOOL m_bTrackAlways = TRUE;  // hover even when no window of ours is active
    int m_nCheck = 0;
    UINT m_nButtonType = 31;     // the style's type bits, read at subclassing
    Icon m_iconIn, m_iconOut;
};

// colour with all three channels moved by the same amount, as far toward
// nOffset (-255..255) as keeps every channel in 0..255.
COLORREF ShiftColor(COLORREF colour, int nOffset);
