/*
 * Talks to the server over a real loopback socket from the server's own thread, so each wait has
 * to run the server as well. Connect() comes first, as it opens the socket the other calls use.
 * Pump() feeds what arrives to the receiver: replies are picked up from its slot by Request(),
 * other messages reach OnMessage() and queue up in notifications. Send() does not wait, so the
 * caller pumps before looking at the results.
 */
#include "TestClient.h"

#include "net/Packet.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

CTestClient::CTestClient(CTableServer& server, const CodecSettings& codec)
    : m_server(server), m_receiver(this), m_writer(codec), m_nSocket(-1), m_bClosed(0), m_nSequence(0)
{
    m_receiver.SetCodec(codec);
}

CTestClient::~CTestClient()
{
    if (m_nSocket >= 0)
        close(m_nSocket);
    m_server.RunOnce(0);  // the server sees the close
}

int CTestClient::Connect(const std::vector<uint8_t>& greeting)
{
    m_nSocket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(m_server.GetPort()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The kernel completes the connection for a listening socket, so this blocking call returns
    // although the server is not running.
    if (m_nSocket < 0 || connect(m_nSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return 0;
    // Only after connecting: from here a blocking recv would stop the thread that must also run
    // the server.
    fcntl(m_nSocket, F_SETFL, fcntl(m_nSocket, F_GETFL) | O_NONBLOCK);
    const int nOn = 1;
    setsockopt(m_nSocket, IPPROTO_TCP, TCP_NODELAY, &nOn, sizeof nOn);
    SendRaw(greeting);
    Pump();
    return !m_bClosed;
}

void CTestClient::SendRaw(const std::vector<uint8_t>& bytes)
{
    size_t nSent = 0;
    while (nSent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would
        // end the test program.
        const ssize_t n = send(m_nSocket, bytes.data() + nSent, bytes.size() - nSent, MSG_NOSIGNAL);
        // A full send buffer empties only when the server reads, so it is run before the next try.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            m_server.RunOnce(1);
            continue;
        }
        if (n <= 0)
            return;
        nSent += static_cast<size_t>(n);
    }
}

void CTestClient::SendMessage(uint32_t nId, const std::vector<uint8_t>& body, int bNeedEcho)
{
    CByteBuffer packets;
    // Messages without a reply take a number too, so a reply can match only its own request.
    ++m_nSequence;
    // Armed before sending, so the slot already expects the number when the reply comes.
    if (bNeedEcho)
        m_receiver.GetReplySlot().Arm(m_nSequence);
    m_writer.Append(PACKET_TYPE_MESSAGE, m_nSequence, bNeedEcho, nId, body.data(),
                    static_cast<uint32_t>(body.size()), packets);
    SendRaw(std::vector<uint8_t>(packets.GetData(), packets.GetData() + packets.GetSize()));
}

int CTestClient::Request(uint32_t nId, const std::vector<uint8_t>& body, uint32_t* pCode,
                         std::vector<uint8_t>* pData)
{
    SendMessage(nId, body, 1);
    RequestRecord reply;
    // Gives up after 200 pumps or a close, and then leaves *pCode as it was.
    for (int i = 0; i < 200 && !m_bClosed; ++i) {
        Pump(1);
        if (m_receiver.GetReplySlot().TakeReply(m_nSequence, &reply)) {
            *pCode = reply.header.nRequest;
            if (pData)
                pData->assign(reply.pData, reply.pData + reply.nDataLen);
            // The data were copied above, since this releases them.
            FreeRequestData(&reply);
            return 1;
        }
    }
    return 0;
}

void CTestClient::Send(uint32_t nId, const std::vector<uint8_t>& body)
{
    SendMessage(nId, body, 0);
}

void CTestClient::Pump(int nTimes)
{
    for (int i = 0; i < nTimes; ++i) {
        m_server.RunOnce(1);
        uint8_t buffer[4096];
        for (;;) {
            const ssize_t n = recv(m_nSocket, buffer, sizeof buffer, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                m_bClosed = 1;
                return;
            }
            if (n < 0)
                break;
            if (!m_receiver.Feed(buffer, static_cast<uint32_t>(n)))
                m_bClosed = 1;
        }
    }
}

void CTestClient::OnMessage(MsgContext* pContext, RequestRecord* pRecord)
{
    // Copies the body first: the context and the record belong to this handler, which deletes
    // both.
    notifications.push_back({pRecord->header.nRequest,
                             std::vector<uint8_t>(pRecord->pData, pRecord->pData + pRecord->nDataLen)});
    delete pContext;
    DeleteRequestRecord(pRecord);
}
