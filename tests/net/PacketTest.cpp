#include "net/Packet.h"

#include "net/Crc32.h"
#include "net/Wire.h"
#include "NetTestUtil.h"

#include <gtest/gtest.h>

TEST(Packet, LayoutAndCrc)
{
    PacketHeader header;
    header.nSerial = 9;
    header.nSequence = 4;
    header.nFragment = 1;
    header.bLastFragment = 1;
    header.bNeedEcho = 1;
    const uint8_t chunk[3] = {0xA, 0xB, 0xC};
    CByteBuffer packet;
    ASSERT_EQ(1, BuildPacket(header, chunk, 3, 1, packet));
    ASSERT_EQ(63u, packet.GetSize());
    const uint8_t* p = packet.GetData();
    EXPECT_EQ(59u, ReadU32(p));
    EXPECT_EQ(PACKET_TYPE_MESSAGE, ReadU32(p + 4));
    EXPECT_EQ(9u, ReadU32(p + 8));
    EXPECT_EQ(1u, ReadU32(p + 12));   // CRC flag
    EXPECT_EQ(4u, ReadU32(p + 28));   // sequence
    EXPECT_EQ(1u, ReadU32(p + 32));   // fragment
    EXPECT_EQ(1u, ReadU32(p + 36));   // last
    EXPECT_EQ(1u, ReadU32(p + 44));   // bNeedEcho
    EXPECT_EQ(3u, ReadU32(p + 56));
    EXPECT_EQ(0xCu, p[62]);

    // The CRC is that of the packet with flag and CRC field zeroed.
    std::vector<uint8_t> zeroed = Bytes(packet);
    WriteU32(&zeroed[12], 0);
    WriteU32(&zeroed[16], 0);
    EXPECT_EQ(CCrc32().Compute(zeroed.data(), zeroed.size()), ReadU32(p + 16));
    EXPECT_EQ(1, ValidatePacket(p, 63, CHUNK_MAX));

    // Any flipped byte past the length word is caught, except in the CRC
    // flag word (any non-zero flag means "checked").
    for (size_t i = 4; i < 63; ++i) {
        if (i >= 12 && i < 16)
            continue;
        std::vector<uint8_t> bad = Bytes(packet);
        bad[i] ^= 0x40;
        EXPECT_EQ(0, ValidatePacket(bad.data(), 63, CHUNK_MAX)) << i;
    }
    // With the flag off the CRC is not checked.
    std::vector<uint8_t> unchecked = Bytes(packet);
    WriteU32(&unchecked[12], 0);
    unchecked[62] ^= 1;
    EXPECT_EQ(1, ValidatePacket(unchecked.data(), 63, CHUNK_MAX));
}

TEST(Packet, ValidationRefusesLengthsThatDisagree)
{
    std::vector<uint8_t> chunk(4001, 1);
    PacketHeader header;
    CByteBuffer packet;
    ASSERT_EQ(0, BuildPacket(header, chunk.data(), 0, 0, packet));  // L = 56: no chunk

    ASSERT_EQ(1, BuildPacket(header, chunk.data(), 4001, 0, packet));  // L = 4057
    EXPECT_EQ(0, ValidatePacket(packet.GetData(), packet.GetSize(), CHUNK_MAX));
    ASSERT_EQ(1, BuildPacket(header, chunk.data(), 4000, 0, packet));
    EXPECT_EQ(1, ValidatePacket(packet.GetData(), packet.GetSize(), CHUNK_MAX));

    ASSERT_EQ(1, BuildPacket(header, chunk.data(), 10, 0, packet));
    WriteU32(packet.GetData(56), 9);  // chunk length word != L - 56
    EXPECT_EQ(0, ValidatePacket(packet.GetData(), packet.GetSize(), CHUNK_MAX));
}

TEST(Packet, SplitterNumbersFragmentsAndFlagsTheLast)
{
    CByteBuffer message, chunks, packet;
    std::vector<uint8_t> bytes(8001, 5);
    message.Append(bytes.data(), 8001);
    ASSERT_EQ(3, SplitChunks(message, chunks, CHUNK_MAX));
    CPacketSplitter splitter(chunks, 77, 1);
    const uint32_t sizes[] = {4000, 4000, 1};
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_EQ(1, splitter.HasNext());
        ASSERT_EQ(1, splitter.Next(100 + i, 1, packet));
        PacketHeader h = ReadPacketHeader(packet.GetData());
        EXPECT_EQ(100 + i, h.nSerial);
        EXPECT_EQ(77u, h.nSequence);
        EXPECT_EQ(i + 1, h.nFragment);
        EXPECT_EQ(i == 2 ? 1u : 0u, h.bLastFragment);
        EXPECT_EQ(1u, h.bNeedEcho);
        EXPECT_EQ(60 + sizes[i], packet.GetSize());
        EXPECT_EQ(1, ValidatePacket(packet.GetData(), packet.GetSize(), CHUNK_MAX));
    }
    EXPECT_EQ(0, splitter.HasNext());
    EXPECT_EQ(0, splitter.Next(103, 1, packet));
}
