#pragma once
// CScriptWorldHost: the script interpreter's place in the engine world.
// Installed in the world as an object with a control of its own, it receives
// the resume and parallel-start messages (each carrying a run id), sends the
// scripts' error texts to the engine core as message 88, and drives the
// world's entities, timed actions and the engine's sound player. The engine
// core derives from it for what only the core knows: the view size, planes
// and pictures made on its renderer layers, image frames and the resource
// folders.

#include "engine/WorldObject.h"
#include "script/ScriptEntityView.h"
#include "script/ScriptInterpreter.h"
#include "script/ScriptServices.h"

class CSoundPlayer;

class CScriptWorldHost : public CWorldObject, public IScriptServices, public IScriptImageFrames
{
public:
    // pSounds (not owned) plays 播放音效; null plays nothing.
    explicit CScriptWorldHost(CSoundPlayer* pSounds);

    CScriptInterpreter& GetInterpreter() { return m_interpreter; }

    // The resume and parallel-start messages go on with their run; the
    // message data (a run id) is consumed.
    int OnMessage(MessageRecord* pRecord) override;

    void ShowText(const char* pszText) override;
    void PostToSelf(int nMessage, int nContextId, int nDelayMs) override;
    int GetEngineTime() override;
    void WriteLog(const char* pszLine) override;
    void PlaySoundFile(const char* pszFile) override;
    IScriptEntity* FindEntity(uint32_t nId) override;
    void DeleteEntity(uint32_t nId) override;
    int LinkChild(uint32_t nParentId, uint32_t nChildId, int nFlags) override;
    void RemoveChild(uint32_t nParentId, uint32_t nChildId) override;
    void Animate(uint32_t nId, int nMode, int nCount) override;

private:
    CSoundPlayer* m_pSounds;
    CScriptEntityView m_view;
    CScriptInterpreter m_interpreter;
};
