/*
 * Receives notifications as raw bytes, checks the game's own and turns them into calls on the
 * round data, the table scene and the shell. OnNotify either dispatches a checked body at once or
 * stores a copy in m_queue, whose head ProcessNextMessage handles and then removes. Both ways meet
 * in DispatchGameMessage, which picks the handler by id. Handlers that store a record in m_pInfo
 * do so before they notify the scene. OnPlayerLeft stands apart: it overrides a framework handler
 * and checks its body itself.
 */
#include "game/GameMsgHandler.h"

#include "game/GameNotifyBodies.h"
#include "support/Log.h"

#include <cstdint>
#include <cstring>

namespace {

const int kExitLineColour = 2906200;
const int kLeftBoxSeconds = 10;
const int kLeftBoxStyle = 65;

// Bytes beyond sizeof(T) are dropped and missing ones read as 0. An own hand of 13 cards brings 12
// + 4 x 13 = 64 bytes, so the other 8 ids become 0, which is a valid card id: readers must go by
// nCardCount.
template <class T>
T BodyAs(const void* pData, size_t nLength)
{
    T body;
    ReadBodyPrefix(pData, nLength, &body);
    return body;
}

}  // namespace

// The pointers are kept, not owned, and the handlers use them without a null test, so the objects
// must outlive this one.
CGameMsgHandler::CGameMsgHandler(IFrameworkApp* pApp, IGameShell* pShell, ITableSceneOps* pScene, CGameInfo* pInfo)
    : CGameNotify(pApp), m_pShell(pShell), m_pScene(pScene), m_pInfo(pInfo)
{
}

int CGameMsgHandler::OnNotify(uint32_t nId, const void* pData, size_t nLength)
{
    if (!IsGameNotifyId(nId))
        return CGameNotify::OnNotify(nId, pData, nLength);
    // A refused body still returns 1 and is not passed on to the framework's dispatcher.
    if (!CheckGameNotifyBody(nId, pData, nLength)) {
        ZkmLog("game notification %u refused: %u bytes, short or out of range", unsigned(nId), unsigned(nLength));
        return 1;
    }
    // Must follow the check: for a discard the size is computed from the card count inside the
    // body.
    const size_t nCopy = QueuedCopySize(nId, pData);
    // Ids that are not queued are handled right here, even while queued entries wait, so they can
    // overtake them.
    if (nCopy == 0) {
        DispatchGameMessage(nId, pData, nLength);
        return 1;
    }
    EnqueueMessage(nId, pData, nCopy);
    // A size of 1 means the queue was empty before this entry. The entry being handled still
    // counts, so one arriving during its dispatch makes the size 2 and stays waiting.
    if (m_queue.GetSize() == 1)
        ProcessNextMessage();
    return 1;
}

// The entry may be handled after OnNotify has returned, so it needs its own bytes. nCopy must not
// exceed the length of pData; the body check before it ensures this.
void CGameMsgHandler::EnqueueMessage(uint32_t nId, const void* pData, size_t nCopy)
{
    QueuedMessage message{nId, std::vector<uint8_t>(nCopy, 0)};
    std::memcpy(message.body.data(), pData, nCopy);
    m_queue.Add(message);
}

void CGameMsgHandler::ProcessNextMessage()
{
    // A release from inside a handler is only noted. Several of them during one dispatch count as
    // one, because this is a flag and not a counter.
    if (m_bDispatching) {
        m_bReleasePending = 1;
        return;
    }
    if (m_queue.IsEmpty())
        return;
    // The head stays queued while it is handled; its bytes move out so that
    // entries added meanwhile cannot move them.
    const uint32_t nId = m_queue[0].nId;
    const std::vector<uint8_t> body = std::move(m_queue[0].body);
    m_bDispatching = 1;
    DispatchGameMessage(nId, body.data(), body.size());
    m_bDispatching = 0;
    // Removed after the handler returns, not before: an empty queue during the dispatch would let
    // OnNotify start a second one inside it.
    m_queue.RemoveAt(0);
    // With B and C waiting behind A, a release during A's dispatch leads to B being handled here;
    // C needs another release. The flag is cleared first so that it serves one entry, and an empty
    // queue ends the call at once.
    if (m_bReleasePending) {
        m_bReleasePending = 0;
        ProcessNextMessage();
    }
}

