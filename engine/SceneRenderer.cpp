/*
 * Composes each frame on a 32-bit canvas from a background and the sprites of its layers, and
 * passes sprite calls and hit tests on to those layers. Changes reach the screen through dirty
 * marks: view moves and Invalidate put rectangles into layer 0, and Render gathers them with the
 * other layers' own, redraws and presents. Painters found by payload kind do the drawing and call
 * back into the helpers here, which rely on the canvas, view and layer number set on Render's
 * path. A view size, from Create, ResizeView or the presenter's target, must exist before Render
 * can draw.
 */
#include "engine/SceneRenderer.h"

#include "engine/EngineHash.h"
#include "engine/ResourceManager.h"
#include "engine/ScenePainters.h"

#include <algorithm>
#include <cstring>

// [Sections] set-up and view, background, sprites, drawing, painter helpers,
// conversion.

namespace {

// Largest logical screen side the buffers are made for.
const int kMaxViewSide = 16384;

// What GetTopZ answers for a layer that does not exist.
const int kNoLayerTopZ = 100000;

} // namespace

// PayloadPixelHit gives every layer the same per-pixel test, and blend kind 1 records the settings
// 2, 512, 2.
CSceneRenderer::CSceneRenderer(ResourceManager* pResources)
    : m_pResources(pResources ? pResources : &ResourceManager::Instance())
{
    SetBlendByKind(1);
    InstallScenePainters(*this);
    for (CSceneLayer& layer : m_layers)
        layer.SetPixelHit(PayloadPixelHit);
}

// The picture still belongs to the resource manager, so callers look it up for each use instead of
// keeping it. The kind test has to come before the cast, since an id may name another kind of
// resource.
const EngineImage* CSceneRenderer::FindImage(UINT nImageId)
{
    ResEntry* pEntry = nImageId ? m_pResources->GetEntryById(nImageId) : nullptr;
    return pEntry && pEntry->nKindHash == KIND_IMAGE ? static_cast<const EngineImage*>(pEntry->pObject) : nullptr;
}

// --- Set-up and view ---------------------------------------------------------

void CSceneRenderer::Create(int nScreenBits, int nWidth, int nHeight)
{
    // Any depth other than 16 or 24 counts as 32 bits. ResizeView sizes the conversion buffer from
    // this value, so it is set first.
    m_nScreenBytes = nScreenBits == 16 ? 2 : nScreenBits == 24 ? 3 : 4;
    // Cleared before resizing, so that a prerender flag from an earlier set-up does not make
    // ResizeView render the old background.
    m_bg = {};
    m_view.m_nWorldWidth = nWidth;
    m_view.m_nWorldHeight = nHeight;
    ResizeView(nWidth, nHeight);
    // Asks for one past the middle and lets ClampCenter settle it: width 800 asks for 401 and gets
    // 400, while width 801 keeps 401, because 400 + 401 still fits.
    SetViewOrigin(nWidth / 2 + 1, nHeight / 2 + 1, 1);
}

int CSceneRenderer::EnsureBackBuffer(int nWidth, int nHeight)
{
    if (nWidth == m_view.m_nWidth && nHeight == m_view.m_nHeight)
        return 0;
    ResizeView(nWidth, nHeight);
    // ResizeView refuses a size silently, so the view is compared again to learn whether it took.
    return nWidth == m_view.m_nWidth && nHeight == m_view.m_nHeight ? 1 : 0;
}

void CSceneRenderer::ResizeView(int nWidth, int nHeight)
{
    // A refused size leaves view, buffers and layers as they were. The limit also bounds each
    // 32-bit buffer: 16384 x 16384 x 4 bytes is 1 GiB.
    if (nWidth <= 0 || nHeight <= 0 || nWidth > kMaxViewSide || nHeight > kMaxViewSide)
        return;
    m_view.m_nWidth = nWidth;
    m_view.m_nHeight = nHeight;
    m_view.m_nHalfWidth = nWidth / 2;
    m_view.m_nHalfHeight = nHeight / 2;
    ClampCenter();
    size_t nPixels = static_cast<size_t>(nWidth) * nHeight;
    // Reassigning may move the pixels, so m_canvas, which holds a bare pointer into them, has to
    // be set again right after.
    m_canvasPixels.assign(nPixels * 4, 0);
    m_canvas = { m_canvasPixels.data(), nWidth, nHeight };
    m_background.assign(nPixels * 4, 0);
    // Stays empty at 32 bits, where the canvas itself is presented.
    m_screenFrame.assign(m_nScreenBytes == 4 ? 0 : nPixels * m_nScreenBytes, 0);
    SendViewToLayers();
    // The buffer was just zeroed and Render copies it as it stands, so a prerendered background
    // must be drawn again here.
    if (m_bg.nFlags & BACKGROUND_PRERENDER)
        RenderBackground(m_background.data());
}

