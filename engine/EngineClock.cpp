/*
 * Keeps the last reading apart from its source, so callers between two updates see one time, and
 * replacing the source leaves that time unchanged.
 */
#include "engine/EngineClock.h"

#include "engine/EnginePlatform.h"

namespace {

UINT SystemClock()
{
    return QueryMillisecondClock();
}

EngineClockSource g_pfnSource = SystemClock;
UINT g_nEngineTime = 0;

} // namespace

UINT UpdateEngineClock()
{
    g_nEngineTime = g_pfnSource();
    return g_nEngineTime;
}

UINT GetEngineTime()
{
    return g_nEngineTime;
}

int GetClockMode()
{
    return 1;
}

void SetEngineClockSource(EngineClockSource pfnSource)
{
    g_pfnSource = pfnSource ? pfnSource : SystemClock;
}
