// CTableClock: a table's own time, read from the server's clock. While the
// table handles one call the time is held, so every stamp and window of the
// call reads one value and a replay of the call reads the same one. A
// restored table's time goes on from where its history ended, however long
// the server was down.
#pragma once

#include "rules/RulesClock.h"

class CTableClock : public CRulesClock {
public:
    // The base clock must outlive the table's.
    explicit CTableClock(CRulesClock* pBase) : m_pBase(pBase) {}

    uint32_t GetTickCount() override { return m_bHeld ? m_nHeld : Now(); }
    // The running time, held or not.
    uint32_t Now() { return m_pBase->GetTickCount() + m_nOffset; }
    void Hold(uint32_t nTick)
    {
        m_nHeld = nTick;
        m_bHeld = 1;
    }
    void Release() { m_bHeld = 0; }
    // From now on the running time starts at nTick.
    void ContinueFrom(uint32_t nTick) { m_nOffset = nTick - m_pBase->GetTickCount(); }

private:
    CRulesClock* m_pBase;
    uint32_t m_nOffset = 0;
    uint32_t m_nHeld = 0;
    int m_bHeld = 0;
};
