#include "engine/SoundPlayer.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

const char kWaveName[] = "SoundPlayerWinTest.wav";

// A fifth of a second of 8 kHz, 8-bit mono square wave, in the program folder.
void WriteWave()
{
    const uint32_t nSamples = 1600;
    std::string strWave(44 + nSamples, '\0');
    auto put32 = [&](int nAt, uint32_t v) { memcpy(&strWave[nAt], &v, 4); };
    auto put16 = [&](int nAt, uint16_t v) { memcpy(&strWave[nAt], &v, 2); };
    memcpy(&strWave[0], "RIFF", 4);
    put32(4, 36 + nSamples);
    memcpy(&strWave[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, WAVE_FORMAT_PCM);
    put16(22, 1);
    put32(24, 8000);
    put32(28, 8000);
    put16(32, 1);
    put16(34, 8);
    memcpy(&strWave[36], "data", 4);
    put32(40, nSamples);
    for (uint32_t i = 0; i < nSamples; ++i)
        strWave[44 + i] = static_cast<char>(i % 20 < 10 ? 0xC0 : 0x40);
    std::ofstream(MakeExePath(kWaveName), std::ios::binary) << strWave;
}

// The file the test device plays into, seen through Wine's Z: drive.
std::string SoundFilePath()
{
    const char* pszUnix = getenv("VMBQ_SOUND_FILE");
    std::string strPath = pszUnix ? std::string("Z:") + pszUnix : std::string();
    for (char& c : strPath)
        if (c == '/')
            c = '\\';
    return strPath;
}

long FileSize(const std::string& strPath)
{
    WIN32_FILE_ATTRIBUTE_DATA info;
    return GetFileAttributesExA(strPath.c_str(), GetFileExInfoStandard, &info) ? long(info.nFileSizeLow) : 0;
}

bool NoSoundDevice()
{
    return getenv("VMBQ_NO_SOUND_DEVICE") != nullptr;
}

// Waits up to five seconds for the test device to have played a whole wave.
bool WavePlayed(const std::string& strSoundFile)
{
    for (int i = 0; i < 100 && FileSize(strSoundFile) < 1600; ++i)
        Sleep(50);
    return FileSize(strSoundFile) >= 1600;
}

// A player of the program folder's sounds, on the system's services.
class SoundPlayerWin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (NoSoundDevice())
            GTEST_SKIP() << "needs the test wave device";
        ASSERT_EQ(waveOutGetNumDevs(), 1u);
        WriteWave();
        m_strSoundFile = SoundFilePath();
        ASSERT_FALSE(m_strSoundFile.empty());
        DeleteFileA(m_strSoundFile.c_str());
        m_player.InitBass();  // there is no audio library in the program folder
        m_player.SetSoundFolder(GetExeFolder());
    }

    std::string m_strSoundFile;
    CSoundPlayer m_player;
};

} // namespace

TEST_F(SoundPlayerWin, EffectsWithoutTheLibraryReachTheWaveDevice)
{
    EXPECT_EQ(ResourceManager::Instance().GetFlags(), 0u);
    m_player.PlayFile(kWaveName);
    EXPECT_TRUE(WavePlayed(m_strSoundFile));
}

TEST_F(SoundPlayerWin, MusicIsPlayedAgainAfterItStopped)
{
    m_player.SetMusicFile(kWaveName);
    ASSERT_TRUE(m_player.IsMusicOpened());
    m_player.PlayMusic();
    ASSERT_TRUE(WavePlayed(m_strSoundFile));
    Sleep(300);  // the wave lasts 200 ms: the music has stopped now
    DeleteFileA(m_strSoundFile.c_str());
    for (int i = 0; i < 100; ++i)
        m_player.PollMusic();
    Sleep(300);
    EXPECT_EQ(FileSize(m_strSoundFile), 0);  // no status check yet
    m_player.PollMusic();
    EXPECT_TRUE(WavePlayed(m_strSoundFile));
    m_player.CloseMusic();
    EXPECT_FALSE(m_player.IsMusicOpened());
}

// Run by the test "engine_no_sound", with no sound device on the machine:
// the effects and the music loop go on without sound and without harm.
TEST(NoSoundDevice, EffectsAndMusicFailQuietly)
{
    if (!NoSoundDevice())
        GTEST_SKIP() << "needs a machine without sound devices";
    ASSERT_EQ(waveOutGetNumDevs(), 0u);
    WriteWave();
    CSoundPlayer player;
    player.InitBass();
    player.SetSoundFolder(GetExeFolder());
    player.PlayFile(kWaveName);
    player.PlayResource(29010, "sound");
    player.SetMusicFile(kWaveName);
    player.PlayMusic();
    for (int i = 0; i < 202; ++i)
        player.PollMusic();
    EXPECT_TRUE(player.IsMusicOpened());  // MCI opens a wave file without a device
    player.CloseMusic();
    EXPECT_FALSE(player.IsMusicOpened());
}
