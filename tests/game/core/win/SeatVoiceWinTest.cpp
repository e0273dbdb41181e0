#include "game/core/SeatVoice.h"

#include "engine/EngineSupport.h"
#include "game/core/VoiceNames.h"
#include "platform/mfc/win/TextConv.h"
#include "tests/support/win/TestSound.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const uint32_t kWaveSamples = 1600;  // a fifth of a second

// Writes the wave under a GBK path through the wide file functions.
bool WriteWave(const CString& strPath)
{
    FILE* pFile = _wfopen(GbkToWide(strPath).c_str(), L"wb");
    if (!pFile)
        return false;
    const std::string wave = SquareWaveRiff(kWaveSamples);
    const bool bWritten = fwrite(wave.data(), 1, wave.size(), pFile) == wave.size();
    return fclose(pFile) == 0 && bWritten;
}

bool WavePlayed(const std::string& strSoundFile)
{
    for (int i = 0; i < 100 && TestFileSize(strSoundFile) < long(kWaveSamples); ++i)
        Sleep(50);
    return TestFileSize(strSoundFile) >= long(kWaveSamples);
}

class CFirstVariant : public IRandomSource
{
public:
    int Below(int nBound) override { return nBound - 1; }  // always variant 1
};

}  // namespace

// The seat's voice reaches the machine's wave device from a folder and a
// file with Chinese names.
TEST(SeatVoiceWin, APengOfAFemaleDialectVoiceIsHeard)
{
    if (getenv("VMBQ_NO_SOUND_DEVICE"))
        GTEST_SKIP() << "needs the test wave device";
    ASSERT_EQ(waveOutGetNumDevs(), 1u);
    const CString strSoundFolder = CString(GetExeFolder()) + "SeatVoiceWinTest\\";
    const CString strVoiceFolder = strSoundFolder + GetVoiceFolder(1, 1);
    CreateDirectoryW(GbkToWide(strSoundFolder).c_str(), nullptr);
    CreateDirectoryW(GbkToWide(strVoiceFolder).c_str(), nullptr);
    const CString strWave = strVoiceFolder + GetMeldVoiceFile(MELD_VOICE_PENG, 1);
    ASSERT_TRUE(WriteWave(strWave));
    const std::string strSoundFile = TestSoundFilePath();
    ASSERT_FALSE(strSoundFile.empty());
    DeleteFileA(strSoundFile.c_str());

    CSoundPlayer player;
    player.InitBass();  // there is no audio library in the program folder
    CFirstVariant random;
    CSeatVoice voice(player, random);
    voice.SetVoice(strSoundFolder, 1, 1);
    voice.PlayMeldVoice(MELD_VOICE_PENG);
    EXPECT_TRUE(WavePlayed(strSoundFile));

    DeleteFileW(GbkToWide(strWave).c_str());
    RemoveDirectoryW(GbkToWide(strVoiceFolder).c_str());
    RemoveDirectoryW(GbkToWide(strSoundFolder).c_str());
}
