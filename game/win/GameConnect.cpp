/*
 * Sends the game's requests to the server and turns the outcome into a reply code or a success
 * flag. The request methods build a body around the application's request head and pass it through
 * SendForCode or SendWithoutEcho to Send, which calls Transact. Transact and GetTimeout change the
 * framework's behaviour only for ids above kLastFrameworkId. Since Transact runs the shell's error
 * handling inside the call, a caller that sees an echoed request fail must expect that the table
 * may have been restored or the window told to close meanwhile.
 */
#include "game/win/GameConnect.h"

#include "engine/EngineSupport.h"
#include "framework/FrameworkRequests.h"
#include "game/GameRequests.h"
#include "support/Log.h"
#include "support/win/MachineId.h"

namespace {

// Ids above it are the game's requests.
const uint32_t kLastFrameworkId = 220000;
const int kGameTimeoutSeconds = 5;

// Used for peng, chi and card requests. Gang is stricter and counts REPLY_SUCCESS alone.
bool IsAccepted(uint32_t nCode)
{
    return nCode == REPLY_SUCCESS || nCode == REPLY_CLAIM_ACCEPTED;
}

}  // namespace

CGameConnect::CGameConnect(IFrameworkApp* pApp, IGameShell* pShell)
    : CGameConnection(pApp, nullptr, 0, 0, 0), m_pShell(pShell)
{
}

BOOL CGameConnect::Transact(CString& strError, uint32_t nRequest, int& nDataLen, const void* pData,
                            uint32_t& nReplyCode, ReplyData* pReplyData, int bNeedEcho)
{
    const BOOL bDone =
        CGameConnection::Transact(strError, nRequest, nDataLen, pData, nReplyCode, pReplyData, bNeedEcho);
    // Framework requests, successful ones and those without echo leave here with the base class's
    // result, so a lost pass or exit request starts no recovery.
    if (nRequest <= kLastFrameworkId || bDone || !bNeedEcho)
        return bDone;
    // The 0 asks for recovery without a chat line. Its result is not used: even if the game state
    // was fetched again, this request has failed and is not repeated.
    m_pShell->OnNetworkError(0);
    return FALSE;
}

int CGameConnect::GetTimeout(uint32_t nRequest)
{
    // The limit itself still belongs to the framework: 220000 gets the base class's time-out,
    // 220001 gets 5 s.
    return nRequest > kLastFrameworkId ? kGameTimeoutSeconds : CGameConnection::GetTimeout(nRequest);
}

BOOL CGameConnect::Send(CString& strError, uint32_t nRequest, const std::vector<uint8_t>& body, int bNeedEcho,
                        uint32_t& nCode)
{
    strError.Empty();
    // Transact takes the length by reference, so it needs a variable of its own.
    int nLength = static_cast<int>(body.size());
    ReplyData data;
    nCode = 0;
    if (!Transact(strError, nRequest, nLength, body.data(), nCode, &data, bNeedEcho)) {
        // Overwrites whatever code Transact left, so callers can tell a failed call from a
        // server's refusal by the code alone.
        nCode = REPLY_SEND_FAILED;
        return FALSE;
    }
    return TRUE;
}

uint32_t CGameConnect::SendForCode(CString& strError, uint32_t nRequest, const std::vector<uint8_t>& body)
{
    uint32_t nCode = 0;
    // The result can be dropped because Send puts REPLY_SEND_FAILED into nCode on failure.
    Send(strError, nRequest, body, 1, nCode);
    return nCode;
}

BOOL CGameConnect::SendWithoutEcho(CString& strError, uint32_t nRequest, const std::vector<uint8_t>& body)
{
    uint32_t nCode = 0;
    // The reply code is dropped; the flag says whether sending worked, not what the server
    // decided.
    return Send(strError, nRequest, body, 0, nCode);
}

uint32_t CGameConnect::ReqDiscard(CString& strError, const int* pCards, int nCount)
{
    char szMachineId[MACHINE_ID_SIZE];
    GetMachineID(szMachineId);
    const GameRequestBytes body = MakeDiscardRequest(MakeRequestHead(*GetGameApp()), szMachineId, pCards, nCount);
    // An empty body means the cards were turned down before sending. Send, which normally empties
    // the error text, is not reached, so it is done here.
    if (body.empty()) {
        strError.Empty();
        ZkmLog("discard of %d cards refused", nCount);
        return REPLY_SEND_FAILED;
    }
    return SendForCode(strError, GAME_REQ_DISCARD, body);
}

BOOL CGameConnect::Req229000(CString& strError)
{
    return SendForCode(strError, GAME_REQ_WINDOW_OVER, MakeWindowOverRequest(MakeRequestHead(*GetGameApp()))) ==
           REPLY_SUCCESS;
}

