// CMessageWriter: puts messages on the wire with the connection's codec:
// plaintext, codec, chunks, then one packet per chunk with the CRC, packet
// serials counted per connection. Both ends use it: the server for replies
// (type 2 with the request's sequence) and notifications (type 1), a test
// client for requests.
#pragma once

#include "net/ByteBuffer.h"
#include "net/PacketReceiver.h"

#include <cstdint>

class CMessageWriter {
public:
    explicit CMessageWriter(const CodecSettings& codec);

    // Appends the packets of one message (code = request id, reply code or
    // notification id; n bytes of data) to out. 1 on success, 0 when the
    // message could not be encoded (out is then unchanged).
    int Append(uint32_t nType, uint32_t nSequence, int bNeedEcho, uint32_t nCode, const void* pData,
               uint32_t n, CByteBuffer& out);

private:
    CodecSettings m_codec;
    uint32_t m_nPacketSerial;
};
