// The receive side fed arbitrary bytes. The first byte picks the settings
// (greeting, cleartext allowed, an armed reply slot, the chunk maximum, and
// whether the input is raw bytes or a script of packets); the second seeds
// the sizes of the pieces fed, so packets are cut at arbitrary places.
//
// A script is a list of records [kind][sequence][fragment][n][n bytes]:
// kind bit 0 makes the bytes a message plaintext that is encoded and cut into
// its packets (bit 2 then drops, bit 3 repeats one of them); otherwise the
// bytes are one chunk sent as fragment `fragment`. Kind bit 1 makes the
// packets replies, bit 4 marks a raw chunk as the last fragment. Scripted
// packets are well formed, so the fuzzer spends its time on reassembly, the
// reply slot and decoding.

#include "net/PacketReceiver.h"

#include "net/PacketCodec.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

struct FreeingEvents : IPacketEvents {
    void OnMessage(MsgContext* pContext, RequestRecord* pRecord) override
    {
        delete pContext;
        DeleteRequestRecord(pRecord);
    }
    void OnReplyStored(uint32_t) override {}
    void OnGreeting() override {}
};

const uint8_t kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const uint32_t kScriptChunkMax = 100;

void AppendPacket(std::vector<uint8_t>& wire, const PacketHeader& header, const uint8_t* pChunk,
                  uint32_t n)
{
    CByteBuffer packet;
    if (BuildPacket(header, pChunk, n, 1, packet))
        wire.insert(wire.end(), packet.GetData(), packet.GetData() + packet.GetSize());
}

// The wire bytes of a script (see above).
std::vector<uint8_t> ScriptWire(const uint8_t* p, size_t n, uint32_t nCipherMode)
{
    std::vector<uint8_t> wire;
    while (n >= 4) {
        uint8_t kind = p[0];
        PacketHeader header;
        header.nType = (kind & 2) ? PACKET_TYPE_REPLY : PACKET_TYPE_MESSAGE;
        header.nSequence = p[1];
        uint32_t nBody = p[3];
        p += 4;
        n -= 4;
        if (nBody > n)
            nBody = uint32_t(n);
        if (kind & 1) {
            CByteBuffer message, chunks;
            message.Append(p, nBody);
            CPacketCodec(kKey, 128, nCipherMode, (kind & 32) ? CODEC_MODE_ZLIB : 0)
                .Process(message, CODEC_ENCODE);
            SplitChunks(message, chunks, kScriptChunkMax);
            CPacketSplitter splitter(chunks, header.nSequence, 0, header.nType);
            CByteBuffer packet;
            for (uint32_t i = 1; splitter.Next(i, 1, packet); ++i) {
                bool bChosen = i == uint32_t(p[-2] % 8);
                if (bChosen && (kind & 4))
                    continue;
                int nCopies = bChosen && (kind & 8) ? 2 : 1;
                for (int c = 0; c < nCopies; ++c)
                    wire.insert(wire.end(), packet.GetData(), packet.GetData() + packet.GetSize());
            }
        } else {
            header.nFragment = p[-2];
            header.bLastFragment = (kind & 16) ? 1 : 0;
            AppendPacket(wire, header, p, nBody);
        }
        p += nBody;
        n -= nBody;
    }
    return wire;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 2)
        return 0;
    uint8_t settings = pData[0];
    uint8_t pieceSeed = pData[1];
    pData += 2;
    nSize -= 2;

    FreeingEvents events;
    const uint32_t nChunkMax = (settings & 0x80) ? kScriptChunkMax : ((settings & 8) ? 100 : CHUNK_MAX);
    CPacketReceiver receiver(&events, nChunkMax, 64 * 1024);
    CodecSettings codec;
    codec.pKey = kKey;
    codec.nCipherMode = (settings & 0x40) ? CODEC_MODE_AES : CODEC_MODE_STORED;
    codec.bAllowStoredCipher = (settings & 2) ? 1 : 0;
    receiver.SetCodec(codec);
    receiver.ExpectGreeting(settings & 1);
    const uint32_t nArmed = 1 + ((settings >> 4) & 3);
    if (settings & 4)
        receiver.GetReplySlot().Arm(nArmed);

    std::vector<uint8_t> script;
    if (settings & 0x80) {
        script = ScriptWire(pData, nSize, codec.nCipherMode);
        pData = script.data();
        nSize = script.size();
    }
    while (nSize > 0) {
        size_t nPiece = 1 + (pieceSeed * 37u + nSize) % 700;
        if (nPiece > nSize)
            nPiece = nSize;
        if (!receiver.Feed(pData, uint32_t(nPiece)))
            break;
        pData += nPiece;
        nSize -= nPiece;
    }
    RequestRecord reply;
    receiver.GetReplySlot().TakeReply(nArmed, &reply);
    FreeRequestData(&reply);
    return 0;
}
