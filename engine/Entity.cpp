/*
 * Keeps a tree of rectangles in step with the sprites a renderer holds for them. Setters change
 * the geometry at once, and most mark it dirty and pass the same change down those links whose
 * flags ask for it; the renderer sees the result at the next Update. Work therefore runs in the
 * order Init, payload, AttachToRenderer, then setters and Update. Changes travel as differences
 * wherever possible, so children keep their offsets from the parent. Parent pointers and link
 * entries mirror each other, and linking and unlinking must change both.
 */
#include "engine/Entity.h"

#include "engine/Geometry.h"
#include "engine/SpriteRenderer.h"

#include <cmath>
#include <cstdlib>

void FreePayloadRecord(void* pRecord, int nSize)
{
    // A size of 0 leaves the pointer alone, so a record given that size must be released by other
    // means. Other records must come from malloc or its relatives.
    if (nSize != 0)
        free(pRecord);
}

PayloadDescriptor* NewPayload(int nKind, UINT nSourceId, int nRecordSize, int nWidth,
                              int nHeight, void* pRecord, UINT nExtra)
{
    // Allocated with new to match the delete in FreePayload; the record itself goes through the
    // entity's free function.
    return new PayloadDescriptor{ nKind, nSourceId, nRecordSize, nWidth, nHeight, pRecord, nExtra };
}

CEntity::CEntity(int nKind, PayloadFreeFn pfnFree)
    : m_nKind(nKind), m_pfnFree(pfnFree ? pfnFree : FreePayloadRecord)
{
}

void CEntity::Init(const char*, int x, int y, int nWidth, int nHeight, double dRotation,
                   int nZ, int bVisible, double dAlpha)
{
    // Clearing the whole block also drops draw flags and clip rectangle left from an earlier use.
    m_geometry = {};
    m_geometry.m_nX = x;
    m_geometry.m_nY = y;
    m_geometry.m_nWidth = nWidth;
    m_geometry.m_nHeight = nHeight;
    m_geometry.m_dRotation = dRotation;
    m_geometry.m_nZ = nZ;
    ComputeRadius();
    m_bVisible = bVisible;
    m_dAlpha = dAlpha;
    m_pPayload = nullptr;
}

// Radius of the circle around the rectangle, from half sizes rounded up to whole pixels: 100 x 51
// gives 50 and 26, and sqrt(3176) = 56.4 becomes 56. An empty rectangle gets 0.
void CEntity::ComputeRadius()
{
    const int w = m_geometry.m_nWidth;
    const int h = m_geometry.m_nHeight;
    if (w <= 0 || h <= 0) {
        m_geometry.m_nRadius = 0;
        return;
    }
    const double hw = (w + 1) / 2;
    const double hh = (h + 1) / 2;
    m_geometry.m_nRadius = static_cast<int>(std::floor(std::sqrt(hw * hw + hh * hh) + 0.5));
}

UINT CEntity::AttachToRenderer(ISpriteRenderer* pRenderer, int nLayer)
{
    if (!pRenderer || nLayer < 0 || nLayer >= RENDER_LAYER_COUNT)
        return 0;
    // Checked before the detach below, so a call refused here leaves the present sprite
    // registered.
    if (m_nKind != PAYLOAD_NONE && !m_pPayload)
        return 0;
    // From here the old sprite is gone; if AddObject returns 0, the entity stays detached with
    // layer -1.
    DetachFromRenderer();
    const UINT nSprite = pRenderer->AddObject(nLayer, m_nId, &m_geometry, m_dAlpha, m_bVisible, m_pPayload);
    if (nSprite != 0) {
        m_pRenderer = pRenderer;
        m_nSpriteId = nSprite;
        m_nLayer = nLayer;
    }
    return nSprite;
}

// The renderer pointer is kept, so it alone does not prove that a sprite exists; other methods
// test the sprite id or the layer as well.
void CEntity::DetachFromRenderer()
{
    if (m_pRenderer && m_nSpriteId)
        m_pRenderer->RemoveObject(m_nLayer, m_nSpriteId);
    m_nSpriteId = 0;
    m_nLayer = -1;
}

