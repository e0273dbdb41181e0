/*
 * Keeps an ordered list of child control ids and the index of the current one. Messages move the
 * index and tell the parent before OnCycleChanged runs, so a derived class acts after the notice.
 * Adding and removing children keep the list free of duplicates and the index inside it.
 */
#include "game/table/CycleControl.h"

#include "engine/ControlRecord.h"
#include "engine/Entity.h"
#include "engine/GameWorld.h"

#include <algorithm>

int CCycleControl::OnMessage(MessageRecord* pRecord)
{
    switch (pRecord->m_nMessage) {
    case CYCLE_MSG_SELECT: {
        auto* pChild = static_cast<CControlRecord*>(pRecord->m_pData);
        // A null child takes the same way out as one that is not in the list.
        auto it = pChild ? std::find(m_children.begin(), m_children.end(), pChild->m_nControlId) : m_children.end();
        if (it == m_children.end())
            return 0;
        m_nCurrent = static_cast<int>(it - m_children.begin());
        SendToParent(CYCLE_NOTE_SELECTED, nullptr);
        pChild->Enable(0);
        OnCycleChanged();
        return 0;
    }
    case CYCLE_MSG_ADVANCE:
        if (!m_children.empty()) {
            // Wraps at the end: with three children, 2 is followed by 0.
            m_nCurrent = (m_nCurrent + 1) % GetChildCount();
            SendToParent(CYCLE_NOTE_ADVANCED, nullptr);
            OnCycleChanged();
        }
        return 1;
    default:
        return 1;
    }
}

int CCycleControl::AddCycleChild(CControl* pChild)
{
    if (!m_pWorld || !pChild || !m_pWorld->AddChildControl(m_pControl, pChild->GetControlRecord()))
        return 0;
    if (CEntity* pOwn = GetEntity())
        pChild->SetZ(pOwn->GetZ() + 2);
    if (std::find(m_children.begin(), m_children.end(), pChild->GetControlId()) == m_children.end())
        m_children.push_back(pChild->GetControlId());
    return 1;
}

void CCycleControl::RemoveCycleChild(UINT nControlId)
{
    auto it = std::find(m_children.begin(), m_children.end(), nControlId);
    if (it == m_children.end())
        return;
    const int nIndex = static_cast<int>(it - m_children.begin());
    m_children.erase(it);
    // Keeps the same child current: with current 3, removing index 1 gives 2. If the current child
    // itself goes, its successor takes over, or the one before it at the list's end; an emptied
    // list gives 0.
    if (m_nCurrent > nIndex || m_nCurrent >= GetChildCount())
        m_nCurrent = m_nCurrent > 0 ? m_nCurrent - 1 : 0;
}
