/*
 * Turns sprite payload records into drawing calls on the renderer and answers pixel-exact hit
 * tests for pictures and planes. InstallScenePainters registers one painter per payload kind. Each
 * painter casts m_pRecord to the record type of its kind, so kind and record must agree, and draws
 * nothing when the record is null. PayloadPixelHit switches on the same kind, moves the world
 * point into the sprite and looks up the source pixel shown there.
 */
#include "engine/ScenePainters.h"

#include "engine/CloneEntity.h"
#include "engine/EngineImage.h"
#include "engine/ListPayloads.h"
#include "engine/ParticleEntity.h"
#include "engine/PictureEntity.h"
#include "engine/PlaneEntity.h"
#include "engine/SequencePayload.h"

#include <vector>

namespace {

void PaintPicture(CSceneRenderer& renderer, const LayerEntry& item)
{
    const auto* p = static_cast<const PictureRecord*>(item.m_pPayload->m_pRecord);
    if (p)
        renderer.DrawImageById(item, p->m_nImageId, p->m_nSrcX, p->m_nSrcY, p->m_nWidth, p->m_nHeight,
                               p->m_nBackColor);
}

void PaintPlane(CSceneRenderer& renderer, const LayerEntry& item)
{
    const auto* p = static_cast<const PlaneRecord*>(item.m_pPayload->m_pRecord);
    // The size passed on is in bytes, four per pixel, so the buffer must hold the full width times
    // height.
    if (p && p->m_pPixels && p->m_nWidth > 0 && p->m_nHeight > 0)
        renderer.DrawPlane(item, reinterpret_cast<const uint8_t*>(p->m_pPixels),
                           static_cast<uint32_t>(p->m_nWidth) * p->m_nHeight * 4, p->m_nWidth, p->m_nHeight,
                           p->m_nBackColor);
}

// Sequences stepped by the renderer advance to its frame time first.
void PaintSequence(CSceneRenderer& renderer, const LayerEntry& item)
{
    auto* p = static_cast<SequenceRecord*>(item.m_pPayload->m_pRecord);
    if (!p)
        return;
    // The step must precede the reads below, which take the active state and the source rectangle
    // from the record.
    if (p->m_nFlags & SEQ_RENDERER_STEPS)
        FrameSequencePlayer(p, renderer.GetRenderTime());
    if (p->m_bActive)
        renderer.DrawImageById(item, p->m_nImageId, p->m_nSrcX, p->m_nSrcY, p->m_nWidth, p->m_nHeight,
                               RASTER_NO_MATTE);
}

void PaintPointSet(CSceneRenderer& renderer, const LayerEntry& item)
{
    const auto* p = static_cast<const PointSetRecord*>(item.m_pPayload->m_pRecord);
    if (!p)
        return;
    // The renderer takes one contiguous array, so the linked list is copied out in list order; an
    // empty set ends in a call with count 0.
    std::vector<RasterPoint> points;
    for (const PointItem* pPoint = p->m_pFirst; pPoint; pPoint = pPoint->m_pNext)
        points.push_back({ pPoint->m_nX, pPoint->m_nY, pPoint->m_nBlue, pPoint->m_nGreen, pPoint->m_nRed,
                           pPoint->m_nAlpha });
    renderer.DrawPoints(item, points.data(), static_cast<int>(points.size()));
}

// Every particle as the record's 32-bit sprite, centred on its world position.
void PaintParticles(CSceneRenderer& renderer, const LayerEntry& item)
{
    const auto* p = static_cast<const ParticleRecord*>(item.m_pPayload->m_pRecord);
    if (!p || !p->m_pSprite || p->m_nSpriteWidth <= 0 || p->m_nSpriteHeight <= 0)
        return;
    RasterPicture sprite;
    // The pixels are borrowed from the record, which must stay alive until the loop has drawn the
    // last particle.
    sprite.m_pPixels = reinterpret_cast<const uint8_t*>(p->m_pSprite);
    sprite.m_nPixelBytes = static_cast<uint32_t>(p->m_nSpriteWidth) * p->m_nSpriteHeight * 4;
    sprite.m_nWidth = p->m_nSpriteWidth;
    sprite.m_nHeight = p->m_nSpriteHeight;
    sprite.m_nFrames = 1;
    // Other image flags are masked off; only keying and alpha reach the drawing of the particles.
    sprite.m_nFlags = p->m_nImageFlags & (IMAGE_KEYED | IMAGE_ALPHA);
    for (const Particle* q = p->m_pFirst; q; q = q->m_pNext)
        renderer.DrawParticle(sprite, q->m_nOriginX + q->m_nOffsetX, q->m_nOriginY + q->m_nOffsetY, q->m_dRotation,
                              q->m_dAlpha);
}

void PaintClone(CSceneRenderer& renderer, const LayerEntry& item)
{
    const auto* p = static_cast<const CloneRecord*>(item.m_pPayload->m_pRecord);
    // The source is looked up by layer and id on each paint, so a clone whose source was removed
    // draws nothing. It keeps its own entry and borrows only the payload.
    CSceneLayer* pLayer = p ? renderer.GetLayer(p->m_nSourceLayer) : nullptr;
    const LayerEntry* pSource = pLayer ? pLayer->FindObject(p->m_nSourceSprite) : nullptr;
    if (pSource)
        renderer.DrawWithPayload(item, pSource->m_pPayload);
}

// The sprite-local point (lx, ly) as a pixel of a source rectangle drawn
// stretched over the sprite, the way the rasteriser samples it; false
// outside the sprite.
bool SourcePixel(int lx, int ly, const EntityGeometry& g, int nSrcW, int nSrcH, int* pX, int* pY)
{
    // Passing these tests also proves that the sprite's width and height are above 0, as
    // ScaleSample is given them to scale by.
    if (lx < 0 || ly < 0 || lx >= g.m_nWidth || ly >= g.m_nHeight || nSrcW <= 0 || nSrcH <= 0)
        return false;
    *pX = ScaleSample(lx, nSrcW, g.m_nWidth);
    *pY = ScaleSample(ly, nSrcH, g.m_nHeight);
    return true;
}

int PictureHit(int lx, int ly, const EntityGeometry& g, const PictureRecord& p)
{
    const EngineImage* pImage = p.m_pImage;
    int x, y;
    if (!pImage || !pImage->m_pPixels || !SourcePixel(lx, ly, g, p.m_nWidth, p.m_nHeight, &x, &y))
        return 0;
    // Row times width plus column, in 64 bits so that large pictures do not overflow: column 5 of
    // row 2 in a picture 100 wide is 205.
    long long nIndex = static_cast<long long>(p.m_nSrcY + y) * pImage->m_nWidth + p.m_nSrcX + x;
    int nBpp = pImage->BytesPerPixel();
    // The column is checked on its own, since one past the edge would land in the neighbouring
    // row. The byte count covers the bottom: index 205 at one byte per pixel needs 206 bytes.
    if (p.m_nSrcX + x < 0 || p.m_nSrcX + x >= pImage->m_nWidth || p.m_nSrcY + y < 0 ||
        (nIndex + 1) * nBpp > pImage->m_nPixelBytes)
        return 0;
    const uint8_t* pPixel = pImage->m_pPixels + nIndex * nBpp;
    // Pixels that are not indexed hit when their fourth byte is not 0, so even a faint one counts.
    if (!pImage->IsIndexed())
        return pPixel[3] != 0;
    // For indexed pixels the first byte is compared with the colour key; when there is a second
    // byte, it must also be nonzero.
    if (pPixel[0] == pImage->m_nColorKey)
        return 0;
    return nBpp == 1 || pPixel[1] != 0;
}

int PlaneHit(int lx, int ly, const EntityGeometry& g, const PlaneRecord& p)
{
    int x, y;
    if (!p.m_pPixels || !SourcePixel(lx, ly, g, p.m_nWidth, p.m_nHeight, &x, &y))
        return 0;
    // The top byte of the 32-bit pixel decides, and any nonzero value is a hit.
    return (p.m_pPixels[static_cast<long long>(y) * p.m_nWidth + x] >> 24) != 0;
}

} // namespace

