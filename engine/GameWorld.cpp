/*
 * Ties entities, control records, widgets and queued messages together, and takes those ties apart
 * on deletion. An entity stores its control's id, while the record stores the entity's id and a
 * pointer to it, so binding and unbinding must change both sides. Depending on the record's flags,
 * deleting an entity can destroy its control and deleting a control can delete its entity; code
 * that runs after such a call therefore looks the id up again. Messages go straight to a control's
 * widget or wait in the queue until PopMessage takes them. Control id 0 means no control.
 */
#include "engine/GameWorld.h"

#include "engine/EngineClock.h"
#include "engine/EnginePlatform.h"
#include "engine/EngineSupport.h"
#include "engine/PayloadKinds.h"
#include "engine/SpriteRenderer.h"
#include "engine/WorldObject.h"

#include <algorithm>

CGameWorld::CGameWorld(ISpriteRenderer* pRenderer) : m_pRenderer(pRenderer)
{
    // Nothing writes this file any more; a copy left by older versions goes.
    // Only the program's own folder is touched, never wherever it was started.
    const char* pszPath = MakeExePath("GameLog.ini");
    if (*pszPath)
        DeleteEngineFile(pszPath);
}

CGameWorld::~CGameWorld()
{
    // Runs while the renderer still exists, because deleting an attached entity calls it. Widgets
    // held by control records go with them here; the loop below takes those registered without a
    // record.
    ClearWorld();
    while (!m_widgets.empty())
        DestroyWidget(m_widgets.front());
}

// ---- Entities ----

CEntity* CGameWorld::CreateEntity(int nKind, const char* pszName, int x, int y, int nWidth,
                                  int nHeight, double dRotation, int nZ, int bVisible, double dAlpha)
{
    // The kind is checked before an id is taken, so a refused call uses up no id and leaves the
    // map unchanged.
    PayloadFreeFn pfnFree = nullptr;
    if (!LookupPayloadKind(nKind, &pfnFree))
        return nullptr;
    const UINT nId = NextEntityId();
    CEntity& entity = m_entities.emplace(nId, CEntity(nKind, pfnFree)).first->second;
    entity.Init(pszName, x, y, nWidth, nHeight, dRotation, nZ, bVisible, dAlpha);
    entity.SetId(nId);
    return &entity;
}

CEntity* CGameWorld::GetEntity(UINT nId)
{
    auto it = m_entities.find(nId);
    return it == m_entities.end() ? nullptr : &it->second;
}

void CGameWorld::DeleteEntity(UINT nId)
{
    // At once: the cancelled actions finish (and send their messages) at their next turn.
    CancelEntityApplies(nId, APPLY_CANCEL_DELETE, 0);
    // Looked up after the cancel, so timed actions filed under an id that has no entity are
    // cancelled too.
    CEntity* pEntity = GetEntity(nId);
    if (!pEntity)
        return;
    if (pEntity->IsAttached())
        m_pRenderer->PopModal(pEntity->GetSpriteId());
    DestroyEntityTree(pEntity);
}

void CGameWorld::DestroyEntityTree(CEntity* pEntity)
{
    // Works on link 0 until none is left, since each pass removes a link and would upset a running
    // index. The child's id is read first because the child may be gone after DeleteEntity. An
    // owned child is deleted only if the map holds this very object under its id; comparing the
    // pointer afterwards does not touch the child's memory.
    while (pEntity->GetLinkCount() > 0) {
        CEntity* pChild = pEntity->GetChild(0);
        const UINT nChildId = pChild->GetId();
        if ((pEntity->GetLinkFlags(0) & LINK_OWNED) && GetEntity(nChildId) == pChild)
            DeleteEntity(nChildId);
        // Deleting the child unlinks it; a child outside the map is let go here.
        if (pEntity->GetChild(0) == pChild)
            pEntity->UnlinkChild(nChildId);
    }
    if (CControlRecord* pRecord = GetControl(pEntity->GetControlId())) {
        if (pRecord->m_nFlags & CONTROL_DIES_WITH_ENTITY)
            DestroyControl(pRecord);
        else
            UnbindControl(pRecord);
    }
    // The id is saved before Destroy. The address check keeps an entity outside the map from
    // erasing a different one stored under the same id. After the erase pEntity is invalid.
    const UINT nId = pEntity->GetId();
    pEntity->Destroy();
    auto it = m_entities.find(nId);
    if (it != m_entities.end() && &it->second == pEntity)
        m_entities.erase(it);
}

