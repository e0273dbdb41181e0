/*
 * Takes one decoded request at a time, checks its length and sender, passes it to the table and
 * sends the reply. Handle splits requests by id between the framework and the game path; both rely
 * on the identity that Enter stores, so a client must enter before the table acts for it. While a
 * request is handled, notifications to this session wait in m_held, and Handle sends them after
 * the reply.
 */
#include "standins/tableserver/TableSession.h"

#include "framework/FrameworkProtocol.h"
#include "net/Wire.h"
#include "game/GameProtocol.h"
#include "support/Log.h"

#include <cstring>

namespace {

int ChairOf(const int* anHead) { return anHead[3]; }

// The claim bit a claim request asks for, 0 for other ids.
int ClaimBit(uint32_t nId)
{
    switch (nId) {
    case GAME_REQ_PENG: return OP_PENG;
    case GAME_REQ_CHI: return OP_CHI;
    case GAME_REQ_GANG: return OP_GANG;
    case GAME_REQ_GANG_ON_PENG: return OP_ADDED_GANG;
    case GAME_REQ_HU: return OP_HU;
    default: return 0;
    }
}

// The least body length of each game request the table reads.
uint32_t GameBodyMin(uint32_t nId)
{
    switch (nId) {
    // The 4 is room for one list entry, asked for even when the count field says 0. HandleGame
    // tests the length again once it has read the count.
    case GAME_REQ_DISCARD: return DISCARD_REQUEST_MIN + 4;
    case GAME_REQ_WINDOW_OVER: return sizeof(WindowOverRequestBody);
    case GAME_REQ_PASS: return sizeof(PassRequestBody);
    case GAME_REQ_HU: return sizeof(HuRequestBody);
    case GAME_REQ_CARD: return sizeof(CardRequestBody);
    case GAME_REQ_GAME_DATA: return sizeof(GameDataRequestBody);
    case GAME_REQ_SEE_CARDS: return sizeof(SeeCardsRequestBody);
    case GAME_REQ_ANSWER_SEE_CARDS:
    case GAME_REQ_ANSWER_EXIT: return sizeof(AnswerBody);
    case GAME_REQ_EXIT: return sizeof(ExitRequestBody);
    default: return ClaimBit(nId) ? sizeof(ClaimRequestBody) : sizeof(RequestHead);
    }
}

} // namespace

CTableSession::CTableSession(CPeerChannel& channel, ITableDirectory* pTables)
    : m_channel(channel), m_pTables(pTables), m_pTable(nullptr), m_anHead(), m_bWatcher(0), m_pRequest(nullptr),
      m_bHolding(0)
{
}

CTableSession::~CTableSession()
{
    // The end of a session is not a leave, so bLeave is 0. After REQ_LEAVE_TABLE m_pTable is null
    // and this does nothing.
    Detach(0);
}

void CTableSession::Detach(int bLeave)
{
    if (!m_pTable)
        return;
    // The session's pointer goes along with the chair, since a newer connection may have taken the
    // chair over and the chair number alone would not tell the two apart.
    if (m_bWatcher)
        m_pTable->RemoveWatcher(this);
    else
        m_pTable->DropHuman(ChairOf(m_anHead), this, bLeave);
}

int CTableSession::Handle(const ReceivedMessage& message)
{
    const uint32_t nId = message.record.header.nRequest;
    const uint8_t* pData = message.record.pData;
    const uint32_t n = static_cast<uint32_t>(message.record.nDataLen);
    m_pRequest = &message.context;
    m_bHolding = 1;
    int bStay = 1;
    if (nId > 220000)
        HandleGame(nId, pData, n);
    else
        bStay = HandleFramework(nId, pData, n);
    // Notifications that the request caused follow its reply.
    m_bHolding = 0;
    // m_bHolding is 0 by now, so a notification arriving during the loop goes straight out instead
    // of growing the vector under iteration.
    for (const auto& held : m_held)
        m_channel.Notify(held.first, held.second.data(), static_cast<uint32_t>(held.second.size()));
    m_held.clear();
    m_pRequest = nullptr;
    return bStay;
}

