#pragma once

#include "CString.h"
#include "platform/Com.h"
#include "platform/Window.h"
#include "VKA_UI/browser/NavigationGate.h"

#include <exdisp.h>

#include <memory>

class CCustomControlSite;
struct IHTMLFrameBase;
class CVKAHTMLDialog;
class WVKAWaitCursor;

// The child window that hosts the system's WebBrowser control and passes its events to the dialog that owns it.
// Without a control, before Create and after the window is destroyed, every operation does nothing.
class CHtmlCtrl : public Window
{
public:
    CHtmlCtrl();
    ~CHtmlCtrl() override;

    bool Create(CVKAHTMLDialog& owner, const RECT& rect, UINT id);

    // What page script sees as window.external. The browser may hold on to it after this window is gone.
    void SetExternalDispatch(IDispatch* external) noexcept { m_external = external; }
    IDispatch* GetExternalDispatch() const noexcept { return m_external; }

    ComPtr<IWebBrowser2> GetBrowser() const noexcept;

    // Whether a frame that an event names is the main window.
    bool IsTopFrame(IUnknown* frame) const noexcept;

    // The engine may send the window, or a frame of it, anywhere, even when a web page is there now. Navigate expects
    // its own address; a frame element's is announced with ExpectFrame before its source is set, and forgotten when
    // that fails. The last one counts. See NavigationGate.
    HRESULT Navigate(const wchar_t* url);
    void ExpectFrame(IHTMLFrameBase* frame, const CString& url);
    void ForgetExpected() noexcept { m_gate.ForgetExpected(); }

    // The travel may go back to one of the engine's pages, also from a web page.
    void GoBack();
    void GoForward();
    void SetZoom(int percent);
    void Focus() noexcept;

    // S_FALSE lets the browser show its menu, S_OK shows none.
    HRESULT OnShowContextMenu(IDispatch* element);
    HRESULT OnGetOptionKeyPath(LPOLESTR* key);

    bool PreTranslateMessage(MSG& message) override;

private:
    class Events;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    void CloseControl() noexcept;

    bool BeforeNavigate2(IWebBrowser2* frame, const CString& url);
    void NavigateComplete2(IWebBrowser2* frame, const CString& url);
    void DocumentComplete(IWebBrowser2* frame, const CString& url);
    void OnProgressChange(long progress, long maximum);

    void NewWindow(long flags, const CString& url);
    void Travel(HRESULT (STDMETHODCALLTYPE IWebBrowser2::*travel)());
    void RenewWaitCursor();
    void EnableBrowser(bool enable) noexcept;

    CVKAHTMLDialog* m_owner = nullptr;
    ComPtr<IDispatch> m_external;
    ComPtr<CCustomControlSite> m_site;
    ComPtr<Events> m_events;
    bool m_oleInitialized = false;

    NavigationGate m_gate;
    std::unique_ptr<WVKAWaitCursor> m_waitCursor;
    bool m_urlNavigation = false;
    HWND m_focusWindow = nullptr;
};
