#include "support/win/WaveResource.h"

void PlayResSound(UINT id)
{
    PlayResSoundEx(id, SND_ASYNC | SND_NOSTOP);
}

BOOL PlayResSoundEx(UINT id, UINT flags)
{
    // Resource memory lives as long as the module, so asynchronous playback
    // may go on reading it after this returns.
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), L"sound");
    if (!info)
        return FALSE;
    HGLOBAL resource = LoadResource(module, info);
    const void* wave = resource ? LockResource(resource) : nullptr;
    if (!wave)
        return FALSE;
    return sndPlaySoundW(static_cast<LPCWSTR>(wave), flags | SND_NODEFAULT | SND_MEMORY);
}
