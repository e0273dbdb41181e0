// Message maps in MFC's notation, compiled to an if chain.
//
//   class CMyWnd : public CWnd { ... DECLARE_MESSAGE_MAP() };
//   BEGIN_MESSAGE_MAP(CMyWnd, CWnd)
//       ON_WM_SIZE()
//       ON_MESSAGE(WM_MY_EVENT, OnMyEvent)
//   END_MESSAGE_MAP()
//
// BEGIN_MESSAGE_MAP opens CMyWnd::OnWndMsg; each entry tests the message and,
// on a match, calls the handler with its arguments decoded from wParam and
// lParam in MFC's signature and returns TRUE; END_MESSAGE_MAP hands anything
// else to the base class's map. Handlers are plain member functions found by
// name in the class, so a class reuses its base's handlers by calling them
// (CWnd::OnSize(nType, cx, cy) gives the message to the default procedure).
// Reflected notifications (ON_NOTIFY_REFLECT, ON_CONTROL_REFLECT,
// ON_WM_CTLCOLOR_REFLECT) arrive at the control's own map; thread messages
// (ON_THREAD_MESSAGE) at the thread's.
#pragma once

#include "platform/mfc/win/Gdi.h"
#include "platform/mfc/win/Menu.h"
#include "platform/mfc/win/Wnd.h"


// Leaves the access level at protected, so members declared after it need their own specifier. The
// override makes the build fail unless a base class has a matching virtual OnWndMsg.
#define DECLARE_MESSAGE_MAP() \
protected:                    \
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

// Opens a function body that the entries fill with statements, tried from top to bottom: the first
// match returns, so order matters when two entries accept the same message. lResult is an alias
// for *pResult, so pResult must not be null. The void casts keep a map that ignores these
// parameters free of unused warnings.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                           \
    BOOL theClass::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) \
    {                                                                                    \
        typedef baseClass TheBaseClass;                                                  \
        LRESULT& lResult = *pResult;                                                     \
        (void)wParam;                                                                    \
        (void)lParam;                                                                    \
        (void)lResult;

// The qualified call bypasses virtual dispatch; an unqualified one would enter the most derived
// map again and recurse without end. TheBaseClass is the typedef made by BEGIN_MESSAGE_MAP, so the
// two macros work only as a pair.
#define END_MESSAGE_MAP()                                              \
        return TheBaseClass::OnWndMsg(message, wParam, lParam, pResult); \
    }

// The call runs before the result is evaluated. Entries for void handlers put the handler in call
// and a constant in result; entries whose handler supplies the answer leave call empty and put the
// handler in result, so it still runs exactly once.
#define VMBQ_MSG_ENTRY(msg, call, result) \
    if (message == (msg)) {               \
        call;                             \
        lResult = (result);               \
        return TRUE;                      \
    }

// Signed 16-bit halves, so points left of or above the window stay negative.
#define VMBQ_LOW_INT(x) static_cast<int>(static_cast<short>(LOWORD(x)))
// For lParam 0xFFF60014 the low half gives 20 and the high half 0xFFF6 gives -10; without the cast
// to short it would be 65526.
#define VMBQ_HIGH_INT(x) static_cast<int>(static_cast<short>(HIWORD(x)))
// Which parameter holds the window differs by message: WM_SETFOCUS has it in wParam, WM_ACTIVATE
// in lParam.
#define VMBQ_WND_ARG(x) CWnd::FromHandle(reinterpret_cast<HWND>(x))
// Names lParam itself, so it compiles only where a variable of that name is in scope, as in the
// body opened by BEGIN_MESSAGE_MAP.
#define VMBQ_POINT_ARG CPoint(VMBQ_LOW_INT(lParam), VMBQ_HIGH_INT(lParam))
// Expands to three arguments: key or character code, repeat count and flags. The commas end up
// inside the handler's parentheses, so VMBQ_MSG_ENTRY still sees a single argument. For lParam
// 0x001E0001 the count is 1 and the flags are 0x001E.
#define VMBQ_KEY_ARGS static_cast<UINT>(wParam), static_cast<UINT>(LOWORD(lParam)), \
                      static_cast<UINT>(HIWORD(lParam))

// Generic entries -----------------------------------------------------------

// LRESULT memberFxn(WPARAM, LPARAM)
#define ON_MESSAGE(msg, memberFxn) \
    if (message == (msg)) {        \
        lResult = memberFxn(wParam, lParam); \
        return TRUE;               \
    }
