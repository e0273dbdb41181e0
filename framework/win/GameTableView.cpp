/*
 * Hosts a game engine in an MFC view: timers drive its frames, window messages become its input,
 * and its pixels are copied to the window on painting. AttachEngine must come first; the screen
 * and resources are then set up in OnInitialUpdate for engine mode 1, or at the game start message
 * for mode 0. From that start a fast timer runs frames and a slow one watches the pointer. Without
 * an engine the view only shows a stretched background and sets its own cursor.
 */
#include "framework/win/GameTableView.h"

#include "engine/EngineClock.h"
#include "engine/ResourceManager.h"
#include "framework/FrameworkMessages.h"
#include "framework/win/GameApp.h"
#include "support/Log.h"

namespace {
// Windows raises a timer period below 10 ms to 10 ms, so this asks for the fastest ticks
// available. RunFrameTick decides on each tick whether there is anything to show.
const UINT kFrameTimerPeriod = 1;
const UINT kHoverTimerPeriod = 100;
const UINT kClockPeriod = 1000;
const int kFrameTimeSlots = 100;
}

IMPLEMENT_DYNCREATE(CGameTableView, CView)

BEGIN_MESSAGE_MAP(CGameTableView, CView)
    ON_MESSAGE(WM_GAME_START, OnGameStart)
    ON_WM_TIMER()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MBUTTONDOWN()
    ON_WM_MBUTTONUP()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CGameTableView::CGameTableView()
    : m_hHandCursor(::LoadCursorW(nullptr, IDC_HAND)), m_hArrowCursor(::LoadCursorW(nullptr, IDC_ARROW)),
      m_hSizeAllCursor(::LoadCursorW(nullptr, IDC_SIZEALL))
{
}

// Before the window exists the bitmap is only stored; the first OnSize stretches it.
void CGameTableView::SetBackground(HBITMAP hBitmap)
{
    m_background.SetBitmap(hBitmap);
    if (IsWindow())
        StretchBackground(m_nClientWidth, m_nClientHeight);
}

void CGameTableView::StretchBackground(int cx, int cy)
{
    Invalidate(TRUE);
    CClientDC dc(this);
    m_background.Stretch(dc.GetSafeHdc(), cx, cy);
}

// The mode decides which step sets up the screen, so it is frozen once the game has started.
void CGameTableView::SetEngineMode(int nMode)
{
    if (!m_bStarted)
        m_nEngineMode = nMode;
}

// The host is set before Init so that the engine can already call back into the view. The view
// does not delete the engine; OnDestroy only lets go of it.
int CGameTableView::AttachEngine(CGameBase* pEngine)
{
    m_pEngine = pEngine;
    m_pEngine->SetHost(this);
    if (!m_pEngine->Init())
        return 0;
    m_pEngine->InitParams();
    m_pEngine->ConfigureScreen();
    m_pEngine->SystemInit();
    return 1;
}

// The slots form a ring: index 100 wraps to 0 and overwrites the oldest time. The sum is always
// divided by 100, so with 99 slots at 12 and one at 112 it is 1300 and the average 13.
int CGameTableView::AverageFrameTime(int nMs)
{
    m_nFrameIndex %= kFrameTimeSlots;
    m_arrFrameTimes[m_nFrameIndex++] = nMs;
    int nSum = 0;
    for (int nTime : m_arrFrameTimes)
        nSum += nTime;
    return nSum / kFrameTimeSlots;
}

// The flag makes repeated calls harmless and guards the hover id, which is set only at a game
// start.
void CGameTableView::KillTimers()
{
    if (!m_bTimersRunning)
        return;
    KillTimer(kFrameTimerId);
    KillTimer(m_nHoverTimerId);
    m_bTimersRunning = 0;
}

UINT_PTR CGameTableView::StartClock()
{
    // Stopping first keeps a single clock timer. If SetTimer fails the id is 0, which StopClock
    // takes as nothing to stop.
    StopClock();
    m_nClockTimerId = SetTimer(kClockTimerId, kClockPeriod);
    return m_nClockTimerId;
}

void CGameTableView::StopClock()
{
    if (m_nClockTimerId)
        KillTimer(m_nClockTimerId);
    m_nClockTimerId = 0;
}

void CGameTableView::ShowChatText(const char* pszText)
{
    if (CGameApp* pApp = dynamic_cast<CGameApp*>(AfxGetApp()))
        pApp->ShowChatText(pszText);
}

void CGameTableView::SetCursorPos(int x, int y)
{
    ::SetCursorPos(x, y);
}

// The view's top-level window is the program's main window.
int CGameTableView::IsMainWindowVisible()
{
    // A minimised window still counts as visible for IsWindowVisible, hence the separate IsIconic
    // test.
    const HWND hMain = ::GetAncestor(m_hWnd, GA_ROOT);
    return hMain && ::IsWindowVisible(hMain) && !::IsIconic(hMain) ? 1 : 0;
}

