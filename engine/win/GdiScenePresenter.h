#pragma once
// CGdiScenePresenter: the scene renderer's frames on a window's DC. Frames
// are written into a device-dependent back bitmap (SetBitmapBits) and the
// dirty rectangles copied to the target DC; in direct mode the frame goes
// straight into the bitmap selected into the target DC.

#include "engine/SceneRenderer.h"

#include <windows.h>

#include <vector>

class CGdiScenePresenter : public IScenePresenter
{
public:
    // The target DC is borrowed; it must have a bitmap selected (a memory DC).
    explicit CGdiScenePresenter(HDC hTarget) : m_hTarget(hTarget) {}
    ~CGdiScenePresenter() override;
    CGdiScenePresenter(const CGdiScenePresenter&) = delete;
    CGdiScenePresenter& operator=(const CGdiScenePresenter&) = delete;

    // The screen's colour depth in bits, for CSceneRenderer::Create.
    static int GetScreenBits(HDC hdc) { return GetDeviceCaps(hdc, BITSPIXEL); }

    void SetTarget(HDC hTarget) { m_hTarget = hTarget; }
    SIZE GetTargetSize() override;
    void Present(const uint8_t* pFrame, int nWidth, int nHeight, int nBytesPerPixel,
                 const std::vector<RECT>& arrRects, int bDirect) override;

private:
    // 1 when a back bitmap of that size (compatible with the target) is ready.
    int EnsureBackBuffer(int nWidth, int nHeight);
    void FreeBackBuffer();
    int WriteBitmap(HBITMAP hBitmap, const uint8_t* pFrame, int nWidth, int nHeight, int nBytesPerPixel);

    HDC m_hTarget;
    HDC m_hBackDC = nullptr;
    HBITMAP m_hBack = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<uint8_t> m_padded;
};

// BitBlt (SRCCOPY) of each rectangle from the back DC to the target DC at the same place.
void BltDirtyRects(HDC hTarget, HDC hBack, const std::vector<RECT>& arrRects);
