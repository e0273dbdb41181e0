/*
 * Drives the engine core from the host's ticks and events to a paintable picture. A tick drains
 * the message queue and, when a frame is due, updates the game, runs the timed actions and renders
 * the scene into the back buffer. One pointer then names the buffer holding the finished picture,
 * which may be the overlay or stretched copy instead, and painting reads through that pointer.
 * Window input takes a separate path through the dispatcher, whose queued state copies return
 * through the same message pump. System set-up must come before screen set-up, and clean-up undoes
 * both while the world still exists.
 */
#include "engine/GameBase.h"

#include "engine/EngineSupport.h"
#include "engine/PlaneEntity.h"
#include "engine/ResourceManager.h"
#include "engine/SceneRenderer.h"

#include <cstdarg>
#include <cstdio>

namespace {
// In milliseconds, so at most about 33 frames a second.
const int kAttachedFrameInterval = 30;
// Width in pixels of the strip along each view edge that scrolls, and also the distance from the
// edge at which the cursor is put back.
const int kEdgeBand = 10;
// A 0x00BBGGRR colour that PixelOfColor must convert before it is drawn: 0x2DFE27 becomes the
// pixel 0xFF27FE2D.
const uint32_t kOverlayPen = 0x2DFE27;
const uint32_t kOverlayText = 0x0000FF;
}

// Takes the renderer's frames into the back buffer.
class CGameBase::CBackBufferPresenter : public IScenePresenter
{
public:
    // Holds a reference, so the surface must outlive the presenter; RenderIntoBackBuffer makes one
    // on the stack for a single render.
    explicit CBackBufferPresenter(CFrameSurface& target) : m_target(target) {}
    SIZE GetTargetSize() override { return SIZE{ m_target.GetWidth(), m_target.GetHeight() }; }
    void Present(const uint8_t* pFrame, int nWidth, int nHeight, int nBytesPerPixel,
                 const std::vector<RECT>& arrRects, int bDirect) override
    {
        if (nBytesPerPixel != 4)
            return;   // the core's renderer always draws at 32 bits
        // A direct frame ignores the rectangle list and is copied whole.
        if (bDirect)
            m_target.CopyRects(pFrame, nWidth, nHeight, { RECT{ 0, 0, nWidth, nHeight } });
        else
            m_target.CopyRects(pFrame, nWidth, nHeight, arrRects);
    }

private:
    CFrameSurface& m_target;
};

// m_pScene is declared before m_world and so is initialised first; swapping the two declarations
// would hand the world an uninitialised pointer.
CGameBase::CGameBase() : m_pScene(new CSceneRenderer), m_world(m_pScene)
{
    m_world.SetSoundPlayer(&m_sound);
}

CGameBase::~CGameBase()
{
    // m_sound is declared after m_world and is therefore destroyed before it. Clearing the pointer
    // keeps the world from holding a dead player during its own destruction.
    m_world.SetSoundPlayer(nullptr);
}

// ---- Set-up ----

int CGameBase::InitParams()
{
    // The host calls this before ConfigureScreen, so a fixed logical size chosen there is not
    // wiped by these resets.
    m_bFixedLogical = 0;
    m_nLogicalWidth = m_nLogicalHeight = 0;
    m_nDeviceWidth = m_nDeviceHeight = 0;
    m_nEdgeScrollStep = 5;
    return 0;
}

void CGameBase::SystemInit()
{
    Log("GameBase系统初始化开始...");
    SetOwner(&m_world);
    // The world takes ownership here. This class keeps a plain pointer, which SystemCleanup must
    // clear once the world has been emptied.
    m_pDispatcher = new CInputDispatcher;
    m_world.InstallWidget(m_pDispatcher);
    m_world.SetDispatcherControlId(m_pDispatcher->GetControlId());
    CreateScriptHost();
    SetFrameInterval(kAttachedFrameInterval);
    m_pScene->SetBlendByKind(1);
    m_pScene->SetDrawMode(RENDER_DRAW_FILL);
    m_pendingDeletes.clear();
    InitDefaultFont();
    // Paired with the Release in SystemCleanup.
    ResourceManager::Instance().AddRef();
    m_bShowFps = 0;
}

