/*
 * Checks the AES code from three sides: single blocks against published answers, whole buffers in
 * ECB mode against the single-block call, and the hardware routines against the table-driven ones.
 * The first two go through CAes, which gets its key before any block; the last calls the block
 * routines directly with one shared key schedule.
 */
#include "net/Aes.h"

#include "net/AesBlocks.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

// Reads two digits per byte. An odd digit at the end is dropped, so "0a1" gives the single byte
// 0x0a.
static std::vector<uint8_t> Hex(const std::string& text)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(uint8_t(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

// FIPS-197 appendix C.
TEST(Aes, KnownAnswers)
{
    struct Case {
        int nBits;
        const char* key;
        const char* cipher;
    };
    const Case cases[] = {
        {128, "000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {192, "000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {256, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    const std::vector<uint8_t> plain = Hex("00112233445566778899aabbccddeeff");
    for (const Case& c : cases) {
        CAes aes;
        ASSERT_EQ(1, aes.SetKey(Hex(c.key).data(), c.nBits));
        uint8_t out[16], back[16];
        aes.EncryptBlock(plain.data(), out);
        EXPECT_EQ(Hex(c.cipher), std::vector<uint8_t>(out, out + 16)) << c.nBits;
        aes.DecryptBlock(out, back);
        EXPECT_EQ(plain, std::vector<uint8_t>(back, back + 16)) << c.nBits;
    }
    CAes aes;
    // 100 bits is not an AES key size, so SetKey must report 0.
    EXPECT_EQ(0, aes.SetKey(Hex(cases[0].key).data(), 100));
}

TEST(Aes, EcbPadsWithZerosToTheNextWholeBlock)
{
    const std::vector<uint8_t> key = Hex("000102030405060708090a0b0c0d0e0f");
    CAes aes;
    ASSERT_EQ(1, aes.SetKey(key.data(), 128));
    // n -> enciphered length: always 1 to 16 zero bytes of padding.
    const uint32_t sizes[][2] = {{0, 16}, {1, 16}, {15, 16}, {16, 32}, {17, 32}, {48, 64}, {52, 64}};
    for (const auto& size : sizes) {
        // The output has 16 spare bytes preset to 0xEE, so a write just past the enciphered length
        // shows up at out[nOut].
        std::vector<uint8_t> in(size[0], 0x5A), out(size[1] + 16, 0xEE);
        uint32_t nOut = 0;
        aes.EncryptECB(in.data(), size[0], out.data(), &nOut);
        // The length is (n / 16 + 1) * 16: 15 bytes give 16, but 16 give 32, because a full last
        // block still gets a whole block of padding.
        ASSERT_EQ(size[1], nOut) << size[0];
        EXPECT_EQ(0xEE, out[nOut]) << "wrote past the enciphered length";

        // Each block alone gives the same bytes: no chaining.
        std::vector<uint8_t> padded(in);
        padded.resize(nOut, 0);
        for (uint32_t b = 0; b < nOut; b += 16) {
            uint8_t block[16];
            aes.EncryptBlock(padded.data() + b, block);
            EXPECT_EQ(0, memcmp(block, out.data() + b, 16));
        }
        std::vector<uint8_t> back(nOut);
        uint32_t nBack = 0;
        aes.DecryptECB(out.data(), nOut, back.data(), &nBack);
        // Deciphering does not strip the padding: 52 bytes come back as 64 with 12 zeros at the
        // end, so a caller has to know the real length.
        EXPECT_EQ(nOut, nBack);
        EXPECT_EQ(padded, back);
    }
}

TEST(Aes, HardwareAndTableFormsAgree)
{
    if (!AesHardwareAvailable())
        GTEST_SKIP() << "this CPU has no AES instructions";
    const uint32_t nBlocks = 19;  // two batches of eight and three single blocks
    std::vector<uint8_t> data(16 * nBlocks);
    // 29 is odd, so the values repeat only after 256 bytes, or 16 blocks. The blocks within a
    // batch of eight all differ, and a swapped pair would be noticed.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 29 + 3);
    for (int nBits : {128, 192, 256}) {
        CAes::Schedule schedule;
        // The key is borrowed from the test data; even 32 bytes from offset 7 stay well inside its
        // 304.
        ASSERT_EQ(1, AesExpandKey(data.data() + 7, nBits, schedule));
        std::vector<uint8_t> table(data.size()), hardware(data.size()), back(data.size());
        AesTableEncrypt(schedule, data.data(), table.data(), nBlocks);
        AesHardwareEncrypt(schedule, data.data(), hardware.data(), nBlocks);
        EXPECT_EQ(table, hardware) << nBits;
        AesTableDecrypt(schedule, table.data(), back.data(), nBlocks);
        EXPECT_EQ(data, back) << nBits;
        // Deciphers what the table form enciphered, so the two forms are also checked across each
        // other.
        AesHardwareDecrypt(schedule, table.data(), back.data(), nBlocks);
        EXPECT_EQ(data, back) << nBits;
    }
}
