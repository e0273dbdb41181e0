// The timed-action scheduler and the events of CGameWorld.

#include "engine/GameWorld.h"

#include "engine/EngineClock.h"
#include "engine/EngineSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Copied bytewise because a pair of int words need not be aligned for a double. Word n is index n
// - 7, so word 8 covers indices 1 and 2; the last valid first word is 18.
double GetWordDouble(const ApplyParams* pParams, int nFirstWord)
{
    double dValue;
    memcpy(&dValue, &pParams->m_nWords[nFirstWord - 7], sizeof(dValue));
    return dValue;
}

// Overwrites words nFirstWord and nFirstWord + 1, so neither may hold another parameter of the
// action.
void SetWordDouble(ApplyParams* pParams, int nFirstWord, double dValue)
{
    memcpy(&pParams->m_nWords[nFirstWord - 7], &dValue, sizeof(dValue));
}

void InitApplyParams(ApplyParams* pParams, int nInterval, int nMessage, void* pData, UINT nTarget)
{
    *pParams = {};
    pParams->m_nStepTime = GetEngineTime();
    // Both times start out equal; StartApply takes that equality as the sign that no step has come
    // due yet.
    pParams->m_nStartTime = pParams->m_nStepTime;
    pParams->m_nInterval = nInterval;
    pParams->m_nTargetX = -100;
    pParams->m_nTargetY = -100;
    pParams->m_message = { nMessage, pData, nTarget };
}

// Due once the interval has passed since the last step (wrap-safe); a due
// step restarts the interval from now, so late frames stretch an action.
static bool IntervalElapsed(ApplyParams* pParams, UINT nNow)
{
    // The unsigned difference survives a wrap of the clock: from 0xFFFFFFF0 to 0x10 it is 32. An
    // interval of 0 or less is due at every pass.
    if (pParams->m_nInterval > 0 && nNow - pParams->m_nStepTime < static_cast<UINT>(pParams->m_nInterval))
        return false;
    // With interval 100 and a last step at 1000, a pass at 1130 makes the next step due at 1230,
    // not 1200.
    pParams->m_nStepTime = nNow;
    return true;
}

UINT CGameWorld::NextApplyId()
{
    const UINT nId = ++m_nLastApplyId;
    if (nId > APPLY_ID_WARN_LIMIT)
        WriteGameLog("Apply数量超过2亿，警戒!");
    return nId;
}

UINT CGameWorld::NextEventId()
{
    // The counter holds the newest id handed out, which AddApplyEx uses as its upper bound.
    const UINT nId = ++m_nLastEventId;
    if (nId > APPLY_ID_WARN_LIMIT)
        WriteGameLog("Event数量超过2亿，警戒!");
    return nId;
}

UINT CGameWorld::NewEvent()
{
    const UINT nId = NextEventId();
    m_events[nId] = {};
    return nId;
}

// Gives null for an id without a record, so callers can treat a link to a finished event like no
// link.
EventRecord* CGameWorld::GetEvent(UINT nId)
{
    auto it = m_events.find(nId);
    return it == m_events.end() ? nullptr : &it->second;
}

// ---- Queueing ----

UINT CGameWorld::AddApply(UINT nEntityId, const ApplyParams& params, ApplyStepFn pfnStep, UINT nChain,
                          int nFlags, UINT nAwaited, int nLevel)
{
    if (!pfnStep)
        return 0;
    // An entity must exist and be attached when its action is queued. On refusal nothing is stored
    // and the buffer in params is not freed here, so it stays with the caller.
    if (nEntityId != 0) {
        CEntity* pEntity = GetEntity(nEntityId);
        if (!pEntity || !pEntity->IsAttached())
            return 0;
    }
    PendingItem item = {};
    // The id is given out at queueing, not at admission, so a command queued later can already
    // name this action.
    item.apply.m_nId = NextApplyId();
    item.apply.m_nFlags = nFlags;
    item.apply.m_params = params;
    item.apply.m_nEntityId = nEntityId;
    item.apply.m_pfnStep = pfnStep;
    item.apply.m_nChain = nChain;
    item.apply.m_nAwaited = nAwaited;
    item.apply.m_nLevel = nLevel;
    m_pending.push_back(item);
    return item.apply.m_nId;
}

UINT CGameWorld::AddApplyEx(UINT nEntityId, const ApplyParams& params, ApplyStepFn pfnStep, UINT nChain,
                            int nFlags, UINT nAwaited, int nLevel)
{
    // Chain numbers are checked against the event counter: a chain above the newest event id is
    // refused.
    if (nChain > m_nLastEventId)
        return 0;
    return AddApply(nEntityId, params, pfnStep, nChain, nFlags, nAwaited, nLevel);
}

