/*
 * Encodes one message and cuts it into packets, gathering them in a local buffer that joins the
 * caller's only when the last one is built.
 */
#include "standins/tableserver/MessageWriter.h"

#include "net/Chunks.h"
#include "net/Packet.h"
#include "net/PacketCodec.h"
#include "net/RequestRecord.h"

CMessageWriter::CMessageWriter(const CodecSettings& codec) : m_codec(codec), m_nPacketSerial(0) {}

int CMessageWriter::Append(uint32_t nType, uint32_t nSequence, int bNeedEcho, uint32_t nCode, const void* pData,
                           uint32_t n, CByteBuffer& out)
{
    RequestRecord record;
    record.header.nRequest = nCode;
    record.nDataLen = static_cast<int32_t>(n);
    // The record only lends the caller's bytes to the plaintext writer.
    record.pData = n ? static_cast<uint8_t*>(const_cast<void*>(pData)) : nullptr;
    CByteBuffer plain, chunks, packets, packet;
    // A new codec for each message, so no cipher or compression state carries over.
    CPacketCodec encoder(m_codec.pKey, m_codec.nKeyBits, m_codec.nCipherMode, m_codec.nCompressMode);
    // plain is encoded in place, then cut.
    if (!WriteMessagePlaintext(record, plain) || !encoder.Process(plain, CODEC_ENCODE) ||
        SplitChunks(plain, chunks, CHUNK_MAX) == 0)
        return 0;
    CPacketSplitter splitter(chunks, nSequence, bNeedEcho, nType);
    while (splitter.HasNext()) {
        // The first packet of a connection gets serial 1; packets of one message share nSequence.
        if (!splitter.Next(++m_nPacketSerial, 1, packet))
            return 0;
        packets.Append(packet.GetData(), packet.GetSize());
    }
    out.Append(packets.GetData(), packets.GetSize());
    return 1;
}