void CGameBase::InitDefaultFont()
{
    CTextDrawer& drawer = ResourceManager::Instance().GetTextDrawer();
    drawer.SetFont(20, 400, "宋体", 0, 0);
    FontState state;
    // The state is read back after SetFont so that switching wrapping on leaves the size, weight
    // and face just set unchanged. The drawer is shared: popups take their line height from it.
    drawer.GetFontState(&state);
    state.bWrap = 1;
    drawer.SetFontState(state);
}

void CGameBase::InitScreen(int nDeviceWidth, int nDeviceHeight)
{
    Log("GameBase初始化屏幕...");
    m_nDeviceWidth = nDeviceWidth;
    m_nDeviceHeight = nDeviceHeight;
    if (m_bFixedLogical) {
        if (m_nLogicalWidth == 0 || m_nLogicalHeight == 0)
            Log("警告，0值初始化逻辑屏幕!");
    } else {
        m_nLogicalWidth = nDeviceWidth;
        m_nLogicalHeight = nDeviceHeight;
    }
    // The scene must exist before CreateBackBuffers, which renders through it at once.
    m_pScene->Create(32, m_nLogicalWidth, m_nLogicalHeight);
    CreateBackBuffers(m_nLogicalWidth, m_nLogicalHeight);
    CreateStretchBuffer(nDeviceWidth, nDeviceHeight);
    // Set last: until then PaintTo copies nothing, and SetLogicalScreen records sizes without
    // rebuilding buffers.
    m_bInitialised = 1;
    Log("GameBase图形引擎初始化完毕...!");
}

void CGameBase::SetLogicalScreen(int nWidth, int nHeight, int bFixed)
{
    // Exactly 1 fixes the size; another nonzero value counts as not fixed, and the passed size is
    // then ignored in favour of the device's.
    m_bFixedLogical = bFixed == 1;
    m_nLogicalWidth = m_bFixedLogical ? nWidth : m_nDeviceWidth;
    m_nLogicalHeight = m_bFixedLogical ? nHeight : m_nDeviceHeight;
    if (m_bInitialised)
        CreateBackBuffers(m_nLogicalWidth, m_nLogicalHeight);
}

int CGameBase::CreateBackBuffers(int nWidth, int nHeight)
{
    m_back.Resize(nWidth, nHeight);
    m_overlay.Resize(nWidth, nHeight);
    const RECT rc = GetScreenRect();
    m_pScene->Invalidate(rc.left, rc.top, rc.right, rc.bottom);
    const int nResult = RenderIntoBackBuffer();
    // A failed render has a negative result and leaves the presented pointer as it was. The
    // pointer refers to a member surface, so resizing the buffers does not make it dangle.
    if (nResult >= 0)
        m_pPresented = &m_back;
    return nResult;
}

void CGameBase::CreateStretchBuffer(int nWidth, int nHeight)
{
    // These sizes also drive GetScreenRect, the pointer scaling and Present's decision to stretch,
    // so they change together with the buffer.
    m_nDeviceWidth = nWidth;
    m_nDeviceHeight = nHeight;
    m_stretch.Resize(nWidth, nHeight);
}

void CGameBase::OnDeviceResize(int nWidth, int nHeight)
{
    // The device size is stored first because CreateBackBuffers invalidates GetScreenRect, which
    // is built from it. With a fixed logical screen the scene buffers stay as they are and just
    // the stretching changes.
    CreateStretchBuffer(nWidth, nHeight);
    if (!m_bFixedLogical) {
        m_nLogicalWidth = nWidth;
        m_nLogicalHeight = nHeight;
        CreateBackBuffers(nWidth, nHeight);
    }
}

void CGameBase::SetFrameInterval(int nMs)
{
    m_world.SetFrameInterval(nMs);
}

