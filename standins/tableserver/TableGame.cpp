/*
 * Runs a table of four chairs on top of the rules engine: people's requests, clock ticks and robot
 * choices become engine calls, and their outcome goes out as notifications and record lines.
 * Operations that move the game run inside Journaled, which holds the clock and keeps an entry
 * when the state changed; Replay feeds such entries to a fresh table to bring it back to the same
 * point. Accepted moves lead to Advance, which repeats Step until the table has to wait for a
 * person, a delay or the engine. Decisions belong to one open card and are cleared when it
 * changes.
 */
#include "standins/tableserver/TableGame.h"

#include "game/GameProtocol.h"
#include "net/Crc32.h"
#include "rules/RoundRecords.h"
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

template <class T>
std::vector<uint8_t> BytesOf(const T& value)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    return std::vector<uint8_t>(p, p + sizeof value);
}

} // namespace

CTableGame::CTableGame(const TableSettings& settings, CRoundRecord* pRecord, CRulesClock* pClock)
    : m_settings(settings), m_pRecord(pRecord), m_clock(pClock), m_anScore(), m_bRunning(0), m_nRound(0),
      m_bCardRequested(0), m_bTimedOut(0), m_bWaiting(0), m_nWaitStart(0), m_nNextStep(0), m_nRecordLines(0),
      m_bInCall(0), m_bReplaying(0), m_nReplayTick(0)
{
    // The engine reads the table's clock rather than the server's, so its times stand still during
    // a journaled call and come out the same when the call is replayed.
    m_rules.SetClock(&m_clock);
    m_rules.SetLog(this);
    if (!settings.deckFile.empty())
        m_rules.SetTestIniPath(settings.deckFile);
    static_assert(TABLE_CHAIRS == kChairCount, "a table's chairs");
    // Clamped to 0..4, because kChairCount - nRobots is used below as the number of chairs open to
    // people.
    m_settings.nRobots = std::max(0, std::min(kChairCount, settings.nRobots));
}

void CTableGame::WriteLine(const char* pszText)
{
    ZkmLog("tableserver rules: %s", pszText);
}

void CTableGame::Record(const char* pszWords, const std::vector<int>& numbers)
{
    // Counted during a replay too, though nothing is written then: the count is part of the
    // fingerprint, and the file already has the lines from the first run.
    ++m_nRecordLines;
    if (!m_bReplaying)
        m_pRecord->Line(pszWords, numbers);
}

// --- history ------------------------------------------------------------------------------

template <class Run>
int CTableGame::Journaled(TableEntry entry, Run run)
{
    // An operation called from within another, such as StartRound from OnStart, gets no entry of
    // its own. Replaying the outer entry repeats the inner call, so a second entry would run it
    // twice.
    if (m_bInCall)
        return run();
    m_bInCall = 1;
    entry.nTick = m_bReplaying ? m_nReplayTick : m_clock.Now();
    // The entry's tick and the time seen by the call must be the same value, or a replay could
    // decide a timeout or a delay differently.
    m_clock.Hold(entry.nTick);
    const std::vector<uint32_t> before = Fingerprint();
    const int nResult = run();
    // Calls that leave the fingerprint as it was, such as an idle tick, are not kept. Whatever a
    // replay depends on therefore has to be in Fingerprint, or a call that changes it would be
    // lost from the history.
    if (Fingerprint() != before)
        m_journal.push_back(entry);
    m_clock.Release();
    m_bInCall = 0;
    return nResult;
}

// Gathers the numbers that tell one game state from another. Outputs and watchers are left out, so
// a player who merely reconnects to his chair adds no entry, and a replay with null outputs can
// still match.
std::vector<uint32_t> CTableGame::Fingerprint()
{
    static const CCrc32 crc;
    std::vector<uint32_t> numbers = {uint32_t(m_bRunning), uint32_t(m_nRound), uint32_t(m_nRecordLines),
                                     uint32_t(m_bCardRequested), uint32_t(m_bTimedOut), uint32_t(m_bWaiting),
                                     m_nWaitStart, m_nNextStep};
    for (int c = 0; c < kChairCount; ++c) {
        const Seat& seat = m_aSeats[c];
        const Decision& decision = m_aDecisions[c];
        numbers.insert(numbers.end(), {uint32_t(seat.bHuman), uint32_t(seat.nUserId), uint32_t(seat.bReady),
                                       uint32_t(m_anScore[c]), uint32_t(decision.nBit), uint32_t(decision.bWaiting),
                                       uint32_t(decision.bNoticed),
                                       crc.Compute(&decision.request, sizeof decision.request)});
        int anHeld[kMaxHandCards + 4];
        const int nHeld = m_rules.GetHeldCards(c, anHeld, kMaxHandCards + 4);
        // A negative count from the engine is taken as no cards, so the size passed on cannot wrap
        // to a huge value.
        numbers.push_back(crc.Compute(anHeld, sizeof(int) * static_cast<size_t>(std::max(0, nHeld))));
    }
    numbers.insert(numbers.end(), m_exitRequests.begin(), m_exitRequests.end());
    // The rules object as a host sees it, but for the turn's running time.
    std::vector<uint8_t> state(static_cast<size_t>(m_rules.GetTableStateSize()));
    m_rules.FillTableState(state.data(), static_cast<int>(state.size()), 0, 0);
    // The elapsed time moves with the clock even when nobody acts; left in, it would make
    // GetDigest differ between two looks at an unchanged table.
    std::fill_n(state.begin() + offsetof(TableState, nTurnElapsed), 4, uint8_t(0));
    numbers.push_back(crc.Compute(state.data(), state.size()));
    return numbers;
}

// Folds the fingerprint into one number, so two tables can be compared without comparing their
// journals.
uint32_t CTableGame::GetDigest()
{
    static const CCrc32 crc;
    const std::vector<uint32_t> numbers = Fingerprint();
    return crc.Compute(numbers.data(), numbers.size() * sizeof(uint32_t));
}

