#pragma once
// The system services behind the engine's sound: loading the optional audio
// library, the program's sound resources, the system's wave playback and MCI
// music. Paths and texts are GBK.

#include "platform/mfc/core/CString.h"

#include <cstdint>

class ISoundSystem
{
public:
    virtual ~ISoundSystem() = default;

    // The library file of that name in the program's folder; null when it is
    // not there or cannot be loaded.
    virtual void* OpenLibrary(const char* pszFileName) = 0;
    virtual void* FindLibraryEntry(void* hLibrary, const char* pszName) = 0;
    virtual void CloseLibrary(void* hLibrary) = 0;
    // The calling thread's main window (null when it has none).
    virtual void* MainWindow() = 0;

    // Bytes of the program's resource of that id and type, valid while the
    // program runs; null when there is none.
    virtual const void* FindModuleResource(int nId, const char* pszType, uint32_t* pnSize) = 0;

    // Start asynchronously unless a sound of the wave playback is playing;
    // 1 when it started.
    virtual int PlayWaveFile(const char* pszPath) = 0;
    virtual int PlayWaveResource(int nId) = 0;

    // An MCI command string; its text answer goes to pszAnswer. 0 on success,
    // else the MCI error.
    virtual uint32_t SendMci(const char* pszCommand, char* pszAnswer, int nAnswerSize) = 0;
    // The short form of an existing file's path; "" when there is no such file.
    virtual CString ShortPath(const char* pszPath) = 0;
};

// The running system's services.
ISoundSystem& GetSystemSound();
