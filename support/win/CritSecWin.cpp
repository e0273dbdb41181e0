/*
 * Implements CCritSec with a Windows CRITICAL_SECTION constructed in place inside the object's raw
 * storage.
 */
#include "support/CritSec.h"

#include <windows.h>

#include <new>

static_assert(sizeof(CRITICAL_SECTION) <= 64, "CCritSec storage too small");

static CRITICAL_SECTION* Section(unsigned char* pStorage)
{
    return reinterpret_cast<CRITICAL_SECTION*>(pStorage);
}

CCritSec::CCritSec()
{
    InitializeCriticalSection(new (m_storage) CRITICAL_SECTION);
}

CCritSec::~CCritSec()
{
    DeleteCriticalSection(Section(m_storage));
}

void CCritSec::Lock()
{
    // The owning thread may enter again without blocking; each Lock then needs its own Unlock.
    EnterCriticalSection(Section(m_storage));
}

void CCritSec::Unlock()
{
    LeaveCriticalSection(Section(m_storage));
}
