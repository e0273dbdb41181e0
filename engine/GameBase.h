#pragma once
// CGameBase: the engine core a game derives its scene from. It owns the world
// (entities, controls, messages, timed actions and the scene renderer), the
// input dispatcher, and the three frame buffers (back, overlay, stretch); the
// hosting view drives it through the host protocol below and implements
// IGameHost for the calls going the other way.
//
//   [Host protocol]  in calling order: Init, InitParams, ConfigureScreen,
//                    SystemInit | InitScreen, LoadCursors, LoadResources |
//                    InitScene, OnGameBegin (timers started) | RunFrameTick
//                    every 1 ms, OnTick every 100 ms | PaintTo | OnDeviceResize
//                    | SystemCleanup
//   [Frames]         IsFrameDue, Present, DrawDebugOverlay, PaintTo
//   [Messages]       PumpMessages, OnSystemCallback
//   [Input]          pointer and key forwards to the dispatcher
//   [Factory]        engine/GameBaseFactory.cpp

#include "engine/AdvancedButton.h"
#include "engine/ButtonFrame.h"
#include "engine/FrameSurface.h"
#include "engine/GameHost.h"
#include "engine/GameWorld.h"
#include "engine/InputDispatcher.h"
#include "engine/SoundPlayer.h"
#include "engine/WorldObject.h"

#include <list>
#include <map>

class CSceneRenderer;

enum PopupFlag : int {
    POPUP_OK = 1,
    POPUP_OK_CANCEL = 8,
};
const int POPUP_CENTRED = -1000;   // x or y of a popup centred in the view

// What BuildPopup makes a popup box from.
struct PopupRequest
{
    int m_nFlags;              // PopupFlag bits; 0 = no button, the box fades away
    char m_szText[1024];       // engine text markup, cut between characters
    int m_nOkMessage;
    int m_nCancelMessage;
    UINT m_nTarget;            // control the button messages go to; 0 = the core
    UINT m_nDuration;          // ms
    int m_nWidth;
    int m_nHeight;
    UINT m_nPlaneId;
};

// The popup's alpha step per fade-out step for a duration in ms.
double PopupFadeOutStep(UINT nDuration);

class CGameBase : public CWorldObject
{
public:
    CGameBase();
    ~CGameBase() override;
    CGameBase(const CGameBase&) = delete;
    CGameBase& operator=(const CGameBase&) = delete;

    void SetHost(IGameHost* pHost) { m_pHost = pHost; }
    IGameHost* GetHost() const { return m_pHost; }

    // [Host protocol] Hooks a game overrides; the engine's own are empty.
    virtual int Init() { return 1; }   // 0 makes the host give up
    virtual int InitParams();
    virtual void ConfigureScreen() {}
    virtual void LoadCursors() {}
    virtual void LoadResources() {}
    virtual void InitScene() {}
    virtual void OnGameBegin() {}
    virtual void OnTimer(UINT) {}
    // Game messages (queued without target, outside 31..96); nonzero frees the data.
    virtual int OnGameMessage(int, void*, UINT) { return 1; }
    virtual void OnCleanup() {}
    virtual void OnLayout() {}
    virtual void Update() {}   // once per frame, before the timed actions
    virtual void InitDefaultFont();
    virtual void OnMouseLeave();
    virtual void OnMouseEnter() {}
    virtual void OnDeviceResize(int nWidth, int nHeight);
    virtual void DrawOverlay() {}   // extra debug output into the overlay
    // Makes the script host (the script library's InstallScriptHost does
    // it for a game that runs scripts); the engine alone makes none.
    virtual void CreateScriptHost() {}
    virtual int ShowTip(const char*) { return 0; }
    virtual int HideTip() { return 0; }
    virtual int TakeDrawnFlag();
    virtual int BuildPopup(PopupRequest& request);
    // The debug commands; 1 when the whole text is one of them.
    virtual int OnChatCommand(const char* pszText);
    virtual void OnHiddenCommand() {}

