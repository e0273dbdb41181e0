/*
 * Computes CRC-32 from lookup tables shared by all CCrc32 objects. Compute sets the start value
 * and complements the result around one Update; callers with data in several pieces call Update
 * repeatedly on the same register.
 */
#include "net/Crc32.h"

#include "net/Wire.h"

namespace {

// Sixteen tables for slicing by sixteen: table 0 is the classic byte table,
// table k advances a byte that sits k positions further ahead.
const int kSlices = 16;

struct CrcTables {
    uint32_t table[kSlices][256];

    CrcTables()
    {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            // For i = 128, seven shifts leave 1 and the eighth step gives 0xEDB88320.
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[0][i] = c;
        }
        // Each table is derived from the one before it and from table 0, so table 0 must be
        // complete first.
        for (uint32_t i = 0; i < 256; ++i)
            for (int k = 1; k < kSlices; ++k)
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
    for (; n >= 16; n -= 16, p += 16) {
        // The register covers four bytes, so it is mixed into the first word only. The first byte
        // has 15 more behind it in the block and therefore uses table 15.
        uint32_t w0 = c ^ ReadU32(p), w1 = ReadU32(p + 4), w2 = ReadU32(p + 8), w3 = ReadU32(p + 12);
        c = t[15][w0 & 0xFF] ^ t[14][(w0 >> 8) & 0xFF] ^ t[13][(w0 >> 16) & 0xFF] ^ t[12][w0 >> 24] ^
            t[11][w1 & 0xFF] ^ t[10][(w1 >> 8) & 0xFF] ^ t[9][(w1 >> 16) & 0xFF] ^ t[8][w1 >> 24] ^
            t[7][w2 & 0xFF] ^ t[6][(w2 >> 8) & 0xFF] ^ t[5][(w2 >> 16) & 0xFF] ^ t[4][w2 >> 24] ^
            t[3][w3 & 0xFF] ^ t[2][(w3 >> 8) & 0xFF] ^ t[1][(w3 >> 16) & 0xFF] ^ t[0][w3 >> 24];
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
