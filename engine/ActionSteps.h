#pragma once
// Step functions of timed actions: each is called at the action's interval as
// step(entity, parameters, world, frame time) and returns nonzero when done.
// Word n is word n of the parameter block (TimedAction.h).

#include "engine/TimedAction.h"

// Done at once.
int AlwaysDone(CEntity* pEntity, ApplyParams* pParams, CGameWorld* pWorld, UINT nNow);
// Waits word 2 ms from its first step (word 7 started, word 8 first step time).
int ActionWait(CEntity* pEntity, ApplyParams* pParams, CGameWorld* pWorld, UINT nNow);
// Shows (word 8 not 0) or hides the entity; done.
int ActionShowHide(CEntity* pEntity, ApplyParams* pParams, CGameWorld* pWorld, UINT nNow);
// Moves toward (word 5, word 6) by word 8 / 100 pixels a step; word 9 limits
// the speed, word 10 adds to it and word 11 grows it per mille each step.
int ActionMoveTo(CEntity* pEntity, ApplyParams* pParams, CGameWorld* pWorld, UINT nNow);
// Alpha steps of word 8 / 100 toward word 9 / 100.
int ActionFade(CEntity* pEntity, ApplyParams* pParams, CGameWorld* pWorld, UINT nNow);
// Size toward (word 8, word 9) by (word 10, word 11) a step.
int ActionResizeTo(CEntity* pEntity, ApplyParams* pParams, CGameWorld* pWorld, UINT nNow);
// Turns by the step (words 8-9), changed by words 10-11 each step, up to the
// target angle (words 12-13).
int ActionRotateTo(CEntity* pEntity, ApplyParams* pParams, CGameWorld* pWorld, UINT nNow);
// Frame animation of a picture entity by word 8's mode: 0 play (for word 9
// rounds, -1 for ever, within word 2's time budget when set), 1 advance word 9
// frames, 2 play for word 9 ms (-1 for ever), 3 select frame word 9.
int ActionAnimateFrames(CEntity* pEntity, ApplyParams* pParams, CGameWorld* pWorld, UINT nNow);
// Runs a particle emitter until everything was emitted and has died; the
// action ends one step later and stops the emitter.
int ActionRunEmitter(CEntity* pEntity, ApplyParams* pParams, CGameWorld* pWorld, UINT nNow);
