/*
 * Holds the one loaded skin and paints window backgrounds from it. Load reads the surface colours
 * at once, while GetBitmap reads a bitmap file on its first request and serves later requests from
 * m_bitmaps. The map owns those handles until Unload deletes them, so callers must not delete a
 * bitmap or use it after a change of skin. A non-empty m_strSkinIni is what marks a skin as
 * loaded.
 */
#include "platform/skin/SkinTheme.h"

#include "platform/mfc/win/TextConv.h"
#include "support/FileUtil.h"
#include "support/Log.h"
#include "support/StringUtil.h"
#include "support/win/GdiUtil.h"
#include "support/win/ProfileUtil.h"

#include <cctype>

namespace {

const char kWindowSection[] = "WINDOW";

struct SurfaceKeys {
    const char* pszBitmap;
    const char* pszColour;
    COLORREF crDefault;
};

// Indexed by SkinSurface, so the rows must stay in the order of the enum.
const SurfaceKeys kSurfaces[] = {
    {"FrameBK", "FrameColor", RGB(212, 208, 200)},
    {"DialogBK", "DialogColor", RGB(212, 208, 200)},
};

// "WINDOW" and "FrameBK" give "window/framebk", so spellings that differ only in case share one
// bitmap.
std::string CacheKey(const char* pszSection, const char* pszKey)
{
    std::string key = std::string(pszSection) + "/" + pszKey;
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

} // namespace

int CSkinTheme::Load(const char* pszSkinIni)
{
    // Comes before the path is checked, so a refused skin leaves none loaded instead of the
    // previous one.
    Unload();
    char folder[MAX_PATH];
    if (!PathExists(pszSkinIni, 0) || !SplitPathParts(pszSkinIni, PATH_DRIVE | PATH_DIR, folder)) {
        ZkmLog("skin refused: %s is no skin.ini", pszSkinIni);
        return 0;
    }
    m_strSkinIni = pszSkinIni;
    m_strFolder = folder;
    for (int surface : {SKIN_SURFACE_FRAME, SKIN_SURFACE_DIALOG}) {
        const SurfaceKeys& keys = kSurfaces[surface];
        const CString colour = ReadProfileText(m_strSkinIni, kWindowSection, keys.pszColour, "", 64);
        m_crSurfaces[surface] = ParseRGB(colour, keys.crDefault);
    }
    return 1;
}

void CSkinTheme::Unload()
{
    for (auto& entry : m_bitmaps)
        if (entry.second)
            DeleteObject(entry.second);
    m_bitmaps.clear();
    m_strSkinIni.Empty();
    m_strFolder.Empty();
}

HBITMAP CSkinTheme::GetBitmap(const char* pszSection, const char* pszKey)
{
    if (!IsLoaded())
        return nullptr;
    const std::string key = CacheKey(pszSection, pszKey);
    auto found = m_bitmaps.find(key);
    // A failed load is stored as null too, so a missing file is tried and logged once per skin,
    // not at every repaint.
    if (found == m_bitmaps.end())
        found = m_bitmaps.emplace(key, LoadBitmapFile(pszSection, pszKey)).first;
    return found->second;
}

HBITMAP CSkinTheme::LoadBitmapFile(const char* pszSection, const char* pszKey) const
{
    CString value = ReadProfileText(m_strSkinIni, pszSection, pszKey, "", MAX_PATH - 1);
    char relative[MAX_PATH];
    CopyStringN(relative, value, -1);
    TrimSpaces(relative);
    char path[MAX_PATH];
    if (!relative[0] || !JoinInsidePath(m_strFolder, relative, path))
        return nullptr;
    HANDLE bitmap = LoadImageW(nullptr, GbkToWide(path).c_str(), IMAGE_BITMAP, 0, 0,
                               LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    if (!bitmap)
        ZkmLog("skin bitmap %s cannot be loaded", path);
    return static_cast<HBITMAP>(bitmap);
}

void CSkinTheme::PaintBackground(HDC dc, const RECT& rect, SkinSurface surface)
{
    const SurfaceKeys& keys = kSurfaces[surface];
    // Unload leaves m_crSurfaces as it was, so without a skin the default colour has to be chosen
    // here.
    const COLORREF colour = IsLoaded() ? m_crSurfaces[surface] : keys.crDefault;
    TileBitmap(dc, rect, GetBitmap(kWindowSection, keys.pszBitmap), colour);
}
