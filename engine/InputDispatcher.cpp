/*
 * Turns raw pointer and key calls into input events and hands them to handler tables. The move
 * logic keeps m_state in step with the scene: it hit-tests, decides which entity is hovered and
 * posts enter and leave events around the change. Button calls act on the hover that the last move
 * resolved, and a press on an entity holds back pointer events for other entities until release.
 * Events go to the global table before a control's table, both through Post, which settles who
 * frees the data. OnTick drives the hover, double click and key repeat times.
 */
#include "engine/InputDispatcher.h"

#include "engine/EngineSupport.h"
#include "engine/EnginePlatform.h"
#include "engine/GameWorld.h"
#include "engine/ResourceManager.h"
#include "engine/SpriteRenderer.h"

namespace {
const int kTickMs = 100;
// Must stay above the double click time, so that the next press counts as a first one.
const int kNoRecentPress = 5000;
const int kArrowCursor = 0x7F00;
}

CInputDispatcher::CInputDispatcher()
{
    SetSystemCursor(kArrowCursor);
}

void CInputDispatcher::OnAttach()
{
    m_state = InputState();
}

// ---- Posting ----

int CInputDispatcher::Post(CControlRecord* pRecord, int nEvent)
{
    // A null record ends here with 0, so callers can pass the result of HoverControl or
    // CaptureControl unchecked.
    MessageRecord* pEntry = pRecord ? pRecord->GetHandler(nEvent) : nullptr;
    if (!pEntry || !m_pWorld)
        return 0;
    InputState* pCopy = pEntry->m_pData ? nullptr : NewMessageData(m_state);
    void* pData = pEntry->m_pData ? pEntry->m_pData : pCopy;
    // Target 0 queues the message with the world. The copy's address is remembered because the
    // pump must later tell it from a handler's own data, which stays in the table.
    if (pEntry->m_nTarget == 0) {
        m_pWorld->PostMessage(pEntry->m_nMessage, pData);
        if (pCopy)
            m_queuedCopies.insert(pCopy);
        return 1;
    }
    // Delivered here rather than through the world, which would free a
    // handler's own data (still in its table) once the widget consumed it.
    CControlRecord* pTarget = m_pWorld->GetControl(pEntry->m_nTarget);
    MessageRecord record = { pEntry->m_nMessage, pData, pEntry->m_nTarget };
    const int nResult = pTarget ? pTarget->DeliverToWidget(&record) : 0;
    FreeMessageData(pCopy);
    return nResult;
}

int CInputDispatcher::PostGlobal(int nEvent)
{
    return Post(m_pControl, nEvent);
}

// With entity 7 pressed and the pointer over entity 9 this returns 0; over 7, or with nothing
// pressed, the event goes through.
int CInputDispatcher::PostToControl(CControlRecord* pRecord, int nEvent)
{
    // While an entity is pressed only that entity hears of the pointer.
    if (m_state.m_nPressedEntity != 0 && m_state.m_nPressedEntity != m_state.m_nHoverEntity)
        return 0;
    return Post(pRecord, nEvent);
}

int CInputDispatcher::TakeQueuedCopy(void* pData)
{
    return m_queuedCopies.erase(pData) != 0 ? 1 : 0;
}

CControlRecord* CInputDispatcher::HoverControl()
{
    if (!m_pWorld || m_state.m_nHoverEntity == 0 || !m_pWorld->GetEntity(m_state.m_nHoverEntity))
        return nullptr;
    return m_pWorld->GetControl(m_state.m_nHoverControl);
}

CControlRecord* CInputDispatcher::CaptureControl()
{
    return m_pWorld ? m_pWorld->GetControl(m_pWorld->GetCaptureControl()) : nullptr;
}

void CInputDispatcher::ForgetHover()
{
    m_nHoverTime = 0;
    m_state.m_nFlags &= ~INPUT_HOVER_SHOWN;
    m_state.m_nHoverEntity = 0;
    m_state.m_nHoverControl = 0;
}

// ---- Pointer ----