void CGameTableView::CloseGame()
{
    // Posting lets the calling code return before the main window begins to close.
    if (const HWND hMain = ::GetAncestor(m_hWnd, GA_ROOT))
        ::PostMessageW(hMain, WM_CLOSE, 0, 0);
}

// OnTimer passes on to the engine only ids other than the frame and hover timers', so nId must
// differ from both.
int CGameTableView::SetGameTimer(UINT nId, UINT nMs)
{
    return m_hWnd && SetTimer(nId, nMs) ? 1 : 0;
}

void CGameTableView::KillGameTimer(UINT nId)
{
    if (m_hWnd)
        KillTimer(nId);
}

void CGameTableView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    if (m_nEngineMode == 1)
        InitEngineScreen();
}

// m_bStarted keeps a repeated game start from loading the resources again. The client size comes
// from the last OnSize, which stores it even while no engine is ready.
void CGameTableView::InitEngineScreen()
{
    if (m_bStarted || !m_pEngine)
        return;
    m_pEngine->InitScreen(m_nClientWidth, m_nClientHeight);
    WriteScreenPos();
    m_pEngine->LoadCursors();
    m_pEngine->LoadResources();
}

void CGameTableView::WriteScreenPos()
{
    CRect rc;
    GetWindowRect(&rc);
    m_pEngine->SetViewScreenPos(rc.left, rc.top);
}

LRESULT CGameTableView::OnGameStart(WPARAM, LPARAM)
{
    // Mode 0 loads the screen here, while mode 1 already has it and is laid out at the end.
    // m_bStarted is set only after InitScene and OnGameBegin, so a resize lays out nothing before
    // the scene exists.
    if (!m_pEngine)
        return 0;
    if (m_nEngineMode == 0)
        InitEngineScreen();
    // A repeated start must not leave the old hover timer ticking.
    KillTimers();
    SetTimer(kFrameTimerId, kFrameTimerPeriod);
    // Each start allocates a new hover id, overwriting the one KillTimers needs to stop the
    // previous timer.
    m_nHoverTimerId = ResourceManager::Instance().AllocId();
    SetTimer(m_nHoverTimerId, kHoverTimerPeriod);
    m_bTimersRunning = 1;
    m_pEngine->InitScene();
    m_pEngine->OnGameBegin();
    m_bStarted = 1;
    if (m_nEngineMode == 1)
        m_pEngine->OnLayout();
    return 0;
}

void CGameTableView::OnTimer(UINT_PTR nIDEvent)
{
    if (!m_pEngine)
        return;
    // The clock timer and those made by SetGameTimer have no branch here and reach the engine.
    if (nIDEvent == kFrameTimerId)
        RunFrame();
    else if (nIDEvent == m_nHoverTimerId)
        RunHoverTick();
    else
        m_pEngine->OnTimer(static_cast<UINT>(nIDEvent));
}

// The measured time covers the tick and the invalidation, not the painting, which follows with
// WM_PAINT. Unsigned subtraction survives a wrap of the clock: from 0xFFFFFFF0 to 0x10 gives 32.
void CGameTableView::RunFrame()
{
    const UINT nStart = UpdateEngineClock();
    if (!m_pEngine->RunFrameTick())
        return;
    const RECT rc = m_pEngine->GetScreenRect();
    InvalidateRect(&rc, FALSE);
    m_pEngine->SetAverageFrameTime(AverageFrameTime(static_cast<int>(UpdateEngineClock() - nStart)));
}

// A window gets no mouse move once the pointer has left it, so the position is polled.
// m_bPointerInside turns the polling into one enter and one leave call per visit; OnTick runs on
// each tick while the pointer is inside.
void CGameTableView::RunHoverTick()
{
    POINT pt;
    ::GetCursorPos(&pt);
    CRect rc;
    GetWindowRect(&rc);
    if (rc.PtInRect(pt)) {
        if (!m_bPointerInside) {
            m_bPointerInside = 1;
            m_pEngine->OnMouseEnter();
        }
        m_pEngine->OnTick(static_cast<UINT>(m_nHoverTimerId));
    } else if (m_bPointerInside) {
        m_bPointerInside = 0;
        m_pEngine->OnMouseLeave();
    }
}

BOOL CGameTableView::OnSetCursor(CWnd*, UINT, UINT)
{
    if (!m_pEngine) {
        const HCURSOR hCursors[] = {m_hArrowCursor, m_hHandCursor, m_hSizeAllCursor};
        // The mode is an index into the table above, so a value outside its range falls back to
        // the arrow.
        const bool bKnown = m_nCursorMode >= CURSOR_ARROW && m_nCursorMode <= CURSOR_SIZEALL;
        ::SetCursor(bKnown ? hCursors[m_nCursorMode] : m_hArrowCursor);
        return TRUE;
    }
    if (m_pEngine->GetInputDispatcherPtr())
        m_pEngine->GetInputDispatcherPtr()->ApplyCursor();
    return FALSE;
}

