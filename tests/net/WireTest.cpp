// One whole request on the wire, anchored outside this code: the bytes are
// written out from the layouts of the plaintext, the two codec stage headers
// and the packet, with the cipher bytes from another AES-128-ECB
// implementation and the CRC-32 from another CRC-32 (both computed once and
// pasted here). Our encoder, chunker and packet builder must give exactly them.
#include "net/Chunks.h"
#include "net/Packet.h"
#include "net/PacketCodec.h"
#include "net/RequestRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void Words(Bytes& out, std::initializer_list<uint32_t> words)
{
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(w >> (8 * i)));
}

Bytes Hex(const std::string& text)
{
    Bytes bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

const uint8_t kKey[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Request 201001 with the four data bytes 11 22 33 44, the first message and
// packet of the connection, waiting for its reply, with a CRC.
Bytes HandWrittenPacket()
{
    // Enciphered: the compression stage header [0][32][0][0][32], the
    // plaintext [MsgHeader 0, 201001, 0, 0, 0, 0][4][11 22 33 44] and 12
    // zero bytes of padding, four blocks in ECB mode under kKey.
    const Bytes cipher = Hex("9d218c91b9352d17e15d5e44da6e8f199b1ce533dc127a0444ac66c5fde2f0ea"
                             "2649951db5dfbd9da8830aee6351ad85bce9c05b16fb204129c170e554e93c3b");
    Bytes packet;
    Words(packet, {140});                                              // L = 56 + 84
    Words(packet, {1, 1, 1, 0xF0B295F7, 0, 0, 1, 1, 1, 0, 1, 0, 0});   // PacketHeader
    Words(packet, {84});                                               // chunk length
    Words(packet, {0x100, 52, 0, 0, 64});                              // cipher stage header
    packet.insert(packet.end(), cipher.begin(), cipher.end());
    return packet;
}

} // namespace

TEST(Wire, FirstRequestMatchesTheLayoutsByteForByte)
{
    const uint8_t data[4] = {0x11, 0x22, 0x33, 0x44};
    RequestRecord request;
    request.header.nRequest = 201001;
    request.nDataLen = 4;
    request.pData = const_cast<uint8_t*>(data);
    CByteBuffer message;
    ASSERT_EQ(1, WriteMessagePlaintext(request, message));
    CPacketCodec codec(kKey, 128, CODEC_MODE_AES, 0);
    ASSERT_EQ(1, codec.Process(message, CODEC_ENCODE));
    CByteBuffer chunks;
    ASSERT_EQ(1, SplitChunks(message, chunks, CHUNK_MAX));
    CPacketSplitter splitter(chunks, 1, 1);
    CByteBuffer packet;
    ASSERT_EQ(1, splitter.Next(1, 1, packet));
    EXPECT_EQ(0, splitter.HasNext());
    EXPECT_EQ(HandWrittenPacket(), Bytes(packet.GetData(), packet.GetData() + packet.GetSize()));
}
