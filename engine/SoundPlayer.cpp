/*
 * Plays effects through library samples or the system's wave playback, and drives one music file
 * with MCI command strings. An effect passes the mute test, then m_bLibraryPresent chooses the
 * route. Music goes through SetMusicFile and then PlayMusic; m_bMusicOpened guards playing and
 * closing, and looping depends on regular PollMusic calls.
 */
#include "engine/SoundPlayer.h"

#include <cstring>

CSoundPlayer::CSoundPlayer(ResourceManager& resources)
    : m_resources(resources), m_szAnswer(), m_bMusicOpened(0), m_bMusicPlaying(0), m_bMusicLooping(0),
      m_nVolume(50), m_nPollPeriod(100), m_nPollCountdown(0), m_nLastStatus(0), m_bMute(0),
      m_bLibraryPresent(0)
{
}

CSoundPlayer::~CSoundPlayer()
{
    CloseMusic();
    m_bLibraryPresent = 0;
}

void CSoundPlayer::InitBass()
{
    if (m_resources.LoadBass())
        m_bLibraryPresent = 1;
}

// ---------------------------------------------------------------------------
// Effects

uint32_t CSoundPlayer::GetSample(const char* pszPath)
{
    if (!m_bLibraryPresent)
        return 0;
    // A result of 0 means the sample is not cached yet, so it is loaded now.
    uint32_t nSample = m_resources.FindSample(pszPath);
    return nSample ? nSample : m_resources.LoadSample(pszPath);
}

uint32_t CSoundPlayer::GetResourceSample(int nId, const char* pszType)
{
    if (!m_bLibraryPresent)
        return 0;
    CString strKey;
    // The key holds both id and type, so equal ids of different types stay apart: id 12 of type
    // "WAVE" gives "系统音效12WAVE.sound".
    strKey.Format("系统音效%d%s%s", nId, pszType, ".sound");
    uint32_t nSample = m_resources.FindSample(strKey);
    return nSample ? nSample : m_resources.LoadResourceSample(nId, strKey, pszType);
}

void CSoundPlayer::PlaySample(uint32_t nSample)
{
    if (nSample)
        m_resources.GetSoundLibrary().PlaySample(nSample, m_nVolume);
}

void CSoundPlayer::PlayName(const char* pszPath)
{
    // Tested before the sample is fetched, so a muted effect loads nothing.
    if (m_bMute)
        return;
    if (m_bLibraryPresent)
        PlaySample(GetSample(pszPath));
    else
        m_resources.GetSoundSystem().PlayWaveFile(pszPath);
}

void CSoundPlayer::PlayFile(const char* pszName)
{
    PlayName(m_strSoundFolder + pszName);
}

void CSoundPlayer::PlayResource(int nId, const char* pszType)
{
    if (m_bMute)
        return;
    if (m_bLibraryPresent)
        PlaySample(GetResourceSample(nId, pszType));
    else
        m_resources.GetSoundSystem().PlayWaveResource(nId);
}

// ---------------------------------------------------------------------------
// Music

uint32_t CSoundPlayer::SendMusicCommand(const char* pszVerb, const char* pszTail)
{
    CString strCommand = CString(pszVerb) + m_strMusicPath + pszTail;
    // Emptied first so that a command that is refused below cannot leave an earlier "stopped" for
    // PollMusic to read.
    m_szAnswer[0] = '\0';
    if (strCommand.GetLength() >= ENGINE_MAX_PATH)
    {
        // A command that does not fit with its terminator is not sent; the nonzero result reads as
        // an MCI error to the callers.
        WriteGameLog("音乐命令过长:%s", strCommand.GetString());
        return 1;
    }
    return m_resources.GetSoundSystem().SendMci(strCommand, m_szAnswer, sizeof(m_szAnswer));
}

void CSoundPlayer::SetMusicFile(const char* pszName)
{
    // Must come before the path changes, because the close command names the device by
    // m_strMusicPath.
    CloseMusic();
    const CString strPath = m_strSoundFolder + pszName;
    // MCI splits a command at blanks, so a long path containing one would be cut apart; the short
    // form normally has none.
    m_strMusicPath = m_resources.GetSoundSystem().ShortPath(strPath);
    if (m_strMusicPath.IsEmpty())
    {
        WriteGameLog("音乐文件%s不存在!", strPath.GetString());
        return;
    }
    OpenMusic();
}

void CSoundPlayer::OpenMusic()
{
    if (m_bMusicOpened || m_strMusicPath.IsEmpty())
        return;
    if (SendMusicCommand("open ", "") != 0)
    {
        WriteGameLog("音乐文件%s打开失败!", m_strMusicPath.GetString());
        return;
    }
    SendMusicCommand("status ", " length");
    m_bMusicOpened = 1;
}

void CSoundPlayer::PlayMusic()
{
    if (!m_bMusicOpened)
        return;
    SendMusicCommand("play ", "");
    m_bMusicPlaying = 1;
    m_bMusicLooping = 1;
    m_nPollCountdown = m_nPollPeriod;
}

void CSoundPlayer::CloseMusic()
{
    if (!m_bMusicOpened)
        return;
    SendMusicCommand("close ", "");
    m_bMusicOpened = 0;
    m_bMusicPlaying = 0;
    m_bMusicLooping = 0;
}

void CSoundPlayer::RewindMusic()
{
    SendMusicCommand("seek ", " to start");
}

void CSoundPlayer::PollMusic()
{
    if (!m_bMusicPlaying || !m_bMusicLooping)
        return;
    // With a period of 100, the 100 calls after PlayMusic only count down and the 101st asks for
    // the mode.
    if (m_nPollCountdown > 0)
    {
        --m_nPollCountdown;
        return;
    }
    m_nPollCountdown = m_nPollPeriod;
    m_nLastStatus = SendMusicCommand("status ", " mode");
    if (strcmp(m_szAnswer, "stopped") == 0)
    {
        m_bMusicPlaying = 0;
        // The position is still at the end after a stop, so playing without the rewind would have
        // nothing left to play. PlayMusic then sets the playing flag again and restarts the
        // countdown.
        RewindMusic();
        PlayMusic();
    }
}
