/*
 * Ties window handles to CWnd objects and routes messages through them. A window property holds
 * the object pointer; it is set during creation by a CBT hook or later by SubclassWindow, and
 * AfxWndProc then takes over the window procedure. Each message goes through WindowProc to the
 * child it came from, an owner-drawn menu or the object's own message map, and what nobody handles
 * ends in the previous procedure. WM_NCDESTROY undoes the link and calls PostNcDestroy last.
 * Handles without an object get thread-local wrappers that live until the next idle time.
 */
#include "platform/mfc/win/Wnd.h"

#include "platform/mfc/win/Menu.h"
#include "platform/mfc/win/TextConv.h"
#include "platform/mfc/win/WinApp.h"

#include <cassert>
#include <cwchar>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

// Declared ahead because AfxHookWindowCreate installs it before its definition.
LRESULT CALLBACK AfxCbtHook(int nCode, WPARAM wParam, LPARAM lParam);

namespace {

// The link is stored on the window itself, so finding an object needs no table or lock.
const wchar_t kObjectProperty[] = L"VmbqCWnd";

// The message each nested AfxWndProc call is handling, for Default().
thread_local MSG t_currentMsg{};
// The object the next window created on this thread belongs to.
thread_local CWnd* t_pWndInit = nullptr;
// Non-null just while a creation is in progress on this thread.
thread_local HHOOK t_hCbtHook = nullptr;
// Wrappers of windows without an object of their own (FromHandle).
thread_local std::map<HWND, std::unique_ptr<CWnd>> t_tempMap;

void SetWindowObject(HWND hWnd, CWnd* pWnd)
{
    if (pWnd)
        ::SetPropW(hWnd, kObjectProperty, pWnd);
    else
        ::RemovePropW(hWnd, kObjectProperty);
}

// The system makes a thread's input-method window along with its first
// window; that one is never ours.
bool IsInputMethodWindow(HWND hWnd)
{
    // A longer class name is cut to 7 characters, which still cannot compare equal to IME.
    wchar_t name[8] = {};
    return ::GetClassNameW(hWnd, name, 8) > 0 && ::lstrcmpiW(name, L"IME") == 0;
}

void InstallOurProc(HWND hWnd, WNDPROC* pfnSuper)
{
    // The old procedure is kept for DefWindowProc. If it was already AfxWndProc it is stored as
    // null, because calling it as the previous procedure would recurse without end.
    const auto old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    *pfnSuper = old == &AfxWndProc ? nullptr : old;
}

}  // namespace

void AfxHookWindowCreate(CWnd* pWnd)
{
    // The hook is limited to the current thread, so windows created elsewhere are not affected.
    // AfxUnhookWindowCreate has to follow the creation call.
    if (!t_hCbtHook)
        t_hCbtHook = ::SetWindowsHookExW(WH_CBT, &AfxCbtHook, nullptr, ::GetCurrentThreadId());
    t_pWndInit = pWnd;
}

BOOL AfxUnhookWindowCreate()
{
    if (t_hCbtHook) {
        ::UnhookWindowsHookEx(t_hCbtHook);
        t_hCbtHook = nullptr;
    }
    // The hook clears t_pWndInit when it attaches the object, so a pointer still set here means
    // that no window was made for it. A child created inside WM_CREATE may remove the hook early;
    // that does no harm, as the outer object is attached by then.
    const BOOL attached = t_pWndInit == nullptr;
    t_pWndInit = nullptr;
    return attached;
}

BOOL AfxPreTranslateWalk(MSG* pMsg, HWND hWndStop)
{
    // Goes from the target window outwards, so a control sees the key before its dialog or frame.
    // Windows without a permanent object are passed over.
    for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        // The stop window gets its turn before the walk ends. A null stop lets the walk go on
        // until there is no parent.
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP);
// These hold ordering constants for SetWindowPos, not real windows. The destructor finds no object
// property on them, so it destroys nothing.
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