void CEntity::Destroy()
{
    // Both directions are cut first, so neither children nor parent keep a pointer to an entity
    // about to disappear. UnlinkChild also clears this entity's own parent pointer.
    UnlinkAll();
    m_links.shrink_to_fit();
    if (m_pParent)
        m_pParent->UnlinkChild(m_nId);
    FreePayload();
    DetachFromRenderer();
}

void CEntity::SetPayload(PayloadDescriptor* pPayload)
{
    FreePayload();
    m_pPayload = pPayload;
    m_bOwnsPayload = pPayload != nullptr;
}

void CEntity::FreePayload()
{
    if (m_pPayload && m_bOwnsPayload) {
        // The record goes first because its pointer and size are read from the descriptor deleted
        // next.
        m_pfnFree(m_pPayload->m_pRecord, m_pPayload->m_nRecordSize);
        delete m_pPayload;
    }
    m_pPayload = nullptr;
    m_bOwnsPayload = 0;
}

int CEntity::Update()
{
    if (!m_nSpriteId)
        return 0;
    // Size setters leave the radius stale, so it is recomputed here before the full block is
    // handed over. A clean entity still sends visibility, z and alpha, which is why Show, Hide and
    // SetAlpha need not mark it dirty.
    if (m_bDirty) {
        ComputeRadius();
        m_pRenderer->UpdateObject(m_nLayer, m_nSpriteId, m_bVisible, m_geometry.m_nZ, m_dAlpha, &m_geometry);
    } else {
        m_pRenderer->ShowObject(m_nLayer, m_nSpriteId, m_bVisible, m_geometry.m_nZ, m_dAlpha);
    }
    m_bDirty = 0;
    // Children are visited even when this entity was clean, as they may have changes of their own.
    // A child without a sprite returns at once, and its subtree is not reached through it.
    ForEachLinked(LINK_UPDATE, [](CEntity& child, EntityLink&) { child.Update(); });
    return GetLinkCount();
}

bool CEntity::IsLinkLive(const EntityLink& link) const
{
    if (!(link.m_nFlags & LINK_WEAK))
        return true;
    // A weak link holds while the child still has the sprite id noted at linking and the renderer,
    // asked in the parent's layer, still assigns that sprite to the child. A child attached again
    // under another sprite id fails this until it is linked anew.
    return m_pRenderer && link.m_pChild->m_nSpriteId == link.m_nChildSprite
        && m_pRenderer->GetObject(m_nLayer, link.m_nChildSprite) == link.m_nChildId;
}

template <class Fn> void CEntity::ForEachLinked(int nBits, Fn fn)
{
    // By index: a child's reaction may not add links here, but it may read them.
    for (size_t i = 0; i < m_links.size(); ++i) {
        EntityLink& link = m_links[i];
        if ((link.m_nFlags & nBits) && IsLinkLive(link))
            fn(*link.m_pChild, link);
    }
}

void CEntity::MoveBy(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    m_geometry.m_nX += dx;
    m_geometry.m_nY += dy;
    MarkDirty();
    ForEachLinked(LINK_MOVE, [&](CEntity& child, EntityLink&) { child.MoveBy(dx, dy); });
}

void CEntity::MoveTo(int x, int y)
{
    // Expressed as a shift so that linked children move by the same distance instead of landing on
    // the same point.
    MoveBy(x - m_geometry.m_nX, y - m_geometry.m_nY);
}

void CEntity::GetTopLeft(POINT* pOut) const
{
    pOut->x = GetLeft();
    pOut->y = GetTop();
}

void CEntity::MapPoint(POINT* pOut, int x, int y) const
{
    // The layer test matters after a detach, when the renderer pointer remains but the layer is
    // -1; the point then passes through unchanged.
    if (m_pRenderer && m_nLayer >= 0) {
        *pOut = m_pRenderer->ViewToWorld(m_nLayer, x, y);
        return;
    }
    pOut->x = x;
    pOut->y = y;
}

void CEntity::RotateBy(double dDegrees)
{
    if (dDegrees == 0)
        return;
    m_geometry.m_dRotation += dDegrees;
    MarkDirty();
    const int px = m_geometry.m_nX;
    const int py = m_geometry.m_nY;
    ForEachLinked(LINK_ROTATE, [&](CEntity& child, EntityLink&) { child.RotateAround(px, py, dDegrees); });
}

