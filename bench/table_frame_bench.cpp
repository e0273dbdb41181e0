// One full frame of the table after a deal: all 117 cards placed (20 held
// by each chair, the own hand face up, one card open to claims, the rest
// in the wall), the four seats and the operation bar, drawn by the real
// scene and renderer into the back buffer; beside it a memcpy of the same
// frame, the floor any frame costs. The frame interval is 30 ms.

#include "tests/game/table/TableFakes.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

const int kWidth = 1024;
const int kHeight = 768;

struct CDealtTable
{
    CDealtTable()
    {
        ResourceManager::Instance().SetAlerts(&m_alerts);
        StartTableScene(m_scene, m_host, kWidth, kHeight, &m_images);
        int nCard = 0;
        for (int nChair = 0; nChair < 4; ++nChair)
            for (int i = 0; i < 20; ++i)
                m_scene.GetSeat(nChair)->TakeCard(m_scene.TakeFromWall(nCard++));
        CCardSprite* pOpen = m_scene.TakeFromWall(nCard);
        m_scene.GetSeat(1)->TakeCard(pOpen);
        m_scene.GetSeat(1)->ReleaseOpenCard(pOpen);
        m_scene.GetOwnSeat()->SortHand();
        for (int i = 0; i < 4; ++i)
            m_scene.GetSeat(i)->LayoutCardsNow(1);
        m_scene.m_pOperateBar->Show();
        m_scene.Layout();
        m_scene.GetGameWorld().DropAllApplies();
        m_scene.Present();
    }

    CTableSoundRecorder m_alerts;
    CTestImages m_images;
    CFakeTableHost m_host;
    CFakeTableApp m_app;
    CTableScene m_scene{ &m_app };
};

void BM_TableFrame(benchmark::State& state)
{
    static CDealtTable s_table;
    for (auto _ : state) {
        s_table.m_scene.InvalidateAll();
        s_table.m_scene.Present();
        benchmark::DoNotOptimize(s_table.m_scene.GetPresented()->GetPixels());
    }
    state.counters["share_of_30ms"] = benchmark::Counter(
        30e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TableFrame)->Unit(benchmark::kMicrosecond);

void BM_FrameMemcpy(benchmark::State& state)
{
    std::vector<uint32_t> from(kWidth * kHeight, 0x123456), to(kWidth * kHeight);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
