/*
 * Takes over background erasing for chosen windows. Skin installs a subclass whose reference data
 * is this object, and SubclassProc then looks up the window's surface in m_windows and has the
 * theme paint it. The map and the subclasses change together: a listed window is a hooked one.
 */
#include "platform/skin/SkinnedWindows.h"

#include <commctrl.h>

namespace {

// One subclass id for every window of the library.
const UINT_PTR kSubclassId = 0x536B;

} // namespace

void CSkinnedWindows::Skin(HWND hWnd, SkinSurface surface)
{
    if (!IsWindow(hWnd))
        return;
    // A window already listed only changes its surface; one that cannot be subclassed stays off
    // the list.
    if (!m_windows.count(hWnd) &&
        !SetWindowSubclass(hWnd, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this)))
        return;
    m_windows[hWnd] = surface;
    RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CSkinnedWindows::Release(HWND hWnd)
{
    if (m_windows.erase(hWnd))
        RemoveWindowSubclass(hWnd, SubclassProc, kSubclassId);
}

void CSkinnedWindows::ReleaseAll()
{
    // Release erases the entry, which would invalidate a running iterator, so each turn starts
    // again at begin().
    while (!m_windows.empty())
        Release(m_windows.begin()->first);
}

void CSkinnedWindows::RepaintAll() const
{
    for (const auto& entry : m_windows)
        RedrawWindow(entry.first, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

LRESULT CALLBACK CSkinnedWindows::SubclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                                               UINT_PTR, DWORD_PTR dwRefData)
{
    auto* pSelf = reinterpret_cast<CSkinnedWindows*>(dwRefData);
    if (message == WM_ERASEBKGND) {
        RECT client;
        GetClientRect(hWnd, &client);
        const SkinSurface surface = pSelf->m_windows[hWnd];
        pSelf->m_theme.PaintBackground(reinterpret_cast<HDC>(wParam), client, surface);
        if (surface == SKIN_SURFACE_DIALOG)
            DefSubclassProc(hWnd, message, wParam, lParam);
        return TRUE;
    }
    if (message == WM_NCDESTROY)
        pSelf->Release(hWnd);
    return DefSubclassProc(hWnd, message, wParam, lParam);
}
