/*
 * Carries the client's requests to the game server over one socket and turns each outcome into a
 * reply code and a Chinese text. Connect opens the link directly or through a proxy, so the proxy
 * settings and the notify thread id have to be in place before it runs. The request methods hand
 * their bodies to Transact, which checks the connection, waits within the time limit and fills in
 * code, length and data. Transact also returns TRUE for a refusal, so methods that expect an
 * answer compare the code themselves. Game data that comes back ends up in the application's
 * buffer through StoreEnterReply.
 */
#include "framework/win/GameConnection.h"

#include "framework/FrameworkRequests.h"
#include "net/CodecStage.h"
#include "platform/mfc/win/TextConv.h"
#include "platform/mfc/win/WinApp.h"
#include "support/Log.h"
#include "support/StringUtil.h"
#include "support/win/MachineId.h"

#include <cstring>

namespace {

// Sent raw, with its terminating zero, ahead of all packets.
const char kGreeting[] = "Uaopx! Rvndyujgfxzs.";
const int kConnectSeconds = 10;
// Milliseconds, while kConnectSeconds is in seconds; both come to ten seconds.
const DWORD kGreetingMs = 10000;
const int kChunkMax = 4000;

struct ReplyText {
    uint32_t nCode;
    const char* pszText;
};

// GetErrorText takes the first match. REPLY_SUCCESS and REPLY_ENTERED have no entry, so these
// codes leave the caller's text alone.
const ReplyText kReplyTexts[] = {
    {REPLY_NO_OBJECT, "对象不存在。"},
    {REPLY_OBJECT_EXISTS, "对象已存在。"},
    {REPLY_FAILED, "请求处理失败。"},
    {REPLY_UNSUPPORTED, "不支持的请求。"},
    {REPLY_AUTH_FAILED, "用户认证失败。"},
    {REPLY_NOT_READY, "游戏还没有准备好,请稍候再旁观。"},
    {REPLY_NO_LOOKON_SEAT, "没有空余的旁观位置。"},
    {REPLY_ENTER_FAILED, "进入游戏失败，请重新开始。"},
    {REPLY_ENTER_FAILED2, "进入游戏失败，请重新开始。"},
    {REPLY_TIMED_OUT, "请求处理超时。"},
    {REPLY_NOT_CONNECTED, "与服务器连接已经断开。"},
};

const char kSendFailed[] = "请求发送失败。";
const char kServerBusy[] = "服务器繁忙，请稍候再试。";
const char kProgramTooOld[] = "您的游戏程序太旧了,必须下载新的程序才能玩游戏。";
const char kServerUpdating[] = "服务正在更新中，请稍候再试。";
const char kProgramNeedsUpdate[] = "您的游戏程序需要更新。";

CString MachineId()
{
    char szId[MACHINE_ID_SIZE];
    GetMachineID(szId);
    return szId;
}

}  // namespace

// pApp is kept as a plain pointer and used by the requests, so the application object must outlive
// them.
CGameConnection::CGameConnection(IFrameworkApp* pApp, const uint8_t* pKey, int nKeyBits, uint32_t nCipherMode,
                                 uint32_t nCompressMode)
    : CMsgSocket(pKey, nKeyBits, nCipherMode, nCompressMode, 1, kChunkMax), m_pApp(pApp)
{
}

CGameConnection::~CGameConnection()
{
    Disconnect();
    // SecureZeroMemory, because the compiler may drop an ordinary memset on an object that is
    // about to end.
    SecureZeroMemory(m_abKey, sizeof m_abKey);
    SecureZeroMemory(m_szProxyPassword, sizeof m_szProxyPassword);
}

// The codec is set up from m_abKey, so the caller may discard its block after the call.
void CGameConnection::SetCipherKey(const uint8_t* pKeyBlock)
{
    std::memcpy(m_abKey, pKeyBlock, sizeof m_abKey);
    SetCodec(m_abKey, 128, CODEC_MODE_AES, 0);
}

// Covers both holders a socket can have: the connector until Detach, the messaging socket
// afterwards.
void CGameConnection::Disconnect()
{
    m_proxy.Close();
    Close();
}

