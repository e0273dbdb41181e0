#pragma once
// CSceneLayer: one of the renderer's drawing planes. It keeps the sprites
// registered in it, culls them against its viewport, keeps the visible and
// shown ones in a z-ordered draw list, collects the areas that changed into
// dirty rectangles, picks the sprites to redraw, answers hit tests (pixel
// exact on request) and keeps a modal stack that blocks hit tests below the
// modal sprite.
//
// Coordinates: sprites' centres and clip rectangles are world coordinates;
// culling writes each sprite's view position (its centre on the canvas) into
// its geometry block. Rectangles are half-open as everywhere in the drawing
// code (engine/Raster.h).

#include "engine/Entity.h"
#include "engine/Raster.h"
#include "platform/mfc/core/Types.h"

#include <list>
#include <map>
#include <vector>

// The renderer's view: the logical screen and where it looks in the world.
struct ViewRecord
{
    int m_nHalfWidth;
    int m_nHalfHeight;
    int m_nWidth;
    int m_nHeight;
    int m_nCenterX;     // world coordinates of the view's centre
    int m_nCenterY;
    int m_nWorldWidth;
    int m_nWorldHeight;
};

// One registered sprite; draw items of the render list are copies of it.
struct LayerEntry
{
    UINT m_nId;
    UINT m_nOwner;                 // handed back by hit tests (the entity id)
    EntityGeometry m_copy;         // as at the last registration, update or re-cull
    EntityGeometry* m_pGeometry;   // the entity's live block
    int m_bShown;
    int m_bVisible;                // inside the viewport and meeting its clip rectangle
    int m_bRedraw;                 // forced into the next render list
    double m_dAlpha;
    PayloadDescriptor* m_pPayload;
};

// Decides whether the sprite's pixel under a world point (already turned
// back by the sprite's rotation) is opaque; the renderer supplies it, as it
// knows the payload records.
typedef int (*PixelHitFn)(int px, int py, const LayerEntry& entry);

// The rasteriser's view of a sprite's geometry block.
RasterSprite MakeRasterSprite(const EntityGeometry& geometry);

class CSceneLayer
{
public:
    CSceneLayer() = default;

    // [Viewport] Both re-cull every sprite.
    void SetViewport(const ViewRecord& view);
    void SetCenter(const ViewRecord& view);
    int GetCenterX() const { return m_nCenterX; }
    int GetCenterY() const { return m_nCenterY; }

    // [Sprites] Mode 1 shows, 0 hides, any other value keeps the shown state;
    // unknown ids are ignored.
    UINT AddObject(UINT nOwner, EntityGeometry* pGeometry, double dAlpha, int bShown,
                   PayloadDescriptor* pPayload);
    void UpdateObject(UINT nId, int nZ, int nMode, double dAlpha, EntityGeometry* pGeometry);
    void ShowObject(UINT nId, int nZ, int nMode, double dAlpha);
    void RemoveObject(UINT nId);
    void InvalidateObject(UINT nId);
    const LayerEntry* FindObject(UINT nId) const;
    UINT GetObject(UINT nId) const;
    // 1, or 0 when bOn is set and the id is not registered.
    int SetHitTestable(UINT nId, int bOn);
    // Highest z (compared unsigned, from 0) of all sprites or the shown ones.
    int GetTopZ(int bAll) const;

    // [Modal] PushModal returns the modal sprite's live geometry, or null (id
    // 0 clears the stack; an unknown id or the current modal one changes nothing).
    const EntityGeometry* PushModal(UINT nId);
    void PopModal(UINT nId);
    UINT GetModal() const;

    // [Coordinates]
    POINT ViewToWorld(int x, int y) const;
    POINT WorldToView(int x, int y) const;
    // 0 when the rectangle lies outside the viewport, else 1 with it moved
    // into view coordinates and cut to the view.
    int WorldRectToView(RECT* pRect) const;

    // [Dirty areas and render lists]
    void AddDirty(const EntityGeometry& geometry) { m_dirty.push_back(geometry); }
    int HasDirty() const { return m_dirty.empty() ? 0 : 1; }
    // Merges the dirty areas into arrRects and empties the dirty list.
    void GetDirtyRects(std::vector<RECT>& arrRects);
    // Draw-list sprites meeting a dirty rectangle (or marked), in draw order.
    void BuildRenderList(const std::vector<RECT>& arrRects);
    void BuildFullRenderList();
    void ClearRenderList() { m_renderList.clear(); }
    const std::vector<LayerEntry>& GetRenderList() const { return m_renderList; }

    // [Hit test] Owner of the highest sprite above the modal floor under the
    // view point, 0 when none. Sprites with draw flag 4 also need pfnPixelHit.
    UINT HitTest(int x, int y) const;
    void SetPixelHit(PixelHitFn pfnPixelHit) { m_pfnPixelHit = pfnPixelHit; }

private:
    int IsVisible(EntityGeometry& geometry) const;
    void Recull();
    void AddToDrawList(const LayerEntry& entry);
    void RemoveFromDrawList(UINT nId);
    LayerEntry* Find(UINT nId);
    void SetModal(UINT nId);
    void ClearModal();

    std::vector<LayerEntry> m_renderList;
    int m_nHalfWidth = 0;
    int m_nHalfHeight = 0;
    int m_nCenterX = 0;
    int m_nCenterY = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nRadius = 0;
    UINT m_nNextId = 1;
    UINT m_nModalId = 0;
    int m_nModalFloor = 0;
    std::map<UINT, LayerEntry> m_registry;
    std::list<LayerEntry> m_drawList;
    std::vector<EntityGeometry> m_dirty;
    std::map<UINT, UINT> m_hitTest;   // id -> owner
    std::vector<UINT> m_modalStack;   // top = last
    PixelHitFn m_pfnPixelHit = nullptr;
};

// Draw flag: hit tests of the sprite are pixel exact.
const int DRAW_PIXEL_HIT = 0x4;