// The creation hook attaches the object before the window's first message,
// so even WM_NCCREATE and WM_CREATE reach its message map.
LRESULT CALLBACK AfxCbtHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    const auto hWnd = reinterpret_cast<HWND>(wParam);
    if (nCode == HCBT_CREATEWND && t_pWndInit && !IsInputMethodWindow(hWnd)) {
        CWnd* pWnd = t_pWndInit;
        // Cleared first, so that a window created from within the calls below is not taken for
        // this object's, and so that AfxUnhookWindowCreate can report success.
        t_pWndInit = nullptr;
        pWnd->Attach(hWnd);
        // Runs with m_hWnd already set but before AfxWndProc is installed, the same order as in
        // SubclassWindow.
        pWnd->PreSubclassWindow();
        InstallOurProc(hWnd, &pWnd->m_pfnSuper);
    }
    return ::CallNextHookEx(t_hCbtHook, nCode, wParam, lParam);
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd)
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    // Handlers can send further messages that come back through here. Saving and restoring the
    // outer message lets Default() pass on the right one after such a nested call.
    const MSG outer = t_currentMsg;
    t_currentMsg = MSG{hWnd, message, wParam, lParam, 0, {0, 0}};
    const LRESULT result = pWnd->WindowProc(message, wParam, lParam);
    t_currentMsg = outer;
    // This is the last message a window receives, so the link is taken down here: previous
    // procedure, property, main-window pointer. PostNcDestroy must come last because an override
    // may delete the object.
    if (message == WM_NCDESTROY) {
        if (pWnd->m_pfnSuper)
            ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pWnd->m_pfnSuper));
        pWnd->m_pfnSuper = nullptr;
        pWnd->Detach();
        CWinThread* pThread = AfxGetThread();
        // Losing the main window ends the thread's loop. The pointer is cleared first so that
        // later code does not use a dead window.
        if (pThread && pThread->m_pMainWnd == pWnd) {
            pThread->m_pMainWnd = nullptr;
            ::PostQuitMessage(0);
        }
        pWnd->PostNcDestroy();
    }
    return result;
}

LPCWSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    static std::mutex lock;
    static std::set<std::wstring> names;
    wchar_t name[96];
    // The name is built from the parameters, so equal requests share one class; CS_DBLCLKS alone
    // gives a name beginning with Vmbq:8:.
    std::swprintf(name, sizeof(name) / sizeof(name[0]), L"Vmbq:%x:%p:%p:%p", nClassStyle,
                  static_cast<void*>(hCursor), static_cast<void*>(hbrBackground),
                  static_cast<void*>(hIcon));
    std::lock_guard<std::mutex> guard(lock);
    const HINSTANCE hInstance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // A class registered by an earlier call is reused, as registering the same name twice would
    // fail.
    if (!::GetClassInfoExW(hInstance, name, &wc)) {
        wc.style = nClassStyle;
        // The class itself uses the system procedure; AfxWndProc is put in for each window when
        // its object is attached.
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = hInstance;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.hIcon = hIcon;
        wc.lpszClassName = name;
        if (!::RegisterClassExW(&wc))
            return nullptr;
    }
    // The local buffer dies on return, so the caller gets the copy in the set. Set nodes do not
    // move when others are inserted, which keeps the returned pointers valid.
    return names.insert(name).first->c_str();
}

// Handle map ------------------------------------------------------------------

CWnd::~CWnd()
{
    // Derived destructors have already run, so messages sent by this call reach CWnd's own
    // handlers and its empty PostNcDestroy, not an override that would delete the object again. A
    // temporary wrapper fails the test and leaves its window alone.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    // Null for a window that has no attached object; unlike FromHandle this makes no wrapper.
    return hWnd ? static_cast<CWnd*>(::GetPropW(hWnd, kObjectProperty)) : nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    if (CWnd* pWnd = FromHandlePermanent(hWnd))
        return pWnd;
    std::unique_ptr<CWnd>& temp = t_tempMap[hWnd];
    if (!temp) {
        temp.reset(new CWnd);
        // The handle is set directly instead of through Attach, so the window gets no property and
        // can still be attached to a real object later.
        temp->m_hWnd = hWnd;
    }
    return temp.get();
}

