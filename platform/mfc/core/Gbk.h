// Double-byte rules of GBK text: a lead byte 0x81-0xFE followed by a trail
// byte 0x40-0xFE (not 0x7F) forms one character. Searching, trimming and case
// folding work on characters so they never split a pair or match a trail byte.
#pragma once

#include <cstddef>

namespace gbk {

inline bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
inline bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// Length in bytes (1 or 2) of the character that starts at text[pos].
inline std::size_t CharLength(const char* text, std::size_t length, std::size_t pos)
{
    if (pos + 1 < length && IsLeadByte(static_cast<unsigned char>(text[pos])) &&
        IsTrailByte(static_cast<unsigned char>(text[pos + 1])))
        return 2;
    return 1;
}

// Maps the single-byte characters of text in place; double-byte characters
// are left whole, whatever their trail byte.
template <class Map>
inline void MapSingleBytes(char* text, std::size_t length, Map map)
{
    for (std::size_t i = 0; i < length;) {
        std::size_t n = CharLength(text, length, i);
        if (n == 1)
            text[i] = map(text[i]);
        i += n;
    }
}

inline void AsciiLowerInPlace(char* text, std::size_t length)
{
    MapSingleBytes(text, length, [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
}

inline void AsciiUpperInPlace(char* text, std::size_t length)
{
    MapSingleBytes(text, length, [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
}

} // namespace gbk