// Brings a fresh table to the state the entries describe by calling the same operations again at
// their recorded ticks. It returns 0 on a table that has already played, or as soon as the outcome
// departs from the history; in the latter case the table keeps what was played up to there.
int CTableGame::Replay(const std::vector<TableEntry>& entries)
{
    if (!m_journal.empty() || m_bRunning || m_nRound != 0)
        return 0;
    m_bReplaying = 1;
    for (const TableEntry& entry : entries) {
        m_nReplayTick = entry.nTick;
        const size_t nBefore = m_journal.size();
        switch (entry.nKind) {
        // People are seated with a null output, so nothing is sent during the replay. The null
        // passed to DropHuman below then matches the seat's output and the drop is accepted.
        case ENTRY_SEAT: SeatHuman(entry.nChair, entry.nValue, nullptr); break;
        case ENTRY_DROP: DropHuman(entry.nChair, nullptr, entry.nValue); break;
        case ENTRY_START: OnStart(entry.nChair); break;
        case ENTRY_ROUND: StartRound(); break;
        case ENTRY_DISCARD: OnDiscard(entry.nChair, entry.request); break;
        case ENTRY_CLAIM: OnClaim(entry.nChair, entry.nValue, entry.request); break;
        case ENTRY_PASS: OnPass(entry.nChair, entry.request); break;
        case ENTRY_WINDOW_OVER: OnWindowOver(entry.nChair); break;
        case ENTRY_CARD: OnCardRequest(entry.nChair, entry.nValue); break;
        case ENTRY_TICK: OnTick(); break;
        case ENTRY_EXIT: OnExitRequest(entry.nChair, ""); break;
        case ENTRY_EXIT_ANSWER: OnExitAnswer(entry.nChair, entry.nValue, entry.nValue2); break;
        default: break;
        }
        // Each entry must add exactly one entry equal to itself. One that now changes nothing, or
        // is of an unknown kind, adds none and ends the replay.
        if (m_journal.size() != nBefore + 1 || m_journal.back() != entry)
            break;
    }
    m_bReplaying = 0;
    // Also catches the early break above, since the journal is then shorter than the history or
    // differs in its last entry.
    if (m_journal != entries)
        return 0;
    // The table's time goes on from the last entry, so a wait or step delay that was running then
    // keeps its remaining time.
    if (!entries.empty())
        m_clock.ContinueFrom(entries.back().nTick);
    return 1;
}

// --- who sits and watches --------------------------------------------------------------

int CTableGame::GetUserId(int nChair) const
{
    if (m_aSeats[nChair].bHuman)
        return m_aSeats[nChair].nUserId;
    // Robots count on from the base, past any block that holds a human's id,
    // so one human gets the ids the hall gives the robots.
    int nBase = ROBOT_USER_ID_BASE;
    // Repeats until no human's id lies in the block of four, as a move may run into a seat already
    // looked at. With base B and a human of id B+2, the block moves to B+4 and the robot at chair
    // 1 gets B+5.
    for (bool bClash = true; bClash;) {
        bClash = false;
        for (const Seat& seat : m_aSeats) {
            if (seat.bHuman && seat.nUserId >= nBase && seat.nUserId < nBase + TABLE_CHAIRS) {
                nBase += TABLE_CHAIRS;
                bClash = true;
            }
        }
    }
    return nBase + nChair;
}

SeatResult CTableGame::SeatHuman(int nChair, int nUserId, ITableOutput* pOutput)
{
    return static_cast<SeatResult>(Journaled(TableEntry::Of(ENTRY_SEAT, nChair, nUserId), [&]() -> int {
        Seat& seat = m_aSeats[nChair];
        // A held chair goes back to its own user even while a round runs, with the new output
        // replacing the old one. Anyone else is refused.
        if (seat.bHuman) {
            if (seat.nUserId != nUserId)
                return SEAT_REFUSED;
            seat.pOutput = pOutput;
            NotifyPresence(nChair, GAME_DATA_PLAYER_BACK);
            return SEAT_RETAKEN;
        }
        const int nHumans = static_cast<int>(
            std::count_if(std::begin(m_aSeats), std::end(m_aSeats), [](const Seat& s) { return s.bHuman != 0; }));
        // New people come in between rounds only, and the robots' share stays free: with nRobots
        // 1, a fourth human finds 3 >= 4 - 1 and is refused.
        if (m_bRunning || nHumans >= kChairCount - m_settings.nRobots)
            return SEAT_REFUSED;
        seat.bHuman = 1;
        seat.nUserId = nUserId;
        seat.bReady = 0;
        seat.pOutput = pOutput;
        return SEAT_TAKEN;
    }));
}

void CTableGame::DropHuman(int nChair, ITableOutput* pOutput, int bLeave)
{
    Journaled(TableEntry::Of(ENTRY_DROP, nChair, bLeave), [&]() -> int {
        Seat& seat = m_aSeats[nChair];
        // The output must still be the seat's own. When a player has already come back on a new
        // connection, the late end of his old one must not drop him.
        if (!seat.bHuman || seat.pOutput != pOutput)
            return 0;
        seat.pOutput = nullptr;
        seat.bReady = 0;
        // Only a leave between rounds empties the chair. Otherwise the user id stays, so the
        // running round keeps its player and he can take the chair again through SeatHuman.
        if (bLeave && !m_bRunning) {
            seat = Seat();
            return 0;
        }
        NotifyPresence(nChair, GAME_DATA_PLAYER_DROPPED);
        return 0;
    });
}

void CTableGame::AddWatcher(ITableOutput* pOutput, int nUserId, int nChair, int bAllowed)
{
    // One output has at most one entry; watching another chair replaces the old entry along with
    // its permission.
    RemoveWatcher(pOutput);
    m_watchers.push_back(Watcher{pOutput, nUserId, nChair, 0, bAllowed});
}

void CTableGame::RemoveWatcher(ITableOutput* pOutput)
{
    m_watchers.erase(std::remove_if(m_watchers.begin(), m_watchers.end(),
                                    [&](const Watcher& w) { return w.pOutput == pOutput; }),
                     m_watchers.end());
}