void CGameBase::SystemCleanup()
{
    // The game's hook runs first, while its entities, controls and resources are still there to be
    // used.
    OnCleanup();
    if (m_pHost)
        m_pHost->KillTimers();
    // Needs both the queue and the dispatcher, so it has to run before ClearWorld deletes the
    // dispatcher.
    DropQueuedInputCopies();
    m_world.ClearWorld();
    m_pDispatcher = nullptr;   // deleted with the world's controls
    ResourceManager::Instance().Release();
    m_back.Free();
    m_overlay.Free();
    m_pPresented = nullptr;
    m_bInitialised = 0;
    Log("GameBase系统清理完毕...!");
}

void CGameBase::Log(const char* pszFormat, ...)
{
    if (!m_bLogging)
        return;
    char szLine[1024];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(szLine, sizeof(szLine), pszFormat, args);
    va_end(args);
    // The finished line goes through "%s" so that percent signs in it are not read as a format
    // again. Lines longer than 1023 bytes are cut by vsnprintf.
    WriteGameLog("%s", szLine);
}

// ---- Frames ----

int CGameBase::RunFrameTick()
{
    // Messages are pumped on every tick, even when no frame is due, so handling them does not wait
    // for the frame interval.
    PumpMessages();
    if (!IsFrameDue())
        return 0;
    // Update comes before the timed actions, so what it changes is already in place when they run
    // in the same frame.
    Update();
    if (m_world.HasWork())
        m_world.RunApplies();
    Present();
    // The result is ignored: the tick reports 1 for a frame that ran, whether or not anything was
    // drawn.
    TakeDrawnFlag();
    return 1;
}

int CGameBase::RenderIntoBackBuffer()
{
    // Both the rebuild and the per-frame render pass through here, so full-screen mode applies to
    // either.
    if (m_bFullScreenInvalidate)
        m_pScene->InvalidateAll();
    CBackBufferPresenter presenter(m_back);
    return m_pScene->Render(m_world.GetFrameTime(), &presenter);
}

void CGameBase::Present()
{
    // A hidden main window skips just the drawing; the game update and timed actions of this tick
    // have already run.
    if (m_pHost && !m_pHost->IsMainWindowVisible())
        return;
    if (m_back.IsEmpty() || RenderIntoBackBuffer() < 0)
        return;
    m_pPresented = &m_back;
    if (DrawDebugOverlay())
        m_pPresented = &m_overlay;
    // The stretch reads the buffer chosen so far before the pointer moves on, so debug output is
    // scaled along with the picture. With a logical 800x600 on a 1600x1200 device, PaintTo then
    // finds a 1600x1200 frame.
    if (m_nLogicalWidth != m_nDeviceWidth || m_nLogicalHeight != m_nDeviceHeight) {
        m_stretch.StretchFrom(*m_pPresented);
        m_pPresented = &m_stretch;
    }
}

int CGameBase::DrawDebugOverlay()
{
    if (!m_bShowFps && !m_bShowInvalidate)
        return 0;
    // The back buffer keeps its pixels between frames and receives just the changed rectangles.
    // Drawing debug output on a fresh copy stops old text and outlines from staying in it.
    m_overlay.CopyFrom(m_back);
    DrawOverlay();
    if (m_bShowFps) {
        CTextDrawer& drawer = ResourceManager::Instance().GetTextDrawer();
        FontState saved;
        // The drawer is shared with the rest of the engine, so its state is saved here and put
        // back after the text.
        drawer.GetFontState(&saved);
        drawer.SetColor(kOverlayText);
        char szText[32];
        // The number is the average frame time given to SetAverageFrameTime, not a frame rate.
        snprintf(szText, sizeof(szText), "FCT:%d", m_nAverageFrameTime);
        drawer.DrawString(m_overlay.GetPixels(), m_overlay.GetWidth(), m_overlay.GetHeight(), 0, 0, szText);
        drawer.SetFontState(saved);
    }
    if (m_bShowInvalidate)
        for (const RECT& rc : m_pScene->GetDirtyRects())
            m_overlay.DrawOutline(rc, PixelOfColor(kOverlayPen));
    return 1;
}

