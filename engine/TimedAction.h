#pragma once
// Records of timed actions (applies), world commands and events. The
// scheduler that runs them is part of CGameWorld; the step functions are in
// ActionSteps.h.

#include "engine/MessageRecord.h"

class CEntity;
class CGameWorld;

// The parameter block of an action. Kind words 7 to 19 are m_nWords[n - 7];
// a double takes two neighbouring words (GetWordDouble / SetWordDouble).
struct ApplyParams
{
    UINT m_nStepTime;      // 1: when the last step became due
    int m_nAux;            // 2: delay, time budget, or elapsed time kept by a step
    UINT m_nStartTime;     // 3: creation time; restarted when a held action is released
    int m_nInterval;       // 4: ms between steps
    int m_nTargetX;        // 5
    int m_nTargetY;        // 6
    int m_nWords[13];      // 7..19
    void* m_pBuffer;       // a block the action owns, freed (free) when it ends
    MessageRecord m_message;   // completion message

    int& Word(int n) { return m_nWords[n - 7]; }
};

double GetWordDouble(const ApplyParams* pParams, int nFirstWord);
void SetWordDouble(ApplyParams* pParams, int nFirstWord, double dValue);

// Times from the engine time last computed; kind words 0, target -100, -100.
void InitApplyParams(ApplyParams* pParams, int nInterval, int nMessage, void* pData, UINT nTarget);

// Called as step(entity, parameters, world, frame time); nonzero when done.
// The entity is null for actions without one.
typedef int (*ApplyStepFn)(CEntity* pEntity, ApplyParams* pParams, CGameWorld* pWorld, UINT nNow);

enum ApplyFlag : int {
    APPLY_DELETE_ENTITY = 0x1,   // delete the entity when the action ends
    APPLY_CHAIN_STARTED = 0x10,
};

// Level of every action made through CWorldObject, and the cancellation
// level of deleting an entity.
const int APPLY_LEVEL_DEFAULT = 2;
const int APPLY_CANCEL_DELETE = 7;

struct ApplyRecord
{
    UINT m_nId;            // 0: cancelled
    int m_nFlags;
    ApplyParams m_params;
    UINT m_nEntityId;      // 0: no entity; looked up before every step
    ApplyStepFn m_pfnStep;
    UINT m_nChain;
    UINT m_nEvent;
    UINT m_nAwaited;
    int m_bHeld;
    int m_nLevel;
    UINT m_nSuccessor;
    int m_bFinished;       // finished during a scheduler pass, erased after it
};

enum WorldCommandCode : int {
    WCMD_BEGIN_EVENT = 1,
    WCMD_NEXT_EVENT = 2,
    WCMD_END_EVENT = 4,
    WCMD_START_EVENT = 8,
    WCMD_CANCEL_ENTITY = 512,
    WCMD_HOLD_APPLY = 8192,
};

// Queued with the actions and carried out in order with them.
struct WorldCommand
{
    int m_nCode;
    UINT m_nEvent;
    UINT m_nSubject;       // entity id (cancel) or apply id (hold)
    int m_nLevel;
    int m_nMode;
    UINT m_nAwaited;
};

struct EventRecord
{
    UINT m_nParent;
    int m_nPending;        // admitted member actions plus unfinished child events
    UINT m_nPredecessor;
    UINT m_nSuccessor;
    int m_bFinished;       // finished during a scheduler pass, erased after it
};

// Ids above this are logged as a warning and still used.
const UINT APPLY_ID_WARN_LIMIT = 2000000000u;
