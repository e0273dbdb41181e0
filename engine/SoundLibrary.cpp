/*
 * Binds the entries of an audio library to function pointers at run time and forwards sample
 * loading and playback to them. Load looks up the entries, rejects an incomplete set and sets
 * m_hLibrary only after that, so a non-null handle tells the other methods that the pointers they
 * call are filled. Which playing entry was found settles the generation, and with it both the
 * signature used to initialise and the way a sample is played.
 */
#include "engine/SoundLibrary.h"

static const char kLibraryFile[] = "bass.dll";
static const uint32_t kSampleFlags = 0x20000;
static const uint32_t kMaxPlaybacks = 3;

// The entry as a function pointer of the type it is stored in.
template <typename T> static void Take(ISoundSystem& system, void* hLibrary, const char* pszName, T& pfn)
{
    pfn = reinterpret_cast<T>(system.FindLibraryEntry(hLibrary, pszName));
}

int CSoundLibrary::Load(ISoundSystem& system)
{
    Unload(system);
    void* hLibrary = system.OpenLibrary(kLibraryFile);
    if (!hLibrary)
        return 0;
    // Kept untyped because its signature depends on the generation, which is known only after the
    // lookup of "BASS_SamplePlayEx" below.
    m_pfnInit = system.FindLibraryEntry(hLibrary, "BASS_Init");
    Take(system, hLibrary, "BASS_Start", m_pfnStart);
    Take(system, hLibrary, "BASS_SampleLoad", m_pfnSampleLoad);
    Take(system, hLibrary, "BASS_SamplePlayEx", m_pfnSamplePlayEx);
    if (!m_pfnSamplePlayEx)
    {
        Take(system, hLibrary, "BASS_SampleGetChannel", m_pfnSampleGetChannel);
        Take(system, hLibrary, "BASS_ChannelPlay", m_pfnChannelPlay);
    }
    Take(system, hLibrary, "BASS_Stop", m_pfnStop);
    Take(system, hLibrary, "BASS_Free", m_pfnFree);
    const bool bPlays = m_pfnSamplePlayEx || (m_pfnSampleGetChannel && m_pfnChannelPlay);
    if (!m_pfnInit || !m_pfnStart || !m_pfnSampleLoad || !bPlays || !m_pfnStop || !m_pfnFree)
    {
        // Nothing was initialised yet, so the library is closed without Stop and Free. Clear then
        // drops pointers into the closed library; a leftover m_pfnSamplePlayEx would also make
        // IsOlder answer 1.
        system.CloseLibrary(hLibrary);
        Clear();
        return 0;
    }
    m_hLibrary = hLibrary;
    void* hWindow = system.MainWindow();
    if (IsOlder())
        reinterpret_cast<InitOlder>(m_pfnInit)(-1, 44100, 0, hWindow);
    else
        reinterpret_cast<InitNewer>(m_pfnInit)(-1, 44100, 0, hWindow, nullptr);
    m_pfnStart();
    return 1;
}

void CSoundLibrary::Unload(ISoundSystem& system)
{
    // Makes a second call harmless, and lets Load call this first even when nothing is loaded.
    if (!m_hLibrary)
        return;
    m_pfnStop();
    m_pfnFree();
    system.CloseLibrary(m_hLibrary);
    Clear();
}

void CSoundLibrary::Clear()
{
    m_hLibrary = nullptr;
    m_pfnInit = nullptr;
    m_pfnStart = nullptr;
    m_pfnSampleLoad = nullptr;
    m_pfnSamplePlayEx = nullptr;
    m_pfnSampleGetChannel = nullptr;
    m_pfnChannelPlay = nullptr;
    m_pfnStop = nullptr;
    m_pfnFree = nullptr;
}

uint32_t CSoundLibrary::LoadSample(int bMemory, const void* pSource, uint32_t nLength)
{
    if (!m_hLibrary || !pSource)
        return 0;
    return m_pfnSampleLoad(bMemory, pSource, 0, nLength, kMaxPlaybacks, kSampleFlags);
}

uint32_t CSoundLibrary::LoadFileSample(const char* pszPath)
{
    return LoadSample(0, pszPath, 0);
}

uint32_t CSoundLibrary::LoadMemorySample(const void* pData, uint32_t nLength)
{
    return LoadSample(1, pData, nLength);
}

void CSoundLibrary::PlaySample(uint32_t nSample, int nVolume)
{
    if (!m_hLibrary)
        return;
    if (IsOlder())
        m_pfnSamplePlayEx(nSample, 0, -1, nVolume, -101, -1);
    else
        m_pfnChannelPlay(m_pfnSampleGetChannel(nSample, 0), 1);
}
