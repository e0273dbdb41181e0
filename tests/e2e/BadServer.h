#pragma once
// Servers that are not quite one, on 127.0.0.1: one that accepts and never
// answers, or hangs up, or answers with bytes that are no packets, once the
// client's first request (after its greeting) is in; and a pipe to a real
// server that can, on demand, send the client such bytes.

#include <atomic>
#include <thread>
#include <vector>

class CBadServer {
public:
    // What a server without upstream does with the client's first request.
    enum Answer {
        ANSWER_NOTHING,   // stays silent
        ANSWER_HANG_UP,   // closes the connection
        ANSWER_GARBAGE,   // greets, then sends a burst of garbage
    };

    // nUpstream 0: no server behind it, it gives the answer; else every
    // connection is piped to that port.
    explicit CBadServer(int nUpstream = 0, Answer answer = ANSWER_NOTHING) : m_nUpstream(nUpstream), m_answer(answer)
    {
    }
    ~CBadServer() { Stop(); }
    CBadServer(const CBadServer&) = delete;
    CBadServer& operator=(const CBadServer&) = delete;

    // Listens on a free port; the port, 0 when it cannot.
    int Start();
    void Stop();
    // Connections accepted so far.
    int GetAccepted() const { return m_nAccepted; }
    // Requests given the answer so far.
    int GetAnswered() const { return m_nAnswered; }
    // The pipe sends its clients a burst of garbage (once).
    void InjectGarbage() { m_bInject = true; }

private:
    struct Link {
        int nClient;
        int nServer;          // -1 when there is no server behind
        size_t nHeard = 0;    // bytes the client sent, without a server behind
        bool bAnswered = false;
    };
    void Serve();
    void Accept(std::vector<Link>* pLinks);
    // The answer once the client's request is in; false when it hangs up.
    bool AnswerRequest(Link* pLink, const std::vector<uint8_t>& garbage);

    int m_nUpstream;
    Answer m_answer;
    int m_nListener = -1;
    std::atomic<int> m_nAccepted{ 0 };
    std::atomic<int> m_nAnswered{ 0 };
    std::atomic<bool> m_bStop{ false };
    std::atomic<bool> m_bInject{ false };
    std::thread m_thread;
};
