#include "standins/tableserver/TableGame.h"

#include "game/GameProtocol.h"
#include "support/Log.h"

#include <algorithm>
#include <cstring>

namespace {

const char* ClaimName(int nBit)
{
    switch (nBit) {
    case OP_PENG: return "peng";
    case OP_CHI: return "chi";
    case OP_GANG: return "gang";
    case OP_ADDED_GANG: return "gang-on-peng";
    default: return "hu";
    }
}

uint32_t MeldNotifyId(int nBit)
{
    switch (nBit) {
    case OP_PENG: return GAME_NOTIFY_PENG;
    case OP_CHI: return GAME_NOTIFY_CHI;
    case OP_GANG: return GAME_NOTIFY_GANG;
    default: return GAME_NOTIFY_GANG_ON_PENG;
    }
}

} // namespace

CTableGame::CTableGame(const TableSettings& settings, CRoundRecord* pRecord, CRulesClock* pClock)
    : m_settings(settings), m_pOutput(nullptr), m_pRecord(pRecord), m_pClock(pClock), m_anScore(),
      m_bRunning(0), m_nRound(0), m_bWaiting(0), m_nWaitStart(0), m_nNextStep(0)
{
    m_rules.SetClock(pClock);
    m_rules.SetLog(this);
    static_assert(TABLE_CHAIRS == kChairCount, "a table's chairs");
    for (int c = 0; c < kChairCount; ++c) {
        m_anUserId[c] = TableUserId(settings.nHumanChair, settings.nHumanUserId, c);
        auto* pUser = new TableUserRecord;
        pUser->nUserId = m_anUserId[c];
        m_rules.SeatUser(c, pUser, 0);
    }
}

void CTableGame::WriteLine(const char* pszText)
{
    ZkmLog("tableserver rules: %s", pszText);
}

void CTableGame::Notify(uint32_t nId, const void* pData, size_t n)
{
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    if (m_pOutput)
        m_pOutput->OnTableNotify(nId, std::vector<uint8_t>(p, p + n));
}

void CTableGame::Record(const char* pszWords, const std::vector<int>& numbers)
{
    m_pRecord->Line(pszWords, numbers);
}

std::vector<uint8_t> CTableGame::StartInfoFor(int nChair)
{
    std::vector<uint8_t> info(static_cast<size_t>(m_rules.GetStartInfoSize()));
    m_rules.FillStartInfo(info.data(), static_cast<int>(info.size()), nChair, 0);
    return info;
}

// --- the round ----------------------------------------------------------------------

int CTableGame::StartRound()
{
    if (m_bRunning)
        return 0;
    const uint64_t nSeed = m_settings.nSeed + static_cast<uint64_t>(m_nRound);
    m_pRandom = std::make_unique<CSeededRandom>(nSeed);
    m_rules.SetRandom(m_pRandom.get());
    // No limits for anyone; one silver per point.
    RoundStartValues values = RoundStartValues::NoLimits();
    values.nBaseStake = 1;
    int nChair = -1;
    if (m_rules.StartRound(&nChair, values) != 1) {
        ZkmLog("tableserver: the rules refused to start a round (chair %d)", nChair);
        return 0;
    }
    m_bRunning = 1;
    ++m_nRound;
    ClearDecisions();
    Record(("round " + std::to_string(m_nRound) + " seed " + std::to_string(nSeed) + " banker").c_str(),
           {m_rules.GetBanker()});
    for (int c = 0; c < kChairCount; ++c) {
        int anCards[kMaxHandCards + 4];
        const int n = m_rules.GetChairCardsNotDiscarded(c, anCards, kMaxHandCards + 4);
        std::vector<int> numbers = {c};
        numbers.insert(numbers.end(), anCards, anCards + n);
        Record("hand", numbers);
    }
    Record("open", {m_rules.GetLastCardChair(), m_rules.GetLastCard()});
    RecordOffers();
    const std::vector<uint8_t> info = StartInfoFor(m_settings.nHumanChair);
    Notify(GAME_NOTIFY_START, info.data(), info.size());
    Advance();
    return 1;
}

int CTableGame::IsCardOpen()
{
    return m_bRunning && (m_rules.GetState() & (STATE_DISCARD_OPEN | STATE_OPEN_OWN)) &&
           IsValidCard(m_rules.GetLastCard());
}

int CTableGame::IsHumanUndecided()
{
    const int h = m_settings.nHumanChair;
    return IsCardOpen() && m_rules.GetClaimWord(h) != 0 && m_aDecisions[h].nBit < 0;
}

int CTableGame::HumanMustDiscard()
{
    return m_bRunning && (m_rules.GetState() & STATE_OWN_TURN) && m_rules.GetCurrentChair() == m_settings.nHumanChair;
}