// The server's name, host and port are not kept: nothing reads them.
BOOL CGameConnection::Connect(const char* /*pszName*/, const char* pszHost, int nPort, int* pbProxyFailed)
{
    CWaitCursor wait;
    Close();
    int bConnected = 0;
    if (m_nProxyNeed) {
        // The flag is set on this path only and cleared nowhere, so the caller must zero it first
        // to tell this failure from a later one.
        if (!m_proxy.ConnectWithTimeout(pszHost, nPort, m_nProxyType, m_szProxyHost, m_nProxyPort, m_szProxyUser,
                                        m_szProxyPassword, kConnectSeconds, 0)) {
            *pbProxyFailed = 1;
            return FALSE;
        }
        // The messaging socket owns the tunnel from here; the connector lets go.
        bConnected = Attach(m_proxy.Detach(), nullptr, m_dwNotifyThread, 0, kGreeting, sizeof kGreeting,
                            kGreetingMs, nullptr, 0, 5);
    } else {
        bConnected = CMsgSocket::Connect(pszHost, nPort, kConnectSeconds, nullptr, m_dwNotifyThread, 0, kGreeting,
                                         sizeof kGreeting, kGreetingMs);
    }
    return bConnected ? TRUE : FALSE;
}

CString CGameConnection::GetProxyHost() const
{
    return m_szProxyHost;
}

// Only stores the id; the socket receives it at the next Connect.
void CGameConnection::SetNotifyThread(DWORD dwThreadId)
{
    m_dwNotifyThread = dwThreadId;
}

// Missing entries give no proxy, port 1080, type 3 and empty texts.
void CGameConnection::ReadProxySettings(const char* pszIniFile)
{
    const std::wstring file = GbkToWide(pszIniFile);
    const wchar_t kSection[] = L"PROXY";
    m_nProxyNeed = static_cast<int>(GetPrivateProfileIntW(kSection, L"Need", 0, file.c_str()));
    m_nProxyPort = static_cast<int>(GetPrivateProfileIntW(kSection, L"Port", 1080, file.c_str()));
    m_nProxyType = static_cast<int>(GetPrivateProfileIntW(kSection, L"Sock", 3, file.c_str()));
    struct TextSetting {
        const wchar_t* pszKey;
        const char* pszName;
        char* pszField;
    } texts[] = {{L"Host", "Host", m_szProxyHost}, {L"User", "User", m_szProxyUser},
                 {L"pwd", "pwd", m_szProxyPassword}};
    for (const TextSetting& text : texts) {
        wchar_t value[256];
        GetPrivateProfileStringW(kSection, text.pszKey, L"", value, 256, file.c_str());
        const CString gbk = WideToGbk(value);
        // Emptied first, so that a refused text does not leave the value of an earlier read
        // behind.
        text.pszField[0] = '\0';
        // The length counts GBK bytes, not characters: 31 bytes and the zero fill a field, while
        // 16 two-byte characters make 32 and are refused.
        if (gbk.GetLength() >= 32)
            ZkmLog("proxy setting %s is too long and is not used", text.pszName);
        else
            CopyStringN(text.pszField, gbk, -1);
    }
}

