// CGameTableView: the window the engine runs in. It attaches one engine core
// (not owned), runs its set-up hooks in order, drives its frames from a 1 ms
// window timer and its hover from a 100 ms one, turns the window's pointer
// and key messages into the engine's input calls, paints the presented frame,
// and answers the engine's calls back as its IGameHost.
//
// Without an engine it is a plain table: the cursor follows the cursor mode
// and the view shows its background picture stretched to its size.
#pragma once

#include "engine/FrameSurface.h"
#include "engine/GameBase.h"
#include "engine/GameHost.h"
#include "framework/win/TableBackground.h"
#include "platform/mfc/win/Mfc.h"

class CGameTableView : public CView, public IGameHost {
    DECLARE_DYNCREATE(CGameTableView)
public:
    enum CursorMode { CURSOR_ARROW = 0, CURSOR_HAND = 1, CURSOR_SIZEALL = 2 };

    CGameTableView();

    // Mode 1: the screen is built at the initial update; 0: at the start.
    // Ignored once started.
    void SetEngineMode(int nMode);
    // Init, then InitParams, ConfigureScreen and SystemInit; 0 (and nothing
    // after Init) when Init refuses. The engine stays attached either way.
    int AttachEngine(CGameBase* pEngine);
    // Stores the frame's duration and returns the mean of the last 100
    // (entries not yet written count as 0).
    int AverageFrameTime(int nMs);
    UINT_PTR GetHoverTimerId() const { return m_nHoverTimerId; }
    int IsStarted() const { return m_bStarted; }
    // A one-second timer whose ticks reach the engine's OnTimer with
    // kClockTimerId; a running clock is restarted. SetTimer's result.
    virtual UINT_PTR StartClock();
    virtual void StopClock();
    // The player left the table, the connection was lost or the server ended
    // the table (the frame's end of the table's game); nothing here.
    virtual void OnTableClosed() {}
    // Kept for a game's own use; nothing calls it.
    virtual void OnReservedHook(int, int) {}

    // The plain table's cursor (CursorMode) and background picture (taken;
    // null for none), used while no engine is attached.
    void SetCursorMode(int nMode) { m_nCursorMode = nMode; }
    int GetCursorMode() const { return m_nCursorMode; }
    void SetBackground(HBITMAP hBitmap);

    // IGameHost
    void KillTimers() override;
    void ShowChatText(const char* pszText) override;
    void SetCursorPos(int x, int y) override;
    int IsMainWindowVisible() override;
    void CloseGame() override;
    int SetGameTimer(UINT nId, UINT nMs) override;
    void KillGameTimer(UINT nId) override;

    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    static constexpr UINT_PTR kFrameTimerId = 0;
    static constexpr UINT_PTR kClockTimerId = 1000;

protected:
    void InitEngineScreen();
    // Invalidates the view with erasing and stretches the background to cx x cy.
    void StretchBackground(int cx, int cy);
    // 1 when input may go to the engine (attached, screen built).
    int IsEngineReady() const { return m_pEngine && m_pEngine->IsInitialised(); }
    void WriteScreenPos();
    void RunFrame();
    void RunHoverTick();

    LRESULT OnGameStart(WPARAM, LPARAM);
    void OnTimer(UINT_PTR nIDEvent);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnMouseMove(UINT nFlags, CPoint point);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnRButtonUp(UINT nFlags, CPoint point);
    void OnMButtonDown(UINT nFlags, CPoint point);
    void OnMButtonUp(UINT nFlags, CPoint point);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);
    void OnDestroy();

    CGameBase* m_pEngine = nullptr;
    int m_arrFrameTimes[100] = {};
    int m_nFrameIndex = 0;
    int m_bPointerInside = 0;
    int m_bTimersRunning = 0;
    UINT_PTR m_nHoverTimerId = 0;
    UINT_PTR m_nClockTimerId = 0;   // 0 while the clock is stopped
    int m_bStarted = 0;
    int m_nEngineMode = 0;
    int m_nClientWidth = 0;
    int m_nClientHeight = 0;
    CFrameSurface m_paintSurface;   // the presented frame, copied for the blit
    int m_nCursorMode = CURSOR_ARROW;
    int m_bFramePainted = 0;        // the first engine frame is logged
    HCURSOR m_hHandCursor, m_hArrowCursor, m_hSizeAllCursor;   // shared system cursors
    CTableBackground m_background;
    DECLARE_MESSAGE_MAP()
};
