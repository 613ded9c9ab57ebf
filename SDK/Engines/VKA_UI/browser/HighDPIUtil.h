#pragma once

#include <windows.h>

// The DPI functions of Shcore.dll, which older systems lack. The library is loaded at first use. Any thread may call.
class CVKAHighDPIUtil
{
public:
    static constexpr int kAwarenessUnknown = -1;
    static constexpr int kUnaware = 0;
    static constexpr int kSystemAware = 1;
    static constexpr int kPerMonitorAware = 2;

    CVKAHighDPIUtil() = delete;

    // A load that failed is not tried again before Uninitialize, which also frees the library.
    static bool Initialize() noexcept;
    static void Uninitialize() noexcept;

    // The effective DPI of a monitor, and of the one nearest to a window or point. E_FAIL without the library.
    static HRESULT GetDpiForMonitor(HMONITOR monitor, UINT& x, UINT& y) noexcept;
    static HRESULT GetWindowDpi(HWND window, UINT& x, UINT& y) noexcept;
    static HRESULT GetPointDpi(POINT point, UINT& x, UINT& y) noexcept;

    static int GetProcessDpiAwareness() noexcept;
    static bool IsPerMonitorAware() noexcept { return GetProcessDpiAwareness() == kPerMonitorAware; }

    // A process can choose only once.
    static bool SetSystemDpiAware() noexcept;
    static bool SetPerMonitorDpiAware() noexcept;

    // The library's own functions, which do nothing and answer S_OK without it.
    static HRESULT SetProcessDpiAwareness(int awareness) noexcept;
    static HRESULT GetProcessDpiAwareness(HANDLE process, int& awareness) noexcept;
};
