// CSkinManager: the client's skins. It finds the skins installed under the
// program folder ("skins\<name>\skin.ini", a skin named by the full path of
// its skin.ini), keeps the chosen one in the program ini ([SKIN] Path),
// loads and unloads it in the skinning library, offers the skin menu and
// reads every value the client's windows take from the current skin.ini.
//
// The skin ini keys and their defaults:
//   [SKIN] Name                       text, "方案"
//   [BitmapResource] DlgBarBKLeftWidth int 0; any other key a bitmap file
//   [JPGResource] any key             a picture file
//   [FRAMECOLOR] LeftIn LeftOut RightIn RightOut   "r g b" colours
//   [DLGBAR] AdvertLeft 3, AdvertTop 3, BTNWidth 0, BTNHeight 0
//   [SPLITTER] VerWidth 8, HorHeight 6
//   [CommColors] WaitBarfg, WaitBarbg  colours (read by the wait dialog)
// File values name files inside the skin folder; one that leaves it is
// refused with a log line and gives the folder alone, as a missing value.
#pragma once

#include "platform/mfc/core/MfcCore.h"

#include <windows.h>

#include <vector>

class CIconMenu;
class CWnd;

// Commands of the skin menu: skin n is SKIN_MENU_FIRST + n.
const UINT SKIN_MENU_MORE = 20000;
const UINT SKIN_MENU_FIRST = 20001;
const int SKIN_MENU_MAX_SKINS = 64;
const UINT IDR_SKIN_MENU = 131;
const UINT ID_SKIN_MENU_RESOURCE_MORE = 32781;

// The frame colours' defaults, in the order of GetFrameColors.
const COLORREF SKIN_FRAME_LEFT_IN = RGB(0, 0, 0);
const COLORREF SKIN_FRAME_LEFT_OUT = RGB(128, 128, 128);
const COLORREF SKIN_FRAME_RIGHT_IN = RGB(212, 208, 200);
const COLORREF SKIN_FRAME_RIGHT_OUT = RGB(255, 255, 255);

// The skin numbers 0..nSkins-1 in the order the skin menu lists them.
std::vector<int> SkinMenuOrder(int nSkins);

class CSkinManager {
public:
    CSkinManager() = default;
    virtual ~CSkinManager() = default;

    // The program folder (with its trailing backslash) and the program ini;
    // set by the application before LoadSkin.
    void SetProgramFiles(const char* pszProgramDir, const char* pszIniFile);

    // The stored skin, else the default skin1 (then stored), is loaded in the
    // library: its answer, or 0 when there is no skin.
    virtual int LoadSkin();
    virtual void UnloadSkin();
    // Numbers the skins found under the skins folder from 0, in the file
    // system's order; folders without a skin.ini take no number. Numbers
    // above those found keep their earlier skins.
    virtual void EnumSkins();
    // The skin becomes the current one and is stored in the program ini.
    virtual void SetSkinPath(const char* pszSkinIni);
    virtual BOOL IsSkinLoaded();
    // Both ignore case.
    virtual BOOL IsCurrentSkin(const char* pszSkinIni);
    virtual int GetCurrentSkinID();
    // Tracks the skin menu (an icon menu) at the screen point; the command
    // chosen, 0 for none.
    virtual int ShowSkinMenu(int x, int y, CWnd* pOwner);
    virtual CString GetSkinPath();
    // Drive and folder of the current skin, with the trailing backslash.
    virtual CString GetSkinFolder();
    // The skin folder followed by the key's file; the folder alone without one.
    virtual CString GetJpgResource(const char* pszKey);
    virtual CString GetBitmapResource(const char* pszKey);
    virtual CString GetSkinName(const char* pszSkinIni);
    // "skin.ico" of that skin's folder; null when missing. The caller owns it.
    virtual HICON LoadSkinIcon(const char* pszSkinIni);
    virtual COLORREF GetColor(const char* pszSection, const char* pszKey, COLORREF crDefault);
    virtual int GetDlgBarBkLeftWidth();
    virtual int GetAdvertLeft();
    virtual int GetAdvertTop();
    virtual int GetBtnWidth();
    virtual int GetBtnHeight();
    virtual int GetSplitterVerWidth();
    virtual int GetSplitterHorHeight();
    // LeftIn, LeftOut, RightIn, RightOut into the four colours.
    virtual void GetFrameColors(COLORREF* pColors);

    // The skin.ini of skin number nSkin; FALSE when there is no such skin.
    BOOL LookupSkin(int nSkin, CString& strSkinIni) const;
    // The skin chosen in the menu, applied once the frame has been minimised.
    void SetPendingPath(const char* pszSkinIni) { m_strPendingSkin = pszSkinIni; }
    const CString& GetPendingPath() const { return m_strPendingSkin; }
    // Fills the skin menu's popup: one item per skin (up to 64, in the order
    // of SkinMenuOrder, the current one checked), a separator, then
    // "更多皮肤...".
    void FillSkinMenu(CIconMenu& popup);

protected:
    // [section] key of the current skin.ini, nDefault when missing.
    int GetSkinInt(const char* pszSection, const char* pszKey, int nDefault);

private:
    CString GetResourceFile(const char* pszSection, const char* pszKey);

    CString m_strProgramDir;
    CString m_strIniFile;
    CString m_strCurrentSkin;   // full path of the current skin.ini; empty: none
    CStringArray m_skins;       // skin number -> its skin.ini
    CString m_strPendingSkin;
};
