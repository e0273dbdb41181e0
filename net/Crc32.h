#pragma once
// CCrc32: the standard reflected CRC-32 (polynomial 0xEDB88320, the CRC of
// ISO 3309 and IEEE 802.3); the CRC of "123456789" is 0xCBF43926.
// The tables are built once per process, by the first object constructed,
// and only read afterwards.

#include <cstddef>
#include <cstdint>

class CCrc32 {
public:
    CCrc32();

    // Feeds n bytes into a running register (start with 0xFFFFFFFF and
    // complement the final value, as Compute does).
    void Update(const void* pData, size_t n, uint32_t& nRunning) const;
    // The CRC-32 of a block; 0 for a null pointer or n = 0.
    uint32_t Compute(const void* pData, size_t n) const;

private:
    const uint32_t (*m_pTables)[256];
};
