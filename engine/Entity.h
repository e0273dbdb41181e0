#pragma once
// CEntity: one node of the scene. A rectangle with centre, size, z, rotation,
// alpha, visibility, draw flags and clip rectangle, registered as one sprite in
// one renderer layer, optionally carrying a payload and linked to children
// that follow it in chosen respects. Setters change the entity and mark it
// dirty; Update hands the state to the renderer.
//
// Entities live by value in the world's entity map; pointers to them (and the
// child pointers of the links) stay valid until the entry is erased, and
// destroying an entity unlinks it from its parent and its children.

#include "platform/mfc/core/Types.h"

#include <vector>

class ISpriteRenderer;

// The block the renderer copies for each sprite.
struct EntityGeometry
{
    double m_dRotation;   // degrees
    int m_nViewX;         // written by the renderer layer's culling
    int m_nViewY;
    int m_nReserved;
    int m_nX;             // centre
    int m_nY;
    int m_nZ;
    int m_nWidth;
    int m_nHeight;
    int m_nRadius;
    int m_nDrawFlags;
    RECT m_rcClip;
};

// Draw flags shared with the renderer.
enum EntityDrawFlag : int {
    DRAW_CLIP = 0x2,             // clip to the clip rectangle
    DRAW_IN_VIEW = 0x10000010,   // both bits: inside the view (set by the renderer)
};

// Respects in which a linked child follows its parent.
enum EntityLinkFlag : int {
    LINK_OWNED = 0x1,          // destroying the parent deletes the child
    LINK_ROTATE = 0x2,         // turns about the parent's centre
    LINK_SHOW_HIDE = 0x4,
    LINK_ALPHA = 0x8,
    LINK_HIT_TEST = 0x10,
    LINK_UPDATE = 0x20,
    LINK_SIZE = 0x40,
    LINK_WEAK = 0x100,         // skipped once the child's sprite is no longer its own
    LINK_HIDE = 0x1000,        // hidden with the parent (not shown with it)
    LINK_HIDDEN_BY_PARENT = 0x2000,
    LINK_CLIP = 0x4000,
    LINK_Z = 0x8000,
    LINK_MOVE = 0x10000,
};

class CEntity;

struct EntityLink
{
    UINT m_nChildId;
    UINT m_nChildSprite;
    int m_nFlags;
    CEntity* m_pChild;
};

// Payload kinds.
enum PayloadKind : int {
    PAYLOAD_NONE = 0,
    PAYLOAD_PICTURE = 1,
    PAYLOAD_SEQUENCE = 16,
    PAYLOAD_POINT_SET = 256,
    PAYLOAD_ITEM_LIST = 512,
    PAYLOAD_CLONE = 1024,
    PAYLOAD_PLANE = 4096,
    PAYLOAD_PARTICLES = 0x10000,
};

// Allocated by a kind's creation function, freed with its entity.
struct PayloadDescriptor
{
    int m_nKind;
    UINT m_nSourceId;     // image id of a picture, else 0
    int m_nRecordSize;    // bytes; handed to the free function
    int m_nWidth;
    int m_nHeight;
    void* m_pRecord;
    UINT m_nExtra;        // back colour of a picture
};

// Frees a kind record; called with (record, record size of the descriptor).
typedef void (*PayloadFreeFn)(void* pRecord, int nSize);
// The default: free() of the record when the size is not 0.
void FreePayloadRecord(void* pRecord, int nSize);

class CEntity
{
public:
    CEntity(int nKind, PayloadFreeFn pfnFree);

    // Set-up.
    void Init(const char* pszName, int x, int y, int nWidth, int nHeight,
              double dRotation, int nZ, int bVisible, double dAlpha);
    // Registers the sprite; 0 when refused (a kind without its payload, a bad layer).
    UINT AttachToRenderer(ISpriteRenderer* pRenderer, int nLayer);
    void DetachFromRenderer();
    int IsAttached() const { return m_nSpriteId != 0; }
    // Unlinks parent and children, frees an owned payload, removes the sprite.
    void Destroy();

    // Commit: 0 without a sprite, else the link count.
    int Update();

    // Position.
    void MoveBy(int dx, int dy);
    void MoveTo(int x, int y);
    int GetX() const { return m_geometry.m_nX; }
    int GetY() const { return m_geometry.m_nY; }
    int GetLeft() const { return m_geometry.m_nX - (m_geometry.m_nWidth + 1) / 2; }
    int GetRight() const { return m_geometry.m_nX + (m_geometry.m_nWidth + 1) / 2; }
    int GetTop() const { return m_geometry.m_nY - (m_geometry.m_nHeight + 1) / 2; }
    int GetBottom() const { return m_geometry.m_nY + (m_geometry.m_nHeight + 1) / 2; }
    void GetTopLeft(POINT* pOut) const;
    // A view point in the world coordinates of the entity's layer.
    void MapPoint(POINT* pOut, int x, int y) const;