void CTableSession::OnTableNotify(uint32_t nId, const std::vector<uint8_t>& body)
{
    // The body is copied because the caller's vector may be gone before Handle sends it. Outside a
    // request, as when a table timer runs, there is no reply to wait for.
    if (m_bHolding)
        m_held.emplace_back(nId, body);
    else
        m_channel.Notify(nId, body.data(), static_cast<uint32_t>(body.size()));
}

void CTableSession::Answer(uint32_t nCode, const void* pData, uint32_t n)
{
    if (m_pRequest && m_pRequest->bNeedEcho)
        m_channel.Reply(m_pRequest->nSequence, nCode, pData, n);
}

void CTableSession::Refuse(const char* pszWhy, uint32_t nCode)
{
    ZkmLog("tableserver: request refused: %s", pszWhy);
    Answer(nCode);
}

int CTableSession::IsOwnHead(const uint8_t* pData, uint32_t n) const
{
    RequestHead head;
    // The order matters: the null test protects the IsConnected call, and head is compared only
    // after ReadBody has filled it. All four numbers must match, so a user who entered at chair 2
    // cannot send a request for chair 1.
    return m_pTable && m_pTable->IsConnected(ChairOf(m_anHead), this, m_bWatcher) &&
           ReadBody(pData, n, &head) && head.nUserId == m_anHead[0] && head.nRoomId == m_anHead[1] &&
           head.nTableNo == m_anHead[2] && head.nChair == m_anHead[3];
}

// --- framework requests --------------------------------------------------------------

int CTableSession::HandleFramework(uint32_t nId, const uint8_t* pData, uint32_t n)
{
    // These three come before the head check: version and enter are valid without a table, and
    // keep-alive makes its own test.
    switch (nId) {
    case REQ_CHECK_VERSION: {
        VersionReply reply{};
        reply.nMajor = SERVER_VERSION_MAJOR;
        reply.nMinor = SERVER_VERSION_MINOR;
        Answer(REPLY_SUCCESS, &reply, sizeof reply);
        return 1;
    }
    case REQ_ENTER_GAME:
        Enter(pData, n);
        return 1;
    case REQ_KEEP_ALIVE: {
        KeepAliveRequest keepAlive;
        if (!m_pTable || !m_pTable->IsConnected(ChairOf(m_anHead), this, m_bWatcher) ||
            !ReadBody(pData, n, &keepAlive) || keepAlive.nUserId != m_anHead[0])
            Refuse("keep-alive of another user", REPLY_FAILED);
        return 1;
    }
    default:
        break;
    }
    if (!IsOwnHead(pData, n)) {
        Refuse("not entered, or a head of another user", REPLY_FAILED);
        return 1;
    }
    switch (nId) {
    case REQ_IS_GAME_RUNNING:
        Answer(m_pTable->IsRoundRunning() ? REPLY_GAME_RUNNING : REPLY_SUCCESS);
        break;
    case REQ_FETCH_GAME_DATA: {
        const std::vector<uint8_t> info = m_pTable->StartInfoFor(ChairOf(m_anHead), m_bWatcher);
        Answer(REPLY_SUCCESS, info.data(), static_cast<uint32_t>(info.size()));
        break;
    }
    case REQ_SEND_START:
        if (m_bWatcher) {
            Refuse("a watcher pressed start", REPLY_FAILED);
            break;
        }
        Answer(REPLY_SUCCESS);
        m_pTable->OnStart(ChairOf(m_anHead));
        break;
    case REQ_LEAVE_TABLE:
        Answer(REPLY_SUCCESS);
        ZkmLog("tableserver: user %d left the table", m_anHead[0]);
        // Detach needs m_pTable, so the pointer is cleared afterwards; once null, it keeps the
        // destructor from dropping the chair a second time. The 0 returned tells the caller to
        // close the connection.
        Detach(1);
        m_pTable = nullptr;
        return 0;
    case REQ_SEND_CHAT: {
        ChatRequest chat;
        // The text must end within its array before it is passed on. Relay gets sizeof chat bytes,
        // so anything the client appended after the struct is left behind.
        if (!ReadBody(pData, n, &chat) || !IsTerminated(chat.szText, sizeof chat.szText)) {
            Refuse("chat body", REPLY_FAILED);
            break;
        }
        Answer(REPLY_SUCCESS);
        m_pTable->Relay(NOTIFY_CHAT, &chat, sizeof chat);
        break;
    }
    case REQ_CALL_USER: {
        CallRequest call;
        if (!ReadBody(pData, n, &call)) {
            Refuse("call body", REPLY_FAILED);
            break;
        }
        Answer(REPLY_SUCCESS);
        m_pTable->Relay(NOTIFY_CALL, &call, sizeof call);
        break;
    }
    case REQ_201180:
        Answer(REPLY_SUCCESS);
        break;
    default:
        ZkmLog("tableserver: request %u refused: unknown", nId);
        Answer(REPLY_UNSUPPORTED);
        break;
    }
    return 1;
}

