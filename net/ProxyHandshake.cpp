/*
 * Works out, with no socket of its own, what to send to a proxy and how to read its answers. Start
 * checks the destination against the proxy type, queues the first message in m_output and uses
 * Expect to set the awaited reply and its length. Feed then drops the old output, gathers bytes in
 * m_reply or m_strHttpReply and, once a reply is whole, queues the next message, reports progress
 * or ends the handshake. The owner must therefore send the output before it feeds again. Once
 * m_nStatus is done or failed, Feed and OnClosed just repeat it.
 */
#include "net/ProxyHandshake.h"

#include "net/Base64Codec.h"
#include "support/Log.h"

#include <cstring>

namespace {

const uint8_t SOCKS4_VERSION = 4;
const uint8_t SOCKS4_GRANTED = 90;
const uint8_t SOCKS5_VERSION = 5;
const uint8_t SOCKS5_LOGIN_VERSION = 1;
const uint8_t METHOD_NONE = 0;
const uint8_t METHOD_LOGIN = 2;
const uint8_t METHOD_REFUSED = 255;
const uint8_t ATYP_IPV4 = 1;
const uint8_t ATYP_NAME = 3;
const uint8_t ATYP_IPV6 = 4;
const int SOCKS4_REPLY_LENGTH = 8;
const int SOCKS5_REPLY_HEAD = 5;  // enough to know the reply's length

void AddByte(CByteArray& out, unsigned value)
{
    out.Add(static_cast<BYTE>(value));
}

// Appends the bytes without a terminator or length; the caller adds whichever its protocol needs.
void AddText(CByteArray& out, const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        out.Add(static_cast<BYTE>(text[i]));
}

// Ports travel high byte first: 8080 is 0x1F90 and goes out as 0x1F, 0x90.
void AddPort(CByteArray& out, uint16_t port)
{
    AddByte(out, port >> 8);
    AddByte(out, port & 0xFF);
}

// A name the proxy can be given: no white space or control characters (an
// HTTP request line must stay one line) and at most PROXY_NAME_MAX bytes.
bool IsSendableName(const CString& name)
{
    if (name.IsEmpty() || name.GetLength() > PROXY_NAME_MAX)
        return false;
    // The cast lets bytes from 0x80 up pass: as a signed char, 0xC3 would be -61 and count as a
    // control character.
    for (int i = 0; i < name.GetLength(); ++i)
        if (static_cast<unsigned char>(name[i]) <= ' ' || name[i] == 0x7F)
            return false;
    return true;
}

} // namespace

int CProxyHandshake::Start(const ProxyConfig& config, const ProxyTarget& target, int nCommand)
{
    m_config = config;
    m_target = target;
    m_nCommand = nCommand;
    // HTTP CONNECT has no listening form, and a SOCKS bind request names its peer by address here,
    // so a name alone is not enough.
    if (nCommand == PROXY_COMMAND_BIND && (m_config.nType == PROXY_HTTP || !AddressKnown()))
        return StartFailed(PROXY_ERR_REFUSED, "listening needs a SOCKS proxy and the peer's address");
    // SOCKS gets the name just when there is no address, while HTTP prefers the name whenever
    // there is one. An HTTP target with an address alone goes out as dotted text and needs no name
    // check. With neither name nor address, the empty name is refused here.
    const bool sendsName = !AddressKnown() || (m_config.nType == PROXY_HTTP && !m_target.strName.IsEmpty());
    if (sendsName && !IsSendableName(m_target.strName))
        return StartFailed(PROXY_ERR_REFUSED, "destination name the proxy cannot be given");
    switch (m_config.nType) {
    case PROXY_SOCKS4:
    case PROXY_SOCKS4A:
        BuildSocks4Request();
        Expect(STEP_SOCKS4_REPLY, SOCKS4_REPLY_LENGTH);
        return 1;
    case PROXY_SOCKS5:
        // Each length travels in a single byte, so 256 would be sent as 0 and the proxy would
        // misread what follows. HTTP logins have no such length byte and are not limited here.
        if (m_config.bHasCredentials &&
            (m_config.strUser.GetLength() > PROXY_LOGIN_MAX || m_config.strPassword.GetLength() > PROXY_LOGIN_MAX))
            return StartFailed(PROXY_ERR_LOGIN, "SOCKS5 user name or password longer than 255 bytes");
        BuildSocks5Greeting();
        Expect(STEP_METHOD, 2);
        return 1;
    case PROXY_HTTP:
        BuildHttpRequest();
        Expect(STEP_HTTP_REPLY, 1);
        return 1;
    default:
        return StartFailed(PROXY_ERR_REFUSED, "unknown proxy type");
    }
}

