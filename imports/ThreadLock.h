#pragma once

#include <windows.h>

namespace NvxUtils
{
// A reader-writer lock that needs no setting up, so a global one costs nothing when the DLL is loaded. A thread that
// holds it must not take it again.
class ThreadLock
{
public:
    constexpr ThreadLock() noexcept = default;
    ThreadLock(const ThreadLock&) = delete;
    ThreadLock& operator=(const ThreadLock&) = delete;

private:
    template <auto Acquire, auto Release>
    friend class ScopedLock;

    SRWLOCK m_lock = SRWLOCK_INIT;
};

template <auto Acquire, auto Release>
class [[nodiscard]] ScopedLock
{
public:
    explicit ScopedLock(ThreadLock& lock) noexcept : m_lock(lock.m_lock) { Acquire(&m_lock); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;
    ~ScopedLock() { Release(&m_lock); }

private:
    SRWLOCK& m_lock;
};

using ReadLock = ScopedLock<AcquireSRWLockShared, ReleaseSRWLockShared>;
using WriteLock = ScopedLock<AcquireSRWLockExclusive, ReleaseSRWLockExclusive>;
} // namespace NvxUtils
