#pragma once
// A plain (non-recursive) lock for portable code. The Win32 side wraps a
// critical section, the POSIX side a mutex; the storage is opaque here so
// that no platform header leaks into portable files.

class CCritSec {
public:
    CCritSec();
    ~CCritSec();
    CCritSec(const CCritSec&) = delete;
    CCritSec& operator=(const CCritSec&) = delete;

    void Lock();
    void Unlock();

private:
    alignas(8) unsigned char m_storage[64];
};

// Holds a CCritSec for the lifetime of the guard.
class CCritSecLock {
public:
    explicit CCritSecLock(CCritSec& lock) : m_lock(lock) { m_lock.Lock(); }
    ~CCritSecLock() { m_lock.Unlock(); }
    CCritSecLock(const CCritSecLock&) = delete;
    CCritSecLock& operator=(const CCritSecLock&) = delete;

private:
    CCritSec& m_lock;
};
