/*
 * Keeps the current skin, the list of installed skins and the values read from the current skin's
 * ini file. SetProgramFiles must come first, since LoadSkin builds its paths from it; LoadSkin
 * then picks a skin, lists the folders and hands the choice to CSkinLibrary. The path of the
 * current skin is the shared state: empty means no skin, and then the getters for colours and
 * sizes work with the defaults their callers pass. A skin's index in the list also serves as its
 * menu command offset, whatever its place in the menu.
 */
#include "framework/SkinManager.h"

#include "controls/IconMenu.h"
#include "framework/SkinLibrary.h"
#include "platform/mfc/win/TextConv.h"
#include "support/FileUtil.h"
#include "support/Log.h"
#include "support/StringUtil.h"
#include "support/win/ProfileUtil.h"

#include <algorithm>
#include <numeric>
#include <vector>
#include <cstring>

namespace {

// Paths are joined by plain appending, so the folder carries its own backslash.
const char kSkinsFolder[] = "skins\\";
const char kSkinIniName[] = "skin.ini";
const char kDefaultSkin[] = "skin1\\skin.ini";
const char kDefaultSkinName[] = "方案";
const char kMoreSkins[] = "更多皮肤...";
const int kResourceFileMax = 257;
const int kSkinNameMax = 255;

// Folder and file joined, when they fit a path buffer.
BOOL JoinPath(const CString& strFolder, const char* pszFile, CString& strPath)
{
    // MAX_PATH is 260 and includes the NUL, so at most 259 bytes pass. On a refusal strPath is
    // left as it was.
    if (strFolder.GetLength() + static_cast<int>(std::strlen(pszFile)) >= MAX_PATH) {
        ZkmLog("path refused: %s%s does not fit a path buffer", strFolder.GetString(), pszFile);
        return FALSE;
    }
    strPath = strFolder + pszFile;
    return TRUE;
}

// Empty without a skin: an empty file name would make the profile
// functions read the system's own ini file.
CString TrimmedValue(const char* pszFile, const char* pszSection, const char* pszKey, int nMaxBytes)
{
    if (!*pszFile)
        return CString();
    CString value = ReadProfileText(pszFile, pszSection, pszKey, "", nMaxBytes);
    // Callers ask for at most MAX_PATH - 1 bytes, so the value and its NUL fit.
    char buffer[MAX_PATH];
    CopyStringN(buffer, value, -1);
    return TrimSpaces(buffer);
}

} // namespace

// The program folder must end with a backslash, because the skins folder name is appended to it
// directly.
void CSkinManager::SetProgramFiles(const char* pszProgramDir, const char* pszIniFile)
{
    m_strProgramDir = pszProgramDir;
    m_strIniFile = pszIniFile;
}

int CSkinManager::LoadSkin()
{
    // The stored path wins if its file still exists. Otherwise the default skin is taken and,
    // through SetSkinPath, also written to the ini file. If neither exists, the current path stays
    // as it was.
    const CString stored = ReadProfileText(m_strIniFile, "SKIN", "Path", "", MAX_PATH - 1);
    CString defaultSkin;
    if (!stored.IsEmpty() && PathExists(stored, 0))
        m_strCurrentSkin = stored;
    else if (JoinPath(m_strProgramDir + kSkinsFolder, kDefaultSkin, defaultSkin) && PathExists(defaultSkin, 0))
        SetSkinPath(defaultSkin);
    // Runs before the test for a current skin, so the menu can offer the installed skins even when
    // none was chosen.
    EnumSkins();
    if (m_strCurrentSkin.IsEmpty())
        return 0;
    // The path stays current even if the library answers 0, so colours and sizes still come from
    // that skin's ini file.
    return CSkinLibrary::Get().LoadSkin(m_strCurrentSkin, 1);
}

// Only the path in memory is emptied; the choice in the ini file remains, so a later LoadSkin
// finds it again. A second call does nothing.
void CSkinManager::UnloadSkin()
{
    if (m_strCurrentSkin.IsEmpty())
        return;
    CSkinLibrary::Get().UnloadSkin();
    m_strCurrentSkin.Empty();
}

void CSkinManager::EnumSkins()
{
    // Numbers are given from 0 over the list: a later enumeration overwrites
    // the numbers it finds again and leaves those above them as they were.
    int nNumber = 0;
    const CString skinsFolder = m_strProgramDir + kSkinsFolder;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(GbkToWide(skinsFolder + "*.*").c_str(), &entry);
    // There is no search handle to close here, and the list keeps what it had.
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const CString name = WideToGbk(entry.cFileName);
        // In a do-while loop continue goes to the condition, so FindNextFileW still moves on to
        // the next entry.
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == "." || name == "..")
            continue;
        CString skinIni;
        // A folder counts as a skin only if it holds a skin.ini; folders passed over use up no
        // number.
        if (!JoinPath(skinsFolder, name + "\\" + kSkinIniName, skinIni) || !PathExists(skinIni, 0))
            continue;
        // If the list had 5 skins and 3 are found now, numbers 0 to 2 are rewritten while 3 and 4
        // remain.
        if (nNumber < m_skins.GetSize())
            m_skins[nNumber] = skinIni;
        else
            m_skins.Add(skinIni);
        ++nNumber;
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

