#pragma once
// CGameSkin: the game's skin manager, the framework's with the two settings
// of the button bar's layout.

#include "framework/SkinManager.h"

class CGameSkin : public CSkinManager {
public:
    // [DLGBAR] BTNTopOffset, default 0.
    int GetBtnTopOffset() { return GetSkinInt("DLGBAR", "BTNTopOffset", 0); }
    // [DLGBAR] BTNInterval, default 4.
    int GetBtnInterval() { return GetSkinInt("DLGBAR", "BTNInterval", 4); }
};
