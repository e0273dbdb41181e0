#include "net/Crc32.h"

#include "net/Wire.h"

namespace {

// Eight tables for slicing by eight: table 0 is the classic byte table,
// table k advances a byte that sits k positions further ahead.
struct CrcTables {
    uint32_t table[8][256];

    CrcTables()
    {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[0][i] = c;
        }
        for (uint32_t i = 0; i < 256; ++i)
            for (int k = 1; k < 8; ++k)
                table[k][i] = (table[k - 1][i] >> 8) ^ table[0][table[k - 1][i] & 0xFF];
    }
};

} // namespace

CCrc32::CCrc32()
{
    static const CrcTables s_tables;
    m_pTables = s_tables.table;
}

void CCrc32::Update(const void* pData, size_t n, uint32_t& nRunning) const
{
    const uint32_t (*t)[256] = m_pTables;
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    uint32_t c = nRunning;
    for (; n >= 8; n -= 8, p += 8) {
        uint32_t lo = c ^ ReadU32(p);
        uint32_t hi = ReadU32(p + 4);
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
            t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    }
    for (; n > 0; --n, ++p)
        c = (c >> 8) ^ t[0][(c ^ *p) & 0xFF];
    nRunning = c;
}

uint32_t CCrc32::Compute(const void* pData, size_t n) const
{
    if (!pData || n == 0)
        return 0;
    uint32_t c = 0xFFFFFFFFu;
    Update(pData, n, c);
    return ~c;
}
