#pragma once

#include "nvxvka/base/WStringEx.h"

class IWorkflow;

// The workflows and static assets of one product's message cache. Any thread that has initialised COM may call.
class IWorkflowProvider
{
public:
    // Deletes the provider. The workflows that it has filled stay usable.
    virtual void Release() = 0;

    // The folder of "workflowdef.xml" and "WorkflowMessages.xml". They are read again at the first use after it is set.
    virtual WStringEx GetBasePath() = 0;
    virtual void SetBasePath(const wchar_t* folder) = 0;

    // Appends the steps that are defined for the workflow's name: those for the mode, else those for any mode. A step
    // without a page of its own is left out while there is no list of messages to take its pages from. Answers whether
    // the workflow then has steps and its last step was kept. The steps belong to the calling thread.
    virtual bool BuildWorkflowInfo(IWorkflow* workflow, bool online) = 0;

    // The path of an asset, named without regard to case: in full, and relative to the base folder. Empty for an asset
    // that is not listed, or whose path would leave the folder.
    virtual WStringEx LocateAsset(const wchar_t* name) = 0;
    virtual WStringEx LocateAssetNoBase(const wchar_t* name) = 0;

protected:
    virtual ~IWorkflowProvider() = default;
};