int CGameBase::PaintTo(CFrameSurface& target)
{
    // Returns 0 whether or not something was copied, so the result does not tell the caller if the
    // target changed.
    if (!m_bInitialised || !m_pPresented)
        return 0;
    const std::vector<RECT> device = { GetScreenRect() };
    target.CopyRects(reinterpret_cast<const uint8_t*>(m_pPresented->GetPixels()), m_pPresented->GetWidth(),
                     m_pPresented->GetHeight(), device);
    return 0;
}

int CGameBase::SetBackgroundImage(const ImageFrameRef& frame)
{
    return m_pScene->SetBackgroundImage(frame.m_nImageId, frame.m_nSrcX, frame.m_nSrcY, frame.m_nWidth,
                                        frame.m_nHeight, BACKGROUND_PRERENDER);
}

void CGameBase::InvalidateAll()
{
    m_pScene->InvalidateAll();
}

int CGameBase::TakeDrawnFlag()
{
    return m_pScene->TakeDrawnFlag();
}

// ---- Messages ----

void CGameBase::PumpMessages()
{
    for (;;) {
        MessageRecord record = m_world.PopMessage();
        // Message number 0 means the queue is empty, so 0 cannot serve as a real message. Messages
        // queued by a handler are taken in this same loop, not at the next tick.
        if (record.m_nMessage == 0)
            break;
        if (record.m_nTarget != 0) {
            m_world.SendControlMessage(&record, 0);
            continue;
        }
        // The unsigned cast turns a negative number into a very large one, which falls outside the
        // system range and goes to the game.
        const UINT nMessage = static_cast<UINT>(record.m_nMessage);
        const int nResult = nMessage >= EMSG_SYSTEM_FIRST && nMessage <= EMSG_SYSTEM_LAST
            ? OnSystemCallback(&record)
            : OnGameMessage(record.m_nMessage, record.m_pData, 0);
        // The dispatcher's state copies are nobody else's to keep.
        const int bInputCopy = m_pDispatcher && m_pDispatcher->TakeQueuedCopy(record.m_pData);
        // Data is freed once even if both conditions hold. A handler may therefore return 0 for an
        // input state without leaking the dispatcher's copy.
        if (nResult || bInputCopy)
            FreeMessageData(record.m_pData);
    }
    m_sound.PollMusic();
}

void CGameBase::DropQueuedInputCopies()
{
    if (!m_pDispatcher)
        return;
    // Other records are set aside and requeued after the loop, in their old order. Putting them
    // back inside the loop would make it pop them again without end.
    std::vector<MessageRecord> kept;
    for (MessageRecord r = m_world.PopMessage(); r.m_nMessage != 0; r = m_world.PopMessage()) {
        if (m_pDispatcher->TakeQueuedCopy(r.m_pData))
            FreeMessageData(r.m_pData);
        else
            kept.push_back(r);
    }
    for (MessageRecord& r : kept)
        m_world.SendControlMessage(&r, 1);
}

