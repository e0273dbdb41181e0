#pragma once
// CSceneRenderer: turns the engine's sprites into pixels. It owns a 32-bit
// canvas the size of the logical screen, a background, and five layers:
// layer 0 only carries invalidated areas; layers 1 to 4 are drawn in that
// order (4 on top); layers 0 to 2 scroll with the view, 3 and 4 stay fixed to
// the screen; the modal stack is layer 4's. Each frame it merges the layers'
// dirty areas, rebuilds the canvas from the background, draws the sprites
// meeting a dirty rectangle and hands the frame, in the screen's pixel
// format, with the rectangles to copy, to a presenter.
//
//   [Set-up and view]  Create, EnsureBackBuffer, ResizeView, SetWorldSize,
//                      SetViewOrigin, ScrollBy, SetBackgroundImage ...
//   [Sprites]          the ISpriteRenderer operations, HitTest
//   [Drawing]          Invalidate, Render, and the helpers payload painters use
//   [Conversion]       CanvasTo16, CanvasTo24

#include "engine/SceneLayer.h"
#include "engine/SpriteRenderer.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class ResourceManager;
class CSceneRenderer;

// Where finished frames go: the Win32 side writes them into a device bitmap
// and copies the rectangles to the window's DC.
class IScenePresenter
{
public:
    virtual ~IScenePresenter() = default;
    // Size of the surface the frames go to; the view follows it.
    virtual SIZE GetTargetSize() = 0;
    // The frame in the screen's format (nBytesPerPixel per pixel, rows of
    // nWidth pixels without padding). Copy arrRects from it; bDirect: the
    // frame replaces the target's whole picture.
    virtual void Present(const uint8_t* pFrame, int nWidth, int nHeight, int nBytesPerPixel,
                         const std::vector<RECT>& arrRects, int bDirect) = 0;
};

// Draws one draw item of a payload kind with the drawing helpers below; the
// renderer installs one per drawn kind (engine/ScenePainters.h).
typedef void (*PayloadPainter)(CSceneRenderer& renderer, const LayerEntry& item);

const int RENDER_SUCCESS = 999999;
const int RENDER_DRAW_FILL = 4;    // background: the fill colour
const int RENDER_DRAW_IMAGE = 2;   // background: the background image
const int BACKGROUND_PRERENDER = 1;  // keep the background rendered in its own buffer

class CSceneRenderer : public ISpriteRenderer
{
public:
    explicit CSceneRenderer(ResourceManager* pResources = nullptr);  // null: the process's manager

    // [Set-up and view] nScreenBits: the screen's colour depth (16, 24 or 32).
    void Create(int nScreenBits, int nWidth, int nHeight);
    // 1 when the view was resized to that size; 0 when it had it already or
    // the size was refused (no area, or a side above 16384).
    int EnsureBackBuffer(int nWidth, int nHeight);
    void ResizeView(int nWidth, int nHeight);
    void SetWorldSize(int nWidth, int nHeight);
    void SetViewOrigin(int x, int y, int bRedraw);
    void ScrollBy(int dx, int dy);
    void GetViewRect(ViewRecord* pOut) const { *pOut = m_view; }
    void SetDirectMode(int bOn) { m_bDirect = bOn != 0; }
    int SetDrawMode(int nMode);
    // Records the three blend settings of a kind; drawing does not read them.
    int SetBlendByKind(int nKind);
    void SetFillColor(COLORREF nColor) { m_nFillColor = nColor; }
    // 999999, or 0 when the image is unknown or the clipped size negative.
    int SetBackgroundImage(UINT nImageId, int nSrcX, int nSrcY, int nWidth, int nHeight, int nFlags);
    int TakeDrawnFlag();

    // [Sprites] Layer indexes outside 0..4 are refused (0 / nothing).
    UINT AddObject(int nLayer, UINT nOwner, EntityGeometry* pGeometry, double dAlpha, int bShown,
                   PayloadDescriptor* pPayload) override;
    void ShowObject(int nLayer, UINT nId, int nMode, int nZ, double dAlpha) override;
    void UpdateObject(int nLayer, UINT nId, int nMode, int nZ, double dAlpha,
                      EntityGeometry* pGeometry) override;
    void RemoveObject(int nLayer, UINT nId) override;
    int SetHitTestable(int nLayer, UINT nId, int bOn) override;
    void InvalidateObject(int nLayer, UINT nId) override;
    UINT GetObject(int nLayer, UINT nId) override;
    void PushModal(UINT nId) override;
    void PopModal(UINT nId) override;
    UINT GetModal() override;
    // 100000 for a layer outside 0..4.
    int GetTopZ(int nLayer, int bAll) override;
    POINT ViewToWorld(int nLayer, int x, int y) override;
    POINT WorldToView(int nLayer, int x, int y);
    int WorldRectToView(int nLayer, RECT* pRect) override;
    // Owner of the topmost hit sprite, layers 4 down to 1; 0 when none.
    UINT HitTest(int x, int y) override;
    CSceneLayer* GetLayer(int nLayer);

