// The wizard's window, the pages in its frame, and its time-outs.
#include "VKA_UI/windows/VKAWizard.h"

#include "interfaces/IMessageData.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/Registry.h"
#include "nvxvka/core/VKACoreBase.h"
#include "platform/Text.h"
#include "resources/Resource.h"
#include "VKA_UI/browser/Html.h"
#include "VKA_UI/pages/PageTokens.h"
#include "VKA_UI/windows/PageLocation.h"

#include <algorithm>

namespace
{
constexpr UINT_PTR kTimer = 1;

// The container, and a step that is the last resort, get this many page time-outs.
constexpr UINT kSecondStageFactor = 3;

constexpr int kOffScreen = 10'000;
constexpr wchar_t kButtonBar[] = L"ButtonBar";

const wchar_t* WorkflowName(WizardKind kind) noexcept
{
    switch (kind)
    {
    case WizardKind::Setup: return L"setup";
    case WizardKind::TermsOfService: return L"terms_of_service";
    default: return nullptr;
    }
}
} // namespace

CVKAWizard::CVKAWizard(WVKACoreMap* coreMap, WVKACoreBase* core, IMessageData* messageData, HMODULE resourceModule,
                       HWND parent)
    : CVKAPageDialog(coreMap, core, messageData, IDD_WIZARD, resourceModule, parent)
{
}

bool CVKAWizard::InitWizard(WizardKind kind, unsigned stepIndex, const wchar_t* stepName)
{
    WVKACoreBase* const core = GetCore();
    IWorkflowProvider* const provider = core ? core->GetMessageWorkflow() : nullptr;
    const wchar_t* const name = WorkflowName(kind);
    if (!provider || !name)
        return false;

    WorkflowWalk walk(*provider, GetMessageData());
    if (!walk.Enter(name, stepName ? 0 : static_cast<int>(stepIndex)))
        return false;
    if (stepName)
        walk.GoTo(stepName);
    m_walk.emplace(std::move(walk));

    ReadTimeout();
    const CString container = LocateAsset(GetCore(), L"container");
    if (container.IsEmpty())
        Log(LogLevel::Normal, L"Error, could not find container");
    SetURL(container);
    return true;
}

void CVKAWizard::ReadTimeout()
{
    constexpr DWORD kLongest = USER_TIMER_MAXIMUM / kSecondStageFactor;
    if (const auto timeout = RegReadDWord(HKEY_LOCAL_MACHINE, JoinPath(GetCore()->RegPathName(), L"TQR"), L"Timeout"))
        m_pageTimeout = std::min(*timeout, kLongest);
}

