// The user's choices about messages and updates, the check for updates, and the jobs that wait to be installed.
#include "dimsgux/engine/MessagingSystem.h"

#include "dimsgux/engine/MessageData.h"
#include "downloads/dialogs/CheckForUpdatesDlg.h"
#include "downloads/dialogs/OptInOutDlg.h"
#include "downloads/jobs/ZirJobParams.h"
#include "downloads/jobs/ZirLauncher.h"
#include "nvxvka/base/Files.h"
#include "nvxvka/base/Guarded.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/System.h"
#include "nvxvka/net/Connectivity.h"
#include "platform/ResourceString.h"
#include "resources/Resource.h"

namespace
{
constexpr wchar_t kUpdateType[] = L"Update";

// What becomes of a job. Hosts see the first two.
constexpr int kJobStarted = 37;
constexpr int kNothingStarted = 0;
constexpr int kStartFailed = 6;
constexpr int kNoJobFile = -1;

constexpr int CombineLaunchResults(int first, int second) noexcept
{
    return first == kJobStarted || second == kJobStarted ? kJobStarted : kNothingStarted;
}

CString JoinedWithCommas(const std::vector<CString>& names)
{
    CString text;
    for (const CString& name : names)
        text += L"," + name;
    return text.Mid(1);
}
} // namespace

void CMessagingSystem::ShowOptInOutDialog(HWND parent)
{
    const auto alive = KeepAlive();
    if (m_sink.ShowOptInOut(parent) != 0 || !UIObject())
        return;

    MakeDialog<COptInOutDlg>(Engine(), IDD_MESSAGE_DIALOG, parent, this, ResourceModule())->DoModal();
    if (parent)
        UpdateWindow(parent);
}

bool CMessagingSystem::CheckForUpdates(HWND parent)
{
    const auto alive = KeepAlive();
    const WVKAWaitCursor waitCursor;
    if (!UIObject())
        return false;
    if (!IsInternetConnected(NVXVKA::CMsgUtil::GetMessageServerURL(GetRegistryKey())))
    {
        WarnOfNoConnection(parent);
        return false;
    }

    // No retrieval starts while another request is running, and that one may not be asking for updates.
    if (m_messageData->IsRequestRunning() && !WaitForRequest(parent))
        return false;
    constexpr bool kForce = true;
    m_messageData->Retrieve(kForce, MessageTypeFilter::Updates);
    if (!WaitForRequest(parent))
        return false;

    const bool found = HasMessages(kUpdateType, false) != 0;
    if (found)
        ShowArchiveDialog(parent, kUpdateType, L"", nullptr); // An earlier list of ids would win over the category.
    else if (m_messageData->HasRetrievalSucceeded())
        MakeDialog<CNoUpdatesDlg>(Engine(), IDD_MESSAGE_DIALOG, parent, this, ResourceModule())->DoModal();
    else
        WarnOfNoConnection(parent);
    return found;
}

// A dialog that could not be shown has not waited either, and the host may have released the engine meanwhile.
bool CMessagingSystem::WaitForRequest(HWND parent)
{
    const INT_PTR result =
        MakeDialog<CCheckForUpdatesDlg>(Engine(), IDD_MESSAGE_DIALOG, parent, this, ResourceModule())->DoModal();
    return result != IDCANCEL && result != Dialog::kFailed && !m_openDialogs.HaveEnded();
}

void CMessagingSystem::WarnOfNoConnection(HWND parent)
{
    const CString text = LoadResourceString(ResourceModule(), IDS_UPDATES_NO_CONNECTION);
    UIObject()->ShowMessageBox(parent, text, MainCore()->ProductTitle(), MB_ICONWARNING);
}

struct CMessagingSystem::PendingJobs
{
    JobNames chosen;         // the download manager is under way with them
    JobNames updates;        // it has yet to begin
    JobNames withoutMessage; // no rule says whether they still apply
};