    // [Drawing]
    void Invalidate(int nLeft, int nTop, int nRight, int nBottom) override;
    void InvalidateAll();
    // 0 drawn (and presented when a presenter is given), -1 nothing was dirty.
    int Render(UINT nTime, IScenePresenter* pPresenter);
    UINT GetRenderTime() override { return m_nRenderTime; }
    const RasterCanvas& GetCanvas() const { return m_canvas; }
    const std::vector<RECT>& GetDirtyRects() const { return m_arrDirty; }

    // Painters draw their payloads through these; each uses the item's live
    // geometry and alpha. Results as GbDrawImage's.
    void SetPainter(int nKind, PayloadPainter pfnPainter);
    int DrawImage(const LayerEntry& item, const RasterPicture& picture, int nSrcX, int nSrcY,
                  int nWidth, int nHeight, uint32_t nMatte);
    // A picture of the resource manager; 0 for id 0 or an unknown image.
    int DrawImageById(const LayerEntry& item, UINT nImageId, int nSrcX, int nSrcY, int nWidth, int nHeight,
                      uint32_t nMatte);
    // A 32-bit plane with per-pixel alpha.
    int DrawPlane(const LayerEntry& item, const uint8_t* pPixels, uint32_t nBytes, int nWidth, int nHeight,
                  uint32_t nMatte);
    // World points inside the view (and the entity's clip rectangle when it clips).
    void DrawPoints(const LayerEntry& item, const RasterPoint* pPoints, int nCount);
    // One particle sprite centred on a world point of the layer being drawn,
    // turned by the whole degrees of dRotation.
    int DrawParticle(const RasterPicture& sprite, int nWorldX, int nWorldY, double dRotation, double dAlpha);
    // The item drawn with another sprite's payload (clones; never a clone's).
    void DrawWithPayload(const LayerEntry& item, PayloadDescriptor* pPayload);

private:
    // The picture registered under the id, null for none or another kind.
    const EngineImage* FindImage(UINT nImageId);
    void ClampCenter();
    void SendViewToLayers();
    void MoveCenter(int x, int y, bool bRenderBackground);
    void RenderBackground(uint8_t* pPixels);
    void DrawLayer(int nLayer);
    void DrawEntity(const LayerEntry& item);
    static bool IsLayer(int nLayer) { return nLayer >= 0 && nLayer < RENDER_LAYER_COUNT; }

    int m_nScreenBytes = 4;
    int m_bDrawn = 0;
    int m_bDirect = 0;
    int m_blend[3] = {};
    ResourceManager* m_pResources;
    std::vector<uint8_t> m_canvasPixels;
    RasterCanvas m_canvas;
    int m_nDrawMode = RENDER_DRAW_FILL;
    std::vector<uint8_t> m_background;   // view size, 32-bit
    std::vector<uint8_t> m_screenFrame;  // the canvas at 16 or 24 bits
    struct Background {
        UINT nImageId;
        int nSrcX, nSrcY, nWidth, nHeight;
        int bSet;
        int nFlags;
    } m_bg = {};
    COLORREF m_nFillColor = 0;
    ViewRecord m_view = {};
    CSceneLayer m_layers[RENDER_LAYER_COUNT];
    std::vector<RECT> m_arrDirty;
    UINT m_nRenderTime = 0;
    int m_nDrawingLayer = 0;
    std::map<int, PayloadPainter> m_painters;
};

// [Conversion] nPixels canvas pixels to 16 bits (5 blue, 6 green, 5 red bits,
// red on top) or to packed B, G, R.
void CanvasTo16(const uint8_t* pCanvas, size_t nPixels, uint8_t* pOut);
void CanvasTo24(const uint8_t* pCanvas, size_t nPixels, uint8_t* pOut);
