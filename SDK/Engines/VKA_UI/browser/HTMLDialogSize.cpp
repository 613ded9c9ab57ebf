// The dialog's size, its zoom, and the moment when it appears.
#include "VKA_UI/browser/HTMLDialog.h"

#include "nvxvka/base/Logger.h"
#include "VKA_UI/browser/HighDPIUtil.h"

#include <algorithm>
#include <cwchar>
#include <limits>

namespace
{
constexpr UINT kOnlySize = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;

enum class PageDimension
{
    Missing = 0,
    Malformed = 1,
    Applied = 2
};

// A page can name any number; this is the most that a window's size can be.
constexpr int kLargestSize = std::numeric_limits<short>::max();

int Scaled(int length, int dpi) noexcept { return MulDiv(length, dpi, USER_DEFAULT_SCREEN_DPI); }
} // namespace

SIZE CVKAHTMLDialog::ScaledSize() const noexcept
{
    return {std::min(Scaled(m_width, m_currentDpi.x), kLargestSize),
            std::min(Scaled(m_height, m_currentDpi.y), kLargestSize)};
}

bool CVKAHTMLDialog::AdjustWizardSize()
{
    const CString dimension = GetPageData(L"PageDimension");
    PageDimension outcome = dimension.IsEmpty() ? PageDimension::Missing : PageDimension::Malformed;
    if (int width = 0, height = 0; std::swscanf(dimension, L"%d,%d", &width, &height) == 2)
    {
        m_width = width;
        m_height = height;
        AdjustDialogSize();
        outcome = PageDimension::Applied;
    }
    Log(LogLevel::Normal, L"AdjustWizardSize - called : %d", static_cast<int>(outcome));
    return outcome == PageDimension::Applied;
}

void CVKAHTMLDialog::AdjustDialogSize(bool rescaleByDpi, int x, int y)
{
    if (!Handle())
        return;

    const auto alive = KeepAlive();
    const SIZE size = ScaledSize();
    m_browserRect = {0, 0, size.cx, size.cy};
    const SIZE outer = WindowSizeFor(m_browserRect);
    if (rescaleByDpi)
        SetWindowPos(Handle(), nullptr, x, y, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    else
    {
        // The change of size would show the window before it has its place.
        const bool initialized = std::exchange(m_initialized, m_initialized && m_everShown);
        SetWindowPos(Handle(), nullptr, 0, 0, outer.cx, outer.cy, kOnlySize);
        if (m_centerOnAdjust)
            CenterWindow();
        m_initialized = initialized;
    }

    m_adjusted = true;
    ShowForTheFirstTime();
    if (!rescaleByDpi)
        BringWindowToTop(Handle());
    if (m_reportsSize)
        ReportSize(outer.cx, outer.cy);
    Log(LogLevel::Detail, L"CVKAHTMLDialog::AdjustDialogSize  - called. bRescaleByDPI:%d, nNewX=%d, nNewY=%d",
        rescaleByDpi, x, y);
}

SIZE CVKAHTMLDialog::WindowSizeFor(RECT client) const noexcept
{
    AdjustWindowRectEx(&client, static_cast<DWORD>(GetWindowLongW(Handle(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(Handle(), GWL_EXSTYLE)));
    return {Width(client), Height(client)};
}

void CVKAHTMLDialog::ReportSize(int width, int height) const
{
    for (HWND window = ParentWindow(); window; window = GetParent(window))
        SendMessageW(window, kSizeChangedMessage, static_cast<WPARAM>(width), height);
}

void CVKAHTMLDialog::ApplyDpiSize()
{
    const auto alive = KeepAlive();
    const SIZE size = ScaledSize();
    SetWindowPos(Handle(), nullptr, 0, 0, size.cx, size.cy, kOnlySize);
    ShowForTheFirstTime();
}

void CVKAHTMLDialog::SetInitialized(bool initialized)
{
    m_initialized = initialized;
    if (m_adjusted)
        ShowForTheFirstTime();
}

// A change of size shows the window, but the size that it is given may be the one that it has.
void CVKAHTMLDialog::ShowForTheFirstTime()
{
    if (m_initialized && !m_everShown && !HasEnded())
        ShowWindow(Handle(), SW_SHOW);
}

void CVKAHTMLDialog::OnWindowPosChanging(WINDOWPOS& position)
{
    if (!m_initialized)
    {
        position.flags &= ~SWP_SHOWWINDOW;
        Log(LogLevel::Detail, L"OnWindowPosChanging - it is init time, hide dialog");
    }
    else if (position.flags & SWP_SHOWWINDOW)
        m_everShown = true;
}

void CVKAHTMLDialog::OnSize(UINT, int width, int height)
{
    if (m_browser.Handle())
    {
        m_browserRect = ClientRect();
        MoveWindow(m_browser.Handle(), 0, 0, Width(m_browserRect), Height(m_browserRect), TRUE);
    }
    if (m_initialized)
        ShowWindow(Handle(), SW_SHOW);
    Log(LogLevel::Detail, L"CVKAHTMLDialog::OnSize - called. cx: %d, cy: %d, show: %d", width, height, m_initialized);
}

bool CVKAHTMLDialog::UpdateMonitorDpi() noexcept
{
    UINT x = 0;
    UINT y = 0;
    if (!CVKAHighDPIUtil::IsPerMonitorAware() || FAILED(CVKAHighDPIUtil::GetWindowDpi(Handle(), x, y)))
        return false;

    const Dpi previous = std::exchange(m_currentDpi, {static_cast<int>(x), static_cast<int>(y)});
    return previous.x != m_currentDpi.x || previous.y != m_currentDpi.y;
}

void CVKAHTMLDialog::ApplyPageZoom()
{
    constexpr int kActualSizePercent = 100;
    m_browser.SetZoom(Scaled(kActualSizePercent, m_currentDpi.x));
}

void CVKAHTMLDialog::OnDpiChanged(Dpi dpi, const RECT& suggested)
{
    if (!CVKAHighDPIUtil::IsPerMonitorAware())
        return;
    m_currentDpi = dpi;
    ApplyPageZoom();
    AdjustDialogSize(true, suggested.left, suggested.top);
}

void CVKAHTMLDialog::StartMoveWindow()
{
    if (!Handle() || GetAsyncKeyState(GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) >= 0)
        return;

    // The move does not start while the browser has captured the mouse.
    const auto alive = KeepAlive();
    ReleaseCapture();
    SendMessageW(Handle(), WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
    if (UpdateMonitorDpi())
    {
        ApplyPageZoom();
        const RECT rect = WindowRect();
        AdjustDialogSize(true, rect.left, rect.top);
    }
}
