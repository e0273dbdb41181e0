#pragma once
// The receive side of a connection, free of sockets and threads: bytes in,
// events out. The socket feeds every received byte to CPacketReceiver::Feed;
// the receiver cuts the stream into packets, validates them, reassembles
// messages (type 1) and replies (type 2), decodes them and reports:
//   - IPacketEvents::OnMessage for every complete message (heap records whose
//     ownership passes to the handler);
//   - IPacketEvents::OnReplyStored when a reply has been stored in the reply
//     slot (wake the waiting sender);
//   - IPacketEvents::OnGreeting when the server's greeting has been read.
// Feed returns 0 on a stream error: the connection's bytes can no longer be
// trusted (report the socket error); the received bytes are then dropped.
//
// Server greeting. The server greets every connection first, so while
// ExpectGreeting is on (the default, whether or not the socket waits for the
// greeting) the first bytes are the greeting. When they start a greeting
// block [u32 n][n bytes] with n <= 56 (a length no packet can have; the
// stand-in server sends the client's own 25-byte greeting
// [21]["Uaopx! Rvndyujgfxzs." NUL]), exactly that block is discarded once it
// is whole, and every byte after it, in the same read or later, is cut as
// packets. Any other greeting (unframed, or a block longer than 56 bytes)
// has no length to trust: the whole first read is discarded, and packets
// start with the next one. A socket calls Feed once per read notification,
// so one Feed is one read.
//
// Threads. Feed, SetCodec, SetSocket and ExpectGreeting belong to the one
// thread that reads the socket. The reply slot is shared with the sending
// thread and has its own lock.

#include "net/ByteBuffer.h"
#include "net/Chunks.h"
#include "net/CodecStage.h"
#include "net/Packet.h"
#include "net/RequestRecord.h"
#include "support/CritSec.h"

#include <cstdint>

// Codec settings of a connection (the key is not owned).
struct CodecSettings {
    const uint8_t* pKey = nullptr;
    int nKeyBits = 128;
    uint32_t nCipherMode = 0;
    uint32_t nCompressMode = 0;
    int bAllowStoredCipher = 0;  // accept cleartext although a cipher is set (tests)
};

// The largest message (its chunk bytes) a connection assembles; the fragments
// of a bigger one are dropped.
const uint32_t MESSAGE_MAX = 4u << 20;

// Turns an assembled buffer [24-byte MsgContext][chunk list] into a new
// context and a new record: joins the chunks (nChunkMax), decodes them and
// reads the plaintext. Consumes the buffer. 1 on success with both set
// (the caller owns them); 0 with both null.
int DecomposeMessage(CByteBuffer& assembled, const CodecSettings& codec, uint32_t nChunkMax,
                     MsgContext** ppContext, RequestRecord** ppRecord);

// Appends one fragment's chunk to an assembly buffer as a chunk-list entry.
// 0, with nothing appended, when the buffer's chunk bytes would pass nMessageMax.
int AppendFragment(CByteBuffer& buffer, const uint8_t* pChunk, uint32_t n, uint32_t nMessageMax);

class CPacketReceiver;

class IPacketEvents {
public:
    virtual ~IPacketEvents() {}
    // Hooks on the way of every packet cut from the stream; the defaults are
    // the stream's own rules (ValidatePacket of net/Packet.h, then
    // CPacketReceiver::DispatchPacket, and the free AppendFragment).
    virtual int ValidatePacket(const uint8_t* pPacket, uint32_t nSize, uint32_t nChunkMax);
    virtual int DispatchPacket(CPacketReceiver& receiver, const uint8_t* pPacket, uint32_t nSize);
    virtual int AppendFragment(CByteBuffer& buffer, const uint8_t* pChunk, uint32_t n, uint32_t nMessageMax);
    // A complete message: the handler owns both (see net/RequestRecord.h).
    virtual void OnMessage(MsgContext* pContext, RequestRecord* pRecord) = 0;
    // The reply to nSequence is stored; CReplySlot::TakeReply hands it out.
    virtual void OnReplyStored(uint32_t nSequence) = 0;
    // The server's greeting has been read and discarded.
    virtual void OnGreeting() = 0;
};

