#pragma once

#include "platform/Handle.h"

namespace NVXVKA
{
// Lets one request run at a time among all processes that load the engine. What counts is that the mutex exists: nobody
// waits for it, and a process that dies takes it along.
class RequestLock
{
public:
    static constexpr const wchar_t* kName = L"Local\\NuvixMessageServerRequest";

    RequestLock() noexcept : m_mutex(CreateMutexW(nullptr, TRUE, kName))
    {
        if (GetLastError() == ERROR_ALREADY_EXISTS)
            m_mutex.Reset();
    }
    RequestLock(const RequestLock&) = delete;
    RequestLock& operator=(const RequestLock&) = delete;
    ~RequestLock()
    {
        if (m_mutex)
            ReleaseMutex(m_mutex.Get());
    }

    // False when somebody else has it.
    explicit operator bool() const noexcept { return static_cast<bool>(m_mutex); }

    // The mutex of whoever has it, or none.
    static UniqueHandle Find() noexcept { return UniqueHandle(OpenMutexW(SYNCHRONIZE, FALSE, kName)); }

private:
    UniqueHandle m_mutex;
};
} // namespace NVXVKA
