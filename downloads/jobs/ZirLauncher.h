// Where a job's files lie, and how the download manager is started on them.
#pragma once

#include "CString.h"
#include "downloads/jobs/ZirTrigger.h"
#include "platform/Handle.h"

class IWorkflowProvider;

inline constexpr wchar_t kZirParamsFileName[] = L"zir_params.xml";

// The folder that holds a folder for each job, unless a job names its own. Empty when the all-users application data
// folder cannot be found.
CString GetZirDownloadsFolder();

// The download manager's parameters for a job's file. Without a provider they name no folder of UI pages.
CString BuildZirParameters(const CString& paramsFile, ZirTrigger trigger, IWorkflowProvider* provider);

// Starts "ZIR.exe" of a folder, whose path ends with a backslash. When told to wait, it serves this thread's messages
// until the program ends and answers its exit code; in every other case the answer is 0. So it is the handle that
// tells whether the program started: there is one exactly when it did, waited for or not.
int LaunchZIREXE(const wchar_t* folder, const wchar_t* parameters, bool wait, UniqueHandle* process);