CTableGame::Watcher* CTableGame::FindWatcher(ITableOutput* pOutput)
{
    for (Watcher& watcher : m_watchers)
        if (watcher.pOutput == pOutput)
            return &watcher;
    return nullptr;
}

int CTableGame::IsConnected(int nChair, const ITableOutput* pOutput, int bWatcher) const
{
    if (!bWatcher)
        return m_aSeats[nChair].bHuman && m_aSeats[nChair].pOutput == pOutput;
    return std::any_of(m_watchers.begin(), m_watchers.end(),
                       [&](const Watcher& w) { return w.pOutput == pOutput && w.nChair == nChair; });
}

std::vector<int> CTableGame::OnlineList() const
{
    std::vector<int> online;
    // Robots have no output but count as present; a human without one counts as away.
    for (const Seat& seat : m_aSeats)
        online.push_back(!seat.bHuman || seat.pOutput ? 1 : 0);
    return online;
}

// --- notifications ------------------------------------------------------------------------

void CTableGame::NotifyOne(ITableOutput* pOutput, uint32_t nId, const void* pData, size_t n)
{
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    // The output is null for robots, for dropped players and for everyone during a replay, so
    // callers need no test of their own. Null data with n = 0 makes an empty body.
    if (pOutput)
        pOutput->OnTableNotify(nId, std::vector<uint8_t>(p, p + n));
}

void CTableGame::Broadcast(uint32_t nId, const void* pData, size_t n, int bWatchers)
{
    for (const Seat& seat : m_aSeats)
        NotifyOne(seat.pOutput, nId, pData, n);
    if (bWatchers)
        for (const Watcher& watcher : m_watchers)
            NotifyOne(watcher.pOutput, nId, pData, n);
}

// Sends what belongs to one chair's view, such as its hand, to its player and to the watchers
// allowed to see it. Such data must not go through Broadcast, which reaches the other chairs too.
void CTableGame::NotifyChairView(int nChair, uint32_t nId, const void* pData, size_t n)
{
    NotifyOne(m_aSeats[nChair].pOutput, nId, pData, n);
    for (const Watcher& watcher : m_watchers)
        if (watcher.nChair == nChair && watcher.bAllowed)
            NotifyOne(watcher.pOutput, nId, pData, n);
}

RequestHead CTableGame::HeadOf(int nChair) const
{
    return RequestHead{GetUserId(nChair), m_settings.nRoomId, m_settings.nTableNo, nChair};
}

std::vector<uint8_t> CTableGame::StartInfoFor(int nChair, int bNoHand)
{
    std::vector<uint8_t> info(static_cast<size_t>(m_rules.GetStartInfoSize()));
    m_rules.FillStartInfo(info.data(), static_cast<int>(info.size()), nChair, bNoHand);
    return info;
}

// Each chair's human sees his own hand; a watcher sees the watched chair's
// hand only once allowed.
void CTableGame::NotifyStart()
{
    for (int c = 0; c < kChairCount; ++c) {
        if (m_aSeats[c].pOutput) {
            const std::vector<uint8_t> info = StartInfoFor(c, 0);
            NotifyOne(m_aSeats[c].pOutput, GAME_NOTIFY_START, info.data(), info.size());
        }
    }
    for (const Watcher& watcher : m_watchers) {
        const std::vector<uint8_t> info = StartInfoFor(watcher.nChair, !watcher.bAllowed);
        NotifyOne(watcher.pOutput, GAME_NOTIFY_START, info.data(), info.size());
    }
}

void CTableGame::NotifyHand(int nChair)
{
    OwnHandNotifyBody body{};
    body.nChair = nChair;
    body.nCardCount = m_rules.GetHeldCards(nChair, body.anCards, 21);
    // Only the filled part of the card array is sent: with 13 cards, the fields before it and 52
    // bytes.
    NotifyChairView(nChair, GAME_NOTIFY_OWN_HAND, &body, offsetof(OwnHandNotifyBody, anCards) + 4 * body.nCardCount);
}

void CTableGame::NotifyScores()
{
    std::vector<uint8_t> body(sizeof(ScoresHead) + kChairCount * sizeof(ScoreEntry));
    const ScoresHead head = {kChairCount};
    // The body is the head followed by four entries in chair order. They are copied in bytewise,
    // so the buffer needs no particular alignment.
    std::memcpy(body.data(), &head, sizeof head);
    for (int c = 0; c < kChairCount; ++c) {
        ScoreEntry entry{};
        entry.nUserId = GetUserId(c);
        entry.nScore = GetScore(c);
        entry.nSilver = GetSilver(c);
        std::memcpy(body.data() + sizeof head + c * sizeof entry, &entry, sizeof entry);
    }
    Broadcast(NOTIFY_SCORES, body.data(), body.size());
}

// Tells the other three chairs that a player dropped or came back. The chair number goes in twice,
// as the chair field and as the data; the chair itself and the watchers are not told.
void CTableGame::NotifyPresence(int nChair, int nKind)
{
    std::vector<uint8_t> body(GAME_DATA_NOTIFY_DATA + 4);
    const int32_t anFields[3] = {nChair, nKind, nChair};
    std::memcpy(body.data() + GAME_DATA_NOTIFY_CHAIR, &anFields[0], 4);
    std::memcpy(body.data() + GAME_DATA_NOTIFY_KIND, &anFields[1], 4);
    std::memcpy(body.data() + GAME_DATA_NOTIFY_DATA, &anFields[2], 4);
    for (int c = 0; c < kChairCount; ++c)
        if (c != nChair)
            NotifyOne(m_aSeats[c].pOutput, GAME_NOTIFY_GAME_DATA, body.data(), body.size());
}

void CTableGame::NotifyOperations(uint32_t nId, int nChair, int nCard)
{
    // Answers given for the previous card must go before anyone can act on the new one. The engine
    // must already have opened that card, because the offers are read from it here.
    ClearDecisions();
    const std::vector<int> offers = RecordOffers();
    if (nId == GAME_NOTIFY_CARD_TURNED) {
        CardTurnedNotifyBody body{};
        body.nChair = nChair;
        body.nCard = nCard;
        std::copy(offers.begin(), offers.end(), body.anOperation);
        Broadcast(nId, &body, sizeof body);
        return;
    }
    CardDiscardedNotifyBody body{};
    body.nChair = nChair;
    std::copy(offers.begin(), offers.end(), body.anOperation);
    body.nCardCount = 1;
    body.anCards[0] = nCard;
    Broadcast(nId, &body, sizeof body);
}

