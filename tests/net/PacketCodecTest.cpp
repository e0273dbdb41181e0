/*
 * Exercises the two-stage message codec: encoding wraps the plaintext in a compression stage and
 * that in a cipher stage, each with a 20-byte header, and decoding undoes both in place in the
 * same buffer. The tests fix the encoded sizes, run round trips over many lengths and settings,
 * and look at the raw deflate output. The rest spoil single header words or switch the cipher off,
 * and expect a decode result of 0.
 */
#include "net/PacketCodec.h"

#include "net/Wire.h"
#include "NetTestUtil.h"

#include <gtest/gtest.h>

static std::vector<uint8_t> Pattern(uint32_t n)
{
    std::vector<uint8_t> bytes(n);
    for (uint32_t i = 0; i < n; ++i)
        bytes[i] = uint8_t((i * i) >> 3);
    return bytes;
}

// Replaces the contents, which is needed before each new run because Process works in place.
static void Fill(CByteBuffer& buffer, const std::vector<uint8_t>& bytes)
{
    buffer.Clear();
    buffer.Append(bytes.data(), uint32_t(bytes.size()));
}

TEST(PacketCodec, GameSettingsGiveTheDocumentedSizes)
{
    // plaintext -> encoded size and the cipher payload length q; an inner
    // stage of a multiple of 16 bytes (28 + 20, 44 + 20) gains a whole block
    const uint32_t sizes[][3] = {{28, 84, 64}, {32, 84, 64}, {43, 84, 64}, {44, 100, 80}};
    // For 28 bytes: the inner stage is 20 + 28 = 48, padding adds a whole block to make 64, and
    // the outer header brings it to 84. 43 bytes give 63, which needs one byte of padding and also
    // ends at 64.
    for (const auto& size : sizes) {
        CByteBuffer buffer;
        Fill(buffer, Pattern(size[0]));
        ASSERT_EQ(1, CPacketCodec(TestKey(), 128, CODEC_MODE_AES, 0).Process(buffer, CODEC_ENCODE));
        ASSERT_EQ(size[1], buffer.GetSize()) << size[0];
        EXPECT_EQ(CODEC_MODE_AES, ReadU32(buffer.GetData()));
        // The inner header is there even with compression off, so the length before encryption is
        // 20 more than the plaintext.
        EXPECT_EQ(20 + size[0], ReadU32(buffer.GetData(4)));
        EXPECT_EQ(size[2], ReadU32(buffer.GetData(16)));
    }
}

TEST(PacketCodec, RoundTripsWithAndWithoutCompression)
{
    std::vector<uint32_t> sizes;
    // Takes in the empty plaintext and every remainder modulo the 16-byte cipher block.
    for (uint32_t n = 0; n <= 100; ++n)
        sizes.push_back(n);
    sizes.push_back(5000);
    sizes.push_back(70000);  // more than one deflate input piece
    struct Setting {
        int nBits;
        uint32_t nCipher;
        uint32_t nCompress;
    };
    const Setting settings[] = {{128, CODEC_MODE_AES, 0},   {128, CODEC_MODE_AES, CODEC_MODE_ZLIB},
                                {192, CODEC_MODE_AES, 0},   {256, CODEC_MODE_AES, CODEC_MODE_ZLIB},
                                {128, 0, CODEC_MODE_ZLIB}};
    for (const Setting& s : settings) {
        // One codec object serves all lengths in both directions, so nothing may carry over from
        // one Process call to the next.
        CPacketCodec codec(TestKey(), s.nBits, s.nCipher, s.nCompress);
        for (uint32_t n : sizes) {
            std::vector<uint8_t> plain = Pattern(n);
            CByteBuffer buffer;
            Fill(buffer, plain);
            ASSERT_EQ(1, codec.Process(buffer, CODEC_ENCODE));
            ASSERT_EQ(1, codec.Process(buffer, CODEC_DECODE)) << n << " bytes, " << s.nCompress;
            ASSERT_EQ(plain, Bytes(buffer)) << n << " bytes, " << s.nCompress;
        }
    }
}

TEST(PacketCodec, DeflateEndsWithASyncFlushNotAStreamEnd)
{
    std::vector<uint8_t> plain = Pattern(3000);
    uint8_t* pOut = nullptr;
    uint32_t nOut = 0;
    ASSERT_EQ(1, ZlibCompressBuffer(plain.data(), 3000, pOut, nOut));
    std::vector<uint8_t> deflated(pOut, pOut + nOut);
    // The output is an array the caller must release with delete[]; pOut is reused below, so each
    // result is freed before the next call.
    delete[] pOut;
    ASSERT_GE(nOut, 4u);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0xFF, 0xFF}), std::vector<uint8_t>(deflated.end() - 4, deflated.end()));
    ASSERT_EQ(1, ZlibUncompressBuffer(deflated.data(), nOut, pOut, nOut, 3000));
    EXPECT_EQ(plain, std::vector<uint8_t>(pOut, pOut + nOut));
    delete[] pOut;
    // One byte less room than the data needs: refused.
    EXPECT_EQ(0, ZlibUncompressBuffer(deflated.data(), uint32_t(deflated.size()), pOut, nOut, 2999));
    // A refused call leaves no array behind, so there is nothing to free.
    EXPECT_EQ(nullptr, pOut);
    // Nothing in, nothing out: a failure.
    EXPECT_EQ(0, ZlibUncompressBuffer(deflated.data(), 0, pOut, nOut, 3000));
}

