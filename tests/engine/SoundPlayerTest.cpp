/*
 * Checks which system and audio library calls a sound player makes for effects and for looping
 * music. The fake system and the fake library entries append each call they log, as one line of
 * text, to a shared list, and the tests compare that list in order. Taking the list empties it, so
 * an expectation covers just the calls since the last take. The fixture connects the fake to a
 * resource manager, which holds the library flags and loaded samples, and builds the player on top
 * of it. A test picks the kind of library first and then starts it, because the fake consults that
 * choice while the library is opened and its entries are looked up.
 */
#include "engine/SoundPlayer.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// What the fake system and the fake library were asked, in order.
std::vector<std::string> g_arrCalls;

// The attribute sits on a separate declaration because GCC does not accept it on a definition. It
// lets the compiler check the arguments of each call against its format string.
void Record(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
void Record(const char* pszFormat, ...)
{
    // vsnprintf cuts a longer line to 511 characters and still terminates it, so an expected line
    // must stay below that length.
    char szLine[512];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(szLine, sizeof(szLine), pszFormat, args);
    va_end(args);
    g_arrCalls.push_back(szLine);
}

// Entries of a fake audio library. A file sample loads unless its path
// names a "missing" folder; sample n plays on channel 100 + n.
uint32_t g_nNextSample = 1;

int FakeInitOlder(int nDevice, uint32_t nFrequency, uint32_t nFlags, void* hWindow)
{
    // The window handle is logged as hex without a prefix, so kWindow shows up as 2000 in the
    // expected lines.
    Record("init:%d,%u,%u,%llx", nDevice, nFrequency, nFlags, static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hWindow)));
    return 1;
}
// The fifth parameter adds one more field to the logged line, which is how the tests tell the two
// init signatures apart: "init:-1,44100,0,2000,0" here, "init:-1,44100,0,2000" for the older one.
int FakeInitNewer(int nDevice, uint32_t nFrequency, uint32_t nFlags, void* hWindow, void* pClass)
{
    Record("init:%d,%u,%u,%llx,%llx", nDevice, nFrequency, nFlags, static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hWindow)),
           static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pClass)));
    return 1;
}
int FakeStart() { Record("start"); return 1; }
int FakeStop() { Record("stop"); return 1; }
int FakeFree() { Record("free"); return 1; }
uint32_t FakeSampleLoad(int bMemory, const void* pSource, uint64_t nOffset, uint32_t nLength, uint32_t nMax,
                        uint32_t nFlags)
{
    // In memory mode the source is a block of nLength bytes that need not end in a null, so the
    // length bounds the copy. Otherwise it is a null-terminated path and nLength is 0 in the
    // expected calls.
    const std::string strSource = bMemory ? std::string(static_cast<const char*>(pSource), nLength)
                                          : std::string(static_cast<const char*>(pSource));
    Record("load:%d,%s,%llu,%u,%u,0x%x", bMemory, strSource.c_str(), static_cast<unsigned long long>(nOffset),
           nLength, nMax, nFlags);
    // The counter moves only when a load succeeds. After sample 1, a failed load returns 0 and the
    // next good one still gets 2.
    return !bMemory && strSource.find("missing\\") != std::string::npos ? 0 : g_nNextSample++;
}
uint32_t FakeSamplePlayEx(uint32_t nSample, uint32_t nStart, int nFrequency, int nVolume, int nPan, int nLoop)
{
    Record("playex:%u,%u,%d,%d,%d,%d", nSample, nStart, nFrequency, nVolume, nPan, nLoop);
    return 1;
}
uint32_t FakeSampleGetChannel(uint32_t nSample, int bOnlyNew)
{
    Record("channel:%u,%d", nSample, bOnlyNew);
    return 100 + nSample;
}
int FakeChannelPlay(uint32_t nChannel, int bRestart)
{
    Record("play:%u,%d", nChannel, bRestart);
    return 1;
}

// Made-up handles that just have to be non-null; the fake returns them and does not read through
// them.
void* const kLibrary = reinterpret_cast<void*>(0x1000);
void* const kWindow = reinterpret_cast<void*>(0x2000);

