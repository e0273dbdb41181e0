#pragma once
// The game's notifications as the message handler receives them: which ids
// are the game's, which of them wait in the animation queue, and the checks
// every body passes before anything reads it. Window-free.

#include "game/GameProtocol.h"

#include <cstddef>
#include <cstring>

// 1 for an id the game's handler routes itself.
int IsGameNotifyId(uint32_t nId);

// 1 when the body holds every field its readers use and each of them is in
// range: chairs 0..3, card ids 0..116, counts that fit their arrays and the
// body. 0 for a short or malformed body (and for an id not the game's).
int CheckGameNotifyBody(uint32_t nId, const void* pData, size_t nLength);

// Bytes of the copy a queued notification keeps (the body checked); 0 for an
// id that is not queued.
size_t QueuedCopySize(uint32_t nId, const void* pData);

// Copies the first bytes of a body, at most sizeof(T), into a zeroed *pOut.
template <class T>
void ReadBodyPrefix(const void* pData, size_t nLength, T* pOut)
{
    std::memset(pOut, 0, sizeof *pOut);
    if (pData)
        std::memcpy(pOut, pData, nLength < sizeof *pOut ? nLength : sizeof *pOut);
}