void CGameTableView::OnMouseMove(UINT nFlags, CPoint point)
{
    // Input that arrives before the engine is ready is dropped, here and in the other mouse and
    // key handlers.
    if (IsEngineReady())
        m_pEngine->OnMouseMove(static_cast<int>(nFlags), point.x, point.y);
}

BOOL CGameTableView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    if (IsEngineReady())
        m_pEngine->OnMouseWheel(static_cast<int>(nFlags), zDelta, pt.x, pt.y);
    return TRUE;
}

void CGameTableView::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (IsEngineReady())
        m_pEngine->OnLButtonDown(static_cast<int>(nFlags), point.x, point.y);
}

// The second press of a double click is a press like any other.
void CGameTableView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    OnLButtonDown(nFlags, point);
}

void CGameTableView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (IsEngineReady())
        m_pEngine->OnLButtonUp(static_cast<int>(nFlags), point.x, point.y);
}

void CGameTableView::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (IsEngineReady())
        m_pEngine->OnRButtonDown(static_cast<int>(nFlags), point.x, point.y);
}

void CGameTableView::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (IsEngineReady())
        m_pEngine->OnRButtonUp(static_cast<int>(nFlags), point.x, point.y);
}

void CGameTableView::OnMButtonDown(UINT nFlags, CPoint point)
{
    if (IsEngineReady())
        m_pEngine->OnMButtonDown(static_cast<int>(nFlags), point.x, point.y);
}

void CGameTableView::OnMButtonUp(UINT nFlags, CPoint point)
{
    if (IsEngineReady())
        m_pEngine->OnMButtonUp(static_cast<int>(nFlags), point.x, point.y);
}

void CGameTableView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The engine sees the key first; the default handling follows in either case.
    if (IsEngineReady())
        m_pEngine->OnKeyDown(static_cast<int>(nChar), static_cast<int>(nRepCnt), static_cast<int>(nFlags));
    CView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CGameTableView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (IsEngineReady())
        m_pEngine->OnKeyUp(static_cast<int>(nChar), static_cast<int>(nRepCnt), static_cast<int>(nFlags));
    CView::OnKeyUp(nChar, nRepCnt, nFlags);
}

// The frame covers the whole view: erasing would only flicker.
BOOL CGameTableView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CGameTableView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // The size is stored before any engine test because InitEngineScreen needs it later, when no
    // new WM_SIZE may come.
    m_nClientWidth = cx;
    m_nClientHeight = cy;
    if (!m_pEngine)
        StretchBackground(cx, cy);
    if (!IsEngineReady())
        return;
    m_pEngine->OnDeviceResize(cx, cy);
    WriteScreenPos();
    if (m_bStarted)
        m_pEngine->OnLayout();
}

void CGameTableView::OnDraw(CDC* pDC)
{
    if (!m_pEngine) {
        m_background.Draw(pDC->GetSafeHdc());
        return;
    }
    const int nWidth = m_pEngine->GetDeviceWidth();
    const int nHeight = m_pEngine->GetDeviceHeight();
    // The surface is kept between paints and reallocated only when the engine's device size
    // changes.
    if (m_paintSurface.GetWidth() != nWidth || m_paintSurface.GetHeight() != nHeight)
        m_paintSurface.Resize(nWidth, nHeight);
    if (m_paintSurface.IsEmpty() || !m_pEngine->GetPresented())
        return;
    m_pEngine->PaintTo(m_paintSurface);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = nWidth;
    info.bmiHeader.biHeight = -nHeight;   // rows top-down
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel takes 4 bytes, so rows meet the DIB's 4-byte alignment without padding: 3
    // pixels are 12 bytes.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(pDC->GetSafeHdc(), 0, 0, nWidth, nHeight, 0, 0, 0, nHeight, m_paintSurface.GetPixels(), &info,
                      DIB_RGB_COLORS);
    if (!m_bFramePainted) {
        m_bFramePainted = 1;
        ZkmLog("table view: first frame painted, %d x %d", nWidth, nHeight);
    }
}

// The engine's clean-up stops the frame and hover timers through KillTimers.
void CGameTableView::OnDestroy()
{
    if (m_pEngine) {
        // The clean-up needs the host still set, as it stops the timers through it. Clearing the
        // pointer afterwards makes later timer and paint messages take the path without an engine.
        m_pEngine->SystemCleanup();
        m_pEngine->SetHost(nullptr);
        m_pEngine = nullptr;
    }
    StopClock();
    CView::OnDestroy();
}
