/*
 * Runs a particle effect for an entity: a sprite cut from an image, plus a linked list of
 * particles that share it. Create builds the record, SetCallbacks and SetEmission configure it,
 * and each Step emits the particles that are due, updates the whole list, frees the finished ones
 * and invalidates the area covered. A pair of callbacks decides how particles start and move; two
 * such pairs are given here, one with fixed values and one driven by a settings block.
 */
#include "engine/ParticleEntity.h"

#include "engine/EngineClock.h"
#include "engine/EngineImage.h"
#include "engine/PictureEntity.h"
#include "engine/SpriteRenderer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

// The particle must come from calloc or malloc, because Step and FreeParticleList release it with
// free; the same holds for a creator passed to SetCallbacks.
Particle* DefaultParticleCreate(void*)
{
    auto* p = static_cast<Particle*>(calloc(1, sizeof(Particle)));
    if (!p)
        return nullptr;
    p->m_nLife = 100;
    p->m_dAlpha = 1.0;
    p->m_nVx = rand() % 10 - 5;
    p->m_nVy = rand() % 10 - 5;
    p->m_nAux = rand() % 20;
    return p;
}

// Returns 0 on the step that finds the life at 1, which makes Step unlink and free the particle.
// From a life of 100 the alpha runs 1.0, 0.99 and so on to 0.01 over 100 steps. Only equality with
// 1 ends it, so a life must start at 1 or more.
int DefaultParticleUpdate(Particle* p, void*)
{
    p->m_nOffsetX += p->m_nVx;
    p->m_nOffsetY += p->m_nVy;
    const int nLife = p->m_nLife--;
    p->m_dAlpha = nLife / 100.0;
    return nLife != 1;
}

static const ParticlePresetSettings kPresetDefaults = { 10, 10, 100, 10, 1 };

static const ParticlePresetSettings& PresetOf(void* pSettings)
{
    return pSettings ? *static_cast<const ParticlePresetSettings*>(pSettings) : kPresetDefaults;
}

Particle* ParticlePresetCreate(void* pSettings)
{
    const ParticlePresetSettings& s = PresetOf(pSettings);
    auto* p = static_cast<Particle*>(calloc(1, sizeof(Particle)));
    if (!p)
        return nullptr;
    // A life limit below 1 lives one step rather than dividing by zero.
    p->m_nLife = s.m_nLifeLimit > 0 ? rand() % s.m_nLifeLimit + 1 : 1;
    // The zero tests keep rand() % 0 from happening. A spread of 10 gives origins from -5 to 4
    // around the entity, whose position Step adds later.
    if (s.m_nSpreadX != 0)
        p->m_nOriginX = rand() % s.m_nSpreadX - s.m_nSpreadX / 2;
    if (s.m_nSpreadY != 0)
        p->m_nOriginY = rand() % s.m_nSpreadY - s.m_nSpreadY / 2;
    if (s.m_nSpeedLimit != 0)
        p->m_nVx = rand() % s.m_nSpeedLimit + 1;
    if (s.m_nAccelLimit != 0)
        p->m_nVy = rand() % s.m_nAccelLimit + 1;
    p->m_dAlpha = 1.0;
    return p;
}

// Here m_nVx is the upward speed and m_nVy its gain per step, so x does not change. With 3 and 1
// the speed becomes 4 and the y offset -4, then 5 and -9.
int ParticlePresetUpdate(Particle* p, void* pSettings)
{
    const ParticlePresetSettings& s = PresetOf(pSettings);
    p->m_nVx += p->m_nVy;
    p->m_nOffsetY -= p->m_nVx;
    const int nLife = p->m_nLife--;
    // Alpha is measured against the limit, not the particle's own first life: a life of 40 under a
    // limit of 100 starts at 0.4.
    p->m_dAlpha = static_cast<double>(nLife) / (s.m_nLifeLimit > 0 ? s.m_nLifeLimit : 1);
    return nLife != 1;
}

static void FreeParticleList(ParticleRecord* pRecord)
{
    for (Particle* p = pRecord->m_pFirst; p;) {
        Particle* pNext = p->m_pNext;
        free(p);
        p = pNext;
    }
    pRecord->m_pFirst = pRecord->m_pLast = nullptr;
    pRecord->m_nLive = 0;
}

