// CTableGame: one table of the four-colour game run by the rules engine, with
// one human chair and robot players in the other three.
//
// The table answers the human's operations and moves the round on by itself
// whenever no decision of the human is due: robots decide at once (hu when
// offered, a claim they may not pass, otherwise pass; they discard the
// engine's own choice), claims are settled by the engine's priorities once
// every chair with an offer has decided, and when all passed the chair to act
// draws. Notifications for the human go to ITableOutput as they happen; the
// round record receives every step.
#pragma once

#include "rules/FourColorRules.h"
#include "rules/RandomSource.h"
#include "rules/RulesClock.h"
#include "standins/tableserver/RoundRecord.h"

#include <cstdint>
#include <memory>
#include <vector>

class ITableOutput {
public:
    virtual ~ITableOutput() = default;
    virtual void OnTableNotify(uint32_t nId, const std::vector<uint8_t>& body) = 0;
};

struct TableSettings {
    int nHumanChair = 0;
    int nHumanUserId = 0;
    uint64_t nSeed = 1;                 // round n is dealt from seed + n - 1
    uint32_t nHumanTimeoutMs = 30000;   // then the human's decision is taken for him
    uint32_t nStepDelayMs = 0;          // pause after each robot step, so a person can follow
};

class CTableGame : private CRulesLog {
public:
    // The record and clock must outlive the table. Notifications are dropped
    // while no output is set.
    CTableGame(const TableSettings& settings, CRoundRecord* pRecord, CRulesClock* pClock);
    CTableGame(const CTableGame&) = delete;
    CTableGame& operator=(const CTableGame&) = delete;

    // The session of the human's connection (null while he is away).
    void SetOutput(ITableOutput* pOutput) { m_pOutput = pOutput; }
    ITableOutput* GetOutput() const { return m_pOutput; }
    int IsRoundRunning() const { return m_bRunning; }
    int GetUserId(int nChair) const { return m_anUserId[nChair]; }
    int GetScore(int nChair) const { return m_anScore[nChair]; }
    int GetSilver(int nChair) const { return m_rules.GetStakeTotal(nChair); }
    // The start record of the running round as the chair sees it.
    std::vector<uint8_t> StartInfoFor(int nChair);

    // Deals a new round (the human pressed start). 1, or 0 when a round runs
    // or the engine refused.
    int StartRound();

    // The human's operations, checked by the engine; each returns the reply
    // code (game/GameProtocol.h). The request's chair is the human's.
    uint32_t OnDiscard(const OperationRequest& request);
    // nBit: OP_PENG, OP_CHI, OP_GANG, OP_ADDED_GANG or OP_HU.
    uint32_t OnClaim(int nBit, const OperationRequest& request);
    // 1 when the pass was taken.
    int OnPass(const OperationRequest& request);
    // The claims window ran out at the client: the human passes.
    uint32_t OnWindowOver();
    // The human, whose own card is open, asks for the next one.
    uint32_t OnCardRequest(const OperationRequest& request);
    // Runs a delayed step; takes the human's due decision for him once it has
    // waited too long.
    void OnTick();

private:
    struct Decision {
        int nBit = -1;  // -1 undecided, 0 pass, else the claim's bit
        OperationRequest request = OperationRequest::Empty();
    };

    void WriteLine(const char* pszText) override;
    void Notify(uint32_t nId, const void* pData, size_t n);
    void Record(const char* pszWords, const std::vector<int>& numbers);

    int IsCardOpen();
    int IsHumanUndecided();
    int HumanMustDiscard();
    // Runs steps until a decision of the human is due, the round ends or,
    // with a step delay, after one step (OnTick goes on).
    void Advance();
    // One step: a robot's discard or the settling of the open card. 1 when
    // something happened.
    int Step();
    // 1 when the round goes on after the open card was settled.
    int SettleOpenCard();
    Decision RobotDecision(int nChair);
    OperationRequest ClaimRequest(int nChair, int nBit);
    int CheckClaim(int nBit, const OperationRequest& request);
    void ApplyClaim(int nChair, const Decision& decision);
    int Discard(int nChair, const OperationRequest& request);
    int RobotDiscard(int nChair);
    int DrawNext();
    void FinishRound();
    void ClearDecisions();
    void NotifyOperations(uint32_t nId, int nChair, int nCard);
    void NotifyOwnHand();
    // The operation bits of every chair for the open card, recorded when any.
    std::vector<int> RecordOffers();

    TableSettings m_settings;
    ITableOutput* m_pOutput;
    CRoundRecord* m_pRecord;
    CRulesClock* m_pClock;
    std::unique_ptr<CSeededRandom> m_pRandom;
    CFourColorRules m_rules;
    int m_anUserId[kChairCount];
    int m_anScore[kChairCount];
    Decision m_aDecisions[kChairCount];
    int m_bRunning;
    int m_nRound;
    int m_bWaiting;         // a decision of the human is due
    uint32_t m_nWaitStart;  // since then
    uint32_t m_nNextStep;   // when the next step may run, 0 at once
};
