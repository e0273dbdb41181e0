// Look-up of one name among 10,000 registered resources: three string hashes
// and at most three map searches (FindIdByName), plus the manager's lock and
// the loaded check (GetEntryByName).

#include "engine/ResourceManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const int kResources = 10000;

std::string ResourceName(int n)
{
    char szName[32];
    snprintf(szName, sizeof(szName), "牌面%05d.sound", n);
    return szName;
}

// One manager with kResources preloaded raw entries, all reading one small file.
class CRegistry
{
public:
    CRegistry()
    {
        FILE* pFile = fopen(kFile, "wb");
        fputs("RIFF", pFile);
        fclose(pFile);
        for (int i = 0; i < kResources; ++i)
            m_manager.AddResourceByName(ResourceName(i).c_str(), kFile, RES_PRELOAD, KIND_SOUND,
                                        HashStringRS(".wav"), 0, 0);
        for (int i = 0; i < kResources; i += 7)
            m_arrNames.push_back(ResourceName(i));
        remove(kFile);
    }

    static constexpr const char* kFile = "engine_lookup_bench.wav";
    ResourceManager m_manager;
    std::vector<std::string> m_arrNames;  // every 7th name, to defeat caching
};

CRegistry& Registry()
{
    static CRegistry s_registry;
    return s_registry;
}

void BM_FindIdByName(benchmark::State& state)
{
    CRegistry& registry = Registry();
    size_t i = 0;
    for (auto _ : state)
    {
        const std::string& strName = registry.m_arrNames[i++ % registry.m_arrNames.size()];
        benchmark::DoNotOptimize(registry.m_manager.FindIdByName(strName.c_str()));
    }
}
BENCHMARK(BM_FindIdByName);

void BM_GetEntryByName(benchmark::State& state)
{
    CRegistry& registry = Registry();
    if (registry.m_manager.GetResourceCount() != kResources)
        state.SkipWithError("registration failed");
    size_t i = 0;
    for (auto _ : state)
    {
        const std::string& strName = registry.m_arrNames[i++ % registry.m_arrNames.size()];
        benchmark::DoNotOptimize(registry.m_manager.GetEntryByName(strName.c_str()));
    }
}
BENCHMARK(BM_GetEntryByName);

} // namespace

BENCHMARK_MAIN();
