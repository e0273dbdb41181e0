/*
 * Runs an accept loop on its own thread, taking one connection at a time: read a whole request,
 * record it, answer and close. The test thread registers pages and reads the recorded requests
 * while the server thread uses the same containers, so both sides take m_lock. Pages may be added
 * at any time before they are asked for. Destruction raises the stop flag, wakes the loop and
 * joins the thread.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for the browser tests: it answers every
// request with the page registered for its path (404 otherwise) and keeps
// the requests it saw.

#include "tests/net/win/LoopbackListener.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CLoopbackHttpServer {
public:
    struct Request {
        std::string method, path, head, body;
    };

    CLoopbackHttpServer()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        m_listener = ListenOnLoopback(&m_nPort);
        // Started in the constructor body, when all members exist, although m_lock and the
        // containers are declared after m_thread.
        m_thread = std::thread([this] { Serve(); });
    }
    ~CLoopbackHttpServer()
    {
        // Set before the wake-up, so the loop sees it as soon as the accept returns. The join must
        // come before WSACleanup and before the members that the thread uses are destroyed.
        m_bStop = true;
        WakeAccept();
        closesocket(m_listener);
        m_thread.join();
        WSACleanup();
    }

    int Port() const { return m_nPort; }
    std::string URL(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_nPort) + path;
    }
    void SetPage(const std::string& path, const std::string& body)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_pages[path] = body;
    }
    // Returns a copy, so the caller can look through it without the lock.
    std::vector<Request> Requests()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_requests;
    }

private:
    // A connection of our own ends the wait for the next request.
    void WakeAccept()
    {
        const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<u_short>(m_nPort));
        connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        closesocket(s);
    }

    void Serve()
    {
        while (!m_bStop) {
            const SOCKET s = AcceptWithin(m_listener);
            // No connection this time; go back and test the stop flag.
            if (s == INVALID_SOCKET)
                continue;
            Answer(s);
            closesocket(s);
        }
    }

    void Answer(SOCKET s)
    {
        std::string data;
        char buffer[2048];
        size_t nHeadEnd = std::string::npos;
        size_t nNeed = 0;
        for (;;) {
            // Complete once the head, its 4-byte blank line and the announced body are in: a
            // 100-byte head with a 7-byte body needs 111 bytes.
            if (nHeadEnd != std::string::npos && data.size() >= nHeadEnd + 4 + nNeed)
                break;
            const int n = recv(s, buffer, sizeof(buffer), 0);
            // The peer closed or failed before a full request came, as the wake-up connection
            // does; nothing is recorded.
            if (n <= 0)
                return;
            data.append(buffer, n);
            if (nHeadEnd == std::string::npos && (nHeadEnd = data.find("\r\n\r\n")) != std::string::npos) {
                // A match past the head is body text and is ignored. The 16 skips "Content-Length:
                // " itself; without the header nNeed stays 0.
                const size_t nLength = data.find("Content-Length: ");
                if (nLength != std::string::npos && nLength < nHeadEnd)
                    nNeed = std::stoul(data.substr(nLength + 16));
            }
        }
        Request request;
        request.head = data.substr(0, nHeadEnd);
        request.body = data.substr(nHeadEnd + 4, nNeed);
        const size_t nSpace = request.head.find(' ');
        request.method = request.head.substr(0, nSpace);
        // For "POST /form HTTP/1.1" the spaces are at 4 and 10, so 5 characters from position 5
        // give "/form".
        request.path = request.head.substr(nSpace + 1, request.head.find(' ', nSpace + 1) - nSpace - 1);

        std::string status = "404 Not Found", body = "missing";
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Recorded before the answer is sent, so a client that has its reply will find its
            // request in the list.
            m_requests.push_back(request);
            auto page = m_pages.find(request.path);
            if (page != m_pages.end()) {
                status = "200 OK";
                body = page->second;
            }
        }
        const std::string answer = "HTTP/1.1 " + status +
                                   "\r\nContent-Type: text/html\r\nConnection: close\r\n"
                                   "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        send(s, answer.data(), static_cast<int>(answer.size()), 0);
    }

    SOCKET m_listener = INVALID_SOCKET;
    int m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
    std::mutex m_lock;
    std::map<std::string, std::string> m_pages;
    std::vector<Request> m_requests;
};
