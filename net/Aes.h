#pragma once
// CAes: the AES block cipher (FIPS-197) with 128-, 192- and 256-bit keys,
// and its ECB form as the message codec uses it: the input followed by zero
// bytes up to (n & ~15) + 16 (always 1 to 16 padding bytes), enciphered block
// by block; no chaining, no padding marker (the stage header says how many
// bytes to keep).
//
// The CPU's AES instructions are used when present, the table form
// otherwise; both give the same bytes. The shared tables are built once, at
// the first SetKey.

#include <cstdint>

class CAes {
public:
    CAes();
    virtual ~CAes();

    // 1 on success; 0 for a key length other than 128, 192 or 256 bits (the
    // object then has no key and must not be used).
    virtual int SetKey(const uint8_t* pKey, int nBits);
    virtual void EncryptBlock(const uint8_t* pIn, uint8_t* pOut) const;
    virtual void DecryptBlock(const uint8_t* pIn, uint8_t* pOut) const;

    // Enciphers n bytes into EcbLength(n) bytes at pOut (which may be pIn when
    // pIn has room for them) and stores that length.
    void EncryptECB(const uint8_t* pIn, uint32_t n, uint8_t* pOut, uint32_t* pOutLen) const;
    // Deciphers every 16-byte block of the input into pOut (which may be pIn);
    // a trailing partial block is zero-padded to 16 bytes first. Stores the
    // bytes written: n rounded up to a multiple of 16.
    void DecryptECB(const uint8_t* pIn, uint32_t n, uint8_t* pOut, uint32_t* pOutLen) const;

    // (n & ~15) + 16: the enciphered length of n bytes.
    static uint32_t EcbLength(uint32_t n) { return (n & ~15u) + 16; }

    // Round keys, for the block routines. Encryption keys in cipher order;
    // decryption keys in the order of the equivalent inverse cipher.
    struct Schedule {
        int nRounds;
        uint32_t encWords[60];
        uint32_t decWords[60];
        alignas(16) uint8_t encBytes[240];
        alignas(16) uint8_t decBytes[240];
    };

private:
    void Blocks(const uint8_t* pIn, uint8_t* pOut, uint32_t nBlocks, bool bEncrypt) const;

    Schedule m_schedule;
};