    // [Input] Only a move is scaled to the logical screen; the buttons act
    // where the pointer last moved.
    virtual void OnMouseMove(int nFlags, int x, int y);
    virtual void OnMouseWheel(int nFlags, int nDelta, int x, int y);
    virtual void OnLButtonDown(int nFlags, int x, int y);
    virtual void OnLButtonUp(int nFlags, int x, int y);
    virtual void OnRButtonDown(int nFlags, int x, int y);
    virtual void OnRButtonUp(int nFlags, int x, int y);
    virtual void OnMButtonDown(int nFlags, int x, int y);
    virtual void OnMButtonUp(int nFlags, int x, int y);
    virtual void OnKeyDown(int nKey, int nRepeat, int nFlags);
    virtual void OnKeyUp(int nKey, int nRepeat, int nFlags);
    virtual void OnTick(UINT nTimerId);
    // The key code the dispatcher receives for a window key code.
    void MapKey(UINT nWindowKey, int nEngineKey) { m_keyMap[nWindowKey] = nEngineKey; }

    // [Set-up]
    void SystemInit();
    void InitScreen(int nDeviceWidth, int nDeviceHeight);
    // Fixed 1: the logical screen is (w, h); else it follows the device.
    void SetLogicalScreen(int nWidth, int nHeight, int bFixed);
    // Rebuilds back and overlay buffers and renders the whole scene into
    // the back buffer; the render result.
    int CreateBackBuffers(int nWidth, int nHeight);
    void CreateStretchBuffer(int nWidth, int nHeight);
    void SetViewScreenPos(int nLeft, int nTop) { m_nViewLeft = nLeft; m_nViewTop = nTop; }
    void SetAverageFrameTime(int nMs) { m_nAverageFrameTime = nMs; }
    void SystemCleanup();

    // [Frames] RunFrameTick is the host's 1 ms tick: pumps the messages and,
    // when a frame is due, runs it. 1 when a frame ran (the host then
    // invalidates GetScreenRect), else 0.
    int RunFrameTick();
    int IsFrameDue() { return m_world.IsFrameDue(); }
    void SetFrameInterval(int nMs);
    RECT GetScreenRect() const { return RECT{ 0, 0, m_nDeviceWidth, m_nDeviceHeight }; }
    void Present();
    // Copies the presented frame (device size) into the target at (0, 0); 0.
    int PaintTo(CFrameSurface& target);
    int DrawDebugOverlay();
    const CFrameSurface* GetPresented() const { return m_pPresented; }
    void InvalidateAll();
    void ShowFps(int bShow) { m_bShowFps = bShow; }
    void ShowInvalidateArea(int bShow) { m_bShowInvalidate = bShow; }
    // The frame (from GetImageFrame) becomes the scene's background; the
    // renderer's result (0 for an unknown image).
    int SetBackgroundImage(const ImageFrameRef& frame);
    // 1: the whole screen is redrawn every frame; 0: only what changed.
    void SetFullScreenInvalidate(int bOn) { m_bFullScreenInvalidate = bOn; }

    // [Messages]
    void PumpMessages();
    // Nonzero: the pump frees the data.
    int OnSystemCallback(MessageRecord* pRecord);