std::vector<int> CTableGame::RecordOffers()
{
    std::vector<int> offers;
    // An entry joins the chair's claim bits with its pass bits, and 0 means no offer. Four entries
    // are returned in any case, as the callers copy them into fixed arrays, but a line is written
    // only when one is not 0.
    for (int c = 0; c < kChairCount; ++c)
        offers.push_back(m_rules.GetClaimWord(c) | m_rules.GetPassWord(c));
    if (std::any_of(offers.begin(), offers.end(), [](int n) { return n != 0; }))
        Record("offers", offers);
    return offers;
}

// --- the round ----------------------------------------------------------------------------

void CTableGame::OnStart(int nChair)
{
    Journaled(TableEntry::Of(ENTRY_START, nChair), [&]() -> int {
        Seat& seat = m_aSeats[nChair];
        if (m_bRunning || !seat.bHuman)
            return 0;
        const TableRequest start{HeadOf(nChair), {}};
        // Pressing start again is harmless: the others hear of it once, and the checks below
        // simply run again.
        if (!seat.bReady)
            Broadcast(REQ_SEND_START, &start, sizeof start);
        seat.bReady = 1;
        int nHumans = 0;
        for (const Seat& s : m_aSeats) {
            if (s.bHuman && !s.bReady)
                return 0;
            nHumans += s.bHuman;
        }
        // Everyone seated is ready, but chairs meant for people may still be empty: with nRobots
        // 1, two ready humans are fewer than 3 and the table waits.
        if (nHumans < kChairCount - m_settings.nRobots)
            return 0;
        // The robots' starts are announced only now that the round can begin, so every chair
        // without a human is covered by a start notification as well.
        for (int c = 0; c < kChairCount; ++c) {
            if (!m_aSeats[c].bHuman) {
                const TableRequest robot{HeadOf(c), {}};
                Broadcast(REQ_SEND_START, &robot, sizeof robot);
            }
        }
        StartRound();
        return 0;
    });
}

int CTableGame::StartRound()
{
    return Journaled(TableEntry::Of(ENTRY_ROUND), [&]() -> int {
        if (m_bRunning)
            return 0;
        for (int c = 0; c < kChairCount; ++c) {
            const TableUserRecord* pSeated = m_rules.GetSeatUser(c);
            // The engine keeps its seats between rounds, so only changed ones are replaced. A
            // robot's id can change too, when a human whose id lies in the robots' block sits down
            // or leaves.
            if (pSeated && pSeated->nUserId == GetUserId(c))
                continue;
            if (pSeated)
                m_rules.RemoveUser(pSeated->nUserId, c);
            auto* pUser = new TableUserRecord;
            pUser->nUserId = GetUserId(c);
            m_rules.SeatUser(c, pUser, 0);
        }
        // Each round has its own seed, repeatable from the settings: base 500 gives 500, 501, 502.
        // The round number rises only once the engine accepts, so a refused start tries the same
        // seed again.
        const uint64_t nSeed = m_settings.nSeed + static_cast<uint64_t>(m_nRound);
        m_pRandom = std::make_unique<CSeededRandom>(nSeed);
        // The engine gets a bare pointer; the table owns the generator. As the line above destroys
        // the previous one, the new pointer must be set before the engine draws again.
        m_rules.SetRandom(m_pRandom.get());
        // No limits for anyone; one silver per point.
        RoundStartValues values = RoundStartValues::NoLimits();
        values.nBaseStake = 1;
        int nChair = -1;
        if (m_rules.StartRound(&nChair, values) != 1) {
            ZkmLog("tableserver: the rules refused to start a round (chair %d)", nChair);
            return 0;
        }
        // Set before Advance, whose loop runs only while the round does, and before the card
        // checks that depend on it.
        m_bRunning = 1;
        ++m_nRound;
        m_exitRequests.clear();
        ClearDecisions();
        Record(("round " + std::to_string(m_nRound) + " seed " + std::to_string(nSeed) + " banker").c_str(),
               {m_rules.GetBanker()});
        for (int c = 0; c < kChairCount; ++c)
            if (m_aSeats[c].bHuman)
                Record("human", {c, m_aSeats[c].nUserId});
        for (int c = 0; c < kChairCount; ++c) {
            int anCards[kMaxHandCards + 4];
            const int n = m_rules.GetChairCardsNotDiscarded(c, anCards, kMaxHandCards + 4);
            std::vector<int> numbers = {c};
            numbers.insert(numbers.end(), anCards, anCards + n);
            Record("hand", numbers);
        }
        Record("open", {m_rules.GetLastCardChair(), m_rules.GetLastCard()});
        RecordOffers();
        // The start goes out before Advance plays anything, or the clients would hear of moves in
        // a round they do not know yet.
        NotifyStart();
        Advance();
        return 1;
    });
}

int CTableGame::IsCardOpen()
{
    return m_bRunning && (m_rules.GetState() & (STATE_DISCARD_OPEN | STATE_OPEN_OWN)) &&
           IsValidCard(m_rules.GetLastCard());
}

int CTableGame::IsUndecided(int nChair)
{
    // In a decision, nBit below 0 means no answer yet, 0 a pass, and above 0 the operation
    // claimed.
    return IsCardOpen() && m_rules.GetClaimWord(nChair) != 0 && m_aDecisions[nChair].nBit < 0;
}

int CTableGame::MustDiscard(int nChair)
{
    return m_bRunning && (m_rules.GetState() & STATE_OWN_TURN) && m_rules.GetCurrentChair() == nChair;
}

