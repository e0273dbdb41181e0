#pragma once
// CSoundLibrary: the optional audio library "bass.dll" of the program
// folder, loaded at run time. Two generations of its interface are known:
// the older one plays a sample with one call ("BASS_SamplePlayEx"), the newer
// one through a channel of the sample. A library that lacks an entry of its
// generation is not used.

#include "engine/SoundSystem.h"

#include <cstdint>

class CSoundLibrary
{
public:
    CSoundLibrary() = default;
    CSoundLibrary(const CSoundLibrary&) = delete;
    CSoundLibrary& operator=(const CSoundLibrary&) = delete;

    // Loads, initialises (default device, 44,100 Hz, the main window) and
    // starts the library; 1 when it is ready.
    int Load(ISoundSystem& system);
    // Stops and frees the library and unloads it.
    void Unload(ISoundSystem& system);
    int IsOlder() const { return m_pfnSamplePlayEx != nullptr; }

    // A sample of at most 3 playbacks at a time from the file pszPath, or
    // from nLength bytes at pData; 0 when it cannot be loaded.
    uint32_t LoadFileSample(const char* pszPath);
    uint32_t LoadMemorySample(const void* pData, uint32_t nLength);
    // Starts one playback of the sample; only the older generation takes
    // a volume.
    void PlaySample(uint32_t nSample, int nVolume);

private:
    void Clear();
    uint32_t LoadSample(int bMemory, const void* pSource, uint32_t nLength);

    typedef int (*InitOlder)(int nDevice, uint32_t nFrequency, uint32_t nFlags, void* hWindow);
    typedef int (*InitNewer)(int nDevice, uint32_t nFrequency, uint32_t nFlags, void* hWindow, void* pClass);
    typedef int (*NoArgument)();
    typedef uint32_t (*SampleLoad)(int bMemory, const void* pSource, uint64_t nOffset, uint32_t nLength,
                                   uint32_t nMaxPlaybacks, uint32_t nFlags);
    typedef uint32_t (*SamplePlayEx)(uint32_t nSample, uint32_t nStart, int nFrequency, int nVolume, int nPan,
                                     int nLoop);
    typedef uint32_t (*SampleGetChannel)(uint32_t nSample, int bOnlyNew);
    typedef int (*ChannelPlay)(uint32_t nChannel, int bRestart);

    void* m_hLibrary = nullptr;
    void* m_pfnInit = nullptr;  // InitOlder or InitNewer
    NoArgument m_pfnStart = nullptr;
    SampleLoad m_pfnSampleLoad = nullptr;
    SamplePlayEx m_pfnSamplePlayEx = nullptr;  // older generation only
    SampleGetChannel m_pfnSampleGetChannel = nullptr;
    ChannelPlay m_pfnChannelPlay = nullptr;
    NoArgument m_pfnStop = nullptr;
    NoArgument m_pfnFree = nullptr;
};