// Keeps the view inside the world, far edge first, so the near edge wins when the world is smaller
// than the view. World 500, view 800, centre 300: 500 < 400 + 300 moves the centre to 100, then
// 100 - 400 < 0 moves it to 400, showing the world from 0.
void CSceneRenderer::ClampCenter()
{
    ViewRecord& v = m_view;
    if (v.m_nWorldWidth < v.m_nHalfWidth + v.m_nCenterX)
        v.m_nCenterX = v.m_nWorldWidth - v.m_nHalfWidth;
    if (v.m_nCenterX - v.m_nHalfWidth < 0)
        v.m_nCenterX = v.m_nHalfWidth;
    if (v.m_nWorldHeight < v.m_nHalfHeight + v.m_nCenterY)
        v.m_nCenterY = v.m_nWorldHeight - v.m_nHalfHeight;
    if (v.m_nCenterY - v.m_nHalfHeight < 0)
        v.m_nCenterY = v.m_nHalfHeight;
}

// Layers 0 to 2 look where the view does; 3 and 4 always at the screen.
void CSceneRenderer::SendViewToLayers()
{
    ViewRecord fixed = m_view;
    fixed.m_nCenterX = m_view.m_nHalfWidth;
    fixed.m_nCenterY = m_view.m_nHalfHeight;
    for (int i = 0; i < RENDER_LAYER_COUNT; ++i)
        m_layers[i].SetViewport(i <= 2 ? m_view : fixed);
}

// A view that really moved shows everything elsewhere: all of it is redrawn.
void CSceneRenderer::MoveCenter(int x, int y, bool bRenderBackground)
{
    // Kept for a comparison after clamping: a scroll against the world's edge leaves the centre
    // where it was and causes no redraw.
    POINT old = { m_view.m_nCenterX, m_view.m_nCenterY };
    m_view.m_nCenterX = x;
    m_view.m_nCenterY = y;
    ClampCenter();
    if ((m_bg.nFlags & BACKGROUND_PRERENDER) && bRenderBackground && !m_background.empty())
        RenderBackground(m_background.data());
    // Layers 3 and 4 are left out because their centre depends on the view size alone.
    for (int i = 0; i <= 2; ++i)
        m_layers[i].SetCenter(m_view);
    if (old.x != m_view.m_nCenterX || old.y != m_view.m_nCenterY)
        InvalidateAll();
}

void CSceneRenderer::SetWorldSize(int nWidth, int nHeight)
{
    // A smaller world may leave the view outside it, so the present centre is clamped again. The
    // background is stretched over the view, not the world, and needs no new rendering.
    m_view.m_nWorldWidth = nWidth;
    m_view.m_nWorldHeight = nHeight;
    MoveCenter(m_view.m_nCenterX, m_view.m_nCenterY, false);
}

void CSceneRenderer::SetViewOrigin(int x, int y, int bRedraw)
{
    MoveCenter(x, y, bRedraw != 0);
}

void CSceneRenderer::ScrollBy(int dx, int dy)
{
    MoveCenter(m_view.m_nCenterX + dx, m_view.m_nCenterY + dy, true);
}

int CSceneRenderer::SetDrawMode(int nMode)
{
    // Takes effect when RenderBackground next runs; nothing is marked dirty here.
    m_nDrawMode = nMode;
    return RENDER_SUCCESS;
}

int CSceneRenderer::SetBlendByKind(int nKind)
{
    static const struct { int nKind; int settings[3]; } kinds[] = {
        { 0, { 0, 256, 2 } }, { 1, { 2, 512, 2 } }, { 2, { 2, 256, 2 } },
        { 4, { 2, 256, 4 } }, { 8, { 2, 256, 8 } }, { 4096, { 1, 256, 8 } },
    };
    // An unlisted kind leaves the earlier settings in place.
    for (const auto& k : kinds)
        if (k.nKind == nKind)
            std::copy(k.settings, k.settings + 3, m_blend);
    return 0;
}

