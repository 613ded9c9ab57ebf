#pragma once

#include <windows.h>

#include <oaidl.h>

struct IWebBrowser2;

// What a page, and the engine, may ask of the window that shows the page. All of it stays callable, and does nothing,
// after the window has been destroyed.
struct IVKAHTMLDialog
{
    virtual HWND GetHwnd() const = 0;

    // Ends a modal dialog with the result once the running command has returned, and hides a modeless one.
    virtual void CloseWindow(int result) = 0;

    // Calls a function of the page's script with one argument, or with none when that is null. The result may be
    // null too. The answer is that of the lookup or the call, and S_OK while there is no document.
    virtual HRESULT CallScript(const wchar_t* function, const VARIANT* argument, VARIANT* result) = 0;

    // What CallPageScript answers for a name that is not of a function of the page's own script.
    static constexpr HRESULT kNotOwnFunction = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x0201);

    // As CallScript, for a function whose name a page command gave: only one that the page's own script defines is
    // called, never one of the browser's or of the script engine's: one whose source the script engine shows.
    virtual HRESULT CallPageScript(const wchar_t* function, const VARIANT* argument, VARIANT* result) = 0;

    // While a frame is set, CallScript runs in that frame's document. Null goes back to the main document.
    virtual void SetScriptFrame(IWebBrowser2* /*frame*/) {}

    // Lets the user drag the window, if the primary mouse button is down. Returns when the drag is over.
    virtual void StartMoveWindow() {}

protected:
    ~IVKAHTMLDialog() = default;
};