// nDataLen goes in as the request's length and comes out as the reply's, but only on TRUE; after a
// failure it still holds the request's.
BOOL CGameConnection::Transact(CString& strError, uint32_t nRequest, int& nDataLen, const void* pData,
                               uint32_t& nReplyCode, ReplyData* pReplyData, int bNeedEcho)
{
    if (!IsConnected()) {
        nReplyCode = REPLY_NOT_CONNECTED;
        GetErrorText(nReplyCode, strError);
        return FALSE;
    }
    MsgContext context;
    context.hSocket = static_cast<uint32_t>(GetSocket());
    context.bNeedEcho = bNeedEcho ? 1 : 0;
    RequestRecord request;
    request.header.nRequest = nRequest;
    request.nDataLen = nDataLen;
    request.pData = static_cast<uint8_t*>(const_cast<void*>(pData));  // sent from the caller's block
    RequestRecord reply;
    int bTimedOut = 0;
    int bSent;
    {
        CWaitCursor wait;
        int nSeconds = GetTimeout(nRequest);
        // The limit can only shorten a wait: with a limit of 5, a 30-second request waits 5
        // seconds; with a limit of 60 it still waits 30.
        if (m_nTimeoutLimit > 0 && nSeconds > m_nTimeoutLimit)
            nSeconds = m_nTimeoutLimit;
        bSent = SendRequestWait(&context, &request, &reply, &bTimedOut, static_cast<DWORD>(nSeconds) * 1000, 0, 0, 1,
                                nullptr, 0);
    }
    // Owned before the first return below, so the block is freed after a failure and when the
    // caller passes no pReplyData.
    ReplyData data(reply.pData);
    if (!bSent) {
        if (bTimedOut) {
            // A wait the server's hanging up (or a broken stream) ended early.
            nReplyCode = IsLost() ? REPLY_NOT_CONNECTED : REPLY_TIMED_OUT;
            GetErrorText(nReplyCode, strError);
        } else {
            strError = kSendFailed;
        }
        return FALSE;
    }
    nDataLen = bNeedEcho ? reply.nDataLen : 0;
    nReplyCode = bNeedEcho ? reply.header.nRequest : 0;
    if (pReplyData)
        *pReplyData = std::move(data);
    // Runs for refusals too: a reply of REPLY_FAILED returns TRUE with its text in strError.
    GetErrorText(nReplyCode, strError);
    return TRUE;
}

// In seconds; Transact applies the limit and converts to milliseconds.
int CGameConnection::GetTimeout(uint32_t nRequest)
{
    return FrameworkRequestTimeout(nRequest);
}

void CGameConnection::GetErrorText(uint32_t nCode, CString& strText)
{
    for (const ReplyText& text : kReplyTexts) {
        if (text.nCode == nCode) {
            strText = text.pszText;
            return;
        }
    }
}

// The body is sent as it lies in memory, so Body must be a flat structure without pointers. TRUE
// means sent, not accepted.
template <class Body>
BOOL CGameConnection::SendWithoutReply(CString& strError, uint32_t nRequest, const Body& body)
{
    int nLength = sizeof body;
    uint32_t nCode = 0;
    return Transact(strError, nRequest, nLength, &body, nCode, nullptr, 0);
}

// FALSE also covers a time-out and a lost connection, not just a game that has ended.
BOOL CGameConnection::IsGameRunning(CString& strError)
{
    const TableRequest body = MakeTableRequest(*m_pApp);
    int nLength = sizeof body;
    uint32_t nCode = 0;
    return Transact(strError, REQ_IS_GAME_RUNNING, nLength, &body, nCode, nullptr, 1) &&
           nCode == REPLY_GAME_RUNNING;
}

BOOL CGameConnection::FetchGameData(CString& strError)
{
    const TableRequest body = MakeTableRequest(*m_pApp);
    int nLength = sizeof body;
    uint32_t nCode = 0;
    ReplyData data;
    // The order of the tests matters: nLength is the reply's length only once Transact has
    // succeeded. A success code without data counts as failure.
    return Transact(strError, REQ_FETCH_GAME_DATA, nLength, &body, nCode, &data, 1) &&
           nCode == REPLY_SUCCESS && data && StoreEnterReply(data.get(), nLength);
}