int CSceneRenderer::TakeDrawnFlag()
{
    // Reading clears the flag. Invalidate raises it as well as Render, so 1 may also mean that an
    // area has only been marked.
    int bDrawn = m_bDrawn;
    m_bDrawn = 0;
    return bDrawn;
}

// --- Background --------------------------------------------------------------

int CSceneRenderer::SetBackgroundImage(UINT nImageId, int nSrcX, int nSrcY, int nWidth, int nHeight, int nFlags)
{
    const EngineImage* pImage = FindImage(nImageId);
    if (!pImage || nSrcX < 0 || nSrcY < 0)
        return 0;
    // Cuts the rectangle to what the picture has beyond the source point: 100 asked at 60 in a
    // picture 128 wide leaves 68. A start past the picture's edge gives a negative size and is
    // refused.
    nWidth = std::min(nWidth, pImage->m_nWidth - nSrcX);
    nHeight = std::min(nHeight, pImage->m_nHeight - nSrcY);
    if (nWidth < 0 || nHeight < 0)
        return 0;
    // With the world shrunk to the view, the clamp in MoveCenter undoes earlier scrolling.
    m_view.m_nWorldWidth = m_view.m_nWidth;
    m_view.m_nWorldHeight = m_view.m_nHeight;
    m_bg = { nImageId, nSrcX, nSrcY, nWidth, nHeight, 1, nFlags };
    m_nDrawMode = RENDER_DRAW_IMAGE;
    // Must follow the two assignments above, because a prerendered background is drawn from them.
    MoveCenter(m_view.m_nCenterX, m_view.m_nCenterY, true);
    // MoveCenter invalidates only when the centre changes, but a new picture needs a full redraw
    // either way.
    InvalidateAll();
    return RENDER_SUCCESS;
}

void CSceneRenderer::RenderBackground(uint8_t* pPixels)
{
    size_t nPixels = static_cast<size_t>(m_view.m_nWidth) * m_view.m_nHeight;
    if (m_nDrawMode == RENDER_DRAW_FILL)
    {
        // COLORREF keeps red in its low byte while the canvas stores blue first: 0x00FF8000
        // becomes 255, 128, 0, 255.
        const uint8_t bgra[4] = { static_cast<uint8_t>(m_nFillColor >> 16), static_cast<uint8_t>(m_nFillColor >> 8),
                                  static_cast<uint8_t>(m_nFillColor), 255 };
        for (size_t i = 0; i < nPixels; ++i)
            memcpy(pPixels + 4 * i, bgra, 4);
        return;
    }
    memset(pPixels, 0, nPixels * 4);
    // Looked up each time: the manager may have unloaded and reloaded it.
    const EngineImage* pImage = m_nDrawMode == RENDER_DRAW_IMAGE && m_bg.bSet ? FindImage(m_bg.nImageId) : nullptr;
    // With no picture to show, the zeroed pixels remain as a black background.
    if (!pImage)
        return;
    // The source rectangle stretched over exactly the view.
    RasterCanvas target = { pPixels, m_view.m_nWidth, m_view.m_nHeight };
    RasterSprite sprite;
    // The centre of an odd side rounds up, as in DrawParticle: width 801 gives 401.
    sprite.m_nViewX = sprite.m_nCenterX = (m_view.m_nWidth + 1) / 2;
    sprite.m_nViewY = sprite.m_nCenterY = (m_view.m_nHeight + 1) / 2;
    sprite.m_nWidth = m_view.m_nWidth;
    sprite.m_nHeight = m_view.m_nHeight;
    GbDrawImage(target, sprite, RasterPicture::Of(*pImage), m_bg.nSrcX, m_bg.nSrcY, m_bg.nWidth,
                m_bg.nHeight, 1, RASTER_NO_MATTE);
}

// --- Sprites -----------------------------------------------------------------
// The entity hands its own geometry block: the layers' culling writes the
// view position and the in-view bits into it.

CSceneLayer* CSceneRenderer::GetLayer(int nLayer)
{
    return IsLayer(nLayer) ? &m_layers[nLayer] : nullptr;
}

UINT CSceneRenderer::AddObject(int nLayer, UINT nOwner, EntityGeometry* pGeometry, double dAlpha, int bShown,
                               PayloadDescriptor* pPayload)
{
    // The block is passed on by pointer and written to during culling and drawing, so the entity
    // must keep it in place while its sprite is registered.
    if (!IsLayer(nLayer) || !pGeometry)
        return 0;
    return m_layers[nLayer].AddObject(nOwner, pGeometry, dAlpha, bShown, pPayload);
}

