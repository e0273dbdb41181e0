/*
 * Reads and writes the settings as integers in one section of an ini file through the Windows
 * profile functions. The GBK path is widened first because the wide versions of those functions
 * are used.
 */
#include "game/GameSetFile.h"

#include "platform/mfc/win/TextConv.h"

#include <string>

#include <windows.h>

namespace {

const wchar_t kSection[] = L"GAMESET";

int ReadKey(const std::wstring& file, const wchar_t* pszKey, int nDefault)
{
    // The default applies when the file, section or key is missing.
    return static_cast<int>(::GetPrivateProfileIntW(kSection, pszKey, nDefault, file.c_str()));
}

BOOL WriteKey(const std::wstring& file, const wchar_t* pszKey, int nValue)
{
    return ::WritePrivateProfileStringW(kSection, pszKey, std::to_wstring(nValue).c_str(), file.c_str());
}

}  // namespace

GameSettings CGameSetFile::Load(const char* pszIniFile)
{
    const std::wstring file = GbkToWide(pszIniFile);
    GameSettings settings;
    settings.nSoundEffect = ReadKey(file, L"SoundEffect", 1);
    settings.nMusic = ReadKey(file, L"Music", 0);
    settings.nMusicCount = ReadKey(file, L"MusicCount", 0);
    settings.nRejectKanPaiAsk = ReadKey(file, L"RejectKanPaiAsk", 0);
    settings.nPuTongHua = ReadKey(file, L"PuTongHua", 0);
    return settings;
}

int CGameSetFile::Save(const char* pszIniFile, const GameSettings& settings)
{
    const std::wstring file = GbkToWide(pszIniFile);
    // The results are joined with & and not &&, so one failed write does not keep the other keys
    // from being written.
    const BOOL bWritten = WriteKey(file, L"SoundEffect", settings.nSoundEffect) &
                          WriteKey(file, L"Music", settings.nMusic) &
                          WriteKey(file, L"RejectKanPaiAsk", settings.nRejectKanPaiAsk) &
                          WriteKey(file, L"PuTongHua", settings.nPuTongHua);
    return bWritten ? 1 : 0;
}