int CGameWorld::LinkChildEntity(CEntity* pParent, CEntity* pChild, int nFlags)
{
    return pParent ? pParent->LinkChild(pChild, nFlags) : 0;
}

void CGameWorld::RemoveChildEntity(UINT nParentId, UINT nChildId)
{
    CEntity* pParent = GetEntity(nParentId);
    if (!pParent) {
        WriteGameLog("去除子实体错误，父体不存在");
        return;
    }
    pParent->UnlinkChild(nChildId);
}

// ---- Messages ----

int CGameWorld::PostMessage(int nMessage, void* pData)
{
    if (nMessage == 0)
        return 0;
    m_messages.push_back({ nMessage, pData, 0 });
    return 1;
}

// Mode 0 with a target delivers before returning; target 0 or another mode queues. In direct
// delivery the data is freed here only when SendToWidget returns non-zero. The result 1 says that
// the control exists, not that its widget handled the message.
int CGameWorld::SendToControl(UINT nTarget, int nMessage, void* pData, int nMode)
{
    if (nMessage == 0)
        return 0;
    if (nTarget != 0 && nMode == 0) {
        CControlRecord* pRecord = GetControl(nTarget);
        if (!pRecord)
            return 0;
        if (pRecord->SendToWidget(nMessage, pData) && pData)
            FreeMessageData(pData);
        return 1;
    }
    m_messages.push_back({ nMessage, pData, nTarget });
    return 1;
}

// Mode 1 or target 0 queues a copy of the record; every other mode delivers directly.
int CGameWorld::SendControlMessage(MessageRecord* pRecord, int nMode)
{
    if (!pRecord || pRecord->m_nMessage == 0)
        return 0;
    if (pRecord->m_nTarget == 0 || nMode == 1) {
        m_messages.push_back(*pRecord);
        return 1;
    }
    return SendToControl(pRecord->m_nTarget, pRecord->m_nMessage, pRecord->m_pData, 0);
}

MessageRecord CGameWorld::PopMessage()
{
    // Message 0 signals an empty queue. That is unambiguous because the posting methods refuse
    // message 0.
    if (m_messages.empty())
        return { 0, nullptr, 0 };
    MessageRecord record = m_messages.front();
    m_messages.erase(m_messages.begin());
    return record;
}

// ---- Control records ----

CControlRecord* CGameWorld::CreateControl()
{
    // Counting up before use makes the first id 1, which keeps 0 free to mean no control.
    const UINT nId = ++m_nLastControlId;
    CControlRecord& record = m_controls[nId];
    record.m_nControlId = nId;
    return &record;
}

CControlRecord* CGameWorld::GetControl(UINT nId)
{
    if (nId == 0)
        return nullptr;
    auto it = m_controls.find(nId);
    return it == m_controls.end() ? nullptr : &it->second;
}

// A binding conflict is resolved in favour of the new control: the old one
// loses the entity.
void CGameWorld::ResolveBindingConflict(CEntity* pEntity)
{
    CControlRecord* pOld = GetControl(pEntity->GetControlId());
    if (!pOld)
        return;
    // Only the old record's side is cleared here; the caller then overwrites the entity's control
    // id. The old record stays in the map with its flags and widget.
    WriteGameLog("控件申请冲突，申请绑定实体已被其他控件绑定!");
    WriteGameLog("强制解除原有绑定，可能造成逻辑错误，care!");
    pOld->m_nEntityId = 0;
    pOld->m_pEntity = nullptr;
}

void CGameWorld::SwitchHitTestForHandlers(CControlRecord* pRecord, CEntity* pEntity)
{
    if (!pEntity->GetHitTest() && pRecord->HasAnyHandler())
        pEntity->SetHitTest(1);
}

CControlRecord* CGameWorld::CreateEntityControl(UINT nEntityId, int nFlags)
{
    // Found before the record is created, so a failed call leaves no unbound record behind.
    CEntity* pEntity = GetEntity(nEntityId);
    if (!pEntity) {
        WriteGameLog("控件申请失败，未能获取指定实体");
        return nullptr;
    }
    ResolveBindingConflict(pEntity);
    CControlRecord* pRecord = CreateControl();
    pRecord->m_nEntityId = nEntityId;
    pRecord->m_pEntity = pEntity;
    pEntity->SetControlId(pRecord->m_nControlId);
    SwitchHitTestForHandlers(pRecord, pEntity);
    pRecord->m_nFlags = nFlags;
    return pRecord;
}

