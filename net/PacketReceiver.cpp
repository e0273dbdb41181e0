/*
 * Turns received bytes into decoded messages and stored replies. Feed collects bytes, removes the
 * greeting and cuts whole packets, which pass through the event hooks to DispatchPacket. Message
 * fragments gather in the receiver's own assembly buffer, reply fragments in the locked reply
 * slot; both use the same layout, a context followed by chunk entries, and end in
 * DecomposeMessage. A broken message is dropped and the stream goes on, while a bad packet or a
 * reply out of step makes Feed fail.
 */
#include "net/PacketReceiver.h"

#include "net/PacketCodec.h"
#include "net/Wire.h"

#include <algorithm>

namespace {

// Six u32 words, in the order StartAssembly writes and ReadContext reads them.
const uint32_t kContextSize = 24;

// Starts an assembly buffer with the message's context in front.
void StartAssembly(CByteBuffer& buffer, const MsgContext& context)
{
    buffer.Clear();
    uint8_t* p = buffer.AppendSpace(kContextSize);
    const uint32_t words[6] = {context.hSocket,   context.nSequence,    context.bNeedEcho,
                               context.nSocketId, context.nReserved[0], context.nReserved[1]};
    for (int i = 0; i < 6; ++i)
        WriteU32(p + 4 * i, words[i]);
}

MsgContext ReadContext(const uint8_t* p)
{
    MsgContext context;
    context.hSocket = ReadU32(p);
    context.nSequence = ReadU32(p + 4);
    context.bNeedEcho = ReadU32(p + 8);
    context.nSocketId = ReadU32(p + 12);
    context.nReserved[0] = ReadU32(p + 16);
    context.nReserved[1] = ReadU32(p + 20);
    return context;
}

bool IsPositive(uint32_t n)
{
    // Refuses 0 and anything from 0x80000000 up. Zero must not get through, because a sequence of
    // 0 means "none" in the receiver and in the reply slot.
    return static_cast<int32_t>(n) > 0;
}

} // namespace

// [SECTION] Fragments and hooks ---------------------------------------------------

// The buffer starts with the message's context, which does not count.
int AppendFragment(CByteBuffer& buffer, const uint8_t* pChunk, uint32_t n, uint32_t nMessageMax)
{
    // Counted in 64 bits so that a large n cannot wrap. Each entry costs its 4-byte length too:
    // chunks of 4000 add 4004 each, so 1047 of them (4192188) fit in MESSAGE_MAX and the next does
    // not.
    uint64_t nAfter = uint64_t(buffer.GetSize()) - kContextSize + 4 + n;
    if (nAfter > nMessageMax)
        return 0;
    uint8_t* p = buffer.AppendSpace(4 + n);
    if (!p)
        return 0;
    WriteU32(p, n);
    std::copy(pChunk, pChunk + n, p + 4);
    return 1;
}

int IPacketEvents::ValidatePacket(const uint8_t* pPacket, uint32_t nSize, uint32_t nChunkMax)
{
    // The leading :: selects the free function; without it the hook would call itself.
    return ::ValidatePacket(pPacket, nSize, nChunkMax);
}

int IPacketEvents::DispatchPacket(CPacketReceiver& receiver, const uint8_t* pPacket, uint32_t nSize)
{
    return receiver.DispatchPacket(pPacket, nSize);
}

int IPacketEvents::AppendFragment(CByteBuffer& buffer, const uint8_t* pChunk, uint32_t n, uint32_t nMessageMax)
{
    return ::AppendFragment(buffer, pChunk, n, nMessageMax);
}

// [SECTION] DecomposeMessage ---------------------------------------------------

