/*
 * Converts between 32-bit values and bytes, whatever the host's byte order or alignment:
 * 0x01020304 is stored as 04 03 02 01.
 */
#pragma once
// Little-endian words of the wire formats.

#include <cstdint>

inline uint32_t ReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void WriteU32(uint8_t* p, uint32_t n)
{
    p[0] = uint8_t(n);
    p[1] = uint8_t(n >> 8);
    p[2] = uint8_t(n >> 16);
    p[3] = uint8_t(n >> 24);
}
