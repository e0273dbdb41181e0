/*
 * Translates between one connection's bytes and its messages, leaving the socket to the caller.
 * Feed checks the greeting and passes the rest to m_receiver, which calls OnMessage for a finished
 * message; it then waits in m_received for TakeMessage. Reply and Notify go the other way, through
 * m_writer into m_outgoing.
 */
#include "standins/tableserver/PeerChannel.h"

#include "net/Packet.h"
#include "support/Log.h"

const uint8_t GREETING_BLOCK[25] = {21,  0,   0,   0,   'U', 'a', 'o', 'p', 'x', '!', ' ', 'R', 'v',
                                    'n', 'd', 'y', 'u', 'j', 'g', 'f', 'x', 'z', 's', '.', 0};

CPeerChannel::CPeerChannel(const CodecSettings& codec)
    : m_receiver(this), m_writer(codec), m_nGreetingBytes(0), m_nNotifySequence(0)
{
    m_receiver.SetCodec(codec);
    // The greeting is checked here, byte by byte, before the receiver sees
    // anything.
    m_receiver.ExpectGreeting(0);
    // Queued at construction, so it precedes any reply.
    m_outgoing.Append(GREETING_BLOCK, sizeof GREETING_BLOCK);
}

int CPeerChannel::Feed(const uint8_t* pData, uint32_t n)
{
    // The greeting may arrive in pieces. With 10 bytes already matched, a call with 20 uses 15
    // here and leaves 5 for the receiver.
    while (n > 0 && m_nGreetingBytes < sizeof GREETING_BLOCK) {
        if (*pData != GREETING_BLOCK[m_nGreetingBytes]) {
            ZkmLog("tableserver: wrong greeting from the client");
            return 0;
        }
        ++pData;
        --n;
        ++m_nGreetingBytes;
    }
    if (n == 0)
        return 1;
    if (!m_receiver.Feed(pData, n)) {
        ZkmLog("tableserver: packet stream error from the client");
        return 0;
    }
    return 1;
}

std::unique_ptr<ReceivedMessage> CPeerChannel::TakeMessage()
{
    // One Feed can finish several messages, so call until this gives null.
    if (m_received.empty())
        return nullptr;
    std::unique_ptr<ReceivedMessage> message = std::move(m_received.front());
    m_received.pop_front();
    return message;
}

void CPeerChannel::Reply(uint32_t nSequence, uint32_t nCode, const void* pData, uint32_t n)
{
    if (!m_writer.Append(PACKET_TYPE_REPLY, nSequence, 0, nCode, pData, n, m_outgoing))
        ZkmLog("tableserver: reply %u could not be encoded", nCode);
}

void CPeerChannel::Notify(uint32_t nId, const void* pData, uint32_t n)
{
    // Notifications count their own sequence from 1, while replies repeat the request's.
    if (!m_writer.Append(PACKET_TYPE_MESSAGE, ++m_nNotifySequence, 0, nId, pData, n, m_outgoing))
        ZkmLog("tableserver: notification %u could not be encoded", nId);
}

void CPeerChannel::OnMessage(MsgContext* pContext, RequestRecord* pRecord)
{
    auto message = std::make_unique<ReceivedMessage>();
    message->context = *pContext;
    message->record = *pRecord;  // the data block moves over
    // The receiver hands over both objects, so they are freed here, once their contents are taken.
    delete pContext;
    delete pRecord;
    m_received.push_back(std::move(message));
}
