// CLinkStatic: a dialog's static text as a link-style label. It draws its
// text in the link colour, in the hover colour while the mouse is over it,
// shows its cursor (the hand by default) and a tooltip with its text, and
// reports clicks to its dialog as the static's WM_COMMAND (SS_NOTIFY); it
// opens nothing itself.
#pragma once

#include "platform/mfc/win/Controls.h"
#include "platform/mfc/win/MessageMap.h"

class CLinkStatic : public CStatic {
public:
    CLinkStatic();
    ~CLinkStatic() override;

    // crHover (COLORREF)-1 stands for the system highlight colour.
    void SetColours(COLORREF crLink, COLORREF crVisited, COLORREF crHover = (COLORREF)-1);
    // The cursor over the label. Null before attaching gets the hand cursor;
    // null after attaching keeps the ordinary one.
    void SetLinkCursor(HCURSOR hCursor) { m_hCursor = hCursor; }
    HCURSOR GetLinkCursor() const { return m_hCursor; }
    BOOL IsHovering() const { return m_bHovering; }
    // The text colour of the label's present state.
    COLORREF GetTextColour() const;

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void PreSubclassWindow() override;
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void LoadHandCursor();
    void FreeOwnedCursor();

    COLORREF m_crLink = 15597568;
    COLORREF m_crVisited = 9116245;
    COLORREF m_crHover;
    BOOL m_bHovering = FALSE;
    BOOL m_bVisited = FALSE;  // nothing marks a label visited yet
    CString m_strTipText;
    CFont m_font;
    HCURSOR m_hCursor = nullptr;
    HCURSOR m_hOwnedCursor = nullptr;  // the copied hand cursor, destroyed with the label
    CToolTipCtrl m_tip;
};