int CInputDispatcher::OnMouseMove(int x, int y, int)
{
    InputState& s = m_state;
    if (x != s.m_nX || y != s.m_nY) {
        m_nSincePress = kNoRecentPress;   // a double click needs a still pointer
        s.m_nFlags |= INPUT_MOVED;
    }
    // Taken before the position is overwritten: a move from 100 to 130 gives 30.
    s.m_nDx = x - s.m_nX;
    s.m_nDy = y - s.m_nY;
    s.m_nX = x;
    s.m_nY = y;

    PostGlobal(INPUT_MOVE);
    if (s.m_nFlags & INPUT_LEFT_HELD)
        PostGlobal(INPUT_LEFT_DRAG);
    if (s.m_nFlags & INPUT_RIGHT_HELD)
        PostGlobal(INPUT_RIGHT_DRAG);
    if (s.m_nFlags & INPUT_HOVER_SHOWN)
        PostGlobal(INPUT_HOVER_END);

    // The hovered control gets the drag first. A non-zero answer ends the move before the hit
    // test, so the hover stays on the dragged entity even where the pointer has left it.
    if (s.m_nFlags & INPUT_MOVED) {
        CControlRecord* pHover = HoverControl();
        if ((s.m_nFlags & INPUT_RIGHT_HELD) && pHover && PostToControl(pHover, INPUT_RIGHT_DRAG)) {
            s.m_nFlags &= ~INPUT_MOVED;
            return 1;
        }
        if ((s.m_nFlags & INPUT_LEFT_HELD) && pHover && PostToControl(pHover, INPUT_LEFT_DRAG)) {
            s.m_nFlags &= ~INPUT_MOVED;
            return 1;
        }
    }

    ISpriteRenderer* pRenderer = m_pWorld ? m_pWorld->GetRenderer() : nullptr;
    s.m_nHitEntity = pRenderer ? pRenderer->HitTest(x, y) : 0;
    if (s.m_nHitEntity != 0 && s.m_nHitEntity == s.m_nHoverEntity) {
        CControlRecord* pHover = HoverControl();
        if (!pHover)
            return 0;
        PostToControl(pHover, INPUT_MOVE);
        s.m_nFlags &= ~INPUT_MOVED;
        return 1;
    }
    if (s.m_nHoverEntity != 0) {
        CControlRecord* pOld = HoverControl();
        const int bHoverShown = s.m_nFlags & INPUT_HOVER_SHOWN;
        // The leave events are posted while the hover still names the old entity, so their data
        // describes it and a press on it does not silence them. ForgetHover comes last for that
        // reason.
        PostGlobal(INPUT_LEAVE);
        PostToControl(pOld, INPUT_LEAVE);
        if (bHoverShown)
            PostToControl(pOld, INPUT_HOVER_END);
        ForgetHover();
    }

    CEntity* pHit = m_pWorld ? m_pWorld->GetEntity(s.m_nHitEntity) : nullptr;
    if (!pHit)
        return 0;
    s.m_nHoverEntity = pHit->GetId();
    s.m_nHoverControl = pHit->GetControlId();
    s.m_hoverGeometry = pHit->Geometry();
    CControlRecord* pNew = m_pWorld->GetControl(s.m_nHoverControl);
    if (!pNew)
        return 0;
    PostToControl(pNew, INPUT_ENTER);
    if (s.m_nFlags & INPUT_MOVED)
        PostToControl(pNew, INPUT_MOVE);
    s.m_nFlags &= ~INPUT_MOVED;
    return 1;
}

void CInputDispatcher::OnLButtonDown(int, int, int)
{
    InputState& s = m_state;
    s.m_nFlags |= INPUT_LEFT_HELD;
    s.m_nFlags &= ~INPUT_HOVER_SHOWN;
    // Four ticks after a press make 400, below 500, and count as double; five make 500 and do not.
    const bool bDouble = m_nSincePress < m_nDoubleClickTime;
    if (bDouble) {
        m_nSincePress = kNoRecentPress;
        if (!PostGlobal(INPUT_DOUBLE_CLICK))
            PostGlobal(INPUT_LBUTTON_DOWN);
    } else {
        PostGlobal(INPUT_LBUTTON_DOWN);
    }
    CControlRecord* pHover = HoverControl();
    if (!pHover)
        return;
    // A control that answers the double click ends the press here, with no pressed entity set.
    // Otherwise the second press is treated like a first one and restarts the time.
    if (bDouble && PostToControl(pHover, INPUT_DOUBLE_CLICK))
        return;
    m_nSincePress = 0;
    if (!(s.m_nFlags & INPUT_MOVED)) {
        PostToControl(pHover, INPUT_LBUTTON_DOWN);
        s.m_nPressedEntity = s.m_nHoverEntity;
    }
}

