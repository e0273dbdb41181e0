#pragma once
// The table scene on the real engine, with the fakes of TableFakes.h.

#include "TableFakes.h"

#include "tests/engine/WorldFixture.h"

#include <gtest/gtest.h>

#include <memory>

struct TableSceneTest : ::testing::Test
{
    TableSceneTest()
    {
        ResourceManager::Instance().SetSoundSystem(&m_sounds);
        ResourceManager::Instance().SetAlerts(&m_sounds);
    }
    ~TableSceneTest() override
    {
        m_scene.SystemCleanup();
        ResourceManager::Instance().SetSoundSystem(&GetSystemSound());
        ResourceManager::Instance().SetAlerts(&GetSystemResourceAlerts());
    }

    // The scene is started on the fixture's pictures instead of the pack's.
    void RegisterPictures() { m_pImages = std::make_unique<CTestImages>(); }

    void Start(int nChair, int nWidth = 1024, int nHeight = 768)
    {
        m_app.m_nChair = nChair;
        ASSERT_EQ(StartTableScene(m_scene, m_host, nWidth, nHeight, m_pImages.get()), 1);
    }

    CFakeClock m_clock;
    CTableSoundRecorder m_sounds;
    std::unique_ptr<CTestImages> m_pImages;   // the pictures decode as their files say
    CFakeTableHost m_host;
    CFakeTableApp m_app;
    CTableScene m_scene{ &m_app };
};
