#pragma once
// The root classes of every engine object. CMessageTarget receives messages;
// CWorldObject adds the operations that only need the owner world, so the
// engine core, the script host, the input dispatcher and every widget call
// them on themselves.

#include "engine/MessageRecord.h"

#include <cstdint>

class CControlRecord;
class CEntity;
struct ImageFrameRef;
struct Particle;
typedef Particle* (*ParticleCreateFn)(void* pSettings);
typedef int (*ParticleUpdateFn)(Particle* pParticle, void* pSettings);
class CGameWorld;
class CSceneRenderer;
class CTextDrawer;
class IScriptHost;
class ResourceManager;
struct InputState;
struct ViewRecord;
struct ApplyParams;
typedef int (*ApplyStepFn)(CEntity*, ApplyParams*, CGameWorld*, UINT);

// A growable array in the resource manager's tracked memory.
struct ResArray
{
    void* m_pItems;
    int m_nCount;
    int m_nCapacity;
    int m_nGrowStep;   // 0: the capacity doubles
};

// A new zero-filled items block of element size x (capacity + grow step), or
// twice the capacity (at least 4) with grow step 0, holding the old
// elements; the old block is freed and the new capacity stored. Null, with
// nothing changed, when the block cannot be had.
void* GrowResArray(void* pItems, int nElementSize, int* pnCapacity, int nGrowStep);

class CMessageTarget
{
public:
    virtual ~CMessageTarget() = default;
    // Releases owned data before the object is deleted.
    virtual void OnDestroy() {}
    // Nonzero: the message is consumed and its data may be freed.
    virtual int OnMessage(MessageRecord*) { return 1; }
    // Called once after registration, when the control record exists.
    virtual void OnAttach() {}

    void SetOwner(CGameWorld* pWorld) { m_pWorld = pWorld; }
    CGameWorld* GetWorld() const { return m_pWorld; }
    CControlRecord* GetControlRecord() const { return m_pControl; }
    void SetControlRecord(CControlRecord* pControl) { m_pControl = pControl; }

protected:
    CGameWorld* m_pWorld = nullptr;
    CControlRecord* m_pControl = nullptr;
};

class CWorldObject : public CMessageTarget
{
public:
    // Deletes the object through its control (which also deletes an owned
    // entity), or as a registered widget. The object is gone afterwards.
    virtual void Destroy();

    UINT GetControlId() const;
    // Id of the entity bound to the object's control record; 0 without one.
    UINT GetEntityId() const;
    // The widget of the world's input dispatcher control.
    CMessageTarget* GetInputDispatcher() const;

    // [Cursor] Both act through the input dispatcher; nothing without one.
    // A system cursor id (IDC_ARROW's number and the like).
    virtual void SetCursor(int nCursorId);
    // A cursor registered with the resource manager; 0 when it is not.
    virtual int SetCursorResource(const char* pszName);

    // [View] The world's scene renderer; null when it draws elsewhere.
    CSceneRenderer* GetRenderer() const;
    // Centres the view on the world point, clamped to the world.
    void SetViewOrigin(int x, int y);
    // The renderer's view record; all zero without a renderer.
    void GetViewRect(ViewRecord* pOut) const;
    int GetViewWidth() const;
    int GetViewHeight() const;
    // The process's resource manager and its shared text drawer.
    ResourceManager& GetResourceManager() const;
    CTextDrawer& GetTextDrawer() const;
    // The resource manager's script host; null before one was made.
    IScriptHost* GetScriptHost() const;
    // The input dispatcher's state; null without a dispatcher.
    const InputState* GetInputState() const;

    // [Factory] Entities are created hidden and attached to the renderer's
    // layer; null when refused (no world, no renderer, a zero-sized plane).
    // A picture's width or height of 0 or less is the image's.
    CEntity* CreatePictureEntity(int nLayer, int x, int y, const ImageFrameRef& frame, const char* pszName,
                                 UINT nBackColor);
    CEntity* CreatePlainEntity(int nLayer, const char* pszName);
    // The callbacks are installed only when both are given.
    CEntity* CreateParticleEntity(int nLayer, int x, int y, const ImageFrameRef& frame, ParticleCreateFn pfnCreate,
                                  ParticleUpdateFn pfnUpdate, const char* pszName);
    // The plane draws its texts with the shared text drawer.
    CEntity* CreatePlaneEntity(int nLayer, int x, int y, int nWidth, int nHeight, UINT nFillColor,
                               const char* pszName);
    CEntity* CreateBlankPlane(int nLayer, int x, int y, int nWidth, int nHeight, UINT nFillColor);
    // Frame n (modulo the frame count) of a registered picture; all zero for
    // an unknown name.
    ImageFrameRef GetImageFrame(const char* pszName, int n);

