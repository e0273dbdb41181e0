#pragma once
// Test helpers for the world: a fake clock, a widget that records what it
// receives, and a world over a recording renderer.

#include "engine/EngineClock.h"
#include "engine/GameWorld.h"
#include "engine/WorldObject.h"

#include "FakeSpriteRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// The engine clock reads this value while a CFakeClock lives.
class CFakeClock
{
public:
    CFakeClock() { SetEngineClockSource(Read); Set(0); }
    ~CFakeClock() { SetEngineClockSource(nullptr); }
    // Sets the time and makes it the engine time at once.
    static void Set(UINT nNow) { s_nNow = nNow; UpdateEngineClock(); }

private:
    static UINT Read() { return s_nNow; }
    static inline UINT s_nNow = 0;
};

// Received messages go to a shared log as (widget tag * 1000 + message).
class CRecordingWidget : public CWorldObject
{
public:
    CRecordingWidget(std::vector<int>* pLog, int nTag) : m_pLog(pLog), m_nTag(nTag) {}
    ~CRecordingWidget() override { if (m_pbDeleted) *m_pbDeleted = true; }
    int OnMessage(MessageRecord* pRecord) override
    {
        m_pLog->push_back(m_nTag * 1000 + pRecord->m_nMessage);
        m_pLastData = pRecord->m_pData;
        return m_nResult;
    }
    void OnDestroy() override { if (m_onDestroy) m_onDestroy(); }

    std::vector<int>* m_pLog;
    int m_nTag;
    int m_nResult = 1;
    void* m_pLastData = nullptr;
    bool* m_pbDeleted = nullptr;
    std::function<void()> m_onDestroy;
};

struct WorldTest : ::testing::Test
{
    WorldTest() : m_pRenderer(new CFakeSpriteRenderer), m_world(m_pRenderer) {}

    // An attached bare entity, 10 x 10 at (x, y).
    CEntity* MakeEntity(int nLayer = 2, int x = 0, int y = 0)
    {
        CEntity* p = m_world.CreateEntity(PAYLOAD_NONE, "e", x, y, 10, 10, 0, 0, 1, 1.0);
        p->AttachToRenderer(m_world.GetRenderer(), nLayer);
        return p;
    }
    // A registered widget with its own control record.
    CRecordingWidget* MakeWidget(int nTag)
    {
        auto* p = new CRecordingWidget(&m_received, nTag);
        m_world.InstallWidget(p);
        return p;
    }

    CFakeClock m_clock;
    CFakeSpriteRenderer* m_pRenderer;
    CGameWorld m_world;
    std::vector<int> m_received;
};
