/*
 * Builds, reads and checks packets made of a length word, 13 header words, a chunk length and the
 * chunk. CPacketSplitter walks a chunk list and gives each entry a header, and its Next passes
 * both to BuildPacket. On the receiving side ValidatePacket should come before ReadPacketHeader,
 * which checks no size itself. The CRC covers the whole packet with its flag and CRC fields taken
 * as zero, and both sides must keep to that.
 */
#include "net/Packet.h"

#include "net/Crc32.h"
#include "net/Wire.h"

#include <cstring>

static const uint32_t kLengthMin = PACKET_LENGTH_BASE + 1;

int BuildPacket(const PacketHeader& header, const uint8_t* pChunk, uint32_t n, int bCrc,
                CByteBuffer& out)
{
    out.Clear();
    if (n == 0)
        return 0;
    uint8_t* p = out.AppendSpace(PACKET_CHUNK_OFFSET + n);
    if (!p)
        return 0;
    // With bCrc set, the flag and CRC words start as zero because the CRC is computed over them in
    // that state.
    const uint32_t words[13] = {header.nType,       header.nSerial,     bCrc ? 0 : header.nCrcFlag,
                                bCrc ? 0 : header.nCrc, header.nReserved10, header.nReserved14,
                                header.nSequence,   header.nFragment,   header.bLastFragment,
                                header.nReserved24, header.bNeedEcho,   header.nReserved2C,
                                header.nReserved30};
    WriteU32(p, PACKET_LENGTH_BASE + n);
    for (int i = 0; i < 13; ++i)
        WriteU32(p + 4 + 4 * i, words[i]);
    WriteU32(p + PACKET_LENGTH_BASE, n);
    std::memcpy(p + PACKET_CHUNK_OFFSET, pChunk, n);
    if (bCrc) {
        // The CRC must be computed before either field is filled in; setting the flag first would
        // change the result.
        WriteU32(p + PACKET_CRC_OFFSET, CCrc32().Compute(p, PACKET_CHUNK_OFFSET + n));
        WriteU32(p + PACKET_CRC_FLAG_OFFSET, 1);
    }
    return 1;
}

PacketHeader ReadPacketHeader(const uint8_t* pPacket)
{
    const uint8_t* p = pPacket + 4;
    PacketHeader h;
    // The order must match words[] in BuildPacket, since position alone ties a field to its
    // offset.
    uint32_t* fields[13] = {&h.nType,       &h.nSerial,     &h.nCrcFlag,   &h.nCrc,
                            &h.nReserved10, &h.nReserved14, &h.nSequence,  &h.nFragment,
                            &h.bLastFragment, &h.nReserved24, &h.bNeedEcho, &h.nReserved2C,
                            &h.nReserved30};
    for (int i = 0; i < 13; ++i)
        *fields[i] = ReadU32(p + 4 * i);
    return h;
}

// Feeds eight zeros in place of the adjacent flag and CRC words, so the packet itself stays
// unchanged. nSize must reach past the CRC field or the last length wraps; ValidatePacket checks
// the size first.
uint32_t ComputePacketCrc(const uint8_t* pPacket, uint32_t nSize)
{
    static const uint8_t kZeros[8] = {};
    CCrc32 crc;
    uint32_t c = 0xFFFFFFFFu;
    crc.Update(pPacket, PACKET_CRC_FLAG_OFFSET, c);
    crc.Update(kZeros, sizeof kZeros, c);
    crc.Update(pPacket + PACKET_CRC_OFFSET + 4, nSize - PACKET_CRC_OFFSET - 4, c);
    return ~c;
}

int ValidatePacket(const uint8_t* pPacket, uint32_t nSize, uint32_t nChunkMax)
{
    // Guards the fixed fields read below.
    if (nSize < PACKET_CHUNK_OFFSET)
        return 0;
    uint32_t nLength = ReadU32(pPacket);
    // The minimum demands at least one chunk byte, and nSize must be exactly one packet, with
    // nothing after it.
    if (nLength < kLengthMin || nLength > nChunkMax + PACKET_LENGTH_BASE || nSize != 4 + nLength)
        return 0;
    if (ReadU32(pPacket + PACKET_LENGTH_BASE) != nLength - PACKET_LENGTH_BASE)
        return 0;
    if (ReadU32(pPacket + PACKET_CRC_FLAG_OFFSET) != 0 &&
        ReadU32(pPacket + PACKET_CRC_OFFSET) != ComputePacketCrc(pPacket, nSize))
        return 0;
    return 1;
}

CPacketSplitter::CPacketSplitter(const CByteBuffer& chunkList, uint32_t nSequence, int bNeedEcho,
                                 uint32_t nType)
    : m_chunkList(chunkList), m_nOffset(0), m_nType(nType), m_nSequence(nSequence), m_nFragment(0),
      m_bNeedEcho(bNeedEcho ? 1 : 0)
{
}

int CPacketSplitter::HasNext() const
{
    return m_nOffset < m_chunkList.GetSize() ? 1 : 0;
}

int CPacketSplitter::NextChunk(uint32_t nSerial, PacketHeader* pHeader, const uint8_t** ppChunk, uint32_t* pn)
{
    uint32_t nLeft = m_chunkList.GetSize() - m_nOffset;
    if (nLeft < 4)
        return 0;
    uint32_t n = ReadU32(m_chunkList.GetData(m_nOffset));
    // nLeft is at least 4 here, so the subtraction cannot wrap, and an entry running past the list
    // is refused.
    if (n == 0 || n > nLeft - 4)
        return 0;
    PacketHeader header;
    header.nType = m_nType;
    header.nSerial = nSerial;
    header.nSequence = m_nSequence;
    // Fragments are numbered from 1.
    header.nFragment = ++m_nFragment;
    header.bNeedEcho = m_bNeedEcho;
    // The offset moves on first so that HasNext can tell whether another entry follows. With
    // chunks of 4000 and 1000 bytes it becomes 4004, then 5008, the list's size, which marks the
    // second as last. The chunk pointer steps back by n and points into m_chunkList.
    m_nOffset += 4 + n;
    header.bLastFragment = HasNext() ? 0 : 1;
    *pHeader = header;
    *ppChunk = m_chunkList.GetData(m_nOffset - n);
    *pn = n;
    return 1;
}

int CPacketSplitter::Next(uint32_t nSerial, int bCrc, CByteBuffer& out)
{
    PacketHeader header;
    const uint8_t* pChunk = nullptr;
    uint32_t n = 0;
    // NextChunk has already moved past the entry when BuildPacket runs, so a failure there does
    // not bring the same chunk back.
    return NextChunk(nSerial, &header, &pChunk, &n) && BuildPacket(header, pChunk, n, bCrc, out);
}
