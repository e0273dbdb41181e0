// CPeerChannel: the protocol side of one client connection at the server,
// free of sockets. Received bytes go in through Feed: the client's greeting
// first (checked, then dropped), then packets, cut and reassembled into
// messages by the client library's receiver; complete messages wait in a
// queue for TakeMessage. Replies and notifications are encoded into the
// outgoing buffer, which the socket side drains. The server greets first:
// the outgoing buffer starts with the greeting block.
#pragma once

#include "net/PacketReceiver.h"
#include "standins/tableserver/MessageWriter.h"

#include <deque>
#include <memory>

// A message received from the client: its context and record (data owned).
struct ReceivedMessage {
    MsgContext context;
    RequestRecord record;
    ReceivedMessage() = default;
    ~ReceivedMessage() { FreeRequestData(&record); }
    ReceivedMessage(const ReceivedMessage&) = delete;
    ReceivedMessage& operator=(const ReceivedMessage&) = delete;
};

// [u32 21]["Uaopx! Rvndyujgfxzs." NUL]: the client's greeting, which the
// server sends back as its own.
extern const uint8_t GREETING_BLOCK[25];

class CPeerChannel : private IPacketEvents {
public:
    explicit CPeerChannel(const CodecSettings& codec);
    CPeerChannel(const CPeerChannel&) = delete;
    CPeerChannel& operator=(const CPeerChannel&) = delete;

    // Takes received bytes. 0 when the stream can no longer be trusted (a
    // wrong greeting or a packet error, logged): the connection must close.
    int Feed(const uint8_t* pData, uint32_t n);
    // The next complete message, or null.
    std::unique_ptr<ReceivedMessage> TakeMessage();

    // The reply to the request of nSequence.
    void Reply(uint32_t nSequence, uint32_t nCode, const void* pData = nullptr, uint32_t n = 0);
    void Notify(uint32_t nId, const void* pData, uint32_t n);

    CByteBuffer& Outgoing() { return m_outgoing; }

private:
    void OnMessage(MsgContext* pContext, RequestRecord* pRecord) override;
    void OnReplyStored(uint32_t) override {}
    void OnGreeting() override {}

    CPacketReceiver m_receiver;
    CMessageWriter m_writer;
    uint32_t m_nGreetingBytes;      // greeting bytes checked so far
    uint32_t m_nNotifySequence;
    std::deque<std::unique_ptr<ReceivedMessage>> m_received;
    CByteBuffer m_outgoing;
};
