// Resource loading as every engine object asks for it.

#include "engine/WorldObject.h"

#include "engine/EngineHash.h"
#include "engine/EngineSupport.h"
#include "engine/ResourceManager.h"

#include <algorithm>
#include <cstring>
#include <string>

// Joins the executable's folder, the given subfolder and a closing backslash into the resource
// base folder. A null pszFolder counts as empty text. Returns 1 once the folder is set, or 0 with
// the previous base folder left in place.
int CWorldObject::SetResourceDir(const char* pszFolder)
{
    const std::string strDir = std::string(GetExeFolder()) + (pszFolder ? pszFolder : "") + "\\";
    // Equality is refused too, because a buffer of ENGINE_MAX_PATH chars also needs room for the
    // terminating zero.
    if (strDir.size() >= static_cast<size_t>(ENGINE_MAX_PATH)) {
        WriteGameLog("路径%s过长!", strDir.c_str());
        return 0;
    }
    ResourceManager::Instance().SetBaseDir(strDir.c_str());
    return 1;
}

ResourceManager& CWorldObject::GetResourceManager() const
{
    return ResourceManager::Instance();
}

CTextDrawer& CWorldObject::GetTextDrawer() const
{
    return ResourceManager::Instance().GetTextDrawer();
}

IScriptHost* CWorldObject::GetScriptHost() const
{
    return ResourceManager::Instance().GetScriptHost();
}

// A null group is passed on as hash 0. LoadPack takes the group before the preload flag, the
// reverse of the order here, and both are integers there, so a swap could compile unnoticed.
int CWorldObject::LoadResourcePack(const char* pszPath, int bPreload, const char* pszGroup)
{
    return ResourceManager::Instance().LoadPack(pszPath, pszGroup ? HashStringRS(pszGroup) : 0, bPreload);
}

int CWorldObject::LoadPaletteFile(const char* pszPath, int bRelative)
{
    return ResourceManager::Instance().LoadPaletteFile(pszPath, bRelative) ? 1 : 0;
}

namespace {

// The given name, or the file's name without folder and extension.
const char* NameOrFileName(const char* pszFile, const char* pszName, char (&szBuffer)[ENGINE_MAX_PATH])
{
    // An empty name counts as missing. The result may point into szBuffer, so it must not be used
    // after the caller's buffer is gone.
    if (pszName && *pszName)
        return pszName;
    SplitPathName(pszFile, szBuffer);
    return szBuffer;
}

}  // namespace

void* CWorldObject::LoadCursorFile(const char* pszFile, const char* pszName, int bRelative)
{
    if (!pszFile)
        return nullptr;
    char szName[ENGINE_MAX_PATH];
    return ResourceManager::Instance().LoadCursor(pszFile, NameOrFileName(pszFile, pszName, szName), bRelative);
}

uint32_t CWorldObject::RegisterImageFile(const char* pszFile, const char* pszName, int bRelative)
{
    if (!pszFile)
        return 0;
    char szName[ENGINE_MAX_PATH];
    pszName = NameOrFileName(pszFile, pszName, szName);
    ResourceManager& resources = ResourceManager::Instance();
    // The lookup goes by name alone: when the name is already known, its id is returned and
    // pszFile is not registered, even if it is a different file. An id of 0 means not found.
    if (const uint32_t nKnown = resources.FindImage(pszName))
        return nKnown;
    return resources.RegisterFile(pszFile, pszName, ".imge", 1, bRelative);
}

ResArray* CWorldObject::NewResArray(int nGrowStep)
{
    auto* pArray = static_cast<ResArray*>(ResourceManager::Instance().NewMemRes(sizeof(ResArray), nullptr, 0));
    // The block is raw memory, so the whole header is assigned before anyone sees it. It starts
    // without items.
    if (pArray)
        *pArray = ResArray{ nullptr, 0, 0, nGrowStep };
    return pArray;
}

void* CWorldObject::NewEngineMemory(uint32_t nSize, void (*pfnDeleter)(void*), int nFlag)
{
    return ResourceManager::Instance().NewMemRes(nSize, pfnDeleter, nFlag);
}

// Moves an array into a larger block whose new part is zero-filled, and stores the new capacity.
// After success the old pointer is dead and the caller must use the returned one. On null the old
// block and *pnCapacity are unchanged, so the caller should test the result before overwriting its
// pointer.
void* GrowResArray(void* pItems, int nElementSize, int* pnCapacity, int nGrowStep)
{
    const int kMinimumCapacity = 4;   // doubling 0 would never grow
    if (!pnCapacity || nElementSize <= 0 || *pnCapacity < 0 || nGrowStep < 0)
        return nullptr;
    const int64_t nOld = *pnCapacity;
    // A positive step is added, so 10 with step 5 gives 15; step 0 doubles, so 0 gives 4 and 4
    // gives 8. The 64-bit type keeps the sum or doubling from overflowing before the check below.
    const int64_t nNew = nGrowStep > 0 ? nOld + nGrowStep : std::max<int64_t>(nOld * 2, kMinimumCapacity);
    // NewMemRes takes a 32-bit byte count and the capacity is an int, so both limits apply.
    // Doubling 134217728 elements of 16 bytes would need 4294967296 bytes, one more than fits, and
    // is refused.
    if (nNew * nElementSize > UINT32_MAX || nNew > INT32_MAX)
        return nullptr;
    ResourceManager& resources = ResourceManager::Instance();
    void* pNew = resources.NewMemRes(static_cast<uint32_t>(nNew * nElementSize), nullptr, 0);
    if (!pNew)
        return nullptr;
    memset(pNew, 0, static_cast<size_t>(nNew * nElementSize));
    if (pItems) {
        memcpy(pNew, pItems, static_cast<size_t>(nOld * nElementSize));
        resources.FreeMemRes(pItems);
    }
    *pnCapacity = static_cast<int>(nNew);
    return pNew;
}