void CEntity::SetRotation(double dDegrees)
{
    const double dOld = m_geometry.m_dRotation;
    if (dDegrees == dOld)
        return;
    m_geometry.m_dRotation = dDegrees;
    MarkDirty();
    const int px = m_geometry.m_nX;
    const int py = m_geometry.m_nY;
    // Children turn by the difference: going from 30 to 90 degrees turns them 60 about this
    // centre, whatever their own angle.
    ForEachLinked(LINK_ROTATE, [&](CEntity& child, EntityLink&) { child.RotateAround(px, py, dDegrees - dOld); });
}

void CEntity::RotateAround(int px, int py, double dDegrees)
{
    if (dDegrees == 0)
        return;
    const EnginePoint pt = RotatePoint(m_geometry.m_nX, m_geometry.m_nY, px, py, dDegrees, 1);
    // The move comes first because RotateBy turns linked children about the centre it finds.
    // Grandchildren linked for both moving and rotation are thus carried along, then swung about
    // the new centre.
    MoveTo(pt.x, pt.y);
    RotateBy(dDegrees);
}

void CEntity::OffsetZ(int dz)
{
    if (dz == 0)
        return;
    m_geometry.m_nZ += dz;
    MarkDirty();
    ForEachLinked(LINK_Z, [&](CEntity& child, EntityLink&) { child.OffsetZ(dz); });
}

void CEntity::SetZ(int nZ)
{
    // Passing on the difference keeps the stacking inside a group: from z 10 to 25, a child at 12
    // goes to 27.
    OffsetZ(nZ - m_geometry.m_nZ);
}

void CEntity::BringToFront(int nMode)
{
    if (m_pRenderer && m_nSpriteId)
        SetZ(m_pRenderer->GetTopZ(m_nLayer, nMode) + 10);
}

void CEntity::ResizeBy(int dw, int dh)
{
    if (dw == 0 && dh == 0)
        return;
    m_geometry.m_nWidth += dw;
    m_geometry.m_nHeight += dh;
    MarkDirty();
    ForEachLinked(LINK_SIZE, [&](CEntity& child, EntityLink&) { child.ResizeBy(dw, dh); });
}

void CEntity::SetSize(int nWidth, int nHeight)
{
    ResizeBy(nWidth - m_geometry.m_nWidth, nHeight - m_geometry.m_nHeight);
}

void CEntity::Scale(double fx, double fy)
{
    if (fx == 1.0 && fy == 1.0)
        return;
    // The cast truncates, so factors do not cancel exactly: a width of 15 scaled by 0.5 becomes 7,
    // and by 2 then 14. Children receive the factors, whereas ResizeBy gives them the pixel
    // difference.
    m_geometry.m_nWidth = static_cast<int>(m_geometry.m_nWidth * fx);
    m_geometry.m_nHeight = static_cast<int>(m_geometry.m_nHeight * fy);
    MarkDirty();
    ForEachLinked(LINK_SIZE, [&](CEntity& child, EntityLink&) { child.Scale(fx, fy); });
}

void CEntity::Show()
{
    m_bVisible = 1;
    ForEachLinked(LINK_SHOW_HIDE | LINK_HIDDEN_BY_PARENT, [](CEntity& child, EntityLink& link) {
        // The mark is used up here, so the next Hide decides afresh whether the child was visible.
        link.m_nFlags &= ~LINK_HIDDEN_BY_PARENT;
        child.Show();
    });
}

void CEntity::Hide()
{
    m_bVisible = 0;
    ForEachLinked(LINK_SHOW_HIDE | LINK_HIDE, [](CEntity& child, EntityLink& link) {
        // Only a child visible at this moment is marked. One hidden earlier on its own account
        // stays unmarked, and Show will not reveal it through a LINK_HIDE link.
        if ((link.m_nFlags & LINK_HIDE) && child.m_bVisible)
            link.m_nFlags |= LINK_HIDDEN_BY_PARENT;
        if (link.m_nFlags & (LINK_SHOW_HIDE | LINK_HIDDEN_BY_PARENT))
            child.Hide();
    });
}

void CEntity::SetAlpha(double dAlpha)
{
    m_dAlpha = dAlpha;
    // Children take the same absolute value, losing any alpha of their own.
    ForEachLinked(LINK_ALPHA, [=](CEntity& child, EntityLink&) { child.SetAlpha(dAlpha); });
}