// Callers may pass more than is wanted, but the surplus is not consumed, so they should read no
// more than GetWanted() from the socket. A reply may arrive in pieces of any size, since
// m_nReceived carries over between calls.
int CProxyHandshake::Feed(const uint8_t* pData, int n)
{
    m_output.RemoveAll();
    if (m_nStatus != PROXY_STEP_WAIT)
        return m_nStatus;
    if (m_step == STEP_IDLE)
        return Fail(PROXY_ERR_REFUSED, "the proxy sent data before the request");
    // This cap also keeps the copy below inside m_reply, as m_nWanted never exceeds its size.
    const int take = n < GetWanted() ? n : GetWanted();
    if (take <= 0)
        return m_nStatus;
    // HTTP answers have no length known in advance, so they are taken one byte per call and
    // reading stops exactly at the empty line.
    if (m_step == STEP_HTTP_REPLY) {
        m_strHttpReply += static_cast<char>(pData[0]);
        return OnHttpByte();
    }
    std::memcpy(m_reply + m_nReceived, pData, static_cast<size_t>(take));
    m_nReceived += take;
    // At five bytes the head raises m_nWanted to the full length, at least 7, so the completeness
    // test below cannot succeed on the head alone. An IPv4 reply, for example, goes from 5 of 5 to
    // 5 of 10, and GetWanted() asks for 5 more.
    if ((m_step == STEP_SOCKS5_REPLY || m_step == STEP_SOCKS5_PEER) && m_nReceived == SOCKS5_REPLY_HEAD &&
        OnSocks5ReplyHead() != PROXY_STEP_WAIT)
        return m_nStatus;
    return m_nReceived == m_nWanted ? OnReplyComplete() : PROXY_STEP_WAIT;
}

// While listening, the status is still PROXY_STEP_WAIT until the peer connects, so a close in that
// phase is a failure too.
int CProxyHandshake::OnClosed()
{
    if (m_nStatus != PROXY_STEP_WAIT)
        return m_nStatus;
    return Fail(PROXY_ERR_REFUSED, "the proxy closed the connection during the handshake");
}

// Returns 0 once the handshake has ended, which tells the owner that further bytes belong to the
// tunnel.
int CProxyHandshake::GetWanted() const
{
    if (m_nStatus != PROXY_STEP_WAIT || m_step == STEP_IDLE)
        return 0;
    return m_step == STEP_HTTP_REPLY ? 1 : m_nWanted - m_nReceived;
}

// Clears the output so that a half-built message is not sent, and returns the failed status so
// that callers can pass it straight on.
int CProxyHandshake::Fail(int nError, const char* pszWhy)
{
    m_output.RemoveAll();
    m_nError = nError;
    m_nStatus = PROXY_STEP_FAILED;
    ZkmLog("proxy handshake failed, error %d: %s", nError, pszWhy);
    return m_nStatus;
}

// Start answers 1 or 0 rather than a ProxyStatus, so the failure is recorded as usual and turned
// into 0.
int CProxyHandshake::StartFailed(int nError, const char* pszWhy)
{
    Fail(nError, pszWhy);
    return 0;
}

// Resetting the count makes the next reply overwrite m_reply from its start; whatever is needed
// from the old reply must be read before this call.
void CProxyHandshake::Expect(Step step, int nLength)
{
    m_step = step;
    m_nWanted = nLength;
    m_nReceived = 0;
}

// Reached from Feed when a fixed-length reply, or a SOCKS5 reply of computed length, is whole.
// Method selection leads either directly to the request or through the login to it.
int CProxyHandshake::OnReplyComplete()
{
    switch (m_step) {
    case STEP_SOCKS4_REPLY:
    case STEP_SOCKS4_PEER:
        return OnSocks4Reply();
    case STEP_SOCKS5_REPLY:
    case STEP_SOCKS5_PEER:
        return OnSocks5Reply();
    case STEP_METHOD:
        if (m_reply[0] != SOCKS5_VERSION || m_reply[1] == METHOD_REFUSED)
            return Fail(PROXY_ERR_NO_METHOD, "SOCKS5 proxy accepts none of our methods");
        if (m_reply[1] == METHOD_NONE) {
            BuildSocks5Request();
            Expect(STEP_SOCKS5_REPLY, SOCKS5_REPLY_HEAD);
            return PROXY_STEP_WAIT;
        }
        if (m_reply[1] != METHOD_LOGIN)
            return Fail(PROXY_ERR_METHOD, "SOCKS5 proxy chose an unknown method");
        // A proxy may pick the login method although the greeting did not offer it; without
        // credentials there is nothing to answer with.
        if (!m_config.bHasCredentials)
            return Fail(PROXY_ERR_NEED_LOGIN, "SOCKS5 proxy demands a user name and password");
        BuildSocks5Login();
        Expect(STEP_LOGIN, 2);
        return PROXY_STEP_WAIT;
    case STEP_LOGIN:
        if (m_reply[1] != 0)
            return Fail(PROXY_ERR_LOGIN, "SOCKS5 proxy rejected the user name and password");
        BuildSocks5Request();
        Expect(STEP_SOCKS5_REPLY, SOCKS5_REPLY_HEAD);
        return PROXY_STEP_WAIT;
    default:
        break;
    }
    return Fail(PROXY_ERR_REFUSED, "unexpected proxy reply");
}

