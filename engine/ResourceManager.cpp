/*
 * Keeps a map from id to resource entry, where registration records the place of the bytes and a
 * request turns them into a picture, a script run, a palette or raw bytes. Loose files and pack
 * entries meet in AddResource, requests by name and by id in LoadForUse, and reads in ReadData,
 * which opens a loose file for one read but shares the pack handles LoadPack left open. A global
 * palette has to be in memory before a picture that names it is loaded. A needed resource that
 * fails to load ends in FatalResourceError.
 */
#include "engine/ResourceManager.h"

#include "engine/EnginePlatform.h"
#include "engine/EngineSupport.h"
#include "engine/PackIndex.h"
#include "engine/ResourceKinds.h"
#include "engine/Variant.h"

#include <cstring>
#include <new>

// A fatal failure is not a success: the process ends with this code.
static const int kFatalExitCode = 1;

// Rotation r (0-2) of the three keys of a name: the order an entry stored
// under the r-th key keeps them in, its id first.
static void RotateKeys(const ResourceKeys& keys, int nRotation, uint32_t arrOut[3])
{
    // For keys 10, 20, 30 rotation 1 gives 20, 30, 10, as (1 + i) % 3 runs 1, 2, 0.
    const uint32_t arrKeys[3] = { keys.nKey1, keys.nKey2, keys.nKey3 };
    for (int i = 0; i < 3; ++i)
        arrOut[i] = arrKeys[(nRotation + i) % 3];
}

MemBlock::~MemBlock()
{
    // A given deleter does the whole release, so it has to match the new unsigned char[] that
    // NewMemRes allocates with.
    if (pfnDeleter)
        pfnDeleter(pData);
    else
        delete[] static_cast<unsigned char*>(pData);
    nSize = 0;
}

ResourceManager& ResourceManager::Instance()
{
    static ResourceManager s_manager;
    return s_manager;
}

ResourceManager::ResourceManager()
    : m_strBaseDir(GetExeFolder()), m_pDecoder(&GetEnginePictureDecoder()), m_pScriptHost(nullptr),
      m_pAlerts(&GetSystemResourceAlerts()), m_nUsers(0), m_pSoundSystem(&GetSystemSound()), m_nSoundFlags(0)
{
    m_arrIds.reserve(10);
    m_textDrawer.Init();
    for (const ExtensionKind* p = g_arrExtensionKinds; p->pszExtension; ++p)
        AddKindExtension(p->pszExtension, p->pszKind);
}

ResourceManager::~ResourceManager()
{
    UnloadAll();
}

// ---------------------------------------------------------------------------
// Users and unloading

void ResourceManager::Release()
{
    if (m_nUsers >= 2)
    {
        --m_nUsers;
        return;
    }
    m_nUsers = 0;
    UnloadAll();
}

// Pictures may point into a palette of m_mapPalettes, so the entries go before the palettes. The
// maps are emptied once their objects are freed and their files closed, so a second run from the
// destructor does not meet them again.
void ResourceManager::UnloadAll()
{
    ClearIds();
    for (auto& item : m_mapEntries)
        FreeEntryObject(item.second);
    m_mapEntries.clear();
    for (auto& item : m_mapPacks)
        fclose(item.second);
    if (m_nSoundFlags & SOUND_READY)
        FreeBass();
    m_mapPacks.clear();
    m_mapPalettes.clear();
    m_mapCursors.clear();
    FreeAllMemRes();
}

void ResourceManager::FreeEntryObject(ResEntry& entry)
{
    if (entry.pObject)
    {
        // The kind hash is the one record of what pObject really is: an EngineImage for pictures,
        // else a new[] buffer from ReadData. Changing the kind of a loaded entry would free it the
        // wrong way.
        if (entry.nKindHash == KIND_IMAGE)
        {
            EngineImage* pImage = static_cast<EngineImage*>(entry.pObject);
            FreePps(*pImage);
            delete pImage;
        }
        else
            delete[] static_cast<char*>(entry.pObject);
    }
    entry.pObject = nullptr;
    // Clearing the flag makes LoadForUse load the entry again on the next request; left set, it
    // would hand out the null object.
    entry.nFlags &= ~RES_PRELOAD;
}

