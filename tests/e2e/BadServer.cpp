/*
 * Runs a loopback TCP server on one background thread that either pipes each client to an upstream
 * port or waits for a request and gives the configured answer. Start opens the listener and
 * launches Serve, which owns the links and their sockets and is the only caller of Accept and
 * AnswerRequest. Other threads touch it only through atomics: the two counters, the stop flag and
 * the injection flag. Stop must join the thread before the listener is closed, as Serve polls it
 * until the end.
 */
#include "tests/e2e/BadServer.h"

#include "standins/tableserver/PeerChannel.h"

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in Loopback(int nPort)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(nPort));
    return address;
}

// Moves what can be read from one socket to the other (nTo -1: drops it);
// the bytes moved, 0 once either is gone.
size_t Forward(int nFrom, int nTo)
{
    char abBuffer[8192];
    // MSG_DONTWAIT keeps one quiet socket from blocking the thread that serves all links. What
    // does not fit the buffer stays readable and is reported by the next poll.
    const ssize_t nRead = ::recv(nFrom, abBuffer, sizeof abBuffer, MSG_DONTWAIT);
    if (nRead <= 0)
        return 0;
    // MSG_NOSIGNAL turns a write to a closed peer into an error, where SIGPIPE would end the test
    // program. A partial send also counts as a lost link.
    if (nTo >= 0 && ::send(nTo, abBuffer, static_cast<size_t>(nRead), MSG_NOSIGNAL) != nRead)
        return 0;
    return static_cast<size_t>(nRead);
}

}  // namespace

int CBadServer::Start()
{
    m_nListener = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the system pick a free port, which getsockname then writes back into the
    // address.
    sockaddr_in address = Loopback(0);
    socklen_t nSize = sizeof address;
    if (m_nListener < 0 || ::bind(m_nListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_nListener, 4) != 0 ||
        ::getsockname(m_nListener, reinterpret_cast<sockaddr*>(&address), &nSize) != 0)
        return 0;
    m_thread = std::thread([this] { Serve(); });
    return ntohs(address.sin_port);
}

void CBadServer::Stop()
{
    // May be called twice, as by a test and then the destructor: the thread is then no longer
    // joinable and the listener is -1.
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_nListener >= 0)
        ::close(m_nListener);
    m_nListener = -1;
}

void CBadServer::Accept(std::vector<Link>* pLinks)
{
    const int nClient = ::accept(m_nListener, nullptr, nullptr);
    if (nClient < 0)
        return;
    // Counted before the upstream is tried, so a client dropped because the upstream refused still
    // counts.
    ++m_nAccepted;
    int nServer = -1;
    if (m_nUpstream > 0) {
        nServer = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in upstream = Loopback(m_nUpstream);
        if (nServer < 0 || ::connect(nServer, reinterpret_cast<const sockaddr*>(&upstream), sizeof upstream) != 0) {
            ::close(nClient);
            if (nServer >= 0)
                ::close(nServer);
            return;
        }
    }
    pLinks->push_back({ nClient, nServer });
}

bool CBadServer::AnswerRequest(Link* pLink, const std::vector<uint8_t>& garbage)
{
    // Leaves bAnswered unset and m_nAnswered at its value, so a silent server never reports an
    // answer.
    if (m_answer == ANSWER_NOTHING)
        return true;
    pLink->bAnswered = true;
    ++m_nAnswered;
    if (m_answer == ANSWER_HANG_UP)
        return false;
    // Behind a greeting the client takes every byte for packets.
    std::vector<uint8_t> bytes(GREETING_BLOCK, GREETING_BLOCK + sizeof GREETING_BLOCK);
    bytes.insert(bytes.end(), garbage.begin(), garbage.end());
    ::send(pLink->nClient, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    return true;
}

void CBadServer::Serve()
{
    std::vector<Link> links;
    std::vector<uint8_t> garbage(4096);
    // The fixed seed makes the garbage the same in every run. The unsigned product wraps at 32
    // bits, and the shift skips the low bits, which repeat soonest in such a generator.
    uint32_t nSeed = 12345;
    for (uint8_t& b : garbage) {
        nSeed = nSeed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(nSeed >> 16);
    }
    bool bInjected = false;
    while (!m_bStop) {
        // Entry 0 is the listener, and link i has entries 1 + 2i and 2 + 2i. A missing server
        // keeps its entry with descriptor -1, which poll ignores, so the numbering holds.
        std::vector<pollfd> fds = { { m_nListener, POLLIN, 0 } };
        for (const Link& link : links) {
            fds.push_back({ link.nClient, POLLIN, 0 });
            fds.push_back({ link.nServer, static_cast<short>(link.nServer >= 0 ? POLLIN : 0), 0 });
        }
        if (m_bInject && !bInjected) {
            // Spent even when no link is open, so the client has to be connected before
            // InjectGarbage is called.
            bInjected = true;
            for (const Link& link : links)
                ::send(link.nClient, garbage.data(), garbage.size(), MSG_NOSIGNAL);
        }
        // The 50 ms limit bounds how long an idle thread takes to notice Stop or InjectGarbage.
        if (::poll(fds.data(), fds.size(), 50) <= 0)
            continue;
        if (fds[0].revents & POLLIN)
            Accept(&links);
        const size_t nPolled = (fds.size() - 1) / 2;   // links accepted just now wait for the next poll
        for (size_t i = 0; i < nPolled; ++i) {
            const pollfd& client = fds[1 + 2 * i];
            const pollfd& server = fds[2 + 2 * i];
            Link& link = links[i];
            bool bAlive = true;
            // A hang-up or error also goes through Forward, whose recv then yields nothing and so
            // ends the link.
            if (client.revents & (POLLIN | POLLHUP | POLLERR)) {
                const size_t nMoved = Forward(link.nClient, link.nServer);
                bAlive = nMoved > 0;
                link.nHeard += link.nServer < 0 ? nMoved : 0;
            }
            if (bAlive && (server.revents & (POLLIN | POLLHUP | POLLERR)))
                bAlive = Forward(link.nServer, link.nClient) > 0;
            // The greeting alone does not count as a request; the first byte beyond its length
            // does.
            if (bAlive && link.nServer < 0 && !link.bAnswered && link.nHeard > sizeof GREETING_BLOCK)
                bAlive = AnswerRequest(&link, garbage);
            if (!bAlive) {
                ::close(link.nClient);
                if (link.nServer >= 0)
                    ::close(link.nServer);
                links.erase(links.begin() + static_cast<long>(i));
                break;   // the poll set no longer matches the links
            }
        }
    }
    for (const Link& link : links) {
        ::close(link.nClient);
        if (link.nServer >= 0)
            ::close(link.nServer);
    }
}
