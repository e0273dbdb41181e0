/*
 * Ties native menus to CMenu objects and forwards menu operations to Win32, converting item texts
 * between GBK and UTF-16. Attach records the owning object in a process-wide table under a mutex;
 * FromHandle looks there first and otherwise makes a per-thread temporary, which DeleteTempMap
 * drops. Creating and loading go through Attach and destroying through Detach, so the table
 * follows ownership. The item operations need a menu to be held already, which they assert.
 */
#include "platform/mfc/win/Menu.h"

#include "platform/mfc/core/CString.h"
#include "platform/mfc/win/TextConv.h"
#include "platform/mfc/win/Wnd.h"

#include <cassert>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Guards g_menuMap, not the objects it points to. t_tempMenus needs no lock because each thread
// has its own.
std::mutex g_menuLock;
std::map<HMENU, CMenu*> g_menuMap;
thread_local std::map<HMENU, std::unique_ptr<CMenu>> t_tempMenus;

// A text item's string as UTF-16; other items pass their value through.
struct ItemText {
    // MF_STRING is zero, so text is recognised by the absence of the other type flags. MF_POPUP is
    // not among them, so a submenu's title counts as text.
    ItemText(UINT nFlags, const char* lpszText)
        : isText(!(nFlags & (MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR))), wide(GbkToWide(lpszText)),
          raw(lpszText)
    {
    }
    // For text the pointer leads into this object; the temporaries made by the callers live until
    // the Win32 call has returned.
    LPCWSTR get() const { return isText ? wide.c_str() : reinterpret_cast<LPCWSTR>(raw); }
    bool isText;
    std::wstring wide;
    const char* raw;
};

}  // namespace

CMenu* CMenu::FromHandlePermanent(HMENU hMenu)
{
    std::lock_guard<std::mutex> guard(g_menuLock);
    auto it = g_menuMap.find(hMenu);
    return it == g_menuMap.end() ? nullptr : it->second;
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (!hMenu)
        return nullptr;
    if (CMenu* pMenu = FromHandlePermanent(hMenu))
        return pMenu;
    std::unique_ptr<CMenu>& temp = t_tempMenus[hMenu];
    if (!temp) {
        temp.reset(new CMenu);
        // Set directly rather than through Attach, so the temporary stays out of g_menuMap and
        // FromHandlePermanent does not find it.
        temp->m_hMenu = hMenu;
    }
    return temp.get();
}

void CMenu::DeleteTempMap()
{
    // ~CMenu destroys the menu it holds. These handles are only borrowed, so they are cleared
    // first and DestroyMenu stops at its null test.
    for (auto& entry : t_tempMenus)
        entry.second->m_hMenu = nullptr;
    t_tempMenus.clear();
}

BOOL CMenu::Attach(HMENU hMenu)
{
    assert(m_hMenu == nullptr && "Attach over a menu still held");
    // A failed ::CreateMenu, ::CreatePopupMenu or ::LoadMenuW passes null here and so becomes
    // FALSE, with nothing recorded.
    if (!hMenu)
        return FALSE;
    m_hMenu = hMenu;
    std::lock_guard<std::mutex> guard(g_menuLock);
    g_menuMap[hMenu] = this;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU hMenu = m_hMenu;
    m_hMenu = nullptr;
    std::lock_guard<std::mutex> guard(g_menuLock);
    auto it = g_menuMap.find(hMenu);
    // A later Attach of the same handle by another object replaces the entry; that object's entry
    // must survive this Detach.
    if (it != g_menuMap.end() && it->second == this)
        g_menuMap.erase(it);
    return hMenu;
}

BOOL CMenu::CreateMenu()
{
    return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu()
{
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    return Attach(::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(nIDResource)));
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    // Detach runs first, so the table entry is gone before Windows can reuse the handle value for
    // a new menu.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const char* lpszNewItem)
{
    assert(m_hMenu);
    return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, ItemText(nFlags, lpszNewItem).get());
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const char* lpszNewItem)
{
    assert(m_hMenu);
    return ::InsertMenuW(m_hMenu, nPosition, nFlags, nIDNewItem,
                         ItemText(nFlags, lpszNewItem).get());
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const char* lpszNewItem)
{
    assert(m_hMenu);
    return ::ModifyMenuW(m_hMenu, nPosition, nFlags, nIDNewItem,
                         ItemText(nFlags, lpszNewItem).get());
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    assert(m_hMenu);
    return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    assert(m_hMenu);
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    assert(m_hMenu);
    return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck);
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    assert(m_hMenu);
    // Windows answers -1 for an item that does not exist, which the cast turns into 0xFFFFFFFF.
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}

BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos)
{
    assert(m_hMenu);
    return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos);
}

int CMenu::GetMenuItemCount() const
{
    assert(m_hMenu);
    return ::GetMenuItemCount(m_hMenu);
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    assert(m_hMenu);
    return ::GetMenuItemID(m_hMenu, nPos);
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    assert(m_hMenu);
    return ::GetMenuState(m_hMenu, nID, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    assert(m_hMenu);
    wchar_t text[256] = {};
    // Room for 255 UTF-16 units and the terminator; longer texts are cut. The result counts GBK
    // bytes instead, so two Chinese characters give length 2 here but 4 to the caller.
    const int length = ::GetMenuStringW(m_hMenu, nIDItem, text, 256, nFlags);
    rString = WideToGbk(text, length);
    return rString.GetLength();
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    assert(m_hMenu);
    // An item without a submenu gives a null handle, hence null. Otherwise the result may be a
    // temporary, so callers should neither delete nor keep it.
    return FromHandle(::GetSubMenu(m_hMenu, nPos));
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, const RECT* lpRect)
{
    assert(m_hMenu && pWnd && pWnd->IsWindow());
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd->m_hWnd, lpRect);
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT)
{
    assert(false && "an owner-drawn menu item needs a CMenu that overrides DrawItem");
}

void CMenu::MeasureItem(LPMEASUREITEMSTRUCT)
{
    assert(false && "an owner-drawn menu item needs a CMenu that overrides MeasureItem");
}