void CGameWorld::AddCommand(const WorldCommand& command)
{
    // Commands share one list with the actions, so an action queued between a begin and an end
    // command is admitted while that event is current.
    PendingItem item = {};
    item.bCommand = true;
    item.command = command;
    m_pending.push_back(item);
}

// ---- Admission ----

void CGameWorld::AdmitPending()
{
    // Taken out first: a command carried out here may queue nothing, but the
    // list must not change under the loop if it does.
    std::vector<PendingItem> pending;
    pending.swap(m_pending);
    for (const PendingItem& item : pending) {
        if (item.bCommand)
            ExecCommand(item.command);
        else
            Admit(item.apply);
    }
}

void CGameWorld::Admit(ApplyRecord apply)
{
    bool bWaits = false;
    if (apply.m_nChain != 0) {
        // Looks for the last live link of the same chain. Three actions queued on chain 5 are
        // linked first to second and second to third, because only a record without a successor is
        // accepted as the tail.
        for (ApplyRecord& tail : m_running) {
            if (tail.m_nId != 0 && !tail.m_bFinished && tail.m_nChain == apply.m_nChain && tail.m_nSuccessor == 0) {
                tail.m_nSuccessor = apply.m_nId;
                bWaits = true;
                break;
            }
        }
    }
    apply.m_nEvent = m_nCurrentEvent;
    if (bWaits) {
        // A waiting link is not added to the event's pending count. The whole chain counts once,
        // through its first link, and FinishApply reports to the event only from a link without a
        // successor.
        apply.m_bHeld = 1;
    } else {
        // Marks the link whose turn it is, so that StartEventApplies releases it and not the links
        // waiting behind it.
        if (apply.m_nChain != 0)
            apply.m_nFlags |= APPLY_CHAIN_STARTED;
        if (EventRecord* pEvent = GetEvent(m_nCurrentEvent)) {
            // Members of an event are held until StartEventApplies releases them together.
            apply.m_bHeld = 1;
            ++pEvent->m_nPending;
        } else {
            apply.m_nEvent = 0;
        }
        if (apply.m_nAwaited != 0)
            apply.m_bHeld = 1;
    }
    m_running.push_back(apply);
}

ApplyRecord* CGameWorld::FindRunning(UINT nApplyId)
{
    // Cancelled records carry id 0, so a search for 0 must not match them. The returned pointer
    // lasts only until m_running grows or is erased from.
    if (nApplyId == 0)
        return nullptr;
    for (ApplyRecord& record : m_running)
        if (record.m_nId == nApplyId && !record.m_bFinished)
            return &record;
    return nullptr;
}

void CGameWorld::StartApply(ApplyRecord* pRecord)
{
    pRecord->m_bHeld = 0;
    // Equal times mean no step has come due since creation, so the first interval counts from the
    // release: created at 1000 with interval 100 and released at 5000, the action first steps at
    // 5100. Otherwise the time of the last step is kept.
    if (pRecord->m_params.m_nStepTime == pRecord->m_params.m_nStartTime)
        pRecord->m_params.m_nStepTime = m_nFrameTime;
    pRecord->m_params.m_nStartTime = m_nFrameTime;
}

// ---- Running ----

int CGameWorld::RunApplies()
{
    // One time is taken for the whole pass and handed to each step. Admission follows at once, so
    // a newly queued action can already step in this pass if it is due.
    m_nFrameTime = UpdateEngineClock();
    AdmitPending();
    if (m_running.empty())
        return 0;
    // By index, and erasing only after the pass: completion messages are
    // delivered at once, and their receivers may cancel, hold or queue actions.
    for (size_t i = 0; i < m_running.size(); ++i) {
        ApplyRecord& record = m_running[i];
        if (record.m_bFinished)
            continue;
        // A cancelled record skips the hold and interval tests and runs no step, but still
        // finishes below, so its buffer is freed and its chain and event move on.
        if (record.m_nId != 0) {
            if (record.m_bHeld || !IntervalElapsed(&record.m_params, m_nFrameTime))
                continue;
            // An action whose entity is gone ends without touching it.
            CEntity* pEntity = record.m_nEntityId ? GetEntity(record.m_nEntityId) : nullptr;
            if ((pEntity || record.m_nEntityId == 0)
                && !record.m_pfnStep(pEntity, &record.m_params, this, m_nFrameTime))
                continue;
        }
        // Marked before FinishApply runs, so message receivers that search, cancel or hold actions
        // pass over this one. The element is indexed anew and then copied because a reference
        // would dangle if a step or receiver made the list reallocate.
        m_running[i].m_bFinished = 1;
        const ApplyRecord done = m_running[i];
        FinishApply(done, 1, 1);
    }
    m_running.erase(std::remove_if(m_running.begin(), m_running.end(),
                                   [](const ApplyRecord& r) { return r.m_bFinished != 0; }),
                    m_running.end());
    return 1;
}

