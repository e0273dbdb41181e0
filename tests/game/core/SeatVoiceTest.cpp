/*
 * Checks which wave file a seat's voice, a table sound or a countdown number ends up playing. A
 * call on the voice draws a number, picks a variant from it, joins sound folder, voice folder and
 * file name, and passes the path through the player and the resource manager to a recorder that
 * stands in for the system. The tests set the draw beforehand and read the recorded path
 * afterwards, so both the choice of variant and the full path are fixed and comparable.
 */
#include "game/core/SeatVoice.h"

#include "game/core/TableSounds.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char kSoundFolder[] = "C:\\vmbq\\sound\\";

// Records the wave files the player asks the system to play.
class CWaveRecorder : public ISoundSystem
{
public:
    std::vector<std::string> m_arrPlayed;

    int PlayWaveFile(const char* pszPath) override
    {
        m_arrPlayed.push_back(pszPath);
        return 1;
    }
    // These stubs find no library, window or resource, which leaves PlayWaveFile as the one call
    // that records a sound.
    void* OpenLibrary(const char*) override { return nullptr; }
    void* FindLibraryEntry(void*, const char*) override { return nullptr; }
    void CloseLibrary(void*) override {}
    void* MainWindow() override { return nullptr; }
    const void* FindModuleResource(int, const char*, uint32_t* pnSize) override
    {
        *pnSize = 0;
        return nullptr;
    }
    int PlayWaveResource(int) override { return 0; }
    uint32_t SendMci(const char*, char*, int) override { return 1; }
    CString ShortPath(const char*) override { return CString(); }
};

// Gives the same number for every draw and remembers the bound asked for.
class CFixedRandom : public IRandomSource
{
public:
    int m_nValue = 0;
    int m_nBound = 0;

    int Below(int nBound) override
    {
        // The bound is kept so that a test can tell a draw out of 100 from one out of another
        // range; m_nValue is returned without being checked against it.
        m_nBound = nBound;
        return m_nValue;
    }
};

class SeatVoiceTest : public ::testing::Test
{
protected:
    // The body runs after all members are built, so the recorder is in place before a test plays
    // anything.
    SeatVoiceTest() { m_resources.SetSoundSystem(&m_system); }

    // The one file played since the last call; "" when none or several were.
    std::string Played()
    {
        // Clearing the list here lets the next call see just the sounds played in between. A test
        // that must tell silence from several sounds has to look at m_arrPlayed before calling
        // this.
        std::string strPlayed = m_system.m_arrPlayed.size() == 1 ? m_system.m_arrPlayed[0] : std::string();
        m_system.m_arrPlayed.clear();
        return strPlayed;
    }

    // Members are built in this order and destroyed in reverse. The player is given the resource
    // manager, and the voice the player and the random source, so those must be declared first.
    CWaveRecorder m_system;
    ResourceManager m_resources;
    CSoundPlayer m_player{m_resources};
    CFixedRandom m_random;
    CSeatVoice m_voice{m_player, m_random};
};

}  // namespace

TEST_F(SeatVoiceTest, AFemaleDialectPengSaysEitherVariantFromHerFolder)
{
    m_voice.SetVoice(kSoundFolder, 1, 1);
    // For a meld, draws 0 to 49 take variant 2 and 50 to 99 variant 1; 49 and 50 are the two sides
    // of that limit.
    m_random.m_nValue = 49;
    m_voice.PlayMeldVoice(MELD_VOICE_PENG);
    EXPECT_EQ(Played(), "C:\\vmbq\\sound\\女方言\\碰2.wav");
    EXPECT_EQ(m_random.m_nBound, 100);
    m_random.m_nValue = 50;
    m_voice.PlayMeldVoice(MELD_VOICE_PENG);
    EXPECT_EQ(Played(), "C:\\vmbq\\sound\\女方言\\碰1.wav");
}

TEST_F(SeatVoiceTest, CardVoicesTakeVariantTwoFourTimesInFive)
{
    m_voice.SetVoice(kSoundFolder, 0, 0);
    // For a card the limit is 80: draw 79 still gives variant 2, draw 80 gives variant 1. Card 112
    // has a single recording, so draw 0 selects variant 2 and yet plays the file numbered 1.
    struct {
        int nCard;
        int nDraw;
        const char* pszPlayed;
    } const cases[] = {
        {56, 79, "C:\\vmbq\\sound\\男普通\\帅2.wav"},
        {56, 80, "C:\\vmbq\\sound\\男普通\\帅1.wav"},
        {112, 0, "C:\\vmbq\\sound\\男普通\\男1.wav"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszPlayed);
        m_random.m_nValue = c.nDraw;
        m_voice.PlayCardVoice(c.nCard);
        EXPECT_EQ(Played(), c.pszPlayed);
    }
}