class CFakeSound : public ISoundSystem
{
public:
    // NONE makes opening fail. OLDER offers BASS_SamplePlayEx and the four-argument init. NEWER
    // has the five-argument init and no BASS_SamplePlayEx. INCOMPLETE is like NEWER but also lacks
    // BASS_ChannelPlay.
    enum Library { NONE, OLDER, NEWER, INCOMPLETE };
    Library nLibrary = NONE;
    // Holds whole command texts as sent, without the "mci:" that the log puts in front. A command
    // found here returns 263 instead of 0.
    std::set<std::string> setFailingMci;
    std::string strModeAnswer = "playing";
    // Full paths, exactly as they are passed to ShortPath.
    std::set<std::string> setMissingFiles;

    void* OpenLibrary(const char* pszFileName) override
    {
        Record("library:%s", pszFileName);
        return nLibrary == NONE ? nullptr : kLibrary;
    }
    void* FindLibraryEntry(void*, const char* pszName) override
    {
        const std::string strName(pszName);
        if (strName == "BASS_Init")
            return nLibrary == OLDER ? reinterpret_cast<void*>(FakeInitOlder) : reinterpret_cast<void*>(FakeInitNewer);
        if (strName == "BASS_Start")
            return reinterpret_cast<void*>(FakeStart);
        if (strName == "BASS_Stop")
            return reinterpret_cast<void*>(FakeStop);
        if (strName == "BASS_Free")
            return reinterpret_cast<void*>(FakeFree);
        if (strName == "BASS_SampleLoad")
            return reinterpret_cast<void*>(FakeSampleLoad);
        if (strName == "BASS_SamplePlayEx")
            return nLibrary == OLDER ? reinterpret_cast<void*>(FakeSamplePlayEx) : nullptr;
        if (strName == "BASS_SampleGetChannel")
            return reinterpret_cast<void*>(FakeSampleGetChannel);
        if (strName == "BASS_ChannelPlay")
            return nLibrary == INCOMPLETE ? nullptr : reinterpret_cast<void*>(FakeChannelPlay);
        return nullptr;
    }
    void CloseLibrary(void*) override { Record("close library"); }
    void* MainWindow() override { return kWindow; }
    const void* FindModuleResource(int nId, const char* pszType, uint32_t* pnSize) override
    {
        Record("module:%d,%s", nId, pszType);
        *pnSize = 4;
        return "RIFF";
    }
    int PlayWaveFile(const char* pszPath) override
    {
        Record("wave:%s", pszPath);
        return 1;
    }
    int PlayWaveResource(int nId) override
    {
        Record("wave resource:%d", nId);
        return 1;
    }
    uint32_t SendMci(const char* pszCommand, char* pszAnswer, int nAnswerSize) override
    {
        Record("mci:%s", pszCommand);
        const std::string strCommand(pszCommand);
        // The size check keeps size() - 5 from wrapping around on short commands. A command such
        // as "status ~C:\snd\bk.mid mode" gets the mode answer; the others, the length query
        // included, get "1000".
        const bool bMode = strCommand.size() > 5 && strCommand.compare(strCommand.size() - 5, 5, " mode") == 0;
        snprintf(pszAnswer, static_cast<size_t>(nAnswerSize), "%s", bMode ? strModeAnswer.c_str() : "1000");
        return setFailingMci.count(strCommand) ? 263 : 0;
    }
    CString ShortPath(const char* pszPath) override
    {
        // The "~" marks a path that went through this method, so the expected commands show that
        // the short form was used. A missing file yields an empty string.
        return setMissingFiles.count(pszPath) ? CString() : CString("~") + pszPath;
    }
};

class SoundPlayer : public ::testing::Test
{
protected:
    SoundPlayer()
    {
        // The log and the sample counter are globals that outlive a test, so each test has to
        // start them afresh.
        g_arrCalls.clear();
        g_nNextSample = 1;
        m_resources.SetSoundSystem(&m_sound);
        m_pPlayer = std::make_unique<CSoundPlayer>(m_resources);
        m_pPlayer->SetSoundFolder("C:\\snd\\");
    }