void CSceneRenderer::ShowObject(int nLayer, UINT nId, int nMode, int nZ, double dAlpha)
{
    // The layer takes z before mode, the reverse of this interface. Both are int, so the compiler
    // would not notice a mix-up; UpdateObject swaps them too.
    if (IsLayer(nLayer))
        m_layers[nLayer].ShowObject(nId, nZ, nMode, dAlpha);
}

void CSceneRenderer::UpdateObject(int nLayer, UINT nId, int nMode, int nZ, double dAlpha,
                                  EntityGeometry* pGeometry)
{
    if (IsLayer(nLayer) && pGeometry)
        m_layers[nLayer].UpdateObject(nId, nZ, nMode, dAlpha, pGeometry);
}

void CSceneRenderer::RemoveObject(int nLayer, UINT nId)
{
    if (IsLayer(nLayer))
        m_layers[nLayer].RemoveObject(nId);
}

int CSceneRenderer::SetHitTestable(int nLayer, UINT nId, int bOn)
{
    return IsLayer(nLayer) ? m_layers[nLayer].SetHitTestable(nId, bOn) : 0;
}

void CSceneRenderer::InvalidateObject(int nLayer, UINT nId)
{
    if (IsLayer(nLayer))
        m_layers[nLayer].InvalidateObject(nId);
}

UINT CSceneRenderer::GetObject(int nLayer, UINT nId)
{
    return IsLayer(nLayer) ? m_layers[nLayer].GetObject(nId) : 0;
}

void CSceneRenderer::PushModal(UINT nId)
{
    m_layers[RENDER_TOP_LAYER].PushModal(nId);
}

void CSceneRenderer::PopModal(UINT nId)
{
    m_layers[RENDER_TOP_LAYER].PopModal(nId);
}

UINT CSceneRenderer::GetModal()
{
    return m_layers[RENDER_TOP_LAYER].GetModal();
}

int CSceneRenderer::GetTopZ(int nLayer, int bAll)
{
    return IsLayer(nLayer) ? m_layers[nLayer].GetTopZ(bAll) : kNoLayerTopZ;
}

POINT CSceneRenderer::ViewToWorld(int nLayer, int x, int y)
{
    // For an unknown layer the point comes back unconverted.
    return IsLayer(nLayer) ? m_layers[nLayer].ViewToWorld(x, y) : POINT{ x, y };
}

POINT CSceneRenderer::WorldToView(int nLayer, int x, int y)
{
    return IsLayer(nLayer) ? m_layers[nLayer].WorldToView(x, y) : POINT{ x, y };
}

int CSceneRenderer::WorldRectToView(int nLayer, RECT* pRect)
{
    return IsLayer(nLayer) && pRect ? m_layers[nLayer].WorldRectToView(pRect) : 0;
}

UINT CSceneRenderer::HitTest(int x, int y)
{
    // The first non-zero owner ends the search, so an owner number of 0 counts as a miss and the
    // next layer down is asked.
    for (int i = RENDER_TOP_LAYER; i >= 1; --i)
        if (UINT nOwner = m_layers[i].HitTest(x, y))
            return nOwner;
    return 0;
}

// --- Drawing -----------------------------------------------------------------

void CSceneRenderer::Invalidate(int nLeft, int nTop, int nRight, int nBottom)
{
    // AddDirty takes a sprite's geometry, so the rectangle is turned into centre, size and radius:
    // edges 10 and 15 give width 5 and centre 12.
    EntityGeometry g = {};
    int w = nRight - nLeft, h = nBottom - nTop;
    g.m_nViewX = g.m_nX = nLeft + w / 2;
    g.m_nViewY = g.m_nY = nTop + h / 2;
    g.m_nWidth = w;
    g.m_nHeight = h;
    g.m_nRadius = HalfDiagonal(w, h);
    m_layers[0].AddDirty(g);
    m_bDrawn = 1;
}

void CSceneRenderer::InvalidateAll()
{
    Invalidate(0, 0, m_canvas.m_nWidth, m_canvas.m_nHeight);
}

