#pragma once

#include "interfaces/IWorkflow.h"
#include "interfaces/IWorkflowProvider.h"
#include "platform/Owned.h"

#include <vector>

// What a step shows. A fixed page has no message id, and a step without a page no URL either.
struct StepPage
{
    WStringEx url;
    WStringEx messageId;
};

// A wizard's place in its workflow, and in the workflows that nested ones have interrupted. It knows no window.
class WorkflowWalk
{
public:
    // Both must outlive the walk. Without message data it is offline.
    WorkflowWalk(IWorkflowProvider& provider, IMessageData* messageData) noexcept
        : m_provider(provider), m_messageData(messageData)
    {
    }

    // Interrupts the current workflow, if there is one, for this one. False, and no change, when it has no steps.
    // All that follows needs one Enter to have succeeded.
    bool Enter(const wchar_t* name, int stepIndex);

    // Back to where the interrupted workflow stood; false when there is none.
    bool Leave() noexcept;

    // These answer whether there is such a step. Back from a first step is Leave.
    bool Forward();
    bool Back();
    bool BackTo(const wchar_t* stepName);

    // Stays where it is when no step has the name.
    void GoTo(const wchar_t* stepName) { Current().SetCurrentStepByName(stepName); }

    // Moves on to the first step that has a page. When none has one online, the offline workflow takes over.
    StepPage FindPage();

    // Replaces the current workflow by its offline form, from the start. Without such a form there is no page.
    StepPage SwitchToOffline();

    bool StepAcceptsTrackingData() const;

private:
    IWorkflow& Current() const noexcept { return *m_workflows.back(); }
    bool IsOnline() const;
    Owned<IWorkflow> Build(const wchar_t* name, bool online) const;
    StepPage SkipToPage();

    IWorkflowProvider& m_provider;
    IMessageData* m_messageData;
    std::vector<Owned<IWorkflow>> m_workflows; // the current one last
};
