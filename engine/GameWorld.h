#pragma once
// CGameWorld: the container of everything the engine shows and runs. It keeps
// the entities and control records by value in maps keyed by id (pointers
// handed out stay valid until the entry is erased), the engine message queue,
// the registered engine objects (which it owns), the id counters, the frame
// pacing and the sprite renderer. User-interface thread only.

#include "engine/ControlRecord.h"
#include "engine/Entity.h"
#include "engine/MessageRecord.h"
#include "engine/TimedAction.h"

#include <list>
#include <map>
#include <memory>
#include <vector>

class CMessageTarget;
class CSoundPlayer;
class ISpriteRenderer;

class CGameWorld
{
public:
    // Takes ownership of the renderer. Deletes the stale "GameLog.ini" of the
    // program's folder.
    explicit CGameWorld(ISpriteRenderer* pRenderer);
    ~CGameWorld();
    CGameWorld(const CGameWorld&) = delete;
    CGameWorld& operator=(const CGameWorld&) = delete;

    ISpriteRenderer* GetRenderer() const { return m_pRenderer.get(); }
    // The engine core's sound player (not owned); null without a core.
    void SetSoundPlayer(CSoundPlayer* pPlayer) { m_pSoundPlayer = pPlayer; }
    CSoundPlayer* GetSoundPlayer() const { return m_pSoundPlayer; }

    // Entities. CreateEntity returns null for an unknown kind; the entity is
    // not attached yet (its payload comes first).
    CEntity* CreateEntity(int nKind, const char* pszName, int x, int y, int nWidth, int nHeight,
                          double dRotation, int nZ, int bVisible, double dAlpha);
    CEntity* GetEntity(UINT nId);
    int GetEntityCount() const { return static_cast<int>(m_entities.size()); }
    // Cancels the entity's timed actions, leaves the modal stack, destroys the tree.
    void DeleteEntity(UINT nId);
    // Deletes owned children, unlinks the others, destroys or unbinds the
    // entity's control, destroys the entity and erases it.
    void DestroyEntityTree(CEntity* pEntity);
    int LinkChildEntity(CEntity* pParent, CEntity* pChild, int nFlags);
    void RemoveChildEntity(UINT nParentId, UINT nChildId);
    UINT NextEntityId() { return ++m_nLastEntityId; }

    // Message queue (first in, first out).
    int PostMessage(int nMessage, void* pData);
    int SendToControl(UINT nTarget, int nMessage, void* pData, int nMode);
    int SendControlMessage(MessageRecord* pRecord, int nMode);
    MessageRecord PopMessage();
    int GetMessageCount() const { return static_cast<int>(m_messages.size()); }

    // Control records.
    CControlRecord* CreateControl();
    CControlRecord* CreateEntityControl(UINT nEntityId, int nFlags);
    int BindControl(CControlRecord* pRecord, CEntity* pEntity, int nFlags);
    int UnbindControl(CControlRecord* pRecord);
    int AddChildControl(CControlRecord* pParent, CControlRecord* pChild);
    int AddChildControlById(UINT nParentId, UINT nChildId);
    CControlRecord* GetControl(UINT nId);
    int DeleteControl(UINT nId);
    void DestroyControl(CControlRecord* pRecord);
    void DeleteAllControls();
    int GetControlCount() const { return static_cast<int>(m_controls.size()); }

    // Modal controls (their entities on the top layer) and key capture.
    void PushModalControl(UINT nId);
    void PopModalControl(UINT nId);
    UINT GetModalControl();
    UINT SetCaptureControl(UINT nId);
    UINT GetCaptureControl() const { return m_nCaptureId; }

    // Engine objects. The world owns registered objects.
    CMessageTarget* RegisterWidget(CMessageTarget* pWidget);
    // Registers the object, makes it the owner's and gives it a new control
    // record, then calls its OnAttach. Returns the record.
    CControlRecord* InstallWidget(CMessageTarget* pWidget);
    // A listed object gets OnDestroy and is deleted; any other is only deleted.
    void DestroyWidget(CMessageTarget* pWidget);
    int GetWidgetCount() const { return static_cast<int>(m_widgets.size()); }

