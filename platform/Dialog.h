#pragma once

#include "platform/Window.h"

#include <atomic>
#include <optional>

// A dialog from a template of a resource module, modal or modeless. It does not show itself: the template or the
// derived class does. An object runs once, on one thread, which need not be the parent's.
class Dialog : public Window
{
public:
    static constexpr int kFailed = -1;

    // Disables the parent and, if that is this thread's, its top-level window, and runs a message loop until EndDialog.
    // The answer is EndDialog's, or kFailed when the window cannot be created, is destroyed by someone else, or WM_QUIT
    // arrives.
    virtual INT_PTR DoModal();

    // Creates the window without a loop. False without a template, and for a child template without a parent.
    bool Create();

    // Ends the modal loop once the running handlers have returned. A modeless dialog is hidden.
    void EndDialog(int result) noexcept;

    // EndDialog for any thread, at any time, also before DoModal. It only posts the request, and dialogs that this
    // one has opened are cancelled too. The caller sees to it that the object outlives the call.
    void PostEndDialog(int result) noexcept;

    // Replaces the template for the creation to come. It must stay valid until then.
    void SetTemplate(const DLGTEMPLATE* dialogTemplate) noexcept { m_template = dialogTemplate; }

    HMODULE ResourceModule() const noexcept { return m_module; }
    HWND ParentWindow() const noexcept { return m_parent; }

    bool PreTranslateMessage(MSG& message) override;

protected:
    Dialog(UINT templateId, HMODULE resourceModule, HWND parent) noexcept;

    bool IsModal() const noexcept { return m_modal; }
    bool HasEnded() const noexcept { return m_result.has_value(); }
    bool IsChildWindow() const noexcept;

    // The first call that the object gets; the place to create controls. True leaves the focus to the system.
    virtual bool OnInitDialog() { return true; }

    // Enter does nothing. Escape cancels a top-level dialog.
    virtual void OnOK() {}
    virtual void OnCancel();

    // The loop is over, and the window is about to be hidden.
    virtual void OnModalLoopEnded() {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void RunModalLoop() noexcept;
    void EndWithOwnedDialogs(int result) noexcept;

    HMODULE m_module;
    HWND m_parent;
    const DLGTEMPLATE* m_template;
    bool m_modal = false;
    std::optional<int> m_result;
    std::atomic<int> m_postedResult = 0;
    std::atomic<bool> m_endPosted = false;
};
