#pragma once

#include "CString.h"
#include "platform/Com.h"
#include "platform/Window.h"

#include <exdisp.h>

#include <memory>

class CCustomControlSite;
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

    // The engine may send the window, or a frame of it, to a file even when a web page is there now. Navigate
    // expects its own address; a frame's is announced with ExpectFile before it is set. The last one counts.
    HRESULT Navigate(const wchar_t* url);
    void ExpectFile(const CString& url);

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

    void NewWindow(const CString& url);
    bool IsExpected(const CString& url);
    bool IsEscapeToFile(const CString& frameUrl, const CString& url);
    void TrackOrigin(const CString& url);
    void RenewWaitCursor();
    void EnableBrowser(bool enable) noexcept;

    CVKAHTMLDialog* m_owner = nullptr;
    ComPtr<IDispatch> m_external;
    ComPtr<CCustomControlSite> m_site;
    ComPtr<Events> m_events;
    bool m_oleInitialized = false;

    bool m_shownOtherPage = false;
    CString m_expectedFile;
    bool m_expectsTravel = false;
    std::unique_ptr<WVKAWaitCursor> m_waitCursor;
    bool m_urlNavigation = false;
    HWND m_focusWindow = nullptr;
};