bool CVKAWizard::OnInitDialog()
{
    WaitFor(Wait::Container);
    const bool result = CVKAPageDialog::OnInitDialog();

    // Out of sight until the first change of size centres it.
    SetWindowPos(Handle(), nullptr, kOffScreen, kOffScreen, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return result;
}

void CVKAWizard::OnDestroy()
{
    StopWaiting();
    m_walk.reset();
    CVKAPageDialog::OnDestroy();
}

void CVKAWizard::OnTitleChange(const CString& title)
{
    const CString product = GetProductTitle();
    CVKAPageDialog::OnTitleChange(product.IsEmpty() ? title : product);
}

void CVKAWizard::OnDocumentComplete(IWebBrowser2* frame, const CString& url)
{
    CVKAHTMLDialog::OnDocumentComplete(frame, url);
    if (!Handle() || Browser().IsTopFrame(frame))
        return;

    ComPtr<IDispatch> content;
    frame->get_Document(content.Put());
    const auto document = QueryAs<IHTMLDocument2>(content);
    if (!content)
        Log(LogLevel::Normal, L"OnDocumentComplete - get_Document Failed to get the document");
    else if (!document)
        Log(LogLevel::Normal, L"OnDocumentComplete - QueryInterface Failed to get the frame document");
    SetFrameDocument(document);
    CopyButtonBar(document, url);
}

// The handlers in a button bar's markup run in the container, which is a local file. So a web step keeps the bar that
// the container has.
void CVKAWizard::CopyButtonBar(IHTMLDocument2* document, const CString& url)
{
    const auto source = Html::ElementById(document, kButtonBar);
    const auto target = Html::ElementById(GetHtmlDocument(), kButtonBar);
    if (source && target && IsEnginePage(url))
        Html::SetInnerHTML(target, Html::InnerHTML(source));
}

bool CVKAWizard::AdjustWizardSize()
{
    ShowBanner();
    const bool declared = CVKAPageDialog::AdjustWizardSize();
    if (!declared && m_frameNavigated)
        AdjustDialogSize();

    // Centring may have brought the window to another monitor.
    if (UpdateMonitorDpi())
    {
        ApplyPageZoom();
        AdjustDialogSize();
    }
    return declared || m_frameNavigated;
}

void CVKAWizard::ShowBanner()
{
    const std::wstring_view show = EqualsNoCase(GetPageData(L"ShowBanner"), L"no") ? L"no" : L"yes";
    CallPageFunction(L"ShowBanner", Variant(show));
}

bool CVKAWizard::SetFrameElementSrc(const CString& url)
{
    const auto frame = GetIFrameElement();
    if (frame)
        SetFrameNavigated();

    Browser().ExpectFrame(frame, url);
    const HRESULT result = Html::SetFrameSource(frame, url);
    if (FAILED(result))
    {
        Browser().ForgetExpected();
        Log(LogLevel::Normal, L"SetFrameElementSrc - put_src failed: %u for strURL=%s", result, url);
        return false;
    }
    Log(LogLevel::Normal, L"In SetFrameElementSrc - starting the timeout timer for strURL=%s", url);
    WaitFor(Wait::Step);
    return true;
}

bool CVKAWizard::ShowStep(StepPage page)
{
    if (page.url.IsEmpty())
        return false;

    page.url = WithTokensReplaced(GetCore(), page.url);
    m_shown = page;
    const bool navigated = SetFrameElementSrc(page.url);
    TrackEvent(L"View");
    return navigated;
}

void CVKAWizard::TrackEvent(const wchar_t* event) const
{
    if (GetMessageData() && !m_shown.messageId.IsEmpty())
        GetMessageData()->TrackMessageEvent(m_shown.messageId, L"workflow", event);
}

bool CVKAWizard::IsOnline() const { return GetMessageData() && GetMessageData()->IsOnline(); }

bool CVKAWizard::GoOffline()
{
    if (GetMessageData())
        GetMessageData()->SetOnline(false);
    return m_walk && ShowStep(m_walk->SwitchToOffline());
}

void CVKAWizard::FallBackToOffline()
{
    if (GoOffline())
        WaitFor(Wait::OfflineStep);
}

void CVKAWizard::WaitFor(Wait wait) noexcept
{
    if (!Handle())
        return;
    m_wait = wait;
    SetTimer(Handle(), kTimer, wait == Wait::Step ? m_pageTimeout : kSecondStageFactor * m_pageTimeout, nullptr);
}

void CVKAWizard::StopWaiting() noexcept
{
    if (std::exchange(m_wait, Wait::Nothing) != Wait::Nothing)
        KillTimer(Handle(), kTimer);
}

void CVKAWizard::OnTimer(UINT_PTR timer)
{
    if (timer != kTimer)
        return;

    const Wait expired = m_wait;
    StopWaiting();
    switch (expired)
    {
    case Wait::Nothing: break;
    case Wait::Container:
        Log(LogLevel::Normal, L"OnTimer - Page problem (3), did not return ContainerLoaded, exiting");
        Finish(kVkaNotShown, IDCANCEL);
        break;
    case Wait::Step:
        Log(LogLevel::Normal, L"OnTimer - Page problem (2), did not return FrameDataLoaded, going to offline");
        FallBackToOffline();
        break;
    case Wait::OfflineStep:
        // Another fall-back would only load the same page again, for ever.
        Log(LogLevel::Normal, L"OnTimer - Page problem (2), did not return FrameDataLoaded, exiting");
        Finish(kVkaCancelled, IDCANCEL);
        break;
    }
}
