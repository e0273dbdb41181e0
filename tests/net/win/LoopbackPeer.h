#pragma once
// A game server in the test process: one listening socket on 127.0.0.1 and
// one accepted connection, speaking the packet protocol through the portable
// packet code. Every call blocks for at most a few seconds, so a broken
// client fails the test instead of hanging it.

#include "net/PacketReceiver.h"

#include <winsock2.h>

#include <deque>
#include <string>
#include <vector>

// A message the peer received from the client.
struct PeerMessage {
    MsgContext context;
    uint32_t nRequest = 0;
    std::string data;
};

class CLoopbackPeer : private IPacketEvents {
public:
    CLoopbackPeer();
    ~CLoopbackPeer() override;
    CLoopbackPeer(const CLoopbackPeer&) = delete;
    CLoopbackPeer& operator=(const CLoopbackPeer&) = delete;

    int Port() const { return m_nPort; }
    bool Accept();
    // The first n bytes the client sent (its greeting), before any packet.
    std::vector<uint8_t> ReadRaw(size_t n);
    // The next whole message of the client.
    bool ReadMessage(PeerMessage* pMessage);
    void Send(const std::vector<uint8_t>& bytes);
    void CloseConnection();

private:
    void OnMessage(MsgContext* pContext, RequestRecord* pRecord) override;
    void OnReplyStored(uint32_t) override {}
    void OnGreeting() override {}

    int m_nPort = 0;
    SOCKET m_listener;
    SOCKET m_connection;
    CPacketReceiver m_receiver;
    std::deque<PeerMessage> m_messages;
};