int CTableGame::IsCardRequestDue(int nChair)
{
    // The drawer asks for his own open card once; after that m_bCardRequested blocks a second
    // request until ClearDecisions runs for the next card.
    return IsCardOpen() && (m_rules.GetState() & STATE_OPEN_OWN) && m_rules.GetCurrentChair() == nChair &&
           m_rules.GetLastCardChair() == nChair && !m_bCardRequested;
}

int CTableGame::IsHumanDue()
{
    for (int c = 0; c < kChairCount; ++c) {
        const Decision& decision = m_aDecisions[c];
        // A waiting claim is its player's business only once he has had the pass notice and must
        // send it again. Before that it hangs on the other chairs, and his timeout should not run.
        if (m_aSeats[c].bHuman && (IsUndecided(c) || MustDiscard(c) || IsCardRequestDue(c) ||
                                   (decision.bWaiting && decision.bNoticed)))
            return 1;
    }
    return 0;
}

// Plays the round on as far as it goes without a person, then starts the humans' wait if one is
// due. Called after every accepted move and from OnTick, which picks up a delayed step.
void CTableGame::Advance()
{
    // Each step settles one card or one discard; a round has far fewer.
    for (int nGuard = 0; nGuard < 1000 && m_bRunning; ++nGuard) {
        if (m_nNextStep != 0) {
            // The signed difference stays right when the tick counter wraps: with the step due at
            // 0xFFFFFFFE and the time at 3, it is 5 and the step runs.
            if (static_cast<int32_t>(m_clock.GetTickCount() - m_nNextStep) < 0)
                return;
            m_nNextStep = 0;
        }
        if (!Step())
            break;
        m_bWaiting = 0;
        m_bTimedOut = 0;
        if (m_settings.nStepDelayMs > 0) {
            // The low bit keeps the time from being 0, which stands for no step pending. A sum of
            // 0 becomes 1, at the cost of at most one millisecond.
            m_nNextStep = (m_clock.GetTickCount() + m_settings.nStepDelayMs) | 1;
            return;
        }
    }
    if (!IsHumanDue()) {
        m_bWaiting = 0;
    } else if (!m_bWaiting) {
        m_bWaiting = 1;
        m_nWaitStart = m_clock.GetTickCount();
    }
}

// Makes one move of the round: a discard, a claim, or settling the open card. It returns 1 when
// something moved and Advance may go on, 0 when the table has to wait or the round ended.
int CTableGame::Step()
{
    if (m_rules.GetState() & STATE_OWN_TURN) {
        const int nChair = m_rules.GetCurrentChair();
        return ActsForItself(nChair) && RobotDiscard(nChair);
    }
    if (!IsCardOpen()) {
        ZkmLog("tableserver: no card open in state 0x%x; the round waits", m_rules.GetState());
        return 0;
    }
    // The chairs decide in turn order from the card's owner on; the engine,
    // not this order, ranks their claims.
    const int nFrom = m_rules.GetLastCardChair();
    // Decide returns 0 for a pass or a claim that has to wait, and the loop goes on to the next
    // chair. On 1 the claim was applied, the card is gone, and the remaining chairs must not be
    // asked about it.
    for (int i = 0, c = nFrom; i < kChairCount; ++i, c = m_rules.GetNextChair(c))
        if (IsUndecided(c) && ActsForItself(c) && Decide(c, RobotDecision(c)))
            return 1;
    if (RetestWaiting())
        return 1;
    // A claim word still set means somebody's answer or waiting claim is open, so the next card
    // may not be drawn yet.
    for (int c = 0; c < kChairCount; ++c)
        if (m_rules.GetClaimWord(c) != 0)
            return 0;
    return SettleOpenCard();
}

// Carries out a chair's answer and returns 1 only if a claim took effect. A hu skips the
// outranking test, since the engine settles who wins; other claims are stored first, so that an
// outranked one stays behind as waiting.
int CTableGame::Decide(int nChair, const Decision& decision)
{
    if (decision.nBit <= 0) {
        Pass(nChair);
        return 0;
    }
    if (decision.nBit == OP_HU)
        return ApplyHu(nChair, decision.request);
    m_aDecisions[nChair] = decision;
    if (IsOutranked(decision.nBit, decision.request)) {
        m_aDecisions[nChair].bWaiting = 1;
        Record("wait", {nChair, decision.nBit, decision.request.nCard});
        return 0;
    }
    ApplyClaim(nChair, decision);
    return 1;
}

void CTableGame::Pass(int nChair)
{
    Record("pass", {nChair, m_rules.GetLastCard()});
    // The answer is kept as 0 rather than cleared, so IsUndecided does not ask the chair again for
    // this card. The engine is then told that the chair has given up its claims.
    m_aDecisions[nChair] = Decision();
    m_aDecisions[nChair].nBit = 0;
    m_rules.ResolveClaims(nChair, m_rules.GetLastCardChair());
}

// Asks the engine whether a stronger claim may still come. Hu does not reach the default case:
// Decide handles it earlier and it is never stored as waiting.
int CTableGame::IsOutranked(int nBit, const OperationRequest& request)
{
    switch (nBit) {
    case OP_PENG: return m_rules.IsPengOutranked(request);
    case OP_CHI: return m_rules.IsChiOutranked(request);
    case OP_GANG: return m_rules.IsGangOutranked(request);
    default: return m_rules.IsAddedGangOutranked(request);
    }
}

int CTableGame::RetestWaiting()
{
    std::vector<int> waiting;
    for (int c = 0; c < kChairCount; ++c)
        if (m_aDecisions[c].bWaiting)
            waiting.push_back(c);
    const int nFrom = m_rules.GetLastCardChair();
    // Strongest claim first, so the first one no longer outranked is the one to go on.
    std::sort(waiting.begin(), waiting.end(), [&](int a, int b) {
        return m_rules.GetClaimPriority(a, nFrom, m_aDecisions[a].nBit) >
               m_rules.GetClaimPriority(b, nFrom, m_aDecisions[b].nBit);
    });
    for (int c : waiting) {
        Decision& decision = m_aDecisions[c];
        if (IsOutranked(decision.nBit, decision.request))
            continue;
        if (ActsForItself(c)) {
            ApplyClaim(c, decision);
            return 1;
        }
        // The human's client sends its claim again on the pass notice; the
        // claims below his wait for it.
        if (!decision.bNoticed) {
            decision.bNoticed = 1;
            NotifyOne(m_aSeats[c].pOutput, GAME_NOTIFY_PASS, nullptr, 0);
        }
        return 0;
    }
    return 0;
}