void CWnd::DeleteTempMap()
{
    // The handles are cleared first so that deleting the wrappers cannot touch the windows they
    // stood for.
    for (auto& entry : t_tempMap)
        entry.second->m_hWnd = nullptr;
    t_tempMap.clear();
}

BOOL CWnd::Attach(HWND hWnd)
{
    // One object has at most one window and one window at most one permanent object; the asserts
    // check both sides.
    assert(m_hWnd == nullptr && "Attach on a CWnd that already has a window");
    assert(FromHandlePermanent(hWnd) == nullptr && "the window already has an object");
    if (!hWnd)
        return FALSE;
    m_hWnd = hWnd;
    SetWindowObject(hWnd, this);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    // The property is removed only if it names this object, so detaching a temporary wrapper does
    // not cut the real object's link.
    if (hWnd && FromHandlePermanent(hWnd) == this)
        SetWindowObject(hWnd, nullptr);
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    // The object is attached before the procedure is swapped, because AfxWndProc looks it up for
    // the first message it gets.
    PreSubclassWindow();
    InstallOurProc(hWnd, &m_pfnSuper);
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    assert(pParent && pParent->IsWindow());
    HWND hControl = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    // FALSE when the parent has no control with that id.
    return hControl && SubclassWindow(hControl);
}

HWND CWnd::UnsubclassWindow()
{
    assert(IsWindow());
    // Without a previous procedure the window keeps AfxWndProc, which hands messages to
    // DefWindowProcW once the object is detached.
    if (m_pfnSuper)
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

// Creation --------------------------------------------------------------------

BOOL CWnd::PreCreateWindow(CREATESTRUCTW& cs)
{
    // Only a null class name is replaced. An override may change other fields of cs too, since
    // CreateEx passes them all on to the system, and may answer FALSE to cancel the creation.
    if (!cs.lpszClass) {
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    }
    return TRUE;
}

void CWnd::PreSubclassWindow()
{
}

BOOL CWnd::Create(LPCWSTR lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    assert(!(dwStyle & WS_POPUP) && "Create makes child windows; use CreateEx for popups");
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID,
                    pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, const char* lpszWindowName,
                    DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // The rectangle's edges become a position and a size: (10, 20, 110, 70) gives x 10, y 20,
    // width 100, height 50. For a child window the system reads the menu argument as the control
    // id, hence the cast.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top,
                    pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, const char* lpszWindowName,
                    DWORD dwStyle, int x, int y, int nWidth, int nHeight, HWND hWndParent,
                    HMENU nIDorHMenu, LPVOID lpParam)
{
    assert(m_hWnd == nullptr && "CreateEx on a CWnd that already has a window");
    // Must live until CreateWindowExW returns, because cs.lpszName points into it.
    const std::wstring title = GbkToWide(lpszWindowName);
    CREATESTRUCTW cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = title.c_str();
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = ::GetModuleHandleW(nullptr);
    cs.lpCreateParams = lpParam;
    // A cancelled creation still calls PostNcDestroy so that a self-deleting object is freed. The
    // caller must not use such an object after FALSE.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    AfxHookWindowCreate(this);
    // A window whose WM_CREATE fails is gone, and a self-deleting object with
    // it, before CreateWindowExW returns: `this` is touched after only when
    // no window was ever made for it.
    HWND hWnd = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName,
                                  static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // With no window attached no WM_NCDESTROY will arrive, so the final call is made by hand.
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();
    return hWnd != nullptr;
}

BOOL CWnd::DestroyWindow()
{
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

// Message handling ------------------------------------------------------------

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // The control that sent a notification is asked first; only if it declines does the parent's
    // own map see the message.
    if (ReflectToChild(message, wParam, lParam, &result))
        return result;
    // TRUE is the answer the system expects for a drawn or measured item.
    if (RouteOwnerDrawnMenu(message, wParam, lParam))
        return TRUE;
    switch (message) {
    case WM_COMMAND:
        // Zero tells the sender that the command was processed; unhandled commands fall through to
        // the default procedure.
        if (OnCommand(wParam, lParam))
            return 0;
        break;
    case WM_NOTIFY:
        if (OnNotify(wParam, lParam, &result))
            return result;
        break;
    default:
        if (OnWndMsg(message, wParam, lParam, &result))
            return result;
        break;
    }
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // For a subclassed system control this is the control's original procedure, which gives it its
    // normal behaviour.
    if (m_pfnSuper)
        return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Sends on the message as it arrived, so changes a handler made to its own parameters have no
    // effect here.
    return DefWindowProc(t_currentMsg.message, t_currentMsg.wParam, t_currentMsg.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the command or control id and the high word the notification code, which is
    // 0 for a menu item.
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam), lParam);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return OnWndMsg(WM_NOTIFY, wParam, lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        // A reflected colour handler that answers no brush leaves the
        // colours to the parent.
        LRESULT brush = 0;
        // The seven colour messages become one reflected message whose lParam is the control type:
        // WM_CTLCOLORSTATIC less WM_CTLCOLORMSGBOX gives 6, which is CTLCOLOR_STATIC. wParam still
        // carries the device context.
        if (!OnWndMsg(WM_CTLCOLOR_REFLECT, wParam, message - WM_CTLCOLORMSGBOX, &brush) || !brush)
            return FALSE;
        *pResult = brush;
        return TRUE;
    }
    // The offset keeps a control's own reflected notifications apart from the ones its children
    // send to it.
    return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
}

