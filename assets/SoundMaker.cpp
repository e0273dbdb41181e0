/*
 * Makes sounds from descriptions in two separate ways. SynthesiseEffect adds tones and noises into
 * a buffer of doubles and converts the sum to 16-bit samples, which EncodeWave can wrap as a WAV
 * file. ComposeTune writes a MIDI file instead: a header, a track holding the tempo, then one
 * track per "track" line, built by ComposeTrack. Both report malformed input through strError and
 * return false, and the output is not to be used then.
 */
#include "assets/SoundMaker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const double kPi = 3.14159265358979323846;
const int kTicksPerQuarter = 480;

// Writes a MIDI variable-length number: seven bits per byte, highest group first, with the top bit
// set on all but the last byte. The groups come out lowest first, hence the reversal. 480 is 3 *
// 128 + 96 and becomes 83 60 in hex; 0 still takes one byte.
void PutVarLen(ByteVector& out, uint32_t v)
{
    uint8_t bytes[5];
    int n = 0;
    do {
        bytes[n++] = uint8_t(v & 0x7F);
        v >>= 7;
    } while (v);
    while (n--)
        out.push_back(uint8_t(bytes[n] | (n ? 0x80 : 0)));
}

// dPhase counts whole cycles, and its fraction picks the point on the wave. A shape other than
// square or triangle gives a sine.
double Wave(const std::string& strShape, double dPhase)
{
    const double t = dPhase - std::floor(dPhase);
    if (strShape == "square")
        return t < 0.5 ? 0.6 : -0.6;
    if (strShape == "triangle")
        return t < 0.5 ? 4 * t - 1 : 3 - 4 * t;
    return std::sin(2 * kPi * t);
}

// The envelope of a part at t ms after its start.
double Envelope(double t, double dLength, double dFade)
{
    if (t < 0 || t >= dLength)
        return 0;
    // The rise takes 4 ms, or half the length of a very short part. Together with the linear fall
    // over the last 3 ms it avoids clicks at the ends, while dFade sets how fast the sound decays
    // between them.
    const double dAttack = std::min(4.0, dLength / 2);
    const double a = t < dAttack ? t / dAttack : 1;
    return a * std::exp(-dFade * t / dLength) * std::min(1.0, (dLength - t) / 3);
}

// A deterministic noise source: the same effect always sounds the same.
class CNoise {
public:
    explicit CNoise(uint32_t nSeed) : m_nState(nSeed * 2654435761u + 1) {}
    double Next()
    {
        m_nState = m_nState * 1664525u + 1013904223u;
        // The upper 24 bits of the state are scaled to the range from -1 up to, but not including,
        // 1.
        return double(m_nState >> 8) / double(1 << 23) - 1;
    }

private:
    uint32_t m_nState;
};

// MIDI note number of "C4" (60), "F#5", "Bb3"; -1 when not a pitch.
int NoteNumber(const std::string& strName)
{
    static const int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (strName.size() < 2 || strName[0] < 'A' || strName[0] > 'G')
        return -1;
    int n = kSteps[strName[0] - 'A'];
    size_t i = 1;
    if (strName[i] == '#' || strName[i] == 'b')
        n += strName[i++] == '#' ? 1 : -1;
    // Exactly one character must be left, an octave digit from 2 to 6.
    if (i + 1 != strName.size() || strName[i] < '2' || strName[i] > '6')
        return -1;
    // C4 gives (4 + 1) * 12 + 0 = 60, and Bb3 gives 48 + 11 - 1 = 58.
    return (strName[i] - '0' + 1) * 12 + n;
}

