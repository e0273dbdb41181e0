/*
 * Pins down how a byte buffer rounds its capacity and takes bytes from its front.
 */
#include "net/ByteBuffer.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ByteBuffer, CapacityGrowsIn1024Steps)
{
    CByteBuffer buffer;
    EXPECT_EQ(0u, buffer.GetSize());
    EXPECT_EQ(0u, buffer.GetCapacity());
    // Clear allocates the first 1024 bytes although nothing was stored; a fresh buffer has no
    // capacity at all.
    buffer.Clear();
    EXPECT_EQ(0u, buffer.GetSize());
    EXPECT_EQ(1024u, buffer.GetCapacity());

    std::vector<uint8_t> bytes(2048, 7);
    CByteBuffer grown;
    grown.Append(bytes.data(), 1025);
    EXPECT_EQ(2048u, grown.GetCapacity());
    // 1025 + 1023 is exactly 2048, so the buffer is full without growing; the single byte after
    // that forces the step to 3072.
    grown.Append(bytes.data(), 1023);
    EXPECT_EQ(2048u, grown.GetCapacity());
    grown.Append(bytes.data(), 1);
    EXPECT_EQ(2049u, grown.GetSize());
    EXPECT_EQ(3072u, grown.GetCapacity());

    grown.Clear();  // never shrinks
    EXPECT_EQ(3072u, grown.GetCapacity());
    grown.Reserve(100);
    EXPECT_EQ(3072u, grown.GetCapacity());
    // 3073 is one past the current capacity and is rounded up to 4096.
    grown.GrowTo(3073);
    EXPECT_EQ(4096u, grown.GetCapacity());
}

TEST(ByteBuffer, RemoveAndReadTakeFromTheFront)
{
    CByteBuffer buffer;
    buffer.Append("abc", 3);
    ASSERT_EQ(1024u, buffer.GetCapacity());
    EXPECT_EQ(0u, buffer.Remove(2000));  // more than the capacity: nothing happens
    EXPECT_EQ(3u, buffer.GetSize());
    EXPECT_EQ(3u, buffer.Remove(5));  // more than the size: what is there
    EXPECT_EQ(0u, buffer.GetSize());

    buffer.Append("cdef", 4);
    // The contents are now abcdef; Read copies out abc and removes it, which leaves def at the
    // front.
    buffer.Prepend("ab", 2);
    char out[4] = {};
    EXPECT_EQ(3u, buffer.Read(out, 3));
    EXPECT_EQ(std::string("abc"), std::string(out, 3));
    ASSERT_EQ(3u, buffer.GetSize());
    EXPECT_EQ(std::string("def"), std::string(reinterpret_cast<char*>(buffer.GetData()), 3));
}
