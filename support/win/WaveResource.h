#pragma once
// Playing the wave files stored as "sound" resources of the program.

#include <windows.h>
#include <mmsystem.h>

// Plays resource id asynchronously, unless a sound is already playing.
// A missing resource plays nothing.
void PlayResSound(UINT id);

// Plays resource id with the caller's sndPlaySound flags (always from memory,
// never the default sound); non-zero when playback started.
BOOL PlayResSoundEx(UINT id, UINT flags);