void ResourceManager::FreeResource(uint32_t nId)
{
    auto it = m_mapEntries.find(nId);
    if (it != m_mapEntries.end())
        FreeEntryObject(it->second);
}

void ResourceManager::RemoveResource(uint32_t nId)
{
    auto it = m_mapEntries.find(nId);
    if (it == m_mapEntries.end())
        return;
    FreeEntryObject(it->second);
    m_mapEntries.erase(it);
}

void ResourceManager::FatalResourceError(const char* pszName)
{
    WriteGameLog("资源载入错误:%s未找到", pszName);
    CString strText;
    strText.Format("资源:%s未能正确的载入,请重新下载游戏!", pszName);
    m_pAlerts->ShowMessage(strText);
    Release();
    m_pAlerts->EndProcess(kFatalExitCode);
}

// ---------------------------------------------------------------------------
// Registration

CString ResourceManager::MakeResourcePath(const char* pszFile, int bRelative) const
{
    CString strPath;
    if (bRelative)
    {
        // Only the part below the base directory: the program's own folder
        // keeps its case.
        CString strRelative(pszFile);
        MakeLowerGBK(strRelative.GetBuffer());
        strRelative.ReleaseBuffer();
        strPath = m_strBaseDir + strRelative;
    }
    else
        strPath = pszFile;
    // One place is left for the NUL, so a path that passes fits a buffer of ENGINE_MAX_PATH
    // characters; the empty result stands for a refusal.
    if (strPath.GetLength() >= ENGINE_MAX_PATH)
    {
        WriteGameLog("路径%s过长!", strPath.GetString());
        return CString();
    }
    return strPath;
}

uint32_t ResourceManager::RegisterFile(const char* pszFile, const char* pszName, const char* pszKind,
                                       int bPreload, int bRelative)
{
    // The length check comes first because the name and extension of pszFile are then split into
    // fixed buffers of ENGINE_MAX_PATH.
    CString strPath = MakeResourcePath(pszFile, bRelative);
    if (strPath.IsEmpty())
        return 0;
    char szName[ENGINE_MAX_PATH];
    char szExt[ENGINE_MAX_PATH];
    if (!pszName)
    {
        SplitPathName(pszFile, szName);
        pszName = szName;
    }
    SplitPathExt(pszFile, szExt);
    // For "table.png" with no name given and the kind ".imge" the key text is "table.imge". The
    // kind comes from the caller, not from the extension, which is hashed apart to pick the
    // decoder.
    CString strKey = CString(pszName) + pszKind;
    return AddResourceByName(strKey, strPath, bPreload ? RES_PRELOAD : 0u, HashStringRS(pszKind),
                             HashStringRS(szExt), 0, 0);
}

uint32_t ResourceManager::AddResourceByName(const char* pszNameWithKind, const char* pszPath,
                                            uint32_t nFlags, uint32_t nKindHash, uint32_t nExtHash,
                                            uint32_t nOffset, uint32_t nSize)
{
    ResourceKeys keys = MakeResourceKeys(pszNameWithKind);
    return AddResource(keys.nKey1, keys.nKey2, keys.nKey3, pszPath, nFlags, nKindHash, nExtHash,
                       nOffset, nSize);
}

