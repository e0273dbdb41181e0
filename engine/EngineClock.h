#pragma once
// The engine's millisecond time: read from a clock source by UpdateEngineClock
// and kept until the next read. Tests replace the source.

#include "platform/mfc/core/Types.h"

typedef UINT (*EngineClockSource)();

// Reads the clock source, stores the value as the engine time and returns it.
UINT UpdateEngineClock();
// The engine time last stored (0 before the first read).
UINT GetEngineTime();
// Always 1: the system's millisecond counter.
int GetClockMode();
// Replaces the clock source; null restores the system's millisecond counter.
void SetEngineClockSource(EngineClockSource pfnSource);