    // Rotation.
    void RotateBy(double dDegrees);
    void SetRotation(double dDegrees);
    void RotateAround(int px, int py, double dDegrees);
    double GetRotation() const { return m_geometry.m_dRotation; }

    // Z.
    void OffsetZ(int dz);
    void SetZ(int nZ);
    int GetZ() const { return m_geometry.m_nZ; }
    // z = the layer's top z (all sprites, or only shown ones) + 10.
    void BringToFront(int nMode);

    // Size.
    void ResizeBy(int dw, int dh);
    void SetSize(int nWidth, int nHeight);
    void Scale(double fx, double fy);
    int GetWidth() const { return m_geometry.m_nWidth; }
    int GetHeight() const { return m_geometry.m_nHeight; }

    // Look.
    void Show();
    void Hide();
    int IsVisible() const { return m_bVisible; }
    void SetAlpha(double dAlpha);
    double GetAlpha() const { return m_dAlpha; }
    void SetDrawFlags(int nFlags);
    int GetDrawFlags() const { return m_geometry.m_nDrawFlags; }
    void SetClipRect(const RECT& rc);
    int IsInView() const { return (m_geometry.m_nDrawFlags & DRAW_IN_VIEW) == DRAW_IN_VIEW; }

    // Hit test: the renderer's result (0 without a sprite).
    int SetHitTest(int bOn);
    int GetHitTest() const { return m_bHitTest; }

    // Links.
    // New link count, or 0 (null child, the entity itself or one of its
    // ancestors, a weak link to a sprite that is not the child's).
    int LinkChild(CEntity* pChild, int nFlags);
    int UnlinkChild(UINT nChildId);
    int SetLinkFlags(UINT nChildId, int nBits);
    int ClearLinkFlags(UINT nChildId, int nBits);
    void UnlinkAll();
    CEntity* GetChild(int nIndex) const;
    int GetLinkCount() const { return static_cast<int>(m_links.size()); }
    int GetLinkFlags(int nIndex) const;
    CEntity* GetParent() const { return m_pParent; }

    // Queries.
    UINT GetId() const { return m_nId; }
    UINT GetSpriteId() const { return m_nSpriteId; }
    int GetLayer() const { return m_nLayer; }
    ISpriteRenderer* GetRenderer() const { return m_pRenderer; }
    UINT GetControlId() const { return m_nControlId; }
    int GetKind() const { return m_nKind; }
    int IsDirty() const { return m_bDirty; }
    void GetTransform(EntityGeometry* pOut) const { *pOut = m_geometry; }
    const EntityGeometry& Geometry() const { return m_geometry; }

    // Payload (set by the kinds' creation functions).
    PayloadDescriptor* GetPayload() const { return m_pPayload; }
    // Takes ownership of a descriptor made with NewPayload; an old one is freed.
    void SetPayload(PayloadDescriptor* pPayload);
    void FreePayload();

    // Set by the world.
    void SetId(UINT nId) { m_nId = nId; }
    void SetControlId(UINT nControlId) { m_nControlId = nControlId; }

private:
    void MarkDirty() { m_bDirty = 1; }
    void ComputeRadius();
    // Whether the link may still be followed (the weak check).
    bool IsLinkLive(const EntityLink& link) const;
    int FindLink(UINT nChildId) const;
    bool IsSelfOrAncestor(const CEntity* pEntity) const;
    // Calls fn(child, link) for each live link having one of the bits.
    template <class Fn> void ForEachLinked(int nBits, Fn fn);

    UINT m_nId = 0;
    UINT m_nSpriteId = 0;
    int m_nLayer = -1;
    UINT m_nControlId = 0;
    PayloadDescriptor* m_pPayload = nullptr;
    CEntity* m_pParent = nullptr;
    std::vector<EntityLink> m_links;   // capacity grows by 10
    ISpriteRenderer* m_pRenderer = nullptr;
    int m_bOwnsPayload = 0;
    int m_nKind;
    EntityGeometry m_geometry = {};
    int m_bVisible = 0;
    double m_dAlpha = 1.0;
    int m_bDirty = 0;
    int m_bHitTest = 0;
    PayloadFreeFn m_pfnFree;
};

// A zero-filled descriptor (new) for SetPayload.
PayloadDescriptor* NewPayload(int nKind, UINT nSourceId, int nRecordSize, int nWidth,
                              int nHeight, void* pRecord, UINT nExtra);