// The reply slot of a connection: which reply is awaited, its fragments, and
// the last reply stored. A reply is only ever handed to the request it
// answers: it is stored with its sequence, arming a new request forgets the
// stored one, and TakeReply matches the sequence.
//
// The sender's side:
//   Arm(seq) before the request's first packet goes out; then, until the
//   deadline: reset the wake-up event, TakeReply(seq, &reply) (done when 1),
//   wait for the event. (Resetting before taking loses no wake-up; a stale
//   wake-up only costs one more TakeReply.)
// After a time-out the slot stays armed: a late reply is still stored, and is
// forgotten by the next Arm, never taken by another sequence.
class CReplySlot {
public:
    CReplySlot();
    ~CReplySlot();
    CReplySlot(const CReplySlot&) = delete;
    CReplySlot& operator=(const CReplySlot&) = delete;

    // Awaits the reply to nSequence (> 0); forgets the fragments taken and
    // any stored reply.
    void Arm(uint32_t nSequence);
    // Awaits nothing; a stored reply stays for TakeReply.
    void Disarm();
    // The sequence awaited (0 = none) and the fragments taken.
    void GetState(uint32_t* pExpected, uint32_t* pTaken);
    // Moves the stored reply into pReply (its data freed first) when it
    // answers nSequence. 1 when it did.
    int TakeReply(uint32_t nSequence, RequestRecord* pReply);

    // Receive side (called by CPacketReceiver). Results of TakeFragment.
    enum { FRAGMENT_ERROR = 0, FRAGMENT_DROPPED, FRAGMENT_TAKEN, FRAGMENT_STORED };
    // Applies the reply rules to one type-2 packet: none awaited or a higher
    // sequence (disarms) or a skipped fragment (disarms) is an error; a lower
    // sequence or a repeated fragment is dropped; the last fragment is
    // decomposed and stored (a reply that cannot be decomposed is dropped and
    // the slot stays armed; the fragments of one bigger than nMessageMax are
    // counted but not kept, and its last fragment disarms the slot).
    int TakeFragment(const PacketHeader& header, const uint8_t* pChunk, uint32_t n,
                     const CodecSettings& codec, uint32_t nChunkMax, uint32_t nMessageMax,
                     IPacketEvents& events);

private:
    void ResetAssembly();

    CCritSec m_lock;
    uint32_t m_nExpected;
    uint32_t m_nTaken;
    bool m_bOverflow;
    CByteBuffer m_buffer;
    uint32_t m_nStoredSequence;  // 0 = nothing stored
    RequestRecord m_stored;
};

class CPacketReceiver {
public:
    // The events object must outlive the receiver.
    explicit CPacketReceiver(IPacketEvents* pEvents, uint32_t nChunkMax = CHUNK_MAX,
                             uint32_t nMessageMax = MESSAGE_MAX);
    CPacketReceiver(const CPacketReceiver&) = delete;
    CPacketReceiver& operator=(const CPacketReceiver&) = delete;

    void SetCodec(const CodecSettings& codec);
    // Values stamped into every MsgContext handed out.
    void SetSocket(uint32_t hSocket, uint32_t nSocketId);
    // Whether the next bytes start with the server's greeting (default on).
    void ExpectGreeting(int bExpect);

    // Takes received bytes. 1 when all went well, 0 on a stream error.
    int Feed(const uint8_t* pData, uint32_t n);

    CReplySlot& GetReplySlot() { return m_replySlot; }

    // Takes one whole packet that has been validated: a message fragment, or
    // a reply fragment for the reply slot. 1 go on, 0 stream error.
    int DispatchPacket(const uint8_t* pPacket, uint32_t nSize);

private:
    // Results of the steps below: 1 go on, 0 stream error, -1 wait for bytes.
    int TakeGreeting();
    int CutPackets();
    int TakeMessageFragment(const PacketHeader& header, const uint8_t* pChunk, uint32_t n);
    void AbandonMessage();

    IPacketEvents* m_pEvents;
    uint32_t m_nChunkMax;
    uint32_t m_nMessageMax;
    CodecSettings m_codec;
    uint32_t m_hSocket;
    uint32_t m_nSocketId;
    bool m_bExpectGreeting;
    CByteBuffer m_received;
    uint32_t m_nMessageSequence;  // message in assembly, 0 = none
    uint32_t m_nMessageFragment;  // last fragment taken
    CByteBuffer m_assembly;
    CReplySlot m_replySlot;
};
