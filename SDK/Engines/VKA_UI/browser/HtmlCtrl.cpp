#include "VKA_UI/browser/HtmlCtrl.h"

#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/MaskSecrets.h"
#include "nvxvka/base/System.h"
#include "platform/Dispatch.h"
#include "platform/Handle.h"
#include "platform/Text.h"
#include "VKA_UI/browser/CustomControlSite.h"
#include "VKA_UI/browser/Html.h"
#include "VKA_UI/browser/HTMLDialog.h"

#include <exdispid.h>
#include <shlwapi.h>

namespace
{
bool IsTextField(IHTMLElement* element)
{
    const CString tag = Html::TagName(element);
    if (!StartsWithNoCase(tag, L"INPUT"))
        return StartsWithNoCase(tag, L"TEXTAREA");

    const CString type = Html::Attribute(element, L"type");
    return StartsWithNoCase(type, L"text") || StartsWithNoCase(type, L"file") || StartsWithNoCase(type, L"password");
}

// Refresh, open, print, new window and open location.
bool IsBrowserShortcut(WPARAM key) noexcept
{
    return key == VK_F5 || (GetKeyState(VK_CONTROL) < 0 && (key == 'O' || key == 'P' || key == 'N' || key == 'L'));
}
} // namespace

// The sink of the control's events, which the control may keep for longer than the view lives.
class CHtmlCtrl::Events final : public Dispatch
{
public:
    explicit Events(CHtmlCtrl& view) noexcept : m_view(&view) {}

    void ForgetView() noexcept { m_view = nullptr; }
    bool IsRunning() const noexcept { return m_depth > 0; }

private:
    std::span<const Method> Methods() const override
    {
        static constexpr Method methods[] = {
            Bind<&Events::BeforeNavigate2>(L"BeforeNavigate2", DISPID_BEFORENAVIGATE2),
            Bind<&Events::NavigateComplete2>(L"NavigateComplete2", DISPID_NAVIGATECOMPLETE2),
            Bind<&Events::DocumentComplete>(L"DocumentComplete", DISPID_DOCUMENTCOMPLETE),
            Bind<&Events::ProgressChange>(L"ProgressChange", DISPID_PROGRESSCHANGE),
            Bind<&Events::CommandStateChange>(L"CommandStateChange", DISPID_COMMANDSTATECHANGE),
            Bind<&Events::TitleChange>(L"TitleChange", DISPID_TITLECHANGE),
            Bind<&Events::SetSecureLockIcon>(L"SetSecureLockIcon", DISPID_SETSECURELOCKICON),
            Bind<&Events::NewWindow2>(L"NewWindow2", DISPID_NEWWINDOW2),
            Bind<&Events::NewWindow3>(L"NewWindow3", DISPID_NEWWINDOW3),
        };
        return methods;
    }

    void* FindInterface(REFIID id) noexcept override
    {
        return Dispatch::FindInterface(id == DIID_DWebBrowserEvents2 ? IID_IDispatch : id);
    }

    void OnException() noexcept override { LogException(); }

    template <typename Handler>
    void Deliver(Handler handler)
    {
        if (!m_view)
            return;
        const auto alive = m_view->m_owner->KeepAlive();
        ++m_depth;
        const ScopeExit leave([&] { --m_depth; });
        handler(*m_view);
    }

    void BeforeNavigate2(IUnknown* frame, const CString& url, const VARIANT& /*flags*/, const VARIANT& /*target*/,
                         const VARIANT& /*postData*/, const VARIANT& /*headers*/, VARIANT_BOOL* cancel)
    {
        Deliver([&](CHtmlCtrl& view) {
            // A command that throws is no reason to let the browser open its URL.
            const bool cancelled =
                Guarded(true, [&] { return view.BeforeNavigate2(QueryAs<IWebBrowser2>(frame), url); });
            if (cancel)
                *cancel = cancelled ? VARIANT_TRUE : VARIANT_FALSE;
        });
    }

    // No new window opens, whatever the view's state: script in it would outlive the page that opened it.
    void NewWindow2(const VARIANT& /*window*/, VARIANT_BOOL* cancel) { NewWindow3({}, cancel, 0, {}, {}); }

    void NewWindow3(const VARIANT& /*window*/, VARIANT_BOOL* cancel, long flags, const CString& /*context*/,
                    const CString& url)
    {
        if (cancel)
            *cancel = VARIANT_TRUE;
        Deliver([&](CHtmlCtrl& view) { view.NewWindow(flags, url); });
    }

    void NavigateComplete2(IUnknown* frame, const CString& url)
    {
        Deliver([&](CHtmlCtrl& view) { view.NavigateComplete2(QueryAs<IWebBrowser2>(frame), url); });
    }