// Listening, the first reply says where (port at 2-3, address at 4-7) and the
// second that the peer has connected.
int CProxyHandshake::OnSocks4Reply()
{
    if (m_reply[0] != 0 || m_reply[1] != SOCKS4_GRANTED)
        return Fail(PROXY_ERR_REFUSED, "SOCKS4 request not granted");
    // The step tells the two bind replies apart, as both have the same layout. Bytes 0x1F, 0x90 at
    // 2-3 give port 8080.
    if (m_nCommand == PROXY_COMMAND_BIND && m_step == STEP_SOCKS4_REPLY) {
        m_nBoundPort = static_cast<uint16_t>(m_reply[2] << 8 | m_reply[3]);
        std::memcpy(m_abBound, m_reply + 4, sizeof m_abBound);
        Expect(STEP_SOCKS4_PEER, SOCKS4_REPLY_LENGTH);
        // Returned without being stored: m_nStatus stays at PROXY_STEP_WAIT, so Feed goes on to
        // accept the second reply.
        return PROXY_STEP_LISTENING;
    }
    m_nStatus = PROXY_STEP_DONE;
    return m_nStatus;
}

// A whole SOCKS5 reply (its head was checked). Listening, the first one
// carries the bound address (an IPv4 one; any other kind leaves 0.0.0.0, the
// proxy's own) and its port in the last two bytes; the second one, read by
// its own address type, says the peer has connected.
int CProxyHandshake::OnSocks5Reply()
{
    if (m_nCommand == PROXY_COMMAND_BIND && m_step == STEP_SOCKS5_REPLY) {
        std::memset(m_abBound, 0, sizeof m_abBound);
        if (m_reply[3] == ATYP_IPV4)
            std::memcpy(m_abBound, m_reply + 4, sizeof m_abBound);
        // Must come before Expect, which overwrites m_nWanted. For an IPv4 reply of 10 bytes the
        // port is in bytes 8 and 9.
        m_nBoundPort = static_cast<uint16_t>(m_reply[m_nWanted - 2] << 8 | m_reply[m_nWanted - 1]);
        // Back to the head length, because the second reply may use another address type and so
        // have another length.
        Expect(STEP_SOCKS5_PEER, SOCKS5_REPLY_HEAD);
        return PROXY_STEP_LISTENING;
    }
    m_nStatus = PROXY_STEP_DONE;
    return m_nStatus;
}

// The first five bytes of a SOCKS5 reply give its status and its length.
int CProxyHandshake::OnSocks5ReplyHead()
{
    // Checked before the address type, so a refusal ends the handshake without waiting for the
    // rest of the reply.
    if (m_reply[0] != SOCKS5_VERSION || m_reply[1] != 0)
        return Fail(PROXY_ERR_REFUSED, "SOCKS5 request refused");
    switch (m_reply[3]) {
    case ATYP_IPV4:
        // Four fixed bytes, four of address and two of port.
        m_nWanted = 10;
        break;
    case ATYP_NAME:
        // Four fixed bytes, the length byte, the name and two port bytes. The longest name, 255,
        // gives 262, exactly the size of m_reply.
        m_nWanted = m_reply[4] + 7;
        break;
    case ATYP_IPV6:
        // Four fixed bytes, sixteen of address and two of port.
        m_nWanted = 22;
        break;
    default:
        return Fail(PROXY_ERR_REFUSED, "SOCKS5 reply with an unknown address type");
    }
    return PROXY_STEP_WAIT;
}

// Runs after each byte added to m_strHttpReply, so each test sees the answer grow one character at
// a time. The headers after the status line are read but not interpreted.
int CProxyHandshake::OnHttpByte()
{
    static const char kPrefix[] = "HTTP/";
    const CString& reply = m_strHttpReply;
    const int length = reply.GetLength();
    if (length > PROXY_HTTP_REPLY_MAX)
        return Fail(PROXY_ERR_REFUSED, "HTTP proxy answer too long");
    // Compares as many characters as have arrived, up to five, so an answer in another protocol
    // fails at its first wrong byte.
    if (std::memcmp(reply.GetString(), kPrefix, static_cast<size_t>(length < 5 ? length : 5)) != 0)
        return Fail(PROXY_ERR_REFUSED, "HTTP proxy answer is not HTTP");
    const int lineEnd = reply.Find("\r\n");
    if (lineEnd < 0)
        return PROXY_STEP_WAIT;
    // True just when the first line break has this moment arrived, so the status is judged once.
    // For "HTTP/1.1 200 OK" the length is then 17, the line ends at 15, the space is at 8 and the
    // '2' at 9.
    if (lineEnd == length - 2) {
        const int space = reply.Find(' ');
        if (space < 0 || space > lineEnd || reply[space + 1] != '2')
            return Fail(PROXY_ERR_REFUSED, "HTTP proxy refused the tunnel");
    }
    // The empty line ends the answer. What follows it is tunnel data and has not been read.
    if (length < 4 || reply.Right(4) != "\r\n\r\n")
        return PROXY_STEP_WAIT;
    m_nStatus = PROXY_STEP_DONE;
    return m_nStatus;
}

