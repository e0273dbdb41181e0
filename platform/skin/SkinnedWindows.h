// The windows the library paints: each is subclassed (comctl32 window
// subclassing, so other subclasses stay intact whatever their order) and
// gets its background from the skin's theme. A window leaves the list when
// it is released, destroyed or the skin is unloaded.
#pragma once

#include "platform/skin/SkinTheme.h"

#include <windows.h>

#include <map>

class CSkinnedWindows {
public:
    explicit CSkinnedWindows(CSkinTheme& theme) : m_theme(theme) {}
    CSkinnedWindows(const CSkinnedWindows&) = delete;
    CSkinnedWindows& operator=(const CSkinnedWindows&) = delete;

    // Paints the window's background as the surface from now on. A frame's
    // background is the skin's alone; a dialog's own erasing follows the
    // skin's, so a dialog that draws on its background keeps its picture.
    void Skin(HWND hWnd, SkinSurface surface);
    void Release(HWND hWnd);
    void ReleaseAll();
    // Repaints every skinned window with its children.
    void RepaintAll() const;

private:
    static LRESULT CALLBACK SubclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR uIdSubclass, DWORD_PTR dwRefData);

    CSkinTheme& m_theme;
    std::map<HWND, SkinSurface> m_windows;
};