int CSceneRenderer::Render(UINT nTime, IScenePresenter* pPresenter)
{
    // The presenter's size is looked at only once some layer is dirty, so a resized target alone
    // does not cause a frame.
    m_nRenderTime = nTime;
    bool bDirty = false;
    for (const CSceneLayer& layer : m_layers)
        bDirty = bDirty || layer.HasDirty();
    if (!bDirty)
        return -1;
    // A new back buffer holds no picture yet: all of it is to be drawn.
    if (pPresenter && EnsureBackBuffer(pPresenter->GetTargetSize().cx, pPresenter->GetTargetSize().cy))
        InvalidateAll();
    if (m_canvasPixels.empty())
        return -1;
    // The layers' dirty lists are always drained, in direct mode too, so a
    // later frame with no change still reports that nothing is to draw.
    m_arrDirty.clear();
    for (CSceneLayer& layer : m_layers)
        layer.GetDirtyRects(m_arrDirty);
    if (m_bDirect)
        m_arrDirty.assign(1, RECT{ 0, 0, m_view.m_nWidth, m_view.m_nHeight });

    // The canvas is rebuilt from the background in full, but outside direct mode only sprites
    // meeting a dirty rectangle go over it. Elsewhere it may lack sprites, which is why a
    // presenter must copy just the listed rectangles.
    if (m_bg.nFlags & BACKGROUND_PRERENDER)
        memcpy(m_canvasPixels.data(), m_background.data(), m_canvasPixels.size());
    else
        RenderBackground(m_canvasPixels.data());
    for (int i = 1; i < RENDER_LAYER_COUNT; ++i)
        DrawLayer(i);

    if (pPresenter)
    {
        size_t nPixels = m_canvasPixels.size() / 4;
        const uint8_t* pFrame = m_canvasPixels.data();
        if (m_nScreenBytes == 2)
            CanvasTo16(pFrame, nPixels, m_screenFrame.data());
        else if (m_nScreenBytes == 3)
            CanvasTo24(pFrame, nPixels, m_screenFrame.data());
        // Either buffer is overwritten by the next frame, so a presenter must copy what it wants
        // to keep.
        if (m_nScreenBytes != 4)
            pFrame = m_screenFrame.data();
        pPresenter->Present(pFrame, m_view.m_nWidth, m_view.m_nHeight, m_nScreenBytes, m_arrDirty, m_bDirect);
    }
    m_bDrawn = 1;
    return 0;
}

void CSceneRenderer::DrawLayer(int nLayer)
{
    CSceneLayer& layer = m_layers[nLayer];
    if (m_bDirect)
        layer.BuildFullRenderList();
    else
        layer.BuildRenderList(m_arrDirty);
    // Set before the painters run, because DrawParticle converts its world points through this
    // layer.
    m_nDrawingLayer = nLayer;
    for (const LayerEntry& item : layer.GetRenderList())
        DrawEntity(item);
    layer.ClearRenderList();
}

void CSceneRenderer::DrawEntity(const LayerEntry& item)
{
    if (!item.m_pPayload)
        return;
    // A payload kind without a painter is skipped silently.
    auto it = m_painters.find(item.m_pPayload->m_nKind);
    if (it != m_painters.end())
        it->second(*this, item);
}

// --- Painter helpers ---------------------------------------------------------

void CSceneRenderer::SetPainter(int nKind, PayloadPainter pfnPainter)
{
    // A second painter for the same kind replaces the first.
    m_painters[nKind] = pfnPainter;
}

int CSceneRenderer::DrawImage(const LayerEntry& item, const RasterPicture& picture, int nSrcX, int nSrcY,
                              int nWidth, int nHeight, uint32_t nMatte)
{
    RasterSprite sprite = MakeRasterSprite(*item.m_pGeometry);
    int nResult = GbDrawImage(m_canvas, sprite, picture, nSrcX, nSrcY, nWidth, nHeight, item.m_dAlpha, nMatte);
    // The raster sprite is a separate object, so its radius is written back to the entity's own
    // block, which changes although the item is const.
    item.m_pGeometry->m_nRadius = sprite.m_nRadius;
    return nResult;
}

int CSceneRenderer::DrawImageById(const LayerEntry& item, UINT nImageId, int nSrcX, int nSrcY, int nWidth,
                                  int nHeight, uint32_t nMatte)
{
    const EngineImage* pImage = FindImage(nImageId);
    if (!pImage)
        return 0;
    return DrawImage(item, RasterPicture::Of(*pImage), nSrcX, nSrcY, nWidth, nHeight, nMatte);
}

