#pragma once
// ResourceManager: the engine's one registry of everything it draws, plays
// or runs. A resource is registered under its name and kind (the key text
// "table.imge") and found again by that text or by its id; registration
// records where the bytes are (a loose file or a stretch of an open pack) and
// the first request loads them by kind:
//   ".imge"   decoded into an EngineImage by the picture decoder
//   ".script" handed to the script host on every request (no object kept)
//   ".quad"   added to the palette table once
//   others    read as raw bytes (a null object when the read fails)
// A resource that cannot be loaded when it is needed is fatal: the user is
// told to download the game again and the process ends with a non-zero code.
//
// Ids: the three keys of the key text (EngineHash.h) are tried in turn; the
// entry is stored under the first one no other entry holds, and its key
// fields keep all three rotated so that the first is its id.
//
//   [Registration] RegisterFile, AddResourceByName, AddResource, LoadPack
//   [Lookup]       FindIdByName, FindImage, GetEntryByName, GetEntryById, ...
//   [Unloading]    FreeResource, RemoveResource, AddRef, Release
//   [Palettes]     LoadPaletteFile, FindPalette, GetPaletteCount
//   [Cursors]      LoadCursor, GetCursor
//   [Memory, ids]  NewMemRes, FreeMemRes, GetMemoryTotal, AllocId, ClearIds
//   [Sound]        LoadBass, FreeBass, FindSample, LoadSample, LoadResourceSample

#include "engine/EngineHash.h"
#include "engine/EngineImage.h"
#include "engine/MarkupText.h"
#include "engine/QuadPalette.h"
#include "engine/ResourceServices.h"
#include "engine/SoundLibrary.h"
#include "platform/mfc/core/CString.h"

#include <cstdint>
#include <cstdio>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The sound flags word.
enum : uint32_t
{
    SOUND_READY = 1,          // the audio library is loaded and started
    SOUND_OLDER_LIBRARY = 2,  // it has the older interface
};

enum : uint32_t
{
    RES_IN_PACK = 4,   // the bytes lie inside an open pack
    RES_PRELOAD = 16,  // loaded at registration
};

struct ResEntry
{
    uint32_t nKeyA;  // the id: the key the entry is stored under
    uint32_t nKeyB;
    uint32_t nKeyC;
    uint32_t nExtHash;   // HashStringRS of the file's extension, picks the decoder
    uint32_t nKindHash;  // HashStringRS of the kind, picks the loader
    uint32_t nFlags;
    CString strPath;     // loose file, or the pack's path as given to LoadPack
    uint32_t nOffset;    // of the data in the pack; 0 for a loose file
    uint32_t nSize;      // of the data; 0 for a loose file until its first read
    void* pObject;       // EngineImage for ".imge", new[] bytes for raw kinds
};

typedef void (*MemDeleter)(void* pData);

// A tracked block of NewMemRes; destroying it frees the data.
struct MemBlock
{
    MemBlock(void* p, uint32_t n, MemDeleter pfn) : pData(p), nSize(n), pfnDeleter(pfn) {}
    ~MemBlock();
    MemBlock(const MemBlock&) = delete;
    MemBlock& operator=(const MemBlock&) = delete;

    void* pData;
    uint32_t nSize;
    MemDeleter pfnDeleter;  // null: the data came from new unsigned char[]
};

class ResourceManager
{
public:
    // The manager of the process, built on the first call.
    static ResourceManager& Instance();

    ResourceManager();
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    void SetPictureDecoder(IPictureDecoder* pDecoder) { m_pDecoder = pDecoder; }
    void SetScriptHost(IScriptHost* pHost) { m_pScriptHost = pHost; }
    IScriptHost* GetScriptHost() const { return m_pScriptHost; }
    void SetAlerts(IResourceAlerts* pAlerts) { m_pAlerts = pAlerts; }
    // Folder that relative paths start from, with its trailing separator.
    void SetBaseDir(const char* pszDir) { m_strBaseDir = pszDir; }

    void AddRef() { ++m_nUsers; }
    // Lowers the user count; the last user (count 1 or 0) unloads everything.
    void Release();

    // [Registration] Each returns the id, or 0 when the name was refused.
    // Loose file under pszName (null: the file name without folder and
    // extension) and the kind text pszKind. bRelative puts the base directory
    // before the lower-cased file text.
    uint32_t RegisterFile(const char* pszFile, const char* pszName, const char* pszKind,
                          int bPreload, int bRelative);
    uint32_t AddResourceByName(const char* pszNameWithKind, const char* pszPath, uint32_t nFlags,
                               uint32_t nKindHash, uint32_t nExtHash, uint32_t nOffset, uint32_t nSize);
    // Registering keys that are registered already replaces that entry.
    uint32_t AddResource(uint32_t nKey1, uint32_t nKey2, uint32_t nKey3, const char* pszPath,
                         uint32_t nFlags, uint32_t nKindHash, uint32_t nExtHash, uint32_t nOffset,
                         uint32_t nSize);
    // Registers the entries of a pack (only those of extension hash nFilter
    // when it is non-zero) and keeps the pack open; the number registered.
    int LoadPack(const char* pszPath, uint32_t nFilter, int bPreload);
    // Adds an extension to the kind table; a known extension keeps its kind.
    void AddKindExtension(const char* pszExtension, const char* pszKind);
    // Kind hash of an extension hash; the extension hash itself when unknown.
    uint32_t KindOfExtension(uint32_t nExtHash) const;