// Ends an action in a fixed order: completion message, then successor or event, then the buffer,
// and the entity last. The buffer and the entity are thus still there while the message is
// delivered, unless its receiver removes the entity.
void CGameWorld::FinishApply(const ApplyRecord& record, int bPost, int bDeleteEntity)
{
    MessageRecord message = record.m_params.m_message;
    if (bPost && message.m_nMessage != 0)
        SendControlMessage(&message, 0);
    // A successor cancelled meanwhile is not found, since its id is now 0, and the event is not
    // told here either. That record passes through this function itself and carries the chain on.
    if (ApplyRecord* pNext = FindRunning(record.m_nSuccessor)) {
        StartApply(pNext);
        // The mark moves on with the turn, so a later StartEventApplies picks the current link.
        pNext->m_nFlags |= record.m_nFlags & APPLY_CHAIN_STARTED;
    } else if (record.m_nSuccessor == 0 && record.m_nEvent != 0) {
        EventApplyDone(record.m_nEvent);
    }
    free(record.m_params.m_pBuffer);
    // Looked up by id again, since a message receiver may already have destroyed the entity.
    if (bDeleteEntity && (record.m_nFlags & APPLY_DELETE_ENTITY))
        if (CEntity* pEntity = GetEntity(record.m_nEntityId))
            DestroyEntityTree(pEntity);
}

void CGameWorld::DropAllApplies()
{
    // Queued actions are admitted first so that their buffers are freed along with the rest;
    // queued commands are carried out on the way.
    AdmitPending();
    std::vector<ApplyRecord> running;
    // With the list emptied, FinishApply finds no successor to start. No completion messages are
    // sent and no entities are deleted.
    running.swap(m_running);
    for (ApplyRecord& record : running)
        if (!record.m_bFinished)
            FinishApply(record, 0, 0);
    m_running.clear();
}

// Held actions count; those still queued and not yet admitted do not.
int CGameWorld::HasApplyForEntity(UINT nEntityId) const
{
    for (const ApplyRecord& record : m_running)
        if (!record.m_bFinished && record.m_nId != 0 && record.m_nEntityId == nEntityId)
            return 1;
    return 0;
}

void CGameWorld::CancelEntityApplies(UINT nEntityId, int nLevel, int nMode)
{
    for (ApplyRecord& record : m_running) {
        // A cancellation reaches records up to its own level: APPLY_CANCEL_DELETE (7) covers the
        // default level 2, while a cancellation at level 1 spares it.
        if (record.m_bFinished || record.m_nId == 0 || record.m_nEntityId != nEntityId || record.m_nLevel > nLevel)
            continue;
        // The record is not erased, because callers may be in the middle of a pass over the list;
        // RunApplies finishes it later.
        record.m_nId = 0;
        // The low byte of the mode decides about the completion message: 0 keeps it, so it is
        // still sent; 1 frees its data and drops it; other values drop it and leave the data
        // alone.
        if ((nMode & 0xFF) != 0) {
            if ((nMode & 0xFF) == 1)
                FreeMessageData(record.m_params.m_message.m_pData);
            record.m_params.m_message = { 0, nullptr, 0 };
        }
    }
}

void CGameWorld::HoldApplyById(UINT nApplyId, UINT nAwaited)
{
    if (ApplyRecord* pRecord = FindRunning(nApplyId)) {
        pRecord->m_bHeld = 1;
        pRecord->m_nAwaited = nAwaited ? nAwaited : nApplyId;
    }
}

// ---- Events ----

void CGameWorld::ExecCommand(const WorldCommand& command)
{
    switch (command.m_nCode) {
    case WCMD_BEGIN_EVENT:
        // An event begun inside another becomes its child, and the outer one is remembered for the
        // end command.
        if (const UINT nPrevious = SetCurrentEvent(command.m_nEvent)) {
            NestEvent(nPrevious, command.m_nEvent);
            m_nEnclosingEvent = nPrevious;
        }
        break;
    case WCMD_NEXT_EVENT:
        NextEventCommand();
        break;
    case WCMD_END_EVENT:
        EndEventCommand();
        break;
    case WCMD_START_EVENT:
        StartEventApplies(command.m_nEvent);
        break;
    case WCMD_CANCEL_ENTITY:
        CancelEntityApplies(command.m_nSubject, command.m_nLevel, command.m_nMode);
        break;
    case WCMD_HOLD_APPLY:
        HoldApplyById(command.m_nSubject, command.m_nAwaited);
        break;
    default:
        break;
    }
}

UINT CGameWorld::SetCurrentEvent(UINT nEventId)
{
    const UINT nPrevious = m_nCurrentEvent;
    m_nCurrentEvent = nEventId;
    return nPrevious;
}

