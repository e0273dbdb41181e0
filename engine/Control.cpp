/*
 * Gives widgets one way to change their entity, input routing and place in the control tree. Most
 * geometry calls run through Forward, which applies the change, updates the entity and lets
 * CheckHover compare the pointer with the new shape. Calls that need an entity, control record or
 * world do nothing when it is missing.
 */
#include "engine/Control.h"

#include "engine/GameWorld.h"
#include "engine/Geometry.h"
#include "engine/InputDispatcher.h"

#include <cmath>

// The point is turned about the entity's centre, so a rotated entity can be tested as an upright
// box. Edges are outside: at x 100 with width 10, hw is 5 and whole x values from 96 to 104 hit.
int IsPointInEntity(const CEntity& entity, int x, int y)
{
    double px = x, py = y;
    if (entity.GetRotation() != 0.0) {
        const EnginePointD pt = RotatePointD(x, y, entity.GetX(), entity.GetY(), entity.GetRotation(), 0);
        px = pt.x;
        py = pt.y;
    }
    const int hw = (entity.GetWidth() + 1) / 2, hh = (entity.GetHeight() + 1) / 2;
    return entity.GetX() - hw < px && px < entity.GetX() + hw && entity.GetY() - hh < py && py < entity.GetY() + hh;
}

CEntity* CControl::GetEntity() const
{
    return m_pControl ? m_pControl->m_pEntity : nullptr;
}

// Alpha and clip changes pass false for bCheckHover because the test in CheckHover does not depend
// on them.
template <class Fn> void CControl::Forward(Fn fn, bool bCheckHover)
{
    CEntity* pEntity = GetEntity();
    if (!pEntity)
        return;
    fn(*pEntity);
    pEntity->Update();
    if (bCheckHover)
        CheckHover();
}

void CControl::BindEntity(CEntity* pEntity)
{
    if (m_pWorld)
        m_pWorld->BindControl(m_pControl, pEntity, CONTROL_WIDGET_FLAGS);
}

void CControl::MoveBy(int dx, int dy) { Forward([=](CEntity& e) { e.MoveBy(dx, dy); }, true); }
void CControl::MoveTo(int x, int y) { Forward([=](CEntity& e) { e.MoveTo(x, y); }, true); }
void CControl::SetZ(int nZ) { Forward([=](CEntity& e) { e.SetZ(nZ); }, true); }
void CControl::SetSize(int w, int h) { Forward([=](CEntity& e) { e.SetSize(w, h); }, true); }
void CControl::Scale(double fx, double fy) { Forward([=](CEntity& e) { e.Scale(fx, fy); }, true); }
void CControl::SetAlpha(double dAlpha) { Forward([=](CEntity& e) { e.SetAlpha(dAlpha); }, false); }
void CControl::SetDrawFlags(int nFlags) { Forward([=](CEntity& e) { e.SetDrawFlags(nFlags); }, true); }
void CControl::SetClipRect(const RECT& rc) { Forward([&](CEntity& e) { e.SetClipRect(rc); }, false); }
void CControl::RotateBy(double d) { Forward([=](CEntity& e) { e.RotateBy(d); }, true); }
void CControl::SetRotation(double d) { Forward([=](CEntity& e) { e.SetRotation(d); }, true); }
void CControl::RotateAround(int x, int y, double d) { Forward([=](CEntity& e) { e.RotateAround(x, y, d); }, true); }
void CControl::Show() { Forward([](CEntity& e) { e.Show(); }, true); }
void CControl::Hide() { Forward([](CEntity& e) { e.Hide(); }, true); }

void CControl::Enable(int bEnable)
{
    if (!m_pControl || !m_pControl->m_pEntity)
        return;
    m_pControl->Enable(bEnable);
    CheckHover();
}

void CControl::PushModal()
{
    if (!m_pWorld)
        return;
    m_pWorld->PushModalControl(GetControlId());
    // The set of controls open to input changes without any pointer movement, so a new hover test
    // has to be requested here.
    m_pWorld->PostMessage(EMSG_HOVER_RETEST, nullptr);
}

void CControl::PopModal()
{
    if (!m_pWorld)
        return;
    m_pWorld->PopModalControl(GetControlId());
    m_pWorld->PostMessage(EMSG_HOVER_RETEST, nullptr);
}

UINT CControl::SetCapture()
{
    return m_pWorld ? m_pWorld->SetCaptureControl(GetControlId()) : 0;
}

void CControl::ReleaseCapture()
{
    if (m_pWorld)
        m_pWorld->SetCaptureControl(0);
}

void CControl::SetParentById(UINT nParentId)
{
    if (m_pWorld)
        m_pWorld->AddChildControlById(nParentId, GetControlId());
}

void CControl::SetParentControl(CControlRecord* pParent)
{
    if (m_pWorld)
        m_pWorld->AddChildControl(pParent, m_pControl);
}

void CControl::SetEventHandler(int nEvent, int nMessage, void* pData)
{
    // Message 0 means the event's own number, and an event outside the handler table is ignored.
    if (m_pControl && nEvent >= 0 && nEvent < CONTROL_HANDLER_COUNT)
        m_pControl->SetHandler(nEvent, nMessage != 0 ? nMessage : nEvent, GetControlId(), pData);
}

// Asks for a hover test just when the dispatcher's view is out of date: the pointer is over the
// entity but it is not the hovered one, or the reverse. Moving a widget far from the pointer
// therefore sends nothing.
void CControl::CheckHover()
{
    CEntity* pEntity = GetEntity();
    auto* pDispatcher = dynamic_cast<CInputDispatcher*>(GetInputDispatcher());
    if (!pEntity || !pEntity->GetHitTest() || !pDispatcher)
        return;
    const InputState& state = pDispatcher->GetState();
    // A hidden entity counts as not under the pointer, so hiding the hovered widget triggers a
    // retest.
    const bool bUnder = pEntity->IsVisible() && IsPointInEntity(*pEntity, state.m_nX, state.m_nY);
    const bool bHovered = pDispatcher->GetHoverEntity() == pEntity->GetId();
    if (bUnder != bHovered)
        SendEngineMessage(EMSG_HOVER_RETEST, nullptr, 0, 1);
}

int CControl::IsEntityVisible() const
{
    CEntity* pEntity = GetEntity();
    return pEntity ? pEntity->IsVisible() : 0;
}

int CControl::IsClickable() const
{
    return m_pControl ? m_pControl->IsClickable() : 0;
}
