/*
 * Starts the messaging system and its core for the lifetime of an Engine, and keeps the calling
 * thread's messages flowing while a caller waits for background work. The core is created only
 * after Init succeeds; otherwise it stays null and the Engine tests as false. The system is
 * released even then.
 */
#include "Engine.h"

namespace
{
constexpr wchar_t kRegistryPath[] = L"SOFTWARE\\Nuvix\\Example Suite\\1.0\\Messaging";
constexpr ULONGLONG kPatienceMs = 30'000;
constexpr DWORD kIdleMs = 20;
} // namespace

Engine::Engine()
{
    if (m_system && m_system->Init(L"Sketch"))
    {
        m_core = m_system->CreateCore(INIGetInstallDir(), nullptr, INIGetLangRelDir(), L"NvxMessagingRes.dll",
                                      kRegistryPath, nullptr, nullptr);
    }
}

Engine::~Engine()
{
    if (m_system)
        m_system->Release(false);
}

bool RunUntil(const std::function<bool()>& condition)
{
    const ULONGLONG deadline = GetTickCount64() + kPatienceMs;
    // The condition is tested before the deadline, so one that comes true during the last wait
    // still counts.
    while (!condition())
    {
        if (GetTickCount64() > deadline)
            return false;
        // Wakes at once for new input and otherwise after 20 ms, since a condition that another
        // thread fulfils posts no message here.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kIdleMs, QS_ALLINPUT);
        for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);)
            DispatchMessageW(&message);
    }
    return true;
}