TEST_F(SeatVoiceTest, OnlyGenderOneIsFemaleAndTheToggleSwitchesLanguage)
{
    m_voice.SetVoice(kSoundFolder, 2, 0);
    // This voice has one file for both variants, so the path depends on folder choice and not on
    // the draw.
    m_voice.PlayMeldVoice(MELD_VOICE_DRAWN);
    EXPECT_EQ(Played(), "C:\\vmbq\\sound\\男普通\\流局.wav");
    m_voice.ToggleDialect();
    m_voice.PlayMeldVoice(MELD_VOICE_DRAWN);
    EXPECT_EQ(Played(), "C:\\vmbq\\sound\\男方言\\流局.wav");
    m_voice.ToggleDialect();
    m_voice.PlayMeldVoice(MELD_VOICE_DRAWN);
    EXPECT_EQ(Played(), "C:\\vmbq\\sound\\男普通\\流局.wav");
}

TEST_F(SeatVoiceTest, NothingIsPlayedMutedForUnknownVoicesOrTooLongPaths)
{
    CLogCapture log("GameCoreVoice");
    m_voice.SetVoice(kSoundFolder, 1, 0);
    // Card voices end at 116 and meld voices at 7, so both numbers are one past the last.
    m_voice.PlayCardVoice(117);
    m_voice.PlayMeldVoice(8);
    m_player.SetMute(1);
    m_voice.PlayCardVoice(0);
    // Mute is lifted again, or it would hide whether the path length alone stops the next voice.
    m_player.SetMute(0);
    // In GBK, with two bytes to a Chinese character, the path is 245 + 1 for this folder, 7 for
    // the voice folder and 7 for the file: 260 bytes, one too many for a MAX_PATH buffer with its
    // null.
    m_voice.SetVoice((std::string(MAX_PATH - 15, 'x') + "\\").c_str(), 1, 0);
    m_voice.PlayCardVoice(0);
    EXPECT_TRUE(m_system.m_arrPlayed.empty());
    EXPECT_NE(log.Text().find("语音文件路径过长"), std::string::npos);
}

TEST_F(SeatVoiceTest, TableSoundsAndCountdownVoicesComeFromTheSoundFolder)
{
    m_player.SetSoundFolder("C:\\vmbq\\sound\\common\\");
    struct {
        TableSound nSound;
        const char* pszFile;
    } const sounds[] = {
        {TABLE_SOUND_DEALT, "发牌.wav"},       {TABLE_SOUND_MELD, "deal2.wav"},
        {TABLE_SOUND_DISCARDED, "打出牌.wav"}, {TABLE_SOUND_CARD_TOUCHED, "接触到牌.wav"},
        {TABLE_SOUND_PASS, "过.wav"},          {TABLE_SOUND_REVEAL, "翻牌.wav"},
        {TABLE_SOUND_RESULT_BOX, "结果框.wav"}, {TABLE_SOUND_HIDDEN_COMMAND, "lumenwisp.mp3"},
    };
    for (const auto& s : sounds)
    {
        PlayTableSound(m_player, s.nSound);
        EXPECT_EQ(Played(), std::string("C:\\vmbq\\sound\\common\\") + s.pszFile);
    }
    // Numbers 5 down to 0 are spoken; 6 and -1 lie just outside and stay silent.
    struct {
        int nValue;
        int bMandarin;
        const char* pszPlayed;  // null: silent
    } const countdown[] = {
        {6, 1, nullptr},
        {5, 1, "C:\\vmbq\\sound\\common\\普通\\5.wav"},
        {0, 0, "C:\\vmbq\\sound\\common\\方言\\0.wav"},
        {-1, 0, nullptr},
    };
    for (const auto& c : countdown)
    {
        SCOPED_TRACE(c.nValue);
        PlayCountdownVoice(m_player, c.nValue, c.bMandarin);
        // The count is read first because Played() empties the list.
        EXPECT_EQ(m_system.m_arrPlayed.size(), c.pszPlayed ? 1u : 0u);
        EXPECT_EQ(Played(), c.pszPlayed ? c.pszPlayed : "");
    }
    EXPECT_EQ(std::string(GetMusicFile(3)), "BkSound3.mid");
}
