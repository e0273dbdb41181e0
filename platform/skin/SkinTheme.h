// The skin the library has loaded: its skin.ini, its folder, and the bitmaps
// and colours it gives the windows. Bitmaps are loaded on first request and
// kept until the skin changes.
//
// The library's own keys (beside the client's [BitmapResource] names):
//   [WINDOW] FrameBK, DialogBK     bitmap files tiled over the background
//   [WINDOW] FrameColor, DialogColor   "r g b", where there is no bitmap
#pragma once

#include "platform/mfc/core/CString.h"

#include <windows.h>

#include <map>
#include <string>

enum SkinSurface { SKIN_SURFACE_FRAME, SKIN_SURFACE_DIALOG };

class CSkinTheme {
public:
    CSkinTheme() = default;
    ~CSkinTheme() { Unload(); }
    CSkinTheme(const CSkinTheme&) = delete;
    CSkinTheme& operator=(const CSkinTheme&) = delete;

    // 1 when the skin.ini exists (it becomes the skin), else 0 and no skin.
    int Load(const char* pszSkinIni);
    void Unload();
    BOOL IsLoaded() const { return !m_strSkinIni.IsEmpty(); }

    // The bitmap file named by [section] key in the skin folder; null when
    // there is none, it cannot be loaded or its path leaves the folder.
    HBITMAP GetBitmap(const char* pszSection, const char* pszKey);
    // Fills rect of dc with the surface's background.
    void PaintBackground(HDC dc, const RECT& rect, SkinSurface surface);

private:
    HBITMAP LoadBitmapFile(const char* pszSection, const char* pszKey) const;

    CString m_strSkinIni;
    CString m_strFolder;
    COLORREF m_crSurfaces[2] = {};  // read at load time
    std::map<std::string, HBITMAP> m_bitmaps;  // "section/key", lower case
};