    // The kind must be set before InitBass, since the fake's answers depend on it.
    void StartLibrary(CFakeSound::Library nLibrary)
    {
        m_sound.nLibrary = nLibrary;
        m_pPlayer->InitBass();
    }

    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> arrCalls;
        arrCalls.swap(g_arrCalls);
        return arrCalls;
    }

    // Members are destroyed in reverse order, so the player goes first and can still send its
    // closing music command to the fake.
    CFakeSound m_sound;
    ResourceManager m_resources;
    std::unique_ptr<CSoundPlayer> m_pPlayer;
};

// Lists of several lines stand in extra parentheses inside EXPECT_EQ, because the preprocessor
// would otherwise split the macro arguments at the commas between the braces.
typedef std::vector<std::string> Calls;

} // namespace

TEST_F(SoundPlayer, EffectsGoThroughTheLibraryOrWavePlaybackUnlessMuted)
{
    // NAME passes the text unchanged, FILE expects the sound folder put in front (b.mp3 becomes
    // C:\snd\b.mp3), and RESOURCE turns the text into a number.
    enum Kind { NAME, FILE, RESOURCE };
    struct Case
    {
        CFakeSound::Library nLibrary;
        int bMute;
        Kind nKind;
        const char* pszWhat;
        Calls arrExpected;
    };
    // With a library ready, an unsupported extension such as .txt causes no call at all, and a
    // failed load ends after the load line without falling back to wave playback.
    const Case arrCases[] = {
        { CFakeSound::NONE, 0, NAME, "C:\\s\\a.wav", { "wave:C:\\s\\a.wav" } },
        { CFakeSound::NONE, 0, FILE, "b.mp3", { "wave:C:\\snd\\b.mp3" } },
        { CFakeSound::NONE, 0, RESOURCE, "29010", { "wave resource:29010" } },
        { CFakeSound::NONE, 1, NAME, "C:\\s\\a.wav", {} },
        { CFakeSound::NONE, 1, FILE, "b.mp3", {} },
        { CFakeSound::NONE, 1, RESOURCE, "29010", {} },
        { CFakeSound::NEWER, 0, NAME, "C:\\s\\a.WAV",
          { "load:0,C:\\s\\a.WAV,0,0,3,0x20000", "channel:1,0", "play:101,1" } },
        { CFakeSound::NEWER, 0, FILE, "b.ogg", { "load:0,C:\\snd\\b.ogg,0,0,3,0x20000", "channel:1,0", "play:101,1" } },
        { CFakeSound::NEWER, 0, RESOURCE, "29010",
          { "module:29010,sound", "load:1,RIFF,0,4,3,0x20000", "channel:1,0", "play:101,1" } },
        { CFakeSound::OLDER, 0, NAME, "C:\\s\\a.wav",
          { "load:0,C:\\s\\a.wav,0,0,3,0x20000", "playex:1,0,-1,50,-101,-1" } },
        { CFakeSound::NEWER, 1, NAME, "C:\\s\\a.wav", {} },
        { CFakeSound::NEWER, 1, RESOURCE, "29010", {} },
        { CFakeSound::NEWER, 0, NAME, "C:\\s\\a.txt", {} },
        { CFakeSound::NEWER, 0, NAME, "C:\\s\\missing\\a.wav", { "load:0,C:\\s\\missing\\a.wav,0,0,3,0x20000" } },
    };
    for (const Case& c : arrCases)
    {
        SCOPED_TRACE(std::string(c.pszWhat) + (c.bMute ? " muted" : "") + " library " + std::to_string(c.nLibrary));
        m_pPlayer = std::make_unique<CSoundPlayer>(m_resources);
        m_pPlayer->SetSoundFolder("C:\\snd\\");
        // The library state lives in m_resources, which outlives each player, so it is freed
        // before the next case starts another kind of library.
        m_resources.FreeBass();
        StartLibrary(c.nLibrary);
        m_pPlayer->SetMute(c.bMute);
        // Restarting the numbering lets each case expect sample 1 and channel 101, whatever ran
        // before it.
        g_nNextSample = 1;
        // Drops the lines logged by freeing and starting the library, leaving just those of the
        // playback.
        TakeCalls();
        if (c.nKind == NAME)
            m_pPlayer->PlayName(c.pszWhat);
        else if (c.nKind == FILE)
            m_pPlayer->PlayFile(c.pszWhat);
        else
            m_pPlayer->PlayResource(atoi(c.pszWhat), "sound");
        EXPECT_EQ(TakeCalls(), c.arrExpected);
    }
}