void CWnd::PostNcDestroy()
{
}

BOOL CWnd::ReflectToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    HWND hChild = nullptr;
    switch (message) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
        // Null for menu commands, accelerators and a window's built-in scroll bars; those find no
        // child and stay with this window.
        hChild = reinterpret_cast<HWND>(lParam);
        break;
    case WM_NOTIFY:
        hChild = reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
        break;
    case WM_DRAWITEM: {
        const auto* pItem = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // For a menu item hwndItem holds a menu handle, so it must not be treated as a window.
        if (pItem->CtlType != ODT_MENU)
            hChild = pItem->hwndItem;
        break;
    }
    case WM_MEASUREITEM: {
        const auto* pItem = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
        // The measuring structure carries no window handle, so the control is looked up by its id.
        if (pItem->CtlType != ODT_MENU)
            hChild = ::GetDlgItem(m_hWnd, static_cast<int>(pItem->CtlID));
        break;
    }
    default:
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
            hChild = reinterpret_cast<HWND>(lParam);
        break;
    }
    CWnd* pChild = FromHandlePermanent(hChild);
    // Controls without a permanent object cannot reflect. A message that names this window itself
    // is not sent back to it, but goes on to its own map.
    if (!pChild || pChild == this)
        return FALSE;
    return pChild->OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::RouteOwnerDrawnMenu(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Measuring names no menu: the item belongs to the popup being opened.
    static thread_local HMENU t_hMenuOpening = nullptr;
    switch (message) {
    case WM_INITMENUPOPUP:
        // Noted for the WM_MEASUREITEM messages that follow while the popup is prepared. FALSE
        // lets the message go on to its normal handler.
        t_hMenuOpening = reinterpret_cast<HMENU>(wParam);
        return FALSE;
    case WM_DRAWITEM: {
        auto* pItem = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // For menu items hwndItem is the menu's handle. A menu without a permanent CMenu answers
        // FALSE and is left to the normal path.
        CMenu* pMenu = pItem->CtlType == ODT_MENU
                           ? CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(pItem->hwndItem))
                           : nullptr;
        if (!pMenu)
            return FALSE;
        pMenu->DrawItem(pItem);
        return TRUE;
    }
    case WM_MEASUREITEM: {
        auto* pItem = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        CMenu* pMenu = pItem->CtlType == ODT_MENU ? CMenu::FromHandlePermanent(t_hMenuOpening)
                                                  : nullptr;
        if (!pMenu)
            return FALSE;
        pMenu->MeasureItem(pItem);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    assert(IsWindow());
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep)
{
    // Each child gets the message before its own children do. The results are ignored.
    for (HWND hChild = ::GetTopWindow(m_hWnd); hChild;
         hChild = ::GetNextWindow(hChild, GW_HWNDNEXT)) {
        ::SendMessageW(hChild, message, wParam, lParam);
        // A child without an object gets a temporary wrapper, so the walk also goes down through
        // plain system windows.
        if (bDeep)
            FromHandle(hChild)->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

// State and geometry ------------------------------------------------------------

DWORD CWnd::GetStyle() const
{
    assert(IsWindow());
    return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const
{
    assert(IsWindow());
    return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE));
}

namespace {

BOOL ModifyLong(HWND hWnd, int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    const auto old = static_cast<DWORD>(::GetWindowLongPtrW(hWnd, nIndex));
    // Bits are removed before others are added, so a bit named in both ends up set: 5 with 1
    // removed and 8 added gives 12.
    const DWORD changed = (old & ~dwRemove) | dwAdd;
    if (changed == old)
        return FALSE;
    ::SetWindowLongPtrW(hWnd, nIndex, static_cast<LONG_PTR>(changed));
    // A changed frame style shows only after SetWindowPos with SWP_FRAMECHANGED, which the caller
    // passes in nFlags. The fixed flags keep size, position, order and activation as they are.
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    assert(IsWindow());
    return ModifyLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    assert(IsWindow());
    return ModifyLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

int CWnd::GetDlgCtrlID() const
{
    assert(IsWindow());
    return ::GetDlgCtrlID(m_hWnd);
}

int CWnd::SetDlgCtrlID(int nID)
{
    assert(IsWindow());
    // Answers the previous id.
    return static_cast<int>(::SetWindowLongPtrW(m_hWnd, GWLP_ID, nID));
}

CWnd* CWnd::GetParent() const
{
    assert(IsWindow());
    // The result may be a temporary wrapper, good only until the next idle time; without a parent
    // it is null.
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    assert(IsWindow());
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
    assert(IsWindow());
    return FromHandle(::GetWindow(m_hWnd, nCmd));
}

BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    return pWnd && ::IsChild(m_hWnd, pWnd->m_hWnd);
}

void CWnd::GetClientRect(RECT* lpRect) const
{
    assert(IsWindow());
    ::GetClientRect(m_hWnd, lpRect);
}

void CWnd::GetWindowRect(RECT* lpRect) const
{
    assert(IsWindow());
    ::GetWindowRect(m_hWnd, lpRect);
}

void CWnd::ClientToScreen(POINT* lpPoint) const
{
    assert(IsWindow());
    ::ClientToScreen(m_hWnd, lpPoint);
}

void CWnd::ClientToScreen(RECT* lpRect) const
{
    // A RECT is laid out as two POINTs, so both corners are converted in one call. A null target
    // window means screen coordinates.
    assert(IsWindow());
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(lpRect), 2);
}

void CWnd::ScreenToClient(POINT* lpPoint) const
{
    assert(IsWindow());
    ::ScreenToClient(m_hWnd, lpPoint);
}

void CWnd::ScreenToClient(RECT* lpRect) const
{
    assert(IsWindow());
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(lpRect), 2);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    assert(IsWindow());
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(const RECT& rect, BOOL bRepaint)
{
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    assert(IsWindow());
    // A null pWndInsertAfter equals HWND_TOP, so callers that want to keep the window's order must
    // pass SWP_NOZORDER.
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx,
                          cy, nFlags);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    assert(IsWindow());
    CRect area;
    HWND hCenter = pAlternateOwner ? pAlternateOwner->m_hWnd : nullptr;
    // A child is placed in its parent's client coordinates and the alternate owner is ignored.
    // Other windows are placed in screen coordinates, as SetWindowPos expects in each case.
    if (GetStyle() & WS_CHILD) {
        ::GetClientRect(::GetParent(m_hWnd), &area);
    } else {
        if (!hCenter)
            hCenter = ::GetWindow(m_hWnd, GW_OWNER);
        // A hidden or minimised owner has no useful position, so the window is centred in the
        // desktop's work area instead.
        if (hCenter && ::IsWindowVisible(hCenter) && !::IsIconic(hCenter))
            ::GetWindowRect(hCenter, &area);
        else
            ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    }
    CRect window;
    GetWindowRect(&window);
    // An 800 wide area and a 300 wide window give an offset of 250. A window larger than the area
    // gets a negative offset and sticks out evenly on both sides.
    const int x = area.left + (area.Width() - window.Width()) / 2;
    const int y = area.top + (area.Height() - window.Height()) / 2;
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    assert(IsWindow());
    return ::ShowWindow(m_hWnd, nCmdShow);
}

BOOL CWnd::IsWindowVisible() const
{
    // There is no IsWindow assert here: without a window the system simply answers FALSE.
    return ::IsWindowVisible(m_hWnd);
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    assert(IsWindow());
    return ::EnableWindow(m_hWnd, bEnable);
}

BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::IsIconic() const
{
    return ::IsIconic(m_hWnd);
}

BOOL CWnd::IsZoomed() const
{
    return ::IsZoomed(m_hWnd);
}

// Painting ------------------------------------------------------------------------

void CWnd::Invalidate(BOOL bErase)
{
    // A null rectangle stands for the whole client area.
    InvalidateRect(nullptr, bErase);
}

void CWnd::InvalidateRect(const RECT* lpRect, BOOL bErase)
{
    assert(IsWindow());
    ::InvalidateRect(m_hWnd, lpRect, bErase);
}

void CWnd::ValidateRect(const RECT* lpRect)
{
    assert(IsWindow());
    ::ValidateRect(m_hWnd, lpRect);
}

void CWnd::UpdateWindow()
{
    assert(IsWindow());
    ::UpdateWindow(m_hWnd);
}

BOOL CWnd::RedrawWindow(const RECT* lpRectUpdate, UINT flags)
{
    assert(IsWindow());
    return ::RedrawWindow(m_hWnd, lpRectUpdate, nullptr, flags);
}

void CWnd::SetRedraw(BOOL bRedraw)
{
    // Turning redraw back on does not repaint what changed meanwhile; the caller has to invalidate
    // the window.
    SendMessage(WM_SETREDRAW, static_cast<WPARAM>(bRedraw));
}

int CWnd::SetWindowRgn(HRGN hRgn, BOOL bRedraw)
{
    assert(IsWindow());
    // After success the system owns the region, so the caller must not use or delete hRgn any
    // more.
    return ::SetWindowRgn(m_hWnd, hRgn, bRedraw);
}

// Texts, fonts, icons -------------------------------------------------------------

void CWnd::SetWindowText(const char* lpszString)
{
    assert(IsWindow());
    ::SetWindowTextW(m_hWnd, GbkToWide(lpszString).c_str());
}

CString CWnd::GetWindowText() const
{
    assert(IsWindow());
    // One more character makes room for the terminator. The reported length can be larger than the
    // real text, so the count from GetWindowTextW decides what is converted.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(m_hWnd)) + 1, L'\0');
    const int length = ::GetWindowTextW(m_hWnd, text.data(), static_cast<int>(text.size()));
    return WideToGbk(text.c_str(), length);
}

void CWnd::GetWindowText(CString& rString) const
{
    rString = GetWindowText();
}

int CWnd::GetWindowTextLength() const
{
    // Counts GBK bytes, not UTF-16 units, to match the string GetWindowText returns: two Chinese
    // characters count 4.
    return GetWindowText().GetLength();
}

void CWnd::SetDlgItemText(int nID, const char* lpszString)
{
    assert(IsWindow());
    ::SetDlgItemTextW(m_hWnd, nID, GbkToWide(lpszString).c_str());
}

CString CWnd::GetDlgItemText(int nID) const
{
    CWnd* pItem = GetDlgItem(nID);
    // A missing control gives an empty string, just like a control with no text.
    return pItem ? pItem->GetWindowText() : CString();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    assert(IsWindow());
    ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned);
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    assert(IsWindow());
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}