void CTableSession::Enter(const uint8_t* pData, uint32_t n)
{
    EnterRequest enter;
    if (!ReadBody(pData, n, &enter) || enter.nChair < 0 || enter.nChair >= kChairCount) {
        Refuse("enter body", REPLY_FAILED);
        return;
    }
    const int anHead[4] = {enter.nUserId, enter.nRoomId, enter.nTableNo, enter.nChair};
    // Entering again with the same four numbers and the same role is allowed and repeats the steps
    // below. Anything else is refused, since overwriting m_anHead would leave Detach unable to
    // give up the first chair.
    if (m_pTable && (std::memcmp(anHead, m_anHead, sizeof anHead) != 0 || m_bWatcher != (enter.bLookOn != 0))) {
        Refuse("entered again as another user", REPLY_OBJECT_EXISTS);
        return;
    }
    const int bWatcher = enter.bLookOn != 0;
    CTableGame* pTable = m_pTables->OpenTable(enter.nRoomId, enter.nTableNo, !bWatcher);
    if (!pTable) {
        Refuse("nobody plays at the table to watch", REPLY_NO_LOOKON_SEAT);
        return;
    }
    if (bWatcher) {
        pTable->AddWatcher(this, enter.nUserId, enter.nChair);
    } else if (pTable->SeatHuman(enter.nChair, enter.nUserId, this) == SEAT_REFUSED) {
        Refuse("the chair is not free", REPLY_ENTER_FAILED);
        return;
    }
    // The members change only after the chair is granted, so a refused first enter leaves the
    // session without a table and its later requests fail the head check.
    std::memcpy(m_anHead, anHead, sizeof anHead);
    m_pTable = pTable;
    m_bWatcher = bWatcher;
    ZkmLog("tableserver: user %d entered table %d chair %d%s", enter.nUserId, enter.nTableNo, enter.nChair,
           bWatcher ? " as a watcher" : "");
    if (!pTable->IsRoundRunning()) {
        Answer(REPLY_ENTERED);
        return;
    }
    const std::vector<uint8_t> info = pTable->StartInfoFor(enter.nChair, bWatcher);
    Answer(REPLY_ENTERED, info.data(), static_cast<uint32_t>(info.size()));
}

// --- game requests -----------------------------------------------------------------------

void CTableSession::HandleGame(uint32_t nId, const uint8_t* pData, uint32_t n)
{
    if (!IsOwnHead(pData, n)) {
        Refuse("not entered, or a head of another user", REPLY_FAILED);
        return;
    }
    if (n < GameBodyMin(nId)) {
        Refuse("game request body too short", REPLY_FAILED);
        return;
    }
    // Relays and game data come before the watcher test because watchers may send some of them;
    // HandleRelay applies its own rules on roles.
    if (HandleRelay(nId, pData, n))
        return;
    if (nId == GAME_REQ_GAME_DATA) {
        SendGameData(pData, n);
        return;
    }
    if (m_bWatcher) {
        Refuse("a watcher's game operation", REPLY_FAILED);
        return;
    }
    const int nChair = ChairOf(m_anHead);
    const OperationRequest request = OperationRequest::FromBody(pData, n);
    if (const int nBit = ClaimBit(nId)) {
        Answer(m_pTable->OnClaim(nChair, nBit, request));
        return;
    }
    switch (nId) {
    case GAME_REQ_DISCARD: {
        const uint32_t nCount = ReadU32(pData + offsetof(DiscardRequestBody, nCardCount));
        // The count is bounded before it is multiplied. With 0x40000000 cards, 4 * nCount wraps to
        // 0 in 32 bits and the length test alone would pass.
        if (nCount > REQUEST_CARD_LIST || n < DISCARD_REQUEST_MIN + 4 * nCount) {
            Refuse("discard card count", REPLY_FAILED);
            return;
        }
        Answer(m_pTable->OnDiscard(nChair, request));
        break;
    }
    case GAME_REQ_PASS:
        m_pTable->OnPass(nChair, request);
        Answer(REPLY_SUCCESS);
        break;
    case GAME_REQ_WINDOW_OVER:
        Answer(m_pTable->OnWindowOver(nChair));
        break;
    case GAME_REQ_CARD: {
        CardRequestBody card;
        std::memcpy(&card, pData, sizeof card);
        Answer(m_pTable->OnCardRequest(nChair, card.nCard));
        break;
    }
    default:
        ZkmLog("tableserver: request %u refused: unknown", nId);
        Answer(REPLY_UNSUPPORTED);
        break;
    }
}

