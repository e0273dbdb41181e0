#pragma once
// Sequence payload (kind 16): tracks of timed frames that the renderer
// advances while it draws them. Nothing in the engine fills a sequence; a
// creator builds the tracks and the record with these layouts.

#include "platform/mfc/core/Types.h"

struct SequenceItem
{
    UINT m_nImageId;
    int m_nSrcX;
    int m_nSrcY;
    int m_nDuration;      // ms
};

struct SequenceTrack
{
    int m_nWidth;
    int m_nHeight;
    SequenceItem* m_pItems;
    int m_nItemCount;
    int m_nDuration;      // ms
    SequenceTrack* m_pNext;
};

enum SequenceFlag : int {
    SEQ_PLAYING = 1,
    SEQ_RENDERER_STEPS = 2,
    SEQ_REPEAT_LAST = 8,
    SEQ_OWNS_TRACKS = 0x10,    // tracks and items are memory blocks of the resource manager
    SEQ_END_4096 = 0x20,
    SEQ_REWIND = 0x40,
};

struct SequenceRecord
{
    int m_bActive;
    SequenceTrack* m_pTrack;
    UINT m_nStartTime;    // 0: not started
    int m_nIndex;
    int m_nElapsed;       // of the items before the index
    int m_nRepeat;        // further plays of the current track
    UINT m_nImageId;      // the current frame
    int m_nSrcX;
    int m_nSrcY;
    int m_nWidth;
    int m_nHeight;
    int m_nReserved;
    double m_dSpeed;      // sequence ms per engine ms
    int m_nFlags;
};

// Selects the frame playing at nNow: 1 a frame, 2 paused, 0 no frame or
// ended, 4096 ended and rewound under SEQ_END_4096 | SEQ_REWIND (1 without
// SEQ_END_4096). A track without duration ends the sequence.
int FrameSequencePlayer(SequenceRecord* pRecord, UINT nNow);
// Returns an owned current track and its items to the resource manager;
// frees the record (free) when nSize is not 0.
void FreeSequenceRecord(void* pRecord, int nSize);
