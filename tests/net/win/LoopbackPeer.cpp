#include "tests/net/win/LoopbackPeer.h"

#include "tests/net/NetTestUtil.h"
#include "tests/net/win/LoopbackListener.h"

CLoopbackPeer::CLoopbackPeer()
    : m_listener(ListenOnLoopback(&m_nPort)), m_connection(INVALID_SOCKET), m_receiver(this)
{
    m_receiver.SetCodec(GameCodec());
    m_receiver.ExpectGreeting(0);  // ReadRaw takes the client's greeting
}

CLoopbackPeer::~CLoopbackPeer()
{
    CloseConnection();
    closesocket(m_listener);
}

bool CLoopbackPeer::Accept()
{
    m_connection = AcceptWithin(m_listener);
    return m_connection != INVALID_SOCKET;
}

std::vector<uint8_t> CLoopbackPeer::ReadRaw(size_t n)
{
    std::vector<uint8_t> bytes(n);
    size_t got = 0;
    while (got < n) {
        const int r = recv(m_connection, reinterpret_cast<char*>(bytes.data() + got), static_cast<int>(n - got), 0);
        if (r <= 0)
            break;
        got += static_cast<size_t>(r);
    }
    bytes.resize(got);
    return bytes;
}

bool CLoopbackPeer::ReadMessage(PeerMessage* pMessage)
{
    char piece[4096];
    while (m_messages.empty()) {
        const int r = recv(m_connection, piece, sizeof piece, 0);
        if (r <= 0 || !m_receiver.Feed(reinterpret_cast<uint8_t*>(piece), static_cast<uint32_t>(r)))
            return false;
    }
    *pMessage = m_messages.front();
    m_messages.pop_front();
    return true;
}

void CLoopbackPeer::Send(const std::vector<uint8_t>& bytes)
{
    send(m_connection, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0);
}

void CLoopbackPeer::CloseConnection()
{
    if (m_connection != INVALID_SOCKET)
        closesocket(m_connection);
    m_connection = INVALID_SOCKET;
}

void CLoopbackPeer::OnMessage(MsgContext* pContext, RequestRecord* pRecord)
{
    PeerMessage message;
    message.context = *pContext;
    message.nRequest = pRecord->header.nRequest;
    message.data.assign(reinterpret_cast<const char*>(pRecord->pData), static_cast<size_t>(pRecord->nDataLen));
    m_messages.push_back(message);
    delete pContext;
    DeleteRequestRecord(pRecord);
}
