#pragma once
// The three string hashes that key the resource registry, and the six
// resource-kind hashes built from them.
//
// All three stop at the first 0 byte and wrap in unsigned 32-bit arithmetic.
// HashStringRS and HashStringJS read each byte as SIGNED (-128..127) and
// HashString31 as unsigned: GBK names (bytes 0x80 and above) depend on it, and
// packs written elsewhere carry keys computed exactly this way.

#include <cstdint>

// BKDR hash with seed 31; the full 32 bits.
constexpr uint32_t HashString31(const char* pszText)
{
    uint32_t h = 0;
    for (; *pszText; ++pszText)
        h = h * 31 + static_cast<unsigned char>(*pszText);
    return h;
}

// Signed reading of one byte as the two signed hashes add it.
constexpr uint32_t SignedByte(char c)
{
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
}

constexpr uint32_t HashStringJS(const char* pszText)
{
    uint32_t h = 1315423911u;
    for (; *pszText; ++pszText)
        h ^= (h << 5) + (h >> 2) + SignedByte(*pszText);
    return h & 0x7FFFFFFFu;
}

constexpr uint32_t HashStringRS(const char* pszText)
{
    uint32_t h = 0;
    uint32_t a = 63689;
    for (; *pszText; ++pszText)
    {
        h = h * a + SignedByte(*pszText);
        a *= 378551;
    }
    return h & 0x7FFFFFFFu;
}

// The three registry keys of a name followed by its kind text ("table.imge").
struct ResourceKeys
{
    uint32_t nKey1;  // HashStringRS
    uint32_t nKey2;  // HashStringJS
    uint32_t nKey3;  // HashString31
};

constexpr ResourceKeys MakeResourceKeys(const char* pszNameWithKind)
{
    return { HashStringRS(pszNameWithKind), HashStringJS(pszNameWithKind),
             HashString31(pszNameWithKind) };
}

// Kinds the manager loads or unloads specially, compared by these values.
constexpr uint32_t KIND_IMAGE = HashStringRS(".imge");
constexpr uint32_t KIND_SCRIPT = HashStringRS(".script");
constexpr uint32_t KIND_SOUND = HashStringRS(".sound");
constexpr uint32_t KIND_PALETTE = HashStringRS(".quad");
constexpr uint32_t KIND_UNKNOWN = HashStringRS(".unkown");
constexpr uint32_t EXT_PPS = HashStringRS(".pps");
