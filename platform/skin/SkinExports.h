// The entries of the skinning library lcSkin.dll as its clients call them:
// five by ordinal, two by name. Texts are GBK; a skin is named by the full
// path of its skin.ini.
#pragma once

#include <windows.h>

const char* const SKIN_LIBRARY_FILE = "lcSkin.dll";

// Loads the skin (flag 1: repaints the windows already skinned); 1 when the
// skin.ini exists, else 0 and no skin.
const WORD SKIN_ORDINAL_LOAD = 3;
typedef int(WINAPI* SkinLoadProc)(const char* pszSkinIni, int nFlag);
// Releases the skin and every window it paints.
const WORD SKIN_ORDINAL_UNLOAD = 2;
typedef void(WINAPI* SkinUnloadProc)();
// Switches to another skin (flag 1: repaints the skinned windows at once).
const WORD SKIN_ORDINAL_CHANGE = 5;
typedef void(WINAPI* SkinChangeProc)(const char* pszSkinIni, int nFlag);
// Skins a top-level window; SKIN_WINDOW_BACKGROUND paints its client
// background from the skin.
const WORD SKIN_ORDINAL_SKIN_WINDOW = 12;
const int SKIN_WINDOW_BACKGROUND = 0x80;
typedef void(WINAPI* SkinWindowProc)(HWND hWnd, int nFlags);
// The window is about to be hidden: the skin stops painting it.
const WORD SKIN_ORDINAL_WINDOW_HIDING = 39;
typedef void(WINAPI* SkinWindowHidingProc)(HWND hWnd);

// The bitmap the skin names under [BitmapResource] name, null when none; the
// skin keeps it until it is switched or unloaded.
const char* const SKIN_GET_BITMAP_RES = "skinppGetBitmapRes";
typedef HBITMAP(WINAPI* SkinGetBitmapResProc)(const char* pszName);
// bErase nonzero: the skin paints the dialog's background; 0: no longer.
const char* const SKIN_SET_DIALOG_ERASE_BKGND = "skinppSetDialogEraseBkgnd";
typedef void(WINAPI* SkinSetDialogEraseBkgndProc)(HWND hWnd, int bErase);