int CTableGame::SettleOpenCard()
{
    const int nChair = m_rules.GetCurrentChair();
    if ((m_rules.GetState() & STATE_OPEN_OWN) && m_rules.GetLastCardChair() == nChair) {
        // A human must first ask for his own card through OnCardRequest; until then the card stays
        // open and the step reports a wait.
        if (!ActsForItself(nChair) && !m_bCardRequested)
            return 0;
        // The drawer's own 将, 兵 or extra card is settled and he goes on.
        CardGivenNotifyBody body{};
        body.nChair = nChair;
        body.nCard = m_rules.GetLastCard();
        Record("given", {nChair, body.nCard});
        Broadcast(GAME_NOTIFY_CARD_GIVEN, &body, sizeof body);
    }
    // A draw that ends the round gives 0 here, so Advance stops without planning another delayed
    // step.
    return DrawNext() && m_bRunning;
}

CTableGame::Decision CTableGame::RobotDecision(int nChair)
{
    const int nBits = m_rules.GetClaimWord(nChair);
    Decision decision;
    decision.nBit = 0;
    // The first offer in this order that the engine accepts is taken: with gang and peng both
    // offered, the gang is tried first and the peng only if its check fails. If none passes, nBit
    // stays 0, a pass.
    for (int nBit : {int(OP_HU), int(OP_GANG), int(OP_ADDED_GANG), int(OP_PENG), int(OP_CHI)}) {
        if (!(nBits & nBit))
            continue;
        const OperationRequest request = ClaimRequest(nChair, nBit);
        if (CheckClaim(nBit, request)) {
            decision.nBit = nBit;
            decision.request = request;
            return decision;
        }
        ZkmLog("tableserver: chair %d could not take its offer 0x%x", nChair, nBit);
    }
    return decision;
}

OperationRequest CTableGame::ClaimRequest(int nChair, int nBit)
{
    // Builds the request a client would send for the claim, so robots go through the same engine
    // checks as people. Fields not set below keep the values of Empty.
    OperationRequest request = OperationRequest::Empty();
    request.nChair = nChair;
    request.nOtherChair = m_rules.GetLastCardChair();
    request.nCard = m_rules.GetLastCard();
    if (nBit == OP_HU) {
        request.anCards[0] = 0;
        return request;
    }
    if (nBit == OP_CHI) {
        int anHeld[kMaxHandCards];
        const int nHeld = m_rules.GetHeldCards(nChair, anHeld, kMaxHandCards);
        ChiOptions options;
        CollectChiOptions(request.nCard, request.nOtherChair, anHeld, nHeld, options);
        // The first way to form the chi is taken. Without one the cards stay empty, and it is left
        // to CheckClaim to judge the request.
        if (options.nCount > 0) {
            request.anCards[0] = options.aOptions[0].card1;
            request.anCards[1] = options.aOptions[0].card2;
            request.nKind = options.aOptions[0].type;
        }
        return request;
    }
    int anIds[4] = {-1, -1, -1, -1};
    m_rules.GetHeldCardsOfCode(anIds, GetCardCode(request.nCard), nChair);
    std::copy(anIds, anIds + 3, request.anCards);
    // A peng takes two cards from the hand. A chair holding three of the code, ids {a, b, c}, must
    // send {a, b, -1}.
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
    // A bit that is no known claim is refused here, before ApplyClaim or Decide could take it for
    // one through their default cases.
    default: return 0;
    }
}

void CTableGame::ApplyClaim(int nChair, Decision decision)
{
    // A copy: the decisions are cleared below.
    const OperationRequest& request = decision.request;
    switch (decision.nBit) {
    case OP_PENG: m_rules.ApplyPeng(request); break;
    case OP_CHI: m_rules.ApplyChi(request); break;
    case OP_GANG: m_rules.ApplyExposedGang(request); break;
    default: m_rules.ApplyAddedGang(request); break;
    }
    ClearDecisions();
    const MELD meld = m_rules.GetTableMelds(nChair).back();
    MeldNotifyBody body{};
    body.nClaimer = nChair;
    body.nGiver = request.nOtherChair;
    // The notification carries a fourth card for the two gangs and 0 for peng and chi, whereas the
    // record line below writes card3 as the engine holds it.
    const int anCards[4] = {meld.card0, meld.card1, meld.card2,
                            decision.nBit & (OP_GANG | OP_ADDED_GANG) ? meld.card3 : 0};
    std::copy(anCards, anCards + 4, body.anCards);
    body.nMeldType = meld.type;
    Broadcast(MeldNotifyId(decision.nBit), &body, sizeof body);
    Record(ClaimName(decision.nBit), {nChair, request.nOtherChair, meld.card0, meld.card1, meld.card2, meld.card3});
    NotifyHand(nChair);
}

int CTableGame::ApplyHu(int nChair, const OperationRequest& request)
{
    const int nFrom = m_rules.GetLastCardChair();
    if (m_rules.ApplyHu(request) <= 0) {
        ZkmLog("tableserver: hu of chair %d refused by the engine", nChair);
        // A refused hu becomes a pass; left undecided, the chair would hold up the card or try the
        // same hu at every step.
        Pass(nChair);
        return 0;
    }
    // The engine picks the winner among the chairs that can win on the card.
    const int nWinner = m_rules.GetWinner();
    m_rules.SetWinFlags(nWinner);
    Record("hu", {nWinner, nFrom, request.nCard});
    FinishRound();
    return 1;
}

