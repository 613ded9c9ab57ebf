// The modeless message windows, the archive dialog and the resource centre.
//
// Host code runs inside nearly every call to a window, and may destroy that window or release the engine. So a window
// is always called through a reference of the caller's own, never through the field.
#include "dimsgux/engine/MessagingSystem.h"
#include "nvxvka/base/Logger.h"
#include "resources/Resource.h"
#include "VKA_UI/pages/PageTokens.h"
#include "VKA_UI/windows/DeclaredSize.h"
#include "VKA_UI/windows/MsgArchiveDlg.h"
#include "VKA_UI/windows/MsgCtrWnd.h"
#include "VKA_UI/windows/PageLocation.h"
#include "VKA_UI/windows/ResourceCenterData.h"
#include "VKA_UI/windows/ResourceCenterWnd.h"

using NVXVKA::CVKAPerformanceLogger;

namespace
{
constexpr wchar_t kCenterAsset[] = L"msgcenter";
constexpr wchar_t kCenterFile[] = L"MsgCenter.htm";
constexpr wchar_t kRuntimeParameters[] = L"appcontext=\"<AppContext>\"|runtime=\"<RuntimeEvent>\"";
constexpr unsigned kLaunchTrigger = 0;

// Null also when the window could not be created, or has gone with its parent.
HWND HandleOf(const std::shared_ptr<CMsgCtrWnd>& window) noexcept { return window ? window->Handle() : nullptr; }

void Destroy(std::shared_ptr<CMsgCtrWnd>& field) noexcept
{
    if (const auto window = std::exchange(field, nullptr))
        window->DestroyWindow();
}

void Resize(CMsgCtrWnd& window, const RECT* area)
{
    window.SetDialogWidth(area ? Width(*area) : 0);
    window.SetDialogHeight(area ? Height(*area) : 0);
    window.ApplyDpiSize();
}

bool IsOnThisThread(const Window* window) noexcept
{
    return window && GetWindowThreadProcessId(window->Handle(), nullptr) == GetCurrentThreadId();
}

// The page is an asset's name or an installed file's, and may have a query.
CString MessageWindowURL(WVKACoreBase* core, std::wstring_view page, const wchar_t* messageIds)
{
    const CString name = page.substr(0, page.find(L'?'));
    CString url = name.IsEmpty() ? LocatePage(core, kCenterAsset, kCenterFile) : LocatePage(core, name, name);
    if (url.IsEmpty())
        return L"about:blank";

    url += CString(page.substr(name.GetLength()));
    AppendUrlParameter(url, L"msgid", OrEmpty(messageIds));
    return url;
}
} // namespace

HWND CMessagingSystem::CreateMsgCtrWnd(std::shared_ptr<CMsgCtrWnd>& field, const RECT* area, HWND parent,
                                       const wchar_t* pageName, const CString& url, const MsgFilterParameter& filter)
{
    const auto alive = KeepAlive();
    Destroy(field);
    if (!UIObject() || !m_self)
        return nullptr;

    const auto window = MakeWindow<CMsgCtrWnd>(Engine(), IDD_MESSAGE_CENTER, parent, this, area ? *area : RECT{},
                                               pageName, ResourceModule());
    field = window;
    window->SetCommandSink(&m_sink);
    window->SetCategory(filter.category);
    window->SetMsgIDList(filter.messageIds);
    window->SetURL(url);
    if (window->Create())
    {
        window->SetInitialized(true);
        Resize(*window, area);
    }
    return window->Handle();
}

HWND CMessagingSystem::CreateHTMLWindow(const RECT* area, HWND parent, const wchar_t* url)
{
    if (const HWND open = HandleOf(m_htmlWindow))
        return open;
    return CreateMsgCtrWnd(m_htmlWindow, area, parent, L"HTMLWnd", OrEmpty(url));
}

HWND CMessagingSystem::CreateMessageCenterWindow(const RECT* area, HWND parent)
{
    const CVKAPerformanceLogger scope(L"MS::CMCW");
    return CreateMsgCtrWnd(m_centerWindow, area, parent, L"Center", LocatePage(MainCore(), kCenterAsset, kCenterFile));
}

HWND CMessagingSystem::ShowMessageArchive(const RECT* area, HWND parent, const wchar_t* messageId)
{
    if (!UIObject())
        return nullptr;

    CString url = CMsgArchiveDlg::LocatePage(MainCore());
    if (!url.IsEmpty() && !IsNullOrEmpty(messageId))
        AppendUrlParameter(url, L"msgid", messageId);

    std::unique_lock lock(m_dialogMutex);
    const MsgFilterParameter filter = std::exchange(m_archiveFilter, {});
    lock.unlock();
    return CreateMsgCtrWnd(m_archiveWindow, area, parent, L"Archive", url, filter);
}

HWND CMessagingSystem::ShowMessageCenter(const RECT* area, HWND parent, const wchar_t* messageIds, const wchar_t* page)
{
    const CString url = MessageWindowURL(MainCore(), OrEmpty(page), messageIds);
    const auto window = m_messageWindow;
    if (!HandleOf(window))
        return CreateMsgCtrWnd(m_messageWindow, area, parent, L"MsgWnd", url);

    window->NavigateTo(url);
    Resize(*window, area);
    return window->Handle();
}

void CMessagingSystem::DestroyArchiveWindow() { Destroy(m_archiveWindow); }

void CMessagingSystem::DestroyMessageCenterWindow() { Destroy(m_centerWindow); }

void CMessagingSystem::DestroyHTMLWindow() { Destroy(m_htmlWindow); }

