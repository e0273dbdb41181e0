#pragma once
// Picture payload (kind 1): one frame of an image. The frames of an image are
// stacked vertically, each one frame high; frame n is drawn from source
// y = n x frame height. CPictureEntity works on an entity of that kind and
// does nothing (or returns 0) on any other entity or before Create.

#include "engine/PayloadView.h"

struct EngineImage;

struct PictureRecord
{
    UINT m_nImageId;
    int m_nSrcX;
    int m_nSrcY;
    int m_nWidth;
    int m_nHeight;
    UINT m_nBackColor;
    int m_nFrame;              // 16 bits used
    EngineImage* m_pImage;     // not owned; refreshed by every frame operation
};
const int PICTURE_RECORD_SIZE = 32;

// The picture registered under the id, or null when none is (or the id names
// a resource of another kind).
EngineImage* FindPictureImage(UINT nImageId);

// Delay of a frame without a stored one.
const int DEFAULT_FRAME_DELAY = 100;

class CPictureEntity : public CPayloadView<PictureRecord, PAYLOAD_PICTURE>
{
public:
    using CPayloadView::CPayloadView;

    // Fills a new record (frame 0) and descriptor; an old payload is freed.
    void Create(UINT nImageId, int nSrcX, int nSrcY, int nWidth, int nHeight, UINT nBackColor);
    void CreateEx(UINT nImageId, int nSrcX, int nSrcY, int nWidth, int nHeight, int nIgnored,
                  UINT nBackColor);

    void SetBackColor(UINT nColor);
    UINT GetBackColor() const;
    int GetFrame() const;
    int GetFrameCount() const;
    // Selects frame n (16 bits) modulo the count and updates; the frame's
    // stored delay, or 0.
    int SetFrame(int n);
    // The next frame, updated only while visible and attached; its stored delay, or 0.
    int NextFrame();
    // DEFAULT_FRAME_DELAY without stored delays; 0 without an image.
    int GetFrameDelay(int nFrame) const;
    int GetTotalTime() const;
    // Sum of the delays of frames a to b - 1; 0 unless b is below the count.
    int GetTimeBetween(int a, int b) const;
    // The frame playing after nElapsed ms (looping); the delay of a newly
    // selected frame, else 0.
    int SetFrameByTime(UINT nElapsed);

private:
    EngineImage* Image() const;
    void SelectFrame(int nFrame);
    int StoredDelay(int nFrame) const;
    int SumDelays(int a, int b) const;
};