    // [Resources] Forwards to the process's resource manager. The base
    // folder becomes program folder + folder + "\\"; 0 when that is too long.
    int SetResourceDir(const char* pszFolder);
    // Only the entries of the group (its name hashed) when one is named.
    int LoadResourcePack(const char* pszPath, int bPreload, const char* pszGroup);
    int LoadPaletteFile(const char* pszPath, int bRelative);
    // An empty name means the file's name without folder and extension.
    void* LoadCursorFile(const char* pszFile, const char* pszName, int bRelative);
    // A picture file registered and decoded under the name (empty: as for
    // cursors) unless a picture of that name is known already; its id.
    uint32_t RegisterImageFile(const char* pszFile, const char* pszName, int bRelative);
    // An empty ResArray header in tracked memory; null when none can be had.
    ResArray* NewResArray(int nGrowStep);
    void* NewEngineMemory(uint32_t nSize, void (*pfnDeleter)(void*), int nFlag);

    int SendToParent(int nMessage, void* pData);
    int SendEngineMessage(int nMessage, void* pData, UINT nTarget, int nMode);
    int SendEngineMessageRec(MessageRecord* pRecord, int nMode);

    // Timed actions, queued at level 2; each returning an id gives 0 when it
    // is refused (no world, a null or unattached entity, a chain id never
    // handed out). An interval of 0 or less means the world's frame interval.
    // The completion message {message, data, target} is sent when the action
    // ends, also when it is cancelled.
    UINT ApplyMoveTo(CEntity* pEntity, UINT nChain, int x, int y, int nSpeed, int nInterval,
                     int nMessage, void* pData, UINT nTarget);
    UINT ApplyDelay(int nMs, int nMessage, void* pData, UINT nTarget, UINT nChain);
    // The interval is used as given.
    void ApplyPostMessage(int nInterval, int nMessage, void* pData, UINT nTarget, UINT nChain);
    UINT ApplyDelete(CEntity* pEntity, UINT nChain, UINT nTarget, int nMessage, void* pData);
    void ApplyShow(CEntity* pEntity, int bShow, UINT nChain, int nInterval, int nMessage, void* pData,
                   int bDelete);
    // Step and target are alpha values; stored in hundredths, truncated.
    UINT ApplyFade(CEntity* pEntity, double dStep, double dTarget, UINT nChain, int nInterval,
                   int nMessage, void* pData, int bDelete, UINT nTarget);
    // Sets the start size at once, then steps by (dw, dh) to the target size.
    void ApplyResize(CEntity* pEntity, int nStartWidth, int nStartHeight, int nTargetWidth,
                     int nTargetHeight, int dw, int dh, UINT nChain, int nInterval, int nMessage,
                     void* pData, UINT nTarget);
    void ApplyRotate(CEntity* pEntity, double dStep, double dStepChange, double dTargetAngle,
                     UINT nChain, int nInterval, int nMessage, void* pData, UINT nTarget);
    // Frame animation of a picture entity from nStartFrame; nMode 0 play
    // (nCount rounds, -1 for ever), 1 advance nCount frames, 2 play for
    // nCount ms, 3 select frame nCount. Another mode is refused.
    UINT ApplyAnimate(CEntity* pEntity, int nMode, int nCount, int nStartFrame, UINT nChain,
                      int nMessage, void* pData, UINT nTarget);
    // Starts a particle entity's emission and runs it to its end.
    UINT ApplyParticles(CEntity* pEntity, UINT nChain, int nMessage, void* pData, int bDelete);

    // Events and commands; commands take effect, in order with the actions
    // queued around them, at the next RunApplies.
    UINT AllocEventId();
    UINT NewEvent();
    UINT BeginEvent();
    int NextEvent();
    int EndEvent();
    void StartEvent(UINT nEventId);
    void CancelEntityApplies(UINT nEntityId, int nLevel, int nMode);
    int HoldApply(UINT nApplyId, UINT nAwaitedId);

protected:
    // Queues a prepared action (level 2) through the chain-checking path when
    // a chain is given.
    UINT QueueApply(CEntity* pEntity, const ApplyParams& params, ApplyStepFn pfnStep, UINT nChain,
                    int nFlags);
    int DefaultInterval(int nInterval) const;
    void QueueCommand(int nCode, UINT nEvent, UINT nSubject, int nLevel, int nMode, UINT nAwaited);
};