bool CProxyHandshake::AddressKnown() const
{
    return (m_target.abAddress[0] | m_target.abAddress[1] | m_target.abAddress[2] | m_target.abAddress[3]) != 0;
}

// The name wins over the address, so an HTTP proxy resolves it itself.
CString CProxyHandshake::TargetHostText() const
{
    if (!m_target.strName.IsEmpty())
        return m_target.strName;
    CString dotted;
    dotted.Format("%u.%u.%u.%u", m_target.abAddress[0], m_target.abAddress[1], m_target.abAddress[2],
                  m_target.abAddress[3]);
    return dotted;
}

// 4, the command, port, address (0.0.0.1 when the name follows), empty user
// id, then the name with its NUL.
void CProxyHandshake::BuildSocks4Request()
{
    AddByte(m_output, SOCKS4_VERSION);
    AddByte(m_output, static_cast<unsigned>(m_nCommand));
    AddPort(m_output, m_target.nPort);
    // The same test as in Start, which has already checked the name whenever this is true.
    const bool byName = !AddressKnown();
    for (int i = 0; i < 4; ++i)
        AddByte(m_output, byName ? (i == 3 ? 1 : 0) : m_target.abAddress[i]);
    AddByte(m_output, 0);
    if (byName) {
        AddText(m_output, m_target.strName);
        AddByte(m_output, 0);
    }
}

// Sends 5, 2, 2, 0 with credentials and 5, 1, 0 without: version, number of methods, then the
// methods. The proxy picks one of them in its two-byte answer.
void CProxyHandshake::BuildSocks5Greeting()
{
    AddByte(m_output, SOCKS5_VERSION);
    if (m_config.bHasCredentials) {
        AddByte(m_output, 2);
        AddByte(m_output, METHOD_LOGIN);
    } else {
        AddByte(m_output, 1);
    }
    AddByte(m_output, METHOD_NONE);
}

// The lengths fit their single bytes because Start refused longer texts for SOCKS5.
void CProxyHandshake::BuildSocks5Login()
{
    AddByte(m_output, SOCKS5_LOGIN_VERSION);
    AddByte(m_output, static_cast<unsigned>(m_config.strUser.GetLength()));
    AddText(m_output, m_config.strUser);
    AddByte(m_output, static_cast<unsigned>(m_config.strPassword.GetLength()));
    AddText(m_output, m_config.strPassword);
}

void CProxyHandshake::BuildSocks5Request()
{
    AddByte(m_output, SOCKS5_VERSION);
    AddByte(m_output, static_cast<unsigned>(m_nCommand));
    // A reserved byte, zero in the protocol.
    AddByte(m_output, 0);
    if (AddressKnown()) {
        AddByte(m_output, ATYP_IPV4);
        for (uint8_t b : m_target.abAddress)
            AddByte(m_output, b);
    } else {
        AddByte(m_output, ATYP_NAME);
        // Fits one byte, as IsSendableName limits the name to PROXY_NAME_MAX.
        AddByte(m_output, static_cast<unsigned>(m_target.strName.GetLength()));
        AddText(m_output, m_target.strName);
    }
    AddPort(m_output, m_target.nPort);
}

// Both credential lines carry the Base64 text of "user:password".
void CProxyHandshake::BuildHttpRequest()
{
    const CString host = TargetHostText();
    CString request;
    request.Format("CONNECT %s:%d HTTP/1.1\r\nHost: %s:%d\r\n", host.GetString(), m_target.nPort,
                   host.GetString(), m_target.nPort);
    if (m_config.bHasCredentials) {
        CByteArray login;
        AddText(login, m_config.strUser + ":" + m_config.strPassword);
        CString encoded;
        CBase64Codec().Encode(login, encoded);
        request += "Authorization: Basic " + encoded + "\r\n";
        request += "Proxy-Authorization: Basic " + encoded + "\r\n";
    }
    // The empty line that ends the request; without it the proxy would go on waiting for headers.
    request += "\r\n";
    AddText(m_output, request);
}