void CMessagingSystem::DestroyMessageWindow() { Destroy(m_messageWindow); }

void CMessagingSystem::SetMsgRotation(bool on)
{
    if (const auto window = m_centerWindow)
        window->SetMsgRotation(on);
}

void CMessagingSystem::SetCategory(const wchar_t* category)
{
    const std::lock_guard lock(m_dialogMutex);
    m_archiveFilter.category = OrEmpty(category);
    if (m_archiveWindow)
        m_archiveWindow->SetCategory(m_archiveFilter.category);
    if (IsOnThisThread(m_archiveDialog))
        m_archiveDialog->SetCategory(m_archiveFilter.category);
}

void CMessagingSystem::SetMsgIDList(const wchar_t* messageIds)
{
    const std::lock_guard lock(m_dialogMutex);
    m_archiveFilter.messageIds = OrEmpty(messageIds);
    if (m_archiveWindow)
        m_archiveWindow->SetMsgIDList(m_archiveFilter.messageIds);
    if (IsOnThisThread(m_archiveDialog))
        m_archiveDialog->SetMsgIDList(m_archiveFilter.messageIds);
}

int CMessagingSystem::ShowArchiveDialog(HWND parent, const wchar_t* category, const wchar_t* messageIds,
                                        const wchar_t* title)
{
    const auto alive = KeepAlive();
    if (category)
        SetCategory(category);
    if (messageIds)
        SetMsgIDList(messageIds);
    if (const int shownByHost = m_sink.ShowArchive(parent); shownByHost != 0 || !UIObject())
        return shownByHost;

    const auto dialog =
        MakeDialog<CMsgArchiveDlg>(Engine(), IDD_MESSAGE_DIALOG, parent, this, ResourceModule(), nullptr, title);
    {
        const std::lock_guard lock(m_dialogMutex);
        if (m_archiveDialog)
            return 0; // There is one archive at a time.
        dialog->SetCategory(m_archiveFilter.category);
        dialog->SetMsgIDList(m_archiveFilter.messageIds);
        m_archiveDialog = dialog.get();
    }
    const ScopeExit forget([&] {
        const std::lock_guard lock(m_dialogMutex);
        m_archiveDialog = nullptr;
    });
    dialog->DoModal();
    return 0;
}

bool CMessagingSystem::IsArchiveDialogOpen()
{
    const std::lock_guard lock(m_dialogMutex);
    return m_archiveDialog != nullptr;
}

bool CMessagingSystem::EndArchiveDialog()
{
    const std::lock_guard lock(m_dialogMutex);
    if (m_archiveDialog)
        m_archiveDialog->PostEndDialog(IDCLOSE);
    return m_archiveDialog != nullptr;
}

bool CMessagingSystem::IsResourceCenterScheduled(unsigned trigger)
{
    const CVKAPerformanceLogger scope(L"MS::IsRCSd");
    return MainCore() && trigger != kLaunchTrigger;
}

int CMessagingSystem::InvokeResourceCenter(const wchar_t* parameters, unsigned trigger, HWND parent)
{
    m_runtimeEvent = trigger;
    WVKACoreBase* const core = MainCore();
    if (!core)
        return kVkaFailure;
    if (trigger == kLaunchTrigger)
        return kVkaSuccess;

    const CString container = LocateAsset(core, L"rc_container");
    if (container.IsEmpty())
    {
        Log(LogLevel::Normal, L"Resource Center Container file cannot be find.");
        return kVkaFailure;
    }

    CResourceCenterData data;
    data.LoadFromFile(LocateAsset(core, L"rc_configure"));
    data.ParseParameters(parameters);
    data.ParseParameters(WithTokensReplaced(this, kRuntimeParameters));
    Log(LogLevel::Normal, L"InvokeResourceCenter with parameter: %s", OrEmpty(parameters));
    return RunResourceCenter(data, container, parent);
}

int CMessagingSystem::RunResourceCenter(CResourceCenterData& data, const CString& container, HWND parent)
{
    const auto window = MakeDialog<CResourceCenterWnd>(Engine(), parent, this, ParseExtent(data.GetParameter(L"width")),
                                                       ParseExtent(data.GetParameter(L"height")), ResourceModule());
    window->SetCommandSink(&m_sink);
    window->SetURL(container);
    data.SetWindow(window.get());

    // The host may open a second one from a command of the first.
    const auto makeCurrent = [this](CResourceCenterData* current) {
        const std::lock_guard lock(m_dialogMutex);
        return std::exchange(m_resourceCenter, current);
    };
    const ScopeExit restore([&, outer = makeCurrent(&data)] {
        makeCurrent(outer);
        data.SetWindow(nullptr);
    });

    Log(LogLevel::Normal, L"Resource Center Dialog Return %d", static_cast<int>(window->DoModal()));
    const int result = window->GetPageResult();
    Log(LogLevel::Normal, L"Resource Center Return %d", result);
    return result;
}

CString CMessagingSystem::GetResourceCenterProperties()
{
    const CString runtime = WithTokensReplaced(this, kRuntimeParameters);
    const std::lock_guard lock(m_dialogMutex);
    if (!m_resourceCenter)
        return {};
    m_resourceCenter->ParseParameters(runtime);
    return m_resourceCenter->ToXml();
}

void CMessagingSystem::StartResourceCenterMoveWindow()
{
    std::unique_lock lock(m_dialogMutex);
    CResourceCenterWnd* const window = m_resourceCenter ? m_resourceCenter->GetWindow() : nullptr;
    if (!IsOnThisThread(window))
        return;
    lock.unlock();
    window->StartMoveWindow();
}