int CGameBase::OnSystemCallback(MessageRecord* pRecord)
{
    const int nMessage = pRecord->m_nMessage;
    void* pData = pRecord->m_pData;
    // Messages 35 to 65 become events 0 to 30; message 40, for instance, is event 5.
    if (nMessage >= 35 && nMessage <= 65)
        return BuiltInReaction(nMessage - 35, pData);
    if (nMessage >= 81 && nMessage <= 87)
        return PointerCallback(nMessage, pData);
    switch (nMessage) {
    case 66:
    case 68:
        return 0;
    case 67:
        if (pData)
            ResetButtonFrame(static_cast<BUTTONFRAME*>(pData));
        // Returns 0 because the data is a live button frame owned by the world, which the pump
        // must not free.
        return 0;
    case 88:
        ShowPopup(static_cast<const char*>(pData), POPUP_OK, 1000, POPUP_CENTRED, POPUP_CENTRED, 100, 80, 0, 0, 0);
        // ShowPopup has copied the text into its own request by now, so the pump may free the
        // original.
        return 1;
    case 91:
        return ShowTip(static_cast<const char*>(pData));
    case 92:
        return HideTip();
    case 93:
        if (pData)
            static_cast<CWorldObject*>(pData)->Destroy();
        // The data here and in the next two cases is an object, not a message buffer. Returning 1
        // would make the pump free it as well.
        return 0;
    case 94:
        if (pData)
            m_world.DeleteEntity(static_cast<CEntity*>(pData)->GetId());
        return 0;
    case 95:
        if (pData)
            m_world.DeleteControl(static_cast<CControlRecord*>(pData)->m_nControlId);
        return 0;
    default:
        Log("警告：一个未响应的系统回调命令:%d", nMessage);
        return 1;
    }
}

int CGameBase::BuiltInReaction(int nEvent, void* pData)
{
    const InputState* pState = static_cast<const InputState*>(pData);
    // The control is looked up by id when the message is handled, since it may have been deleted
    // after the state was queued.
    CControlRecord* pControl = pState ? m_world.GetControl(pState->m_nHoverControl) : nullptr;
    CEntity* pEntity = pControl ? pControl->m_pEntity : nullptr;
    if (!pEntity)
        return 1;
    switch (nEvent) {
    case INPUT_ENTER: pEntity->SetAlpha(1.0); break;
    case INPUT_LEAVE: pEntity->SetAlpha(0.8); break;
    case INPUT_LBUTTON_DOWN: pEntity->SetAlpha(0.3); break;
    case INPUT_LBUTTON_UP: pEntity->SetAlpha(1.0); break;
    case INPUT_CLICK:
        SendEngineMessageRec(pControl->GetHandler(INPUT_CLICK_ACTION), 0);
        // A click changes nothing visible, so it forwards the control's click action and skips the
        // redraw below.
        return 0;
    case INPUT_LEFT_DRAG: pEntity->MoveBy(pState->m_nDx, pState->m_nDy); break;
    default:
        return 0;
    }
    pEntity->Update();
    return 0;
}

int CGameBase::PointerCallback(int nMessage, void* pData)
{
    const InputState* pState = static_cast<const InputState*>(pData);
    CControlRecord* pControl = pState ? m_world.GetControl(pState->m_nHoverControl) : nullptr;
    switch (nMessage) {
    case 82:
        if (m_pHost && pState) {
            char szText[64];
            snprintf(szText, sizeof(szText), "MousePoint:(%d,%d)\r\n", pState->m_nX, pState->m_nY);
            m_pHost->ShowChatText(szText);
            snprintf(szText, sizeof(szText), "GetObject:%u\r\n", pState->m_nHoverControl);
            m_pHost->ShowChatText(szText);
        }
        return 1;
    case 83:
        // A non-null control implies a non-null state, because the lookup above requires one; that
        // is why the state is read without another test.
        if (pControl && pControl->m_pEntity) {
            POINT pt;
            pControl->m_pEntity->MapPoint(&pt, pState->m_nX, pState->m_nY);
            pControl->m_pEntity->MoveTo(pt.x, pt.y);
            pControl->m_pEntity->Update();
        }
        return 1;
    case 84:
        if (m_pDispatcher)
            m_pDispatcher->Refresh();
        return 0;
    case 85:
        if (pData)
            SetCursorResource(static_cast<const char*>(pData));
        return 0;
    case 86:
        if (pControl)
            EdgeScroll(*pState);
        return 1;
    default:
        return 0;
    }
}