// Makes the skin current and remembers it, but does not load it into the library. If the write
// fails, the choice still holds for this run.
void CSkinManager::SetSkinPath(const char* pszSkinIni)
{
    m_strCurrentSkin = pszSkinIni;
    if (!WriteProfileText(m_strIniFile, "SKIN", "Path", pszSkinIni))
        ZkmLog("the skin choice cannot be written to %s", m_strIniFile.GetString());
}

BOOL CSkinManager::IsSkinLoaded()
{
    return !m_strCurrentSkin.IsEmpty();
}

// Windows file names ignore case, so the comparison does too. It compares texts: the same file
// written as a different path does not match.
BOOL CSkinManager::IsCurrentSkin(const char* pszSkinIni)
{
    return m_strCurrentSkin.CompareNoCase(pszSkinIni) == 0;
}

// Gives -1 when no skin is current, or when the current one is not in the list, such as a stored
// path outside the skins folder.
int CSkinManager::GetCurrentSkinID()
{
    for (int i = 0; i < static_cast<int>(m_skins.GetSize()); ++i)
        if (IsCurrentSkin(m_skins[i]))
            return i;
    return -1;
}

// Guards the index, since the number may come from a menu command; strSkinIni is unchanged when
// the answer is FALSE.
BOOL CSkinManager::LookupSkin(int nSkin, CString& strSkinIni) const
{
    if (nSkin < 0 || nSkin >= static_cast<int>(m_skins.GetSize()))
        return FALSE;
    strSkinIni = m_skins[nSkin];
    return TRUE;
}

std::vector<int> SkinMenuOrder(int nSkins)
{
    // The skins stand in the menu in the order of the client's skin map: its
    // buckets hold sixteen numbers each, and the menu shows the buckets from
    // the last to the first, each in ascending number.
    std::vector<int> order(static_cast<size_t>(std::max(nSkins, 0)));
    std::iota(order.begin(), order.end(), 0);
    // Skin 20 falls in bucket 20 / 16 = 1. There are 17 buckets, so skin 272 would be in bucket 0
    // again.
    const auto bucket = [](int n) { return (n / 16) % 17; };
    // A stable sort keeps the ascending numbers within a bucket. For 40 skins the order is 32 to
    // 39, 16 to 31, then 0 to 15.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return bucket(a) > bucket(b); });
    return order;
}

void CSkinManager::FillSkinMenu(CIconMenu& popup)
{
    // Only the first 64 skins have commands the frame answers.
    const int nSkins = std::min(static_cast<int>(m_skins.GetSize()), SKIN_MENU_MAX_SKINS);
    const std::vector<int> order = SkinMenuOrder(nSkins);
    for (int i = 0; i < nSkins; ++i) {
        const int nSkin = order[i];
        const UINT nCheck = IsCurrentSkin(m_skins[nSkin]) ? MF_CHECKED : MF_UNCHECKED;
        // The position follows the menu order, but the command is built from the skin number, so
        // subtracting SKIN_MENU_FIRST gives the index for LookupSkin.
        popup.InsertMenu(i, MF_BYPOSITION | MF_STRING | nCheck, SKIN_MENU_FIRST + nSkin, GetSkinName(m_skins[nSkin]));
    }
    if (nSkins > 0)
        popup.InsertMenu(nSkins, MF_BYPOSITION | MF_SEPARATOR);
    // The resource's own entry for more skins gives way to one with the command SKIN_MENU_MORE,
    // placed at the end.
    popup.RemoveMenu(ID_SKIN_MENU_RESOURCE_MORE, MF_BYCOMMAND);
    popup.AppendMenu(MF_STRING, SKIN_MENU_MORE, kMoreSkins);
}

int CSkinManager::ShowSkinMenu(int x, int y, CWnd* pOwner)
{
    CIconMenu menu;
    // The cast yields null if the resource has no submenu or it is not a CIconMenu, so both cases
    // end in the same refusal as a missing resource.
    CIconMenu* pPopup = menu.LoadMenu(IDR_SKIN_MENU) ? dynamic_cast<CIconMenu*>(menu.GetSubMenu(0)) : nullptr;
    if (!pPopup) {
        ZkmLog("the skin menu resource %u is missing", IDR_SKIN_MENU);
        return 0;
    }
    FillSkinMenu(*pPopup);
    // With TPM_RETURNCMD the chosen command is returned instead of being sent to the owner; 0
    // means the menu was closed without a choice.
    const int nCommand = pPopup->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, pOwner);
    // Destroys the submenu too, so pPopup must not be used after this.
    menu.DestroyMenu();
    return nCommand;
}