void CTableGame::Advance()
{
    // Each step settles one card or one discard; a round has far fewer.
    for (int nGuard = 0; nGuard < 1000 && m_bRunning; ++nGuard) {
        if (m_nNextStep != 0) {
            if (static_cast<int32_t>(m_pClock->GetTickCount() - m_nNextStep) < 0)
                return;
            m_nNextStep = 0;
        }
        if (!Step())
            break;
        if (m_settings.nStepDelayMs > 0) {
            m_nNextStep = (m_pClock->GetTickCount() + m_settings.nStepDelayMs) | 1;
            return;
        }
    }
    if (!IsHumanUndecided() && !HumanMustDiscard()) {
        m_bWaiting = 0;
    } else if (!m_bWaiting) {
        m_bWaiting = 1;
        m_nWaitStart = m_pClock->GetTickCount();
    }
}

int CTableGame::Step()
{
    if (m_rules.GetState() & STATE_OWN_TURN) {
        const int nChair = m_rules.GetCurrentChair();
        return nChair != m_settings.nHumanChair && RobotDiscard(nChair);
    }
    if (!IsCardOpen()) {
        ZkmLog("tableserver: no card open in state 0x%x; the round waits", m_rules.GetState());
        return 0;
    }
    for (int c = 0; c < kChairCount; ++c) {
        if (c == m_settings.nHumanChair || m_rules.GetClaimWord(c) == 0 || m_aDecisions[c].nBit >= 0)
            continue;
        m_aDecisions[c] = RobotDecision(c);
        if (m_aDecisions[c].nBit == 0)
            Record("pass", {c, m_rules.GetLastCard()});
    }
    return !IsHumanUndecided() && SettleOpenCard();
}

int CTableGame::SettleOpenCard()
{
    const int nFrom = m_rules.GetLastCardChair();
    int nBest = -1, nBestPriority = 0;
    for (int c = 0; c < kChairCount; ++c) {
        if (m_aDecisions[c].nBit <= 0)
            continue;
        const int p = m_rules.GetClaimPriority(c, nFrom, m_aDecisions[c].nBit);
        if (p > nBestPriority) {
            nBestPriority = p;
            nBest = c;
        }
    }
    // Chairs that are not taking the best claim give up their offers, so the
    // engine sees only the claim that is applied.
    for (int c = 0; c < kChairCount; ++c)
        if (c != nBest && m_rules.GetClaimWord(c) != 0 && m_aDecisions[c].nBit != OP_HU)
            m_rules.ResolveClaims(c, nFrom);
    if (nBest < 0)
        return DrawNext() && m_bRunning;
    const Decision decision = m_aDecisions[nBest];
    ClearDecisions();
    if (decision.nBit != OP_HU) {
        ApplyClaim(nBest, decision);
        return 1;
    }
    if (m_rules.ApplyHu(decision.request) <= 0) {
        ZkmLog("tableserver: hu of chair %d refused by the engine", nBest);
        m_rules.ResolveClaims(nBest, nFrom);
        return 1;
    }
    m_rules.SetWinFlags(nBest);
    Record("hu", {nBest, nFrom, decision.request.nCard});
    FinishRound();
    return 0;
}

CTableGame::Decision CTableGame::RobotDecision(int nChair)
{
    const int nBits = m_rules.GetClaimWord(nChair);
    int nBit = 0;
    if (nBits & OP_HU)
        nBit = OP_HU;
    else if (nBits & (OP_GANG | OP_ADDED_GANG))
        nBit = nBits & OP_GANG ? OP_GANG : OP_ADDED_GANG;
    else if ((nBits & OP_PENG) && !(m_rules.GetPassWord(nChair) & OP_PASS))
        nBit = OP_PENG;
    Decision decision;
    if (nBit == 0) {
        decision.nBit = 0;
        return decision;
    }
    decision.request = ClaimRequest(nChair, nBit);
    decision.nBit = CheckClaim(nBit, decision.request) ? nBit : 0;
    if (!decision.nBit)
        ZkmLog("tableserver: robot %d could not take its offer 0x%x", nChair, nBits);
    return decision;
}

OperationRequest CTableGame::ClaimRequest(int nChair, int nBit)
{
    OperationRequest request = OperationRequest::Empty();
    request.nChair = nChair;
    request.nOtherChair = m_rules.GetLastCardChair();
    request.nCard = m_rules.GetLastCard();
    if (nBit == OP_HU) {
        request.anCards[0] = 0;
        return request;
    }
    int anIds[4] = {-1, -1, -1, -1};
    m_rules.GetHeldCardsOfCode(anIds, GetCardCode(request.nCard), nChair);
    std::copy(anIds, anIds + 3, request.anCards);
    if (nBit == OP_PENG)
        request.anCards[2] = -1;
    return request;
}

