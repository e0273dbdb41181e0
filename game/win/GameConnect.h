#pragma once
// CGameConnect: the game's server connection. The framework's connection
// with a time-out of 5 s and its own failure handling for the game's
// requests (ids above 220000), and one operation per game request. Every
// operation empties the error text first; reply data are freed at once (the
// game's requests use only the code).
//
// A game request with echo that fails (no reply in time, no connection)
// runs the game's network-error handling before the caller sees FALSE. A
// request without echo reports whether it could be sent.

#include "framework/win/GameConnection.h"
#include "game/GameShell.h"

class CGameConnect : public CGameConnection {
public:
    CGameConnect(IFrameworkApp* pApp, IGameShell* pShell);

    BOOL Transact(CString& strError, uint32_t nRequest, int& nDataLen, const void* pData, uint32_t& nReplyCode,
                  ReplyData* pReplyData, int bNeedEcho) override;
    int GetTimeout(uint32_t nRequest) override;

    // The reply code; REPLY_SEND_FAILED when the call failed.
    virtual uint32_t ReqDiscard(CString& strError, const int* pCards, int nCount);
    // TRUE when the reply code is 10.
    virtual BOOL Req229000(CString& strError);
    // TRUE for the codes 10 and 210050; nCode receives the code
    // (REPLY_SEND_FAILED when the call failed).
    virtual BOOL ReqPeng(CString& strError, int nOwner, int nCard, int nOwnA, int nOwnB, uint32_t& nCode);
    virtual BOOL ReqPass(CString& strError, int nOwner, int nCard);
    virtual BOOL ReqChi(CString& strError, int nOwner, int nCard, int nOwnA, int nOwnB, int nMeldType,
                        uint32_t& nCode);
    // nRequest: GAME_REQ_GANG (the three other copies held) or
    // GAME_REQ_GANG_ON_PENG (they lie in the own peng). TRUE for the code 10.
    virtual BOOL ReqGang(CString& strError, uint32_t nRequest, int nOwner, int nCard, const int (&anOthers)[3],
                         uint32_t& nCode);
    // The reply code; REPLY_SEND_FAILED when the call failed.
    virtual uint32_t ReqHu(CString& strError, int nOwner, int nCard);
    virtual BOOL ReqSeeCards(CString& strError);
    virtual BOOL AnswerSeeCards(CString& strError, int nAsker, int bAllow);
    // TRUE for the codes 10 and 210050, nCode as for ReqPeng.
    BOOL ReqCard(CString& strError, int nCard, uint32_t& nCode);
    // Data longer than GAME_DATA_MAX bytes are cut, with a line in the game
    // log. The reply code (0 without echo); REPLY_SEND_FAILED when the call
    // failed.
    uint32_t SendGameData(CString& strError, int nKind, int nLength, const void* pData, int bNeedEcho);
    BOOL ReqExit(CString& strError, const char* pszReason);
    BOOL AnswerExit(CString& strError, int nRequester, int bAgree);

private:
    // Sends the body; nCode receives the reply code, REPLY_SEND_FAILED when
    // the call failed.
    BOOL Send(CString& strError, uint32_t nRequest, const std::vector<uint8_t>& body, int bNeedEcho,
              uint32_t& nCode);
    uint32_t SendForCode(CString& strError, uint32_t nRequest, const std::vector<uint8_t>& body);
    BOOL SendWithoutEcho(CString& strError, uint32_t nRequest, const std::vector<uint8_t>& body);

    IGameShell* m_pShell;
};
