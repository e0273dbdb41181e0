#pragma once
// CScriptWorldHost: the script interpreter's place in the engine world.
// Installed in the world as an object with a control of its own, it receives
// the resume and parallel-start messages (each carrying a run id), sends the
// scripts' error texts to the engine core as message 88, and gives the
// built-ins the world's entities, timed actions, view, image frames and
// resource folders and the engine's sound player. InstallScriptHost makes
// one the engine core's script host.

#include "engine/WorldObject.h"
#include "script/ScriptEntityView.h"
#include "script/ScriptInterpreter.h"
#include "script/ScriptServices.h"

class CGameBase;
class CSoundPlayer;

class CScriptWorldHost : public CWorldObject, public IScriptServices, public IScriptImageFrames
{
public:
    // pSounds (not owned) plays 播放音效; null plays nothing.
    explicit CScriptWorldHost(CSoundPlayer* pSounds);
    // The resource manager forgets the interpreter when it was its host.
    ~CScriptWorldHost() override;

    CScriptInterpreter& GetInterpreter() { return m_interpreter; }

    // The resume and parallel-start messages go on with their run; the
    // message data (a run id) is consumed.
    int OnMessage(MessageRecord* pRecord) override;

    void ShowText(const char* pszText) override;
    void PostToSelf(int nMessage, int nContextId, int nDelayMs) override;
    int GetViewWidth() override { return CWorldObject::GetViewWidth(); }
    int GetViewHeight() override { return CWorldObject::GetViewHeight(); }
    int GetEngineTime() override;
    void WriteLog(const char* pszLine) override;
    void PlaySoundFile(const char* pszFile) override;
    uint32_t CreatePlane(int nWidth, int nHeight, uint32_t nFillColour) override;
    uint32_t CreatePicture(const char* pszImage, int nFrame) override;
    IScriptEntity* FindEntity(uint32_t nId) override;
    void DeleteEntity(uint32_t nId) override;
    int LinkChild(uint32_t nParentId, uint32_t nChildId, int nFlags) override;
    void RemoveChild(uint32_t nParentId, uint32_t nChildId) override;
    void Animate(uint32_t nId, int nMode, int nCount) override;
    void SetResourceDir(const char* pszFolder) override { CWorldObject::SetResourceDir(pszFolder); }
    void RegisterImageFile(const char* pszFile) override { CWorldObject::RegisterImageFile(pszFile, nullptr, 1); }
    ImageFrameRef GetImageFrame(const char* pszImage, int nFrame) override
    {
        return CWorldObject::GetImageFrame(pszImage, nFrame);
    }

private:
    CSoundPlayer* m_pSounds;
    CScriptEntityView m_view;
    CScriptInterpreter m_interpreter;
};

// The engine core's script host, as its CreateScriptHost makes it: installed
// in the core's world (which owns it), playing through the core's sound
// player, made the resource manager's script host, with the create, entity
// and resource built-ins on.
CScriptWorldHost* InstallScriptHost(CGameBase& game);