BOOL CGameConnection::CheckVersion(CString& strText, int* pnServerMajor, int* pnServerMinor)
{
    CWaitCursor wait;
    int nLength = 0;
    uint32_t nCode = 0;
    ReplyData data;
    int32_t anVersion[2];  // major and minor: the start of a VersionReply, all the client reads
    // Any failure, even a reply too short to read, replaces Transact's text with the busy text.
    // Without a block the size is given as 0, whatever nLength says.
    if (!Transact(strText, REQ_CHECK_VERSION, nLength, nullptr, nCode, &data, 1) ||
        !ReadBody(data.get(), data ? size_t(nLength) : 0, &anVersion)) {
        strText = kServerBusy;
        return FALSE;
    }
    const int nMajor = m_pApp->GetVersionMajor();
    const int nMinor = m_pApp->GetVersionMinor();
    const int nServerMajor = anVersion[0], nServerMinor = anVersion[1];
    // The major number decides first: server 5.1 against program 4.9 reports a program too old,
    // although 1 is less than 9. Only equal majors compare minors.
    if (nServerMajor > nMajor) {
        strText = kProgramTooOld;
        *pnServerMajor = nServerMajor;
    } else if (nServerMajor < nMajor) {
        strText = kServerUpdating;
    } else if (nServerMinor > nMinor) {
        strText = kProgramNeedsUpdate;
        *pnServerMinor = nServerMinor;
    } else if (nServerMinor < nMinor) {
        strText = kServerUpdating;
    } else {
        return TRUE;
    }
    return FALSE;
}

BOOL CGameConnection::EnterGame(CString& strText)
{
    EnterRequest body;
    if (!FillEnterRequest(&body)) {
        GetErrorText(REPLY_NO_OBJECT, strText);
        return FALSE;
    }
    int nLength = sizeof body;
    uint32_t nCode = 0;
    ReplyData data;
    if (!Transact(strText, REQ_ENTER_GAME, nLength, &body, nCode, &data, 1) || nCode != REPLY_ENTERED)
        return FALSE;
    // Entering without a data block is a fresh start; a block holds the state of a game to be
    // resumed.
    if (!data) {
        m_pApp->SetResumingGame(0);
        return TRUE;
    }
    if (!StoreEnterReply(data.get(), nLength)) {
        GetErrorText(REPLY_FAILED, strText);
        return FALSE;
    }
    // A watcher receives game data too but has no game to resume, so the flag stays as it was.
    if (!m_pApp->IsLookOn())
        m_pApp->SetResumingGame(1);
    return TRUE;
}

BOOL CGameConnection::SendStart(CString& strError)
{
    return SendWithoutReply(strError, REQ_SEND_START, MakeTableRequest(*m_pApp));
}

// User and chair are parameters because the frame also sends this for a player named in a hall
// block.
BOOL CGameConnection::LeaveTable(CString& strError, int nUserId, int nChair)
{
    return SendWithoutReply(strError, REQ_LEAVE_TABLE, MakeLeaveRequest(*m_pApp, nUserId, nChair, MachineId()));
}

BOOL CGameConnection::SendChat(CString& strError, const char* pszText)
{
    return SendWithoutReply(strError, REQ_SEND_CHAT, MakeChatRequest(*m_pApp, MachineId(), pszText));
}

BOOL CGameConnection::CallUser(CString& strError, int nUserId)
{
    return SendWithoutReply(strError, REQ_CALL_USER, MakeCallRequest(*m_pApp, nUserId));
}

BOOL CGameConnection::Request201180(CString& strError, int nValue)
{
    return SendWithoutReply(strError, REQ_201180, MakeValueRequest(*m_pApp, nValue));
}

BOOL CGameConnection::SendKeepAlive(CString& strError)
{
    return SendWithoutReply(strError, REQ_KEEP_ALIVE, MakeKeepAliveRequest(*m_pApp));
}

BOOL CGameConnection::FillEnterRequest(EnterRequest* pBody)
{
    return MakeEnterRequest(*m_pApp, MachineId(), pBody);
}

BOOL CGameConnection::StoreEnterReply(const uint8_t* pData, int nLength)
{
    size_t nSize = 0;
    uint8_t* pBuffer = m_pApp->GetGameDataBuffer(&nSize);
    // The sign is tested before the cast, which would turn -1 into a huge size. Data exactly as
    // long as the buffer fit; shorter data leave the rest of it unchanged.
    if (!pBuffer || nLength < 0 || size_t(nLength) > nSize) {
        ZkmLog("game data of %d bytes refused: the buffer holds %u", nLength, unsigned(nSize));
        return FALSE;
    }
    std::memcpy(pBuffer, pData, size_t(nLength));
    return TRUE;
}
