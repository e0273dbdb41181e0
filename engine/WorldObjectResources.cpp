// Resource loading as every engine object asks for it.

#include "engine/WorldObject.h"

#include "engine/EngineHash.h"
#include "engine/EngineSupport.h"
#include "engine/ResourceManager.h"

#include <string>

int CWorldObject::SetResourceDir(const char* pszFolder)
{
    const std::string strDir = std::string(GetExeFolder()) + (pszFolder ? pszFolder : "") + "\\";
    if (strDir.size() >= static_cast<size_t>(ENGINE_MAX_PATH)) {
        WriteGameLog("路径%s过长!", strDir.c_str());
        return 0;
    }
    ResourceManager::Instance().SetBaseDir(strDir.c_str());
    return 1;
}

int CWorldObject::LoadResourcePack(const char* pszPath, int bPreload, const char* pszGroup)
{
    return ResourceManager::Instance().LoadPack(pszPath, pszGroup ? HashStringRS(pszGroup) : 0, bPreload);
}

int CWorldObject::LoadPaletteFile(const char* pszPath, int bRelative)
{
    return ResourceManager::Instance().LoadPaletteFile(pszPath, bRelative) ? 1 : 0;
}

void* CWorldObject::LoadCursorFile(const char* pszFile, const char* pszName, int bRelative)
{
    if (!pszFile)
        return nullptr;
    char szName[ENGINE_MAX_PATH];
    if (!pszName || !*pszName) {
        SplitPathName(pszFile, szName);
        pszName = szName;
    }
    return ResourceManager::Instance().LoadCursor(pszFile, pszName, bRelative);
}