uint32_t ResourceManager::AddResource(uint32_t nKey1, uint32_t nKey2, uint32_t nKey3,
                                      const char* pszPath, uint32_t nFlags, uint32_t nKindHash,
                                      uint32_t nExtHash, uint32_t nOffset, uint32_t nSize)
{
    // The same name and kind again, under whichever rotation it was stored:
    // replace it rather than add a second entry that lookups would never find.
    const ResourceKeys keys = { nKey1, nKey2, nKey3 };
    if (ResEntry* pOld = FindEntry(keys))
        RemoveResource(pOld->nKeyA);

    uint32_t arrKeys[3];
    int nRotation = 0;
    // With keys 10, 20, 30 and 10 held by another entry, rotation 0 is passed over and the entry
    // is stored under 20 as 20, 30, 10. A key of 0 is passed over too, since an id of 0 means
    // failure to the callers.
    for (; nRotation < 3; ++nRotation)
    {
        RotateKeys(keys, nRotation, arrKeys);
        if (arrKeys[0] != 0 && m_mapEntries.count(arrKeys[0]) == 0)
            break;
    }
    if (nRotation == 3)
    {
        CString strText;
        strText.Format("资源%s的键%u,%u,%u均已被占用", pszPath, nKey1, nKey2, nKey3);
        WriteGameLog("%s", strText.GetString());
        FatalResourceError(strText);
        return 0;
    }
    const uint32_t nId = arrKeys[0];
    // A std::map element keeps its address while others are added or removed, so this reference
    // and the pointers the getters hand out hold until this very entry is erased.
    ResEntry& entry = m_mapEntries[nId];
    entry = ResEntry{ arrKeys[0], arrKeys[1], arrKeys[2], nExtHash, nKindHash, nFlags,
                      pszPath, nOffset, nSize, nullptr };
    if ((nFlags & RES_PRELOAD) && !LoadEntry(entry))
    {
        CString strPath = entry.strPath;
        FatalResourceError(strPath);
        return 0;
    }
    return nId;
}

int ResourceManager::LoadPack(const char* pszPath, uint32_t nFilter, int bPreload)
{
    uint32_t nFlags = bPreload ? RES_IN_PACK | RES_PRELOAD : uint32_t(RES_IN_PACK);
    CPackIndex index(pszPath);
    if (!index.IsOpen())
    {
        CString strText;
        strText.Format("%s加载失败!", pszPath);
        WriteGameLog("%s", strText.GetString());
        m_pAlerts->ShowMessage(strText);
        return 0;
    }
    // The data handle is opened before the entries are added, as a preloaded entry reads through
    // it at once in ReadData. A pack loaded twice under the same path text reuses the open handle.
    if (m_mapPacks.count(pszPath) == 0)
    {
        FILE* pFile = OpenEngineFile(pszPath, "rb");
        if (!pFile)
        {
            WriteGameLog("文件%s 打开失败!", pszPath);
            return 0;
        }
        m_mapPacks[pszPath] = pFile;
    }
    int nCount = 0;
    for (int bMore = index.HasEntry(); bMore; bMore = index.Next(nFilter))
    {
        PackEntry entry;
        index.GetEntry(&entry);
        if (nFilter != 0 && entry.nExtHash != nFilter)
            continue;
        if (!AddResource(entry.nKey1, entry.nKey2, entry.nKey3, pszPath, nFlags,
                         KindOfExtension(entry.nExtHash), entry.nExtHash, entry.nOffset, entry.nSize))
            break;  // fatal: the manager has been unloaded
        ++nCount;
    }
    return nCount;
}

void ResourceManager::AddKindExtension(const char* pszExtension, const char* pszKind)
{
    m_mapKinds.emplace(HashStringRS(pszExtension), HashStringRS(pszKind));
}

uint32_t ResourceManager::KindOfExtension(uint32_t nExtHash) const
{
    auto it = m_mapKinds.find(nExtHash);
    return it != m_mapKinds.end() ? it->second : nExtHash;
}

// ---------------------------------------------------------------------------
// Lookup

const ResEntry* ResourceManager::FindEntry(const ResourceKeys& keys) const
{
    // An entry may sit under any of its three keys, so the rotations are tried in turn. The other
    // two keys must match as well: for 10, 20, 30 an entry 20, 99, 10 shares the id 20 but belongs
    // to another name.
    for (int nRotation = 0; nRotation < 3; ++nRotation)
    {
        uint32_t arrKeys[3];
        RotateKeys(keys, nRotation, arrKeys);
        auto it = m_mapEntries.find(arrKeys[0]);
        if (it != m_mapEntries.end() && it->second.nKeyB == arrKeys[1] && it->second.nKeyC == arrKeys[2])
            return &it->second;
    }
    return nullptr;
}

