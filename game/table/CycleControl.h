#pragma once
// CCycleControl: a widget with a list of child controls and a current one.
// A child's message 33 makes it current (notice 27 to the parent, the child's
// control disabled); message 34 moves on to the next (notice 28).

#include "engine/Control.h"

#include <vector>

enum CycleMessage : int {
    CYCLE_MSG_SELECT = 33,
    CYCLE_MSG_ADVANCE = 34,
    CYCLE_NOTE_SELECTED = 27,
    CYCLE_NOTE_ADVANCED = 28,
};

class CCycleControl : public CControl
{
public:
    CCycleControl() { m_children.reserve(10); }
    int OnMessage(MessageRecord* pRecord) override;
    // The child becomes a child control (z = own z + 2) and joins the list; 0 when refused.
    virtual int AddCycleChild(CControl* pChild);
    virtual void OnCycleChanged() {}
    // The child leaves the list (not the control tree).
    void RemoveCycleChild(UINT nControlId);

    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    UINT GetChildId(int n) const { return m_children[n]; }
    int GetCurrent() const { return m_nCurrent; }

protected:
    std::vector<UINT> m_children;
    int m_nCurrent = 0;
};
