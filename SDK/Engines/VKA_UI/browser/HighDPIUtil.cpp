#include "VKA_UI/browser/HighDPIUtil.h"

#include "platform/Handle.h"

#include <mutex>

namespace
{
constexpr int kEffectiveDpi = 0;

// The module has no owner object, because a library must not be freed while this one unloads.
struct Shcore
{
    bool initialized = false;
    HMODULE module = nullptr;
    HRESULT(WINAPI* getDpiForMonitor)(HMONITOR, int, UINT*, UINT*) = nullptr;
    HRESULT(WINAPI* getAwareness)(HANDLE, int*) = nullptr;
    HRESULT(WINAPI* setAwareness)(int) = nullptr;
};

// A bubble's thread may be using the library while the host's thread shuts the engine down.
std::mutex g_mutex;
Shcore g_shcore;

Shcore Load() noexcept
{
    Shcore shcore{true, LoadLibraryExW(L"Shcore.DLL", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)};
    shcore.getDpiForMonitor = FindExport<decltype(shcore.getDpiForMonitor)>(shcore.module, "GetDpiForMonitor");
    shcore.getAwareness = FindExport<decltype(shcore.getAwareness)>(shcore.module, "GetProcessDpiAwareness");
    shcore.setAwareness = FindExport<decltype(shcore.setAwareness)>(shcore.module, "SetProcessDpiAwareness");
    return shcore;
}

// Makes the call only when all three functions are there.
template <typename Call>
HRESULT WithShcore(Call call, HRESULT otherwise = E_FAIL) noexcept
{
    const std::scoped_lock lock(g_mutex);
    if (!g_shcore.initialized)
        g_shcore = Load();
    return g_shcore.getDpiForMonitor && g_shcore.getAwareness && g_shcore.setAwareness ? call(g_shcore) : otherwise;
}

bool SetAwareness(int awareness) noexcept
{
    return WithShcore([&](const Shcore& shcore) { return shcore.setAwareness(awareness); }) == S_OK;
}
} // namespace

bool CVKAHighDPIUtil::Initialize() noexcept
{
    WithShcore([](const Shcore&) { return S_OK; });
    return true;
}

void CVKAHighDPIUtil::Uninitialize() noexcept
{
    const std::scoped_lock lock(g_mutex);
    if (const HMODULE module = std::exchange(g_shcore, {}).module)
        FreeLibrary(module);
}

HRESULT CVKAHighDPIUtil::GetDpiForMonitor(HMONITOR monitor, UINT& x, UINT& y) noexcept
{
    return WithShcore([&](const Shcore& shcore) { return shcore.getDpiForMonitor(monitor, kEffectiveDpi, &x, &y); });
}

HRESULT CVKAHighDPIUtil::GetWindowDpi(HWND window, UINT& x, UINT& y) noexcept
{
    return GetDpiForMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), x, y);
}

HRESULT CVKAHighDPIUtil::GetPointDpi(POINT point, UINT& x, UINT& y) noexcept
{
    return GetDpiForMonitor(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), x, y);
}

int CVKAHighDPIUtil::GetProcessDpiAwareness() noexcept
{
    int awareness = kAwarenessUnknown;
    GetProcessDpiAwareness(nullptr, awareness);
    return awareness;
}

HRESULT CVKAHighDPIUtil::GetProcessDpiAwareness(HANDLE process, int& awareness) noexcept
{
    return WithShcore([&](const Shcore& shcore) { return shcore.getAwareness(process, &awareness); }, S_OK);
}

HRESULT CVKAHighDPIUtil::SetProcessDpiAwareness(int awareness) noexcept
{
    return WithShcore([&](const Shcore& shcore) { return shcore.setAwareness(awareness); }, S_OK);
}

bool CVKAHighDPIUtil::SetSystemDpiAware() noexcept { return SetAwareness(kSystemAware); }

bool CVKAHighDPIUtil::SetPerMonitorDpiAware() noexcept { return SetAwareness(kPerMonitorAware); }
