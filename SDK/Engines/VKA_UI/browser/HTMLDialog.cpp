// The dialog's life, and its part in the browser's events.
#include "VKA_UI/browser/HTMLDialog.h"

#include "nvxvka/base/DisableAutoDial.h"
#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/MaskSecrets.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/core/VKACoreMap.h"
#include "platform/Text.h"
#include "resources/Resource.h"
#include "VKA_UI/browser/BrowserSwitch.h"
#include "VKA_UI/browser/HighDPIUtil.h"
#include "VKA_UI/browser/Html.h"

#include <shlwapi.h>

#include <algorithm>

namespace
{
constexpr int kPageUrlSize = 1024;
constexpr WPARAM kSystemCommandMask = 0xFFF0;

// The log masks the passwords that it recognises. Where a URL speaks of one in some other way, as in "password2=",
// there is no telling how far the value runs, so all the rest is masked. An empty password gives no line.
void LogUrl(const wchar_t* format, const CString& url)
{
    constexpr std::wstring_view kWord = L"password";
    constexpr std::wstring_view kMask = L"***";

    std::wstring text = MaskSecrets(url).GetString();
    for (size_t at = FindNoCase(text, kWord); at != text.npos; at = FindNoCase(text, kWord, at + 1))
    {
        const size_t start = std::min(at + kWord.size() + 1, text.size());
        const std::wstring_view rest = std::wstring_view(text).substr(start);
        const std::wstring_view value = Trimmed(rest.substr(0, rest.find(L'&')), L"\"'");
        if (value.empty())
            return;
        if (value != kMask)
            text.replace(start, text.npos, kMask);
    }
    Log(LogLevel::Normal, format, text.c_str());
}
} // namespace

CVKAHTMLDialog::CVKAHTMLDialog(WVKACoreMap* coreMap, IVKA_UIService* core, UINT templateId, HMODULE resourceModule,
                               HWND parent)
    : Dialog(templateId, resourceModule, parent), m_coreMap(coreMap), m_core(core)
{
}

CVKAHTMLDialog::~CVKAHTMLDialog()
{
    // The page may have been part of the derived object.
    m_page = nullptr;
    DestroyWindow();
}

INT_PTR CVKAHTMLDialog::DoModal()
{
    Log(LogLevel::Detail, L" CVKAHTMLDialog::DoModal - started");
    const INT_PTR result = Dialog::DoModal();
    Log(LogLevel::Detail, L" CVKAHTMLDialog::DoModal - finished");
    return result;
}

void CVKAHTMLDialog::OnModalLoopEnded()
{
    Log(LogLevel::Detail, L" CVKAHTMLDialog::DoModal - hide window after wizard is dismissed");
}

void CVKAHTMLDialog::CloseWindow(int result)
{
    Log(LogLevel::Normal, L"CloseWindow is called with return value:%d", result);
    EndDialog(result);
}

bool CVKAHTMLDialog::OnInitDialog()
{
    Log(LogLevel::Detail, L" CVKAHTMLDialog::OnInitDialog - started");
    if (const HDC screen = GetDC(nullptr))
    {
        m_currentDpi = m_systemDpi = {GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY)};
        ReleaseDC(nullptr, screen);
    }

    ModifyStyle(0, WS_CLIPCHILDREN);
    const bool loading = m_browser.Create(*this, m_browserRect, IDC_BROWSER) && NavigateToPage();
    if (!loading)
        EndIfModal();
    Log(LogLevel::Detail, L" CVKAHTMLDialog::OnInitDialog - end");
    return true;
}

// With no document to come, the dialog would never appear, and its parent would stay disabled.
void CVKAHTMLDialog::EndIfModal() noexcept
{
    if (IsModal() && !HasEnded())
        EndDialog(kFailed);
}

// These references belong to the window's apartment, and the object may be deleted on another thread.
void CVKAHTMLDialog::OnDestroy()
{
    ForgetDocuments();
    m_scriptFrame.Reset();
    if (m_page)
        m_page->OnWindowDestroyed();
}

void CVKAHTMLDialog::ForgetDocuments() noexcept
{
    m_document.Reset();
    m_frameDocument.Reset();
    m_lastFrame.Reset();
}

void CVKAHTMLDialog::OnException() noexcept { LogException(); }

LRESULT CVKAHTMLDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_WINDOWPOSCHANGING: OnWindowPosChanging(*reinterpret_cast<WINDOWPOS*>(lParam)); break;
    case WM_SIZE: OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_DPICHANGED: OnDpiChanged({LOWORD(wParam), HIWORD(wParam)}, *reinterpret_cast<RECT*>(lParam)); return 0;
    case WM_SYSCOMMAND:
        if ((wParam & kSystemCommandMask) != SC_CLOSE)
            break;
        OnCloseBox();
        return 0;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}

