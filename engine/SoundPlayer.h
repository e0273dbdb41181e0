#pragma once
// CSoundPlayer: the engine's sound effects and its one looping music file.
//
// Effects go through the optional audio library when it is loaded (InitBass),
// otherwise through the system's wave playback, which does not stop an effect
// that is playing. The mute switch silences effects only. Music is played by
// MCI command strings and looped by asking its mode once every poll period
// of PollMusic calls: when it has stopped it is rewound and played again.

#include "engine/EngineSupport.h"
#include "engine/ResourceManager.h"
#include "platform/mfc/core/CString.h"

#include <cstdint>

class CSoundPlayer
{
public:
    explicit CSoundPlayer(ResourceManager& resources = ResourceManager::Instance());
    // Closes the music and stops using the library.
    ~CSoundPlayer();
    CSoundPlayer(const CSoundPlayer&) = delete;
    CSoundPlayer& operator=(const CSoundPlayer&) = delete;

    // The folder of PlayFile and SetMusicFile, ending in a backslash.
    void SetSoundFolder(const char* pszFolder) { m_strSoundFolder = pszFolder; }
    void InitBass();
    void DisableBass() { m_bLibraryPresent = 0; }
    void SetMute(int bMute) { m_bMute = bMute; }
    int IsMuted() const { return m_bMute; }

    // Samples of the library, cached by the resource manager; 0 without it.
    uint32_t GetSample(const char* pszPath);
    uint32_t GetResourceSample(int nId, const char* pszType);
    void PlaySample(uint32_t nSample);

    // Effects: a full path, a name in the sound folder, a program resource.
    void PlayName(const char* pszPath);
    void PlayFile(const char* pszName);
    void PlayResource(int nId, const char* pszType);

    // Music: a file of the sound folder, opened under its short path.
    void SetMusicFile(const char* pszName);
    void OpenMusic();
    void PlayMusic();
    void CloseMusic();
    void RewindMusic();
    // Called at every tick of the engine timer.
    void PollMusic();
    int IsMusicOpened() const { return m_bMusicOpened; }

private:
    // Sends the command for the music device: verb + path + tail.
    uint32_t SendMusicCommand(const char* pszVerb, const char* pszTail);

    ResourceManager& m_resources;
    char m_szAnswer[ENGINE_MAX_PATH];
    int m_bMusicOpened;
    int m_bMusicPlaying;
    int m_bMusicLooping;
    int m_nVolume;
    int m_nPollPeriod;
    int m_nPollCountdown;
    uint32_t m_nLastStatus;
    int m_bMute;
    CString m_strMusicPath;  // also the MCI device name
    CString m_strSoundFolder;
    int m_bLibraryPresent;
};