int CTableGame::Discard(int nChair, const OperationRequest& request)
{
    // The check comes first because PlayCards changes the engine's state. A refusal by either
    // leaves nothing recorded or sent.
    if (!m_rules.CheckDiscardRequest(request) || m_rules.PlayCards(nChair, request.anCardList) != 1)
        return 0;
    Record("discard", {nChair, m_rules.GetLastCard()});
    // Runs after the discard line, since it writes the offers line that belongs to that discard.
    NotifyOperations(GAME_NOTIFY_CARD_DISCARDED, nChair, m_rules.GetLastCard());
    NotifyHand(nChair);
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
    // A negative result means no card could be drawn: the round ends without a winner. That still
    // counts as a move, hence the 1.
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
    // The engine leaves the level entries past the table's chairs unset; on
    // the wire they are zero, so a round's result is the same every time.
    std::fill(bytes.begin() + offsetof(RoundResult, anLevel) + 4 * kChairCount,
              bytes.begin() + offsetof(RoundResult, aszTitle), uint8_t(0));
    RoundResult result;
    // The scores come from the engine's bytes read back as a client would read them. If that fails
    // they stay unchanged, but the round is still closed and the result sent.
    if (ReadRoundResult(bytes.data(), bytes.size(), result)) {
        const int bWin = result.nWinnerCount > 0;
        Record((std::string("result ") + (bWin ? "win" : "draw") + " winner " +
                std::to_string(bWin ? result.nWinner : -1) + " deltas")
                   .c_str(),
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
    // Everybody has to press start again before the next round.
    for (Seat& seat : m_aSeats)
        seat.bReady = 0;
    Broadcast(GAME_NOTIFY_RESULT, bytes.data(), bytes.size());
    NotifyScores();
}

// Forgets the answers to one open card. Runs when a card is opened or claimed and when a round
// starts or ends.
void CTableGame::ClearDecisions()
{
    // A card request counts for the open card alone.
    m_bCardRequested = 0;
    std::fill(std::begin(m_aDecisions), std::end(m_aDecisions), Decision());
}

// --- the humans' operations -------------------------------------------------------------

uint32_t CTableGame::OnDiscard(int nChair, const OperationRequest& request)
{
    return static_cast<uint32_t>(Journaled(TableEntry::Of(ENTRY_DISCARD, nChair, 0, request), [&]() -> int {
        // The order matters: Discard plays the card, so the turn and the request's own chair are
        // tested before it. A request naming another chair is refused.
        if (!MustDiscard(nChair) || request.nChair != nChair || !Discard(nChair, request)) {
            ZkmLog("tableserver: discard refused");
            return REPLY_FAILED;
        }
        Advance();
        return REPLY_SUCCESS;
    }));
}

uint32_t CTableGame::OnClaim(int nChair, int nBit, const OperationRequest& request)
{
    return static_cast<uint32_t>(Journaled(TableEntry::Of(ENTRY_CLAIM, nChair, nBit, request), [&]() -> int {
        // The refusal code depends on the claim: 0 for a hu, REPLY_FAILED for the others.
        const uint32_t nRefused = nBit == OP_HU ? 0u : uint32_t(REPLY_FAILED);
        const Decision& current = m_aDecisions[nChair];
        // A waiting claim has already been decided, so IsUndecided is false for it. This lets the
        // same claim in a second time, but not a switch to a different one.
        const int bAgain = current.bWaiting && current.nBit == nBit;
        if ((!IsUndecided(nChair) && !bAgain) || request.nChair != nChair || !CheckClaim(nBit, request)) {
            ZkmLog("tableserver: %s request refused", ClaimName(nBit));
            return nRefused;
        }
        Decision decision;
        decision.nBit = nBit;
        decision.request = request;
        if (bAgain) {
            // Sent again on the pass notice: goes on unless outranked anew.
            if (IsOutranked(nBit, request)) {
                // With the notice withdrawn, RetestWaiting sends a new one when the claim's turn
                // comes again.
                m_aDecisions[nChair].bNoticed = 0;
                return REPLY_CLAIM_ACCEPTED;
            }
            ApplyClaim(nChair, decision);
        } else {
            Decide(nChair, decision);
        }
        Advance();
        return nBit == OP_HU ? REPLY_SUCCESS : REPLY_CLAIM_ACCEPTED;
    }));
}

int CTableGame::OnPass(int nChair, const OperationRequest& request)
{
    return Journaled(TableEntry::Of(ENTRY_PASS, nChair, 0, request), [&]() -> int {
        // The card must be the one open now, so a pass that arrives late for an earlier card does
        // not give up an offer on the next. Offers without OP_PASS cannot be declined this way.
        if (!IsUndecided(nChair) || request.nCard != m_rules.GetLastCard() ||
            !(m_rules.GetPassWord(nChair) & OP_PASS)) {
            ZkmLog("tableserver: pass refused");
            return 0;
        }
        Pass(nChair);
        Advance();
        return 1;
    });
}

uint32_t CTableGame::OnWindowOver(int nChair)
{
    // A report from any human's client settles the open card for all the humans, not just for the
    // sender.
    return static_cast<uint32_t>(Journaled(TableEntry::Of(ENTRY_WINDOW_OVER, nChair), [&]() -> int {
        if (!m_aSeats[nChair].bHuman)
            return REPLY_FAILED;
        // Whoever has not answered passes; an offer that may not be passed is
        // taken as a robot would take it.
        for (int c = 0; c < kChairCount; ++c)
            if (m_aSeats[c].bHuman && IsUndecided(c) && (m_rules.GetPassWord(c) & OP_PASS))
                Pass(c);
        // Stops at the first claim that takes effect, because the other offers were for a card
        // that is now gone.
        for (int c = 0; c < kChairCount; ++c)
            if (m_aSeats[c].bHuman && IsUndecided(c) && Decide(c, RobotDecision(c)))
                break;
        Advance();
        return REPLY_SUCCESS;
    }));
}

uint32_t CTableGame::OnCardRequest(int nChair, int nCard)
{
    return static_cast<uint32_t>(Journaled(TableEntry::Of(ENTRY_CARD, nChair, nCard), [&]() -> int {
        if (!IsCardRequestDue(nChair) || nCard != m_rules.GetLastCard()) {
            ZkmLog("tableserver: card request refused");
            return REPLY_FAILED;
        }
        m_bCardRequested = 1;
        // Asking for the card gives up any claim on it. The request flag survives, as Pass resets
        // only the chair's decision, and SettleOpenCard finds it when Advance runs.
        if (IsUndecided(nChair))
            Pass(nChair);
        Advance();
        return REPLY_CLAIM_ACCEPTED;
    }));
}

void CTableGame::OnTick()
{
    Journaled(TableEntry::Of(ENTRY_TICK), [&]() -> int {
        // While a delayed step is pending no timeout is looked at; Advance returns at once if the
        // step is not due.
        if (m_nNextStep != 0) {
            Advance();
            return 0;
        }
        // A waiting robot claim goes on once the engine's window has closed.
        if (m_bRunning && std::any_of(std::begin(m_aDecisions), std::end(m_aDecisions),
                                      [](const Decision& d) { return d.bWaiting != 0; }))
            Advance();
        // The unsigned difference holds across a wrap of the counter: from 0xFFFFFFF0 to 0x10 is
        // 32 milliseconds.
        if (!m_bWaiting || m_clock.GetTickCount() - m_nWaitStart < m_settings.nHumanTimeoutMs)
            return 0;
        ZkmLog("tableserver: the humans' decisions timed out; their robots act");
        m_bWaiting = 0;
        // In force for this Advance only. A step that succeeds clears it at once, so one timeout
        // covers one step and the next decision gets a full wait of its own.
        m_bTimedOut = 1;
        Advance();
        m_bTimedOut = 0;
        return 0;
    });
}

// --- requests between the people at the table ----------------------------------------------

int CTableGame::OnSeeCardsRequest(ITableOutput* pOutput)
{
    Watcher* pWatcher = FindWatcher(pOutput);
    if (!pWatcher || !m_bRunning)
        return 0;
    const int nChair = pWatcher->nChair;
    // Set before the answer, since OnSeeCardsAnswer accepts one only for a watcher who has asked.
    // A robot's chair agrees on the spot.
    pWatcher->bAsked = 1;
    Record("see-cards", {nChair, pWatcher->nUserId});
    if (!m_aSeats[nChair].bHuman)
        return OnSeeCardsAnswer(nChair, pWatcher->nUserId, 1);
    const UserNotice notice{pWatcher->nUserId};
    NotifyOne(m_aSeats[nChair].pOutput, GAME_NOTIFY_SEE_CARDS_ASKED, &notice, sizeof notice);
    return 1;
}

int CTableGame::OnSeeCardsAnswer(int nChair, int nAskerId, int bAllow)
{
    for (Watcher& watcher : m_watchers) {
        // Clearing bAsked below makes each request good for one answer; a second or unasked one
        // finds no match and returns 0.
        if (watcher.nChair != nChair || watcher.nUserId != nAskerId || !watcher.bAsked)
            continue;
        watcher.bAsked = 0;
        watcher.bAllowed = bAllow ? 1 : 0;
        Record("see-cards-answer", {nChair, nAskerId, watcher.bAllowed});
        const AnswerBody answer{HeadOf(nChair), nAskerId, watcher.bAllowed, {}};
        NotifyOne(watcher.pOutput, GAME_NOTIFY_SEE_CARDS_ANSWER, &answer, sizeof answer);
        // The watcher's start record came without the hand, so he gets it now instead of at the
        // next change.
        if (watcher.bAllowed && m_bRunning) {
            OwnHandNotifyBody body{};
            body.nChair = nChair;
            body.nCardCount = m_rules.GetHeldCards(nChair, body.anCards, 21);
            NotifyOne(watcher.pOutput, GAME_NOTIFY_OWN_HAND, &body,
                      offsetof(OwnHandNotifyBody, anCards) + 4 * body.nCardCount);
        }
        return 1;
    }
    return 0;
}

int CTableGame::OnExitRequest(int nChair, const char* pszReason)
{
    return Journaled(TableEntry::Of(ENTRY_EXIT, nChair), [&]() -> int {
        if (!m_bRunning || !m_aSeats[nChair].bHuman)
            return 0;
        const int nUserId = m_aSeats[nChair].nUserId;
        // The id is listed once however often he asks, though each request is recorded and sent to
        // the others again.
        if (std::find(m_exitRequests.begin(), m_exitRequests.end(), nUserId) == m_exitRequests.end())
            m_exitRequests.push_back(nUserId);
        Record("exit-request", {nChair, nUserId});
        ExitRequestBody body{};
        body.head = HeadOf(nChair);
        // One byte less than the array is copied into a zeroed body, so a long reason is cut and
        // still ends in NUL.
        std::strncpy(body.szReason, pszReason, sizeof body.szReason - 1);
        for (int c = 0; c < kChairCount; ++c)
            if (c != nChair)
                NotifyOne(m_aSeats[c].pOutput, GAME_NOTIFY_EXIT_REQUEST, &body, sizeof body);
        // The robots let him go.
        for (int c = 0; c < kChairCount; ++c)
            if (!m_aSeats[c].bHuman)
                OnExitAnswer(c, nUserId, 1);
        return 1;
    });
}

int CTableGame::OnExitAnswer(int nChair, int nRequesterId, int bAgree)
{
    return Journaled(TableEntry::Of(ENTRY_EXIT_ANSWER, nChair, nRequesterId, bAgree ? 1 : 0), [&]() -> int {
        const auto it = std::find(m_exitRequests.begin(), m_exitRequests.end(), nRequesterId);
        // An answer needs a request made in this round, as StartRound empties the list, and nobody
        // can answer his own.
        if (it == m_exitRequests.end() || GetUserId(nChair) == nRequesterId)
            return 0;
        Record("exit-answer", {nChair, nRequesterId, bAgree ? 1 : 0});
        const AnswerBody answer{HeadOf(nChair), nRequesterId, bAgree ? 1 : 0, {}};
        // The last argument keeps the watchers out: the answer goes to the chairs alone.
        Broadcast(GAME_NOTIFY_EXIT_REPLY, &answer, sizeof answer, 0);
        return 1;
    });
}
