// A client of the stand-in server made from the client library's portable
// code (receiver, reply slot, codec, packets), on a blocking-free socket. The
// server runs in the same thread: every wait pumps it.
#pragma once

#include "net/PacketReceiver.h"
#include "standins/tableserver/MessageWriter.h"
#include "standins/tableserver/TableServer.h"

#include <cstdint>
#include <deque>
#include <vector>

struct TestNotification {
    uint32_t nId;
    std::vector<uint8_t> body;
};

class CTestClient : private IPacketEvents {
public:
    CTestClient(CTableServer& server, const CodecSettings& codec);
    ~CTestClient();
    CTestClient(const CTestClient&) = delete;
    CTestClient& operator=(const CTestClient&) = delete;

    // Connects to the server and sends the greeting block. 1 on success.
    int Connect(const std::vector<uint8_t>& greeting);
    void SendRaw(const std::vector<uint8_t>& bytes);
    // A request with a reply: 1 with its code and data once it came.
    int Request(uint32_t nId, const std::vector<uint8_t>& body, uint32_t* pCode,
                std::vector<uint8_t>* pData = nullptr);
    // A request without a reply.
    void Send(uint32_t nId, const std::vector<uint8_t>& body);
    // Runs the server and reads what it sent, a few times.
    void Pump(int nTimes = 4);
    // 1 once the server closed the connection.
    int IsClosed() const { return m_bClosed; }

    std::deque<TestNotification> notifications;

private:
    void OnMessage(MsgContext* pContext, RequestRecord* pRecord) override;
    void OnReplyStored(uint32_t) override {}
    void OnGreeting() override {}
    void SendMessage(uint32_t nId, const std::vector<uint8_t>& body, int bNeedEcho);

    CTableServer& m_server;
    CPacketReceiver m_receiver;
    CMessageWriter m_writer;
    int m_nSocket;
    int m_bClosed;
    uint32_t m_nSequence;
};

template <class T>
std::vector<uint8_t> BodyOf(const T& value)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    return std::vector<uint8_t>(p, p + sizeof value);
}
