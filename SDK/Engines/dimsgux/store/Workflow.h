/*
 * Holds an ordered list of steps and a current position, which starts at 0 even while the list is
 * empty, so GetStep of the current position can be null.
 */
#pragma once

#include "interfaces/IWorkflow.h"
#include "platform/Owned.h"

#include <vector>

namespace NVXVKA
{
class WWorkflow final : public IWorkflow
{
public:
    // An empty workflow for the caller to release; null when memory has run out.
    static IWorkflow* Create();

    void Release() override { delete this; }
    WStringEx GetName() const override { return m_name; }
    void SetName(const wchar_t* name) override { m_name = name; }
    int GetStepCount() const override { return static_cast<int>(m_steps.size()); }
    void AddStep(IWorkflowStep* step) override;
    IWorkflowStep* GetStep(int index) const override;
    WStringEx GetStepName(int index) const override;
    int GetCurrentStep() const override { return m_currentStep; }
    void SetCurrentStep(int index) override;
    void SetCurrentStepByName(const wchar_t* name) override;

private:
    // Private, so that instances come from Create and live on the heap, as the delete in Release
    // requires.
    WWorkflow() = default;
    ~WWorkflow() override = default;

    // An index is the order of the AddStep calls.
    std::vector<Owned<IWorkflowStep>> m_steps;
    WStringEx m_name;
    int m_currentStep = 0;
};
} // namespace NVXVKA
