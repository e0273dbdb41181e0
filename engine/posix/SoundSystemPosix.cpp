#include "engine/SoundSystem.h"

namespace {

// The host build has no sound: every call takes its failure path, as on a
// machine without sound devices.
class CNoSound : public ISoundSystem
{
public:
    void* OpenLibrary(const char*) override { return nullptr; }
    void* FindLibraryEntry(void*, const char*) override { return nullptr; }
    void CloseLibrary(void*) override {}
    void* MainWindow() override { return nullptr; }
    const void* FindModuleResource(int, const char*, uint32_t*) override { return nullptr; }
    int PlayWaveFile(const char*) override { return 0; }
    int PlayWaveResource(int) override { return 0; }
    uint32_t SendMci(const char*, char* pszAnswer, int nAnswerSize) override
    {
        if (nAnswerSize > 0)
            pszAnswer[0] = '\0';
        return 1;
    }
    CString ShortPath(const char*) override { return CString(); }
};

} // namespace

ISoundSystem& GetSystemSound()
{
    static CNoSound s_system;
    return s_system;
}