ResEntry* ResourceManager::FindEntry(const ResourceKeys& keys)
{
    return const_cast<ResEntry*>(static_cast<const ResourceManager*>(this)->FindEntry(keys));
}

uint32_t ResourceManager::FindIdByName(const char* pszNameWithKind) const
{
    const ResEntry* pEntry = FindEntry(MakeResourceKeys(pszNameWithKind));
    // AddResource refuses 0 as an id, so 0 can stand for not found.
    return pEntry ? pEntry->nKeyA : 0;
}

uint32_t ResourceManager::FindImage(const char* pszName) const
{
    return FindIdByName(CString(pszName) + ".imge");
}

ResEntry* ResourceManager::LoadForUse(ResEntry* pEntry)
{
    if (!pEntry || pEntry->nKeyA == 0)
        return nullptr;
    // A preloaded entry was loaded at registration and skips LoadEntry. A preloaded script is
    // therefore not run again on each request, while one without the flag is.
    if ((pEntry->nFlags & RES_PRELOAD) || LoadEntry(*pEntry))
        return pEntry;
    CString strPath = pEntry->strPath;
    FatalResourceError(strPath);
    return nullptr;
}

ResEntry* ResourceManager::GetEntryByName(const char* pszNameWithKind)
{
    // The mutex is recursive, so a load started under it can come back here on the same thread
    // without a deadlock.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return LoadForUse(FindEntry(MakeResourceKeys(pszNameWithKind)));
}

ResEntry* ResourceManager::GetEntryById(uint32_t nId)
{
    auto it = m_mapEntries.find(nId);
    return LoadForUse(it != m_mapEntries.end() ? &it->second : nullptr);
}

void* ResourceManager::GetResObject(uint32_t nId)
{
    ResEntry* pEntry = GetEntryById(nId);
    // Null does not have to mean failure: scripts and palettes load without an object, and a raw
    // file may be missing.
    return pEntry ? pEntry->pObject : nullptr;
}

void* ResourceManager::GetObjectByName(const char* pszNameWithKind)
{
    ResEntry* pEntry = GetEntryByName(pszNameWithKind);
    return pEntry ? pEntry->pObject : nullptr;
}

EngineImage* ResourceManager::GetImage(const char* pszName)
{
    return static_cast<EngineImage*>(GetObjectByName(CString(pszName) + ".imge"));
}

// ---------------------------------------------------------------------------
// Loading

int ResourceManager::LoadEntry(ResEntry& entry)
{
    // Scripts and palettes leave pObject null, so this shortcut does not catch them and each call
    // reads their data again.
    if (entry.pObject)
        return 1;
    if (entry.nKindHash == KIND_IMAGE)
        return LoadImageEntry(entry);
    if (entry.nKindHash == KIND_SCRIPT)
        return LoadScriptEntry(entry);
    if (entry.nKindHash == KIND_PALETTE)
        return LoadPaletteEntry(entry);
    entry.pObject = ReadEntryData(entry);  // a missing raw file is not fatal
    return 1;
}

char* ResourceManager::ReadEntryData(ResEntry& entry)
{
    // The size goes in by address: a loose file's 0 becomes its length at the first read, and
    // later reads ask for that length.
    return ReadData(entry.strPath, entry.nFlags, entry.nOffset, &entry.nSize);
}

int ResourceManager::LoadImageEntry(ResEntry& entry)
{
    EngineImage* pImage = new EngineImage;
    // Set before decoding: done afterwards, these would overwrite what the decoder stores in the
    // picture, such as its IMAGE_GLOBAL_PALETTE flag.
    pImage->m_nId = entry.nKeyA;
    pImage->m_nColorKey = IMAGE_NO_KEY;
    pImage->m_nFlags = IMAGE_KEYED;
    if (!DecodeImageEntry(entry, *pImage))
    {
        delete pImage;
        if (entry.nFlags & RES_IN_PACK)
            WriteGameLog("资源包图片%u,%u,%u加载失败!", entry.nKeyA, entry.nKeyB, entry.nKeyC);
        else
            WriteGameLog("图片%s加载失败!", entry.strPath.GetString());
        return 0;
    }
    entry.pObject = pImage;
    return 1;
}