int CTableSession::HandleRelay(uint32_t nId, const uint8_t* pData, uint32_t n)
{
    const int nChair = ChairOf(m_anHead);
    int bDone = 0;
    switch (nId) {
    case GAME_REQ_SEE_CARDS:
        // Only a watcher may ask to see cards; only a player may answer or ask to exit. bDone
        // stays 0 for the wrong role, an unreadable body or a table that declines.
        bDone = m_bWatcher && m_pTable->OnSeeCardsRequest(this);
        break;
    case GAME_REQ_ANSWER_SEE_CARDS:
    case GAME_REQ_ANSWER_EXIT: {
        AnswerBody answer;
        if (m_bWatcher || !ReadBody(pData, n, &answer))
            break;
        bDone = nId == GAME_REQ_ANSWER_EXIT ? m_pTable->OnExitAnswer(nChair, answer.nUserId, answer.nAnswer)
                                            : m_pTable->OnSeeCardsAnswer(nChair, answer.nUserId, answer.nAnswer);
        break;
    }
    case GAME_REQ_EXIT: {
        ExitRequestBody exit;
        bDone = !m_bWatcher && ReadBody(pData, n, &exit) && IsTerminated(exit.szReason, sizeof exit.szReason) &&
                m_pTable->OnExitRequest(nChair, exit.szReason);
        break;
    }
    default:
        // 0 means nothing was answered yet, so HandleGame goes on with the request. A failed relay
        // still returns 1, because its refusal has been dealt with.
        return 0;
    }
    if (bDone)
        Answer(REPLY_SUCCESS);
    else
        Refuse("nobody to ask or answer", REPLY_FAILED);
    return 1;
}

// The online list is the one kind of game data with an answer: robots are
// always online, humans while connected.
void CTableSession::SendGameData(const uint8_t* pData, uint32_t n)
{
    GameDataRequestBody body;
    std::memcpy(&body, pData, sizeof body);
    // The length is two bytes, low byte first: 0x2C and 0x01 give 44 + 256 = 300. The body must
    // then reach 300 bytes past the struct.
    const uint32_t nLength = body.anLength[0] | uint32_t(body.anLength[1]) << 8;
    if (nLength > GAME_DATA_MAX || n < sizeof body + nLength) {
        Refuse("game data length", REPLY_FAILED);
        return;
    }
    Answer(REPLY_SUCCESS);
    if (body.nKind != GAME_DATA_ONLINE_LIST)
        return;
    const std::vector<int> online = m_pTable->OnlineList();
    std::vector<uint8_t> reply(GAME_DATA_NOTIFY_DATA + 4 * online.size());
    WriteU32(reply.data() + GAME_DATA_NOTIFY_CHAIR, static_cast<uint32_t>(ChairOf(m_anHead)));
    WriteU32(reply.data() + GAME_DATA_NOTIFY_KIND, static_cast<uint32_t>(GAME_DATA_ONLINE_LIST));
    for (size_t c = 0; c < online.size(); ++c)
        WriteU32(reply.data() + GAME_DATA_NOTIFY_DATA + 4 * c, static_cast<uint32_t>(online[c]));
    // Handle is still holding notifications, so the list follows the success reply given above. It
    // goes to this client alone.
    OnTableNotify(GAME_NOTIFY_GAME_DATA, reply);
}
