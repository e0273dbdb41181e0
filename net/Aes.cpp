/*
 * Implements AES with 128, 192 and 256-bit keys and an ECB mode over 16-byte blocks that fills the
 * last block with zeros. SetKey expands the key into m_schedule, which the block methods only
 * read, so it must have succeeded before they are called. Blocks then passes the schedule to the
 * hardware or the table form. The tables are computed at first use rather than stored as
 * constants. Decryption has the same loop shape as encryption because the key schedule prepares
 * separate round keys for it.
 */
#include "net/Aes.h"

#include "net/AesBlocks.h"

#include <cstring>

// Sections: shared tables, key schedule, table form, CAes.

namespace {

// [SECTION] Shared tables ----------------------------------------------------

uint8_t Times2(uint8_t x)
{
    // Doubles in the AES field: a bit shifted out of the byte is folded back by 0x1B, so 0x57
    // gives 0xAE and 0x80 gives 0x1B.
    return uint8_t(x << 1) ^ ((x & 0x80) ? 0x1B : 0);
}

uint8_t Multiply(uint8_t a, uint8_t b)
{
    uint8_t product = 0;
    // Adds by xor the doublings of a that b's bits select: Multiply(0x80, 3) is 0x80 ^ 0x1B =
    // 0x9B.
    for (; b; b >>= 1, a = Times2(a))
        if (b & 1)
            product ^= a;
    return product;
}

uint32_t Word(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    // b0 is the highest byte whatever the machine's byte order; the table lookups and Store depend
    // on this.
    return uint32_t(b0) << 24 | uint32_t(b1) << 16 | uint32_t(b2) << 8 | b3;
}

uint32_t RotateRight8(uint32_t w)
{
    // Moves each byte one row down its column: 0x01020304 becomes 0x04010203.
    return w >> 8 | w << 24;
}

// S-boxes and the round tables: te[k][x] is MixColumns of the substituted
// byte x placed in row k; td[k][x] the same for the inverse cipher.
struct AesTables {
    uint8_t sbox[256];
    uint8_t inverseSbox[256];
    uint32_t te[4][256];
    uint32_t td[4][256];

