/*
 * Keeps workflow steps in the order they were added, with a current position that is moved by
 * index or by step name.
 */
#include "dimsgux/store/Workflow.h"

#include <new>

namespace NVXVKA
{
IWorkflow* WWorkflow::Create() { return new (std::nothrow) WWorkflow; }

void WWorkflow::AddStep(IWorkflowStep* step) { m_steps.push_back(Owned<IWorkflowStep>(step)); }

IWorkflowStep* WWorkflow::GetStep(int index) const
{
    return index >= 0 && index < GetStepCount() ? m_steps[static_cast<size_t>(index)].get() : nullptr;
}

WStringEx WWorkflow::GetStepName(int index) const
{
    const IWorkflowStep* step = GetStep(index);
    return step ? step->GetName() : WStringEx();
}

void WWorkflow::SetCurrentStep(int index)
{
    // The step count itself is accepted: with 3 steps, 3 is stored and GetStep(3) then answers
    // null, while -1 and 4 leave the position unchanged.
    if (index >= 0 && index <= GetStepCount())
        m_currentStep = index;
}

void WWorkflow::SetCurrentStepByName(const wchar_t* name)
{
    for (int index = 0; index < GetStepCount(); ++index)
    {
        if (EqualsNoCase(GetStepName(index), OrEmpty(name)))
        {
            m_currentStep = index;
            return;
        }
    }
}
} // namespace NVXVKA