// Encodes a 40-byte plaintext and lets the case spoil one header word.
struct RefusedCase {
    const char* name;
    uint32_t nCipher;       // encoder's cipher mode
    uint32_t nCompress;     // encoder's compression mode
    // The outer header starts at 0 and the inner one at 20. Within each, the mode is at +0, the
    // length before the stage at +4 and the payload length at +16, so 36 is the inner payload
    // length. The inner words can be reached only in the cases without a cipher, where they are
    // not encrypted.
    uint32_t nOffset;       // header word to change, from the front of the encoded bytes
    // The sum wraps, so 0xFFFFFFFF subtracts one: an original length of 40 becomes 39.
    uint32_t nDelta;        // added to it
    int nExtraBytes;        // bytes added at the end (negative: removed)
};

TEST(PacketCodec, DecodeRefusesBrokenHeaders)
{
    const RefusedCase cases[] = {
        {"cipher payload length one more", CODEC_MODE_AES, 0, 16, 1, 0},
        {"cipher payload length one less", CODEC_MODE_AES, 0, 16, 0xFFFFFFFF, 0},
        {"one byte missing", CODEC_MODE_AES, 0, 0, 0, -1},
        {"one byte too many", CODEC_MODE_AES, 0, 0, 0, 1},
        {"original length above the payload", CODEC_MODE_AES, 0, 4, 64, 0},
        {"unknown cipher mode", CODEC_MODE_AES, 0, 0, 0x100, 0},
        {"zlib mode in the cipher stage", CODEC_MODE_AES, 0, 0, 0x300, 0},
        {"unknown compression mode", 0, CODEC_MODE_ZLIB, 20, 0x100, 0},
        {"compression payload length one more", 0, CODEC_MODE_ZLIB, 36, 1, 0},
        {"inflates beyond its original length", 0, CODEC_MODE_ZLIB, 24, 0xFFFFFFFF, 0},
        {"original length above the maximum", 0, CODEC_MODE_ZLIB, 24, CODEC_MAX_LENGTH, 0},
    };
    for (const RefusedCase& c : cases) {
        CPacketCodec codec(TestKey(), 128, c.nCipher, c.nCompress);
        // Lets stored cipher stages through, so that no refusal below can be put down to that
        // rule.
        codec.SetAllowStoredCipher(1);
        CByteBuffer buffer;
        Fill(buffer, Pattern(40));
        ASSERT_EQ(1, codec.Process(buffer, CODEC_ENCODE)) << c.name;
        WriteU32(buffer.GetData(c.nOffset), ReadU32(buffer.GetData(c.nOffset)) + c.nDelta);
        if (c.nExtraBytes > 0)
            buffer.Append("x", 1);
        // The last byte is dropped from a copy, since the buffer's own Remove takes bytes from the
        // front.
        std::vector<uint8_t> bytes = Bytes(buffer);
        if (c.nExtraBytes < 0)
            bytes.pop_back();
        Fill(buffer, bytes);
        EXPECT_EQ(0, codec.Process(buffer, CODEC_DECODE)) << c.name;
    }
}

TEST(PacketCodec, StoredCipherStageIsRefusedWhileACipherIsSet)
{
    std::vector<uint8_t> plain = Pattern(30);
    CByteBuffer buffer;
    Fill(buffer, plain);
    ASSERT_EQ(1, CPacketCodec(TestKey(), 128, 0, 0).Process(buffer, CODEC_ENCODE));
    std::vector<uint8_t> cleartext = Bytes(buffer);

    CPacketCodec receiver(TestKey(), 128, CODEC_MODE_AES, 0);
    // A peer must not get around the configured cipher by marking its message as stored, so the
    // mode word in the header does not decide alone.
    EXPECT_EQ(0, receiver.Process(buffer, CODEC_DECODE));

    receiver.SetAllowStoredCipher(1);
    // Filled again so that the second attempt does not depend on what the refused decode left in
    // the buffer.
    Fill(buffer, cleartext);
    ASSERT_EQ(1, receiver.Process(buffer, CODEC_DECODE));
    EXPECT_EQ(plain, Bytes(buffer));

    // Without a cipher configured, cleartext is the normal case.
    Fill(buffer, cleartext);
    EXPECT_EQ(1, CPacketCodec(TestKey(), 128, 0, 0).Process(buffer, CODEC_DECODE));
}