    // [Lookup] Finding loads nothing; getting loads on first use (fatal on failure).
    uint32_t FindIdByName(const char* pszNameWithKind) const;
    uint32_t FindImage(const char* pszName) const;
    ResEntry* GetEntryByName(const char* pszNameWithKind);  // under the manager's lock
    ResEntry* GetEntryById(uint32_t nId);
    void* GetResObject(uint32_t nId);
    void* GetObjectByName(const char* pszNameWithKind);
    EngineImage* GetImage(const char* pszName);
    int GetResourceCount() const { return static_cast<int>(m_mapEntries.size()); }
    // The markup text drawer the engine shares.
    CTextDrawer& GetTextDrawer() { return m_textDrawer; }

    // 1 loaded (or nothing to keep), 0 failed.
    int LoadEntry(ResEntry& entry);
    // new[] buffer of *pnSize + 1 bytes (NUL at the end) with the data, or
    // null. A size of 0 means the whole loose file and is replaced by its
    // length. A stretch reaching past the end of the file is refused.
    char* ReadData(const char* pszPath, uint32_t nFlags, uint32_t nOffset, uint32_t* pnSize);

    // [Unloading] FreeResource keeps the entry, RemoveResource erases it.
    void FreeResource(uint32_t nId);
    void RemoveResource(uint32_t nId);

    // [Palettes]
    CGlobalPalette* LoadPaletteFile(const char* pszFile, int bRelative);
    CGlobalPalette* FindPalette(const char* pszName);
    int GetPaletteCount() const { return static_cast<int>(m_mapPalettes.size()); }

    // [Cursors] A cursor handle (HCURSOR on Windows) kept under pszName; null
    // when the name is taken already or the file cannot be loaded.
    void* LoadCursor(const char* pszFile, const char* pszName, int bRelative);
    void* GetCursor(const char* pszName) const;

    // [Memory, ids]
    // A tracked block freed by FreeMemRes or at the full unload (through
    // pfnDeleter when given); null when it cannot be allocated.
    void* NewMemRes(uint32_t nSize, MemDeleter pfnDeleter, int nIgnored);
    // The block's size; 0 for a pointer the manager did not hand out, which
    // is logged and left alone.
    uint32_t FreeMemRes(void* pData);
    void FreeAllMemRes() { m_listMemory.clear(); }
    uint32_t GetMemoryTotal() const;
    // 19840323 for the first id of the list, then the last id + 1.
    uint32_t AllocId();
    void ClearIds() { m_arrIds.clear(); }

    // [Sound] The optional audio library and the samples loaded through it,
    // cached by key until the full unload. A sample is a library handle, 0
    // for none; without the library there are none.
    void SetSoundSystem(ISoundSystem* pSystem) { m_pSoundSystem = pSystem; }
    ISoundSystem& GetSoundSystem() { return *m_pSoundSystem; }
    CSoundLibrary& GetSoundLibrary() { return m_soundLibrary; }
    uint32_t GetFlags() const { return m_nSoundFlags; }
    // 1 when the library of the program folder is loaded and started.
    int LoadBass();
    void FreeBass();
    uint32_t FindSample(const char* pszKey) const;
    // The program's resource of that id and type, cached under pszKey.
    uint32_t LoadResourceSample(int nId, const char* pszKey, const char* pszType);
    // A ".wav", ".mp3" or ".ogg" file, a ".sound" file or else the pack entry
    // of its name, or (without extension) the pack entry name + ".sound";
    // cached under the path as given.
    uint32_t LoadSample(const char* pszPath);
    int GetSampleCount() const { return static_cast<int>(m_mapSamples.size()); }

    // Logs, tells the user, unloads everything and ends the process.
    void FatalResourceError(const char* pszName);

private:
    ResEntry* FindEntry(const ResourceKeys& keys);
    const ResEntry* FindEntry(const ResourceKeys& keys) const;
    ResEntry* LoadForUse(ResEntry* pEntry);
    int LoadImageEntry(ResEntry& entry);
    int DecodeImageEntry(ResEntry& entry, EngineImage& image);
    // Points a picture with a global palette at the palette it names.
    int BindGlobalPalette(EngineImage& image) const;
    int LoadScriptEntry(ResEntry& entry);
    int LoadPaletteEntry(ResEntry& entry);
    char* ReadEntryData(ResEntry& entry);
    void FreeEntryObject(ResEntry& entry);
    void UnloadAll();
    // Adds a palette unless its name is kept already; the one kept under it.
    CGlobalPalette* AddPalette(const unsigned char* pData, uint32_t nSize);
    uint32_t LoadPackSample(const char* pszName);
    uint32_t CacheSample(const char* pszKey, uint32_t nSample);
    // Base directory + lower-cased pszFile, or pszFile; "" when too long.
    CString MakeResourcePath(const char* pszFile, int bRelative) const;

    std::map<uint32_t, ResEntry> m_mapEntries;
    std::map<uint32_t, uint32_t> m_mapKinds;  // extension hash -> kind hash
    std::map<std::string, FILE*> m_mapPacks;  // pack path as given -> open file
    std::list<MemBlock> m_listMemory;
    std::map<std::string, CGlobalPalette> m_mapPalettes;
    std::map<std::string, void*> m_mapCursors;
    std::vector<uint32_t> m_arrIds;
    CString m_strBaseDir;
    IPictureDecoder* m_pDecoder;
    IScriptHost* m_pScriptHost;
    IResourceAlerts* m_pAlerts;
    int m_nUsers;
    std::recursive_mutex m_lock;
    CTextDrawer m_textDrawer;
    std::map<std::string, uint32_t> m_mapSamples;
    CSoundLibrary m_soundLibrary;
    ISoundSystem* m_pSoundSystem;
    uint32_t m_nSoundFlags;
};