void InstallScenePainters(CSceneRenderer& renderer)
{
    // Sets up drawing only; hit tests need PayloadPixelHit handed to a layer through SetPixelHit.
    renderer.SetPainter(PAYLOAD_PICTURE, PaintPicture);
    renderer.SetPainter(PAYLOAD_PLANE, PaintPlane);
    renderer.SetPainter(PAYLOAD_CLONE, PaintClone);
    renderer.SetPainter(PAYLOAD_SEQUENCE, PaintSequence);
    renderer.SetPainter(PAYLOAD_POINT_SET, PaintPointSet);
    renderer.SetPainter(PAYLOAD_PARTICLES, PaintParticles);
}

int PayloadPixelHit(int px, int py, const LayerEntry& entry)
{
    if (!entry.m_pPayload || !entry.m_pPayload->m_pRecord)
        return 0;
    const EntityGeometry& g = *entry.m_pGeometry;
    // Moves the origin from the world to the sprite's top left corner: 10 wide at x 100 starts at
    // 95, so px 100 gives lx 5. The caller has already undone the rotation.
    int lx = px + (g.m_nWidth + 1) / 2 - g.m_nX, ly = py + (g.m_nHeight + 1) / 2 - g.m_nY;
    switch (entry.m_pPayload->m_nKind)
    {
    case PAYLOAD_PICTURE:
        return PictureHit(lx, ly, g, *static_cast<const PictureRecord*>(entry.m_pPayload->m_pRecord));
    case PAYLOAD_PLANE:
        return PlaneHit(lx, ly, g, *static_cast<const PlaneRecord*>(entry.m_pPayload->m_pRecord));
    // Clones, sequences, point sets and particles end here, so with DRAW_PIXEL_HIT set they are
    // not hit.
    default:
        return 0;
    }
}