    AesTables()
    {
        // Walk the multiplicative group with generator 3 to find inverses.
        uint8_t inverse[256] = {0};
        uint8_t power = 1;
        uint8_t logPowers[255];
        for (int i = 0; i < 255; ++i) {
            // The powers of 3 pass through all 255 nonzero bytes, so each gets an exponent.
            logPowers[i] = power;
            power = Multiply(power, 3);
        }
        // The inverse of 3^i is 3^(255-i). The remainder keeps i = 0 inside the array, where 1 is
        // its own inverse. Zero has none and keeps the 0 from the initializer.
        for (int i = 0; i < 255; ++i)
            inverse[logPowers[i]] = logPowers[(255 - i) % 255];
        for (int x = 0; x < 256; ++x) {
            uint8_t b = inverse[x];
            uint8_t s = b;
            // Xors b with itself rotated left by 1 to 4 bits. For x = 1 this gives 0x1F, and the
            // constant below makes it 0x7C.
            for (int k = 1; k <= 4; ++k)
                s ^= uint8_t(b << k | b >> (8 - k));
            s ^= 0x63;
            sbox[x] = s;
            inverseSbox[s] = uint8_t(x);
        }
        // A separate loop, because inverseSbox is complete only when the one above has ended.
        for (int x = 0; x < 256; ++x) {
            uint8_t s = sbox[x];
            uint8_t v = inverseSbox[x];
            // The column holds 2s, s, s and 3s. For x = 0, s is 0x63 and the word 0xC66363A5.
            te[0][x] = Word(Times2(s), s, s, Times2(s) ^ s);
            td[0][x] = Word(Multiply(v, 14), Multiply(v, 9), Multiply(v, 13), Multiply(v, 11));
            for (int k = 1; k < 4; ++k) {
                te[k][x] = RotateRight8(te[k - 1][x]);
                td[k][x] = RotateRight8(td[k - 1][x]);
            }
        }
    }
};

const AesTables& Tables()
{
    // Built once, at the first call; C++ makes the initialization of a local static thread-safe.
    static const AesTables s_tables;
    return s_tables;
}

uint32_t Load(const uint8_t* p)
{
    return Word(p[0], p[1], p[2], p[3]);
}

void Store(uint8_t* p, uint32_t w)
{
    p[0] = uint8_t(w >> 24);
    p[1] = uint8_t(w >> 16);
    p[2] = uint8_t(w >> 8);
    p[3] = uint8_t(w);
}

uint32_t SubWord(const AesTables& t, uint32_t w)
{
    return Word(t.sbox[w >> 24], t.sbox[(w >> 16) & 0xFF], t.sbox[(w >> 8) & 0xFF], t.sbox[w & 0xFF]);
}

// [SECTION] Key schedule -------------------------------------------------------

void ExpandKey(const uint8_t* pKey, int nKeyWords, CAes::Schedule& s)
{
    const AesTables& t = Tables();
    // Key lengths of 4, 6 and 8 words give 10, 12 and 14 rounds, and so 44, 52 and 60 schedule
    // words.
    s.nRounds = nKeyWords + 6;
    int nWords = 4 * (s.nRounds + 1);
    uint32_t* w = s.encWords;
    for (int i = 0; i < nKeyWords; ++i)
        w[i] = Load(pKey + 4 * i);
    uint8_t rcon = 1;
    for (int i = nKeyWords; i < nWords; ++i) {
        uint32_t temp = w[i - 1];
        if (i % nKeyWords == 0) {
            // Rotates the word left by one byte, substitutes it and xors the round constant into
            // its top byte.
            temp = SubWord(t, temp << 8 | temp >> 24) ^ uint32_t(rcon) << 24;
            rcon = Times2(rcon);
        } else if (nKeyWords > 6 && i % nKeyWords == 4) {
            // Only 256-bit keys get this extra substitution, at words 12, 20 and so on.
            temp = SubWord(t, temp);
        }
        w[i] = w[i - nKeyWords] ^ temp;
    }
    // Equivalent inverse cipher: round keys in reverse order, the inner ones
    // passed through InvMixColumns (td of the S-box undoes the substitution).
    for (int r = 0; r <= s.nRounds; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Rounds are reversed but the columns within a round keep their order: with 10 rounds,
            // r = 3 takes words 28 to 31.
            uint32_t k = w[4 * (s.nRounds - r) + c];
            if (r > 0 && r < s.nRounds)
                k = t.td[0][t.sbox[k >> 24]] ^ t.td[1][t.sbox[(k >> 16) & 0xFF]] ^
                    t.td[2][t.sbox[(k >> 8) & 0xFF]] ^ t.td[3][t.sbox[k & 0xFF]];
            s.decWords[4 * r + c] = k;
        }
    }
    // The same round keys again as bytes in memory order, independent of the machine's byte order.
    for (int i = 0; i < nWords; ++i) {
        Store(s.encBytes + 4 * i, s.encWords[i]);
        Store(s.decBytes + 4 * i, s.decWords[i]);
    }
}

} // namespace

int AesExpandKey(const uint8_t* pKey, int nBits, CAes::Schedule& schedule)
{
    // Cleared before the checks, so a refused key leaves zeros and not the previous key's
    // schedule.
    std::memset(&schedule, 0, sizeof schedule);
    if (!pKey || (nBits != 128 && nBits != 192 && nBits != 256))
        return 0;
    ExpandKey(pKey, nBits / 32, schedule);
    return 1;
}

// [SECTION] Table form ---------------------------------------------------------

