/*
 * Implements CCritSec with a pthread mutex constructed in place inside the object's own raw
 * storage.
 */
#include "support/CritSec.h"

#include <pthread.h>

#include <new>

static_assert(sizeof(pthread_mutex_t) <= 64, "CCritSec storage too small");

static pthread_mutex_t* Mutex(unsigned char* pStorage)
{
    return reinterpret_cast<pthread_mutex_t*>(pStorage);
}

CCritSec::CCritSec()
{
    // The mutex has default attributes, so a thread must not lock it again while already holding
    // it.
    pthread_mutex_init(new (m_storage) pthread_mutex_t, nullptr);
}

CCritSec::~CCritSec()
{
    pthread_mutex_destroy(Mutex(m_storage));
}

void CCritSec::Lock()
{
    pthread_mutex_lock(Mutex(m_storage));
}

void CCritSec::Unlock()
{
    pthread_mutex_unlock(Mutex(m_storage));
}