    void DocumentComplete(IUnknown* frame, const CString& url)
    {
        Deliver([&](CHtmlCtrl& view) { view.DocumentComplete(QueryAs<IWebBrowser2>(frame), url); });
    }

    void ProgressChange(long progress, long maximum)
    {
        Deliver([&](CHtmlCtrl& view) { view.OnProgressChange(progress, maximum); });
    }

    void CommandStateChange(long command, bool enabled)
    {
        Deliver([&](CHtmlCtrl& view) { view.m_owner->OnCommandStateChange(command, enabled); });
    }

    void TitleChange(const CString& title)
    {
        Deliver([&](CHtmlCtrl& view) { view.m_owner->OnTitleChange(title); });
    }

    void SetSecureLockIcon(long level)
    {
        Deliver([&](CHtmlCtrl& view) { view.m_owner->OnSetSecureLockIcon(level); });
    }

    CHtmlCtrl* m_view;
    int m_depth = 0;
};

CHtmlCtrl::CHtmlCtrl()
    : m_gate([this](std::wstring_view location) { return m_owner && m_owner->IsEnginePage(location); })
{
}

CHtmlCtrl::~CHtmlCtrl() { CloseControl(); }

bool CHtmlCtrl::Create(CVKAHTMLDialog& owner, const RECT& rect, UINT id)
{
    m_owner = &owner;
    const HWND window = CreateWindowExW(0, L"Static", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | SS_NOTIFY,
                                        rect.left, rect.top, Width(rect), Height(rect), owner.Handle(),
                                        reinterpret_cast<HMENU>(UINT_PTR{id}), nullptr, nullptr);
    if (!Attach(window))
        return false;

    // With COM alone, a page's text fields would have no clipboard.
    m_oleInitialized = SUCCEEDED(OleInitialize(nullptr));
    m_events = MakeComObject<Events>(*this);
    m_site = MakeComObject<CCustomControlSite>(*this);
    if (SUCCEEDED(m_site->Open(CLSID_WebBrowser, window, DIID_DWebBrowserEvents2, m_events)) && GetBrowser())
        return true;

    DestroyWindow();
    return false;
}

void CHtmlCtrl::OnDestroy() { CloseControl(); }

void CHtmlCtrl::CloseControl() noexcept
{
    const ComPtr<Events> events = std::move(m_events);
    if (events)
        events->ForgetView();
    if (const ComPtr<CCustomControlSite> site = std::move(m_site))
    {
        // A control that is inside one of its events still uses itself when the event returns. Nothing of ours runs
        // after that, so the apartment is given the last reference to the closed control.
        if (events->IsRunning() && site->Control())
            CoLockObjectExternal(site->Control(), TRUE, FALSE);
        site->ForgetView();
        site->Close();
    }
    m_waitCursor.reset();
    m_gate.ForgetExpected();
    if (std::exchange(m_oleInitialized, false))
        OleUninitialize();
}

ComPtr<IWebBrowser2> CHtmlCtrl::GetBrowser() const noexcept
{
    return QueryAs<IWebBrowser2>(m_site ? m_site->Control() : nullptr);
}

bool CHtmlCtrl::IsTopFrame(IUnknown* frame) const noexcept
{
    return frame && QueryAs<IUnknown>(frame).Get() == QueryAs<IUnknown>(GetBrowser()).Get();
}

HRESULT CHtmlCtrl::Navigate(const wchar_t* url)
{
    const auto browser = GetBrowser();
    if (!browser)
        return E_UNEXPECTED;

    m_gate.EndTravel();
    m_gate.Expect(browser, Html::Resolved(Html::LocationOf(browser), OrEmpty(url)));
    Variant target{std::wstring_view(OrEmpty(url))};
    Variant none;
    const HRESULT result = browser->Navigate2(&target, &none, &none, &none, &none);
    if (FAILED(result))
        m_gate.ForgetExpected();
    return result;
}

// A frame's source is resolved against the document that holds the frame element, which is the main one.
void CHtmlCtrl::ExpectFrame(IHTMLFrameBase* frame, const CString& url)
{
    m_gate.Expect(Html::BrowserOf(frame), Html::Resolved(Html::LocationOf(GetBrowser()), url));
}

void CHtmlCtrl::Travel(HRESULT (STDMETHODCALLTYPE IWebBrowser2::*travel)())
{
    const auto browser = GetBrowser();
    if (!browser)
        return;
    m_gate.BeginTravel();
    if (FAILED((browser.Get()->*travel)()))
        m_gate.EndTravel();
}

void CHtmlCtrl::GoBack() { Travel(&IWebBrowser2::GoBack); }

void CHtmlCtrl::GoForward() { Travel(&IWebBrowser2::GoForward); }

void CHtmlCtrl::SetZoom(int percent)
{
    Variant zoom(percent);
    if (const auto browser = GetBrowser())
        browser->ExecWB(OLECMDID_OPTICAL_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &zoom, nullptr);
}

