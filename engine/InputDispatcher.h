#pragma once
// CInputDispatcher: turns pointer and key input (already in logical screen
// coordinates, with no window in sight) into the engine's input events. It
// hit-tests the scene through the world's renderer, follows the hovered and
// the pressed entity, times hover, double clicks and key repeat in the 100 ms
// ticks of OnTick, and posts each event twice: to its own control record's
// handler table (the global handlers) and to the table of the control bound
// to the entity concerned.
//
// Posted data: a handler's own data, or else a heap copy of the InputState.
// Copies delivered at once are freed after delivery; copies queued for the
// engine core are freed by the core's pump (TakeQueuedCopy tells it which).

#include "engine/InputState.h"
#include "engine/WorldObject.h"

#include <set>

class CInputDispatcher : public CWorldObject
{
public:
    CInputDispatcher();

    void OnAttach() override;

    // [Pointer] Buttons act at the last moved position; their arguments are
    // there for the host's convenience only.
    int OnMouseMove(int x, int y, int nFlags);
    void OnLButtonDown(int x, int y, int nFlags);
    void OnLButtonUp(int x, int y, int nFlags);
    void OnRButtonDown(int x, int y, int nFlags);
    void OnRButtonUp(int x, int y, int nFlags);
    void OnMButtonDown(int x, int y, int nFlags);
    void OnMButtonUp(int x, int y, int nFlags);
    // The low 16 bits of the delta decide; bit 15 is the sign.
    void OnMouseWheel(int nDelta);
    void OnMouseLeaveWindow();
    // Re-runs the move logic at the last position (not while a button is held).
    void Refresh();

    // [Keys] Key codes as the host's key map left them.
    void OnKeyDown(int nKey, int nRepeat, int nKeyFlags);
    void OnKeyUp(int nKey, int nRepeat, int nKeyFlags);

    // [Timing] One call per 100 ms while the pointer is over the view.
    void OnTick(UINT nTimerId);
    void SetHoverDelay(int nMs) { m_nHoverDelay = nMs; }

    // [Cursor] ApplyCursor sets the chosen cursor (the host calls it when the
    // window asks for its cursor); nothing before one was chosen. A cursor
    // name that is not registered keeps the current cursor.
    void SetSystemCursor(int nCursorId);
    int SetCursorResource(const char* pszName) override;
    void ApplyCursor();

    const InputState& GetState() const { return m_state; }
    UINT GetHoverEntity() const { return m_state.m_nHoverEntity; }
    // 1 when pData is an InputState copy this dispatcher queued (it is
    // forgotten here: the caller frees it).
    int TakeQueuedCopy(void* pData);

private:
    int PostGlobal(int nEvent);
    int PostToControl(CControlRecord* pRecord, int nEvent);
    int Post(CControlRecord* pRecord, int nEvent);
    // The hovered entity's control record when both still exist.
    CControlRecord* HoverControl();
    CControlRecord* CaptureControl();
    void ForgetHover();
    void ReleaseLeft();

    InputState m_state = {};
    int m_nHoverDelay = 1500;
    int m_nDoubleClickTime = 500;   // also the key-repeat delay
    void* m_hCursor = nullptr;
    int m_bCursorChosen = 0;
    int m_nHoverTime = 0;
    int m_nSincePress = 5000;       // a first press is never a double click
    int m_nKeyRepeatTime = 0;
    std::set<void*> m_queuedCopies;
};
