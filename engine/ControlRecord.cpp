/*
 * Maps input events to messages and keeps the bound entity's hit test in step with that table.
 * SetHandler fills the entries and GetHandler reads them, finding nothing while the record is
 * disabled. SendToWidget, which Enable uses, bypasses the table and reaches the widget's OnMessage
 * through DeliverToWidget.
 */
#include "engine/ControlRecord.h"

#include "engine/Entity.h"
#include "engine/WorldObject.h"

namespace {
const int kClickEvent = 8;   // input event code of a click
}

int CControlRecord::SetHandler(int nEvent, int nMessage, UINT nTarget, void* pData)
{
    if (nEvent < 0 || nEvent >= CONTROL_HANDLER_COUNT)
        return 0;
    // The parentheses zero the new table, so an entry never set holds message 0, which counts as
    // empty.
    if (!m_pHandlers)
        m_pHandlers.reset(new MessageRecord[CONTROL_HANDLER_COUNT]());
    MessageRecord& entry = m_pHandlers[nEvent];
    const int nPrevious = entry.m_nMessage;
    entry = { nMessage, pData, nTarget };
    if (m_pEntity) {
        // An event other than 0 turns the hit test on even when its message is 0. Clearing event 8
        // therefore leaves it on until a call with event 0 and message 0 finds the table empty.
        if (nEvent != 0 && !m_pEntity->GetHitTest())
            m_pEntity->SetHitTest(1);
        else if (nEvent == 0 && !HasAnyHandler())
            m_pEntity->SetHitTest(0);
    }
    return nPrevious;
}

int CControlRecord::SetSystemHandler(int nEvent, int nBase, UINT nTarget, void* pData)
{
    return SetHandler(nEvent, nEvent + nBase, nTarget, pData);
}

MessageRecord* CControlRecord::GetHandler(int nEvent)
{
    if (!m_bEnabled || !m_pHandlers || nEvent < 0 || nEvent >= CONTROL_HANDLER_COUNT)
        return nullptr;
    MessageRecord* pEntry = &m_pHandlers[nEvent];
    return pEntry->m_nMessage != 0 ? pEntry : nullptr;
}

int CControlRecord::HasAnyHandler() const
{
    if (!m_pHandlers)
        return 0;
    for (int i = 0; i < CONTROL_HANDLER_COUNT; ++i)
        if (m_pHandlers[i].m_nMessage != 0)
            return 1;
    return 0;
}

int CControlRecord::IsHitTestOn() const
{
    return m_pEntity ? m_pEntity->GetHitTest() : 0;
}

int CControlRecord::IsClickable()
{
    return m_bEnabled && GetHandler(kClickEvent) != nullptr;
}

int CControlRecord::Enable(int bEnable)
{
    m_bEnabled = bEnable;
    return SendToWidget(bEnable ? EMSG_ENABLED : EMSG_DISABLED, nullptr);
}

int CControlRecord::SendToWidget(int nMessage, void* pData)
{
    MessageRecord record = { nMessage, pData, 0 };
    return DeliverToWidget(&record);
}

int CControlRecord::DeliverToWidget(MessageRecord* pRecord)
{
    return m_pWidget ? m_pWidget->OnMessage(pRecord) : 0;
}

void CControlRecord::Reset()
{
    m_nControlId = 0;
    m_nParentId = 0;
    if (m_pEntity) {
        m_pEntity->SetHitTest(0);
        m_pEntity->SetControlId(0);
    }
    m_pEntity = nullptr;
    // FreeBuffer reads CONTROL_OWNS_DATA, so it must run before the flags are cleared, or an owned
    // block would leak.
    FreeBuffer();
    m_nEntityId = 0;
    m_nFlags = 0;
}

void CControlRecord::FreeBuffer()
{
    if (m_nFlags & CONTROL_OWNS_DATA)
        free(m_pData);
    m_pData = nullptr;
}