// The entries are if tests rather than switch cases, so a message number obtained at run time, as
// from RegisterWindowMessage, works just like a constant.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) ON_MESSAGE(nMessageVariable, memberFxn)
// void memberFxn(WPARAM, LPARAM), for the thread messages of a CWinThread.
#define ON_THREAD_MESSAGE(msg, memberFxn) VMBQ_MSG_ENTRY(msg, memberFxn(wParam, lParam), 0)

// Commands and notifications --------------------------------------------------

// Menu commands, accelerator commands (code 1 with no control) and controls'
// code 0 (a button's click); a control's code 1 (a list's selection change)
// is a notification, not a command.
#define VMBQ_IS_COMMAND \
    (message == WM_COMMAND && (HIWORD(wParam) == 0 || (HIWORD(wParam) == 1 && lParam == 0)))
// void memberFxn()
#define ON_COMMAND(id, memberFxn)                                  \
    if (VMBQ_IS_COMMAND && LOWORD(wParam) == (id)) {               \
        memberFxn();                                               \
        lResult = 0;                                               \
        return TRUE;                                               \
    }
// void memberFxn(UINT nID)
#define ON_COMMAND_RANGE(idFirst, idLast, memberFxn)                               \
    if (VMBQ_IS_COMMAND && LOWORD(wParam) >= (idFirst) && LOWORD(wParam) <= (idLast)) { \
        memberFxn(LOWORD(wParam));                                                 \
        lResult = 0;                                                               \
        return TRUE;                                                               \
    }
// void memberFxn()
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                              \
    if (message == WM_COMMAND && HIWORD(wParam) == (wNotifyCode) && LOWORD(wParam) == (id)) { \
        memberFxn();                                                                       \
        lResult = 0;                                                                       \
        return TRUE;                                                                       \
    }
// BN_CLICKED is 0, so a click also satisfies ON_COMMAND with the same id; whichever entry stands
// first in the map takes it.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
// Buttons send this code only with the BS_NOTIFY style, apart from radio and owner-drawn ones.
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
// STN_CLICKED is 0 as well, so it overlaps with ON_COMMAND in the same way. A static control sends
// it only with SS_NOTIFY.
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
// EN_CHANGE is 0x0300, neither 0 nor 1, so VMBQ_IS_COMMAND rejects it and an ON_COMMAND entry with
// the same id does not swallow it.
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
// CBN_SELCHANGE is 1, the code accelerators use too. The combo box's handle in lParam is what
// makes VMBQ_IS_COMMAND reject it.
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
// void memberFxn(NMHDR* pNotifyStruct, LRESULT* pResult)
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                            \
    if (message == WM_NOTIFY &&                                          \
        reinterpret_cast<NMHDR*>(lParam)->code == (UINT)(wNotifyCode) && \
        reinterpret_cast<NMHDR*>(lParam)->idFrom == (UINT_PTR)(id)) {    \
        lResult = 0;                                                     \
        memberFxn(reinterpret_cast<NMHDR*>(lParam), pResult);            \
        return TRUE;                                                     \
    }
// In a control's own map: its notification, reflected by its parent.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                  \
    if (message == WM_REFLECT_BASE + WM_NOTIFY &&                                                  \
        reinterpret_cast<NMHDR*>(lParam)->code == (UINT)(wNotifyCode)) {                           \
        lResult = 0;                                                                               \
        memberFxn(reinterpret_cast<NMHDR*>(lParam), pResult);                                      \
        return TRUE;                                                                               \
    }
// No id is tested, since the map belongs to the control that sent the notification. The offset
// WM_REFLECT_BASE keeps it apart from WM_COMMAND messages sent by the control's own children. The
// zero is stored after the call, so the handler cannot choose the answer, unless it is an
// ON_NOTIFY_REFLECT one, which writes through pResult.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                    \
    if (message == WM_REFLECT_BASE + WM_COMMAND && HIWORD(wParam) == (wNotifyCode)) { \
        memberFxn();                                                                  \
        lResult = 0;                                                                  \
        return TRUE;                                                                  \
    }

// Window messages ---------------------------------------------------------------

#define ON_WM_CREATE() \
    VMBQ_MSG_ENTRY(WM_CREATE, , OnCreate(reinterpret_cast<LPCREATESTRUCTW>(lParam)))