void CInputDispatcher::OnLButtonUp(int, int, int)
{
    ReleaseLeft();
}

void CInputDispatcher::ReleaseLeft()
{
    InputState& s = m_state;
    s.m_nFlags &= ~(INPUT_LEFT_HELD | INPUT_HOVER_SHOWN);
    PostGlobal(INPUT_LBUTTON_UP);
    PostGlobal(INPUT_CLICK);
    // A control's click needs press and release on the same entity. The mark is cleared before
    // posting, so the posted state shows no pressed entity.
    if (s.m_nHoverEntity == s.m_nPressedEntity) {
        s.m_nPressedEntity = 0;
        CControlRecord* pHover = HoverControl();
        PostToControl(pHover, INPUT_LBUTTON_UP);
        PostToControl(pHover, INPUT_CLICK);
        return;
    }
    // Released away from the pressed entity: resolve the hover afresh.
    s.m_nHoverEntity = 0;
    s.m_nHoverControl = 0;
    s.m_nPressedEntity = 0;
    // The zeroed hover makes the hit entity count as new, so its control gets the enter event
    // withheld during the press. With the right button still held Refresh returns at once and the
    // next move does this instead.
    Refresh();
}

void CInputDispatcher::OnRButtonDown(int, int, int)
{
    m_state.m_nFlags |= INPUT_RIGHT_HELD;
    m_state.m_nFlags &= ~INPUT_HOVER_SHOWN;
    PostGlobal(INPUT_RBUTTON_DOWN);
    if (!(m_state.m_nFlags & INPUT_MOVED))
        PostToControl(HoverControl(), INPUT_RBUTTON_DOWN);
}

void CInputDispatcher::OnRButtonUp(int, int, int)
{
    m_state.m_nFlags &= ~(INPUT_RIGHT_HELD | INPUT_HOVER_SHOWN);
    PostGlobal(INPUT_RBUTTON_UP);
    PostToControl(HoverControl(), INPUT_RBUTTON_UP);
}

void CInputDispatcher::OnMButtonDown(int, int, int)
{
    InputState& s = m_state;
    s.m_nFlags &= ~INPUT_HOVER_SHOWN;
    s.m_nFlags |= INPUT_MIDDLE_HELD;
    PostGlobal(INPUT_MBUTTON_DOWN);
    CControlRecord* pHover = HoverControl();
    if (pHover && !(s.m_nFlags & INPUT_MOVED)) {
        PostToControl(pHover, INPUT_MBUTTON_DOWN);
        s.m_nPressedEntity = s.m_nHoverEntity;
    }
}

void CInputDispatcher::OnMButtonUp(int, int, int)
{
    InputState& s = m_state;
    s.m_nFlags &= ~(INPUT_HOVER_SHOWN | INPUT_MIDDLE_HELD);
    PostGlobal(INPUT_MBUTTON_UP);
    PostToControl(HoverControl(), INPUT_MBUTTON_UP);
    // The third button's press mark ends with it; left alone it would keep
    // every other entity deaf until the next left release.
    if (!(s.m_nFlags & INPUT_LEFT_HELD))
        s.m_nPressedEntity = 0;
}

void CInputDispatcher::OnMouseWheel(int nDelta)
{
    if ((nDelta & 0xFFFF) == 0)
        return;
    // A delta of 120 is 0x0078 and means forward; -120 ends in 0xFF88, where bit 15 is set, and
    // means back. The control that hears of it is the modal one, not the hovered one.
    const int nEvent = (nDelta & 0x8000) ? INPUT_WHEEL_BACK : INPUT_WHEEL_FORWARD;
    PostGlobal(nEvent);
    if (m_pWorld)
        if (CControlRecord* pModal = m_pWorld->GetControl(m_pWorld->GetModalControl()))
            PostToControl(pModal, nEvent);
}

