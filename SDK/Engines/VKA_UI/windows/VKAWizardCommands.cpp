// The commands that the wizard runs itself. Each leaves the result -1 unless it says otherwise.
#include "VKA_UI/windows/VKAWizard.h"

#include "interfaces/IMessageData.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/core/VKACoreBase.h"

#include <algorithm>

namespace
{
// The account service's codes for a request that did not get through.
constexpr int kUnreachableCodes[] = {999, 1000};

constexpr bool kReset = true;
} // namespace

bool CVKAWizard::OnVKACommand(const VkaCommand& command, IWebBrowser2* frame)
{
    if (command.CountsAsClick())
        TrackEvent(L"Click");
    if (!IsConditionMet(command) || !IsOnlineConditionMet(command) || IsTakenByHost(command))
        return true;

    // The host may have destroyed the window.
    if (!Handle())
        return false;

    const int previousResult = GetResult();
    SetResult(kVkaFailure);
    if (RunWizardCommand(command, frame, previousResult))
        return true;
    SetResult(previousResult);
    return CVKAPage::OnVKACommand(command, frame);
}

bool CVKAWizard::IsOnlineConditionMet(const VkaCommand& command) const
{
    const std::optional<bool> wantsOnline = command.YesOrNo(L"online");
    if (!wantsOnline || *wantsOnline == IsOnline())
        return true;

    Log(LogLevel::Normal, L"OnVKACommand - Online Condition not met (system is %s), not executing the command:",
        *wantsOnline ? L"offline" : L"online");
    return false;
}

bool CVKAWizard::RunWizardCommand(const VkaCommand& command, IWebBrowser2* frame, int previousResult)
{
    switch (command.id)
    {
    case VkaCommandId::ContainerLoaded: OnContainerLoaded(); break;
    case VkaCommandId::FrameLoaded: OnFrameLoaded(); break;
    case VkaCommandId::FrameDataLoaded: OnFrameDataLoaded(); break;
    case VkaCommandId::Next: NextStep(command.Text(L"step")); break;
    case VkaCommandId::Previous: PrevStep(command.Text(L"step")); break;
    case VkaCommandId::SetSequence: PushWorkflow(command); break;
    case VkaCommandId::SetLastSequence: PopWorkflow(); break;
    case VkaCommandId::IncrementCounter: CountLaunch(!kReset); break;
    case VkaCommandId::ResetCounter: CountLaunch(kReset); break;
    case VkaCommandId::HideMe: ShowWindow(Handle(), SW_HIDE); break;
    case VkaCommandId::ShowMe: ShowWindow(Handle(), SW_SHOW); break;
    case VkaCommandId::Connect: ConnectAndGoOnline(command, frame); break;
    case VkaCommandId::AddTrackingData: AddTrackingData(command); break;
    case VkaCommandId::StartRCMoveWindow: StartMoveWindow(); break;
    case VkaCommandId::Authenticate: AuthenticateOrGoOffline(command); break;
    case VkaCommandId::CanContinue:
        CallPageFunction(L"EnableContinue", Variant(command.YesOrNo(L"enable").value_or(true)));
        break;
    case VkaCommandId::CallScriptFunc:
        CallContainerFunction(command);
        SetResult(previousResult);
        break;
    default: return false;
    }
    return true;
}

void CVKAWizard::OnContainerLoaded()
{
    StopWaiting();
    const StepPage page = m_walk ? m_walk->FindPage() : StepPage();
    if (page.url.IsEmpty())
    {
        Finish(kVkaCancelled, IDCANCEL);
        Log(LogLevel::Normal, L"Cannot find the page");
    }
    else
        ShowStep(page);
}

// The frame has loaded something. If that has not reported by now it never will: it is an error page.
void CVKAWizard::OnFrameLoaded()
{
    const bool silent = IsWaitingForStep();
    StopWaiting();
    if (silent)
    {
        Log(LogLevel::Normal, L"In OnVKACommand (VKA_COMMAND_FRAMELOADED) - Page problem, did not return "
                              L"FrameDataLoaded, going to offline!");
        if (!IsOnline())
        {
            Finish(kVkaCancelled, IDCANCEL);
            return;
        }
        FallBackToOffline();
    }
    SetResult(kVkaSuccess);
}

void CVKAWizard::OnFrameDataLoaded()
{
    StopWaiting();
    Log(LogLevel::Normal, L"In OnVKACommand (VKA_COMMAND_FRAMEDATALOADED) - Load completed successfully");
    CallPageFunction(L"reLayout", Variant(std::wstring_view(m_shown.url)));
}

void CVKAWizard::NextStep(const CString& stepName)
{
    if (m_walk)
    {
        if (!stepName.IsEmpty())
            m_walk->GoTo(stepName);
        if (!stepName.IsEmpty() || m_walk->Forward())
            ShowCurrentStep();
        else
            CloseHostDialog(IDOK);
    }
    SetResult(kVkaSuccess);
}

void CVKAWizard::PrevStep(const CString& stepName)
{
    if (m_walk && (stepName.IsEmpty() ? m_walk->Back() : m_walk->BackTo(stepName)))
        ShowCurrentStep();
    SetResult(kVkaSuccess);
}

void CVKAWizard::PushWorkflow(const VkaCommand& command)
{
    const auto name = command.Find(L"name");
    if (m_walk && name && m_walk->Enter(*name, command.Number(L"index").value_or(0)))
        ShowCurrentStep();
}

void CVKAWizard::PopWorkflow()
{
    if (!m_walk || !m_walk->Leave())
        return;
    ShowCurrentStep();
    SetResult(kVkaSuccess);
}

void CVKAWizard::CountLaunch(bool reset) const
{
    if (WVKACoreBase* const core = GetCore())
        core->IncrementLaunchCount(reset);
}

void CVKAWizard::ConnectAndGoOnline(const VkaCommand& command, IWebBrowser2* frame)
{
    RunCommand(command, frame);
    if (GetResult() == kVkaSuccess && GetMessageData())
        GetMessageData()->SetOnline(true);
}

void CVKAWizard::CallContainerFunction(const VkaCommand& command) const
{
    const auto param = command.Find(L"param");
    CallFunctionNamedBy(command, L"funcname", param ? Variant(std::wstring_view(*param)) : Variant());
}

void CVKAWizard::AddTrackingData(const VkaCommand& command) const
{
    const auto id = command.Find(L"id");
    const auto name = command.Find(L"name");
    const auto value = command.Find(L"value");
    if (id && name && value && m_walk && m_walk->StepAcceptsTrackingData() && GetMessageData())
        GetMessageData()->SetCustomData(*id, *name, *value);
}

// Unlike other pages' command, this one never closes the window: the workflow goes on.
void CVKAWizard::AuthenticateOrGoOffline(const VkaCommand& command)
{
    int errorCode = 0;
    if (!AuthenticateProfile(command, errorCode) && std::ranges::count(kUnreachableCodes, errorCode) > 0 && IsOnline())
        GoOffline();
}