int ResourceManager::DecodeImageEntry(ResEntry& entry, EngineImage& image)
{
    char* pData = ReadEntryData(entry);
    if (!pData)
        return 0;
    const uint8_t* pBytes = reinterpret_cast<const uint8_t*>(pData);
    int bDecoded;
    // A decoded ".pps" picture still fails when the palette it names is missing or too short; the
    // && keeps BindGlobalPalette away from a picture that was not decoded.
    if (entry.nExtHash == EXT_PPS)
        bDecoded = m_pDecoder->DecodePps(pBytes, entry.nSize, image) != 0 && BindGlobalPalette(image);
    else
    {
        char szExt[ENGINE_MAX_PATH];
        // For a pack entry strPath is the pack's own path, whose extension says nothing about the
        // picture, so the text is recovered from the hash.
        if (entry.nFlags & RES_IN_PACK)
            strcpy(szExt, GetImageExt(entry.nExtHash));
        else
            SplitPathExt(entry.strPath, szExt);
        bDecoded = m_pDecoder->DecodeImage(pBytes, entry.nSize, szExt, image);
    }
    delete[] pData;
    return bDecoded;
}

int ResourceManager::BindGlobalPalette(EngineImage& image) const
{
    if (!(image.m_nFlags & IMAGE_GLOBAL_PALETTE))
        return 1;
    auto it = m_mapPalettes.find(image.m_szPaletteName);
    if (it == m_mapPalettes.end())
    {
        WriteGameLog("pps:结构加载错误,全局调色板%s未在内存中!", image.m_szPaletteName);
        return 0;
    }
    // The palette may be longer than the picture asks for: with a count of 200 wanted, 256 passes
    // and 128 is refused, so the picture cannot count past the end.
    if (it->second.m_nCount < image.m_nPaletteCount)
    {
        WriteGameLog("pps:结构加载错误,全局调色板%s长度不匹配!", image.m_szPaletteName);
        return 0;
    }
    // Shared, never owned: freeing the picture leaves the palette alone.
    image.m_pPalette = const_cast<uint8_t*>(it->second.GetRGB());
    return 1;
}

int ResourceManager::LoadScriptEntry(ResEntry& entry)
{
    char* pData = ReadEntryData(entry);
    if (!pData)
        return 0;
    CVariant text;
    text = CString(pData, static_cast<int>(entry.nSize));
    delete[] pData;
    if (!m_pScriptHost)
    {
        WriteGameLog("脚本%s没有宿主!", entry.strPath.GetString());
        return 0;
    }
    return m_pScriptHost->LoadScripts(text) != -1 ? 1 : 0;
}

int ResourceManager::LoadPaletteEntry(ResEntry& entry)
{
    char* pData = ReadEntryData(entry);
    if (!pData)
        return 0;
    // When the name is taken the kept palette comes back, which counts as success, so asking again
    // for the same entry adds no second copy.
    CGlobalPalette* pPalette = AddPalette(reinterpret_cast<unsigned char*>(pData), entry.nSize);
    delete[] pData;
    return pPalette ? 1 : 0;
}

char* ResourceManager::ReadData(const char* pszPath, uint32_t nFlags, uint32_t nOffset, uint32_t* pnSize)
{
    FILE* pFile = nullptr;
    if (nFlags & RES_IN_PACK)
    {
        // A pack entry's size is never 0: that would mean the whole pack.
        auto it = *pnSize != 0 ? m_mapPacks.find(pszPath) : m_mapPacks.end();
        pFile = it != m_mapPacks.end() ? it->second : nullptr;
    }
    else
        pFile = OpenEngineFile(pszPath, "rb");
    if (!pFile)
    {
        WriteGameLog("文件%s 打开失败!", pszPath);
        return nullptr;
    }
    char* pData = ReadFileRange(pFile, pszPath, nOffset, pnSize);
    // A pack's handle belongs to m_mapPacks and serves its other entries until UnloadAll closes
    // it. A loose file was opened for this read alone.
    if (!(nFlags & RES_IN_PACK))
        fclose(pFile);
    return pData;
}