int CTableGame::CheckClaim(int nBit, const OperationRequest& request)
{
    switch (nBit) {
    case OP_PENG: return m_rules.CheckPengRequest(request);
    case OP_CHI: return m_rules.CheckChiRequest(request);
    case OP_GANG: return m_rules.CheckExposedGangRequest(request);
    case OP_ADDED_GANG: return m_rules.CheckAddedGangRequest(request);
    case OP_HU: return m_rules.CheckHuRequest(request);
    default: return 0;
    }
}

void CTableGame::ApplyClaim(int nChair, const Decision& decision)
{
    const OperationRequest& request = decision.request;
    switch (decision.nBit) {
    case OP_PENG: m_rules.ApplyPeng(request); break;
    case OP_CHI: m_rules.ApplyChi(request); break;
    case OP_GANG: m_rules.ApplyExposedGang(request); break;
    default: m_rules.ApplyAddedGang(request); break;
    }
    const MELD meld = m_rules.GetTableMelds(nChair).back();
    MeldNotifyBody body{};
    body.nClaimer = nChair;
    body.nGiver = request.nOtherChair;
    const int anCards[4] = {meld.card0, meld.card1, meld.card2, decision.nBit & (OP_GANG | OP_ADDED_GANG) ? meld.card3 : 0};
    std::copy(anCards, anCards + 4, body.anCards);
    body.nMeldType = meld.type;
    Notify(MeldNotifyId(decision.nBit), &body, sizeof body);
    Record(ClaimName(decision.nBit), {nChair, request.nOtherChair, meld.card0, meld.card1, meld.card2, meld.card3});
    if (nChair == m_settings.nHumanChair)
        NotifyOwnHand();
}

int CTableGame::Discard(int nChair, const OperationRequest& request)
{
    if (!m_rules.CheckDiscardRequest(request) || m_rules.PlayCards(nChair, request.anCardList) != 1)
        return 0;
    Record("discard", {nChair, m_rules.GetLastCard()});
    NotifyOperations(GAME_NOTIFY_CARD_DISCARDED, nChair, m_rules.GetLastCard());
    return 1;
}

int CTableGame::RobotDiscard(int nChair)
{
    OperationRequest request = OperationRequest::Empty();
    request.nChair = nChair;
    if (m_rules.ChooseAutoDiscard(&request) && Discard(nChair, request))
        return 1;
    ZkmLog("tableserver: chair %d has no card to discard; the round waits", nChair);
    return 0;
}

int CTableGame::DrawNext()
{
    const int nChair = m_rules.GetCurrentChair();
    if (!m_rules.CanDraw(nChair)) {
        ZkmLog("tableserver: chair %d may not draw; the round waits", nChair);
        return 0;
    }
    if (m_rules.DrawCard(nChair) < 0) {
        m_rules.SetResultKindDraw(0);
        FinishRound();
        return 1;
    }
    Record("draw", {nChair, m_rules.GetLastCard()});
    NotifyOperations(GAME_NOTIFY_CARD_TURNED, nChair, m_rules.GetLastCard());
    return 1;
}

void CTableGame::FinishRound()
{
    std::vector<uint8_t> bytes(static_cast<size_t>(m_rules.GetResultSize()));
    m_rules.FillResult(bytes.data(), 0, 0);
    RoundResult result;
    if (ReadRoundResult(bytes.data(), bytes.size(), result)) {
        const int bWin = result.nWinnerCount > 0;
        m_pRecord->Line(std::string("result ") + (bWin ? "win" : "draw") + " winner " +
                            std::to_string(bWin ? result.nWinner : -1) + " deltas",
                        std::vector<int>(result.anScoreDelta, result.anScoreDelta + kChairCount));
        for (int c = 0; c < kChairCount; ++c)
            m_anScore[c] += result.anScoreDelta[c];
    } else {
        ZkmLog("tableserver: the round result does not read back");
    }
    // The engine books the round (stake totals, next banker) before anyone
    // hears of it, so the scores that follow the result include it.
    m_rules.FinishRound(bytes.data(), 0);
    m_bRunning = 0;
    ClearDecisions();
    Notify(GAME_NOTIFY_RESULT, bytes.data(), bytes.size());
}

void CTableGame::ClearDecisions()
{
    std::fill(std::begin(m_aDecisions), std::end(m_aDecisions), Decision());
}

