#include "platform/Window.h"

#include "platform/Handle.h"

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace
{
constexpr UINT_PTR kSubclassId = 0;
constexpr wchar_t kObjectProperty[] = L"NvxConfig.Window";

bool IsChild(HWND window) noexcept { return GetWindowLongW(window, GWL_STYLE) & WS_CHILD; }

// The start of a span that is centred in one range and then pushed into another, if it fits.
int Centered(int length, int start, int end, int lowest, int highest) noexcept
{
    return std::max(lowest, std::min((start + end - length) / 2, highest - length));
}
} // namespace

// A modeless window lives in its host's message loop, which knows nothing of PreTranslateMessage. One hook serves all
// the windows of a thread, and goes with the last of them.
class Window::KeyHook
{
public:
    static std::shared_ptr<KeyHook> ForThisThread()
    {
        static std::mutex mutex;
        static std::map<DWORD, std::weak_ptr<KeyHook>> hooks;

        const std::scoped_lock lock(mutex);
        std::erase_if(hooks, [](const auto& entry) { return entry.second.expired(); });
        std::weak_ptr<KeyHook>& entry = hooks[GetCurrentThreadId()];
        std::shared_ptr<KeyHook> hook = entry.lock();
        if (!hook)
            entry = hook = std::make_shared<KeyHook>();
        return hook;
    }

private:
    static LRESULT CALLBACK OnGetMessage(int code, WPARAM removal, LPARAM data) noexcept
    {
        auto& message = *reinterpret_cast<MSG*>(data);
        if (code == HC_ACTION && (removal & PM_REMOVE) && message.message >= WM_KEYFIRST &&
            message.message <= WM_KEYLAST && OfferToAncestors(message))
            message.message = WM_NULL;
        return CallNextHookEx(nullptr, code, removal, data);
    }

    static bool OfferToAncestors(MSG& message) noexcept
    {
        for (HWND window = message.hwnd; window; window = IsChild(window) ? GetParent(window) : nullptr)
        {
            Window* object = FromHandle(window);
            if (!object)
                continue;

            const auto alive = object->KeepAlive();
            try
            {
                if (object->PreTranslateMessage(message))
                    return true;
            }
            catch (...)
            {
                object->OnException();
            }
        }
        return false;
    }

    Unique<HHOOK, UnhookWindowsHookEx> m_hook{
        SetWindowsHookExW(WH_GETMESSAGE, OnGetMessage, nullptr, GetCurrentThreadId())};
};

Window::~Window()
{
    if (const HWND window = Detach())
        ::DestroyWindow(window);
}

void Window::DestroyWindow() noexcept
{
    if (const HWND window = m_window)
        ::DestroyWindow(window);
}

void Window::CenterWindow() noexcept
{
    const HWND window = m_window;
    if (!window)
        return;

    RECT bounds{};
    RECT around{};
    if (IsChild(window))
    {
        GetClientRect(GetParent(window), &bounds);
        around = bounds;
    }
    else
    {
        const HWND owner = GetWindow(window, GW_OWNER);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(owner ? owner : window, MONITOR_DEFAULTTOPRIMARY), &monitor);
        bounds = around = monitor.rcWork;
        if (owner && IsWindowVisible(owner) && !IsIconic(owner))
            GetWindowRect(owner, &around);
    }

    const RECT rect = WindowRect();
    SetWindowPos(window, nullptr, Centered(Width(rect), around.left, around.right, bounds.left, bounds.right),
                 Centered(Height(rect), around.top, around.bottom, bounds.top, bounds.bottom), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::ModifyStyle(DWORD remove, DWORD add) noexcept
{
    const auto style = static_cast<DWORD>(GetWindowLongW(m_window, GWL_STYLE));
    SetWindowLongW(m_window, GWL_STYLE, static_cast<LONG>((style & ~remove) | add));
}

RECT Window::ClientRect() const noexcept
{
    RECT rect{};
    GetClientRect(m_window, &rect);
    return rect;
}

RECT Window::WindowRect() const noexcept
{
    RECT rect{};
    GetWindowRect(m_window, &rect);
    return rect;
}

Window* Window::FromHandle(HWND window) noexcept
{
    if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId())
        return nullptr;
    return static_cast<Window*>(GetPropW(window, kObjectProperty));
}

bool Window::PreTranslateMessage(MSG&) { return false; }

bool Window::Attach(HWND window)
{
    auto hook = KeyHook::ForThisThread();
    if (!window || !SetWindowSubclass(window, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this)))
        return false;
    SetPropW(window, kObjectProperty, this);
    m_keyHook = std::move(hook);
    m_window = window;
    return true;
}

HWND Window::Detach() noexcept
{
    const HWND window = m_window.exchange(nullptr);
    if (window)
    {
        RemovePropW(window, kObjectProperty);
        RemoveWindowSubclass(window, SubclassProc, kSubclassId);
    }
    m_keyHook.reset();
    return window;
}

LRESULT Window::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER)
    {
        OnTimer(wParam);
        return 0;
    }
    if (message == WM_DESTROY)
        OnDestroy();

    const HWND window = m_window;
    return window ? DefSubclassProc(window, message, wParam, lParam) : 0;
}

LRESULT Window::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) noexcept
{
    auto* self = reinterpret_cast<Window*>(data);
    const auto alive = self->KeepAlive();
    if (message == WM_NCDESTROY)
    {
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        self->Detach();
        return result;
    }

    try
    {
        return self->WindowProc(message, wParam, lParam);
    }
    catch (...)
    {
        self->OnException();
        return 0;
    }
}

void DeliverSentMessagesUntil(const std::function<bool()>& done, ULONGLONG milliseconds)
{
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    while (!done() && GetTickCount64() < deadline)
    {
        MSG message;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_SENDMESSAGE);
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}