TEST_F(SoundPlayer, LibraryGenerationsAreStartedAndFreedWithTheResources)
{
    StartLibrary(CFakeSound::NEWER);
    EXPECT_EQ(TakeCalls(), (Calls{ "library:bass.dll", "init:-1,44100,0,2000,0", "start" }));
    EXPECT_EQ(m_resources.GetFlags(), uint32_t(SOUND_READY));
    m_pPlayer->PlayName("C:\\a.wav");
    EXPECT_EQ(m_resources.GetSampleCount(), 1);
    // Unloading stops and frees the library before closing it, and it also clears the flags and
    // the sample table, so the same manager can start another library afterwards.
    m_resources.Release();  // the full unload
    EXPECT_EQ(TakeCalls(), (Calls{ "load:0,C:\\a.wav,0,0,3,0x20000", "channel:1,0", "play:101,1", "stop", "free",
                                   "close library" }));
    EXPECT_EQ(m_resources.GetFlags(), 0u);
    EXPECT_EQ(m_resources.GetSampleCount(), 0);
    EXPECT_EQ(m_resources.FindSample("C:\\a.wav"), 0u);

    StartLibrary(CFakeSound::OLDER);
    EXPECT_EQ(TakeCalls(), (Calls{ "library:bass.dll", "init:-1,44100,0,2000", "start" }));
    EXPECT_EQ(m_resources.GetFlags(), uint32_t(SOUND_READY | SOUND_OLDER_LIBRARY));
}

TEST_F(SoundPlayer, AbsentOrIncompleteLibraryLeavesWavePlayback)
{
    for (CFakeSound::Library nLibrary : { CFakeSound::NONE, CFakeSound::INCOMPLETE })
    {
        StartLibrary(nLibrary);
        EXPECT_EQ(m_resources.GetFlags(), 0u);
        // Discards the attempt to open the library; only the later choice of wave playback matters
        // here.
        TakeCalls();
        m_pPlayer->PlayName("C:\\a.wav");
        EXPECT_EQ(TakeCalls(), Calls{ "wave:C:\\a.wav" });
    }
}

TEST_F(SoundPlayer, SamplesAreLoadedOncePerKey)
{
    StartLibrary(CFakeSound::NEWER);
    TakeCalls();
    m_pPlayer->PlayName("C:\\a.wav");
    m_pPlayer->PlayName("C:\\a.wav");
    m_pPlayer->PlayResource(29010, "sound");
    m_pPlayer->PlayResource(29010, "sound");
    // The second play of each sound skips the load but asks for a channel again, so "channel:1,0"
    // appears twice after a single load.
    EXPECT_EQ(TakeCalls(), (Calls{ "load:0,C:\\a.wav,0,0,3,0x20000", "channel:1,0", "play:101,1", "channel:1,0",
                                   "play:101,1", "module:29010,sound", "load:1,RIFF,0,4,3,0x20000", "channel:2,0",
                                   "play:102,1", "channel:2,0", "play:102,1" }));
    // A resource sample is stored under a text key that contains its number and type. It was the
    // second load, hence sample 2.
    EXPECT_EQ(m_resources.FindSample("系统音效29010sound.sound"), 2u);
    EXPECT_EQ(m_resources.GetSampleCount(), 2);
}