CString CSkinManager::GetSkinPath()
{
    return m_strCurrentSkin;
}

CString CSkinManager::GetSkinFolder()
{
    char folder[MAX_PATH];
    SplitPathParts(m_strCurrentSkin, PATH_DRIVE | PATH_DIR, folder);
    return folder;
}

// When the key is missing or its value cannot be joined to the skin folder, the folder alone is
// returned, so callers must expect a path that names no file.
CString CSkinManager::GetResourceFile(const char* pszSection, const char* pszKey)
{
    const CString folder = GetSkinFolder();
    const CString value = TrimmedValue(m_strCurrentSkin, pszSection, pszKey, kResourceFileMax);
    char path[MAX_PATH];
    if (value.IsEmpty() || !JoinInsidePath(folder, value, path))
        return folder;
    return path;
}

CString CSkinManager::GetJpgResource(const char* pszKey)
{
    return GetResourceFile("JPGResource", pszKey);
}

CString CSkinManager::GetBitmapResource(const char* pszKey)
{
    return GetResourceFile("BitmapResource", pszKey);
}

// Reads from the given ini file, not the current skin's, so the menu can name skins that are not
// loaded.
CString CSkinManager::GetSkinName(const char* pszSkinIni)
{
    return ReadProfileText(pszSkinIni, "SKIN", "Name", kDefaultSkinName, kSkinNameMax);
}

HICON CSkinManager::LoadSkinIcon(const char* pszSkinIni)
{
    char folder[MAX_PATH];
    CString iconFile;
    if (!SplitPathParts(pszSkinIni, PATH_DRIVE | PATH_DIR, folder) || !JoinPath(folder, "skin.ico", iconFile))
        return nullptr;
    // Size 0 without LR_DEFAULTSIZE keeps the icon's own size. The icon is not shared, so the
    // caller owns it and must free it with DestroyIcon.
    return static_cast<HICON>(LoadImageW(nullptr, GbkToWide(iconFile).c_str(), IMAGE_ICON, 0, 0,
                                         LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

COLORREF CSkinManager::GetColor(const char* pszSection, const char* pszKey, COLORREF crDefault)
{
    return ParseRGB(TrimmedValue(m_strCurrentSkin, pszSection, pszKey, MAX_PATH - 1), crDefault);
}

// Tests for a current skin itself, because it reads the ini file without going through
// TrimmedValue.
int CSkinManager::GetSkinInt(const char* pszSection, const char* pszKey, int nDefault)
{
    return m_strCurrentSkin.IsEmpty() ? nDefault
                                      : ReadProfileInt(m_strCurrentSkin, pszSection, pszKey, nDefault);
}

int CSkinManager::GetDlgBarBkLeftWidth()
{
    return GetSkinInt("BitmapResource", "DlgBarBKLeftWidth", 0);
}

int CSkinManager::GetAdvertLeft()
{
    return GetSkinInt("DLGBAR", "AdvertLeft", 3);
}

int CSkinManager::GetAdvertTop()
{
    return GetSkinInt("DLGBAR", "AdvertTop", 3);
}

int CSkinManager::GetBtnWidth()
{
    return GetSkinInt("DLGBAR", "BTNWidth", 0);
}

int CSkinManager::GetBtnHeight()
{
    return GetSkinInt("DLGBAR", "BTNHeight", 0);
}

// The splitter sizes default to 8 and 6, not 0, so the bars keep a thickness without a skin.
int CSkinManager::GetSplitterVerWidth()
{
    return GetSkinInt("SPLITTER", "VerWidth", 8);
}

int CSkinManager::GetSplitterHorHeight()
{
    return GetSkinInt("SPLITTER", "HorHeight", 6);
}

// pColors must have room for four values; callers rely on the order left in, left out, right in,
// right out. Each colour has its own default, so a skin may set only some.
void CSkinManager::GetFrameColors(COLORREF* pColors)
{
    pColors[0] = GetColor("FRAMECOLOR", "LeftIn", SKIN_FRAME_LEFT_IN);
    pColors[1] = GetColor("FRAMECOLOR", "LeftOut", SKIN_FRAME_LEFT_OUT);
    pColors[2] = GetColor("FRAMECOLOR", "RightIn", SKIN_FRAME_RIGHT_IN);
    pColors[3] = GetColor("FRAMECOLOR", "RightOut", SKIN_FRAME_RIGHT_OUT);
}
