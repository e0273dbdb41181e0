/*
 * Shows one frame of an image by moving the source position in the entity's picture record. The
 * record is tied to the image by its id, and the operations that need the image look it up again
 * through that id. Setting a frame by number, by step or by time ends in SelectFrame, followed by
 * an update of the entity and the frame's stored delay as the result.
 */
#include "engine/PictureEntity.h"

#include "engine/EngineHash.h"
#include "engine/EngineImage.h"
#include "engine/ResourceManager.h"

#include <cstdlib>

EngineImage* FindPictureImage(UINT nImageId)
{
    if (nImageId == 0)
        return nullptr;
    ResEntry* pEntry = ResourceManager::Instance().GetEntryById(nImageId);
    // Computed once and compared before the cast below, so that a resource of another kind is
    // never read as an EngineImage.
    static const uint32_t nImageKind = HashStringRS(".imge");
    if (!pEntry || pEntry->nKindHash != nImageKind)
        return nullptr;
    return static_cast<EngineImage*>(pEntry->pObject);
}

void CPictureEntity::Create(UINT nImageId, int nSrcX, int nSrcY, int nWidth, int nHeight, UINT nBackColor)
{
    if (!m_pEntity)
        return;
    auto* pRecord = static_cast<PictureRecord*>(calloc(1, sizeof(PictureRecord)));
    *pRecord = { nImageId, nSrcX, nSrcY, nWidth, nHeight, nBackColor, 0, FindPictureImage(nImageId) };
    m_pEntity->SetPayload(NewPayload(PAYLOAD_PICTURE, nImageId, PICTURE_RECORD_SIZE, nWidth, nHeight,
                                     pRecord, nBackColor));
}

void CPictureEntity::CreateEx(UINT nImageId, int nSrcX, int nSrcY, int nWidth, int nHeight, int,
                              UINT nBackColor)
{
    Create(nImageId, nSrcX, nSrcY, nWidth, nHeight, nBackColor);
}

EngineImage* CPictureEntity::Image() const
{
    // Looked up again each time: the manager may have unloaded the picture
    // since (it reloads it here), and the record must never keep a freed one.
    PictureRecord* pRecord = Record();
    if (!pRecord)
        return nullptr;
    pRecord->m_pImage = FindPictureImage(pRecord->m_nImageId);
    return pRecord->m_pImage;
}

void CPictureEntity::SetBackColor(UINT nColor)
{
    if (PictureRecord* pRecord = Record()) {
        pRecord->m_nBackColor = nColor;
        // The descriptor holds the colour as well, so both copies change together.
        m_pEntity->GetPayload()->m_nExtra = nColor;
    }
}

UINT CPictureEntity::GetBackColor() const
{
    PictureRecord* pRecord = Record();
    return pRecord ? pRecord->m_nBackColor : 0;
}

int CPictureEntity::GetFrame() const
{
    PictureRecord* pRecord = Record();
    return pRecord ? pRecord->m_nFrame : 0;
}

int CPictureEntity::GetFrameCount() const
{
    EngineImage* pImage = Image();
    return pImage ? pImage->m_nFrames : 0;
}

int CPictureEntity::StoredDelay(int nFrame) const
{
    EngineImage* pImage = Image();
    if (!pImage || !pImage->m_pDelays || nFrame < 0 || nFrame >= pImage->m_nFrames)
        return 0;
    return static_cast<int>(pImage->m_pDelays[nFrame]);
}

// Needs a record and an image; the callers make sure of both by a nonzero GetFrameCount. With
// frames 50 high, frame 3 starts at source y 150.
void CPictureEntity::SelectFrame(int nFrame)
{
    PictureRecord* pRecord = Record();
    pRecord->m_nFrame = nFrame;
    pRecord->m_nSrcX = 0;
    pRecord->m_nSrcY = nFrame * Image()->m_nHeight;
}

int CPictureEntity::SetFrame(int n)
{
    const int nCount = GetFrameCount();
    if (nCount == 0)
        return 0;
    // The mask also makes a negative n usable: -1 becomes 65535, which selects frame 3 of 4.
    const int nFrame = (n & 0xFFFF) % nCount;
    SelectFrame(nFrame);
    m_pEntity->Update();
    return StoredDelay(nFrame);
}

int CPictureEntity::NextFrame()
{
    const int nCount = GetFrameCount();
    if (nCount == 0)
        return 0;
    const int nFrame = (GetFrame() + 1) % nCount;
    SelectFrame(nFrame);
    if (m_pEntity->IsVisible() && m_pEntity->IsAttached())
        m_pEntity->Update();
    return StoredDelay(nFrame);
}

int CPictureEntity::GetFrameDelay(int nFrame) const
{
    EngineImage* pImage = Image();
    if (!pImage)
        return 0;
    // The default stands in only for a missing delay table; with a table, an index out of range
    // gives 0.
    return pImage->m_pDelays ? StoredDelay(nFrame) : DEFAULT_FRAME_DELAY;
}

int CPictureEntity::SumDelays(int a, int b) const
{
    int nSum = 0;
    for (int i = a; i < b; ++i)
        nSum += GetFrameDelay(i);
    return nSum;
}

int CPictureEntity::GetTotalTime() const
{
    const int nCount = GetFrameCount();
    return nCount < 2 ? 0 : SumDelays(0, nCount);
}

int CPictureEntity::GetTimeBetween(int a, int b) const
{
    const int nCount = GetFrameCount();
    // Since b must be below the count, the last frame's delay is never part of the sum. An a at or
    // past b gives 0.
    if (nCount < 2 || b >= nCount || a < 0)
        return 0;
    return SumDelays(a, b);
}

int CPictureEntity::SetFrameByTime(UINT nElapsed)
{
    const int nTotal = GetTotalTime();
    if (nElapsed == 0 || nTotal <= 0)
        return 0;
    const UINT t = nElapsed % static_cast<UINT>(nTotal);
    const int nCount = GetFrameCount();
    UINT nRunning = 0;
    int nFrame = 0;
    // A frame ends at the running sum of the delays, and t belongs to the first frame that ends
    // after it. With delays 100, 50, 100 and nElapsed 370, t is 120: 100 is passed, 150 is not, so
    // frame 1 plays. The last frame needs no test.
    while (nFrame < nCount - 1 && (nRunning += GetFrameDelay(nFrame)) <= t)
        ++nFrame;
    if (nFrame == GetFrame())
        return 0;
    // This can be 0 too, when the new frame has no stored delay, so 0 does not prove that the
    // frame stayed.
    return SetFrame(nFrame);
}
