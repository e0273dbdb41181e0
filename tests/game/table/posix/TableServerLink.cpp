/*
 * Runs a real rules table in the test's own process, with one human chair and three robots, so
 * rounds can be played without a socket. Requests arrive as plain values, are built into wire
 * bodies and parsed back before the table sees them. Whatever the table sends to the chair is
 * queued by Impl in order until PopNotice takes it or ClearNotices drops it.
 */
#include "TableServerLink.h"

#include "game/GameRequests.h"
#include "rules/OperationRequest.h"
#include "standins/tableserver/TableGame.h"

#include <deque>

namespace {

// The scene's own chair; robots play the other three.
const int kChair = 0;

// Two readings never differ, so a time limit measured on this clock cannot run out, however long a
// test takes.
class CStillClock : public CRulesClock {
public:
    uint32_t GetTickCount() override { return 0; }
};

}  // namespace

// Passes its own address to the table as the chair's output, so it must stay in place; the
// unique_ptr that holds it sees to that.
struct CTableServerLink::Impl : public ITableOutput {
    explicit Impl(uint64_t nSeed)
    {
        TableSettings settings;
        settings.nRobots = 3;
        settings.nSeed = nSeed;
        // The largest signed 32-bit value, about 24 days in milliseconds.
        settings.nHumanTimeoutMs = 0x7fffffff;
        pTable = std::make_unique<CTableGame>(settings, &record, &clock);
        pTable->SeatHuman(kChair, 1234, this);
    }
    void OnTableNotify(uint32_t nId, const std::vector<uint8_t>& body) override { queue.push_back({ nId, body }); }

    // The record and the clock stand before pTable because the table is given pointers to both:
    // members are destroyed in reverse order, so the table goes first.
    CRoundRecord record;
    CStillClock clock;
    std::unique_ptr<CTableGame> pTable;
    std::deque<std::pair<uint32_t, std::vector<uint8_t>>> queue;
};

CTableServerLink::CTableServerLink(uint64_t nSeed) : m_pImpl(std::make_unique<Impl>(nSeed)) {}

CTableServerLink::~CTableServerLink() = default;

uint32_t CTableServerLink::Serve(uint32_t nId, int nOwner, int nCard, const int (&anCards)[3], int nMeldType)
{
    CTableGame& table = *m_pImpl->pTable;
    // The first value is the user seated in Impl's constructor; the two must change together.
    const RequestHead head = { 1234, 7, 1, 0 };
    GameRequestBytes body;
    int nBit = 0;
    switch (nId) {
    case GAME_REQ_DISCARD: body = MakeDiscardRequest(head, "MACHINE", &nCard, 1); break;
    case GAME_REQ_PENG: body = MakePengRequest(head, nOwner, nCard, anCards[0], anCards[1]); nBit = OP_PENG; break;
    case GAME_REQ_CHI:
        body = MakeChiRequest(head, nOwner, nCard, anCards[0], anCards[1], nMeldType);
        nBit = OP_CHI;
        break;
    case GAME_REQ_GANG:
    case GAME_REQ_GANG_ON_PENG:
        body = MakeGangRequest(head, nOwner, nCard, anCards);
        // Both kinds share one body layout, so only the bit tells the table which gang is claimed.
        nBit = nId == GAME_REQ_GANG ? OP_GANG : OP_ADDED_GANG;
        break;
    case GAME_REQ_HU: body = MakeHuRequest(head, nOwner, nCard); nBit = OP_HU; break;
    case GAME_REQ_PASS: body = MakePassRequest(head, nOwner, nCard); break;
    case GAME_REQ_CARD: body = MakeCardRequest(head, nCard); break;
    // Has no body, so it is answered before the parsing below.
    case GAME_REQ_WINDOW_OVER: return table.OnWindowOver(kChair);
    default: return REPLY_SUCCESS;
    }
    // A set nBit marks a claim: a peng sets OP_PENG and goes to OnClaim, while a discard leaves 0
    // and is sorted by the second switch.
    const OperationRequest request = OperationRequest::FromBody(body.data(), body.size());
    if (nBit)
        return table.OnClaim(kChair, nBit, request);
    switch (nId) {
    case GAME_REQ_DISCARD: return table.OnDiscard(kChair, request);
    case GAME_REQ_PASS: table.OnPass(kChair, request); return REPLY_SUCCESS;
    // Only GAME_REQ_CARD gets here; the other ids have returned by now.
    default: return table.OnCardRequest(kChair, nCard);
    }
}

int CTableServerLink::StartRound()
{
    return m_pImpl->pTable->StartRound();
}

int CTableServerLink::IsRoundRunning() const
{
    return m_pImpl->pTable->IsRoundRunning();
}

int CTableServerLink::PopNotice(uint32_t& nId, std::vector<uint8_t>& body)
{
    if (m_pImpl->queue.empty())
        return 0;
    nId = m_pImpl->queue.front().first;
    // The body is moved out before pop_front destroys the entry it lives in.
    body = std::move(m_pImpl->queue.front().second);
    m_pImpl->queue.pop_front();
    return 1;
}

int CTableServerLink::HasNotice() const
{
    return !m_pImpl->queue.empty();
}

void CTableServerLink::ClearNotices()
{
    m_pImpl->queue.clear();
}

std::vector<uint8_t> CTableServerLink::StartInfo()
{
    return m_pImpl->pTable->StartInfoFor(kChair, 0);
}
