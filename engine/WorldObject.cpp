/*
 * Lets an object act on the world it belongs to through two pointers, its owner world and its
 * control record, either of which may be null. Calls test the pointers they need and do nothing,
 * or give 0 or null, when one is absent. Cursor and input calls find the dispatcher by its control
 * id and view calls go through the world's renderer; both are looked up again on each call, so no
 * stale pointer is held here.
 */
#include "engine/WorldObject.h"

#include "engine/ControlRecord.h"
#include "engine/GameWorld.h"
#include "engine/InputDispatcher.h"
#include "engine/SceneRenderer.h"

void CWorldObject::Destroy()
{
    // The control path comes first because the control's deletion covers more than the widget.
    // With no world the object deletes itself, so it must have been made with new. Touch no member
    // after any of these branches.
    if (m_pWorld && m_pControl)
        m_pWorld->DeleteControl(m_pControl->m_nControlId);
    else if (m_pWorld)
        m_pWorld->DestroyWidget(this);
    else
        delete this;
}

UINT CWorldObject::GetControlId() const
{
    return m_pControl ? m_pControl->m_nControlId : 0;
}

UINT CWorldObject::GetEntityId() const
{
    return m_pControl ? m_pControl->m_nEntityId : 0;
}

CMessageTarget* CWorldObject::GetInputDispatcher() const
{
    if (!m_pWorld)
        return nullptr;
    CControlRecord* pRecord = m_pWorld->GetControl(m_pWorld->GetDispatcherControlId());
    return pRecord ? pRecord->m_pWidget : nullptr;
}

void CWorldObject::SetCursor(int nCursorId)
{
    // dynamic_cast of null gives null, so a missing world, a missing record and a widget of
    // another type all end here as "no dispatcher".
    if (auto* pDispatcher = dynamic_cast<CInputDispatcher*>(GetInputDispatcher()))
        pDispatcher->SetSystemCursor(nCursorId);
}

int CWorldObject::SetCursorResource(const char* pszName)
{
    auto* pDispatcher = dynamic_cast<CInputDispatcher*>(GetInputDispatcher());
    return pDispatcher ? pDispatcher->SetCursorResource(pszName) : 0;
}

const InputState* CWorldObject::GetInputState() const
{
    auto* pDispatcher = dynamic_cast<CInputDispatcher*>(GetInputDispatcher());
    return pDispatcher ? &pDispatcher->GetState() : nullptr;
}

CSceneRenderer* CWorldObject::GetRenderer() const
{
    return m_pWorld ? dynamic_cast<CSceneRenderer*>(m_pWorld->GetRenderer()) : nullptr;
}

void CWorldObject::SetViewOrigin(int x, int y)
{
    if (CSceneRenderer* pRenderer = GetRenderer())
        pRenderer->SetViewOrigin(x, y, 1);
}

void CWorldObject::GetViewRect(ViewRecord* pOut) const
{
    *pOut = ViewRecord();
    if (const CSceneRenderer* pRenderer = GetRenderer())
        pRenderer->GetViewRect(pOut);
}

int CWorldObject::GetViewWidth() const
{
    ViewRecord view;
    GetViewRect(&view);
    return view.m_nWidth;
}

int CWorldObject::GetViewHeight() const
{
    ViewRecord view;
    GetViewRect(&view);
    return view.m_nHeight;
}

int CWorldObject::SendToParent(int nMessage, void* pData)
{
    // A parent id of 0 means the control has no parent, so nothing is sent.
    if (!m_pWorld || !m_pControl || m_pControl->m_nParentId == 0)
        return 0;
    return m_pWorld->SendToControl(m_pControl->m_nParentId, nMessage, pData, 0);
}

int CWorldObject::SendEngineMessage(int nMessage, void* pData, UINT nTarget, int nMode)
{
    return m_pWorld ? m_pWorld->SendToControl(nTarget, nMessage, pData, nMode) : 0;
}

int CWorldObject::SendEngineMessageRec(MessageRecord* pRecord, int nMode)
{
    return m_pWorld && pRecord ? m_pWorld->SendControlMessage(pRecord, nMode) : 0;
}
