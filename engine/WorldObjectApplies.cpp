// The timed-action and event operations of CWorldObject.

#include "engine/WorldObject.h"

#include "engine/ActionSteps.h"
#include "engine/GameWorld.h"
#include "engine/ParticleEntity.h"
#include "engine/PictureEntity.h"

#include <algorithm>
#include <cstdint>

// The common end of the Apply calls: they fill a parameter block, pick a step function and hand
// both over here. A return of 0 means nothing was queued.
UINT CWorldObject::QueueApply(CEntity* pEntity, const ApplyParams& params, ApplyStepFn pfnStep,
                              UINT nChain, int nFlags)
{
    if (!m_pWorld)
        return 0;
    // Entity id 0 marks an action that belongs to no entity, as ApplyDelay and ApplyPostMessage
    // queue.
    const UINT nEntityId = pEntity ? pEntity->GetId() : 0;
    if (nChain != 0)
        return m_pWorld->AddApplyEx(nEntityId, params, pfnStep, nChain, nFlags, 0, APPLY_LEVEL_DEFAULT);
    return m_pWorld->AddApply(nEntityId, params, pfnStep, 0, nFlags, 0, APPLY_LEVEL_DEFAULT);
}

int CWorldObject::DefaultInterval(int nInterval) const
{
    // Without a world the value passes through unchanged, which has no effect since QueueApply
    // then refuses the action.
    return nInterval > 0 || !m_pWorld ? nInterval : m_pWorld->GetFrameInterval();
}

UINT CWorldObject::ApplyMoveTo(CEntity* pEntity, UINT nChain, int x, int y, int nSpeed, int nInterval,
                               int nMessage, void* pData, UINT nTarget)
{
    if (!pEntity)
        return 0;
    ApplyParams params;
    InitApplyParams(&params, DefaultInterval(nInterval), nMessage, pData, nTarget);
    // The action's own fields are written after InitApplyParams in all these methods, so that
    // nothing it sets can overwrite them.
    params.m_nTargetX = x;
    params.m_nTargetY = y;
    // Speed is passed in hundredths: 3 is stored as 300. The product must fit an int, so nSpeed
    // has to stay within about 21 million either way.
    params.Word(8) = nSpeed * 100;
    return QueueApply(pEntity, params, ActionMoveTo, nChain, 0);
}

UINT CWorldObject::ApplyDelay(int nMs, int nMessage, void* pData, UINT nTarget, UINT nChain)
{
    ApplyParams params;
    InitApplyParams(&params, DefaultInterval(0), nMessage, pData, nTarget);
    // The length of the wait goes in m_nAux, separate from the interval, which is the world's
    // frame interval.
    params.m_nAux = nMs;
    return QueueApply(nullptr, params, ActionWait, nChain, 0);
}

void CWorldObject::ApplyPostMessage(int nInterval, int nMessage, void* pData, UINT nTarget, UINT nChain)
{
    ApplyParams params;
    // Bypasses DefaultInterval, so a 0 here stays 0 instead of becoming the frame interval.
    InitApplyParams(&params, nInterval, nMessage, pData, nTarget);
    QueueApply(nullptr, params, AlwaysDone, nChain, 0);
}

UINT CWorldObject::ApplyDelete(CEntity* pEntity, UINT nChain, UINT nTarget, int nMessage, void* pData)
{
    if (!pEntity)
        return 0;
    ApplyParams params;
    InitApplyParams(&params, DefaultInterval(0), nMessage, pData, nTarget);
    // Uses the same step as ApplyPostMessage; the difference is the entity and the flag that has
    // it deleted.
    return QueueApply(pEntity, params, AlwaysDone, nChain, APPLY_DELETE_ENTITY);
}

void CWorldObject::ApplyShow(CEntity* pEntity, int bShow, UINT nChain, int nInterval, int nMessage,
                             void* pData, int bDelete)
{
    if (!pEntity)
        return;
    ApplyParams params;
    // There is no target parameter, so the completion message is given target 0.
    InitApplyParams(&params, DefaultInterval(nInterval), nMessage, pData, 0);
    params.Word(8) = bShow;
    // Only the exact value 1 asks for deletion; another nonzero bDelete leaves the entity alive.
    // ApplyFade and ApplyParticles test it the same way.
    QueueApply(pEntity, params, ActionShowHide, nChain, bDelete == 1 ? APPLY_DELETE_ENTITY : 0);
}

UINT CWorldObject::ApplyFade(CEntity* pEntity, double dStep, double dTarget, UINT nChain, int nInterval,
                             int nMessage, void* pData, int bDelete, UINT nTarget)
{
    if (!pEntity)
        return 0;
    ApplyParams params;
    InitApplyParams(&params, DefaultInterval(nInterval), nMessage, pData, nTarget);
    // The cast cuts towards zero: a step of 0.125 becomes 12, and one smaller than 0.01 becomes 0.
    // A value such as 0.29, whose product falls just below 29, is stored as 28.
    params.Word(8) = static_cast<int>(dStep * 100);
    params.Word(9) = static_cast<int>(dTarget * 100);
    return QueueApply(pEntity, params, ActionFade, nChain, bDelete == 1 ? APPLY_DELETE_ENTITY : 0);
}

