// The commands that stay within the engine: its windows, its records and the page's own script.
#include "VKA_UI/pages/VKAPage.h"

#include "interfaces/IMessageData.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/System.h"
#include "nvxvka/core/VKACoreMap.h"
#include "nvxvka/net/Connectivity.h"
#include "platform/ResourceString.h"
#include "resources/Resource.h"
#include "VKA_UI/browser/Html.h"
#include "VKA_UI/pages/PageTokens.h"

#include <algorithm>
#include <climits>

namespace
{
constexpr bool kRetry = true;
constexpr UINT kWarningBox = MB_ICONWARNING | MB_OK;
constexpr UINT kConfirmationBox = MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2;

// No window can be larger than a 16-bit coordinate.
std::optional<int> Extent(const VkaCommand& command, const wchar_t* name)
{
    const std::optional<int> pixels = command.Number(name);
    return pixels ? std::optional(std::clamp(*pixels, 0, SHRT_MAX)) : std::nullopt;
}
} // namespace

void CVKAPage::Browse(const VkaCommand& command)
{
    if (command.Text(L"url").IsEmpty())
        return;
    // A new window trusts the folder of its first page, and a file could lie anywhere.
    const CString url = WithTokensReplaced(GetCore(), command.Text(L"url"));
    if (!Html::IsWebAddress(url) && !MayStartProgram(command))
        return;
    if (!IsInternetConnected(url, kRetry))
    {
        ShowResourceMessage(OwnerWindow(), IDS_NO_CONNECTION, kWarningBox);
        return;
    }
    const auto ui = UIObject();
    if (!ui)
        return;

    const WVKAWaitCursor waitCursor;
    INT_PTR modalResult = 0;
    const int pageResult = ui->ShowBrowserWindow({.url = url,
                                                  .width = Extent(command, L"width"),
                                                  .height = Extent(command, L"height"),
                                                  .core = GetCore(),
                                                  .messageData = m_messageData,
                                                  .sink = m_commandSink,
                                                  .parent = OwnerWindow()},
                                                 modalResult);
    CallFunctionNamedBy(command, L"setresult", Variant(pageResult));
    if (pageResult != kVkaSuccess)
        return;

    m_lastResult = kVkaSuccess;
    if (!command.YesOrNo(L"suppressnext").value_or(false) && !m_windowDestroyed)
    {
        VkaCommand next;
        next.id = VkaCommandId::Next;
        OnVKACommand(next, nullptr);
    }
}

void CVKAPage::Cancel(const VkaCommand& command)
{
    if (command.YesOrNo(L"confirm").value_or(true))
    {
        const CString question =
            command.Find(L"text").value_or(LoadResourceString(GetResourceInstance(), IDS_CONFIRM_CANCEL));
        if (MessageBox(OwnerWindow(), question, GetProductTitle(), kConfirmationBox) != IDYES)
            return;
    }
    const std::optional<int> result = command.Number(L"return");
    m_lastResult = result.value_or(kVkaCancelled);
    CloseHostDialog(result.value_or(IDCANCEL));
}

void CVKAPage::Continue()
{
    m_lastResult = kVkaSuccess;
    CloseHostDialog(IDOK);
}

void CVKAPage::StoreParam(const VkaCommand& command)
{
    for (const auto& [name, value] : command.params)
        m_storedParams[name] = value;
}

void CVKAPage::SetCookie(const VkaCommand& command) const
{
    if (WVKACoreBase* const core = GetCore())
    {
        for (const auto& [name, value] : command.params)
            core->SetServerDataValue(name, value);
    }
}

void CVKAPage::Connect(const VkaCommand& command)
{
    Log(LogLevel::Normal, L"In OnVKACommand (VKA_COMMAND_CONNECT) - Trying to connect");
    const bool connected = IsInternetConnected(LoadResourceString(GetResourceInstance(), IDS_CONNECT_TEST_URL), kRetry);
    m_lastResult = connected ? kVkaSuccess : kVkaOffline;
    if (!connected && command.YesOrNo(L"showerror").value_or(true))
        ShowResourceMessage(OwnerWindow(), IDS_NO_CONNECTION, kWarningBox);
}

// The result of the command before stays, so that a page can call script between a command and its condition.
void CVKAPage::CallScriptFunc(const VkaCommand& command, IWebBrowser2* frame, int previousResult)
{
    const auto param = command.Find(L"param");
    CallFunctionNamedBy(command, L"funcname", param ? Variant(std::wstring_view(*param)) : Variant(), frame);
    m_lastResult = previousResult;
}

void CVKAPage::ReplaceToken(const VkaCommand& command, IWebBrowser2* frame) const
{
    const auto text = command.Find(L"string");
    if (!text || !command.Find(L"callback"))
        return;
    const CString replaced = WithTokensReplaced(m_coreMap, *text, command.Text(L"licenseid"));
    CallFunctionNamedBy(command, L"callback", Variant(std::wstring_view(replaced)), frame);
}

void CVKAPage::Validate(const VkaCommand& command)
{
    const auto expression = command.Find(L"param");
    if (m_messageData && expression && m_messageData->EvaluateExpression(*expression))
        m_lastResult = kVkaSuccess;
}