// Each part is released the way it was made: the sprite with delete[], the settings and the record
// with free. With nSize 0 the record's own memory stays allocated.
void FreeParticleRecord(void* pRecord, int nSize)
{
    auto* pParticles = static_cast<ParticleRecord*>(pRecord);
    if (!pParticles)
        return;
    FreeParticleList(pParticles);
    delete[] pParticles->m_pSprite;
    free(pParticles->m_pSettings);
    if (nSize != 0)
        free(pParticles);
}

void CParticleEntity::Create(UINT nImageId, int nSrcX, int nSrcY, int nWidth, int nHeight)
{
    EngineImage* pImage = FindPictureImage(nImageId);
    if (!m_pEntity || !pImage || !pImage->m_pPixels || pImage->BytesPerPixel() != 4)
        return;
    const int nImageWidth = pImage->m_nWidth;
    // The row count follows from the pixel bytes: 16384 bytes at 64 pixels per row give 16384 / 4
    // / 64 = 64 rows.
    const int nImageHeight = static_cast<int>(pImage->m_nPixelBytes / 4 / std::max(nImageWidth, 1));
    nSrcX = std::max(nSrcX, 0);
    nSrcY = std::max(nSrcY, 0);
    // The source rectangle is cut to the image: 32 pixels asked for from x 50 of a 64-pixel image
    // leave 14.
    const int w = std::min(nWidth, nImageWidth - nSrcX);
    const int h = std::min(nHeight, nImageHeight - nSrcY);
    if (w <= 0 || h <= 0)
        return;
    auto* pRecord = static_cast<ParticleRecord*>(calloc(1, sizeof(ParticleRecord)));
    pRecord->m_nSpriteWidth = w;
    pRecord->m_nSpriteHeight = h;
    pRecord->m_pSprite = new uint32_t[static_cast<size_t>(w) * h];
    for (int y = 0; y < h; ++y)
        memcpy(pRecord->m_pSprite + y * w, pImage->m_pPixels + ((nSrcY + y) * nImageWidth + nSrcX) * 4,
               static_cast<size_t>(w) * 4);
    // The zeroed record has nothing to emit, so no particle appears until SetEmission sets a
    // count.
    pRecord->m_pfnCreate = DefaultParticleCreate;
    pRecord->m_pfnUpdate = DefaultParticleUpdate;
    pRecord->m_nPeriod = 10000;
    pRecord->m_nLastEmission = GetEngineTime();
    pRecord->m_nImageFlags = pImage->m_nFlags;
    m_pEntity->SetPayload(NewPayload(PAYLOAD_PARTICLES, nImageId, PARTICLE_RECORD_SIZE, w, h, pRecord, 2));
}

void CParticleEntity::FreeParticles()
{
    FreeParticleList(Record());
}

// Drops the live particles and sets how many are still to come. The record takes ownership of
// pSettings, which must therefore be freeable with free; null keeps the earlier settings. The time
// of the last emission is left alone, so time already passed counts towards the new period.
void CParticleEntity::SetEmission(int nCount, int nPeriod, void* pSettings)
{
    ParticleRecord* pRecord = Record();
    if (!pRecord)
        return;
    pRecord->m_nToEmit = nCount;
    pRecord->m_nPeriod = nPeriod > 0 ? nPeriod : 1000000;
    FreeParticles();
    if (pSettings) {
        free(pRecord->m_pSettings);
        pRecord->m_pSettings = pSettings;
    }
}

// Clears the pending count, so it must be called before SetEmission, not after. Old particles go
// too, since the new update function did not create them.
void CParticleEntity::SetCallbacks(ParticleCreateFn pfnCreate, ParticleUpdateFn pfnUpdate)
{
    ParticleRecord* pRecord = Record();
    if (!pRecord)
        return;
    pRecord->m_pfnCreate = pfnCreate ? pfnCreate : DefaultParticleCreate;
    pRecord->m_pfnUpdate = pfnUpdate ? pfnUpdate : DefaultParticleUpdate;
    FreeParticles();
    pRecord->m_nToEmit = 0;
    pRecord->m_bRunning = 0;
    pRecord->m_bFinished = 0;
    pRecord->m_nLastEmission = GetEngineTime();
}

