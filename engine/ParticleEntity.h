#pragma once
// Particle payload (kind 0x10000): an emitter of sprites cut from one 32-bit
// picture. Particles live in a singly linked list with a tail pointer; each
// is drawn centred at (origin + offset) in world coordinates.

#include "engine/PayloadView.h"

#include <cstdint>

struct Particle
{
    int m_nOffsetX;
    int m_nOffsetY;
    int m_nOriginX;
    int m_nOriginY;
    double m_dRotation;   // degrees
    double m_dAlpha;      // 1.0 opaque
    int m_nLife;          // steps left
    int m_nVx;
    int m_nVy;
    int m_nAux;
    Particle* m_pNext;
};

// A new zero-filled particle (calloc) set up for the settings, or null.
typedef Particle* (*ParticleCreateFn)(void* pSettings);
// Moves the particle one step; nonzero while it lives.
typedef int (*ParticleUpdateFn)(Particle* pParticle, void* pSettings);

struct ParticleRecord
{
    int m_nSpriteWidth;
    int m_nSpriteHeight;
    int m_nLive;
    uint32_t* m_pSprite;        // new[], owned
    Particle* m_pFirst;
    Particle* m_pLast;
    void* m_pSettings;          // malloc'd, owned; handed to the callbacks
    ParticleCreateFn m_pfnCreate;
    ParticleUpdateFn m_pfnUpdate;
    int m_bRunning;
    int m_bFinished;            // all emitted and gone
    int m_nToEmit;
    int m_nPeriod;              // ms per particle
    UINT m_nLastEmission;
    UINT m_nSpriteId;           // refreshed at every step
    UINT m_nImageFlags;
};
const int PARTICLE_RECORD_SIZE = 4;

// Settings of the preset pair; without settings 10, 10, 100, 10, 1.
struct ParticlePresetSettings
{
    int m_nSpreadX;
    int m_nSpreadY;
    int m_nLifeLimit;
    int m_nSpeedLimit;
    int m_nAccelLimit;
};

Particle* DefaultParticleCreate(void* pSettings);
int DefaultParticleUpdate(Particle* pParticle, void* pSettings);
Particle* ParticlePresetCreate(void* pSettings);
// The particle rises ever faster.
int ParticlePresetUpdate(Particle* pParticle, void* pSettings);

void FreeParticleRecord(void* pRecord, int nSize);

class CParticleEntity : public CPayloadView<ParticleRecord, PAYLOAD_PARTICLES>
{
public:
    using CPayloadView::CPayloadView;

    // Copies the rectangle (cut to the picture) of a 32-bit picture as the
    // sprite; nothing for a missing picture, another pixel format or an
    // empty rectangle.
    void Create(UINT nImageId, int nSrcX, int nSrcY, int nWidth, int nHeight);
    // nCount particles, one per nPeriod ms (0 or less: 1,000,000); settings
    // given replace the old ones.
    void SetEmission(int nCount, int nPeriod, void* pSettings);
    void SetCallbacks(ParticleCreateFn pfnCreate, ParticleUpdateFn pfnUpdate);
    void Start(int bRun);
    // Emits what is due, moves every particle and invalidates the area
    // they cover. nNow 0: the renderer's frame time.
    void Step(UINT nNow);

private:
    void FreeParticles();
};
