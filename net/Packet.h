#pragma once
// Packets on the wire (all words u32 little-endian):
//
//   [L = 56 + n][52-byte PacketHeader][u32 n][n chunk bytes]    4 + L bytes
//
// n is 1 to the chunk maximum (4000). The CRC-32 covers the whole packet from
// L on, computed with the CRC flag and CRC words set to 0.
//
// Sending one message: encode its plaintext (CPacketCodec), cut it with
// SplitChunks, take the connection's next message sequence, then build one
// packet per chunk with CPacketSplitter and send each whole; stop at the
// first packet that cannot be sent.

#include "net/ByteBuffer.h"
#include "net/Chunks.h"

#include <cstdint>

const uint32_t PACKET_TYPE_MESSAGE = 1;  // a message fragment (the client sends only these)
const uint32_t PACKET_TYPE_REPLY = 2;    // a fragment of a reply from the server

const uint32_t PACKET_HEADER_SIZE = 52;
const uint32_t PACKET_LENGTH_BASE = 56;      // L = PACKET_LENGTH_BASE + chunk length
const uint32_t PACKET_CHUNK_OFFSET = 60;     // first chunk byte from the start of the packet
const uint32_t PACKET_CRC_FLAG_OFFSET = 12;  // header word 0x08 from the start of the packet
const uint32_t PACKET_CRC_OFFSET = 16;       // header word 0x0C from the start of the packet

struct PacketHeader {
    uint32_t nType = PACKET_TYPE_MESSAGE;
    uint32_t nSerial = 0;      // per-connection packet counter, from 1
    uint32_t nCrcFlag = 0;     // 1 when nCrc is valid
    uint32_t nCrc = 0;
    uint32_t nReserved10 = 0;
    uint32_t nReserved14 = 0;
    uint32_t nSequence = 0;    // message sequence; a reply carries its request's
    uint32_t nFragment = 0;    // fragment number within the message, from 1
    uint32_t bLastFragment = 0;
    uint32_t nReserved24 = 0;
    uint32_t bNeedEcho = 0;    // the sender waits for a reply
    uint32_t nReserved2C = 0;
    uint32_t nReserved30 = 0;
};

// Builds one packet of the chunk into out (emptied first). With bCrc the
// CRC-32 is computed and the flag set; otherwise the header's own CRC words
// are written as given. 1 on success, 0 for an empty chunk.
int BuildPacket(const PacketHeader& header, const uint8_t* pChunk, uint32_t n, int bCrc,
                CByteBuffer& out);

// Reads the header of a packet of at least PACKET_CHUNK_OFFSET bytes.
PacketHeader ReadPacketHeader(const uint8_t* pPacket);

// The CRC-32 of a whole packet with its CRC flag and CRC words taken as 0.
uint32_t ComputePacketCrc(const uint8_t* pPacket, uint32_t nSize);

// A whole packet of nSize bytes is valid when 57 <= L <= nChunkMax + 56,
// nSize == 4 + L, the chunk length word equals L - 56, and, when the CRC flag
// is set, the CRC matches. 1 valid, 0 not.
int ValidatePacket(const uint8_t* pPacket, uint32_t nSize, uint32_t nChunkMax);

// Cuts the chunk list of one encoded message into its packets, in order:
// the message's type and sequence in every packet, fragments numbered from 1,
// the last flag on the packet of the last entry. (A server answers with type
// 2 and the sequence of the request.)
class CPacketSplitter {
public:
    // The chunk list must outlive the splitter and stay unchanged.
    CPacketSplitter(const CByteBuffer& chunkList, uint32_t nSequence, int bNeedEcho,
                    uint32_t nType = PACKET_TYPE_MESSAGE);

    // Builds the next packet with the given packet serial into out.
    // 1 when a packet was built; 0 when no entry is left or the list is
    // malformed (an empty entry or one running past the end).
    int Next(uint32_t nSerial, int bCrc, CByteBuffer& out);
    // The header and chunk of the next packet, for a sender that builds the
    // packet itself (the chunk points into the chunk list). 1 or 0 as Next.
    int NextChunk(uint32_t nSerial, PacketHeader* pHeader, const uint8_t** ppChunk, uint32_t* pn);
    // 1 while entries are left.
    int HasNext() const;

private:
    const CByteBuffer& m_chunkList;
    uint32_t m_nOffset;
    uint32_t m_nType;
    uint32_t m_nSequence;
    uint32_t m_nFragment;
    uint32_t m_bNeedEcho;
};
