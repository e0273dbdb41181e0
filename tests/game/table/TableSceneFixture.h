#pragma once
// The table scene on the real engine, with the fakes of TableFakes.h.

#include "TableFakes.h"

#include "tests/engine/WorldFixture.h"

#include <gtest/gtest.h>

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

    void RegisterPictures() { RegisterTablePictures(m_images); }

    void Start(int nChair, int nWidth = 1024, int nHeight = 768)
    {
        m_app.m_nChair = nChair;
        ASSERT_EQ(StartTableScene(m_scene, m_host, nWidth, nHeight), 1);
    }

    CFakeClock m_clock;
    CTableSoundRecorder m_sounds;
    CTestImages m_images;
    CFakeTableHost m_host;
    CFakeTableApp m_app;
    CTableScene m_scene{ &m_app };
};
