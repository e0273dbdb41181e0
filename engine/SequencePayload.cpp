/*
 * Turns the clock into the frame a sequence shows. FrameSequencePlayer scales the time since the
 * start, takes off finished passes and tracks, then scans the current track's items for the one
 * playing. Progress lives in the record: start time, index and elapsed time belong together, so
 * each call goes on where the last one stopped.
 */
#include "engine/SequencePayload.h"

#include "engine/ResourceManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// A long gap (a late frame, a jump of the clock) replays the same track many
// times: all but the last of those passes are taken at once, exactly as the
// loop would take them one by one (the later passes need t > duration).
static void SkipWholePasses(SequenceRecord* pRecord, double& t, int nDuration, int64_t nPassesAllowed)
{
    const int64_t nTime = static_cast<int64_t>(t);
    if (nTime <= 2 * static_cast<int64_t>(nDuration) || nPassesAllowed < 1)
        return;
    // Given enough allowed passes, t ends between duration + 1 and twice the duration, so the loop
    // takes the last pass itself: t 1050 with duration 100 gives 949 / 100 = 9 passes and leaves
    // 150.
    const int64_t nPasses = std::min<int64_t>((nTime - nDuration - 1) / nDuration, nPassesAllowed);
    // A pass is cut to whole ms before multiplying, to match the loop's single steps: duration 100
    // at speed 3 is 33, so 9 passes add 297.
    pRecord->m_nStartTime += static_cast<UINT>(nPasses) * static_cast<UINT>(nDuration / pRecord->m_dSpeed);
    t -= static_cast<double>(nPasses) * nDuration;
    if (pRecord->m_nRepeat > 0)
        pRecord->m_nRepeat -= static_cast<int>(nPasses);
}

static int EndSequence(SequenceRecord* pRecord)
{
    pRecord->m_bActive = 0;
    return 0;
}

int FrameSequencePlayer(SequenceRecord* pRecord, UINT nNow)
{
    if (pRecord->m_nStartTime == 0)
        pRecord->m_nStartTime = nNow;
    if (!(pRecord->m_nFlags & SEQ_PLAYING)) {
        // The start slides along with the clock, so paused time does not count.
        pRecord->m_nStartTime = nNow - static_cast<UINT>(pRecord->m_nElapsed);
        return 2;
    }
    if (pRecord->m_dSpeed == 0)
        return 0;
    // The unsigned subtraction stays right when the clock wraps.
    double t = static_cast<double>(static_cast<int64_t>(static_cast<double>(nNow - pRecord->m_nStartTime) * pRecord->m_dSpeed));
    bool bFirstPass = true;
    for (;;) {
        SequenceTrack* pTrack = pRecord->m_pTrack;
        if (!pTrack || pTrack->m_nDuration <= 0)
            return EndSequence(pRecord);
        const int nDuration = pTrack->m_nDuration;
        if (bFirstPass ? t < nDuration : t <= nDuration)
            break;
        bFirstPass = false;
        // One repeat is held back for the loop, which counts it down below.
        if (pRecord->m_nRepeat > 0)
            SkipWholePasses(pRecord, t, nDuration, pRecord->m_nRepeat - 1);
        else if (!pTrack->m_pNext && (pRecord->m_nFlags & SEQ_REPEAT_LAST))
            SkipWholePasses(pRecord, t, nDuration, INT32_MAX);
        pRecord->m_nStartTime += static_cast<UINT>(nDuration / pRecord->m_dSpeed);
        t -= nDuration;
        pRecord->m_nIndex = 0;
        pRecord->m_nElapsed = 0;
        // Repeats are used up before the next track is entered, so that track starts with none
        // left.
        if (pRecord->m_nRepeat > 0) {
            --pRecord->m_nRepeat;
        } else if (pTrack->m_pNext) {
            pRecord->m_pTrack = pTrack->m_pNext;
        } else if (!(pRecord->m_nFlags & SEQ_REPEAT_LAST)) {
            pRecord->m_bActive = 0;
            pRecord->m_nFlags &= ~SEQ_PLAYING;
            if (!(pRecord->m_nFlags & SEQ_REWIND))
                return 0;
            pRecord->m_nIndex = 0;
            pRecord->m_nElapsed = 0;
            // Zero makes the next call start afresh. The image fields stay, so the last frame can
            // still be drawn.
            pRecord->m_nStartTime = 0;
            return (pRecord->m_nFlags & SEQ_END_4096) ? 4096 : 1;
        }
    }
    const SequenceTrack* pTrack = pRecord->m_pTrack;
    const int nCount = pTrack->m_pItems ? std::max(pTrack->m_nItemCount, 0) : 0;
    // Resumes at the stored index, with m_nElapsed as the sum before it. Items of 100 and 50 ms at
    // t 120: the first is passed, then 120 < 150 selects index 1.
    for (int i = std::max(pRecord->m_nIndex, 0); i < nCount; ++i) {
        const SequenceItem& item = pTrack->m_pItems[i];
        if (t < pRecord->m_nElapsed + item.m_nDuration) {
            pRecord->m_nIndex = i;
            pRecord->m_nImageId = item.m_nImageId;
            pRecord->m_nSrcX = item.m_nSrcX;
            pRecord->m_nSrcY = item.m_nSrcY;
            pRecord->m_nWidth = pTrack->m_nWidth;
            pRecord->m_nHeight = pTrack->m_nHeight;
            return 1;
        }
        pRecord->m_nElapsed += item.m_nDuration;
    }
    return EndSequence(pRecord);
}

void FreeSequenceRecord(void* pRecord, int nSize)
{
    auto* pSequence = static_cast<SequenceRecord*>(pRecord);
    if (!pSequence)
        return;
    if ((pSequence->m_nFlags & SEQ_OWNS_TRACKS) && pSequence->m_pTrack) {
        // The items go first, since their pointer is read from the track.
        ResourceManager::Instance().FreeMemRes(pSequence->m_pTrack->m_pItems);
        ResourceManager::Instance().FreeMemRes(pSequence->m_pTrack);
    }
    if (nSize != 0)
        free(pSequence);
}