BOOL CGameConnect::ReqPeng(CString& strError, int nOwner, int nCard, int nOwnA, int nOwnB, uint32_t& nCode)
{
    // The code is handed out beside the flag so that the caller can see why a claim was not
    // accepted.
    nCode = SendForCode(strError, GAME_REQ_PENG,
                        MakePengRequest(MakeRequestHead(*GetGameApp()), nOwner, nCard, nOwnA, nOwnB));
    return IsAccepted(nCode);
}

BOOL CGameConnect::ReqPass(CString& strError, int nOwner, int nCard)
{
    return SendWithoutEcho(strError, GAME_REQ_PASS, MakePassRequest(MakeRequestHead(*GetGameApp()), nOwner, nCard));
}

BOOL CGameConnect::ReqChi(CString& strError, int nOwner, int nCard, int nOwnA, int nOwnB, int nMeldType,
                          uint32_t& nCode)
{
    nCode = SendForCode(strError, GAME_REQ_CHI,
                        MakeChiRequest(MakeRequestHead(*GetGameApp()), nOwner, nCard, nOwnA, nOwnB, nMeldType));
    return IsAccepted(nCode);
}

BOOL CGameConnect::ReqGang(CString& strError, uint32_t nRequest, int nOwner, int nCard, const int (&anOthers)[3],
                           uint32_t& nCode)
{
    // Both gang ids share one body layout, so the id alone tells the server which gang is meant;
    // any other id is stopped before a body is built.
    if (nRequest != GAME_REQ_GANG && nRequest != GAME_REQ_GANG_ON_PENG) {
        strError.Empty();
        ZkmLog("gang request %u refused: not a gang id", unsigned(nRequest));
        nCode = REPLY_SEND_FAILED;
        return FALSE;
    }
    nCode = SendForCode(strError, nRequest, MakeGangRequest(MakeRequestHead(*GetGameApp()), nOwner, nCard, anOthers));
    // REPLY_CLAIM_ACCEPTED gives FALSE here, unlike in ReqPeng, but still reaches the caller in
    // nCode.
    return nCode == REPLY_SUCCESS;
}

uint32_t CGameConnect::ReqHu(CString& strError, int nOwner, int nCard)
{
    return SendForCode(strError, GAME_REQ_HU, MakeHuRequest(MakeRequestHead(*GetGameApp()), nOwner, nCard));
}

BOOL CGameConnect::ReqSeeCards(CString& strError)
{
    return SendWithoutEcho(strError, GAME_REQ_SEE_CARDS, MakeSeeCardsRequest(MakeRequestHead(*GetGameApp())));
}

BOOL CGameConnect::AnswerSeeCards(CString& strError, int nAsker, int bAllow)
{
    // The body is made as in AnswerExit; the request id alone sets the two answers apart.
    return SendWithoutEcho(strError, GAME_REQ_ANSWER_SEE_CARDS,
                           MakeAnswerRequest(MakeRequestHead(*GetGameApp()), nAsker, bAllow));
}

BOOL CGameConnect::ReqCard(CString& strError, int nCard, uint32_t& nCode)
{
    nCode = SendForCode(strError, GAME_REQ_CARD, MakeCardRequest(MakeRequestHead(*GetGameApp()), nCard));
    return IsAccepted(nCode);
}

uint32_t CGameConnect::SendGameData(CString& strError, int nKind, int nLength, const void* pData, int bNeedEcho)
{
    // A null pointer is accepted with length 0, so a message may consist of its kind alone.
    if (nLength < 0 || (nLength > 0 && !pData)) {
        strError.Empty();
        ZkmLog("game data of %d bytes refused", nLength);
        return REPLY_SEND_FAILED;
    }
    // Cut before the body is built, so that the copied bytes and the stated length agree. The
    // caller learns nothing of it from the code.
    if (nLength > int(GAME_DATA_MAX)) {
        WriteGameLog("警告，数据发送超长!");
        nLength = GAME_DATA_MAX;
    }
    IFrameworkApp& app = *GetGameApp();
    uint32_t nCode = 0;
    // The echo flag goes both into the body and to Send, and the two must match: one tells the
    // server, the other decides how this side treats the reply.
    Send(strError, GAME_REQ_GAME_DATA,
         MakeGameDataRequest(MakeRequestHead(app), app.GetGameID(), nKind, pData, size_t(nLength), bNeedEcho),
         bNeedEcho, nCode);
    return nCode;
}

BOOL CGameConnect::ReqExit(CString& strError, const char* pszReason)
{
    return SendWithoutEcho(strError, GAME_REQ_EXIT, MakeExitRequest(MakeRequestHead(*GetGameApp()), pszReason));
}

BOOL CGameConnect::AnswerExit(CString& strError, int nRequester, int bAgree)
{
    return SendWithoutEcho(strError, GAME_REQ_ANSWER_EXIT,
                           MakeAnswerRequest(MakeRequestHead(*GetGameApp()), nRequester, bAgree));
}
