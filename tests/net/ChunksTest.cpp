/*
 * Checks that a message split into length-prefixed chunks joins back to the same bytes, and that
 * joining refuses lengths it cannot honour.
 */
#include "net/Chunks.h"

#include "net/Wire.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Chunks, SplitAndJoinSizes)
{
    struct Case {
        uint32_t nBytes;
        int nChunks;
        uint32_t nLastChunk;
    };
    // The sizes sit on both sides of each multiple of 4000: 4001 bytes give one full chunk and one
    // of a single byte, while an empty message gives no chunk.
    const Case cases[] = {{0, 0, 0},       {1, 1, 1},       {4000, 1, 4000},
                          {4001, 2, 1},    {8000, 2, 4000}, {8001, 3, 1}};
    for (const Case& c : cases) {
        std::vector<uint8_t> message(c.nBytes);
        for (uint32_t i = 0; i < c.nBytes; ++i)
            message[i] = uint8_t(i * 7);
        CByteBuffer source, chunks, joined;
        source.Append(message.data(), c.nBytes);
        ASSERT_EQ(c.nChunks, SplitChunks(source, chunks, CHUNK_MAX)) << c.nBytes;
        EXPECT_EQ(0u, source.GetSize());
        EXPECT_EQ(c.nBytes + 4u * c.nChunks, chunks.GetSize());
        if (c.nChunks) {
            // A full chunk takes 4000 bytes plus its 4-byte length, so for 8001 bytes the third
            // length word stands at 2 * 4004 = 8008 and holds 1.
            uint32_t nLastOffset = (c.nChunks - 1) * (CHUNK_MAX + 4);
            EXPECT_EQ(c.nLastChunk, ReadU32(chunks.GetData(nLastOffset)));
        }
        EXPECT_EQ(c.nChunks, JoinChunks(chunks, joined, CHUNK_MAX));
        EXPECT_EQ(0u, chunks.GetSize());
        ASSERT_EQ(c.nBytes, joined.GetSize());
        EXPECT_TRUE(std::equal(message.begin(), message.end(), joined.GetData()));
    }
}

TEST(Chunks, JoinRefusesBadLengths)
{
    // A length above the maximum, a negative one, and one longer than the
    // bytes that follow it.
    const uint32_t lengths[] = {CHUNK_MAX + 1, 0xFFFFFFFFu, 5};
    for (uint32_t nLength : lengths) {
        // Four bytes follow the length word, so 5 is the smallest length that overruns them.
        uint8_t entry[8] = {0};
        WriteU32(entry, nLength);
        CByteBuffer source, joined;
        source.Append(entry, sizeof entry);
        EXPECT_EQ(0, JoinChunks(source, joined, CHUNK_MAX)) << nLength;
        EXPECT_EQ(0u, joined.GetSize());
    }
}
