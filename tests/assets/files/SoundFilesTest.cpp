// The sound files in the build's bin\sound, looked up under the names the
// table's code builds for them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/EnginePlatform.h"
#include "game/core/VoiceNames.h"
#include "rules/FourColorCards.h"

namespace {

// Reads the built sound files whole and checks their headers, lengths and differences, with paths
// put together from the same name functions the game uses. ReadAll gives the bytes, U32 and Starts
// pick out header fields, and ExpectWave applies the common wave checks to one path. A file that
// cannot be opened reads as empty, so the size checks have to come before any fixed offset is
// used. VoiceFiles lists the distinct voice names and VoicePath places each in one of four speaker
// folders.
typedef std::vector<unsigned char> Bytes;

Bytes ReadAll(const std::string& strPath)
{
    Bytes data;
    FILE* pFile = OpenEngineFile(strPath.c_str(), "rb");
    if (!pFile)
        return data;
    unsigned char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pFile)) > 0;)
        data.insert(data.end(), buffer, buffer + n);
    fclose(pFile);
    return data;
}

uint32_t U32(const Bytes& data, size_t nAt)
{
    return uint32_t(data[nAt]) | uint32_t(data[nAt + 1]) << 8 | uint32_t(data[nAt + 2]) << 16 |
           uint32_t(data[nAt + 3]) << 24;
}

bool Starts(const Bytes& data, size_t nAt, const char* szText)
{
    // The length is compared first, so memcmp stays inside the data even for a short or empty
    // file.
    return data.size() >= nAt + strlen(szText) && memcmp(data.data() + nAt, szText, strlen(szText)) == 0;
}

// A PCM wave whose RIFF size is the file's and whose data chunk holds at
// least a fiftieth of a second of 16-bit mono sound.
void ExpectWave(const std::string& strPath)
{
    SCOPED_TRACE(strPath);
    const Bytes data = ReadAll(strPath);
    // A failed ASSERT leaves only this function; the calling loop goes on to the next file.
    ASSERT_GT(data.size(), 44u) << "missing or empty";
    ASSERT_TRUE(Starts(data, 0, "RIFF") && Starts(data, 8, "WAVEfmt "));
    EXPECT_EQ(U32(data, 4) + 8, data.size());
    EXPECT_EQ(data[20] | data[21] << 8, 1) << "not PCM";
    EXPECT_EQ(data[22] | data[23] << 8, 1) << "not mono";
    const uint32_t nRate = U32(data, 24);
    // The data chunk has to follow the 16-byte format block directly, which makes the header
    // exactly 44 bytes; a file with other chunks in between fails.
    ASSERT_TRUE(Starts(data, 36, "data"));
    EXPECT_EQ(U32(data, 40), data.size() - 44);
    // Two bytes a sample: at 22050 Hz the least is 22050 * 2 / 50 = 882 bytes, or 441 samples.
    EXPECT_GE(U32(data, 40), nRate * 2 / 50);
}

std::string VoicePath(int bFemale, int bDialect, const CString& strFile)
{
    // No separator is added between folder and file, so the folder name has to bring its own.
    return std::string("sound\\") + GetVoiceFolder(bFemale, bDialect) + strFile.GetString();
}

// Every voice file the seats ask for: meld kinds and cards in both variants.
std::set<std::string> VoiceFiles()
{
    // The set folds equal names together, so the count of 36 checked later is of distinct files,
    // however many requests share one.
    std::set<std::string> files;
    for (int nVariant = 1; nVariant <= 2; ++nVariant) {
        for (int nKind = MELD_VOICE_CHI; nKind <= MELD_VOICE_DRAWN; ++nKind)
            files.insert(GetMeldVoiceFile(nKind, nVariant).GetString());
        for (int nCard = 0; nCard < kCardCount; ++nCard)
            files.insert(GetCardVoiceFile(nCard, nVariant).GetString());
    }
    return files;
}

}  // namespace

TEST(SoundFilesTest, TableSoundsAreWavesExceptTheHiddenCommandsMp3)
{
    // The loop relies on the wave sounds being numbered without gaps and the hidden command's
    // coming right after them.
    for (int n = TABLE_SOUND_DEALT; n < TABLE_SOUND_HIDDEN_COMMAND; ++n)
        ExpectWave(std::string("sound\\Common\\") + GetTableSoundFile(TableSound(n)));
    const Bytes mp3 = ReadAll(std::string("sound\\common\\") + GetTableSoundFile(TABLE_SOUND_HIDDEN_COMMAND));
    ASSERT_GT(mp3.size(), 1000u);
    // An MPEG audio frame header: eleven set sync bits, layer III.
    EXPECT_EQ(mp3[0], 0xFF);
    // E6 keeps the last three sync bits and the two layer bits, and 01 in the latter means layer
    // III. Version and checksum bits are ignored: FB & E6 is E2. The file must open with a frame,
    // so a leading tag would fail.
    EXPECT_EQ(mp3[1] & 0xE6, 0xE2);
}

TEST(SoundFilesTest, CountdownSpeaksZeroToFiveInBothForms)
{
    for (int bMandarin = 0; bMandarin <= 1; ++bMandarin)
        for (int nValue = 0; nValue <= 5; ++nValue)
            ExpectWave("sound\\Common\\" + std::string(GetCountdownVoiceFile(nValue, bMandarin).GetString()));
}

TEST(SoundFilesTest, EveryVoiceIsInAllFourFoldersAndTheFourDiffer)
{
    const std::set<std::string> files = VoiceFiles();
    EXPECT_EQ(files.size(), 36u);
    for (const std::string& strFile : files) {
        std::vector<Bytes> voices;
        for (int bFemale = 0; bFemale <= 1; ++bFemale)
            for (int bDialect = 0; bDialect <= 1; ++bDialect) {
                const std::string strPath = VoicePath(bFemale, bDialect, strFile.c_str());
                ExpectWave(strPath);
                voices.push_back(ReadAll(strPath));
            }
        // The index is 2 * bFemale + bDialect, so speaker 3 is the female dialect voice. All six
        // pairs are compared to catch a recording copied into two folders.
        for (size_t a = 0; a < voices.size(); ++a)
            for (size_t b = a + 1; b < voices.size(); ++b)
                EXPECT_NE(voices[a], voices[b]) << strFile << ": speakers " << a << " and " << b;
    }
}

TEST(SoundFilesTest, BackgroundMusicIsMidiWithTracks)
{
    for (int n = 0; n < 3; ++n) {
        const std::string strPath = std::string("sound\\common\\") + GetMusicFile(n).GetString();
        SCOPED_TRACE(strPath);
        const Bytes midi = ReadAll(strPath);
        // 14 bytes of file header and 8 of the first track's header come before any event.
        ASSERT_GT(midi.size(), 22u);
        ASSERT_TRUE(Starts(midi, 0, "MThd"));
        EXPECT_EQ(midi[8] << 8 | midi[9], 1) << "format";
        EXPECT_GE(midi[10] << 8 | midi[11], 2) << "tracks";
        EXPECT_TRUE(Starts(midi, 14, "MTrk"));
    }
}
