/*
 * Binds the skinning library at run time and forwards calls to it through function pointers. Get
 * is the only way to the object and runs Load, which tries just once per process; each pointer
 * that could not be filled stays null. Every forwarding method tests its own pointer, so a library
 * lacking some entries still serves the others.
 */
#include "framework/SkinLibrary.h"

#include "platform/mfc/win/TextConv.h"
#include "support/FileUtil.h"
#include "support/Log.h"

#include <cstring>

namespace {

// The entry as its type; null (logged) when the library lacks it.
template <class Proc>
void TakeEntry(HMODULE hModule, const char* pszEntry, const char* pszWhat, Proc& pfn)
{
    // pszEntry may be an ordinal packed into a pointer, which cannot be printed; pszWhat is the
    // readable form for the log.
    pfn = reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(hModule, pszEntry)));
    if (!pfn)
        ZkmLog("%s has no entry %s", SKIN_LIBRARY_FILE, pszWhat);
}

template <class Proc>
void TakeOrdinal(HMODULE hModule, WORD nOrdinal, Proc& pfn)
{
    // The longest text is #65535, 7 bytes with its NUL.
    char what[16];
    wsprintfA(what, "#%u", nOrdinal);
    TakeEntry(hModule, MAKEINTRESOURCEA(nOrdinal), what, pfn);
}

} // namespace

CSkinLibrary& CSkinLibrary::Get()
{
    static CSkinLibrary s_library;
    s_library.Load();
    return s_library;
}

void CSkinLibrary::Load()
{
    if (m_bTried)
        return;
    // Set before the attempt, so a failed load is neither repeated nor logged again on later
    // calls.
    m_bTried = true;
    // A full path: the library is never searched for elsewhere.
    char path[MAX_PATH];
    HMODULE hModule = nullptr;
    // The strict comparison leaves a byte for the NUL. The file name is appended directly, so the
    // folder must end with a backslash.
    if (GetExeDir(path) && std::strlen(path) + std::strlen(SKIN_LIBRARY_FILE) < MAX_PATH) {
        std::strcat(path, SKIN_LIBRARY_FILE);
        hModule = LoadLibraryW(GbkToWide(path).c_str());
    }
    if (!hModule) {
        ZkmLog("%s cannot be loaded: the windows stay unskinned", SKIN_LIBRARY_FILE);
        return;
    }
    // The module handle is not kept and the library is never freed, so these pointers stay valid
    // until the process ends.
    TakeOrdinal(hModule, SKIN_ORDINAL_LOAD, m_pfnLoad);
    TakeOrdinal(hModule, SKIN_ORDINAL_UNLOAD, m_pfnUnload);
    TakeOrdinal(hModule, SKIN_ORDINAL_CHANGE, m_pfnChange);
    TakeOrdinal(hModule, SKIN_ORDINAL_SKIN_WINDOW, m_pfnSkinWindow);
    TakeOrdinal(hModule, SKIN_ORDINAL_WINDOW_HIDING, m_pfnWindowHiding);
    TakeEntry(hModule, SKIN_GET_BITMAP_RES, SKIN_GET_BITMAP_RES, m_pfnGetBitmapRes);
    TakeEntry(hModule, SKIN_SET_DIALOG_ERASE_BKGND, SKIN_SET_DIALOG_ERASE_BKGND, m_pfnSetDialogEraseBkgnd);
}

int CSkinLibrary::LoadSkin(const char* pszSkinIni, int nFlag)
{
    // A 0 can come from the library itself or from its absence; the caller cannot tell them apart.
    return m_pfnLoad ? m_pfnLoad(pszSkinIni, nFlag) : 0;
}

void CSkinLibrary::UnloadSkin()
{
    if (m_pfnUnload)
        m_pfnUnload();
}

void CSkinLibrary::ChangeSkin(const char* pszSkinIni, int nFlag)
{
    if (m_pfnChange)
        m_pfnChange(pszSkinIni, nFlag);
}

void CSkinLibrary::SkinWindow(HWND hWnd, int nFlags)
{
    if (m_pfnSkinWindow)
        m_pfnSkinWindow(hWnd, nFlags);
}

void CSkinLibrary::WindowHiding(HWND hWnd)
{
    if (m_pfnWindowHiding)
        m_pfnWindowHiding(hWnd);
}

HBITMAP CSkinLibrary::GetBitmapRes(const char* pszName)
{
    return m_pfnGetBitmapRes ? m_pfnGetBitmapRes(pszName) : nullptr;
}

void CSkinLibrary::SetDialogEraseBkgnd(HWND hWnd, int bErase)
{
    if (m_pfnSetDialogEraseBkgnd)
        m_pfnSetDialogEraseBkgnd(hWnd, bErase);
}
