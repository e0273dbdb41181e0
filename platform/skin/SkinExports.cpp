// The library's entries (lcSkin.def gives their ordinals and names). One
// skin and one list of skinned windows serve the whole process; every entry
// runs on the user-interface thread.
#include "platform/skin/SkinExports.h"

#include "platform/skin/SkinnedWindows.h"
#include "platform/skin/SkinTheme.h"
#include "support/Log.h"

namespace {

CSkinTheme g_theme;
CSkinnedWindows g_windows(g_theme);

// The client's bitmap names live in this section of skin.ini.
const char kBitmapSection[] = "BitmapResource";

int LoadTheme(const char* pszSkinIni, int nFlag)
{
    const int nLoaded = pszSkinIni ? g_theme.Load(pszSkinIni) : 0;
    if (nFlag)
        g_windows.RepaintAll();
    return nLoaded;
}

} // namespace

extern "C" {

int WINAPI SkinLoad(const char* pszSkinIni, int nFlag)
{
    return LoadTheme(pszSkinIni, nFlag);
}

void WINAPI SkinUnload()
{
    g_windows.ReleaseAll();
    g_theme.Unload();
}

void WINAPI SkinChange(const char* pszSkinIni, int nFlag)
{
    LoadTheme(pszSkinIni, nFlag);
}

void WINAPI SkinWindow(HWND hWnd, int nFlags)
{
    if (nFlags & SKIN_WINDOW_BACKGROUND)
        g_windows.Skin(hWnd, SKIN_SURFACE_FRAME);
}

void WINAPI SkinWindowHiding(HWND hWnd)
{
    g_windows.Release(hWnd);
}

HBITMAP WINAPI skinppGetBitmapRes(const char* pszName)
{
    return pszName ? g_theme.GetBitmap(kBitmapSection, pszName) : nullptr;
}

void WINAPI skinppSetDialogEraseBkgnd(HWND hWnd, int bErase)
{
    if (bErase)
        g_windows.Skin(hWnd, SKIN_SURFACE_DIALOG);
    else
        g_windows.Release(hWnd);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD dwReason, LPVOID)
{
    // The library's own daily log in the program folder, lcSkin<date>.log.
    if (dwReason == DLL_PROCESS_ATTACH)
        ZkmLogInit("lcSkin", 0);
    return TRUE;
}

}  // extern "C"
