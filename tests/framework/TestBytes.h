/*
 * Builds test input as a zeroed string of fixed size; the writers return the object, so several
 * fields can be set in one expression.
 */
#pragma once
// Blocks and bodies written byte by byte at the offsets their readers use.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

class CBytes {
public:
    explicit CBytes(size_t n) : m_bytes(n, '\0') {}
    CBytes& Word(size_t at, int32_t n)
    {
        // Asking for the last of the four bytes makes at() throw when the word would cross the
        // end.
        std::memcpy(&m_bytes.at(at + 3) - 3, &n, 4);
        return *this;
    }
    CBytes& Text(size_t at, const std::string& text)
    {
        // Text may run past the end and then lengthens the block; at equal to Size() appends,
        // anything beyond that throws.
        m_bytes.replace(at, text.size(), text);
        return *this;
    }
    CBytes& Fill(size_t at, size_t n, char c)
    {
        m_bytes.replace(at, n, std::string(n, c));
        return *this;
    }
    const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(m_bytes.data()); }
    size_t Size() const { return m_bytes.size(); }
    std::vector<uint8_t> Vector() const { return std::vector<uint8_t>(Data(), Data() + Size()); }

    std::string m_bytes;
};

// Little-endian words back to back.
inline std::vector<uint8_t> Words(std::initializer_list<int32_t> words)
{
    std::vector<uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.begin(), bytes.size());
    return bytes;
}