// ---------------------------------------------------------------------------
// Palettes

CGlobalPalette* ResourceManager::AddPalette(const unsigned char* pData, uint32_t nSize)
{
    CGlobalPalette palette;
    if (!palette.CopyFrom(pData, nSize))
        return nullptr;
    // The first palette of a name stays.
    return &m_mapPalettes.emplace(palette.m_szName, palette).first->second;
}

CGlobalPalette* ResourceManager::LoadPaletteFile(const char* pszFile, int bRelative)
{
    CString strPath = MakeResourcePath(pszFile, bRelative);
    uint32_t nSize = 0;
    char* pData = strPath.IsEmpty() ? nullptr : ReadData(strPath, 0, 0, &nSize);
    CGlobalPalette* pPalette = pData ? AddPalette(reinterpret_cast<unsigned char*>(pData), nSize) : nullptr;
    delete[] pData;
    if (!pPalette)
        WriteGameLog("调色板%s加载失败!", pszFile);
    return pPalette;
}

CGlobalPalette* ResourceManager::FindPalette(const char* pszName)
{
    auto it = m_mapPalettes.find(pszName);
    return it != m_mapPalettes.end() ? &it->second : nullptr;
}

// ---------------------------------------------------------------------------
// Cursors

void* ResourceManager::LoadCursor(const char* pszFile, const char* pszName, int bRelative)
{
    if (m_mapCursors.count(pszName))
        return nullptr;
    CString strPath = MakeResourcePath(pszFile, bRelative);
    void* hCursor = strPath.IsEmpty() ? nullptr : LoadEngineCursor(strPath);
    // Stored even when null, so a name whose load failed counts as taken until the full unload.
    m_mapCursors[pszName] = hCursor;
    return hCursor;
}

void* ResourceManager::GetCursor(const char* pszName) const
{
    auto it = m_mapCursors.find(pszName);
    return it != m_mapCursors.end() ? it->second : nullptr;
}

// ---------------------------------------------------------------------------
// Memory and ids

void* ResourceManager::NewMemRes(uint32_t nSize, MemDeleter pfnDeleter, int)
{
    unsigned char* pData = new (std::nothrow) unsigned char[nSize];
    if (!pData)
    {
        WriteGameLog("ResourceManager::NewMemRes,内存申请失败");
        m_pAlerts->ShowMessage("系统内存不足!请重新启动您的电脑。");
        PostEngineQuit();
        return nullptr;
    }
    m_listMemory.emplace_front(pData, nSize, pfnDeleter);
    return pData;
}

uint32_t ResourceManager::FreeMemRes(void* pData)
{
    if (!pData)
        return 0;
    for (auto it = m_listMemory.begin(); it != m_listMemory.end(); ++it)
    {
        if (it->pData == pData)
        {
            // Read before the erase, which destroys the block and frees its data.
            uint32_t nSize = it->nSize;
            m_listMemory.erase(it);
            return nSize;
        }
    }
    // Not ours: freeing it here could corrupt whoever owns it.
    WriteGameLog("ResourceManager::FreeMemRes,未登记的内存%p", pData);
    return 0;
}

uint32_t ResourceManager::GetMemoryTotal() const
{
    uint32_t nTotal = 0;
    for (const MemBlock& block : m_listMemory)
        nTotal += block.nSize;
    return nTotal;
}

uint32_t ResourceManager::AllocId()
{
    // The first two calls give 19840323 and 19840324. After ClearIds, which UnloadAll calls too,
    // the count starts over, so ids from before can be handed out again.
    uint32_t nId = m_arrIds.empty() ? 19840323u : m_arrIds.back() + 1;
    m_arrIds.push_back(nId);
    return nId;
}
