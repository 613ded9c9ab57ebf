#include "VKA_UI/windows/WorkflowWalk.h"

#include "dimsgux/store/Workflow.h"
#include "interfaces/IMessageData.h"
#include "platform/Handle.h"
#include "platform/Text.h"

#include <algorithm>

bool WorkflowWalk::IsOnline() const { return m_messageData && m_messageData->IsOnline(); }

Owned<IWorkflow> WorkflowWalk::Build(const wchar_t* name, bool online) const
{
    Owned<IWorkflow> workflow(NVXVKA::WWorkflow::Create());
    if (!workflow)
        return nullptr;
    workflow->SetName(name);
    return m_provider.BuildWorkflowInfo(workflow.get(), online) ? std::move(workflow) : nullptr;
}

bool WorkflowWalk::Enter(const wchar_t* name, int stepIndex)
{
    Owned<IWorkflow> workflow = Build(name, IsOnline());
    if (!workflow)
        return false;
    workflow->SetCurrentStep(stepIndex);
    m_workflows.push_back(std::move(workflow));
    return true;
}

bool WorkflowWalk::Leave() noexcept
{
    if (m_workflows.size() < 2)
        return false;
    m_workflows.pop_back();
    return true;
}

bool WorkflowWalk::Forward()
{
    const int next = Current().GetCurrentStep() + 1;
    if (next >= Current().GetStepCount())
        return false;
    Current().SetCurrentStep(next);
    return true;
}

bool WorkflowWalk::Back()
{
    const int index = Current().GetCurrentStep();
    if (index == 0)
        return Leave();
    Current().SetCurrentStep(index - 1);
    return true;
}

bool WorkflowWalk::BackTo(const wchar_t* stepName)
{
    for (int index = Current().GetCurrentStep(); index >= 0; --index)
    {
        if (EqualsNoCase(Current().GetStepName(index), stepName))
        {
            Current().SetCurrentStep(index);
            return true;
        }
    }
    return false;
}

StepPage WorkflowWalk::SkipToPage()
{
    IWorkflow& workflow = Current();
    workflow.SetCurrentStep(std::min(workflow.GetCurrentStep(), workflow.GetStepCount() - 1));

    const WStringEx folder = m_provider.GetBasePath();
    StepPage page;
    do
        workflow.GetStep(workflow.GetCurrentStep())->GetPage(page.url, page.messageId, m_messageData, folder);
    while (page.url.IsEmpty() && Forward());
    return page;
}

StepPage WorkflowWalk::FindPage()
{
    StepPage page = SkipToPage();
    if (page.url.IsEmpty() && IsOnline())
        page = SwitchToOffline();
    return page;
}

StepPage WorkflowWalk::SwitchToOffline()
{
    // The message data judges the steps' messages, and some of those are meant for one mode alone.
    const bool wasOnline = IsOnline();
    if (wasOnline)
        m_messageData->SetOnline(false);
    const ScopeExit restore([&] {
        if (wasOnline)
            m_messageData->SetOnline(true);
    });

    Owned<IWorkflow> offline = Build(Current().GetName(), false);
    if (!offline)
        return {};
    m_workflows.back() = std::move(offline);
    return SkipToPage();
}

bool WorkflowWalk::StepAcceptsTrackingData() const
{
    const IWorkflowStep* const step = Current().GetStep(Current().GetCurrentStep());
    return step && step->GetCount();
}