void CWnd::SetFont(const CFont* pFont, BOOL bRedraw)
{
    // The window does not take over the font, so pFont's handle must outlive its use there. A null
    // font selects the system font.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : nullptr), bRedraw);
}

HFONT CWnd::GetFont() const
{
    return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    // Answers the previous icon, which is null if none was set.
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL,
                                               reinterpret_cast<LPARAM>(hIcon)));
}

int CWnd::MessageBox(const char* lpszText, const char* lpszCaption, UINT nType)
{
    // Only a null caption is replaced by the application's name; an empty one is kept.
    const std::wstring caption = GbkToWide(lpszCaption ? lpszCaption : AfxGetAppName());
    return ::MessageBoxW(m_hWnd, GbkToWide(lpszText).c_str(), caption.c_str(), nType);
}

// Input, timers, focus --------------------------------------------------------------

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    assert(IsWindow());
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    return ::KillTimer(m_hWnd, nIDEvent);
}

CWnd* CWnd::SetFocus()
{
    // Answers the window that had the focus before, or null; it may be a temporary wrapper.
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}

CWnd* CWnd::SetCapture()
{
    assert(IsWindow());
    // The previous capture window, or null if there was none.
    return FromHandle(::SetCapture(m_hWnd));
}

CWnd* CWnd::GetCapture()
{
    return FromHandle(::GetCapture());
}

