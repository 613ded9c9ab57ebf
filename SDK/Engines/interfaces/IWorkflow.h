// A workflow as the wizard walks it. Workflows and their steps are used by one thread.
#pragma once

#include "nvxvka/base/WStringEx.h"
#include "platform/Dom.h"

struct IMessageData;

// One step: a fixed page, or the best of several workflow messages.
class IWorkflowStep
{
public:
    // Deletes the step.
    virtual void Release() = 0;

    virtual WStringEx GetName() const = 0;
    virtual void SetName(const wchar_t* name) = 0;

    // The fixed page, and the query string that any page of the step is given. Both are trimmed.
    virtual void SetUrl(const wchar_t* url) = 0;
    virtual void SetParams(const wchar_t* params) = 0;

    // Only the exact text "true" makes a step accept tracking data.
    virtual void SetCount(const wchar_t* count) = 0;

    // Adds a workflow message to choose from.
    virtual void AddPage(IXMLDOMNode* message) = 0;

    // The page to show now, always with "?" and the query string: the fixed page, which has no message id, or else
    // that of the valid and visible message of the highest priority, the newest among equals. The folder is the
    // provider's base path. Without a page both texts are empty.
    virtual bool GetPage(WStringEx& url, WStringEx& messageId, IMessageData* messageData, const wchar_t* folder) = 0;

    // Whether the step accepts tracking data.
    virtual bool GetCount() const = 0;

    // The page and id of one workflow message; false when it has no content file inside the folder.
    virtual bool ResolveContentPaths(IXMLDOMNode* message, WStringEx& url, WStringEx& messageId,
                                     const wchar_t* folder) = 0;

protected:
    virtual ~IWorkflowStep() = default;
};

class IWorkflow
{
public:
    // Deletes the workflow and its steps.
    virtual void Release() = 0;

    virtual WStringEx GetName() const = 0;
    virtual void SetName(const wchar_t* name) = 0;

    virtual int GetStepCount() const = 0;

    // The workflow takes the step over.
    virtual void AddStep(IWorkflowStep* step) = 0;

    // Null, and the empty name, for an index that has no step.
    virtual IWorkflowStep* GetStep(int index) const = 0;
    virtual WStringEx GetStepName(int index) const = 0;

    // The position runs from 0 to the number of steps, which stands for "after the last". Any other index, and a name
    // that no step has in any letter case, leave it where it is.
    virtual int GetCurrentStep() const = 0;
    virtual void SetCurrentStep(int index) = 0;
    virtual void SetCurrentStepByName(const wchar_t* name) = 0;

protected:
    virtual ~IWorkflow() = default;
};
