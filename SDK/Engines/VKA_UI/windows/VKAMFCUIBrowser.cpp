// The UI object's browser window.
#include "VKA_UI/windows/VKAMFCUI.h"

#include "nvxvka/base/Logger.h"
#include "nvxvka/core/VKACoreBase.h"
#include "nvxvka/net/Connectivity.h"
#include "resources/Resource.h"
#include "VKA_UI/pages/PageTokens.h"
#include "VKA_UI/windows/HTMLBrowser.h"

#include <shlwapi.h>

#include <algorithm>
#include <climits>

namespace
{
struct Address
{
    CString url;
    bool local = false;
};

// What is neither a URL nor a full path names an asset of the core's workflows, and may have a query.
Address Resolve(const CString& text, WVKACoreBase& core)
{
    IWorkflowProvider* const provider = core.GetMessageWorkflow();
    if (!provider || PathIsURLW(text) || !PathIsRelativeW(text))
        return {text};

    const int mark = text.Find(L'?');
    const int nameLength = mark > 0 ? mark : text.GetLength();
    const CString path = provider->LocateAsset(text.Left(nameLength));
    return {path.IsEmpty() ? path : path + text.Mid(nameLength), true};
}

// No window can be larger than a 16-bit coordinate.
std::optional<int> Extent(unsigned pixels)
{
    return pixels ? std::optional(static_cast<int>(std::min<unsigned>(pixels, SHRT_MAX))) : std::nullopt;
}
} // namespace

int WVKAMFCUI::VKAHtmlBrowse(const wchar_t* url, unsigned height, unsigned width, INT_PTR& modalResult,
                             WVKACoreBase* core, HWND parent)
{
    Log(LogLevel::Detail, L" WVKAMFCUI::VKAHtmlBrowse - started");
    if (!core)
    {
        Log(LogLevel::Detail, L" WVKAMFCUI::VKAHtmlBrowse - ended with syserror");
        return kVkaSystemError;
    }

    const auto browse = [&]() -> int {
        Log(LogLevel::Detail, L" construct VKAHtmlBrowse with hWnd = %d", HandleToLong(parent));
        const Address address = Resolve(WithTokensReplaced(core, OrEmpty(url)), *core);
        if (address.url.IsEmpty())
            return kVkaNotShown;
        if (!address.local && !IsInternetConnected(address.url))
        {
            MessageBoxFromResource(parent, IDS_NO_CONNECTION, MB_OK);
            return kVkaOffline;
        }
        return ShowBrowserWindow({.url = address.url,
                                  .width = Extent(width),
                                  .height = Extent(height),
                                  .core = core,
                                  .messageData = m_messageData,
                                  .sink = m_sink,
                                  .parent = parent},
                                 modalResult);
    };
    const int result = m_resources ? browse() : kVkaNotShown;
    Log(LogLevel::Detail, L"WVKAMFCUI::VKAHtmlBrowse - ended with return value = %d", result);
    return result;
}

int WVKAMFCUI::ShowBrowserWindow(const BrowserWindowRequest& request, INT_PTR& modalResult)
{
    if (!m_resources)
        return kVkaNotShown;

    CVKAHTMLBrowser browser(m_engine, request.core, request.messageData, request.url, m_resources.Get(),
                            request.parent);
    browser.SetCommandSink(request.sink);
    if (request.height)
        browser.SetDialogHeight(*request.height);
    if (request.width)
        browser.SetDialogWidth(*request.width);
    modalResult = browser.DoModal();
    return browser.GetPageResult();
}
