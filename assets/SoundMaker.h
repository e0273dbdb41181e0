#pragma once
// Sound files the asset tool writes itself: PCM wave files of synthesised
// effects and standard MIDI files of the background music.
//
// An effect (Descriptions.h block named by its file) is a sum of parts, each
// with an exponential fade after a 4 ms attack:
//   length = 300                                  total length in ms
//   tone = START LENGTH F0 F1 VOLUME [sine|square|triangle]
//                                                 a glide from F0 to F1 Hz
//   noise = START LENGTH VOLUME [SMOOTH]          white noise, SMOOTH 0..0.99
//                                                 a one-pole low-pass
//   fade = 6                                      how fast parts die away
// VOLUME is 0..1 of full scale; the sum is clipped.
//
// A tune: tempo (quarter notes a minute), repeat (times the tracks are
// played), and "track = PROGRAM VELOCITY NOTES..." lines, one MIDI channel
// each (the channel numbers skip the drum channel). A note is NAME:BEATS,
// the name a pitch from C2 to B6 ("C4", "F#5", "Bb3"), several joined by
// "+" for a chord, or "r" for a rest.

#include <cstdint>
#include <string>
#include <vector>

#include "assets/Descriptions.h"
#include "assets/PpsEncoder.h"

const int kEffectRate = 22050;

// A mono 16-bit PCM RIFF WAVE file.
ByteVector EncodeWave(const std::vector<int16_t>& samples, int nRate);

// False with a message for a malformed part.
bool SynthesiseEffect(const CDescription& effect, std::vector<int16_t>& samples, std::string& strError);

// A format-1 MIDI file of 480 ticks a quarter note: a tempo track, then one
// track per "track" line. False with a message for a malformed note.
bool ComposeTune(const CDescription& tune, ByteVector& midi, std::string& strError);
