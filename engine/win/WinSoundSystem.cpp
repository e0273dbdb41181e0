// The engine's sound services on Win32: the audio library from the program
// folder, resources of the program, wave playback and MCI of WinMM.

#include "engine/EngineSupport.h"
#include "engine/SoundSystem.h"
#include "platform/mfc/win/TextConv.h"
#include "support/win/WaveResource.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstring>
#include <string>

namespace {

BOOL CALLBACK FindMainWindow(HWND hWnd, LPARAM lParam)
{
    if (GetWindow(hWnd, GW_OWNER) || !IsWindowVisible(hWnd))
        return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
}

class CWinSound : public ISoundSystem
{
public:
    void* OpenLibrary(const char* pszFileName) override
    {
        if (!FileExistsInExeFolder(pszFileName))
            return nullptr;
        // By its full path: never a file of that name found elsewhere.
        return LoadLibraryW(GbkToWide(MakeExePath(pszFileName)).c_str());
    }

    void* FindLibraryEntry(void* hLibrary, const char* pszName) override
    {
        return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(hLibrary), pszName));
    }

    void CloseLibrary(void* hLibrary) override
    {
        FreeLibrary(static_cast<HMODULE>(hLibrary));
    }

    void* MainWindow() override
    {
        HWND hWnd = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindMainWindow, reinterpret_cast<LPARAM>(&hWnd));
        return hWnd;
    }

    const void* FindModuleResource(int nId, const char* pszType, uint32_t* pnSize) override
    {
        HMODULE hModule = GetModuleHandleW(nullptr);
        HRSRC hInfo = FindResourceW(hModule, MAKEINTRESOURCEW(nId), GbkToWide(pszType).c_str());
        HGLOBAL hResource = hInfo ? LoadResource(hModule, hInfo) : nullptr;
        const void* pData = hResource ? LockResource(hResource) : nullptr;
        *pnSize = pData ? SizeofResource(hModule, hInfo) : 0;
        return pData;
    }

    int PlayWaveFile(const char* pszPath) override
    {
        // By its short form where it has one: some wave playback (Wine's)
        // loses the characters of a path outside the system's code page.
        std::wstring strPath = GbkToWide(pszPath);
        wchar_t szShort[ENGINE_MAX_PATH];
        const DWORD nLen = GetShortPathNameW(strPath.c_str(), szShort, ENGINE_MAX_PATH);
        if (nLen > 0 && nLen < ENGINE_MAX_PATH)
            strPath = szShort;
        return sndPlaySoundW(strPath.c_str(), SND_FILENAME | SND_NOSTOP | SND_ASYNC) ? 1 : 0;
    }

    int PlayWaveResource(int nId) override
    {
        // The program's sounds are resources of type "sound", which the
        // system's own resource lookup (type "WAVE") would not find.
        return PlayResSoundEx(static_cast<UINT>(nId), SND_NOSTOP | SND_ASYNC) ? 1 : 0;
    }

    uint32_t SendMci(const char* pszCommand, char* pszAnswer, int nAnswerSize) override
    {
        wchar_t szAnswer[ENGINE_MAX_PATH] = L"";
        MCIERROR nError = mciSendStringW(GbkToWide(pszCommand).c_str(), szAnswer, ENGINE_MAX_PATH, nullptr);
        const CString strAnswer = WideToGbk(szAnswer);
        if (nAnswerSize > 0)
        {
            strncpy(pszAnswer, strAnswer, static_cast<size_t>(nAnswerSize) - 1);
            pszAnswer[nAnswerSize - 1] = '\0';
        }
        return nError;
    }

    CString ShortPath(const char* pszPath) override
    {
        const std::wstring strLong = GbkToWide(pszPath);
        wchar_t szShort[ENGINE_MAX_PATH];
        DWORD nLen = GetShortPathNameW(strLong.c_str(), szShort, ENGINE_MAX_PATH);
        if (nLen == 0 || nLen >= ENGINE_MAX_PATH)
            return CString();
        return WideToGbk(szShort);
    }
};

} // namespace

ISoundSystem& GetSystemSound()
{
    static CWinSound s_system;
    return s_system;
}