// A new notification id needs a case here and in IsGameNotifyId and CheckGameNotifyBody, and in
// QueuedCopySize as well if it is to wait in the queue.
void CGameMsgHandler::DispatchGameMessage(uint32_t nId, const void* pData, size_t nLength)
{
    switch (nId) {
    case GAME_NOTIFY_PLAYER_STARTED: OnPlayerStarted(pData, nLength); break;
    case GAME_NOTIFY_START: OnGameStart(pData, nLength); break;
    case GAME_NOTIFY_RESULT: OnGameResult(pData, nLength); break;
    case GAME_NOTIFY_SEE_CARDS_ASKED: OnAskSeeCards(pData, nLength); break;
    case GAME_NOTIFY_SEE_CARDS_ANSWER: OnSeeCardsAnswer(pData, nLength); break;
    // Despite the handler's name, this is a card leaving a hand, with a CardDiscardedNotifyBody.
    case GAME_NOTIFY_CARD_DISCARDED: OnCardDrawn(pData, nLength); break;
    case GAME_NOTIFY_OWN_HAND: OnHandUpdate(pData, nLength); break;
    case GAME_NOTIFY_CARD_TURNED: OnCardTurned(pData, nLength); break;
    case GAME_NOTIFY_PASS: OnPassNotify(pData, nLength); break;
    case GAME_NOTIFY_PENG: OnPengNotify(pData, nLength); break;
    case GAME_NOTIFY_CHI: OnChiNotify(pData, nLength); break;
    // Both kinds share a body layout, so the id goes along to tell the scene which one it was.
    case GAME_NOTIFY_GANG:
    case GAME_NOTIFY_GANG_ON_PENG: OnGangNotify(nId, pData, nLength); break;
    case GAME_NOTIFY_GAME_DATA: OnGameData(pData, nLength); break;
    case GAME_NOTIFY_EXIT_REQUEST: OnExitRequest(pData, nLength); break;
    case GAME_NOTIFY_EXIT_REPLY: OnExitReply(pData, nLength); break;
    case GAME_NOTIFY_CARD_GIVEN: OnCardGiven(pData, nLength); break;
    default: break;
    }
}

void CGameMsgHandler::OnPlayerStarted(const void* pData, size_t nLength)
{
    const RequestHead start = BodyAs<RequestHead>(pData, nLength);
    m_pShell->ShowPlayerStarted(start);
    m_pScene->MarkReady(start.nChair);
}

void CGameMsgHandler::OnGameStart(const void* pData, size_t nLength)
{
    GameSnapshot snapshot;
    // The return value can be ignored: CheckGameNotifyBody has already read the same bytes
    // successfully.
    ReadGameSnapshot(static_cast<const unsigned char*>(pData), nLength, snapshot);
    m_pInfo->SetStartData(snapshot);
    m_pScene->OnGameStart();
}

void CGameMsgHandler::OnGameResult(const void* pData, size_t nLength)
{
    RoundResult result;
    ReadRoundResult(static_cast<const unsigned char*>(pData), nLength, result);
    // Stored first, so that IsRoundRunning already answers 0 when the shell and the scene are
    // called.
    m_pInfo->SetGameResult(result);
    m_pShell->AddRoundColumn(result);
    m_pScene->SetLastResult(result);
    m_pScene->OnRoundResult();
}

void CGameMsgHandler::OnAskSeeCards(const void* pData, size_t nLength)
{
    const int nAsker = BodyAs<UserNotice>(pData, nLength).nUserId;
    const UserRecord* pAsker = GetApp()->GetHallRecords().FindUser(nAsker);
    // The request is dropped silently, with no answer sent from here. An asker without a hall
    // record is still shown.
    if (m_pShell->GetRejectSeeCards() || (pAsker && pAsker->bUnwelcome))
        return;
    m_pShell->ShowSeeCardsRequest(nAsker);
}

void CGameMsgHandler::OnSeeCardsAnswer(const void* pData, size_t nLength)
{
    const AnswerBody answer = BodyAs<AnswerBody>(pData, nLength);
    ZkmLog("see-cards answer of user %d: %s", answer.head.nUserId, answer.nAnswer ? "allowed" : "declined");
    m_pInfo->SetSeeCardsGranted(1);
    m_pShell->ShowSeeCardsAnswer(answer);
}

void CGameMsgHandler::OnCardDrawn(const void* pData, size_t nLength)
{
    m_pScene->OnCardDrawn(BodyAs<CardDiscardedNotifyBody>(pData, nLength));
}

void CGameMsgHandler::OnHandUpdate(const void* pData, size_t nLength)
{
    m_pScene->OnHandUpdate(BodyAs<OwnHandNotifyBody>(pData, nLength));
}

void CGameMsgHandler::OnCardTurned(const void* pData, size_t nLength)
{
    m_pScene->OnCardTurned(BodyAs<CardTurnedNotifyBody>(pData, nLength), 0);
}

void CGameMsgHandler::OnPassNotify(const void*, size_t)
{
    m_pScene->OnPassNotify();
}

void CGameMsgHandler::OnPengNotify(const void* pData, size_t nLength)
{
    m_pScene->OnPengNotify(BodyAs<MeldNotifyBody>(pData, nLength));
}