TEST_F(SoundPlayer, NamesWithoutExtensionPlayTheirSoundEntry)
{
    const char* pszFile = "SoundPlayerTest.sound";
    FILE* pFile = fopen(pszFile, "wb");
    ASSERT_NE(pFile, nullptr);
    // fputs writes no terminator, so the entry holds 10 bytes, the length expected in the memory
    // loads below.
    fputs("ding bytes", pFile);
    fclose(pFile);
    m_resources.RegisterFile(pszFile, "ding", ".sound", 0, 0);
    // No file of this name is created, so the entry exists but reading it fails.
    m_resources.RegisterFile("SoundPlayerTest-none.sound", "gone", ".sound", 0, 0);
    StartLibrary(CFakeSound::NEWER);
    TakeCalls();

    m_pPlayer->PlayName("ding");
    m_pPlayer->PlayName("C:\\missing\\ding.sound");  // not a readable file: the entry of its name
    m_pPlayer->PlayName("gone");                       // an entry whose file cannot be read
    m_pPlayer->PlayName("nothing");                    // no entry at all
    // The failed path load is followed by a load of the entry's bytes as sample 2, not by a reuse
    // of sample 1. The last two names add no lines.
    EXPECT_EQ(TakeCalls(), (Calls{ "load:1,ding bytes,0,10,3,0x20000", "channel:1,0", "play:101,1",
                                   "load:0,C:\\missing\\ding.sound,0,0,3,0x20000", "load:1,ding bytes,0,10,3,0x20000",
                                   "channel:2,0", "play:102,1" }));
    remove(pszFile);
}

TEST_F(SoundPlayer, MusicLoopsAtTheStatusCheckAfterItStopped)
{
    m_pPlayer->PlayMusic();  // nothing is open yet
    m_pPlayer->SetMute(1);   // effects only
    m_pPlayer->SetMusicFile("bk.mid");
    m_pPlayer->PlayMusic();
    EXPECT_EQ(TakeCalls(), (Calls{ "mci:open ~C:\\snd\\bk.mid", "mci:status ~C:\\snd\\bk.mid length",
                                   "mci:play ~C:\\snd\\bk.mid" }));
    // The first 100 polls send nothing and the 101st asks for the mode. An answer of "playing"
    // leads to no further command, and the count starts over.
    for (int i = 0; i < 100; ++i)
        m_pPlayer->PollMusic();
    EXPECT_TRUE(TakeCalls().empty());
    m_pPlayer->PollMusic();
    EXPECT_EQ(TakeCalls(), Calls{ "mci:status ~C:\\snd\\bk.mid mode" });

    // The new answer is noticed only at the next status check, again on the 101st poll, which then
    // rewinds and plays.
    m_sound.strModeAnswer = "stopped";
    for (int i = 0; i < 100; ++i)
        m_pPlayer->PollMusic();
    EXPECT_TRUE(TakeCalls().empty());
    m_pPlayer->PollMusic();
    EXPECT_EQ(TakeCalls(), (Calls{ "mci:status ~C:\\snd\\bk.mid mode", "mci:seek ~C:\\snd\\bk.mid to start",
                                   "mci:play ~C:\\snd\\bk.mid" }));
    for (int i = 0; i < 100; ++i)
        m_pPlayer->PollMusic();
    EXPECT_TRUE(TakeCalls().empty());

    // Choosing another file closes the open one first and does not start the new one, so no play
    // command is expected. Destroying the player closes what is still open.
    m_pPlayer->SetMusicFile("other.mid");
    m_pPlayer.reset();
    EXPECT_EQ(TakeCalls(), (Calls{ "mci:close ~C:\\snd\\bk.mid", "mci:open ~C:\\snd\\other.mid",
                                   "mci:status ~C:\\snd\\other.mid length", "mci:close ~C:\\snd\\other.mid" }));
}

TEST_F(SoundPlayer, MusicThatCannotBeOpenedStaysClosed)
{
    m_sound.setMissingFiles.insert("C:\\snd\\gone.mid");
    m_pPlayer->SetMusicFile("gone.mid");
    // The text must include the "~" from ShortPath, or it would not match the command sent.
    m_sound.setFailingMci.insert("open ~C:\\snd\\bad.mid");
    m_pPlayer->SetMusicFile("bad.mid");
    EXPECT_FALSE(m_pPlayer->IsMusicOpened());
    m_pPlayer->PlayMusic();
    m_pPlayer->SetMusicFile(std::string(300, 'x').c_str());  // too long for a command
    // Only the failing open was sent: the missing file, the play request with nothing open and the
    // 300-character name each produce no command.
    EXPECT_EQ(TakeCalls(), Calls{ "mci:open ~C:\\snd\\bad.mid" });
}
