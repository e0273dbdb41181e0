/*
 * Culls sprites, keeps them in drawing order and tracks what must be repainted. m_registry holds
 * the entries, while m_drawList holds copies of those that are shown, visible and have a payload
 * and an alpha above 0. AddObject, UpdateObject and a re-cull run IsVisible first, since it writes
 * the view position that later steps read, and then record changed areas in m_dirty. GetDirtyRects
 * turns those areas into rectangles, and BuildRenderList picks the draw-list sprites that meet
 * them. Hit tests read the registry instead, starting from the modal floor.
 */
#include "engine/SceneLayer.h"

#include "engine/Geometry.h"

#include <algorithm>
#include <cmath>

// [Sections] box helpers, viewport and culling, sprites, modal stack,
// coordinates, dirty areas and render lists, hit test.

namespace {

typedef long long i64;

bool IsRotated(const EntityGeometry& g)
{
    return g.m_dRotation != 0;
}

// The sprite's own box for culling and picking: one pixel wider and taller
// than the area it paints.
RECT OwnBox(const EntityGeometry& g)
{
    // With the centre at view x 100, a sprite 10 wide gets 95 to 106 and one 9 wide gets 95 to
    // 105, right end excluded.
    LONG l = g.m_nViewX - (g.m_nWidth + 1) / 2, t = g.m_nViewY - (g.m_nHeight + 1) / 2;
    return { l, t, l + g.m_nWidth + 1, t + g.m_nHeight + 1 };
}

bool Overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Contains(const RECT& rc, i64 x, i64 y)
{
    return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
}

bool ContainsRect(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Whether the turned box of a rotated sprite meets a rectangle: an edge of
// one crosses or touches an edge of the other, or the rectangle holds the
// sprite's centre, or the sprite holds the rectangle's centre.
bool RotatedBoxMeets(const EntityGeometry& g, const RECT& rc)
{
    // Works in view coordinates, so IsVisible must have filled m_nViewX and m_nViewY before.
    RECT box = OwnBox(g);
    const int cornersX[4] = { box.left, box.right, box.right, box.left };
    const int cornersY[4] = { box.top, box.top, box.bottom, box.bottom };
    EnginePointD turned[4];
    for (int i = 0; i < 4; ++i)
        turned[i] = RotatePointD(cornersX[i], cornersY[i], g.m_nViewX, g.m_nViewY, g.m_dRotation, 1);
    // The fifth corner repeats the first, so edge e runs from e to e + 1 without wrapping.
    const double edgesX[5] = { double(rc.left), double(rc.right), double(rc.right), double(rc.left), double(rc.left) };
    const double edgesY[5] = { double(rc.top), double(rc.top), double(rc.bottom), double(rc.bottom), double(rc.top) };
    for (int i = 0; i < 4; ++i)
    {
        const EnginePointD& a = turned[i];
        const EnginePointD& b = turned[(i + 1) % 4];
        for (int e = 0; e < 4; ++e)
            if (IntersectSegments(a.x, a.y, b.x, b.y, edgesX[e], edgesY[e], edgesX[e + 1], edgesY[e + 1], nullptr))
                return true;
    }
    // When no edges cross, the two shapes are either apart or one lies wholly inside the other, so
    // testing one centre each way settles it.
    if (Contains(rc, g.m_nViewX, g.m_nViewY))
        return true;
    // Turning the rectangle's centre back by the rotation lets the sprite be tested as its
    // unrotated box.
    EnginePoint back = RotatePoint((rc.left + 1 + rc.right) / 2, (rc.top + 1 + rc.bottom) / 2,
                                   g.m_nViewX, g.m_nViewY, g.m_dRotation, 0);
    return Contains(box, back.x, back.y);
}

bool BoxMeets(const EntityGeometry& g, const RECT& rc)
{
    return IsRotated(g) ? RotatedBoxMeets(g, rc) : Overlap(OwnBox(g), rc);
}

void SetInViewBits(EntityGeometry& g, int bInView)
{
    if (bInView)
        g.m_nDrawFlags |= DRAW_IN_VIEW;
    else
        g.m_nDrawFlags &= ~DRAW_IN_VIEW;
}

} // namespace

RasterSprite MakeRasterSprite(const EntityGeometry& g)
{
    // Carries both the world centre and the view position. The latter is only as fresh as the last
    // IsVisible call on this block.
    RasterSprite s;
    s.m_nViewX = g.m_nViewX;
    s.m_nViewY = g.m_nViewY;
    s.m_nCenterX = g.m_nX;
    s.m_nCenterY = g.m_nY;
    s.m_nWidth = g.m_nWidth;
    s.m_nHeight = g.m_nHeight;
    s.m_dRotation = g.m_dRotation;
    s.m_nRadius = g.m_nRadius;
    s.m_nDrawFlags = static_cast<uint32_t>(g.m_nDrawFlags);
    s.m_rcClip = g.m_rcClip;
    return s;
}

// --- Viewport and culling ----------------------------------------------------

void CSceneLayer::SetViewport(const ViewRecord& view)
{
    m_nHalfWidth = view.m_nHalfWidth;
    m_nHalfHeight = view.m_nHalfHeight;
    m_nWidth = view.m_nWidth;
    m_nHeight = view.m_nHeight;
    m_nCenterX = view.m_nCenterX;
    m_nCenterY = view.m_nCenterY;
    // Radius of the circle around the viewport, used to cull rotated sprites: half sizes 400 and
    // 300 give 500. It stays 0 when either half size is not positive.
    m_nRadius = 0;
    if (m_nHalfWidth > 0 && m_nHalfHeight > 0)
        m_nRadius = static_cast<int>(floor(sqrt(double(m_nHalfWidth) * m_nHalfWidth +
                                                double(m_nHalfHeight) * m_nHalfHeight) + 0.5));
    Recull();
}

void CSceneLayer::SetCenter(const ViewRecord& view)
{
    m_nCenterX = view.m_nCenterX;
    m_nCenterY = view.m_nCenterY;
    // The stored view positions and the draw list both depend on the centre, so moving it means
    // culling again; sizes and radius stay as they were.
    Recull();
}

int CSceneLayer::IsVisible(EntityGeometry& g) const
{
    // Written even when the sprite turns out to be invisible, so the method changes the block
    // although the layer itself is const. With half width 400 and centre 1000, world x 1100
    // becomes view x 500.
    g.m_nViewX = g.m_nX - m_nCenterX + m_nHalfWidth;
    g.m_nViewY = g.m_nY + m_nHalfHeight - m_nCenterY;
    if (IsRotated(g))
    {
        // A rotated sprite is compared as a circle: it is out when the distance between centres
        // reaches the sum of the radii. Squares avoid the root, and 64 bits are needed because the
        // square of a distance above 46340 overflows an int.
        i64 dx = i64(g.m_nX) - m_nCenterX, dy = i64(g.m_nY) - m_nCenterY, r = i64(m_nRadius) + g.m_nRadius;
        if (dx * dx + dy * dy >= r * r)
            return 0;
    }
    else
    {
        // Half sizes are rounded up. In a view 640 wide, a sprite 10 wide is kept at view x -5
        // (its edge reaches 0) and dropped at 645 (its edge starts at 640).
        i64 e = (i64(g.m_nWidth) + 1) / 2, h = (i64(g.m_nHeight) + 1) / 2;
        if (g.m_nViewX + e < 0 || g.m_nViewX - e >= m_nWidth || g.m_nViewY + h < 0 || g.m_nViewY - h >= m_nHeight)
            return 0;
    }
    if (!(g.m_nDrawFlags & DRAW_CLIP))
        return 1;
    // A sprite inside the viewport still counts as invisible when its clip rectangle, brought into
    // view coordinates, misses it.
    RasterSprite sprite = MakeRasterSprite(g);
    RECT rcClip = ClipInView(sprite);
    return BoxMeets(g, rcClip) ? 1 : 0;
}

// Areas already dirty stay: they are where sprites were last drawn, and
// would otherwise keep their old pixels.
void CSceneLayer::Recull()
{
    // The list is rebuilt from the registry, so redraw marks set on the old items are lost with
    // them.
    m_drawList.clear();
    for (auto& item : m_registry)
    {
        LayerEntry& entry = item.second;
        entry.m_bVisible = IsVisible(*entry.m_pGeometry);
        SetInViewBits(*entry.m_pGeometry, entry.m_bVisible);
        if (!entry.m_bVisible)
            continue;
        // Entries outside the view keep their older copy; UpdateObject and ShowObject read the
        // copy only for entries marked visible.
        entry.m_copy = *entry.m_pGeometry;
        if (entry.m_bShown)
            AddToDrawList(entry);
        m_dirty.push_back(*entry.m_pGeometry);
    }
}

// --- Sprites -----------------------------------------------------------------

UINT CSceneLayer::AddObject(UINT nOwner, EntityGeometry* pGeometry, double dAlpha, int bShown,
                            PayloadDescriptor* pPayload)
{
    // Ids start at 1, which leaves 0 free to mean no sprite, as in PushModal and GetModal.
    UINT nId = m_nNextId++;
    int bVisible = IsVisible(*pGeometry);
    SetInViewBits(*pGeometry, bVisible);
    // The entry keeps the caller's pointer beside the copy, so the block must outlive the
    // registration.
    LayerEntry entry = { nId, nOwner, *pGeometry, pGeometry, bShown, bVisible, 0, dAlpha, pPayload };
    m_registry[nId] = entry;
    if (bVisible && bShown)
    {
        AddToDrawList(entry);
        m_dirty.push_back(*pGeometry);
    }
    return nId;
}

void CSceneLayer::UpdateObject(UINT nId, int nZ, int nMode, double dAlpha, EntityGeometry* pGeometry)
{
    LayerEntry* pEntry = Find(nId);
    if (!pEntry)
        return;
    int bVisible = IsVisible(*pGeometry);
    int bShown = nMode == 1 ? 1 : nMode == 0 ? 0 : pEntry->m_bShown;
    bool bWasDrawn = pEntry->m_bVisible && pEntry->m_bShown;
    // The old place comes from m_copy, because the live block may already hold the new position.
    // Old and new places are both marked: one to erase, one to paint.
    if (bWasDrawn)
        m_dirty.push_back(pEntry->m_copy);
    if (bVisible && bShown)
        m_dirty.push_back(*pGeometry);
    // The draw list holds a copy at a place chosen by z, so the item is taken out and inserted
    // again to pick up the new alpha, geometry and order.
    if (bWasDrawn)
        RemoveFromDrawList(nId);
    SetInViewBits(*pGeometry, bVisible);
    pEntry->m_bShown = bShown;
    pEntry->m_bVisible = bVisible;
    // The caller may pass a different block than before; from here on the entry reads the new one.
    pEntry->m_pGeometry = pGeometry;
    pEntry->m_copy = *pGeometry;
    pEntry->m_dAlpha = dAlpha;
    if (bVisible && bShown)
        AddToDrawList(*pEntry);
    if (nId == m_nModalId)
    {
        // The floor follows the modal sprite's z. At z 50 it is 49, so the sprite itself still
        // passes the test in HitTest while those at 49 or lower do not.
        m_nModalFloor = nZ - 1;
        if (nMode == 0)
            PopModal(nId);
    }
}

void CSceneLayer::ShowObject(UINT nId, int nZ, int nMode, double dAlpha)
{
    LayerEntry* pEntry = Find(nId);
    if (!pEntry)
        return;
    int bShown = nMode == 1 || (nMode != 0 && pEntry->m_bShown);
    // Mode 1 marks the area even if the sprite was hidden, as it is about to appear. Otherwise
    // there is only something to repaint if it was drawn before.
    bool bMarkDirty = nMode == 1 ? pEntry->m_bVisible : pEntry->m_bVisible && pEntry->m_bShown;
    if (bMarkDirty)
        m_dirty.push_back(pEntry->m_copy);
    // Removed even when it stays shown, since the list's copy carries the old alpha; an id that is
    // not in the list is ignored.
    RemoveFromDrawList(nId);
    pEntry->m_bShown = bShown;
    pEntry->m_dAlpha = dAlpha;
    if (pEntry->m_bVisible && bShown)
        AddToDrawList(*pEntry);
    if (nId == m_nModalId)
    {
        m_nModalFloor = nZ - 1;
        if (nMode == 0)
            PopModal(nId);
    }
}

void CSceneLayer::RemoveObject(UINT nId)
{
    LayerEntry* pEntry = Find(nId);
    if (!pEntry)
        return;
    if (pEntry->m_bVisible && pEntry->m_bShown)
    {
        m_dirty.push_back(*pEntry->m_pGeometry);
        RemoveFromDrawList(nId);
    }
    // pEntry is dead after this erase, so the dirty area and draw list are handled first. PopModal
    // then needs only the id and passes the modal role to the next sprite down.
    m_registry.erase(nId);
    m_hitTest.erase(nId);
    PopModal(nId);
}

void CSceneLayer::InvalidateObject(UINT nId)
{
    if (!Find(nId))
        return;
    // The mark goes on the draw-list copy, so a sprite that is not in the list is left unmarked.
    // No dirty area is added, and HasDirty does not change.
    for (LayerEntry& item : m_drawList)
        if (item.m_nId == nId)
        {
            item.m_bRedraw = 1;
            return;
        }
}

const LayerEntry* CSceneLayer::FindObject(UINT nId) const
{
    auto it = m_registry.find(nId);
    return it == m_registry.end() ? nullptr : &it->second;
}

LayerEntry* CSceneLayer::Find(UINT nId)
{
    auto it = m_registry.find(nId);
    return it == m_registry.end() ? nullptr : &it->second;
}

UINT CSceneLayer::GetObject(UINT nId) const
{
    const LayerEntry* pEntry = FindObject(nId);
    return pEntry ? pEntry->m_nOwner : 0;
}

int CSceneLayer::SetHitTestable(UINT nId, int bOn)
{
    const LayerEntry* pEntry = FindObject(nId);
    if (bOn)
    {
        // Switching on needs a registered sprite, while switching off accepts any id and also ends
        // modality if that sprite is the modal one.
        if (!pEntry)
            return 0;
        m_hitTest[nId] = pEntry->m_nOwner;
        return 1;
    }
    m_hitTest.erase(nId);
    if (nId == m_nModalId)
        ClearModal();
    return 1;
}

int CSceneLayer::GetTopZ(int bAll) const
{
    // With z values 5 and -1 the result is -1, because -1 read as unsigned is the largest value.
    unsigned nTop = 0;
    for (const auto& item : m_registry)
        if (bAll || item.second.m_bShown)
            nTop = std::max(nTop, static_cast<unsigned>(item.second.m_pGeometry->m_nZ));
    return static_cast<int>(nTop);
}

// Sorted by z, then by owner, both read from the live blocks.
void CSceneLayer::AddToDrawList(const LayerEntry& entry)
{
    // Such a sprite stays in the registry, so it can still be hit although it is not drawn.
    if (!entry.m_pPayload || entry.m_dAlpha <= 0)
        return;
    int nZ = entry.m_pGeometry->m_nZ;
    // Finds the first item that sorts after the new one: z 5, owner 7 goes between (5, 3) and (5,
    // 9), and full ties go behind. The order is set only on insertion, so a changed z in a live
    // block takes effect once the item is inserted again.
    auto it = std::find_if(m_drawList.begin(), m_drawList.end(), [&](const LayerEntry& item) {
        int nItemZ = item.m_pGeometry->m_nZ;
        return nItemZ > nZ || (nItemZ == nZ && item.m_nOwner > entry.m_nOwner);
    });
    m_drawList.insert(it, entry);
}

void CSceneLayer::RemoveFromDrawList(UINT nId)
{
    auto it = std::find_if(m_drawList.begin(), m_drawList.end(),
                           [&](const LayerEntry& item) { return item.m_nId == nId; });
    if (it != m_drawList.end())
        m_drawList.erase(it);
}

// --- Modal stack -------------------------------------------------------------

void CSceneLayer::SetModal(UINT nId)
{
    // nId must be registered, because the result of Find is dereferenced at once; PushModal and
    // PopModal look it up before they call.
    m_nModalId = nId;
    m_nModalFloor = Find(nId)->m_pGeometry->m_nZ - 1;
}

void CSceneLayer::ClearModal()
{
    // With the floor at 0, HitTest accepts sprites from z 1 upwards.
    m_nModalId = 0;
    m_nModalFloor = 0;
}

const EntityGeometry* CSceneLayer::PushModal(UINT nId)
{
    if (nId == 0)
    {
        m_modalStack.clear();
        ClearModal();
        return nullptr;
    }
    LayerEntry* pEntry = Find(nId);
    if (!pEntry || nId == m_nModalId)
        return nullptr;
    // An id already in the stack moves to the top: pushing 3 onto 3, 7, 9 gives 7, 9, 3. Each id
    // is thus held once, which the single erase in PopModal relies on.
    m_modalStack.erase(std::remove(m_modalStack.begin(), m_modalStack.end(), nId), m_modalStack.end());
    m_modalStack.push_back(nId);
    SetModal(nId);
    return pEntry->m_pGeometry;
}

void CSceneLayer::PopModal(UINT nId)
{
    auto it = std::find(m_modalStack.begin(), m_modalStack.end(), nId);
    if (it == m_modalStack.end())
        return;
    // Worked out before the erase, which invalidates the iterator. Removing a lower entry leaves
    // the current modal sprite in place.
    bool bWasTop = it + 1 == m_modalStack.end();
    m_modalStack.erase(it);
    if (!bWasTop)
        return;
    if (!m_modalStack.empty() && Find(m_modalStack.back()))
        SetModal(m_modalStack.back());
    else
        ClearModal();
}

UINT CSceneLayer::GetModal() const
{
    return m_nModalId ? GetObject(m_nModalId) : 0;
}

// --- Coordinates -------------------------------------------------------------

POINT CSceneLayer::ViewToWorld(int x, int y) const
{
    // Exact inverse of WorldToView: with half width 400 and centre 1000, view x 500 is world x
    // 1100.
    return { m_nCenterX + x - m_nHalfWidth, m_nCenterY + y - m_nHalfHeight };
}

POINT CSceneLayer::WorldToView(int x, int y) const
{
    return { m_nHalfWidth + x - m_nCenterX, m_nHalfHeight + y - m_nCenterY };
}

int CSceneLayer::WorldRectToView(RECT* pRect) const
{
    // On 0 the rectangle is left as it was. The comparisons are strict, so one that ends exactly
    // on the view's left edge returns 1 and comes out with no width.
    if (pRect->right < m_nCenterX - m_nHalfWidth || pRect->left > m_nCenterX + m_nHalfWidth ||
        pRect->top > m_nCenterY + m_nHalfHeight || pRect->bottom < m_nCenterY - m_nHalfHeight)
        return 0;
    POINT tl = WorldToView(pRect->left, pRect->top), br = WorldToView(pRect->right, pRect->bottom);
    pRect->left = std::max<LONG>(tl.x, 0);
    pRect->top = std::max<LONG>(tl.y, 0);
    pRect->right = std::min<LONG>(br.x, m_nWidth);
    pRect->bottom = std::min<LONG>(br.y, m_nHeight);
    return 1;
}

// --- Dirty areas and render lists --------------------------------------------

void CSceneLayer::GetDirtyRects(std::vector<RECT>& arrRects)
{
    // Rectangles already in arrRects take part in the merging, so a caller can gather several
    // lists into one.
    for (EntityGeometry& g : m_dirty)
    {
        RasterSprite sprite = MakeRasterSprite(g);
        RECT rc = GetEntityRect(sprite);
        g.m_nRadius = sprite.m_nRadius;
        if (g.m_nDrawFlags & DRAW_CLIP)
        {
            RECT rcClip = ClipInView(sprite);
            rc = { std::max(rc.left, rcClip.left), std::max(rc.top, rcClip.top),
                   std::min(rc.right, rcClip.right), std::min(rc.bottom, rcClip.bottom) };
        }
        // Clipping can leave nothing, and an empty rectangle must not enter the list.
        if (rc.right <= rc.left || rc.bottom <= rc.top)
            continue;
        bool bMerged = false;
        // Only the first match is merged. The grown rectangle is not compared with the others
        // again, so the list may still hold overlapping ones. Two that share both sides become
        // their bounding box even across a gap: {0, 0, 10, 10} and {0, 20, 10, 30} give {0, 0, 10,
        // 30}.
        for (RECT& old : arrRects)
        {
            if (ContainsRect(rc, old))
                old = rc;
            else if (ContainsRect(old, rc))
                ;
            else if ((old.left == rc.left && old.right == rc.right) || (old.top == rc.top && old.bottom == rc.bottom))
                old = { std::min(old.left, rc.left), std::min(old.top, rc.top),
                        std::max(old.right, rc.right), std::max(old.bottom, rc.bottom) };
            else
                continue;
            bMerged = true;
            break;
        }
        if (!bMerged)
            arrRects.push_back(rc);
    }
    m_dirty.clear();
}

void CSceneLayer::BuildRenderList(const std::vector<RECT>& arrRects)
{
    for (LayerEntry& item : m_drawList)
    {
        // The mark is consumed here, so it forces the sprite into one render list only. Chosen
        // items are appended to whatever m_renderList already holds.
        bool bTake = item.m_bRedraw != 0;
        item.m_bRedraw = 0;
        for (size_t i = 0; !bTake && i < arrRects.size(); ++i)
            bTake = BoxMeets(*item.m_pGeometry, arrRects[i]);
        if (bTake)
            m_renderList.push_back(item);
    }
}

void CSceneLayer::BuildFullRenderList()
{
    m_renderList.clear();
    for (LayerEntry& item : m_drawList)
    {
        // Everything is drawn this time, so pending marks would only cause a needless second
        // redraw.
        item.m_bRedraw = 0;
        m_renderList.push_back(item);
    }
}

// --- Hit test ----------------------------------------------------------------

UINT CSceneLayer::HitTest(int x, int y) const
{
    int px = x + m_nCenterX - m_nHalfWidth, py = y + m_nCenterY - m_nHalfHeight;
    // Starting from the modal floor shuts out lower sprites with the same comparison that later
    // keeps the highest one.
    int nBestZ = m_nModalFloor;
    UINT nResult = 0;
    for (const auto& item : m_hitTest)
    {
        const LayerEntry* pEntry = FindObject(item.first);
        if (!pEntry || !pEntry->m_bShown || !pEntry->m_bVisible)
            continue;
        const EntityGeometry& g = *pEntry->m_pGeometry;
        EnginePoint pt = { px, py };
        // The point is turned back around the sprite's centre, so the plain box test below works
        // for rotated sprites too.
        if (IsRotated(g))
            pt = RotatePoint(px, py, g.m_nX, g.m_nY, g.m_dRotation, 0);
        i64 e = (i64(g.m_nWidth) + 1) / 2, h = (i64(g.m_nHeight) + 1) / 2;
        // Both bounds are strict: a sprite 10 wide at x 100 is hit from 96 to 104.
        bool bInside = g.m_nX - e < pt.x && pt.x < g.m_nX + e && g.m_nY - h < pt.y && pt.y < g.m_nY + h;
        // Because equal z is refused, the sprite with the lowest id wins a tie, the map being
        // ordered by id.
        if (!bInside || g.m_nZ <= nBestZ)
            continue;
        // Asked only of a sprite that would otherwise win; a miss lets lower ones be considered.
        // Without a callback, flagged sprites are not hit at all.
        if ((g.m_nDrawFlags & DRAW_PIXEL_HIT) && !(m_pfnPixelHit && m_pfnPixelHit(pt.x, pt.y, *pEntry)))
            continue;
        nBestZ = g.m_nZ;
        nResult = pEntry->m_nOwner;
    }
    return nResult;
}