void CGameMsgHandler::OnChiNotify(const void* pData, size_t nLength)
{
    m_pScene->OnChiNotify(BodyAs<MeldNotifyBody>(pData, nLength));
}

void CGameMsgHandler::OnGangNotify(uint32_t nId, const void* pData, size_t nLength)
{
    m_pScene->OnGangNotify(nId, BodyAs<MeldNotifyBody>(pData, nLength));
}

void CGameMsgHandler::OnGameData(const void* pData, size_t nLength)
{
    // Seven words are 28 bytes, enough for the chair at +12 (word 3) and the kind at +24 (word 6).
    // The data pointer leads into the caller's buffer and is valid during this call only. The
    // check has ensured at least 38 bytes, so the length cannot wrap below 0; 42 bytes leave 4 of
    // data.
    int32_t anWords[7];
    ReadBodyPrefix(pData, nLength, &anWords);
    const GameDataNotice notice{anWords[GAME_DATA_NOTIFY_CHAIR / 4], anWords[GAME_DATA_NOTIFY_KIND / 4],
                                static_cast<const uint8_t*>(pData) + GAME_DATA_NOTIFY_DATA,
                                nLength - GAME_DATA_NOTIFY_DATA};
    m_pScene->OnGameData(notice);
}

void CGameMsgHandler::OnCardGiven(const void* pData, size_t nLength)
{
    m_pScene->OnCardGiven(BodyAs<CardGivenNotifyBody>(pData, nLength));
}

void CGameMsgHandler::OnExitRequest(const void* pData, size_t nLength)
{
    const ExitRequestBody request = BodyAs<ExitRequestBody>(pData, nLength);
    m_pShell->ShowExitRequestDlg(request.head.nUserId, request.szReason);
    CString strLine;
    strLine.Format(" <c=%d>%s请求退出 \r\n", kExitLineColour, GetUserFullName(request.head.nUserId).GetString());
    m_pShell->ShowChatText(strLine);
}

void CGameMsgHandler::OnExitReply(const void* pData, size_t nLength)
{
    // Two users are involved: head.nUserId answered, nUserId had asked to leave. The chat line
    // names the answerer first, the log line the asker.
    const AnswerBody reply = BodyAs<AnswerBody>(pData, nLength);
    ZkmLog("exit request of user %d %s by user %d", reply.nUserId, reply.nAnswer ? "agreed to" : "declined",
           reply.head.nUserId);
    CString strLine;
    strLine.Format(" <c=%d>%s%s%s的退出请求 \r\n", kExitLineColour, GetUserFullName(reply.head.nUserId).GetString(),
                   reply.nAnswer ? "答应" : "拒绝", GetUserFullName(reply.nUserId).GetString());
    m_pShell->ShowChatText(strLine);
}

void CGameMsgHandler::OnPlayerLeft(const void* pData, size_t nLength)
{
    PlayerLeftNotice notice;
    // This body does not pass through CheckGameNotifyBody, and its chair is used below to look up
    // the player.
    if (!ReadBody(pData, nLength, &notice) || notice.nChair < 0 || notice.nChair >= kChairCount) {
        ZkmLog("notification %u refused: %u bytes, short or out of range", unsigned(NOTIFY_PLAYER_LEFT),
               unsigned(nLength));
        return;
    }
    CGameNotify::OnPlayerLeft(pData, nLength);
    m_pShell->BringMainWndToFront();
    // Looked up by chair after the base class has handled the departure, so it relies on the hall
    // records still holding that player's id.
    const CString strName = GetUserFullName(GetApp()->GetHallRecords().GetPlayer(notice.nChair).nUserId);
    CString strText;
    // Changes are shown as deductions with the sign turned: a silver change of -500 is printed as
    // 500.
    if (notice.bForced)  // negated in 64 bits: any 32-bit change has a negation there
        strText.Format("%s 已经强行退出，游戏结束。(扣除%lld两,%lld分)", strName.GetString(),
                       -static_cast<long long>(notice.nSilverChange), -static_cast<long long>(notice.nScoreChange));
    else
        strText.Format("%s 已经离开，游戏结束。", strName.GetString());
    m_pScene->HideCountdown();
    m_pShell->ShowMessageDlg(strText, kLeftBoxSeconds, kLeftBoxStyle);
    m_pShell->CloseMainWnd();
}

CString CGameMsgHandler::GetUserFullName(int nUserId) const
{
    // The buffer starts uninitialised, so the lookup has to write a terminated string for unknown
    // ids too. Returning a CString copies the text before the array goes out of scope.
    char szName[CHallRecords::USER_FULL_NAME];
    GetApp()->GetHallRecords().GetUserFullName(nUserId, szName);
    return szName;
}
