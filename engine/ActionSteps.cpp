#include "engine/ActionSteps.h"

#include "engine/Entity.h"
#include "engine/GameWorld.h"
#include "engine/ParticleEntity.h"
#include "engine/PictureEntity.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

int AlwaysDone(CEntity*, ApplyParams*, CGameWorld*, UINT)
{
    return 1;
}

int ActionWait(CEntity*, ApplyParams* pParams, CGameWorld*, UINT nNow)
{
    if (!pParams->Word(7)) {
        pParams->Word(8) = static_cast<int>(nNow);
        pParams->Word(7) = 1;
    }
    return nNow - static_cast<UINT>(pParams->Word(8)) >= static_cast<UINT>(pParams->m_nAux);
}

int ActionShowHide(CEntity* pEntity, ApplyParams* pParams, CGameWorld*, UINT)
{
    if (!pEntity)
        return 1;
    if (pParams->Word(8))
        pEntity->Show();
    else
        pEntity->Hide();
    pEntity->Update();
    return 1;
}

// One coordinate moved by s toward the target, or onto it when s reaches it.
static int StepToward(int nValue, int nTarget, int s)
{
    if (s < std::abs(nTarget - nValue))
        return nTarget > nValue ? nValue + s : nValue - s;
    return nTarget;
}

static int ClampToInt(int64_t n)
{
    return static_cast<int>(n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : n);
}

int ActionMoveTo(CEntity* pEntity, ApplyParams* pParams, CGameWorld*, UINT)
{
    if (!pEntity)
        return 1;
    int x = pEntity->GetX();
    int y = pEntity->GetY();
    const int tx = pParams->m_nTargetX;
    const int ty = pParams->m_nTargetY;
    if (x == tx && y == ty)
        return 1;
    const int s = pParams->Word(8) / 100;
    if (y == ty) {
        x = StepToward(x, tx, s);
    } else if (x == tx) {
        y = StepToward(y, ty, s);
    } else {
        const double dx = static_cast<double>(tx) - x;
        const double dy = static_cast<double>(ty) - y;
        const int g = static_cast<int>(std::sqrt(dx * dx + dy * dy));
        if (s < g) {
            x += static_cast<int>(std::lround(s * dx / g));
            y += static_cast<int>(std::lround(s * dy / g));
        } else {
            x = tx;
            y = ty;
        }
    }
    pEntity->MoveTo(x, y);
    pEntity->Update();

    int& nSpeed = pParams->Word(8);
    if (pParams->Word(10) != 0)
        nSpeed = ClampToInt(static_cast<int64_t>(nSpeed) + pParams->Word(10));
    if (pParams->Word(11) != 0)
        nSpeed = ClampToInt((static_cast<int64_t>(pParams->Word(11)) + 1000) * nSpeed / 1000);
    const int nLimit = pParams->Word(9);
    if (nLimit != 0 && std::llabs(nSpeed) > std::llabs(nLimit))
        nSpeed = nSpeed < 0 ? -std::abs(nLimit) : std::abs(nLimit);
    return 0;
}

int ActionFade(CEntity* pEntity, ApplyParams* pParams, CGameWorld*, UINT)
{
    if (!pEntity)
        return 1;
    const double a = pEntity->GetAlpha();
    const double t = pParams->Word(9) / 100.0;
    const int nStep = pParams->Word(8);
    if ((a <= t && nStep < 0) || (a >= t && nStep > 0)) {
        pEntity->SetAlpha(t);
        pEntity->Update();
        return 1;
    }
    if (nStep == 0)
        return 1;
    double dNext = a + nStep / 100.0;
    if ((nStep > 0 && dNext > t) || (nStep < 0 && dNext < t))
        dNext = t;
    pEntity->SetAlpha(dNext);
    pEntity->Update();
    return 0;
}

// One side grown by the change and stopped at its target.
static int StepSize(int nValue, int nTarget, int nChange)
{
    nValue = ClampToInt(static_cast<int64_t>(nValue) + nChange);
    if (nChange <= 0 ? nValue < nTarget : nValue > nTarget)
        return nTarget;
    return nValue;
}

int ActionResizeTo(CEntity* pEntity, ApplyParams* pParams, CGameWorld*, UINT)
{
    if (!pEntity)
        return 1;
    const int tw = pParams->Word(8);
    const int th = pParams->Word(9);
    if (pEntity->GetWidth() == tw && pEntity->GetHeight() == th)
        return 1;
    pEntity->SetSize(StepSize(pEntity->GetWidth(), tw, pParams->Word(10)),
                     StepSize(pEntity->GetHeight(), th, pParams->Word(11)));
    pEntity->Update();
    return 0;
}

static int Sign(double v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

int ActionRotateTo(CEntity* pEntity, ApplyParams* pParams, CGameWorld*, UINT)
{
    if (!pEntity)
        return 1;
    const double r = pEntity->GetRotation();
    const double s = GetWordDouble(pParams, 8);
    const double c = GetWordDouble(pParams, 10);
    const double t = GetWordDouble(pParams, 12);
    const int d = c != 0 ? Sign(c) : Sign(s);
    if ((r > t && s > 0 && d == 1) || (r < t && s < 0 && d == -1))
        return 1;
    if ((r <= t && r + s >= t) || (r >= t && r + s <= t)) {
        pEntity->SetRotation(t);
        pEntity->Update();
        return 1;
    }
    pEntity->RotateBy(s);
    pEntity->Update();
    SetWordDouble(pParams, 8, s + c);
    return 0;
}

int ActionAnimateFrames(CEntity* pEntity, ApplyParams* pParams, CGameWorld* pWorld, UINT nNow)
{
    CPictureEntity picture(pEntity);
    if (pParams->Word(7)++ == 0)
        pParams->m_nStartTime = nNow;
    const UINT nRun = nNow - pParams->m_nStartTime;
    int& nCount = pParams->Word(9);
    switch (pParams->Word(8)) {
    case 1:
        if (nCount <= 0)
            return 1;
        --nCount;
        pParams->m_nInterval = picture.NextFrame();
        return nCount == 0;
    case 3:
        picture.SetFrame(nCount & 0xFFFF);
        return 1;
    case 2:
        pParams->m_nAux = static_cast<int>(nRun);
        if (nCount >= 0 && nRun > static_cast<UINT>(nCount))
            return 1;
        break;
    default: {
        const int nFrames = picture.GetFrameCount();
        if (nFrames == 0)
            return 1;
        if (pParams->m_nAux != 0 && nRun > static_cast<UINT>(pParams->m_nAux)) {
            picture.SetFrame(nFrames - 1);
            return 1;
        }
        if (picture.GetFrame() == nFrames - 1 && nCount >= 0 && nCount-- == 1)
            return 1;
        break;
    }
    }
    if (nRun == 0)
        return 0;
    const int nDelay = picture.SetFrameByTime(nRun);
    pParams->m_nInterval = nDelay ? nDelay : pWorld->GetFrameInterval();
    return 0;
}

int ActionRunEmitter(CEntity* pEntity, ApplyParams*, CGameWorld*, UINT nNow)
{
    CParticleEntity emitter(pEntity);
    ParticleRecord* pRecord = emitter.Record();
    if (!pRecord)
        return 1;
    if (!pRecord->m_bRunning)
        return 0;
    if (pRecord->m_bFinished) {
        emitter.Start(0);
        pRecord->m_bFinished = 0;
        return 1;
    }
    emitter.Step(nNow);
    if (pRecord->m_nToEmit <= 0 && pRecord->m_nLive == 0)
        pRecord->m_bFinished = 1;
    return 0;
}

