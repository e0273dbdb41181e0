#pragma once
// Tick source of the rules chain: every stamp, claim window and turn clock
// reads it, so tests can drive time by hand.

#include <cstdint>

class CRulesClock
{
public:
    virtual ~CRulesClock() = default;
    // Milliseconds since an arbitrary start, wrapping like a 32-bit tick count.
    virtual uint32_t GetTickCount() = 0;
};

// Monotonic clock of the running process.
class CSteadyRulesClock : public CRulesClock
{
public:
    uint32_t GetTickCount() override;
};

// Clock the caller moves by hand (tests, replays).
class CManualRulesClock : public CRulesClock
{
public:
    explicit CManualRulesClock(uint32_t nStart = 1000) : m_nNow(nStart) {}
    uint32_t GetTickCount() override { return m_nNow; }
    void Advance(uint32_t nMilliseconds) { m_nNow += nMilliseconds; }

private:
    uint32_t m_nNow;
};