void CWorldObject::ApplyResize(CEntity* pEntity, int nStartWidth, int nStartHeight, int nTargetWidth,
                               int nTargetHeight, int dw, int dh, UINT nChain, int nInterval,
                               int nMessage, void* pData, UINT nTarget)
{
    if (!pEntity)
        return;
    // Takes effect during this call, not when the action's turn in its chain comes, and it stays
    // in effect even if QueueApply refuses the action.
    pEntity->SetSize(nStartWidth, nStartHeight);
    pEntity->Update();
    ApplyParams params;
    InitApplyParams(&params, DefaultInterval(nInterval), nMessage, pData, nTarget);
    params.Word(8) = nTargetWidth;
    params.Word(9) = nTargetHeight;
    params.Word(10) = dw;
    params.Word(11) = dh;
    QueueApply(pEntity, params, ActionResizeTo, nChain, 0);
}

void CWorldObject::ApplyRotate(CEntity* pEntity, double dStep, double dStepChange, double dTargetAngle,
                               UINT nChain, int nInterval, int nMessage, void* pData, UINT nTarget)
{
    if (!pEntity)
        return;
    ApplyParams params;
    InitApplyParams(&params, DefaultInterval(nInterval), nMessage, pData, nTarget);
    // Each double takes two words, hence the indexes 8, 10 and 12. Another parameter must not use
    // 9, 11 or 13.
    SetWordDouble(&params, 8, dStep);
    SetWordDouble(&params, 10, dStepChange);
    SetWordDouble(&params, 12, dTargetAngle);
    QueueApply(pEntity, params, ActionRotateTo, nChain, 0);
}

UINT CWorldObject::ApplyAnimate(CEntity* pEntity, int nMode, int nCount, int nStartFrame, UINT nChain,
                                int nMessage, void* pData, UINT nTarget)
{
    // Refused before the picture is touched, so a bad mode leaves the shown frame as it was.
    if (!pEntity || nMode < 0 || nMode > 3)
        return 0;
    CPictureEntity picture(pEntity);
    // The frame must be set first: the interval and the time budget below are both read from the
    // picture's current frame, not from nStartFrame.
    picture.SetFrame(nStartFrame);
    ApplyParams params;
    InitApplyParams(&params, picture.GetFrameDelay(picture.GetFrame()), nMessage, pData, nTarget);
    params.Word(8) = nMode;
    params.Word(9) = nCount;
    // Time budget for a counted play: all rounds less the part skipped by starting late. Three
    // rounds of four 100 ms frames, started at frame 1, give 3 * 400 - 100 = 1100. Endless play
    // and the other modes leave m_nAux as InitApplyParams set it.
    if (nMode == 0 && nCount != -1) {
        const int64_t nBudget = static_cast<int64_t>(nCount) * picture.GetTotalTime()
            - picture.GetTimeBetween(0, picture.GetFrame());
        // Computed in 64 bits and clamped, since rounds times total time can exceed an int.
        params.m_nAux = static_cast<int>(std::clamp<int64_t>(nBudget, INT32_MIN, INT32_MAX));
    }
    return QueueApply(pEntity, params, ActionAnimateFrames, nChain, 0);
}

UINT CWorldObject::ApplyParticles(CEntity* pEntity, UINT nChain, int nMessage, void* pData, int bDelete)
{
    CParticleEntity emitter(pEntity);
    // The wrapper's record decides, so an entity without particle data is refused before anything
    // starts.
    if (!emitter.Record())
        return 0;
    // Emission starts now, ahead of queueing, so it has begun even when QueueApply returns 0.
    emitter.Start(1);
    ApplyParams params;
    InitApplyParams(&params, DefaultInterval(0), nMessage, pData, 0);
    return QueueApply(pEntity, params, ActionRunEmitter, nChain, bDelete == 1 ? APPLY_DELETE_ENTITY : 0);
}

// ---- Events and commands ----

void CWorldObject::QueueCommand(int nCode, UINT nEvent, UINT nSubject, int nLevel, int nMode, UINT nAwaited)
{
    // The braces fill the command in field order, so the arguments must keep this order. Without a
    // world the command is dropped and the caller is not told.
    if (m_pWorld)
        m_pWorld->AddCommand({ nCode, nEvent, nSubject, nLevel, nMode, nAwaited });
}

UINT CWorldObject::AllocEventId()
{
    return m_pWorld ? m_pWorld->NextEventId() : 0;
}

UINT CWorldObject::NewEvent()
{
    return m_pWorld ? m_pWorld->NewEvent() : 0;
}

UINT CWorldObject::BeginEvent()
{
    // The id is obtained at once while the begin command waits in the queue; with no id, no
    // command is queued.
    const UINT nEvent = NewEvent();
    if (nEvent)
        QueueCommand(WCMD_BEGIN_EVENT, nEvent, 0, 0, 0, 0);
    return nEvent;
}

int CWorldObject::NextEvent()
{
    QueueCommand(WCMD_NEXT_EVENT, 0, 0, 0, 0, 0);
    // A constant, returned even when there was no world to queue the command in, so it says
    // nothing about success.
    return 999999;
}

int CWorldObject::EndEvent()
{
    QueueCommand(WCMD_END_EVENT, 0, 0, 0, 0, 0);
    return 999999;
}

void CWorldObject::StartEvent(UINT nEventId)
{
    QueueCommand(WCMD_START_EVENT, nEventId, 0, 0, 0, 0);
}

void CWorldObject::CancelEntityApplies(UINT nEntityId, int nLevel, int nMode)
{
    // The subject slot holds an entity id here, but an action id in HoldApply.
    QueueCommand(WCMD_CANCEL_ENTITY, 0, nEntityId, nLevel, nMode, 0);
}

int CWorldObject::HoldApply(UINT nApplyId, UINT nAwaitedId)
{
    QueueCommand(WCMD_HOLD_APPLY, 0, nApplyId, 0, 0, nAwaitedId);
    return 999999;
}