// A MIDI chunk is a four-letter id, the length of the body in big-endian order, then the body.
ByteVector Chunk(const char* szId, const ByteVector& body)
{
    ByteVector out(szId, szId + 4);
    PutBigEndian(out, uint32_t(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The line holds a program, a velocity and words such as "C4+E4:1.5" or "r:1", with lengths in
// quarter notes. nRepeat plays the whole list of notes again.
bool ComposeTrack(const std::string& strLine, int nChannel, int nRepeat, ByteVector& track, std::string& strError)
{
    const std::vector<std::string> words = SplitWords(strLine);
    if (words.size() < 3) {
        strError = "a track wants a program, a velocity and notes";
        return false;
    }
    const int nProgram = std::clamp(atoi(words[0].c_str()), 0, 127), nVelocity = std::clamp(atoi(words[1].c_str()), 1, 127);
    ByteVector body;
    PutVarLen(body, 0);
    body.insert(body.end(), {uint8_t(0xC0 | nChannel), uint8_t(nProgram)});
    // Ticks waiting to be written as the delay before the next event. Rests add to it, and it
    // carries over from one repeat to the next.
    uint32_t nRest = 0;
    for (int r = 0; r < nRepeat; ++r)
        for (size_t i = 2; i < words.size(); ++i) {
            const size_t nColon = words[i].find(':');
            const double dBeats = nColon == std::string::npos ? 0 : atof(words[i].c_str() + nColon + 1);
            const std::string strPitches = words[i].substr(0, nColon);
            if (dBeats <= 0) {
                strError = "a note without its length: " + words[i];
                return false;
            }
            const uint32_t nTicks = uint32_t(std::lround(dBeats * kTicksPerQuarter));
            if (strPitches == "r") {
                nRest += nTicks;
                continue;
            }
            std::vector<int> notes;
            // Splits a chord at the plus signs. The <= lets an empty name after a trailing plus
            // reach NoteNumber, which refuses it.
            for (size_t b = 0, e; b <= strPitches.size(); b = e + 1) {
                e = std::min(strPitches.find('+', b), strPitches.size());
                notes.push_back(NoteNumber(strPitches.substr(b, e - b)));
                if (notes.back() < 0) {
                    strError = "not a pitch: " + words[i];
                    return false;
                }
            }
            for (size_t k = 0; k < notes.size(); ++k) {
                // MIDI times are relative to the event before, so the first note of a chord
                // carries the delay and the others follow at 0.
                PutVarLen(body, k ? 0 : nRest);
                body.insert(body.end(), {uint8_t(0x90 | nChannel), uint8_t(notes[k]), uint8_t(nVelocity)});
            }
            // Notes end a little early so repeated pitches are heard apart.
            const uint32_t nHeld = nTicks * 15 / 16;
            for (size_t k = 0; k < notes.size(); ++k) {
                PutVarLen(body, k ? 0 : nHeld);
                body.insert(body.end(), {uint8_t(0x80 | nChannel), uint8_t(notes[k]), 0});
            }
            // The cut-off part goes to the next delay, so rounding cannot shift the beat: a
            // quarter of 480 ticks sounds for 450 and leaves 30.
            nRest = nTicks - nHeld;
        }
    // Pending ticks go before the end-of-track event, so a closing rest still counts towards the
    // track's length.
    PutVarLen(body, nRest);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    track = Chunk("MTrk", body);
    return true;
}

}  // namespace

ByteVector EncodeWave(const std::vector<int16_t>& samples, int nRate)
{
    const uint32_t nData = uint32_t(samples.size() * 2);
    ByteVector out = {'R', 'I', 'F', 'F'};
    // The size excludes the first eight bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data chunk's header make 36.
    PutU32(out, 36 + nData);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, 1);  // mono
    PutU32(out, uint32_t(nRate));
    PutU32(out, uint32_t(nRate) * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(out, nData);
    for (int16_t s : samples)
        PutU16(out, uint16_t(s));
    return out;
}

bool SynthesiseEffect(const CDescription& effect, std::vector<int16_t>& samples, std::string& strError)
{
    const double dLength = effect.Int("length", 0), dFade = effect.Int("fade", 5);
    if (dLength <= 0) {
        strError = effect.m_strName + ": no length";
        return false;
    }
    // Lengths are in milliseconds. The buffer covers the effect's own length, and parts that run
    // past it are cut off.
    std::vector<double> mix(size_t(dLength * kEffectRate / 1000), 0.0);
    uint32_t nPart = 0;
    for (const std::string& strTone : effect.All("tone")) {
        const std::vector<std::string> w = SplitWords(strTone);
        if (w.size() < 5) {
            strError = effect.m_strName + ": a tone wants start, length, two frequencies and a volume";
            return false;
        }
        const double dStart = atof(w[0].c_str()), dLen = atof(w[1].c_str()), f0 = atof(w[2].c_str()),
                     f1 = atof(w[3].c_str()), v = atof(w[4].c_str());
        const std::string strShape = w.size() > 5 ? w[5] : "sine";
        double dPhase = 0;
        for (size_t i = 0; i < mix.size(); ++i) {
            const double t = i * 1000.0 / kEffectRate - dStart;
            if (t < 0 || t >= dLen)
                continue;
            // The phase is summed step by step so that a sliding frequency stays free of jumps.
            // Halfway through a tone from 400 to 800 Hz, the step is that of 600 Hz.
            dPhase += (f0 + (f1 - f0) * t / dLen) / kEffectRate;
            mix[i] += v * Envelope(t, dLen, dFade) * Wave(strShape, dPhase);
        }
    }
    for (const std::string& strNoise : effect.All("noise")) {
        const std::vector<std::string> w = SplitWords(strNoise);
        if (w.size() < 3) {
            strError = effect.m_strName + ": a noise wants start, length and a volume";
            return false;
        }
        const double dStart = atof(w[0].c_str()), dLen = atof(w[1].c_str()), v = atof(w[2].c_str());
        // The limit of 0.99 keeps the divisor sqrt(1 - dSmooth) below from reaching zero.
        const double dSmooth = w.size() > 3 ? std::clamp(atof(w[3].c_str()), 0.0, 0.99) : 0.0;
        // Noise lines get different seeds, so two of them in one effect do not double the same
        // signal.
        CNoise noise(++nPart);
        double dLow = 0;
        for (size_t i = 0; i < mix.size(); ++i) {
            const double t = i * 1000.0 / kEffectRate - dStart;
            if (t < 0 || t >= dLen)
                continue;
            // A low-pass filter: the higher dSmooth, the duller the noise. The division below
            // makes up for the level this loses; at 0.75 it doubles the signal.
            dLow = dSmooth * dLow + (1 - dSmooth) * noise.Next();
            mix[i] += v * Envelope(t, dLen, dFade) * dLow / std::sqrt(1 - dSmooth);
        }
    }
    samples.resize(mix.size());
    // Overlapping parts can add up beyond 1, so the sum is clamped first; a peak of 32000 then
    // fits 16 bits.
    for (size_t i = 0; i < mix.size(); ++i)
        samples[i] = int16_t(std::lround(std::clamp(mix[i], -1.0, 1.0) * 32000));
    return true;
}

bool ComposeTune(const CDescription& tune, ByteVector& midi, std::string& strError)
{
    const std::vector<std::string> tracks = tune.All("track");
    const int nTempo = std::clamp(tune.Int("tempo", 90), 20, 300), nRepeat = std::max(tune.Int("repeat", 1), 1);
    if (tracks.empty() || tracks.size() > 15) {
        strError = tune.m_strName + ": a tune wants 1 to 15 tracks";
        return false;
    }
    ByteVector header;
    // Format 1: tracks that play together. The count includes the tempo track.
    PutBigEndian(header, 1, 2);
    PutBigEndian(header, uint32_t(tracks.size() + 1), 2);
    PutBigEndian(header, kTicksPerQuarter, 2);
    midi = Chunk("MThd", header);
    ByteVector tempo = {0x00, 0xFF, 0x51, 0x03};
    // Microseconds per quarter note. 90 beats a minute give 666666, and even the slowest tempo,
    // 20, gives 3000000, which fits three bytes.
    PutBigEndian(tempo, uint32_t(60000000 / nTempo), 3);
    tempo.insert(tempo.end(), {0x00, 0xFF, 0x2F, 0x00});
    const ByteVector tempoTrack = Chunk("MTrk", tempo);
    midi.insert(midi.end(), tempoTrack.begin(), tempoTrack.end());
    for (size_t i = 0; i < tracks.size(); ++i) {
        ByteVector track;
        // Channel 9, counted from 0, is the drum channel in General MIDI and is skipped: the tenth
        // track gets channel 10 and the fifteenth channel 15, the last there is.
        const int nChannel = int(i) < 9 ? int(i) : int(i) + 1;
        if (!ComposeTrack(tracks[i], nChannel, nRepeat, track, strError)) {
            strError = tune.m_strName + ": " + strError;
            return false;
        }
        midi.insert(midi.end(), track.begin(), track.end());
    }
    return true;
}