void CInputDispatcher::OnMouseLeaveWindow()
{
    // The right button goes first: while it counts as held, the Refresh inside ReleaseLeft would
    // return without resolving the hover.
    if (m_state.m_nFlags & INPUT_RIGHT_HELD)
        OnRButtonUp(INPUT_OUTSIDE, INPUT_OUTSIDE, 0);
    if (m_state.m_nFlags & INPUT_LEFT_HELD)
        ReleaseLeft();
    OnMouseMove(INPUT_OUTSIDE, INPUT_OUTSIDE, 0);
}

void CInputDispatcher::Refresh()
{
    if (!m_pWorld || !m_pWorld->GetRenderer())
        return;
    if (m_state.m_nFlags & (INPUT_LEFT_HELD | INPUT_RIGHT_HELD))
        return;
    OnMouseMove(m_state.m_nX, m_state.m_nY, 0);
}

// ---- Keys and timing ----

void CInputDispatcher::OnKeyDown(int nKey, int nRepeat, int nKeyFlags)
{
    m_state.m_nKeyFlags = nKeyFlags;
    m_state.m_nLastKeyDown = nKey;
    if (m_state.m_nLastKeyUp == nKey)
        m_state.m_nLastKeyUp = 0;
    m_state.m_nRepeatCount = nRepeat;
    PostGlobal(INPUT_KEY_DOWN);
    // Keys use Post directly, so a pressed entity does not silence them.
    Post(CaptureControl(), INPUT_KEY_DOWN);
    m_nKeyRepeatTime = 0;
}

void CInputDispatcher::OnKeyUp(int nKey, int, int nKeyFlags)
{
    m_state.m_nKeyFlags = nKeyFlags;
    m_state.m_nLastKeyUp = nKey;
    // Releasing an earlier key leaves the repeat running: with A held and then B, letting A go
    // keeps B repeating.
    if (m_state.m_nLastKeyDown == nKey)
        m_state.m_nLastKeyDown = 0;
    PostGlobal(INPUT_KEY_UP);
    Post(CaptureControl(), INPUT_KEY_UP);
    m_nKeyRepeatTime = 0;
}

void CInputDispatcher::OnTick(UINT)
{
    m_nSincePress += kTickMs;
    // A hovered entity deleted under a still pointer no longer hovers.
    if (m_state.m_nHoverEntity != 0 && m_pWorld && m_pWorld->GetEntity(m_state.m_nHoverEntity)) {
        m_nHoverTime += kTickMs;
        // With a delay of 1500 the hover event comes at the sixteenth tick. Moves inside the
        // entity do not restart the time.
        if (m_nHoverTime > m_nHoverDelay && !(m_state.m_nFlags & INPUT_HOVER_SHOWN)) {
            m_state.m_nFlags |= INPUT_HOVER_SHOWN;
            PostGlobal(INPUT_HOVER);
            PostToControl(HoverControl(), INPUT_HOVER);
        }
    }
    if (m_state.m_nLastKeyDown != 0) {
        m_nKeyRepeatTime += kTickMs;
        // The first repeat comes at the sixth tick, at 600. The time is not reset afterwards, so a
        // repeat follows on every later tick until a key call.
        if (m_nKeyRepeatTime > m_nDoubleClickTime) {
            m_state.m_nKeyFlags |= INPUT_KEY_REPEATING;
            PostGlobal(INPUT_KEY_REPEAT);
            Post(CaptureControl(), INPUT_KEY_REPEAT);
        }
    }
}

// ---- Cursor ----

void CInputDispatcher::SetSystemCursor(int nCursorId)
{
    m_hCursor = LoadEngineSystemCursor(nCursorId);
    m_bCursorChosen = 1;
    ApplyCursor();
}

int CInputDispatcher::SetCursorResource(const char* pszName)
{
    void* hCursor = pszName ? ResourceManager::Instance().GetCursor(pszName) : nullptr;
    if (!hCursor) {
        WriteGameLog("光标未注册:%s", pszName ? pszName : "(null)");
        return 0;
    }
    m_hCursor = hCursor;
    m_bCursorChosen = 1;
    ApplyCursor();
    return 1;
}

void CInputDispatcher::ApplyCursor()
{
    if (m_bCursorChosen)
        SetEngineCursor(m_hCursor);
}
