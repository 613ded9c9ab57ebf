#pragma once

#include <windows.h>

#include <mutex>

namespace NVXVKA
{
// A lock that its holder may take again. Hold it with std::lock_guard or std::unique_lock.
class CVKACriticalSection
{
public:
    CVKACriticalSection() noexcept { InitializeCriticalSection(&m_section); }
    CVKACriticalSection(const CVKACriticalSection&) = delete;
    CVKACriticalSection& operator=(const CVKACriticalSection&) = delete;
    ~CVKACriticalSection() { DeleteCriticalSection(&m_section); }

    void Enter() noexcept { EnterCriticalSection(&m_section); }
    void Leave() noexcept { LeaveCriticalSection(&m_section); }

    void lock() noexcept { Enter(); }
    void unlock() noexcept { Leave(); }

private:
    CRITICAL_SECTION m_section;
};

// The same for a lock at namespace scope: it needs no work at load or unload, and its holder must not take it again.
class StaticLock
{
public:
    constexpr StaticLock() noexcept = default;
    StaticLock(const StaticLock&) = delete;
    StaticLock& operator=(const StaticLock&) = delete;

    void lock() noexcept { AcquireSRWLockExclusive(&m_lock); }
    void unlock() noexcept { ReleaseSRWLockExclusive(&m_lock); }

private:
    SRWLOCK m_lock = SRWLOCK_INIT;
};
} // namespace NVXVKA
