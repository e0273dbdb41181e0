// CSkinLibrary: the client's side of the skinning library lcSkin.dll, taken
// from the program folder on first use and kept for the life of the process.
// Without the library (or without one of its entries) the calls do nothing
// and answer 0 or null, and the client runs unskinned; that is logged once.
#pragma once

#include "platform/skin/SkinExports.h"

class CSkinLibrary {
public:
    // The process's one library.
    static CSkinLibrary& Get();

    // The library's answer, 0 without the library.
    int LoadSkin(const char* pszSkinIni, int nFlag);
    void UnloadSkin();
    void ChangeSkin(const char* pszSkinIni, int nFlag);
    void SkinWindow(HWND hWnd, int nFlags);
    void WindowHiding(HWND hWnd);
    HBITMAP GetBitmapRes(const char* pszName);
    void SetDialogEraseBkgnd(HWND hWnd, int bErase);

private:
    CSkinLibrary() = default;
    void Load();

    bool m_bTried = false;
    SkinLoadProc m_pfnLoad = nullptr;
    SkinUnloadProc m_pfnUnload = nullptr;
    SkinChangeProc m_pfnChange = nullptr;
    SkinWindowProc m_pfnSkinWindow = nullptr;
    SkinWindowHidingProc m_pfnWindowHiding = nullptr;
    SkinGetBitmapResProc m_pfnGetBitmapRes = nullptr;
    SkinSetDialogEraseBkgndProc m_pfnSetDialogEraseBkgnd = nullptr;
};