void AesTableEncrypt(const CAes::Schedule& s, const uint8_t* pIn, uint8_t* pOut, uint32_t nBlocks)
{
    const AesTables& t = Tables();
    for (; nBlocks > 0; --nBlocks, pIn += 16, pOut += 16) {
        const uint32_t* rk = s.encWords;
        // All four columns are loaded before anything is stored, so pOut may equal pIn.
        uint32_t s0 = Load(pIn) ^ rk[0], s1 = Load(pIn + 4) ^ rk[1];
        uint32_t s2 = Load(pIn + 8) ^ rk[2], s3 = Load(pIn + 12) ^ rk[3];
        for (int r = 1; r < s.nRounds; ++r) {
            rk += 4;
            // Each lookup joins substitution and column mixing; taking row k from k columns
            // further on does the row shift.
            uint32_t t0 = t.te[0][s0 >> 24] ^ t.te[1][(s1 >> 16) & 0xFF] ^ t.te[2][(s2 >> 8) & 0xFF] ^
                          t.te[3][s3 & 0xFF] ^ rk[0];
            uint32_t t1 = t.te[0][s1 >> 24] ^ t.te[1][(s2 >> 16) & 0xFF] ^ t.te[2][(s3 >> 8) & 0xFF] ^
                          t.te[3][s0 & 0xFF] ^ rk[1];
            uint32_t t2 = t.te[0][s2 >> 24] ^ t.te[1][(s3 >> 16) & 0xFF] ^ t.te[2][(s0 >> 8) & 0xFF] ^
                          t.te[3][s1 & 0xFF] ^ rk[2];
            uint32_t t3 = t.te[0][s3 >> 24] ^ t.te[1][(s0 >> 16) & 0xFF] ^ t.te[2][(s1 >> 8) & 0xFF] ^
                          t.te[3][s2 & 0xFF] ^ rk[3];
            // The new columns replace the old ones together, since each was computed from all
            // four.
            s0 = t0, s1 = t1, s2 = t2, s3 = t3;
        }
        rk += 4;
        const uint8_t* S = t.sbox;
        // The last round has no column mixing, so it uses the plain S-box instead of te.
        Store(pOut, Word(S[s0 >> 24], S[(s1 >> 16) & 0xFF], S[(s2 >> 8) & 0xFF], S[s3 & 0xFF]) ^ rk[0]);
        Store(pOut + 4, Word(S[s1 >> 24], S[(s2 >> 16) & 0xFF], S[(s3 >> 8) & 0xFF], S[s0 & 0xFF]) ^ rk[1]);
        Store(pOut + 8, Word(S[s2 >> 24], S[(s3 >> 16) & 0xFF], S[(s0 >> 8) & 0xFF], S[s1 & 0xFF]) ^ rk[2]);
        Store(pOut + 12, Word(S[s3 >> 24], S[(s0 >> 16) & 0xFF], S[(s1 >> 8) & 0xFF], S[s2 & 0xFF]) ^ rk[3]);
    }
}

