#pragma once
// What entities, the world and the payload kinds ask of the scene renderer:
// sprites registered per layer (the owner is the entity id), the modal stack of
// the top layer, view conversions and invalidation. The scene renderer
// implements it; tests use a recording stand-in.

#include "platform/mfc/core/Types.h"

struct EntityGeometry;
struct PayloadDescriptor;

const int RENDER_LAYER_COUNT = 5;
const int RENDER_TOP_LAYER = 4;

class ISpriteRenderer
{
public:
    virtual ~ISpriteRenderer() = default;

    // Sprite id, 0 when refused. The geometry is copied, and the renderer
    // writes the sprite's view position and in-view flags back into the
    // caller's block, which must live as long as the sprite.
    virtual UINT AddObject(int nLayer, UINT nOwner, EntityGeometry* pGeometry,
                           double dAlpha, int bShown, PayloadDescriptor* pPayload) = 0;
    // Mode 1 shows, 0 hides, anything else keeps the shown state.
    virtual void ShowObject(int nLayer, UINT nId, int nMode, int nZ, double dAlpha) = 0;
    virtual void UpdateObject(int nLayer, UINT nId, int nMode, int nZ, double dAlpha,
                              EntityGeometry* pGeometry) = 0;
    virtual void RemoveObject(int nLayer, UINT nId) = 0;
    // 1 done, 0 unknown id.
    virtual int SetHitTestable(int nLayer, UINT nId, int bOn) = 0;
    virtual void InvalidateObject(int nLayer, UINT nId) = 0;
    // The sprite's owner, 0 for an unknown id.
    virtual UINT GetObject(int nLayer, UINT nId) = 0;

    // Modal stack of the top layer; GetModal returns the owner on top or 0.
    virtual void PushModal(UINT nId) = 0;
    virtual void PopModal(UINT nId) = 0;
    virtual UINT GetModal() = 0;

    // Highest z of the layer's sprites (all, or only shown ones).
    virtual int GetTopZ(int nLayer, int bAll) = 0;
    virtual POINT ViewToWorld(int nLayer, int x, int y) = 0;
    // 1 and the rectangle in view coordinates clipped to the view; 0 outside.
    virtual int WorldRectToView(int nLayer, RECT* pRect) = 0;
    virtual void Invalidate(int nLeft, int nTop, int nRight, int nBottom) = 0;
    // Owner of the topmost hit-testable sprite under the view point (top
    // layer first, above the modal floor); 0 when none.
    virtual UINT HitTest(int x, int y) = 0;
    // Engine time passed to the last render.
    virtual UINT GetRenderTime() = 0;
};
