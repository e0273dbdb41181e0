#pragma once
// CGameConnection: the client's connection to the game server.
//
// A CMsgSocket with the framework's settings (CRC on every packet, chunks of
// 4000 bytes, AES-128 with the game connection's key block), the proxy from
// the hall's ini, the greeting, and Transact, the one blocking request-and-
// reply call on which every framework and game request is built. All
// operations run on the user-interface thread; Transact blocks it for up to
// the request's time-out without pumping messages.

#include "framework/FrameworkApp.h"
#include "net/win/MsgSocket.h"
#include "net/win/ProxySocket.h"
#include "platform/mfc/core/CString.h"

#include <memory>

// A reply's data block; the caller of Transact owns it.
using ReplyData = std::unique_ptr<uint8_t[]>;

class CGameConnection : public CMsgSocket {
public:
    // The key is not owned (the game passes none and sets it later with
    // SetCipherKey).
    CGameConnection(IFrameworkApp* pApp, const uint8_t* pKey, int nKeyBits, uint32_t nCipherMode,
                    uint32_t nCompressMode);
    ~CGameConnection() override;

    // The first 16 bytes of the game connection's key block (KEY_BLOCK_SIZE
    // bytes) become the AES-128 key; the connection keeps its own copy.
    virtual void SetCipherKey(const uint8_t* pKeyBlock);
    virtual void Disconnect();
    using CMsgSocket::Connect;
    // Connects directly or through the proxy and sends the greeting. A proxy
    // that cannot be reached sets *pbProxyFailed.
    virtual BOOL Connect(const char* pszName, const char* pszHost, int nPort, int* pbProxyFailed);
    virtual CString GetProxyHost() const;
    // The relay thread that receives the socket's events.
    virtual void SetNotifyThread(DWORD dwThreadId);
    // Section "PROXY" of the hall's ini file. A text too long for its field
    // is left empty, with a log line that never shows the password.
    virtual void ReadProxySettings(const char* pszIniFile);
    // Sends the request and, with bNeedEcho, waits GetTimeout(nRequest)
    // seconds for its reply. TRUE: nReplyCode and nDataLen are the reply's,
    // *pReplyData (when given) receives its data, strError the code's text;
    // without echo the code is 0 and there is no data. FALSE: code 1031 when
    // not connected or when the connection was lost during the wait, 1030
    // when no reply came in time; a failed send leaves the code as it was.
    virtual BOOL Transact(CString& strError, uint32_t nRequest, int& nDataLen, const void* pData,
                          uint32_t& nReplyCode, ReplyData* pReplyData, int bNeedEcho);
    virtual int GetTimeout(uint32_t nRequest);
    // Replies are awaited at most this many seconds (0: GetTimeout's), for
    // unattended runs that must not wait a person's half minute.
    void SetTimeoutLimit(int nSeconds) { m_nTimeoutLimit = nSeconds; }
    // The text of a reply code; any other code leaves the text as it was.
    virtual void GetErrorText(uint32_t nCode, CString& strText);
    virtual IFrameworkApp* GetGameApp() { return m_pApp; }

    // The framework's requests.
    virtual BOOL IsGameRunning(CString& strError);
    virtual BOOL FetchGameData(CString& strError);
    // TRUE when the server's version equals the program's; a newer server
    // version is written to *pnServerMajor or *pnServerMinor.
    virtual BOOL CheckVersion(CString& strText, int* pnServerMajor, int* pnServerMinor);
    virtual BOOL EnterGame(CString& strText);
    virtual BOOL SendStart(CString& strError);
    virtual BOOL LeaveTable(CString& strError, int nUserId, int nChair);
    virtual BOOL SendChat(CString& strError, const char* pszText);
    virtual BOOL CallUser(CString& strError, int nUserId);
    virtual BOOL Request201180(CString& strError, int nValue);
    virtual BOOL SendKeepAlive(CString& strError);
    virtual BOOL FillEnterRequest(EnterRequest* pBody);
    // Copies game data into the application's game-data buffer; FALSE, with
    // a log line, for data longer than the buffer.
    virtual BOOL StoreEnterReply(const uint8_t* pData, int nLength);

private:
    template <class Body>
    BOOL SendWithoutReply(CString& strError, uint32_t nRequest, const Body& body);

    IFrameworkApp* m_pApp;
    int m_nProxyNeed = 0;
    int m_nProxyPort = 1080;
    int m_nProxyType = 3;
    char m_szProxyHost[32] = {};
    char m_szProxyUser[32] = {};
    char m_szProxyPassword[32] = {};
    DWORD m_dwNotifyThread = 0;
    CProxyConnector m_proxy;
    uint8_t m_abKey[16] = {};
    int m_nTimeoutLimit = 0;
};
