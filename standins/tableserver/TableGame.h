// CTableGame: one table of the four-colour game run by the rules engine. The
// chairs that humans took are theirs for the table's life (a human who drops
// out finds his chair again when he enters again); robots play the others.
// Watchers follow one chair each and see its cards once that chair allows it.
//
// The table answers the humans' operations and moves the round on by itself
// whenever no decision of a human is due: robots decide at once (hu, gang,
// peng, chi when offered, else pass; they discard the engine's own choice).
// Claims go through the engine: each is checked, tested for being outranked
// (and then waits, the engine's claim window bounding the wait), applied
// once nothing outranks it; a pass resolves the chair's offers. A human whose
// claim waited hears the pass notice when it may go on and sends it again.
// When every offer is settled the chair to act draws; a human whose own 将,
// 兵 or extra card lies open asks for the next card himself. A human's due
// decision is taken for him once it has waited too long. Notifications go
// to the chairs' outputs and the watchers as they happen; the round record
// receives every step.
//
// Every call that changes the table (the players' seats, starts and
// operations, and the timer) goes into the table's history with the
// table's time of the call (TableJournal.h); Replay plays a saved history
// on a new table, which then equals the table that saved it.
#pragma once

#include "framework/FrameworkProtocol.h"
#include "rules/FourColorRules.h"
#include "rules/RandomSource.h"
#include "rules/RulesClock.h"
#include "standins/tableserver/RoundRecord.h"
#include "standins/tableserver/TableClock.h"
#include "standins/tableserver/TableJournal.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ITableOutput {
public:
    virtual ~ITableOutput() = default;
    virtual void OnTableNotify(uint32_t nId, const std::vector<uint8_t>& body) = 0;
};

struct TableSettings {
    int nRobots = 3;                    // chairs robots fill; a round waits for humans in the others
    uint64_t nSeed = 1;                 // round n is dealt from seed + n - 1
    uint32_t nHumanTimeoutMs = 30000;   // then a human's decision is taken for him
    uint32_t nStepDelayMs = 0;          // pause after each step, so a person can follow
    std::string deckFile;               // the engine's prepared-deal file, or empty
    int nRoomId = 0;
    int nTableNo = 0;
};

// What SeatHuman did.
enum SeatResult { SEAT_REFUSED = 0, SEAT_TAKEN = 1, SEAT_RETAKEN = 2 };

class CTableGame : private CRulesLog {
public:
    // The record and clock must outlive the table.
    CTableGame(const TableSettings& settings, CRoundRecord* pRecord, CRulesClock* pClock);
    CTableGame(const CTableGame&) = delete;
    CTableGame& operator=(const CTableGame&) = delete;

    // --- who sits and watches ----------------------------------------------------
    // A human takes the chair, or takes it again (the same user). Refused when
    // another user holds it or every human chair is taken.
    SeatResult SeatHuman(int nChair, int nUserId, ITableOutput* pOutput);
    // The chair's connection is gone; with bLeave and no round running the
    // chair is free again.
    void DropHuman(int nChair, ITableOutput* pOutput, int bLeave);
    // bAllowed: the watcher sees the chair's cards without asking.
    void AddWatcher(ITableOutput* pOutput, int nUserId, int nChair, int bAllowed = 0);
    void RemoveWatcher(ITableOutput* pOutput);
    // 1 when pOutput is the chair's (or, bWatcher, a watcher of the chair).
    int IsConnected(int nChair, const ITableOutput* pOutput, int bWatcher) const;

    int IsRoundRunning() const { return m_bRunning; }
    int GetRound() const { return m_nRound; }
    int GetBanker() const { return m_rules.GetBanker(); }
    int IsHuman(int nChair) const { return m_aSeats[nChair].bHuman; }
    int GetUserId(int nChair) const;
    int GetScore(int nChair) const { return m_anScore[nChair]; }
    int GetSilver(int nChair) const { return m_rules.GetStakeTotal(nChair); }
    // The start record of the running round as the chair sees it.
    std::vector<uint8_t> StartInfoFor(int nChair, int bNoHand);

    // The human of the chair pressed start; the round is dealt once every
    // human chair is taken and ready.
    void OnStart(int nChair);
    // Deals a new round. 1, or 0 when a round runs or the engine refused.
    int StartRound();

    // --- operations of a human chair; each returns the reply code ------------------
    uint32_t OnDiscard(int nChair, const OperationRequest& request);
    // nBit: OP_PENG, OP_CHI, OP_GANG, OP_ADDED_GANG or OP_HU.
    uint32_t OnClaim(int nChair, int nBit, const OperationRequest& request);
    // 1 when the pass was taken.
    int OnPass(int nChair, const OperationRequest& request);
    // The claims window ran out at the chair's client: undecided humans pass.
    uint32_t OnWindowOver(int nChair);
    // The chair, whose own card nCard is open, asks for the next one.
    uint32_t OnCardRequest(int nChair, int nCard);

    // --- requests between the people at the table ---------------------------------
    // A watcher asks the chair he watches to show him its cards. 1 when asked.
    int OnSeeCardsRequest(ITableOutput* pWatcher);
    // The chair answers the watcher nAskerId. 1 when such a watcher asked.
    int OnSeeCardsAnswer(int nChair, int nAskerId, int bAllow);
    // The chair asks the others to let him leave the running round.
    int OnExitRequest(int nChair, const char* pszReason);
    // The chair answers the exit request of nRequesterId.
    int OnExitAnswer(int nChair, int nRequesterId, int bAgree);
    // Chat and calls go to everyone at the table.
    void Relay(uint32_t nId, const void* pData, size_t n) { Broadcast(nId, pData, n); }
    // The online list: one int per chair, 1 while someone plays it.
    std::vector<int> OnlineList() const;

