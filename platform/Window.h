#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>

// A window whose messages go to a C++ object. The library registers no window class of its own: its windows are of
// the system's classes and subclassed, so nothing is left behind that would point into an unloaded DLL.
//
// A window that may be let go of from inside one of its own calls must be owned by a std::shared_ptr. Every message
// then holds a reference of its own, and the object is deleted when the outermost call has returned.
class Window : public std::enable_shared_from_this<Window>
{
public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Destroys the window, should it still exist, without any further call of this object.
    virtual ~Window();

    // Null before the window is created and after it is destroyed. Any thread may ask.
    HWND Handle() const noexcept { return m_window; }

    // Does nothing without a window. The object stays usable, and its operations do nothing.
    void DestroyWindow() noexcept;

    // Keeps a shared object alive; null for one that is not shared.
    [[nodiscard]] std::shared_ptr<Window> KeepAlive() noexcept { return weak_from_this().lock(); }

    // Centres a top-level window on its visible owner, else on the work area, and a child window in its parent.
    void CenterWindow() noexcept;

    // Removes and adds style bits without telling the window to redraw its frame.
    void ModifyStyle(DWORD remove, DWORD add) noexcept;

    RECT ClientRect() const noexcept;
    RECT WindowRect() const noexcept;

    // The object behind one of this thread's windows, or null.
    static Window* FromHandle(HWND window) noexcept;

    // Sees the key messages for this window and its descendants before the message loop does, whoever runs that
    // loop. Answering true swallows the message.
    virtual bool PreTranslateMessage(MSG& message);

protected:
    Window() = default;

    bool Attach(HWND window);

    // An override passes on what it does not handle.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void OnTimer(UINT_PTR /*timer*/) {}

    // The window is about to go, by whoever's doing; its children still exist.
    virtual void OnDestroy() {}

    // Called while an exception that left a message handler is being handled. It goes no further.
    virtual void OnException() noexcept {}

private:
    class KeyHook;

    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR data) noexcept;
    HWND Detach() noexcept;

    std::atomic<HWND> m_window = nullptr;
    std::shared_ptr<KeyHook> m_keyHook;
};

// Waits, for so long at most, for other threads that may themselves be waiting for this one: what they send to its
// windows is delivered. Posted messages and input stay in the queue.
void DeliverSentMessagesUntil(const std::function<bool()>& done, ULONGLONG milliseconds);

constexpr int Width(const RECT& rect) noexcept { return rect.right - rect.left; }
constexpr int Height(const RECT& rect) noexcept { return rect.bottom - rect.top; }