#define ON_WM_DESTROY() VMBQ_MSG_ENTRY(WM_DESTROY, OnDestroy(), 0)
// The last message a window receives. As with every entry, a match returns before the base class's
// map is reached, so a base's own OnNcDestroy runs only if the handler calls it.
#define ON_WM_NCDESTROY() VMBQ_MSG_ENTRY(WM_NCDESTROY, OnNcDestroy(), 0)
// The default procedure destroys the window on WM_CLOSE; a handler that neither forwards the
// message nor destroys the window keeps it open.
#define ON_WM_CLOSE() VMBQ_MSG_ENTRY(WM_CLOSE, OnClose(), 0)
// wParam is the SIZE_* kind and lParam the client area: 0x02580320 gives cx 800 (0x0320) and cy
// 600 (0x0258).
#define ON_WM_SIZE()                                                                   \
    VMBQ_MSG_ENTRY(WM_SIZE,                                                            \
                   OnSize(static_cast<UINT>(wParam), VMBQ_LOW_INT(lParam), VMBQ_HIGH_INT(lParam)), \
                   0)
// The signed halves matter on a monitor left of the primary one: 0xFF9C must arrive as -100, not
// 65436.
#define ON_WM_MOVE() VMBQ_MSG_ENTRY(WM_MOVE, OnMove(VMBQ_LOW_INT(lParam), VMBQ_HIGH_INT(lParam)), 0)
// The handler must validate the window, by BeginPaint or by passing the message on, or Windows
// keeps sending WM_PAINT.
#define ON_WM_PAINT() VMBQ_MSG_ENTRY(WM_PAINT, OnPaint(), 0)
// Written out because the handler needs the address of a local object. The device context belongs
// to the sender, so CBorrowed wraps it for this call and the pointer is invalid afterwards. A
// nonzero answer tells Windows that the background is done.
#define ON_WM_ERASEBKGND()                                             \
    if (message == WM_ERASEBKGND) {                                    \
        CBorrowed<CDC> dcErase(reinterpret_cast<HDC>(wParam));         \
        lResult = OnEraseBkgnd(&dcErase);                              \
        return TRUE;                                                   \
    }
// One entry receives the window's timers of every id, so the handler has to compare the id and
// pass on those it does not know.
#define ON_WM_TIMER() VMBQ_MSG_ENTRY(WM_TIMER, OnTimer(static_cast<UINT_PTR>(wParam)), 0)
// The handler's answer goes back to the sender. The data behind the COPYDATASTRUCT is valid only
// during the call, so it must be copied to be kept.
#define ON_WM_COPYDATA()                                                    \
    VMBQ_MSG_ENTRY(WM_COPYDATA, ,                                           \
                   OnCopyData(VMBQ_WND_ARG(wParam), reinterpret_cast<COPYDATASTRUCT*>(lParam)))
// The second argument is 0 when ShowWindow caused the message, else an SW_* reason such as a
// parent being minimised.
#define ON_WM_SHOWWINDOW()                                                                 \
    VMBQ_MSG_ENTRY(WM_SHOWWINDOW,                                                          \
                   OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)), 0)
// The handler gets the sender's own structure, so changes to position, size or flags take effect
// when it returns.
#define ON_WM_WINDOWPOSCHANGING()                                                     \
    VMBQ_MSG_ENTRY(WM_WINDOWPOSCHANGING,                                              \
                   OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)), 0)
// The default procedure sends WM_SIZE and WM_MOVE while processing this message; a handler that
// does not pass it on silences ON_WM_SIZE and ON_WM_MOVE.
#define ON_WM_WINDOWPOSCHANGED() \
    VMBQ_MSG_ENTRY(WM_WINDOWPOSCHANGED, OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)), 0)
// Windows fills the structure with defaults first, so the handler changes just the limits it cares
// about. For a top-level window this can arrive before WM_CREATE, when members set up there are
// not ready.
#define ON_WM_GETMINMAXINFO() \
    VMBQ_MSG_ENTRY(WM_GETMINMAXINFO, OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)), 0)
// The handler's order is the WA_* state, the other window, then the minimised flag, which is the
// high word of wParam.
#define ON_WM_ACTIVATE()                                                                     \
    VMBQ_MSG_ENTRY(WM_ACTIVATE, OnActivate(LOWORD(wParam), VMBQ_WND_ARG(lParam), HIWORD(wParam)), 0)
