#pragma once
// CProxyHandshake: the bytes a client exchanges with a SOCKS4, SOCKS4A,
// SOCKS5 or HTTP CONNECT proxy before the tunnel to the destination stands.
// No socket here: the owner sends GetOutput() whenever it is not empty,
// reads at most GetWanted() bytes and feeds them, so bytes behind the proxy's
// last reply stay in the socket for the tunnel.
//
// Every refusal (a reply with a bad version or status, an HTTP answer without
// a 2xx status or longer than PROXY_HTTP_REPLY_MAX, a name or credentials the
// protocol cannot carry, the proxy closing early) ends the handshake with a
// last error and one log line; the log never sees user names or passwords.

#include "platform/mfc/core/Containers.h"

#include <cstdint>

enum ProxyType {
    PROXY_NONE = 0,
    PROXY_SOCKS4 = 1,
    PROXY_SOCKS4A = 2,
    PROXY_SOCKS5 = 3,
    PROXY_HTTP = 4,
};

// Last error of a proxy connection.
enum ProxyError {
    PROXY_ERR_NONE = 0,
    PROXY_ERR_CONNECT = 1,      // the connection to the proxy cannot be started
    PROXY_ERR_REFUSED = 2,      // refused, unexpected or early answer, failed send or receive
    PROXY_ERR_NO_METHOD = 3,    // SOCKS5: method reply not version 5, or no method acceptable
    PROXY_ERR_METHOD = 4,       // SOCKS5: an authentication method we do not speak
    PROXY_ERR_LOGIN = 5,        // SOCKS5: user and password rejected or unusable
    PROXY_ERR_NEED_LOGIN = 6,   // SOCKS5: user and password demanded, none set
    PROXY_ERR_UNRESOLVED = 7,   // the name did not resolve and SOCKS4 cannot carry names
};

enum ProxyStatus {
    PROXY_STEP_FAILED = -1,
    PROXY_STEP_WAIT = 0,       // a reply is awaited
    PROXY_STEP_DONE = 1,       // the tunnel stands (listening: the peer has connected)
    PROXY_STEP_LISTENING = 2,  // the proxy listens (GetBoundAddress); its second reply is awaited
};

// What the proxy is asked to do: connect to the destination, or listen for
// one connection from it (SOCKS only).
enum ProxyCommand {
    PROXY_COMMAND_CONNECT = 1,
    PROXY_COMMAND_BIND = 2,
};

const int PROXY_NAME_MAX = 255;         // bytes of a destination name (SOCKS5 carries one length byte)
const int PROXY_LOGIN_MAX = 255;        // bytes of a SOCKS5 user name or password
const int PROXY_HTTP_REPLY_MAX = 8192;  // bytes of an HTTP proxy's answer, empty line included

struct ProxyConfig {
    int nType = PROXY_NONE;
    CString strHost;
    int nPort = 0;
    CString strUser;
    CString strPassword;
    int bHasCredentials = 0;
};

// The destination; for PROXY_COMMAND_BIND the peer expected to connect in
// (its address must be known, the port is 0).
struct ProxyTarget {
    CString strName;            // sent when the address is 0.0.0.0, and always to an HTTP proxy
    uint8_t abAddress[4] = {};  // IPv4 in wire order; all zero when only the name is known
    uint16_t nPort = 0;
};

class CProxyHandshake {
public:
    // Builds the first message (once per object); 0 with the last error set
    // when the settings or the destination cannot be sent to this kind of proxy.
    int Start(const ProxyConfig& config, const ProxyTarget& target, int nCommand = PROXY_COMMAND_CONNECT);
    // Takes min(n, GetWanted()) bytes of the proxy's answer and returns a
    // ProxyStatus; the next message to send, if any, is then in GetOutput().
    int Feed(const uint8_t* pData, int n);
    // The proxy closed the connection: a failure unless the tunnel stood.
    int OnClosed();

    int GetWanted() const;
    const CByteArray& GetOutput() const { return m_output; }
    int GetError() const { return m_nError; }
    int GetStatus() const { return m_nStatus; }
    // Where the proxy listens, in wire order, once Feed reported
    // PROXY_STEP_LISTENING. An address of 0.0.0.0 means the proxy's own.
    const uint8_t* GetBoundAddress() const { return m_abBound; }
    uint16_t GetBoundPort() const { return m_nBoundPort; }

private:
    enum Step {
        STEP_IDLE,
        STEP_SOCKS4_REPLY,
        STEP_SOCKS4_PEER,  // listening: the reply that the peer has connected
        STEP_METHOD,
        STEP_LOGIN,
        STEP_SOCKS5_REPLY,
        STEP_SOCKS5_PEER,
        STEP_HTTP_REPLY,
    };

    int Fail(int nError, const char* pszWhy);
    int StartFailed(int nError, const char* pszWhy);
    int OnReplyComplete();
    int OnSocks5ReplyHead();
    int OnSocks4Reply();
    int OnSocks5Reply();
    int OnHttpByte();
    void Expect(Step step, int nLength);
    void BuildSocks4Request();
    void BuildSocks5Greeting();
    void BuildSocks5Login();
    void BuildSocks5Request();
    void BuildHttpRequest();
    CString TargetHostText() const;
    bool AddressKnown() const;

    ProxyConfig m_config;
    ProxyTarget m_target;
    int m_nCommand = PROXY_COMMAND_CONNECT;
    Step m_step = STEP_IDLE;
    int m_nStatus = PROXY_STEP_WAIT;
    int m_nError = PROXY_ERR_NONE;
    CByteArray m_output;
    uint8_t m_reply[PROXY_NAME_MAX + 7] = {};
    int m_nWanted = 0;
    int m_nReceived = 0;
    CString m_strHttpReply;
    uint8_t m_abBound[4] = {};
    uint16_t m_nBoundPort = 0;
};