int CGameWorld::BindControl(CControlRecord* pRecord, CEntity* pEntity, int nFlags)
{
    if (!pRecord) {
        WriteGameLog("控件绑定失败，控件不存在");
        return 0;
    }
    if (!pEntity) {
        WriteGameLog("控件绑定失败，指定实体不能为空");
        return 0;
    }
    pRecord->m_nEntityId = pEntity->GetId();
    pRecord->m_pEntity = pEntity;
    // Skipped when the record is bound again to its own entity. With record 5 and an entity
    // already naming control 5, the conflict code would find this same record and clear the two
    // fields just set.
    if (pEntity->GetControlId() != pRecord->m_nControlId)
        ResolveBindingConflict(pEntity);
    pEntity->SetControlId(pRecord->m_nControlId);
    SwitchHitTestForHandlers(pRecord, pEntity);
    pRecord->m_nFlags = nFlags;
    return 1;
}

int CGameWorld::UnbindControl(CControlRecord* pRecord)
{
    if (!pRecord) {
        WriteGameLog("控件解除失败，控件不存在");
        return 0;
    }
    // A record without an entity skips the lookup and still succeeds. If the id finds no entity,
    // the record is left as it was.
    if (pRecord->m_nEntityId != 0) {
        CEntity* pEntity = GetEntity(pRecord->m_nEntityId);
        if (!pEntity) {
            WriteGameLog("控件解除失败，未能获取指定实体");
            return 0;
        }
        pEntity->SetControlId(0);
        pEntity->SetHitTest(0);
    }
    pRecord->m_nEntityId = 0;
    pRecord->m_pEntity = nullptr;
    pRecord->m_nFlags = 0;
    return 1;
}

int CGameWorld::AddChildControl(CControlRecord* pParent, CControlRecord* pChild)
{
    if (!pParent || !pChild)
        return 0;
    return AddChildControlById(pParent->m_nControlId, pChild->m_nControlId);
}

int CGameWorld::AddChildControlById(UINT nParentId, UINT nChildId)
{
    CControlRecord* pParent = GetControl(nParentId);
    if (!pParent) {
        WriteGameLog("控件添加错误：父控件不存在");
        return 0;
    }
    CControlRecord* pChild = GetControl(nChildId);
    if (!pChild) {
        WriteGameLog("控件添加错误：子控件不存在");
        return 0;
    }
    // The relation is stored only in the child, as the parent's id; the parent record is not
    // changed.
    pChild->m_nParentId = pParent->m_nControlId;
    return 999999;
}

// Removes the record and its widget but leaves the entity alive, with its hit test off and no
// control.
void CGameWorld::DestroyControl(CControlRecord* pRecord)
{
    const UINT nId = pRecord->m_nControlId;
    if (pRecord->m_pEntity) {
        pRecord->m_pEntity->SetHitTest(0);
        pRecord->m_pEntity->SetControlId(0);
    }
    pRecord->m_pEntity = nullptr;
    pRecord->m_nEntityId = 0;
    // The links between record and widget are cut in both directions before the widget is
    // destroyed, so DestroyWidget finds no record to update. The record itself is erased last, as
    // pRecord points into the map.
    if (CMessageTarget* pWidget = pRecord->m_pWidget) {
        pRecord->m_pWidget = nullptr;
        pWidget->SetControlRecord(nullptr);
        DestroyWidget(pWidget);
    }
    m_controls.erase(nId);
}

int CGameWorld::DeleteControl(UINT nId)
{
    CControlRecord* pRecord = GetControl(nId);
    if (!pRecord) {
        WriteGameLog("控件删除错误：目标控件不存在");
        return 0;
    }
    // The entity is deleted only if it still names this control; one taken over by another control
    // is spared.
    if ((pRecord->m_nFlags & CONTROL_OWNS_ENTITY) && pRecord->m_pEntity
        && pRecord->m_pEntity->GetControlId() == nId)
        DeleteEntity(pRecord->m_nEntityId);
    // Deleting the entity may already have destroyed this record through CONTROL_DIES_WITH_ENTITY,
    // so pRecord must not be used again without a new lookup.
    if (CControlRecord* pLeft = GetControl(nId))
        DestroyControl(pLeft);
    return 1;
}