void CHtmlCtrl::Focus() noexcept
{
    if (const HWND window = m_site ? m_site->ControlWindow() : nullptr)
        SetFocus(window);
}

void CHtmlCtrl::EnableBrowser(bool enable) noexcept
{
    if (const HWND window = m_site ? m_site->ControlWindow() : nullptr)
        EnableWindow(window, enable);
}

HRESULT CHtmlCtrl::OnShowContextMenu(IDispatch* element)
{
    return IsTextField(QueryAs<IHTMLElement>(element)) || (m_owner && m_owner->IsContextMenuEnabled()) ? S_FALSE : S_OK;
}

HRESULT CHtmlCtrl::OnGetOptionKeyPath(LPOLESTR* key) { return m_owner ? m_owner->GetOptionKeyPath(key) : E_NOTIMPL; }

bool CHtmlCtrl::PreTranslateMessage(MSG& message)
{
    const ComPtr<CCustomControlSite> site = m_site;
    if (!site)
        return false;

    const auto alive = m_owner->KeepAlive();
    if (m_owner->PreTranslateMessage(message))
        return true;
    return (message.message == WM_KEYDOWN && IsBrowserShortcut(message.wParam)) || site->OfferKey(message);
}

LRESULT CHtmlCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_RBUTTONDOWN || message == WM_CONTEXTMENU)
        return 0;
    if (message == WM_SIZE && m_site)
        m_site->FitToHost();
    return Window::WindowProc(message, wParam, lParam);
}

void CHtmlCtrl::RenewWaitCursor()
{
    if (!m_urlNavigation)
        return;

    // The old one goes first, or the new one would take the wait cursor for the one to put back.
    m_waitCursor.reset();
    m_waitCursor = std::make_unique<WVKAWaitCursor>();
}

bool CHtmlCtrl::BeforeNavigate2(IWebBrowser2* frame, const CString& url)
{
    BrowserNavigation navigation{frame, url, Html::LocationOf(frame)};
    const NavigationGate::Verdict verdict = m_gate.Judge({frame, IsTopFrame(frame), navigation.frameUrl, url});
    if (!verdict.go)
    {
        Log(LogLevel::Normal, L"OnBeforeNavigate2 - refused, %s: %s", verdict.refusal, MaskSecrets(url));
        return true;
    }

    m_urlNavigation = PathIsURLW(url);
    RenewWaitCursor();
    navigation.fromLocalFile = verdict.fromEnginePage;
    const bool cancel = m_owner->OnBeforeNavigate2(navigation);
    if (cancel)
    {
        m_urlNavigation = false;
        m_waitCursor.reset();
    }
    return cancel;
}

// A page's window may only be the one that the engine made for it. The address of a new one, which only the later
// event names, may still go to the default browser.
void CHtmlCtrl::NewWindow(long flags, const CString& url)
{
    const NavigationGate::Verdict verdict = NavigationGate::JudgeNewWindow(static_cast<DWORD>(flags), url);
    if (verdict.go && ShellOpen(Handle(), url, {}))
        Log(LogLevel::Normal, L"OnNewWindow - refused a new window, the default browser opens %s", MaskSecrets(url));
    else if (verdict.go)
        Log(LogLevel::Normal, L"OnNewWindow - refused a new window: %s", MaskSecrets(url));
    else
        Log(LogLevel::Normal, L"OnNewWindow - refused a new window, %s: %s", verdict.refusal, MaskSecrets(url));
}

// Trust does not come back once a frame of the window has shown a page that is not the engine's: its script may live
// on in a window that it opened, or in a navigation that it asked for and that starts after it has gone.
void CHtmlCtrl::NavigateComplete2(IWebBrowser2* frame, const CString& url)
{
    RenewWaitCursor();
    m_gate.Shown(url);
    m_owner->OnNavigateComplete2(frame, url);
}

void CHtmlCtrl::OnProgressChange(long progress, long maximum)
{
    // A maximum of 0 ends a load, also one that is stopped or cancelled and never completes a document.
    if (maximum == 0)
    {
        m_waitCursor.reset();
        EnableBrowser(true);
    }
    else
        RenewWaitCursor();

    m_focusWindow = GetFocus();
    if (maximum != 0 && progress == 0)
        EnableBrowser(false);
    m_owner->OnProgressChange(progress, maximum);
}

void CHtmlCtrl::DocumentComplete(IWebBrowser2* frame, const CString& url)
{
    m_waitCursor.reset();

    // First, since a disabled window cannot take the focus that the owner gives it.
    EnableBrowser(true);
    if (frame)
        m_owner->OnDocumentComplete(frame, url);
    if (Handle() && IsWindow(m_focusWindow))
        SetFocus(m_focusWindow);
}
