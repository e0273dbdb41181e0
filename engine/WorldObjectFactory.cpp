// The entity creators every engine object calls on itself.

#include "engine/WorldObject.h"

#include "engine/EngineImage.h"
#include "engine/GameWorld.h"
#include "engine/ParticleEntity.h"
#include "engine/PictureEntity.h"
#include "engine/PlaneEntity.h"
#include "engine/ResourceManager.h"

namespace {
// An entity that got its payload is attached, else dropped again.
CEntity* Attach(CGameWorld* pWorld, CEntity* pEntity, int nLayer)
{
    // The world already holds the entity at this point, so a refused attachment has to be undone
    // through the world by id; otherwise a hidden entity would stay behind.
    if (pEntity && pEntity->AttachToRenderer(pWorld->GetRenderer(), nLayer))
        return pEntity;
    if (pEntity)
        pWorld->DeleteEntity(pEntity->GetId());
    return nullptr;
}
}

CEntity* CWorldObject::CreatePictureEntity(int nLayer, int x, int y, const ImageFrameRef& frame,
                                           const char* pszName, UINT nBackColor)
{
    if (!m_pWorld)
        return nullptr;
    int nWidth = frame.m_nWidth, nHeight = frame.m_nHeight;
    // Each dimension falls back on its own: a 20 x 0 request on a 64 x 32 image gives 20 x 32.
    // With no image found, the missing one becomes 0.
    if (nWidth <= 0 || nHeight <= 0) {
        const EngineImage* pImage = FindPictureImage(frame.m_nImageId);
        nWidth = nWidth > 0 ? nWidth : pImage ? pImage->m_nWidth : 0;
        nHeight = nHeight > 0 ? nHeight : pImage ? pImage->m_nHeight : 0;
    }
    CEntity* pEntity = m_pWorld->CreateEntity(PAYLOAD_PICTURE, pszName, x, y, nWidth, nHeight, 0.0, 1, 0, 1.0);
    // The payload is created before Attach, so the renderer is handed an entity that already has
    // its picture.
    CPictureEntity(pEntity).Create(frame.m_nImageId, frame.m_nSrcX, frame.m_nSrcY, nWidth, nHeight, nBackColor);
    return Attach(m_pWorld, pEntity, nLayer);
}

CEntity* CWorldObject::CreatePlainEntity(int nLayer, const char* pszName)
{
    if (!m_pWorld)
        return nullptr;
    // There is no payload to fill in, so the new entity goes straight to Attach, at position 0, 0
    // and without a size.
    return Attach(m_pWorld, m_pWorld->CreateEntity(PAYLOAD_NONE, pszName, 0, 0, 0, 0, 0.0, 0, 0, 1.0), nLayer);
}

CEntity* CWorldObject::CreateParticleEntity(int nLayer, int x, int y, const ImageFrameRef& frame,
                                            ParticleCreateFn pfnCreate, ParticleUpdateFn pfnUpdate, const char* pszName)
{
    if (!m_pWorld)
        return nullptr;
    // The frame's size is used as given; unlike in CreatePictureEntity, a 0 is not replaced by the
    // image's size.
    CEntity* pEntity = m_pWorld->CreateEntity(PAYLOAD_PARTICLES, pszName, x, y, frame.m_nWidth, frame.m_nHeight, 0.0, 1,
                                              0, 1.0);
    CParticleEntity particles(pEntity);
    particles.Create(frame.m_nImageId, frame.m_nSrcX, frame.m_nSrcY, frame.m_nWidth, frame.m_nHeight);
    if (pfnCreate && pfnUpdate)
        particles.SetCallbacks(pfnCreate, pfnUpdate);
    return Attach(m_pWorld, pEntity, nLayer);
}

CEntity* CWorldObject::CreatePlaneEntity(int nLayer, int x, int y, int nWidth, int nHeight, UINT nFillColor,
                                         const char* pszName)
{
    if (!m_pWorld)
        return nullptr;
    CEntity* pEntity = m_pWorld->CreateEntity(PAYLOAD_PLANE, pszName, x, y, nWidth, nHeight, 0.0, 1, 0, 1.0);
    CPlaneEntity plane(pEntity);
    plane.Create(nWidth, nHeight, 0, nFillColor);
    // The plane gets a pointer to the one drawer shared by all planes made here, not a drawer of
    // its own.
    plane.AttachTextDrawer(&ResourceManager::Instance().GetTextDrawer(), 0);
    return Attach(m_pWorld, pEntity, nLayer);
}

CEntity* CWorldObject::CreateBlankPlane(int nLayer, int x, int y, int nWidth, int nHeight, UINT nFillColor)
{
    return CreatePlaneEntity(nLayer, x, y, nWidth, nHeight, nFillColor, "");
}

ImageFrameRef CWorldObject::GetImageFrame(const char* pszName, int n)
{
    ImageFrameRef frame = {};
    // A null name and an unknown name both lead to a null image and so to the zeroed frame.
    const uint32_t nId = pszName ? ResourceManager::Instance().FindImage(pszName) : 0;
    const EngineImage* pImage = nId ? FindPictureImage(nId) : nullptr;
    if (!pImage)
        return frame;
    // An image without frames has the one it shows.
    const int nFrames = pImage->m_nFrames > 0 ? pImage->m_nFrames : 1;
    // The second modulo brings negative numbers into range: with 4 frames, n = -1 gives (-1 + 4) %
    // 4 = 3, the last frame, and n = 5 gives 1.
    const int nFrame = ((n % nFrames) + nFrames) % nFrames;
    frame.m_nImageId = nId;
    // Frames are stacked downwards and m_nHeight is the height of one of them, so frame 3 of a
    // 32-pixel-high image starts at row 96. m_nSrcX stays 0.
    frame.m_nSrcY = nFrame * pImage->m_nHeight;
    frame.m_nWidth = pImage->m_nWidth;
    frame.m_nHeight = pImage->m_nHeight;
    // Points at the image's own pixels, not a copy, so it must not be used after the image
    // releases them.
    frame.m_pPixels = pImage->m_pPixels;
    return frame;
}