void CGameWorld::DeleteAllControls()
{
    // Starts from the first record each time, because one deletion can remove several records
    // through an entity's children and invalidate an iterator.
    while (!m_controls.empty())
        DeleteControl(m_controls.begin()->first);
}

// ---- Modal controls and capture ----

static bool IsOnTopLayer(const CControlRecord* pRecord)
{
    return pRecord && pRecord->m_pEntity && pRecord->m_pEntity->IsAttached()
        && pRecord->m_pEntity->GetLayer() == RENDER_TOP_LAYER;
}

void CGameWorld::PushModalControl(UINT nId)
{
    CControlRecord* pRecord = GetControl(nId);
    if (!IsOnTopLayer(pRecord))
        return;
    // Read before the push, since afterwards the renderer would report the new modal entity. A
    // control that is already modal gets no covered message.
    const UINT nCovered = GetModalControl();
    if (nCovered != 0 && nCovered != nId)
        SendToControl(nCovered, EMSG_MODAL_COVERED, nullptr, 0);
    m_pRenderer->PushModal(pRecord->m_pEntity->GetSpriteId());
    SendToControl(nId, EMSG_MODAL_TOP, nullptr, 0);
}

void CGameWorld::PopModalControl(UINT nId)
{
    CControlRecord* pRecord = GetControl(nId);
    if (!IsOnTopLayer(pRecord))
        return;
    m_pRenderer->PopModal(pRecord->m_pEntity->GetSpriteId());
    SendToControl(nId, EMSG_MODAL_COVERED, nullptr, 0);
    // Asked after the pop, so this is the control uncovered by it, if there is one.
    if (const UINT nTop = GetModalControl())
        SendToControl(nTop, EMSG_MODAL_TOP, nullptr, 0);
}

UINT CGameWorld::GetModalControl()
{
    // The renderer's modal sprite id is looked up as an entity id. No such entity, or one without
    // a control, gives 0.
    CEntity* pEntity = GetEntity(m_pRenderer->GetModal());
    return pEntity ? pEntity->GetControlId() : 0;
}

UINT CGameWorld::SetCaptureControl(UINT nId)
{
    // The previous id is returned so that a caller can put it back later.
    const UINT nPrevious = m_nCaptureId;
    m_nCaptureId = nId;
    return nPrevious;
}

// ---- Engine objects ----

CMessageTarget* CGameWorld::RegisterWidget(CMessageTarget* pWidget)
{
    m_widgets.push_back(pWidget);
    return pWidget;
}

CControlRecord* CGameWorld::InstallWidget(CMessageTarget* pWidget)
{
    RegisterWidget(pWidget);
    pWidget->SetOwner(this);
    CControlRecord* pRecord = CreateControl();
    pWidget->SetControlRecord(pRecord);
    pRecord->m_pWidget = pWidget;
    // Called last, so that OnAttach can already use the owner and the control record.
    pWidget->OnAttach();
    return pRecord;
}

void CGameWorld::DestroyWidget(CMessageTarget* pWidget)
{
    if (!pWidget)
        return;
    // A record that still names the object must not reach it once it is gone.
    if (CControlRecord* pRecord = pWidget->GetControlRecord())
        if (pRecord->m_pWidget == pWidget)
            pRecord->m_pWidget = nullptr;
    auto it = std::find(m_widgets.begin(), m_widgets.end(), pWidget);
    if (it != m_widgets.end()) {
        m_widgets.erase(it);
        pWidget->OnDestroy();
    }
    delete pWidget;
}

// ---- Frame pacing and clearing ----

int CGameWorld::IsFrameDue()
{
    m_nFrameTime = UpdateEngineClock();
    // Unsigned subtraction keeps working when the clock wraps: from 0xFFFFFFF0 to 0x18 is 40 ms,
    // which is due at an interval of 40. The next interval counts from the actual time, so a frame
    // 15 ms late is not made up.
    if (m_nFrameTime - m_nLastFrameTime < static_cast<UINT>(m_nFrameInterval))
        return 0;
    m_nLastFrameTime = m_nFrameTime;
    return 1;
}

void CGameWorld::ClearWorld()
{
    // Timed actions go first, before the entities they refer to. Controls follow while their
    // entities still exist, because destroying a record writes to its entity.
    DropAllApplies();
    DeleteAllControls();
    for (auto& entry : m_entities)
        entry.second.Destroy();
    m_entities.clear();
}
