// The way of a command from the navigation to its handler, and what the handlers share.
#include "VKA_UI/pages/VKAPage.h"

#include "IVKACommandSink.h"
#include "nvxvka/base/CallerBuffer.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/core/VKACoreMap.h"
#include "platform/ResourceString.h"
#include "platform/Text.h"

CVKAPage::CVKAPage(WVKACoreMap* coreMap, IVKAHTMLDialog* dialog, IMessageData* messageData) noexcept
    : m_coreMap(coreMap), m_dialog(dialog), m_messageData(messageData)
{
}

// The host may be about to release the engine, and its own sink after that.
void CVKAPage::OnWindowDestroyed() noexcept
{
    m_windowDestroyed = true;
    m_coreMap = nullptr;
    m_core = nullptr;
    m_commandSink = nullptr;
    m_dialog = nullptr;
    m_messageData = nullptr;
}

bool CVKAPage::OnBeforeNavigate(const BrowserNavigation& navigation)
{
    VkaCommand command = ParseVkaCommandURL(navigation.url, navigation.frameUrl);
    command.trusted = navigation.fromLocalFile;
    if (command.IsKnown())
        OnVKACommand(command, navigation.frame);
    return command.id != VkaCommandId::NotACommand;
}

bool CVKAPage::OnVKACommand(const VkaCommand& command, IWebBrowser2* frame)
{
    Log(LogLevel::Detail, L"CVKAPage::OnVKACommand started: ");
    Log(LogLevel::Detail, L"%s", command.Name());
    if (!IsConditionMet(command))
        return true;
    if (OfferCommandToHost(command))
    {
        m_lastResult = kVkaSuccess;
        return true;
    }

    const bool handled = RunCommand(command, frame);
    Log(LogLevel::Detail, L"CVKAPage::OnVKACommand end ");
    return handled;
}

bool CVKAPage::IsConditionMet(const VkaCommand& command) const
{
    const std::optional<bool> wantsSuccess = command.YesOrNo(L"condition");
    if (!wantsSuccess || *wantsSuccess == (m_lastResult == kVkaSuccess))
        return true;

    if (*wantsSuccess)
        Log(LogLevel::Normal, L"OnVKACommand - Condition not met, not executing the command:%d", m_lastResult);
    else
        Log(LogLevel::Normal, L"OnVKACommand - Condition not met, not executing the command.");
    return false;
}

bool CVKAPage::OfferCommandToHost(const VkaCommand& command, const wchar_t* messageId) const
{
    const wchar_t* const name = command.Name();
    return m_commandSink && name && m_commandSink->OnCommand(name, command.query, messageId, OwnerWindow());
}

bool CVKAPage::RunCommand(const VkaCommand& command, IWebBrowser2* frame)
{
    const int previousResult = std::exchange(m_lastResult, kVkaFailure);
    if (m_windowDestroyed)
        return false;

    switch (command.id)
    {
    case VkaCommandId::Browse: Browse(command); break;
    case VkaCommandId::Cancel: Cancel(command); break;
    case VkaCommandId::Continue: Continue(); break;
    case VkaCommandId::StoreParam: StoreParam(command); break;
    case VkaCommandId::SetCookie: SetCookie(command); break;
    case VkaCommandId::Connect: Connect(command); break;
    case VkaCommandId::CallScriptFunc: CallScriptFunc(command, frame, previousResult); break;
    case VkaCommandId::FullBrowse: FullBrowse(command); break;
    case VkaCommandId::Zir: ProcessZIRCommand(command); break;
    case VkaCommandId::Authenticate: Authenticate(command); break;
    case VkaCommandId::ReplaceToken: ReplaceToken(command, frame); break;
    case VkaCommandId::SignInUser: SignInUser(command); break;
    case VkaCommandId::CreateAccount: CreateAccount(command); break;
    case VkaCommandId::TosRejected: OnTOSRejected(); break;
    case VkaCommandId::TosAccepted: OnTOSAccepted(); break;
    case VkaCommandId::Tos: ShowTOS(); break;
    case VkaCommandId::Validate: Validate(command); break;
    case VkaCommandId::OpenProgram: OpenProgram(command); break;
    default: return false;
    }
    return true;
}

IVKAPage* CVKAPage::SetCommandSink(IVKACommandSink* sink)
{
    m_commandSink = sink;
    return this;
}

bool CVKAPage::GetURL(wchar_t* buffer, int size) const { return CopyIfFits(m_url, buffer, size); }

void CVKAPage::SetURL(const wchar_t* url)
{
    if (url)
        m_url = url;
}

WVKACoreBase* CVKAPage::GetCore() const noexcept { return m_core ? m_core : GetMainCore(); }

WVKACoreBase* CVKAPage::GetMainCore() const noexcept { return m_coreMap ? m_coreMap->GetMainCore() : nullptr; }

CString CVKAPage::GetProductTitle() const
{
    const WVKACoreBase* const core = GetMainCore();
    return core ? core->ProductTitle() : WStringEx();
}

std::optional<CString> CVKAPage::StoredParam(const wchar_t* name) const
{
    const auto found = m_storedParams.find(name);
    return found == m_storedParams.end() ? std::nullopt : std::optional(found->second);
}

void CVKAPage::CloseHostDialog(int result) const
{
    if (m_dialog)
        m_dialog->CloseWindow(result);
}

Variant CVKAPage::CallPageFunction(const wchar_t* function, const Variant& argument) const
{
    Variant result;
    if (m_dialog)
        m_dialog->CallScript(function, argument.vt == VT_EMPTY ? nullptr : &argument, result.Put());
    return result;
}

Variant CVKAPage::CallFunctionNamedBy(const VkaCommand& command, const wchar_t* parameter, const Variant& argument,
                                      IWebBrowser2* frame) const
{
    const auto function = command.Find(parameter);
    Variant result;
    if (!function || !m_dialog)
        return result;

    m_dialog->SetScriptFrame(frame);
    const HRESULT called =
        m_dialog->CallPageScript(*function, argument.vt == VT_EMPTY ? nullptr : &argument, result.Put());
    if (m_dialog)
        m_dialog->SetScriptFrame(nullptr);
    if (called == IVKAHTMLDialog::kNotOwnFunction)
    {
        Log(LogLevel::Normal, L"OnVKACommand - %s refused, %s is no function of the page's own script", command.Name(),
            *function);
    }
    return result;
}

// Counted, so that the object and its resource DLL outlast a window that is open when the core goes.
ComPtr<IVKA_UIBase> CVKAPage::UIObject() const
{
    const WVKACoreBase* const core = GetCore();
    return core ? core->GetUIBase() : nullptr;
}

HMODULE CVKAPage::GetResourceInstance() const
{
    const auto ui = UIObject();
    return ui ? ui->GetResourceModule() : nullptr;
}

int CVKAPage::MessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) const
{
    const auto ui = UIObject();
    return ui ? ui->ShowMessageBox(owner, text, caption, style) : IDABORT;
}

int CVKAPage::MessageBoxFromResource(HWND owner, UINT stringId, const wchar_t* caption, UINT style) const
{
    return MessageBox(owner, LoadResourceString(GetResourceInstance(), stringId), caption, style);
}

int CVKAPage::ShowResourceMessage(HWND owner, UINT stringId, UINT style) const
{
    return MessageBoxFromResource(owner, stringId, GetProductTitle(), style);
}