// The child counts as one pending member of the parent. A nesting that would
// make an event its own ancestor is refused: finishing and starting walk
// these links.
void CGameWorld::NestEvent(UINT nParent, UINT nChild)
{
    EventRecord* pParent = GetEvent(nParent);
    EventRecord* pChild = GetEvent(nChild);
    if (!pParent || !pChild)
        return;
    for (UINT n = nParent; n != 0; n = GetEvent(n) ? GetEvent(n)->m_nParent : 0)
        if (n == nChild)
            return;
    ++pParent->m_nPending;
    pChild->m_nParent = nParent;
}

void CGameWorld::NextEventCommand()
{
    const UINT nNew = NewEvent();
    UINT nPrevious = SetCurrentEvent(nNew);
    EventRecord* pPrevious = GetEvent(nPrevious);
    if (!pPrevious)
        return;
    // An event finishes when a member reports to it, so an empty one would never finish and its
    // successor would never start. With 1 (has members), 2 (empty) and a new 3, event 2 is erased
    // and 3 follows 1.
    if (pPrevious->m_nPending == 0) {
        if (pPrevious->m_nPredecessor == 0) {
            // Nothing to wait for: stay in the previous event.
            m_nCurrentEvent = nPrevious;
            return;
        }
        // The empty event drops out of the sequence; the new one follows its predecessor.
        const UINT nPredecessor = pPrevious->m_nPredecessor;
        if (EventRecord* pBefore = GetEvent(nPredecessor))
            pBefore->m_nSuccessor = pPrevious->m_nSuccessor;
        if (EventRecord* pAfter = GetEvent(pPrevious->m_nSuccessor))
            pAfter->m_nPredecessor = nPredecessor;
        m_events.erase(nPrevious);
        nPrevious = nPredecessor;
    }
    EventRecord* pBefore = GetEvent(nPrevious);
    EventRecord* pNew = GetEvent(nNew);
    if (pBefore && pNew && nPrevious != nNew) {
        // EventApplyDone follows this link to start the new event when the previous one finishes.
        pBefore->m_nSuccessor = nNew;
        pNew->m_nPredecessor = nPrevious;
    }
}

void CGameWorld::EndEventCommand()
{
    m_nCurrentEvent = 0;
    // Unwinds one level for each end command. With 3 inside 2 inside 1, the first end makes 2
    // current and 1 enclosing, the second makes 1 current with none enclosing, and the third
    // leaves no current event.
    if (m_nEnclosingEvent != 0) {
        m_nCurrentEvent = m_nEnclosingEvent;
        const EventRecord* pCurrent = GetEvent(m_nCurrentEvent);
        m_nEnclosingEvent = pCurrent ? pCurrent->m_nParent : 0;
    }
}

void CGameWorld::StartEventApplies(UINT nEventId)
{
    EventRecord* pEvent = GetEvent(nEventId);
    if (!pEvent)
        return;
    // A started event waits for nothing any more; NextEventCommand reads the 0 that way when the
    // event is still empty.
    pEvent->m_nPredecessor = 0;
    // A nested event still being built starts with its parent.
    if (pEvent->m_nParent != 0 && pEvent->m_nParent == m_nCurrentEvent)
        return;
    // Of a chain only the link whose turn it is gets released; the later ones are started by
    // FinishApply.
    for (ApplyRecord& record : m_running)
        if (!record.m_bFinished && record.m_nEvent == nEventId
            && (record.m_nChain == 0 || (record.m_nFlags & APPLY_CHAIN_STARTED)))
            StartApply(&record);
    // The ids are collected before the recursion, so m_events is not being iterated while the
    // children start. The recursion ends because NestEvent refuses cycles.
    std::vector<UINT> children;
    for (const auto& entry : m_events)
        if (entry.second.m_nParent == nEventId)
            children.push_back(entry.first);
    for (UINT nChild : children)
        StartEventApplies(nChild);
}

void CGameWorld::EventApplyDone(UINT nEventId)
{
    while (nEventId != 0) {
        EventRecord* pEvent = GetEvent(nEventId);
        if (!pEvent)
            return;
        // With 2 pending, the first report leaves 1 and stops here; the second reaches 0 and
        // finishes the event. A count already at 0 finishes it too.
        if (pEvent->m_nPending > 0 && --pEvent->m_nPending > 0)
            return;
        // Both links are read before the erase, which makes pEvent invalid.
        const UINT nSuccessor = pEvent->m_nSuccessor;
        const UINT nParent = pEvent->m_nParent;
        m_events.erase(nEventId);
        StartEventApplies(nSuccessor);
        // The finished child was one pending member of its parent, so the loop now reports to the
        // parent, which may finish in turn.
        nEventId = nParent;
    }
}