    void SetDispatcherControlId(UINT nId) { m_nDispatcherId = nId; }
    UINT GetDispatcherControlId() const { return m_nDispatcherId; }

    // Frame pacing; the frame interval is also the default step interval.
    int IsFrameDue();
    void SetFrameInterval(int nMs) { m_nFrameInterval = nMs; }
    int GetFrameInterval() const { return m_nFrameInterval; }
    UINT GetFrameTime() const { return m_nFrameTime; }

    // Timed actions. Creating one only queues it; RunApplies (once a frame)
    // admits what was queued and steps what is due.
    UINT AddApply(UINT nEntityId, const ApplyParams& params, ApplyStepFn pfnStep, UINT nChain,
                  int nFlags, UINT nAwaited, int nLevel);
    // The same, refusing a chain id that was never handed out.
    UINT AddApplyEx(UINT nEntityId, const ApplyParams& params, ApplyStepFn pfnStep, UINT nChain,
                    int nFlags, UINT nAwaited, int nLevel);
    void AddCommand(const WorldCommand& command);
    int RunApplies();
    int HasWork() const { return !m_running.empty() || !m_pending.empty(); }
    int HasApplyForEntity(UINT nEntityId) const;
    int GetApplyCount() const { return static_cast<int>(m_running.size() + m_pending.size()); }
    // Running actions of the entity up to the level are cancelled; they finish
    // at their next turn. Mode (low byte) not 0 drops the completion message,
    // mode 1 also frees its data.
    void CancelEntityApplies(UINT nEntityId, int nLevel, int nMode);
    void HoldApplyById(UINT nApplyId, UINT nAwaited);
    // Admits what is queued and drops every running action without its message.
    void DropAllApplies();

    // Events (ids shared with chain ids).
    UINT NextEventId();
    UINT GetLastEventId() const { return m_nLastEventId; }
    UINT NewEvent();
    EventRecord* GetEvent(UINT nId);
    UINT GetCurrentEvent() const { return m_nCurrentEvent; }
    void StartEventApplies(UINT nEventId);

    // Deletes every control (and so their widgets) and every entity after
    // dropping the timed actions; the message queue, the capture id and the
    // counters stay.
    void ClearWorld();

private:
    struct PendingItem {
        bool bCommand;
        ApplyRecord apply;
        WorldCommand command;
    };

    UINT NextApplyId();
    void AdmitPending();
    void Admit(ApplyRecord apply);
    void ExecCommand(const WorldCommand& command);
    ApplyRecord* FindRunning(UINT nApplyId);
    void StartApply(ApplyRecord* pRecord);
    void FinishApply(const ApplyRecord& record, int bPost, int bDeleteEntity);
    UINT SetCurrentEvent(UINT nEventId);
    void NestEvent(UINT nParent, UINT nChild);
    void NextEventCommand();
    void EndEventCommand();
    void EventApplyDone(UINT nEventId);

    void ResolveBindingConflict(CEntity* pEntity);
    static void SwitchHitTestForHandlers(CControlRecord* pRecord, CEntity* pEntity);

    std::unique_ptr<ISpriteRenderer> m_pRenderer;
    CSoundPlayer* m_pSoundPlayer = nullptr;
    std::map<UINT, CEntity> m_entities;
    std::map<UINT, CControlRecord> m_controls;
    std::vector<MessageRecord> m_messages;
    std::list<CMessageTarget*> m_widgets;
    UINT m_nLastEntityId = 0;
    UINT m_nLastControlId = 0;
    UINT m_nCaptureId = 0;
    UINT m_nFrameTime = 0;
    int m_nFrameInterval = 40;
    UINT m_nLastFrameTime = 0;
    UINT m_nDispatcherId = 0;

    std::vector<ApplyRecord> m_running;
    std::vector<PendingItem> m_pending;
    std::map<UINT, EventRecord> m_events;
    UINT m_nLastApplyId = 0;
    UINT m_nLastEventId = 0;
    UINT m_nCurrentEvent = 0;
    UINT m_nEnclosingEvent = 0;
};
