#pragma once
// Numbers appended to the files the asset tool writes: little-endian for the
// engine's and the RIFF formats, big-endian for MIDI.

#include <cstdint>
#include <vector>

typedef std::vector<uint8_t> ByteVector;

inline void PutU16(ByteVector& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

inline void PutU32(ByteVector& out, uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

inline void PutBigEndian(ByteVector& out, uint32_t v, int nBytes)
{
    for (int i = nBytes - 1; i >= 0; --i)
        out.push_back(uint8_t(v >> (8 * i)));
}