    // Runs a delayed step; takes the humans' due decisions for them once they
    // have waited too long.
    void OnTick();

    // --- history -------------------------------------------------------------------------
    const TableSettings& GetSettings() const { return m_settings; }
    const std::vector<TableEntry>& GetJournal() const { return m_journal; }
    // A digest of everything the table holds but its connections: equal
    // digests, equal tables.
    uint32_t GetDigest();
    // Plays the entries of a saved history on this new table, nobody
    // connected and nothing recorded or sent, then lets its time go on from
    // the last entry's. 1 when every entry changed the table as it did when
    // it was saved; 0 when the table was not new or the history does not
    // play back.
    int Replay(const std::vector<TableEntry>& entries);

private:
    struct Seat {
        int bHuman = 0;
        int nUserId = 0;
        int bReady = 0;
        ITableOutput* pOutput = nullptr;   // null while the human is away
    };
    struct Watcher {
        ITableOutput* pOutput;
        int nUserId;
        int nChair;
        int bAsked;
        int bAllowed;
    };
    struct Decision {
        int nBit = -1;          // -1 undecided, 0 passed, else the claim's bit
        int bWaiting = 0;       // the engine found the claim outranked
        int bNoticed = 0;       // its human heard it may go on
        OperationRequest request = OperationRequest::Empty();
    };

    void WriteLine(const char* pszText) override;
    // Runs the call with the table's time held; the entry joins the history
    // when the call changed the table. Calls made from within another call
    // are part of it.
    template <class Run>
    int Journaled(TableEntry entry, Run run);
    // The table's state as numbers, to tell whether a call changed it.
    std::vector<uint32_t> Fingerprint();
    void Record(const char* pszWords, const std::vector<int>& numbers);

    // --- notifications -----------------------------------------------------------
    void Broadcast(uint32_t nId, const void* pData, size_t n, int bWatchers = 1);
    // To the chair's human and the watchers that see its cards.
    void NotifyChairView(int nChair, uint32_t nId, const void* pData, size_t n);
    void NotifyOne(ITableOutput* pOutput, uint32_t nId, const void* pData, size_t n);
    void NotifyStart();
    void NotifyHand(int nChair);
    void NotifyScores();
    void NotifyOperations(uint32_t nId, int nChair, int nCard);
    void NotifyPresence(int nChair, int nKind);
    RequestHead HeadOf(int nChair) const;

    // --- the round -----------------------------------------------------------------
    int IsCardOpen();
    int ActsForItself(int nChair) const { return !m_aSeats[nChair].bHuman || m_bTimedOut; }
    int IsUndecided(int nChair);
    int MustDiscard(int nChair);
    int IsCardRequestDue(int nChair);
    int IsHumanDue();
    // Runs steps until a decision of a human is due, the round ends or,
    // with a step delay, after one step (OnTick goes on).
    void Advance();
    // One step: a robot's discard, the robots' decisions, a waiting claim
    // applied, or the open card settled. 1 when the card or turn moved on.
    int Step();
    // Takes the chair's decision for the open card: 1 when the card was
    // claimed (or the round won).
    int Decide(int nChair, const Decision& decision);
    void Pass(int nChair);
    int IsOutranked(int nBit, const OperationRequest& request);
    // Waiting claims best first: applies the first the engine lets go on
    // (its human is told instead). 1 when a claim was applied.
    int RetestWaiting();
    int SettleOpenCard();
    Decision RobotDecision(int nChair);
    OperationRequest ClaimRequest(int nChair, int nBit);
    int CheckClaim(int nBit, const OperationRequest& request);
    void ApplyClaim(int nChair, Decision decision);
    int ApplyHu(int nChair, const OperationRequest& request);
    int Discard(int nChair, const OperationRequest& request);
    int RobotDiscard(int nChair);
    int DrawNext();
    void FinishRound();
    void ClearDecisions();
    // The operation bits of every chair for the open card, recorded when any.
    std::vector<int> RecordOffers();
    Watcher* FindWatcher(ITableOutput* pOutput);

    TableSettings m_settings;
    CRoundRecord* m_pRecord;
    CTableClock m_clock;
    std::unique_ptr<CSeededRandom> m_pRandom;
    CFourColorRules m_rules;
    Seat m_aSeats[kChairCount];
    std::vector<Watcher> m_watchers;
    int m_anScore[kChairCount];
    Decision m_aDecisions[kChairCount];
    std::vector<int> m_exitRequests;    // user ids that asked to leave this round
    int m_bRunning;
    int m_nRound;
    int m_bCardRequested;   // the drawer of the open card asked for the next one
    int m_bTimedOut;        // the humans' due decisions are being taken for them
    int m_bWaiting;         // a decision of a human is due
    uint32_t m_nWaitStart;  // since then
    uint32_t m_nNextStep;   // when the next step may run, 0 at once
    std::vector<TableEntry> m_journal;
    int m_nRecordLines;     // lines this table gave the record, written or not
    int m_bInCall;          // a journaled call runs
    int m_bReplaying;       // entries of a saved history are played
    uint32_t m_nReplayTick; // the time of the entry played
};