void CVKAHTMLDialog::OnCloseBox()
{
    if (!m_page)
        return;
    if (const auto button = GetElementById(L"vkabtncancel"))
        button->click();
    else
        m_page->OnBeforeNavigate({nullptr, L"vkacmd://cancel", {}});
}

WVKACoreBase* CVKAHTMLDialog::GetMainCore() const { return m_coreMap ? m_coreMap->GetMainCore() : nullptr; }

IVKA_UIService* CVKAHTMLDialog::GetCore() const { return m_core ? m_core : GetMainCore(); }

void CVKAHTMLDialog::AdoptPage(Owned<IVKAPage> page) noexcept
{
    m_page = page.get();
    m_ownedPage = std::move(page);
}

void CVKAHTMLDialog::SetCommandSink(IVKACommandSink* sink)
{
    if (m_page)
        m_page->SetCommandSink(sink);
}

int CVKAHTMLDialog::GetPageResult() const { return m_page ? m_page->GetResult() : -1; }

bool CVKAHTMLDialog::NavigateToPage()
{
    const auto alive = KeepAlive();
    return Guarded(false, [&] {
        wchar_t url[kPageUrlSize];
        if (!m_page || !m_page->GetURL(url, kPageUrlSize) || !*url)
            return false;

        const CDisableAutoDial noDialling;
        RememberStartFolder(url);
        return SUCCEEDED(m_browser.Navigate(url));
    });
}

bool CVKAHTMLDialog::OnBeforeNavigate2(const BrowserNavigation& navigation)
{
    LogUrl(L"In OnBeforeNavigate2 - URL:%s", navigation.url);
    const bool first = !std::exchange(m_navigationBegun, true);
    const bool cancel = m_page && m_page->OnBeforeNavigate(navigation);
    if (first && cancel)
        EndIfModal();
    return cancel;
}

void CVKAHTMLDialog::OnNavigateComplete2(IWebBrowser2* frame, const CString& url)
{
    LogUrl(L"In OnNavigateComplete2 - URL:%s", url);

    // A jump within the page completes a navigation too, and leaves the documents of its frames as they are.
    if (const auto document = Html::DocumentOf(m_browser.GetBrowser()); !document || document.Get() != m_document.Get())
    {
        ForgetDocuments();
        m_document = document;
        if (!QueryAs<IHTMLDocument3>(m_document))
            Log(LogLevel::Detail, L"CVKAHTMLDialog::OnNavigateComplete2 - cannot get IID_IHTMLDocument3");
        if (!m_document)
            Log(LogLevel::Detail, L"CVKAHTMLDialog::OnNavigateComplete2 - cannot get IID_IHTMLDocument2");
    }
    if (m_page)
        m_page->OnNavigateComplete({frame, url});
    Log(LogLevel::Detail, L"CVKAHTMLDialog::OnNavigateComplete2 - end");
}

void CVKAHTMLDialog::OnDocumentComplete(IWebBrowser2* frame, const CString& url)
{
    ReadPageData(frame);
    if (!m_deferInitialized)
        m_initialized = true;
    LogUrl(L"OnDocumentComplete is called for URL:%s", url);

    const bool blank = EqualsNoCase(url, L"about:blank");
    bool settled = false;
    if (!blank)
    {
        m_lastFrame = frame;
        if (CVKAHighDPIUtil::IsPerMonitorAware())
        {
            UpdateMonitorDpi();
            ApplyPageZoom();
        }
        settled = AdjustWizardSize();
    }

    // Nothing else would ever show this dialog, and its parent is disabled.
    if (!settled && IsModal() && !m_everShown && m_browser.IsTopFrame(frame))
    {
        if (blank)
            ShowForTheFirstTime();
        else
            AdjustDialogSize();
    }

    m_browser.Focus();
    if (m_page)
        m_page->OnDocumentComplete({frame, url});
}

CString CVKAHTMLDialog::WithoutLineBreaks(CString title)
{
    title.Replace(L"\n", L"");
    title.Replace(L"\r", L"");
    return title;
}

void CVKAHTMLDialog::OnTitleChange(const CString& title) { SetWindowTextW(Handle(), WithoutLineBreaks(title)); }

CString CVKAHTMLDialog::CoreSubKey(const wchar_t* name) const
{
    const WVKACoreBase* core = GetMainCore();
    return core ? JoinPath(core->RegPathName(), name) : WStringEx(name);
}

HRESULT CVKAHTMLDialog::GetOptionKeyPath(LPOLESTR* key) const
{
    return key ? SHStrDupW(CoreSubKey(L"WBCSettings"), key) : E_INVALIDARG;
}

bool CVKAHTMLDialog::IsContextMenuEnabled() const { return IsBrowserSwitchOn(CoreSubKey(L"TQR"), L"ContextMenu"); }