BOOL CWnd::SetForegroundWindow()
{
    return ::SetForegroundWindow(m_hWnd);
}

CWnd* CWnd::GetForegroundWindow()
{
    return FromHandle(::GetForegroundWindow());
}

CWnd* CWnd::SetActiveWindow()
{
    return FromHandle(::SetActiveWindow(m_hWnd));
}

CWnd* CWnd::GetActiveWindow()
{
    return FromHandle(::GetActiveWindow());
}

CWnd* CWnd::GetDesktopWindow()
{
    return FromHandle(::GetDesktopWindow());
}

CMenu* CWnd::GetMenu() const
{
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

BOOL CWnd::SetMenu(CMenu* pMenu)
{
    // Null removes the menu bar. The menu that was there before is not destroyed by this call.
    return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr);
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    // With bRevert TRUE the system restores the standard menu and answers null.
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}

BOOL CWnd::DrawMenuBar()
{
    // Needed after items of a shown menu bar change, as the system does not redraw it by itself.
    return ::DrawMenuBar(m_hWnd);
}

// Base handlers -----------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCTW) { return static_cast<int>(Default()); }
// The base handlers ignore their parameters and pass on the message being handled through
// Default(). An override that calls its base version with altered arguments therefore still gets
// the default treatment of the original ones.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
// The default procedure validates the update region, so a window that paints nothing itself is not
// sent WM_PAINT over and over.
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return static_cast<BOOL>(Default()); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnCancelMode() { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
// The default answer is the brush the system would use, and the handler's result goes back as the
// message result.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CWnd*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CWnd*) { Default(); }
