/*
 * Lets the interpreter's built-ins reach the world's entities, pictures, sounds and messages. A
 * run that has to go on later is posted with PostToSelf and comes back through OnMessage, with its
 * run id as allocated message data. Entities are handed out as ids, 0 meaning that creation
 * failed, and entity lookups find nothing while there is no world.
 */
#include "script/ScriptWorldHost.h"

#include "engine/EngineClock.h"
#include "engine/EngineSupport.h"
#include "engine/GameBase.h"
#include "engine/GameWorld.h"
#include "engine/ResourceManager.h"
#include "engine/SoundPlayer.h"

#include <cstring>

namespace {

const int kShowTextMessage = 88;
// New entities wait on the top layer, far outside the view, until moved.
const int kScriptLayer = 4;
const int kOffView = -100000;

}  // namespace

CScriptWorldHost::CScriptWorldHost(CSoundPlayer* pSounds)
    : m_pSounds(pSounds), m_view(*this), m_interpreter(*this)
{
}

CScriptWorldHost::~CScriptWorldHost()
{
    ResourceManager& resources = ResourceManager::Instance();
    // Only its own registration is withdrawn; if another interpreter has become the script host
    // since, that one stays.
    if (resources.GetScriptHost() == &m_interpreter)
        resources.SetScriptHost(nullptr);
}

int CScriptWorldHost::OnMessage(MessageRecord* pRecord)
{
    bool bRun = pRecord->m_nMessage == SCRIPT_MSG_RESUME || pRecord->m_nMessage == SCRIPT_MSG_PARALLEL;
    // The data is read as an int run id, so other messages and null data must not get this far.
    if (bRun && pRecord->m_pData)
        m_interpreter.OnMessage(pRecord->m_nMessage, *static_cast<int*>(pRecord->m_pData));
    return 1;
}

void CScriptWorldHost::ShowText(const char* pszText)
{
    size_t nSize = strlen(pszText) + 1;
    if (void* pCopy = malloc(nSize))
    {
        // The message needs a copy that outlives pszText. Once sent, the copy belongs to the
        // message; if sending fails, it is freed here.
        memcpy(pCopy, pszText, nSize);
        if (!SendEngineMessage(kShowTextMessage, pCopy, 0, 1))
            FreeMessageData(pCopy);
    }
}

void CScriptWorldHost::PostToSelf(int nMessage, int nContextId, int nDelayMs)
{
    int* pId = NewMessageData(nContextId);
    if (!pId)
        return;
    // Only a positive delay makes a timed post; zero or less sends at once, and the id is freed
    // here if that send fails.
    if (nDelayMs > 0)
        ApplyPostMessage(nDelayMs, nMessage, pId, GetControlId(), 0);
    else if (!SendEngineMessage(nMessage, pId, GetControlId(), 1))
        FreeMessageData(pId);
}

int CScriptWorldHost::GetEngineTime()
{
    // The "::" picks the engine's function; without it the method would call itself without end.
    return static_cast<int>(::GetEngineTime());
}

void CScriptWorldHost::WriteLog(const char* pszLine)
{
    // The line goes in as an argument, so a "%" in it is not read as a format.
    WriteGameLog("%s", pszLine);
}

void CScriptWorldHost::PlaySoundFile(const char* pszFile)
{
    if (m_pSounds)
        m_pSounds->PlayFile(pszFile);
}

uint32_t CScriptWorldHost::CreatePlane(int nWidth, int nHeight, uint32_t nFillColour)
{
    CEntity* pPlane = CreatePlaneEntity(kScriptLayer, kOffView, kOffView, nWidth, nHeight, nFillColour, "");
    return pPlane ? pPlane->GetId() : 0;
}

uint32_t CScriptWorldHost::CreatePicture(const char* pszImage, int nFrame)
{
    CEntity* pPicture =
        CreatePictureEntity(kScriptLayer, kOffView, kOffView, GetImageFrame(pszImage, nFrame), "", COLOR_NONE);
    return pPicture ? pPicture->GetId() : 0;
}

IScriptEntity* CScriptWorldHost::FindEntity(uint32_t nId)
{
    CEntity* pEntity = m_pWorld ? m_pWorld->GetEntity(nId) : nullptr;
    if (!pEntity)
        return nullptr;
    // One view serves all lookups, so a pointer from an earlier call now shows this entity. Finish
    // with one entity before finding the next.
    m_view.SetEntity(pEntity);
    return &m_view;
}

void CScriptWorldHost::DeleteEntity(uint32_t nId)
{
    if (m_pWorld)
        m_pWorld->DeleteEntity(nId);
}

int CScriptWorldHost::LinkChild(uint32_t nParentId, uint32_t nChildId, int nFlags)
{
    if (!m_pWorld)
        return 0;
    CEntity* pParent = m_pWorld->GetEntity(nParentId);
    CEntity* pChild = m_pWorld->GetEntity(nChildId);
    return pParent && pChild ? m_pWorld->LinkChildEntity(pParent, pChild, nFlags) : 0;
}

void CScriptWorldHost::RemoveChild(uint32_t nParentId, uint32_t nChildId)
{
    if (m_pWorld)
        m_pWorld->RemoveChildEntity(nParentId, nChildId);
}

void CScriptWorldHost::Animate(uint32_t nId, int nMode, int nCount)
{
    if (CEntity* pEntity = m_pWorld ? m_pWorld->GetEntity(nId) : nullptr)
        ApplyAnimate(pEntity, nMode, nCount, 0, 0, 0, nullptr, 0);
}

CScriptWorldHost* InstallScriptHost(CGameBase& game)
{
    auto* pHost = new CScriptWorldHost(&game.GetSoundPlayer());
    // The world takes ownership here, so the host must not be deleted by the caller.
    game.GetGameWorld().InstallWidget(pHost);
    ResourceManager::Instance().SetScriptHost(&pHost->GetInterpreter());
    pHost->GetInterpreter().EnableCreateFunctions();
    pHost->GetInterpreter().EnableEntityFunctions();
    pHost->GetInterpreter().EnableResourceFunctions();
    return pHost;
}