void CGameBase::EdgeScroll(const InputState& state)
{
    ViewRecord view;
    m_pScene->GetViewRect(&view);
    const int w = view.m_nWidth, h = view.m_nHeight, x = state.m_nX, y = state.m_nY;
    // Takes the new cursor place in view coordinates and adds the view's screen position. Without
    // a host the scene still scrolls.
    auto scroll = [&](int cx, int cy, int dx, int dy) {
        if (m_pHost)
            m_pHost->SetCursorPos(m_nViewLeft + cx, m_nViewTop + cy);
        m_pScene->ScrollBy(dx, dy);
    };
    // In a view 800 wide, x from 791 to 800 scrolls right and puts the cursor at 790, just outside
    // the band, so it does not trigger again by itself. The two axes are tested separately, so a
    // corner scrolls both ways.
    if (x > w - kEdgeBand && x <= w)
        scroll(w - kEdgeBand, y, m_nEdgeScrollStep, 0);
    if (x >= 0 && x < kEdgeBand)
        scroll(kEdgeBand, y, -m_nEdgeScrollStep, 0);
    if (y >= 0 && y < kEdgeBand)
        scroll(x, kEdgeBand, 0, -m_nEdgeScrollStep);
    if (y > h - kEdgeBand && y <= h)
        scroll(x, h - kEdgeBand, 0, m_nEdgeScrollStep);
}

// ---- Input ----

void CGameBase::OnMouseMove(int nFlags, int x, int y)
{
    if (!m_pDispatcher)
        return;
    // Device to logical, rounded towards zero: with logical 800 on device 1600, x = 400 becomes
    // 200. The 64-bit product cannot overflow, and the zero test guards the division.
    if (m_nLogicalWidth != m_nDeviceWidth && m_nDeviceWidth != 0)
        x = static_cast<int>(static_cast<int64_t>(x) * m_nLogicalWidth / m_nDeviceWidth);
    if (m_nLogicalHeight != m_nDeviceHeight && m_nDeviceHeight != 0)
        y = static_cast<int>(static_cast<int64_t>(y) * m_nLogicalHeight / m_nDeviceHeight);
    m_pDispatcher->OnMouseMove(x, y, nFlags);
}

void CGameBase::OnMouseWheel(int, int nDelta, int, int)
{
    if (m_pDispatcher)
        m_pDispatcher->OnMouseWheel(nDelta);
}

// The window's argument order (flags, x, y) becomes the dispatcher's (x, y, flags).
#define FORWARD_BUTTON(Name)                              \
    void CGameBase::Name(int nFlags, int x, int y)        \
    {                                                     \
        if (m_pDispatcher)                                \
            m_pDispatcher->Name(x, y, nFlags);            \
    }
FORWARD_BUTTON(OnLButtonDown)
FORWARD_BUTTON(OnLButtonUp)
FORWARD_BUTTON(OnRButtonDown)
FORWARD_BUTTON(OnRButtonUp)
FORWARD_BUTTON(OnMButtonDown)
FORWARD_BUTTON(OnMButtonUp)
#undef FORWARD_BUTTON

int CGameBase::TranslateKey(int nKey) const
{
    // Unmapped keys pass through unchanged. Key down and key up share this lookup, so both report
    // the same code unless the map changes in between.
    auto it = m_keyMap.find(static_cast<UINT>(nKey));
    return it == m_keyMap.end() ? nKey : it->second;
}

void CGameBase::OnKeyDown(int nKey, int nRepeat, int nFlags)
{
    if (m_pDispatcher)
        m_pDispatcher->OnKeyDown(TranslateKey(nKey), nRepeat, nFlags);
}

void CGameBase::OnKeyUp(int nKey, int nRepeat, int nFlags)
{
    if (m_pDispatcher)
        m_pDispatcher->OnKeyUp(TranslateKey(nKey), nRepeat, nFlags);
}

void CGameBase::OnTick(UINT nTimerId)
{
    if (m_pDispatcher)
        m_pDispatcher->OnTick(nTimerId);
}

void CGameBase::OnMouseLeave()
{
    if (m_pDispatcher)
        m_pDispatcher->OnMouseLeaveWindow();
}