int DecomposeMessage(CByteBuffer& assembled, const CodecSettings& codec, uint32_t nChunkMax,
                     MsgContext** ppContext, RequestRecord** ppRecord)
{
    *ppContext = nullptr;
    *ppRecord = nullptr;
    if (assembled.GetSize() < kContextSize) {
        assembled.Clear();
        return 0;
    }
    // Copied out first, since the next line removes these bytes and leaves just the chunk list for
    // JoinChunks.
    MsgContext context = ReadContext(assembled.GetData());
    assembled.Remove(kContextSize);
    CByteBuffer plain;
    if (!JoinChunks(assembled, plain, nChunkMax))
        return 0;
    CPacketCodec decoder(codec.pKey, codec.nKeyBits, codec.nCipherMode, codec.nCompressMode);
    decoder.SetAllowStoredCipher(codec.bAllowStoredCipher);
    RequestRecord* pRecord = new RequestRecord;
    if (!decoder.Process(plain, CODEC_DECODE) ||
        !ReadMessagePlaintext(plain.GetData(), plain.GetSize(), pRecord)) {
        // The record may be partly filled when reading fails. The caller's pointers are still null
        // at this point.
        DeleteRequestRecord(pRecord);
        return 0;
    }
    *ppContext = new MsgContext(context);
    *ppRecord = pRecord;
    return 1;
}

// [SECTION] CReplySlot ---------------------------------------------------------

CReplySlot::CReplySlot() : m_nExpected(0), m_nTaken(0), m_bOverflow(false), m_nStoredSequence(0) {}

CReplySlot::~CReplySlot()
{
    FreeRequestData(&m_stored);
}

// Takes no lock itself: every caller already holds m_lock. The awaited sequence and the stored
// reply are left alone.
void CReplySlot::ResetAssembly()
{
    m_nTaken = 0;
    m_bOverflow = false;
    m_buffer.Clear();
}

void CReplySlot::Arm(uint32_t nSequence)
{
    CCritSecLock lock(m_lock);
    m_nExpected = nSequence;
    ResetAssembly();
    FreeRequestData(&m_stored);
    m_nStoredSequence = 0;
}

void CReplySlot::Disarm()
{
    CCritSecLock lock(m_lock);
    m_nExpected = 0;
    ResetAssembly();
}

void CReplySlot::GetState(uint32_t* pExpected, uint32_t* pTaken)
{
    CCritSecLock lock(m_lock);
    *pExpected = m_nExpected;
    *pTaken = m_nTaken;
}

int CReplySlot::TakeReply(uint32_t nSequence, RequestRecord* pReply)
{
    CCritSecLock lock(m_lock);
    // The test for 0 keeps a request for sequence 0 from matching an empty slot.
    if (m_nStoredSequence == 0 || m_nStoredSequence != nSequence)
        return 0;
    FreeRequestData(pReply);
    *pReply = m_stored;
    // The copy above shares the data block with pReply. Emptying m_stored leaves one owner;
    // otherwise the next Arm or the destructor would free the caller's data.
    m_stored = RequestRecord();
    m_nStoredSequence = 0;
    return 1;
}