// The answer is an MA_* value that decides whether the window is activated and whether the click
// is discarded, hence the handler in the result slot.
#define ON_WM_MOUSEACTIVATE()                                                        \
    VMBQ_MSG_ENTRY(WM_MOUSEACTIVATE, ,                                               \
                   OnMouseActivate(VMBQ_WND_ARG(wParam), LOWORD(lParam), HIWORD(lParam)))
// The window passed is the one losing the focus; for ON_WM_KILLFOCUS it is the one receiving it.
#define ON_WM_SETFOCUS() VMBQ_MSG_ENTRY(WM_SETFOCUS, OnSetFocus(VMBQ_WND_ARG(wParam)), 0)
#define ON_WM_KILLFOCUS() VMBQ_MSG_ENTRY(WM_KILLFOCUS, OnKillFocus(VMBQ_WND_ARG(wParam)), 0)
// A nonzero answer stops further cursor handling. The hit-test code is passed unsigned, so HTERROR
// (-2) arrives as 65534.
#define ON_WM_SETCURSOR()                                                      \
    VMBQ_MSG_ENTRY(WM_SETCURSOR, ,                                             \
                   OnSetCursor(VMBQ_WND_ARG(wParam), LOWORD(lParam), HIWORD(lParam)))
// The point is in client coordinates and can be negative while the window has captured the mouse.
#define ON_WM_MOUSEMOVE() \
    VMBQ_MSG_ENTRY(WM_MOUSEMOVE, OnMouseMove(static_cast<UINT>(wParam), VMBQ_POINT_ARG), 0)
// Windows sends this only after a TrackMouseEvent request, and each message uses up the request.
#define ON_WM_MOUSELEAVE() VMBQ_MSG_ENTRY(WM_MOUSELEAVE, OnMouseLeave(), 0)
#define ON_WM_LBUTTONDOWN() \
    VMBQ_MSG_ENTRY(WM_LBUTTONDOWN, OnLButtonDown(static_cast<UINT>(wParam), VMBQ_POINT_ARG), 0)
#define ON_WM_LBUTTONUP() \
    VMBQ_MSG_ENTRY(WM_LBUTTONUP, OnLButtonUp(static_cast<UINT>(wParam), VMBQ_POINT_ARG), 0)
// Needs the CS_DBLCLKS class style. The sequence is down, up, double click, up, so the second
// press does not reach OnLButtonDown.
#define ON_WM_LBUTTONDBLCLK() \
    VMBQ_MSG_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk(static_cast<UINT>(wParam), VMBQ_POINT_ARG), 0)
#define ON_WM_RBUTTONDOWN() \
    VMBQ_MSG_ENTRY(WM_RBUTTONDOWN, OnRButtonDown(static_cast<UINT>(wParam), VMBQ_POINT_ARG), 0)
// The default procedure turns this message into WM_CONTEXTMENU, so a handler that does not pass it
// on also keeps ON_WM_CONTEXTMENU from firing for right clicks.
#define ON_WM_RBUTTONUP() \
    VMBQ_MSG_ENTRY(WM_RBUTTONUP, OnRButtonUp(static_cast<UINT>(wParam), VMBQ_POINT_ARG), 0)
#define ON_WM_MBUTTONDOWN() \
    VMBQ_MSG_ENTRY(WM_MBUTTONDOWN, OnMButtonDown(static_cast<UINT>(wParam), VMBQ_POINT_ARG), 0)
#define ON_WM_MBUTTONUP() \
    VMBQ_MSG_ENTRY(WM_MBUTTONUP, OnMButtonUp(static_cast<UINT>(wParam), VMBQ_POINT_ARG), 0)
// The wheel's point is in screen coordinates.
#define ON_WM_MOUSEWHEEL()                                                             \
    VMBQ_MSG_ENTRY(WM_MOUSEWHEEL, ,                                                    \
                   OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), \
                                VMBQ_POINT_ARG))
#define ON_WM_KEYDOWN() VMBQ_MSG_ENTRY(WM_KEYDOWN, OnKeyDown(VMBQ_KEY_ARGS), 0)
// On a release the top bit of lParam is set, so the flags argument has 0x8000 in it.
#define ON_WM_KEYUP() VMBQ_MSG_ENTRY(WM_KEYUP, OnKeyUp(VMBQ_KEY_ARGS), 0)
// The first argument is a character code here, not a virtual key as in ON_WM_KEYDOWN.
#define ON_WM_CHAR() VMBQ_MSG_ENTRY(WM_CHAR, OnChar(VMBQ_KEY_ARGS), 0)
// The point is in screen coordinates. From the keyboard lParam is 0xFFFFFFFF, which the signed
// halves turn into (-1, -1), so the handler must pick a place itself.
#define ON_WM_CONTEXTMENU() \
    VMBQ_MSG_ENTRY(WM_CONTEXTMENU, OnContextMenu(VMBQ_WND_ARG(wParam), VMBQ_POINT_ARG), 0)
