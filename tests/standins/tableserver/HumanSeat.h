// A human chair of the table server's tests, played over a test client: takes
// hu, gang and peng when offered, passes anything else, discards its first
// plain card, asks for the next card after its own 将, 兵 or extra card, and
// claims again on the pass notice. With bStall it does nothing and lets the
// server's time-out act for it.
#pragma once

#include "TestClient.h"

#include "framework/FrameworkProtocol.h"
#include "game/GameProtocol.h"
#include "rules/RulesClock.h"

#include <cstdint>
#include <vector>

class CHumanSeat {
public:
    // bWindowOver: every other pass is the claims window running out rather
    // than the pass button (leave it off with other humans at the table: the
    // window running out passes them too).
    CHumanSeat(CTestClient& client, CManualRulesClock& clock, const RequestHead& head, bool bStall,
               bool bWindowOver = true);

    // Presses start and plays to the round's result. Returns the ids of the
    // notifications in order; the result body in *pResult.
    std::vector<uint32_t> PlayRound(std::vector<uint8_t>* pResult);
    void PressStart();
    // Takes the notifications that came; 1 once the scores after the result came.
    int Poll();
    void Pump() { m_client.Pump(); }
    // Takes up a running round from the start record an enter gave.
    void Restore(const std::vector<uint8_t>& startInfo) { Take({GAME_NOTIFY_START, startInfo}); }

    int m_nDecisions = 0;
    std::vector<uint32_t> m_ids;        // every notification taken, in order
    std::vector<uint8_t> m_result;      // the last 211080 body
    std::vector<uint8_t> m_scores;      // the last 211030 body

private:
    void Take(const TestNotification& note);
    void Decide(int nOperation);
    void Pass();
    void Discard();
    void Claim(uint32_t nRequest, const std::vector<uint8_t>& body);

    CTestClient& m_client;
    CManualRulesClock& m_clock;
    RequestHead m_head;
    bool m_bStall;
    bool m_bWindowOver;
    std::vector<int> m_hand;
    int m_nCard = -1;
    int m_nOwner = -1;
    bool m_bMustDiscard = false;
    int m_nPasses = 0;
    uint32_t m_nLastClaim = 0;          // sent again on the pass notice
    std::vector<uint8_t> m_lastClaim;
};

// Plays the seats together until each has seen its round's scores: 1, or 0
// when the round stalled.
int PlayTogether(const std::vector<CHumanSeat*>& seats, CManualRulesClock& clock);