int CReplySlot::TakeFragment(const PacketHeader& header, const uint8_t* pChunk, uint32_t n,
                             const CodecSettings& codec, uint32_t nChunkMax, uint32_t nMessageMax,
                             IPacketEvents& events)
{
    CCritSecLock lock(m_lock);
    if (m_nExpected == 0)
        return FRAGMENT_ERROR;
    if (header.nSequence < m_nExpected)
        return FRAGMENT_DROPPED;
    // With 2 fragments taken, number 3 is next, 4 is a gap and an error, and 1 or 2 is a repeat
    // that is dropped below.
    if (header.nSequence > m_nExpected || header.nFragment > m_nTaken + 1) {
        m_nExpected = 0;
        ResetAssembly();
        return FRAGMENT_ERROR;
    }
    if (header.nFragment <= m_nTaken)
        return FRAGMENT_DROPPED;

    if (header.nFragment == 1) {
        // Only the sequence is filled in. The context is here because DecomposeMessage and the
        // size count in AppendFragment expect 24 bytes in front.
        MsgContext context;
        context.nSequence = header.nSequence;
        StartAssembly(m_buffer, context);
    }
    // Counted even when the chunk is not kept, so the later fragments of an oversized reply do not
    // look like gaps.
    m_nTaken = header.nFragment;
    // The hook runs while m_lock is held, so a slow override also holds up a sender in TakeReply.
    // After an overflow it is not called again for this reply.
    if (!m_bOverflow && !events.AppendFragment(m_buffer, pChunk, n, nMessageMax)) {
        m_bOverflow = true;
        m_buffer.Clear();
    }
    if (!header.bLastFragment)
        return FRAGMENT_TAKEN;
    if (m_bOverflow) {
        m_nExpected = 0;
        ResetAssembly();
        return FRAGMENT_DROPPED;
    }

    MsgContext* pContext = nullptr;
    RequestRecord* pRecord = nullptr;
    if (!DecomposeMessage(m_buffer, codec, nChunkMax, &pContext, &pRecord))
        return FRAGMENT_DROPPED;
    delete pContext;
    FreeRequestData(&m_stored);
    m_stored = *pRecord;
    delete pRecord;  // its data block now belongs to m_stored
    m_nStoredSequence = header.nSequence;
    // From here until the next Arm, another reply packet finds nothing awaited and counts as a
    // stream error.
    m_nExpected = 0;
    ResetAssembly();
    return FRAGMENT_STORED;
}

// [SECTION] CPacketReceiver ------------------------------------------------------

CPacketReceiver::CPacketReceiver(IPacketEvents* pEvents, uint32_t nChunkMax, uint32_t nMessageMax)
    : m_pEvents(pEvents), m_nChunkMax(nChunkMax), m_nMessageMax(nMessageMax), m_hSocket(0),
      m_nSocketId(0), m_bExpectGreeting(true), m_nMessageSequence(0), m_nMessageFragment(0)
{
}

void CPacketReceiver::SetCodec(const CodecSettings& codec)
{
    m_codec = codec;
}

void CPacketReceiver::SetSocket(uint32_t hSocket, uint32_t nSocketId)
{
    m_hSocket = hSocket;
    m_nSocketId = nSocketId;
}

void CPacketReceiver::ExpectGreeting(int bExpect)
{
    m_bExpectGreeting = bExpect != 0;
}

int CPacketReceiver::Feed(const uint8_t* pData, uint32_t n)
{
    if (n && m_received.Append(pData, n) != n) {
        m_received.Clear();
        return 0;
    }
    // A result of -1 skips the cutting and still returns 1: the bytes stay in m_received for the
    // next call.
    int rc = m_bExpectGreeting ? TakeGreeting() : 1;
    if (rc > 0)
        rc = CutPackets();
    if (rc == 0) {
        m_received.Clear();
        return 0;
    }
    return 1;
}

int CPacketReceiver::TakeGreeting()
{
    if (m_received.GetSize() < 4)
        return -1;
    // A first word of 21 removes 25 bytes, so a first read of 40 leaves 15 for CutPackets. A word
    // of 56 still counts as a greeting, because the shortest packet has 57.
    uint32_t nLength = ReadU32(m_received.GetData());
    if (nLength > PACKET_LENGTH_BASE)
        m_received.Clear();  // not a greeting block: the whole first read is the greeting
    else if (m_received.GetSize() - 4 < nLength)
        return -1;
    else
        m_received.Remove(4 + nLength);
    m_bExpectGreeting = false;
    // Reported before any packet that arrived in the same read.
    m_pEvents->OnGreeting();
    return 1;
}

