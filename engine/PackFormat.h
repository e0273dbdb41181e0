#pragma once
// Layout of a resource pack (".kzr"), little-endian, offsets from the start
// of the file:
//
//   0                 PackHeader, 176 bytes; u32 at 100 = entries walked at
//                     registration, u32 at 104 = entries stored; the other
//                     bytes carry nothing the engine reads (write zeros)
//   176               index: stored-count PackEntry records of 32 bytes
//   anywhere after    the data of each entry, one contiguous stretch
//
// An entry's keys are MakeResourceKeys (EngineHash.h) of its name (file name
// without folder and extension) followed by KindTextOfExtension
// (ResourceKinds.h) of its lower-case extension: "table.imge", "pal.quad".
// Its data is the whole content of the resource file; its size is non-zero.

#include <cstdint>

constexpr uint32_t PACK_HEADER_SIZE = 176;
constexpr uint32_t PACK_WALK_COUNT_OFFSET = 100;
constexpr uint32_t PACK_STORED_COUNT_OFFSET = 104;
constexpr uint32_t PACK_ENTRY_SIZE = 32;

struct PackEntry
{
    uint32_t nKey1;     // HashStringRS of name + kind text
    uint32_t nKey2;     // HashStringJS of the same text
    uint32_t nKey3;     // HashString31 of the same text
    uint32_t nOffset;   // of the data, from the start of the file
    uint32_t nSize;     // of the data in bytes
    uint32_t nExtHash;  // HashStringRS of the lower-case extension with its dot
    uint32_t nReserved1;
    uint32_t nReserved2;
};

inline uint32_t ReadPackU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline void WritePackU32(unsigned char* p, uint32_t n)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(n >> (8 * i));
}

inline PackEntry DecodePackEntry(const unsigned char pBytes[PACK_ENTRY_SIZE])
{
    uint32_t n[8];
    for (int i = 0; i < 8; ++i)
        n[i] = ReadPackU32(pBytes + 4 * i);
    return { n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7] };
}

inline void EncodePackEntry(const PackEntry& entry, unsigned char pBytes[PACK_ENTRY_SIZE])
{
    const uint32_t n[8] = { entry.nKey1, entry.nKey2, entry.nKey3, entry.nOffset,
                            entry.nSize, entry.nExtHash, entry.nReserved1, entry.nReserved2 };
    for (int i = 0; i < 8; ++i)
        WritePackU32(pBytes + 4 * i, n[i]);
}