    // [Factory] Widgets are registered with the world, which owns them.
    BUTTONFRAME* CreateButtonFrame(int nSlots, const ButtonFrameLayout* pLayout);
    // Picture buttons of the frame get back colour 0, are enabled and hear a leave.
    void ResetButtonFrame(BUTTONFRAME* pFrame);
    CAdvancedButton* CreateAdvancedButton(int nMessage, int x, int y, int nWidth, int nHeight, int bVisible);
    CPopupButton* CreatePopupButton(int nMessage, UINT nTarget, int x, int y, int nWidth, int nHeight, int bVisible);
    CEntity* GetEntity(UINT nId) { return m_world.GetEntity(nId); }
    CControlRecord* CreateEntityControl(UINT nEntityId, int nFlags) { return m_world.CreateEntityControl(nEntityId, nFlags); }
    int LinkChildEntity(CEntity* pParent, CEntity* pChild, int nFlags) { return m_world.LinkChildEntity(pParent, pChild, nFlags); }
    // Each re-tests the hover when the entity may have come under the
    // pointer or left it; the moves return 1 when it is the hovered entity.
    void ShowEntity(CEntity* pEntity, int bShow);
    int MoveEntityTo(CEntity* pEntity, int x, int y);
    int MoveEntityBy(CEntity* pEntity, int dx, int dy);
    // Queued entities are cancelled and deleted at the next timed-action run.
    void QueueEntityDelete(UINT nEntityId) { m_pendingDeletes.push_back(nEntityId); }
    void FlushEntityDeletes();
    // Draws the picture rectangle into the plane entity as a sprite of
    // (width, height) (0: the rectangle's) centred on (x, y), or with its
    // top-left corner at (x, y); RENDER_SUCCESS, or 0 when the plane is
    // missing, the image unknown or the sprite wholly outside the plane.
    int DrawImageToPlane(UINT nPlaneId, int x, int y, int nWidth, int nHeight, const ImageFrameRef& frame,
                         double dRotation, double dAlpha);
    int DrawImageToPlaneAt(UINT nPlaneId, int x, int y, int nWidth, int nHeight, const ImageFrameRef& frame,
                           double dRotation, double dAlpha);
    // A global input handler; 0 for an event outside 0..29.
    int SetMouseHandler(int nEvent, int nMessage, UINT nTarget);
    void SetHoverDelay(int nMs);

    // [Popup box] x or y POPUP_CENTRED centres it in the view.
    void ShowPopup(const char* pszText, int nFlags, UINT nDuration, int x, int y, int nWidth, int nHeight,
                   int nOkMessage, int nCancelMessage, UINT nTarget);
    void ShowSystemInfo();
    void ShowScreenInfo();

    // Writes a line to the engine log while logging is on ("/logon").
    void Log(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));

    CGameWorld& GetGameWorld() { return m_world; }
    CSoundPlayer& GetSoundPlayer() { return m_sound; }
    // The world's renderer, as CWorldObject::GetRenderer finds it.
    CSceneRenderer* GetRenderer() const { return m_pScene; }
    CInputDispatcher* GetInputDispatcherPtr() { return m_pDispatcher; }
    int GetLogicalWidth() const { return m_nLogicalWidth; }
    int GetLogicalHeight() const { return m_nLogicalHeight; }
    int GetDeviceWidth() const { return m_nDeviceWidth; }
    int GetDeviceHeight() const { return m_nDeviceHeight; }
    int IsInitialised() const { return m_bInitialised; }

protected:
    int m_nEdgeScrollStep = 0;
    int m_bFixedLogical = 0;
    int m_nLogicalWidth = 0;
    int m_nLogicalHeight = 0;
    int m_nDeviceWidth = 0;
    int m_nDeviceHeight = 0;
    int m_nViewLeft = 0;
    int m_nViewTop = 0;
    int m_nAverageFrameTime = 0;
    int m_bShowFps = 0;
    int m_bInitialised = 0;
    int m_bLogging = 0;
    int m_bShowInvalidate = 0;
    int m_bFullScreenInvalidate = 0;

private:
    class CBackBufferPresenter;

    int RenderIntoBackBuffer();
    // The dispatcher's state copies still queued die with it; other records stay.
    void DropQueuedInputCopies();
    int BuiltInReaction(int nEvent, void* pData);
    int PointerCallback(int nMessage, void* pData);
    void EdgeScroll(const InputState& state);
    int TranslateKey(int nKey) const;
    // Re-runs the dispatcher's hover test after a change to the entity.
    void RetestHover(CEntity* pEntity, int nChange);
    CPopupButton* AddPopupButton(const PopupRequest& request, CEntity* pPlane, int nMessage, int x, int y, int nLine,
                                 const char* pszCaption);
    template <class T> T* Install(T* pWidget);

    CSceneRenderer* m_pScene;   // owned by the world
    CGameWorld m_world;
    IGameHost* m_pHost = nullptr;
    CSoundPlayer m_sound;
    CFrameSurface m_back;
    CFrameSurface m_overlay;
    CFrameSurface m_stretch;
    const CFrameSurface* m_pPresented = nullptr;
    std::map<UINT, int> m_keyMap;
    std::list<UINT> m_pendingDeletes;
    CInputDispatcher* m_pDispatcher = nullptr;   // owned by the world
};