int CPacketReceiver::CutPackets()
{
    uint32_t nSize = m_received.GetSize();
    uint32_t nOffset = 0;
    // The length word must be there to be read, and 4 bytes alone can never be a whole packet.
    // Packets are handled in place and removed together after the loop, so a handler must not call
    // Feed: the nested call would start again at the first packet.
    while (nSize - nOffset > 4) {
        const uint8_t* pPacket = m_received.GetData(nOffset);
        uint32_t nLength = ReadU32(pPacket);
        // A length out of range is refused before waiting for its bytes.
        if (nLength <= PACKET_LENGTH_BASE || nLength > m_nChunkMax + PACKET_LENGTH_BASE)
            return 0;
        // Compared by subtraction, which cannot wrap here. With 100 bytes left and L = 100 the
        // packet needs 104, so it waits for the next read.
        if (nSize - nOffset - 4 < nLength)
            break;
        if (!m_pEvents->ValidatePacket(pPacket, 4 + nLength, m_nChunkMax) ||
            !m_pEvents->DispatchPacket(*this, pPacket, 4 + nLength))
            return 0;
        nOffset += 4 + nLength;
    }
    // Keeps the unfinished packet at the front, where the next Feed completes it.
    m_received.Remove(nOffset);
    return 1;
}

int CPacketReceiver::DispatchPacket(const uint8_t* pPacket, uint32_t nSize)
{
    if (nSize < PACKET_CHUNK_OFFSET)
        return 0;
    PacketHeader header = ReadPacketHeader(pPacket);
    if (!IsPositive(header.nSequence) || !IsPositive(header.nFragment))
        return 0;
    const uint8_t* pChunk = pPacket + PACKET_CHUNK_OFFSET;
    uint32_t n = nSize - PACKET_CHUNK_OFFSET;
    if (header.nType == PACKET_TYPE_MESSAGE)
        return TakeMessageFragment(header, pChunk, n);
    if (header.nType != PACKET_TYPE_REPLY)
        return 0;
    int rc = m_replySlot.TakeFragment(header, pChunk, n, m_codec, m_nChunkMax, m_nMessageMax, *m_pEvents);
    // The slot's lock has been released by now, so a sender woken by this event can take the reply
    // at once.
    if (rc == CReplySlot::FRAGMENT_STORED)
        m_pEvents->OnReplyStored(header.nSequence);
    return rc != CReplySlot::FRAGMENT_ERROR;
}

// Also the normal reset after a finished message; sequence 0 lets the next fragment 1 start a new
// one.
void CPacketReceiver::AbandonMessage()
{
    m_nMessageSequence = 0;
    m_nMessageFragment = 0;
    m_assembly.Clear();
}

int CPacketReceiver::TakeMessageFragment(const PacketHeader& header, const uint8_t* pChunk,
                                         uint32_t n)
{
    if (m_nMessageSequence == 0) {
        // Skips the remaining fragments of an abandoned message until a new one starts.
        if (header.nFragment != 1)
            return 1;
        MsgContext context;
        context.hSocket = m_hSocket;
        context.nSequence = header.nSequence;
        context.bNeedEcho = header.bNeedEcho;
        context.nSocketId = m_nSocketId;
        StartAssembly(m_assembly, context);
        m_nMessageSequence = header.nSequence;
    } else if (header.nSequence != m_nMessageSequence ||
               header.nFragment != m_nMessageFragment + 1) {
        // The fragment that broke the order is dropped as well. If message 8 begins while 7 is
        // unfinished, both are lost and the stream continues.
        AbandonMessage();
        return 1;
    }
    if (!m_pEvents->AppendFragment(m_assembly, pChunk, n, m_nMessageMax)) {
        AbandonMessage();
        return 1;
    }
    m_nMessageFragment = header.nFragment;
    if (!header.bLastFragment)
        return 1;

    MsgContext* pContext = nullptr;
    RequestRecord* pRecord = nullptr;
    int bOk = DecomposeMessage(m_assembly, m_codec, m_nChunkMax, &pContext, &pRecord);
    // The assembly state is reset before the handler runs, and equally when decoding failed, so
    // the next message starts afresh.
    AbandonMessage();
    if (bOk)
        m_pEvents->OnMessage(pContext, pRecord);
    return 1;
}