int CMessagingSystem::RunPendingInstalls(unsigned trigger, HWND parent)
{
    const NVXVKA::CVKAPerformanceLogger scope(L"MS::RPI");
    if (!m_messageData)
        return kVkaFailure;
    if (!MainCore())
        return kNothingStarted;

    const auto alive = KeepAlive();
    return Guarded(kNothingStarted, [&] {
        const WInvalidParameterGuard guard;
        const auto occasion = static_cast<ZirTrigger>(trigger);
        const PendingJobs jobs = SortPendingJobs(occasion);

        int result = LaunchChosenJobs(jobs.chosen, occasion, parent);
        result = CombineLaunchResults(result, LaunchZIRForIDs(jobs.updates, occasion));
        return CombineLaunchResults(result, LaunchZIRForIDs(jobs.withoutMessage, occasion));
    });
}

CMessagingSystem::PendingJobs CMessagingSystem::SortPendingJobs(ZirTrigger trigger)
{
    PendingJobs jobs;
    for (const CZirJobInfo& job : CZirJobInfo::ListPendingJobs(GetRegistryKey()))
    {
        const int state = job.GetState();
        if (state < CZirJobInfo::kStateNotBegun || state >= CZirJobInfo::kStateInstalled)
            continue;

        const CString name = job.GetJobName();
        const IXMLDOMNodePtr message = FindMessage(name);
        if (!message)
            jobs.withoutMessage.push_back(name);
        else if (!m_messageData->IsMessageValid(message, std::nullopt) || !m_messageData->IsMessageVisible(message))
            job.DeletePendingJobKey();
        else if (state != CZirJobInfo::kStateNotBegun)
            jobs.chosen.push_back(name);
        else if (trigger == ZirTrigger::AppLaunch && Dom::Attribute(message, L"type") == kUpdateType &&
                 !job.IsCanceled())
            jobs.updates.push_back(name);
    }
    return jobs;
}

// Among several that are due, a host with a sink lets its user choose.
int CMessagingSystem::LaunchChosenJobs(const JobNames& jobs, ZirTrigger trigger, HWND parent)
{
    if (jobs.size() < 2 || !m_sink.IsConnected())
        return LaunchZIRForIDs(jobs, trigger);

    const JobNames due = SelectJobsToLaunch(jobs, trigger);
    if (due.size() < 2)
        return LaunchZIRForIDs(due, trigger);
    ShowArchiveDialog(parent, nullptr, JoinedWithCommas(due), nullptr);
    return kNothingStarted;
}

CMessagingSystem::JobNames CMessagingSystem::SelectJobsToLaunch(const JobNames& jobs, ZirTrigger trigger) const
{
    IWorkflowProvider* const workflows = MainCore()->GetMessageWorkflow();
    JobNames due;
    for (const CString& job : jobs)
    {
        const std::optional<CString> file = GetJobParamsPath(job);
        if (!file || !workflows)
            continue;

        CZirJobParams params;
        params.Load(*file, workflows->GetBasePath());
        params.SetLaunchTrigger(trigger);
        if (params.ShouldInstall())
            due.push_back(job);
    }
    return due;
}

std::optional<CString> CMessagingSystem::GetJobParamsPath(const CString& job) const
{
    // The name was the server's before it was a key's.
    const WStringEx downloads = MainCore()->GetTokenReplacer()->ReplaceTokens(GetZirDownloadsFolder());
    const std::optional<WStringEx> file = JoinUntrustedPath(downloads, JoinPath(job, kZirParamsFileName));
    return file && FileExists(*file) ? file : std::nullopt;
}

int CMessagingSystem::LaunchZIRForID(const CString& job, ZirTrigger trigger)
{
    const std::optional<CString> file = GetJobParamsPath(job);
    if (!file)
        return kNoJobFile;

    Log(LogLevel::Verbose, L"CMessagingSystem::LaunchZIRForID - XMLFilePath: %s", *file);
    WVKACoreBase& core = *MainCore();
    return core.StartZIREXE(BuildZirParameters(*file, trigger, core.GetMessageWorkflow())) ? kJobStarted : kStartFailed;
}

int CMessagingSystem::LaunchZIRForIDs(const JobNames& jobs, ZirTrigger trigger)
{
    int result = kNothingStarted;
    for (const CString& job : jobs)
        result = CombineLaunchResults(result, LaunchZIRForID(job, trigger));
    return result;
}

int CMessagingSystem::GetZIRJobState(const wchar_t* jobName)
{
    CZirJobInfo job(OrEmpty(jobName), GetRegistryKey());
    job.LoadState();
    return job.GetState();
}
