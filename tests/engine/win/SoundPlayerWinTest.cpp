#include "engine/SoundPlayer.h"
#include "tests/support/win/TestSound.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

const char kWaveName[] = "SoundPlayerWinTest.wav";

// A fifth of a second of square wave, in the program folder.
void WriteWave()
{
    std::ofstream(MakeExePath(kWaveName), std::ios::binary) << SquareWaveRiff(1600);
}

bool NoSoundDevice()
{
    return getenv("VMBQ_NO_SOUND_DEVICE") != nullptr;
}

// Waits up to five seconds for the test device to have played a whole wave.
bool WavePlayed(const std::string& strSoundFile)
{
    for (int i = 0; i < 100 && TestFileSize(strSoundFile) < 1600; ++i)
        Sleep(50);
    return TestFileSize(strSoundFile) >= 1600;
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
        m_strSoundFile = TestSoundFilePath();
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
    EXPECT_EQ(TestFileSize(m_strSoundFile), 0);  // no status check yet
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