void CParticleEntity::Start(int bRun)
{
    ParticleRecord* pRecord = Record();
    if (!pRecord)
        return;
    pRecord->m_bRunning = bRun;
    ISpriteRenderer* pRenderer = m_pEntity->GetRenderer();
    // An attached entity starts from the renderer's time because Step reads that same clock when
    // called with 0.
    pRecord->m_nLastEmission = m_pEntity->IsAttached() && pRenderer ? pRenderer->GetRenderTime() : GetEngineTime();
}

void CParticleEntity::Step(UINT nNow)
{
    ParticleRecord* pRecord = Record();
    if (!pRecord)
        return;
    ISpriteRenderer* pRenderer = m_pEntity->IsAttached() ? m_pEntity->GetRenderer() : nullptr;
    if (nNow == 0 && pRenderer)
        nNow = pRenderer->GetRenderTime();
    pRecord->m_nSpriteId = m_pEntity->GetSpriteId();

    // Unsigned subtraction keeps the interval right when the clock wraps.
    const UINT nSince = nNow - pRecord->m_nLastEmission;
    if (nSince > static_cast<UINT>(pRecord->m_nPeriod)) {
        // With a period of 100 and 350 elapsed, up to 3 particles are emitted and the remaining 50
        // is dropped, as the last emission becomes nNow. A failed creation ends the batch without
        // using up the count.
        UINT nDue = nSince / static_cast<UINT>(pRecord->m_nPeriod);
        pRecord->m_nLastEmission = nNow;
        for (; nDue > 0 && pRecord->m_nToEmit > 0; --nDue) {
            Particle* p = pRecord->m_pfnCreate(pRecord->m_pSettings);
            if (!p)
                break;
            p->m_pNext = nullptr;
            // The entity's position is added once, at emission, so moving the entity later does
            // not carry along particles already out.
            p->m_nOriginX += m_pEntity->GetX();
            p->m_nOriginY += m_pEntity->GetY();
            if (pRecord->m_pLast)
                pRecord->m_pLast->m_pNext = p;
            else
                pRecord->m_pFirst = p;
            pRecord->m_pLast = p;
            ++pRecord->m_nLive;
            --pRecord->m_nToEmit;
        }
    }

    // Inverted limits let the first particle set all four sides. Positions are taken before the
    // update, so a particle that ends in this step still counts.
    RECT rcBox = { INT_MAX, INT_MAX, INT_MIN, INT_MIN };
    Particle* pPrevious = nullptr;
    for (Particle* p = pRecord->m_pFirst; p;) {
        const int x = p->m_nOriginX + p->m_nOffsetX;
        const int y = p->m_nOriginY + p->m_nOffsetY;
        rcBox.left = std::min<LONG>(rcBox.left, x);
        rcBox.top = std::min<LONG>(rcBox.top, y);
        rcBox.right = std::max<LONG>(rcBox.right, x);
        rcBox.bottom = std::max<LONG>(rcBox.bottom, y);
        Particle* pNext = p->m_pNext;
        if (pRecord->m_pfnUpdate(p, pRecord->m_pSettings)) {
            pPrevious = p;
        } else {
            (pPrevious ? pPrevious->m_pNext : pRecord->m_pFirst) = pNext;
            // The tail must step back with the removal, or the next emission would link onto freed
            // memory.
            if (pRecord->m_pLast == p)
                pRecord->m_pLast = pPrevious;
            free(p);
            --pRecord->m_nLive;
        }
        p = pNext;
    }
    if (pRecord->m_nLive > 0) {
        // Positions are treated as sprite centres: a 32-pixel sprite at 100 covers 84 to 116.
        rcBox.left -= pRecord->m_nSpriteWidth / 2;
        rcBox.top -= pRecord->m_nSpriteHeight / 2;
        rcBox.right += pRecord->m_nSpriteWidth / 2;
        rcBox.bottom += pRecord->m_nSpriteHeight / 2;
    } else {
        rcBox = { 0, 0, 0, 0 };
    }
    if (pRenderer && pRenderer->WorldRectToView(m_pEntity->GetLayer(), &rcBox)) {
        pRenderer->Invalidate(rcBox.left, rcBox.top, rcBox.right, rcBox.bottom);
        pRenderer->InvalidateObject(m_pEntity->GetLayer(), m_pEntity->GetSpriteId());
    }
}
