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

// Lower-cases the ASCII letters of text in place; double-byte characters are
// left whole, whatever their trail byte.
inline void AsciiLowerInPlace(char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length;) {
        std::size_t n = CharLength(text, length, i);
        if (n == 1 && text[i] >= 'A' && text[i] <= 'Z')
            text[i] = static_cast<char>(text[i] - 'A' + 'a');
        i += n;
    }
}

inline void AsciiUpperInPlace(char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length;) {
        std::size_t n = CharLength(text, length, i);
        if (n == 1 && text[i] >= 'a' && text[i] <= 'z')
            text[i] = static_cast<char>(text[i] - 'a' + 'A');
        i += n;
    }
}

} // namespace gbk
