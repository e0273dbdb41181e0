// An address on a loopback HTTP server is opened and its body read in
// pieces; an address nobody serves opens nothing.
#include "platform/mfc/win/Internet.h"

#include <winsock2.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// Answers one request with a fixed body, then closes.
class OneShotHttpServer {
public:
    // The port is left at 0, so the system picks a free one and getsockname reads it back.
    // Listening starts before the thread does, so a client that connects before accept is reached
    // waits in the queue. The thread comes last because Serve uses the body and the listener.
    explicit OneShotHttpServer(std::string body) : m_body(std::move(body))
    {
        WSADATA data;
        ::WSAStartup(MAKEWORD(2, 2), &data);
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = ::inet_addr("127.0.0.1");
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(m_listener, 1);
        int length = sizeof(address);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    // Closing the listener makes a pending accept fail, so the join also returns when no client
    // came. A thread that is still joinable would terminate the program on destruction.
    ~OneShotHttpServer()
    {
        ::closesocket(m_listener);
        m_thread.join();
    }
    int port() const { return m_port; }

private:
    void Serve()
    {
        const SOCKET peer = ::accept(m_listener, nullptr, nullptr);
        if (peer == INVALID_SOCKET)
            return;
        std::string request;
        char buffer[512];
        // The blank line that ends the request headers may be split across two receives, so the
        // search covers all the text gathered so far.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const int got = ::recv(peer, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        const std::string answer = "HTTP/1.0 200 OK\r\nContent-Length: " +
                                   std::to_string(m_body.size()) + "\r\n\r\n" + m_body;
        ::send(peer, answer.data(), static_cast<int>(answer.size()), 0);
        ::shutdown(peer, SD_SEND);
        // The server reads on until the client closes, since closing a socket with unread data can
        // reset the connection and lose the answer.
        while (::recv(peer, buffer, sizeof(buffer), 0) > 0) {
        }
        ::closesocket(peer);
    }
    std::string m_body;
    SOCKET m_listener;
    int m_port = 0;
    std::thread m_thread;
};

TEST(InternetTest, OpenedAddressIsReadInPiecesToTheEnd)
{
    // The body is 8 + 3000 = 3008 bytes, more than two full pieces: 1023 + 1023 + 962. Hence at
    // least three reads.
    const std::string body = "<notify>" + std::string(3000, 'n');
    OneShotHttpServer server(body);
    // The session is declared after the server and so is destroyed before it, while Serve may
    // still be waiting for the client to close.
    CInternetSession session;
    const std::string url =
        "http://127.0.0.1:" + std::to_string(server.port()) + "/notify/game/7.txt";
    // The reload flag asks for the answer from the server and not from the cache.
    CHttpFile* pFile =
        session.OpenURL(url.c_str(), 1, INTERNET_FLAG_TRANSFER_BINARY | INTERNET_FLAG_RELOAD);
    ASSERT_NE(pFile, nullptr);
    DWORD status = 0;
    EXPECT_TRUE(pFile->QueryInfoStatusCode(status));
    EXPECT_EQ(status, 200u);
    std::string read;
    char piece[1023];
    int pieces = 0;
    // A count of 0 marks the end. The pieces carry no terminator, so each is appended by its
    // length.
    for (UINT got; (got = pFile->Read(piece, sizeof(piece))) > 0; ++pieces)
        read.append(piece, got);
    EXPECT_EQ(read, body);
    EXPECT_GE(pieces, 3);
    delete pFile;
}

TEST(InternetTest, AddressNobodyServesOpensNothing)
{
    CInternetSession session;
    // The test relies on nothing listening on port 1 of this machine.
    EXPECT_EQ(session.OpenURL("http://127.0.0.1:1/none.txt"), nullptr);
    // The error code must survive the clean-up inside OpenURL for the caller to see it.
    EXPECT_NE(::GetLastError(), 0u);
}

}  // namespace