void CTableGame::NotifyOperations(uint32_t nId, int nChair, int nCard)
{
    ClearDecisions();
    const std::vector<int> offers = RecordOffers();
    if (nId == GAME_NOTIFY_CARD_TURNED) {
        CardTurnedNotifyBody body{};
        body.nChair = nChair;
        body.nCard = nCard;
        std::copy(offers.begin(), offers.end(), body.anOperation);
        Notify(nId, &body, sizeof body);
        return;
    }
    CardDiscardedNotifyBody body{};
    body.nChair = nChair;
    std::copy(offers.begin(), offers.end(), body.anOperation);
    body.nCardCount = 1;
    body.anCards[0] = nCard;
    Notify(nId, &body, sizeof body);
}

std::vector<int> CTableGame::RecordOffers()
{
    std::vector<int> offers;
    for (int c = 0; c < kChairCount; ++c)
        offers.push_back(m_rules.GetClaimWord(c) | m_rules.GetPassWord(c));
    if (std::any_of(offers.begin(), offers.end(), [](int n) { return n != 0; }))
        Record("offers", offers);
    return offers;
}

void CTableGame::NotifyOwnHand()
{
    OwnHandNotifyBody body{};
    body.nChair = m_settings.nHumanChair;
    body.nCardCount = m_rules.GetHeldCards(m_settings.nHumanChair, body.anCards, 21);
    Notify(GAME_NOTIFY_OWN_HAND, &body, offsetof(OwnHandNotifyBody, anCards) + 4 * body.nCardCount);
}

// --- the human's operations -------------------------------------------------------------

uint32_t CTableGame::OnDiscard(const OperationRequest& request)
{
    m_bWaiting = 0;
    if (!HumanMustDiscard() || !Discard(m_settings.nHumanChair, request)) {
        ZkmLog("tableserver: discard refused");
        return REPLY_FAILED;
    }
    NotifyOwnHand();
    Advance();
    return REPLY_SUCCESS;
}

uint32_t CTableGame::OnClaim(int nBit, const OperationRequest& request)
{
    m_bWaiting = 0;
    const uint32_t nRefused = nBit == OP_HU ? 0u : uint32_t(REPLY_FAILED);
    if (!IsHumanUndecided() || !CheckClaim(nBit, request)) {
        ZkmLog("tableserver: %s request refused", ClaimName(nBit));
        return nRefused;
    }
    m_aDecisions[m_settings.nHumanChair].nBit = nBit;
    m_aDecisions[m_settings.nHumanChair].request = request;
    Advance();
    return nBit == OP_HU ? REPLY_SUCCESS : REPLY_CLAIM_ACCEPTED;
}

int CTableGame::OnPass(const OperationRequest& request)
{
    m_bWaiting = 0;
    const int h = m_settings.nHumanChair;
    if (!IsHumanUndecided() || request.nCard != m_rules.GetLastCard() || !(m_rules.GetPassWord(h) & OP_PASS)) {
        ZkmLog("tableserver: pass refused");
        return 0;
    }
    Record("pass", {h, request.nCard});
    m_aDecisions[h].nBit = 0;
    Advance();
    return 1;
}

uint32_t CTableGame::OnWindowOver()
{
    m_bWaiting = 0;
    if (IsHumanUndecided()) {
        Record("pass", {m_settings.nHumanChair, m_rules.GetLastCard()});
        m_aDecisions[m_settings.nHumanChair].nBit = 0;
        Advance();
    }
    return REPLY_SUCCESS;
}

uint32_t CTableGame::OnCardRequest(const OperationRequest& request)
{
    m_bWaiting = 0;
    const int h = m_settings.nHumanChair;
    if (!IsCardOpen() || !(m_rules.GetState() & STATE_OPEN_OWN) || m_rules.GetCurrentChair() != h ||
        request.nCard != m_rules.GetLastCard()) {
        ZkmLog("tableserver: card request refused");
        return REPLY_FAILED;
    }
    if (IsHumanUndecided())
        m_aDecisions[h].nBit = 0;
    Advance();
    return REPLY_CLAIM_ACCEPTED;
}

void CTableGame::OnTick()
{
    if (m_nNextStep != 0) {
        Advance();
        return;
    }
    if (!m_bWaiting || m_pClock->GetTickCount() - m_nWaitStart < m_settings.nHumanTimeoutMs)
        return;
    const int h = m_settings.nHumanChair;
    ZkmLog("tableserver: chair %d timed out; its robot acts", h);
    m_bWaiting = 0;
    if (HumanMustDiscard()) {
        if (RobotDiscard(h))
            NotifyOwnHand();
    } else if (IsHumanUndecided()) {
        m_aDecisions[h] = RobotDecision(h);
    }
    Advance();
}
