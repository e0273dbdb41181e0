// The block the copy-data test sends from a second process.
#pragma once

#include <cstddef>
#include <vector>

constexpr unsigned long kCopyDataKind = 0x5A17;
constexpr std::size_t kCopyDataSize = 4096;

inline std::vector<unsigned char> CopyDataPattern()
{
    std::vector<unsigned char> bytes(kCopyDataSize);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    return bytes;
}
