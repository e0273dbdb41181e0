// The sound side of the resource manager: the audio library it keeps and the
// cache of the samples loaded through it.

#include "engine/EngineSupport.h"
#include "engine/ResourceManager.h"

#include <cstring>

int ResourceManager::LoadBass()
{
    // A failed load returns before the flags are touched, so SOUND_READY keeps whatever state it
    // had.
    if (!m_soundLibrary.Load(*m_pSoundSystem))
        return 0;
    // The flags are assigned whole, which drops an older-library bit left by an earlier load.
    m_nSoundFlags = SOUND_READY | (m_soundLibrary.IsOlder() ? SOUND_OLDER_LIBRARY : 0u);
    return 1;
}

void ResourceManager::FreeBass()
{
    m_soundLibrary.Unload(*m_pSoundSystem);
    // The cached handles came from the library just unloaded, so they go with it; with SOUND_READY
    // cleared, FindSample answers 0 without a lookup.
    m_mapSamples.clear();
    m_nSoundFlags &= ~uint32_t(SOUND_READY);
}

uint32_t ResourceManager::FindSample(const char* pszKey) const
{
    if (!(m_nSoundFlags & SOUND_READY))
        return 0;
    auto it = m_mapSamples.find(pszKey);
    return it != m_mapSamples.end() ? it->second : 0;
}

uint32_t ResourceManager::CacheSample(const char* pszKey, uint32_t nSample)
{
    // A failed load (0) is not stored, so it neither replaces a good handle under that key nor
    // blocks a later try.
    if (nSample)
        m_mapSamples[pszKey] = nSample;
    return nSample;
}

uint32_t ResourceManager::LoadResourceSample(int nId, const char* pszKey, const char* pszType)
{
    uint32_t nSize = 0;
    const void* pData = m_pSoundSystem->FindModuleResource(nId, pszType, &nSize);
    return CacheSample(pszKey, m_soundLibrary.LoadMemorySample(pData, nSize));
}

uint32_t ResourceManager::LoadPackSample(const char* pszName)
{
    ResEntry* pEntry = GetEntryByName(CString(pszName) + ".sound");
    // An entry whose bytes could not be read has no object.
    if (!pEntry || !pEntry->pObject)
        return 0;
    uint32_t nSample = m_soundLibrary.LoadMemorySample(pEntry->pObject, pEntry->nSize);
    // The entry is released only after the sample is made, because LoadMemorySample reads the
    // bytes that pObject points to.
    FreeResource(pEntry->nKeyA);
    return nSample;
}

uint32_t ResourceManager::LoadSample(const char* pszPath)
{
    char szName[ENGINE_MAX_PATH];
    char szExt[ENGINE_MAX_PATH];
    SplitPathName(pszPath, szName);
    SplitPathExt(pszPath, szExt);
    uint32_t nSample = 0;
    // strcmp is case-sensitive: ".WAV" matches no branch and the result is 0.
    if (strcmp(szExt, ".wav") == 0 || strcmp(szExt, ".mp3") == 0 || strcmp(szExt, ".ogg") == 0)
        nSample = m_soundLibrary.LoadFileSample(pszPath);
    else if (strcmp(szExt, ".sound") == 0)
    {
        // A file on disk wins over the pack entry. LoadPackSample appends ".sound" itself, so it
        // gets the name from SplitPathName.
        nSample = m_soundLibrary.LoadFileSample(pszPath);
        if (!nSample)
            nSample = LoadPackSample(szName);
    }
    else if (szExt[0] == '\0')
        nSample = LoadPackSample(szName);
    // The key is the full path as passed in, even when the sample came from the pack by its short
    // name.
    return CacheSample(pszPath, nSample);
}