int CSceneRenderer::DrawPlane(const LayerEntry& item, const uint8_t* pPixels, uint32_t nBytes, int nWidth,
                              int nHeight, uint32_t nMatte)
{
    // Wraps the caller's pixels as a one-frame picture without copying them, so they must stay
    // valid until the call returns.
    RasterPicture plane;
    plane.m_pPixels = pPixels;
    plane.m_nPixelBytes = nBytes;
    plane.m_nWidth = nWidth;
    plane.m_nHeight = nHeight;
    plane.m_nFrames = 1;
    plane.m_nFlags = IMAGE_ALPHA;
    return DrawImage(item, plane, 0, 0, nWidth, nHeight, nMatte);
}

void CSceneRenderer::DrawPoints(const LayerEntry& item, const RasterPoint* pPoints, int nCount)
{
    // World position of the view's top left corner: centre 500 with half width 400 gives 100. rc
    // is in world coordinates too, so the entity's clip rectangle can be intersected with it
    // directly.
    int ox = m_view.m_nCenterX - m_view.m_nHalfWidth, oy = m_view.m_nCenterY - m_view.m_nHalfHeight;
    RECT rc = { ox, oy, ox + m_canvas.m_nWidth, oy + m_canvas.m_nHeight };
    const EntityGeometry& g = *item.m_pGeometry;
    if (g.m_nDrawFlags & DRAW_CLIP)
    {
        rc = { std::max(rc.left, g.m_rcClip.left), std::max(rc.top, g.m_rcClip.top),
               std::min(rc.right, g.m_rcClip.right), std::min(rc.bottom, g.m_rcClip.bottom) };
        if (rc.right <= rc.left || rc.bottom <= rc.top)
            return;
    }
    DrawPointList(m_canvas, ox, oy, rc, pPoints, nCount, item.m_dAlpha);
}

int CSceneRenderer::DrawParticle(const RasterPicture& sprite, int nWorldX, int nWorldY, double dRotation,
                                 double dAlpha)
{
    int w = sprite.m_nWidth, h = sprite.m_nHeight;
    // The same rounded half, 3 for a width of 5, is taken off before the conversion and added back
    // after it.
    POINT topLeft = m_layers[m_nDrawingLayer].WorldToView(nWorldX - (w + 1) / 2, nWorldY - (h + 1) / 2);
    RasterSprite geometry;
    geometry.m_nViewX = geometry.m_nCenterX = topLeft.x + (w + 1) / 2;
    geometry.m_nViewY = geometry.m_nCenterY = topLeft.y + (h + 1) / 2;
    geometry.m_nWidth = w;
    geometry.m_nHeight = h;
    // Converting a double outside int's range is undefined, hence the limits; the fraction is cut,
    // so 45.7 turns by 45. The argument order matters: std::min returns its first argument for
    // NaN, which thus becomes 1e9.
    geometry.m_dRotation = static_cast<int>(std::max(-1e9, std::min(1e9, dRotation)));
    return GbDrawImage(m_canvas, geometry, sprite, 0, 0, w, h, dAlpha, RASTER_NO_MATTE);
}

void CSceneRenderer::DrawWithPayload(const LayerEntry& item, PayloadDescriptor* pPayload)
{
    // Refusing a clone's payload keeps clones that name each other from recursing without end.
    if (!pPayload || pPayload->m_nKind == PAYLOAD_CLONE)
        return;
    // The copy shares the item's geometry pointer and alpha, so the other payload appears at the
    // item's own place.
    LayerEntry borrowed = item;
    borrowed.m_pPayload = pPayload;
    DrawEntity(borrowed);
}

// --- Conversion --------------------------------------------------------------

void CanvasTo16(const uint8_t* pCanvas, size_t nPixels, uint8_t* pOut)
{
    for (size_t i = 0; i < nPixels; ++i)
    {
        uint32_t p;
        memcpy(&p, pCanvas + 4 * i, 4);
        // Read as a little-endian number, the pixel has blue in bits 0-7, green in 8-15 and red in
        // 16-23. Pure green 0xFF00FF00 gives 0x3F << 5 = 0x07E0; the masks and the 16-bit cast
        // drop what spills over from the channels above, alpha included.
        uint16_t v = static_cast<uint16_t>((((p >> 10) << 5) & 0x7FF) | ((p >> 3) & 0x1F) | ((p >> 19) << 11));
        memcpy(pOut + 2 * i, &v, 2);
    }
}

void CanvasTo24(const uint8_t* pCanvas, size_t nPixels, uint8_t* pOut)
{
    // Drops the fourth byte of each pixel, so pOut needs 3 * nPixels bytes.
    for (size_t i = 0; i < nPixels; ++i)
        memcpy(pOut + 3 * i, pCanvas + 4 * i, 3);
}
