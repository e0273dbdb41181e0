#pragma once
// Builds what a peer puts on the wire, with the library's own send path.

#include "net/Chunks.h"
#include "net/Packet.h"
#include "net/PacketCodec.h"
#include "net/PacketReceiver.h"
#include "net/RequestRecord.h"

#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

// Bytes written out by value, as a string that may hold NULs.
inline std::string ByteString(std::initializer_list<int> bytes)
{
    std::string out;
    for (int b : bytes)
        out += static_cast<char>(b);
    return out;
}

inline const uint8_t* TestKey()
{
    static const uint8_t key[32] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6, 0xab, 0xf7, 0x15,
                                    0x88, 0x09, 0xcf, 0x4f, 0x3c, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                                    11, 12, 13, 14, 15, 16};
    return key;
}

inline CodecSettings GameCodec()
{
    CodecSettings codec;
    codec.pKey = TestKey();
    codec.nCipherMode = CODEC_MODE_AES;
    return codec;
}

inline std::vector<uint8_t> Bytes(const CByteBuffer& buffer)
{
    return std::vector<uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

// The packets of one message (request id or result code nRequest, the given
// data) as they go out, back to back.
inline std::vector<uint8_t> MessageWire(uint32_t nType, uint32_t nSequence, uint32_t nRequest,
                                        std::vector<uint8_t> data, const CodecSettings& codec = GameCodec(),
                                        uint32_t nChunkMax = CHUNK_MAX)
{
    RequestRecord record;
    record.header.nRequest = nRequest;
    record.nDataLen = static_cast<int32_t>(data.size());
    record.pData = data.data();
    CByteBuffer plain, chunks, packet;
    WriteMessagePlaintext(record, plain);
    CPacketCodec(codec.pKey, codec.nKeyBits, codec.nCipherMode, codec.nCompressMode)
        .Process(plain, CODEC_ENCODE);
    SplitChunks(plain, chunks, nChunkMax);
    CPacketSplitter splitter(chunks, nSequence, nType == PACKET_TYPE_MESSAGE ? 0 : 1, nType);
    std::vector<uint8_t> wire;
    for (uint32_t nSerial = 1; splitter.Next(nSerial, 1, packet); ++nSerial) {
        std::vector<uint8_t> bytes = Bytes(packet);
        wire.insert(wire.end(), bytes.begin(), bytes.end());
    }
    return wire;
}

// The same with nData bytes of data i * 3.
inline std::vector<uint8_t> MessageWire(uint32_t nType, uint32_t nSequence, uint32_t nRequest,
                                        uint32_t nData, const CodecSettings& codec = GameCodec(),
                                        uint32_t nChunkMax = CHUNK_MAX)
{
    std::vector<uint8_t> data(nData);
    for (uint32_t i = 0; i < nData; ++i)
        data[i] = uint8_t(i * 3);
    return MessageWire(nType, nSequence, nRequest, std::move(data), codec, nChunkMax);
}

// The 25-byte greeting block.
inline std::vector<uint8_t> Greeting()
{
    // Built in one go from one array: GCC 12 at -O3 misreads an insert into
    // a four-byte vector as an overflow.
    static const char block[] = "\x15\0\0\0Uaopx! Rvndyujgfxzs.";
    return std::vector<uint8_t>(block, block + sizeof block);
}