#define ON_WM_ENABLE() VMBQ_MSG_ENTRY(WM_ENABLE, OnEnable(static_cast<BOOL>(wParam)), 0)
#define ON_WM_CANCELMODE() VMBQ_MSG_ENTRY(WM_CANCELMODE, OnCancelMode(), 0)
// The answer is a set of DLGC_* flags naming the keys the control wants to receive from the
// dialog.
#define ON_WM_GETDLGCODE() VMBQ_MSG_ENTRY(WM_GETDLGCODE, , OnGetDlgCode())
#define ON_WM_SYSCOLORCHANGE() VMBQ_MSG_ENTRY(WM_SYSCOLORCHANGE, OnSysColorChange(), 0)
#define ON_WM_CAPTURECHANGED() \
    VMBQ_MSG_ENTRY(WM_CAPTURECHANGED, OnCaptureChanged(VMBQ_WND_ARG(lParam)), 0)
// wParam is passed whole, but Windows uses its low four bits internally; handlers must mask with
// 0xFFF0 before comparing with an SC_* value.
#define ON_WM_SYSCOMMAND() \
    VMBQ_MSG_ENTRY(WM_SYSCOMMAND, OnSysCommand(static_cast<UINT>(wParam), lParam), 0)
// For a menu item the control id is 0, so the handler tells menus from controls by the structure's
// CtlType.
#define ON_WM_DRAWITEM()                                                                      \
    VMBQ_MSG_ENTRY(WM_DRAWITEM,                                                               \
                   OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)), \
                   TRUE)
// The handler returns nothing; it answers by writing the item's size into the structure.
#define ON_WM_MEASUREITEM()                                                  \
    VMBQ_MSG_ENTRY(WM_MEASUREITEM,                                           \
                   OnMeasureItem(static_cast<int>(wParam),                   \
                                 reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)), \
                   TRUE)
// The menu is the attached CMenu or a per-thread temporary, so the pointer should not be stored.
// The low word is the submenu's position and the high word tells whether it is the window menu.
#define ON_WM_INITMENUPOPUP()                                                             \
    VMBQ_MSG_ENTRY(WM_INITMENUPOPUP,                                                      \
                   OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)),    \
                                   LOWORD(lParam), HIWORD(lParam)),                       \
                   0)
// lParam is zero when the window's own scroll bar sent the message, and holds the control's handle
// otherwise.
#define ON_WM_HSCROLL()                                                                    \
    VMBQ_MSG_ENTRY(WM_HSCROLL,                                                             \
                   OnHScroll(LOWORD(wParam), HIWORD(wParam), VMBQ_WND_ARG(lParam)), 0)
// The position has just 16 bits: 70000 would arrive as 4464, so longer ranges need GetScrollInfo.
#define ON_WM_VSCROLL()                                                                    \
    VMBQ_MSG_ENTRY(WM_VSCROLL,                                                             \
                   OnVScroll(LOWORD(wParam), HIWORD(wParam), VMBQ_WND_ARG(lParam)), 0)
// HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor), nCtlColor a CTLCOLOR_* value.
#define ON_WM_CTLCOLOR()                                                              \
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {               \
        CBorrowed<CDC> dcColor(reinterpret_cast<HDC>(wParam));                        \
        lResult = reinterpret_cast<LRESULT>(                                          \
            OnCtlColor(&dcColor, VMBQ_WND_ARG(lParam), message - WM_CTLCOLORMSGBOX)); \
        return TRUE;                                                                  \
    }
// In a control's own map: HBRUSH CtlColor(CDC* pDC, UINT nCtlColor); a null
// brush leaves the colours to the parent.
#define ON_WM_CTLCOLOR_REFLECT()                                                         \
    if (message == WM_CTLCOLOR_REFLECT) {                                                \
        CBorrowed<CDC> dcColor(reinterpret_cast<HDC>(wParam));                           \
        lResult = reinterpret_cast<LRESULT>(CtlColor(&dcColor, static_cast<UINT>(lParam))); \
        return TRUE;                                                                     \
    }