void AesTableDecrypt(const CAes::Schedule& s, const uint8_t* pIn, uint8_t* pOut, uint32_t nBlocks)
{
    const AesTables& t = Tables();
    for (; nBlocks > 0; --nBlocks, pIn += 16, pOut += 16) {
        const uint32_t* rk = s.decWords;
        uint32_t s0 = Load(pIn) ^ rk[0], s1 = Load(pIn + 4) ^ rk[1];
        uint32_t s2 = Load(pIn + 8) ^ rk[2], s3 = Load(pIn + 12) ^ rk[3];
        for (int r = 1; r < s.nRounds; ++r) {
            rk += 4;
            // The rows shift the other way here, hence s0, s3, s2, s1. The td tables fit only
            // decWords, whose inner keys went through InvMixColumns.
            uint32_t t0 = t.td[0][s0 >> 24] ^ t.td[1][(s3 >> 16) & 0xFF] ^ t.td[2][(s2 >> 8) & 0xFF] ^
                          t.td[3][s1 & 0xFF] ^ rk[0];
            uint32_t t1 = t.td[0][s1 >> 24] ^ t.td[1][(s0 >> 16) & 0xFF] ^ t.td[2][(s3 >> 8) & 0xFF] ^
                          t.td[3][s2 & 0xFF] ^ rk[1];
            uint32_t t2 = t.td[0][s2 >> 24] ^ t.td[1][(s1 >> 16) & 0xFF] ^ t.td[2][(s0 >> 8) & 0xFF] ^
                          t.td[3][s3 & 0xFF] ^ rk[2];
            uint32_t t3 = t.td[0][s3 >> 24] ^ t.td[1][(s2 >> 16) & 0xFF] ^ t.td[2][(s1 >> 8) & 0xFF] ^
                          t.td[3][s0 & 0xFF] ^ rk[3];
            s0 = t0, s1 = t1, s2 = t2, s3 = t3;
        }
        rk += 4;
        const uint8_t* S = t.inverseSbox;
        Store(pOut, Word(S[s0 >> 24], S[(s3 >> 16) & 0xFF], S[(s2 >> 8) & 0xFF], S[s1 & 0xFF]) ^ rk[0]);
        Store(pOut + 4, Word(S[s1 >> 24], S[(s0 >> 16) & 0xFF], S[(s3 >> 8) & 0xFF], S[s2 & 0xFF]) ^ rk[1]);
        Store(pOut + 8, Word(S[s2 >> 24], S[(s1 >> 16) & 0xFF], S[(s0 >> 8) & 0xFF], S[s3 & 0xFF]) ^ rk[2]);
        Store(pOut + 12, Word(S[s3 >> 24], S[(s2 >> 16) & 0xFF], S[(s1 >> 8) & 0xFF], S[s0 & 0xFF]) ^ rk[3]);
    }
}

// [SECTION] CAes ---------------------------------------------------------------

CAes::CAes()
{
    std::memset(&m_schedule, 0, sizeof m_schedule);
}

CAes::~CAes() = default;

int CAes::SetKey(const uint8_t* pKey, int nBits)
{
    return AesExpandKey(pKey, nBits, m_schedule);
}

void CAes::Blocks(const uint8_t* pIn, uint8_t* pOut, uint32_t nBlocks, bool bEncrypt) const
{
    // Asked once and shared by all CAes objects, so both forms have to accept the same schedule.
    static const bool s_bHardware = AesHardwareAvailable();
    if (s_bHardware)
        (bEncrypt ? AesHardwareEncrypt : AesHardwareDecrypt)(m_schedule, pIn, pOut, nBlocks);
    else
        (bEncrypt ? AesTableEncrypt : AesTableDecrypt)(m_schedule, pIn, pOut, nBlocks);
}

void CAes::EncryptBlock(const uint8_t* pIn, uint8_t* pOut) const
{
    Blocks(pIn, pOut, 1, true);
}

void CAes::DecryptBlock(const uint8_t* pIn, uint8_t* pOut) const
{
    Blocks(pIn, pOut, 1, false);
}

void CAes::EncryptECB(const uint8_t* pIn, uint32_t n, uint8_t* pOut, uint32_t* pOutLen) const
{
    uint32_t nWhole = n / 16;
    Blocks(pIn, pOut, nWhole, true);
    uint8_t tail[16] = {0};
    if (n % 16)
        std::memcpy(tail, pIn + 16 * nWhole, n % 16);
    // This block is written even when n is a multiple of 16, and is then all zero fill: 16 input
    // bytes give 32, and so do 20. pOut needs 16 * (n / 16 + 1) bytes.
    Blocks(tail, pOut + 16 * nWhole, 1, true);
    *pOutLen = EcbLength(n);
}

void CAes::DecryptECB(const uint8_t* pIn, uint32_t n, uint8_t* pOut, uint32_t* pOutLen) const
{
    uint32_t nWhole = n / 16;
    Blocks(pIn, pOut, nWhole, false);
    // A partial last block is filled with zeros and decrypted as a whole one, so n = 20 writes 32
    // bytes. The fill added by EncryptECB is not removed; the caller has to know the real length.
    if (n % 16) {
        uint8_t tail[16] = {0};
        std::memcpy(tail, pIn + 16 * nWhole, n % 16);
        Blocks(tail, pOut + 16 * nWhole, 1, false);
    }
    *pOutLen = (n + 15) & ~15u;
}
