// Wave files of synthesised effects and MIDI files of the tunes.
#include "assets/SoundMaker.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks the sound makers: exact bytes for wave and MIDI files, and timing, loudness and
// repeatability for synthesised effects. Describe parses a text and hands on its first block, or
// an empty description when there is none, so the malformed cases reach the synthesiser or
// composer as parsed text and are refused there. U32 reads the little-endian fields of a wave,
// BE32 the big-endian ones of a MIDI file.
CDescription Describe(const std::string& strText)
{
    std::vector<CDescription> blocks;
    std::string strError;
    EXPECT_TRUE(ParseDescriptions(strText, blocks, strError)) << strError;
    return blocks.empty() ? CDescription() : blocks[0];
}

uint32_t U32(const ByteVector& d, size_t n)
{
    return uint32_t(d[n]) | uint32_t(d[n + 1]) << 8 | uint32_t(d[n + 2]) << 16 | uint32_t(d[n + 3]) << 24;
}

uint32_t BE32(const ByteVector& d, size_t n)
{
    return uint32_t(d[n]) << 24 | uint32_t(d[n + 1]) << 16 | uint32_t(d[n + 2]) << 8 | uint32_t(d[n + 3]);
}

}  // namespace

TEST(SoundMakerTest, WaveHeaderDescribesMonoSixteenBitSamples)
{
    const ByteVector wave = EncodeWave({1, -2, 32767}, 22050);
    ASSERT_EQ(wave.size(), 44u + 6);
    EXPECT_EQ(memcmp(wave.data(), "RIFF", 4), 0);
    // The RIFF size leaves out the first 8 bytes: 36 of header and 6 of samples make 42 in a file
    // of 50.
    EXPECT_EQ(U32(wave, 4), 36u + 6);
    EXPECT_EQ(memcmp(wave.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(U32(wave, 16), 16u);
    EXPECT_EQ(U32(wave, 20), 1u | 1u << 16);  // PCM, one channel
    EXPECT_EQ(U32(wave, 24), 22050u);
    EXPECT_EQ(U32(wave, 28), 44100u);
    // Two bytes for each sample step in the low half, 16 bits a sample in the high half.
    EXPECT_EQ(U32(wave, 32), 2u | 16u << 16);
    EXPECT_EQ(memcmp(wave.data() + 36, "data", 4), 0);
    EXPECT_EQ(U32(wave, 40), 6u);
    EXPECT_EQ(std::vector<uint8_t>(wave.begin() + 44, wave.end()),
              (std::vector<uint8_t>{0x01, 0x00, 0xFE, 0xFF, 0xFF, 0x7F}));
}

TEST(SoundMakerTest, EffectPartsSoundOnlyInTheirTimeAndTheSameEachTime)
{
    const CDescription effect =
        Describe("[x.wav]\nlength = 100\ntone = 50 40 440 880 0.5 square\nnoise = 60 20 0.3 0.5\n");
    std::vector<int16_t> first, second;
    std::string strError;
    ASSERT_TRUE(SynthesiseEffect(effect, first, strError)) << strError;
    ASSERT_TRUE(SynthesiseEffect(effect, second, strError));
    EXPECT_EQ(first, second);
    ASSERT_EQ(first.size(), size_t(kEffectRate / 10));
    // The tone runs from 50 to 90 ms and the noise, from 60 to 80 ms, lies inside it, so samples
    // outside 50 to 90 ms must be exactly 0.
    const size_t nStart = size_t(kEffectRate * 50 / 1000), nEnd = size_t(kEffectRate * 90 / 1000);
    int nLoudest = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        if (i < nStart || i >= nEnd)
            EXPECT_EQ(first[i], 0) << "sample " << i;
        else
            nLoudest = std::max(nLoudest, std::abs(int(first[i])));
    }
    EXPECT_GT(nLoudest, 3000);
}

TEST(SoundMakerTest, MalformedEffectsAreRefused)
{
    // The first block has no length; the others stop short of the values the accepted effect
    // gives, with three for the tone and two for the noise.
    for (const char* szText : {"[x]\ntone = 0 10 440 440 0.5\n", "[x]\nlength = 10\ntone = 0 10 440\n",
                               "[x]\nlength = 10\nnoise = 0 10\n"}) {
        std::vector<int16_t> samples;
        std::string strError;
        EXPECT_FALSE(SynthesiseEffect(Describe(szText), samples, strError)) << szText;
        EXPECT_FALSE(strError.empty());
    }
}

TEST(SoundMakerTest, TuneTracksCarryProgramChordsAndRests)
{
    ByteVector midi;
    std::string strError;
    ASSERT_TRUE(ComposeTune(Describe("[t.mid]\ntempo = 120\ntrack = 73 90 C4:1 r:1 C4+E4:0.5\n"), midi, strError))
        << strError;
    ASSERT_EQ(std::string(midi.begin(), midi.begin() + 4), "MThd");
    EXPECT_EQ(BE32(midi, 4), 6u);
    EXPECT_EQ(BE32(midi, 8), 1u << 16 | 2u);  // format 1, two tracks
    EXPECT_EQ(midi[12] << 8 | midi[13], 480);
    // The tempo track: 500000 microseconds a quarter note.
    const ByteVector tempo = {'M', 'T', 'r', 'k', 0, 0, 0, 11, 0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20, 0, 0xFF, 0x2F, 0};
    // 60000000 / 120 is 500000, bytes 07 A1 20. The chunk length 11 counts 7 bytes of tempo event
    // and 4 of track end.
    ASSERT_TRUE(std::equal(tempo.begin(), tempo.end(), midi.begin() + 14));
    // The notes: a quarter C held 450 ticks, then after 30 + 480 ticks the
    // chord, both notes at once, held 225.
    const ByteVector notes = {0, 0xC0, 73,                                   // program
                              0, 0x90, 60, 90, 0x83, 0x42, 0x80, 60, 0,      // C4 450 ticks
                              0x83, 0x7E, 0x90, 60, 90, 0, 0x90, 64, 90,  // 510 later the chord
                              0x81, 0x61, 0x80, 60, 0, 0, 0x80, 64, 0,       // held 225
                              0x0F, 0xFF, 0x2F, 0};                          // the rest of the half beat
    // 14 bytes of header and 19 of tempo track put the note track at 33. Its times are in base 128
    // with the high bit set on all but the last byte: 450 = 3 * 128 + 66 gives 83 42. Notes sound
    // for 15/16 of their length, 450 of 480 ticks and 225 of 240.
    const size_t nTrack = 14 + tempo.size();
    ASSERT_EQ(std::string(midi.begin() + long(nTrack), midi.begin() + long(nTrack) + 4), "MTrk");
    EXPECT_EQ(BE32(midi, nTrack + 4), notes.size());
    EXPECT_EQ(ByteVector(midi.begin() + long(nTrack) + 8, midi.end()), notes);
}

TEST(SoundMakerTest, MalformedTunesAreRefused)
{
    // In order: no track, no notes, an unknown note letter, no length, an octave out of range, an
    // unfinished chord. Counting from C4 = 60, C9 would be 120, which MIDI could hold, but it is
    // refused all the same.
    for (const char* szText : {"[t]\ntempo = 90\n", "[t]\ntrack = 1 90\n", "[t]\ntrack = 1 90 H4:1\n",
                               "[t]\ntrack = 1 90 C4\n", "[t]\ntrack = 1 90 C9:1\n", "[t]\ntrack = 1 90 C4+:1\n"}) {
        ByteVector midi;
        std::string strError;
        EXPECT_FALSE(ComposeTune(Describe(szText), midi, strError)) << szText;
        EXPECT_FALSE(strError.empty()) << szText;
    }
}