void CEntity::SetDrawFlags(int nFlags)
{
    // Replaces all flags, DRAW_CLIP included, so clipping set earlier by SetClipRect lasts only if
    // the new value contains that bit.
    m_geometry.m_nDrawFlags = nFlags;
    MarkDirty();
}

void CEntity::SetClipRect(const RECT& rc)
{
    m_geometry.m_rcClip = rc;
    m_geometry.m_nDrawFlags |= DRAW_CLIP;
    MarkDirty();
    ForEachLinked(LINK_CLIP, [&](CEntity& child, EntityLink&) { child.SetClipRect(rc); });
}

int CEntity::SetHitTest(int bOn)
{
    m_bHitTest = bOn;
    int nResult = 0;
    // Sent to the renderer immediately, without waiting for Update. Children's results are
    // dropped; the caller gets this sprite's own.
    if (m_pRenderer && m_nSpriteId)
        nResult = m_pRenderer->SetHitTestable(m_nLayer, m_nSpriteId, bOn);
    ForEachLinked(LINK_HIT_TEST, [=](CEntity& child, EntityLink&) { child.SetHitTest(bOn); });
    return nResult;
}

bool CEntity::IsSelfOrAncestor(const CEntity* pEntity) const
{
    // The walk ends because LinkChild refuses links that would close a circle.
    for (const CEntity* p = this; p; p = p->m_pParent)
        if (p == pEntity)
            return true;
    return false;
}

int CEntity::LinkChild(CEntity* pChild, int nFlags)
{
    // A link to itself or to an ancestor would make every propagation endless.
    if (!pChild || IsSelfOrAncestor(pChild))
        return 0;
    if ((nFlags & LINK_WEAK)
        && (!m_pRenderer || !pChild->m_nSpriteId
            || m_pRenderer->GetObject(m_nLayer, pChild->m_nSpriteId) != pChild->m_nId))
        return 0;
    // A child has one parent at most. Linking it again to the same parent drops the old entry and
    // appends one with the new flags.
    if (pChild->m_pParent)
        pChild->m_pParent->UnlinkChild(pChild->m_nId);
    pChild->m_pParent = this;
    if (m_links.size() == m_links.capacity())
        m_links.reserve(m_links.capacity() + 10);
    // The sprite id is a snapshot that IsLinkLive later compares with the child's current one.
    m_links.push_back({ pChild->m_nId, pChild->m_nSpriteId, nFlags, pChild });
    return GetLinkCount();
}

int CEntity::FindLink(UINT nChildId) const
{
    for (size_t i = 0; i < m_links.size(); ++i)
        if (m_links[i].m_nChildId == nChildId)
            return static_cast<int>(i);
    return -1;
}

int CEntity::UnlinkChild(UINT nChildId)
{
    const int nIndex = FindLink(nChildId);
    if (nIndex < 0)
        return 0;
    m_links[nIndex].m_pChild->m_pParent = nullptr;
    m_links.erase(m_links.begin() + nIndex);
    // The count left, so 0 can mean either an unknown child or the removal of the last one. Later
    // links move down one index.
    return GetLinkCount();
}

int CEntity::SetLinkFlags(UINT nChildId, int nBits)
{
    const int nIndex = FindLink(nChildId);
    if (nIndex < 0)
        return 0;
    // Returns the combined flags after the change; 0 is also the answer for an unknown child.
    return m_links[nIndex].m_nFlags |= nBits;
}

int CEntity::ClearLinkFlags(UINT nChildId, int nBits)
{
    const int nIndex = FindLink(nChildId);
    if (nIndex < 0)
        return 0;
    return m_links[nIndex].m_nFlags &= ~nBits;
}

void CEntity::UnlinkAll()
{
    for (EntityLink& link : m_links)
        link.m_pChild->m_pParent = nullptr;
    m_links.clear();
}

CEntity* CEntity::GetChild(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetLinkCount())
        return nullptr;
    return m_links[nIndex].m_pChild;
}

int CEntity::GetLinkFlags(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetLinkCount())
        return 0;
    return m_links[nIndex].m_nFlags;
}
