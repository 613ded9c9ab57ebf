#include "platform/Dialog.h"

namespace
{
constexpr UINT kEndPostedMessage = WM_APP;

const DLGTEMPLATE* FindTemplate(HMODULE module, UINT id) noexcept
{
    const HRSRC resource = module ? FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG) : nullptr;
    return resource ? static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(module, resource))) : nullptr;
}

// Disables a window for a scope, unless someone else already has.
class DisabledWindow
{
public:
    explicit DisabledWindow(HWND window) noexcept
        : m_window(window && window != GetDesktopWindow() && IsWindowEnabled(window) ? window : nullptr)
    {
        if (m_window)
            EnableWindow(m_window, FALSE);
    }
    DisabledWindow(const DisabledWindow&) = delete;
    DisabledWindow& operator=(const DisabledWindow&) = delete;
    ~DisabledWindow()
    {
        if (m_window)
            EnableWindow(m_window, TRUE);
    }

private:
    HWND m_window;
};

// A dialog on a thread of its own leaves the other threads' main windows alone.
HWND MainWindowAround(HWND window) noexcept
{
    const HWND root = GetAncestor(window, GA_ROOT);
    return GetWindowThreadProcessId(root, nullptr) == GetCurrentThreadId() ? root : nullptr;
}

void Hide(HWND window) noexcept
{
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
}
} // namespace

Dialog::Dialog(UINT templateId, HMODULE resourceModule, HWND parent) noexcept
    : m_module(resourceModule), m_parent(parent), m_template(FindTemplate(resourceModule, templateId))
{
}

INT_PTR Dialog::DoModal()
{
    const auto alive = KeepAlive();
    m_modal = true;
    {
        // Both are enabled again while the dialog still exists, or Windows would activate some other program.
        const DisabledWindow parent(m_parent);
        const DisabledWindow mainWindow(MainWindowAround(m_parent));
        if (Create())
            RunModalLoop();
        if (Handle())
        {
            OnModalLoopEnded();
            Hide(Handle());
        }
    }
    if (m_parent && Handle() && GetActiveWindow() == Handle())
        SetActiveWindow(GetAncestor(m_parent, GA_ROOT));
    DestroyWindow();
    return m_result.value_or(kFailed);
}

bool Dialog::Create()
{
    if (!m_template || Handle())
        return false;

    const auto alive = KeepAlive();
    const HWND window =
        CreateDialogIndirectParamW(m_module, m_template, m_parent, DialogProc, reinterpret_cast<LPARAM>(this));
    if (window && !Handle())
        ::DestroyWindow(window);
    return Handle() != nullptr;
}

void Dialog::RunModalLoop() noexcept
{
    while (Handle() && !m_result)
    {
        MSG message{};
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0)
            PostQuitMessage(static_cast<int>(message.wParam)); // It is meant for the loops around this one too.
        if (got <= 0)
            return;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void Dialog::EndDialog(int result) noexcept
{
    m_result = result;
    if (!Handle())
        return;
    if (m_modal)
        PostMessageW(Handle(), WM_NULL, 0, 0); // After a sent message, the loop would go on waiting.
    else
        Hide(Handle());
}

void Dialog::PostEndDialog(int result) noexcept
{
    // The flag comes first: a window that is made after the look at the handle finds it set.
    m_postedResult = result;
    m_endPosted = true;
    if (const HWND window = Handle())
        PostMessageW(window, kEndPostedMessage, 0, 0);
}

// The loop of an owned dialog runs inside this one's, which cannot end before it.
void Dialog::EndWithOwnedDialogs(int result) noexcept
{
    EndDialog(result);
    const WNDENUMPROC cancelOwned = [](HWND window, LPARAM owner) -> BOOL {
        auto* dialog = dynamic_cast<Dialog*>(FromHandle(window));
        if (dialog && GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(owner))
            dialog->EndWithOwnedDialogs(IDCANCEL);
        return TRUE;
    };
    EnumThreadWindows(GetCurrentThreadId(), cancelOwned, reinterpret_cast<LPARAM>(Handle()));
}

bool Dialog::IsChildWindow() const noexcept { return GetWindowLongW(Handle(), GWL_STYLE) & WS_CHILD; }

bool Dialog::PreTranslateMessage(MSG& message)
{
    if (message.message != WM_KEYDOWN || message.wParam != VK_ESCAPE || IsChildWindow())
        return false;
    OnCancel();
    return true;
}

void Dialog::OnCancel()
{
    if (!IsChildWindow())
        EndDialog(IDCANCEL);
}

LRESULT Dialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kEndPostedMessage && m_endPosted)
        EndWithOwnedDialogs(m_postedResult);
    else if (message == WM_COMMAND && LOWORD(wParam) == IDOK)
        OnOK();
    else if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL)
        OnCancel();
    else
    {
        if (message == WM_DESTROY && m_modal)
            PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
        return Window::WindowProc(message, wParam, lParam);
    }
    return 0;
}

INT_PTR Dialog::DialogProc(HWND window, UINT message, WPARAM, LPARAM lParam) noexcept
{
    if (message != WM_INITDIALOG)
        return FALSE;

    auto* self = reinterpret_cast<Dialog*>(lParam);
    try
    {
        if (!self->Attach(window))
            return FALSE;
        if (!self->m_endPosted)
            return self->OnInitDialog();
        self->EndDialog(self->m_postedResult);
    }
    catch (...)
    {
        self->OnException();
        self->EndDialog(kFailed);
    }
    return FALSE;
}
