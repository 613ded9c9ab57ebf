#pragma once

#include "downloads/jobs/ZirDownloads.h"
#include "downloads/jobs/ZirJobInfo.h"
#include "downloads/jobs/ZirRunCommands.h"
#include "downloads/jobs/ZirTrigger.h"
#include "platform/Dom.h"

#include <atomic>

// A job as its "zir_params.xml" and its registry records describe it. An object is loaded once. Apart from the
// progress, it belongs to one thread, which has COM initialised.
class CZirJobParams
{
public:
    // False when the file is unreadable, lacks something of the job or its downloads, or names a file outside the
    // download folder. Faulty run commands only make HasRunCommands false. A download folder that is given and not
    // empty is used instead of the file's own.
    bool Load(const wchar_t* path, const wchar_t* uiBaseFolder, const wchar_t* downloadFolder = nullptr);

    // The present moment.
    void SetLaunchTrigger(ZirTrigger trigger) { m_launchTrigger = trigger; }
    ZirTrigger GetLaunchTrigger() const { return m_launchTrigger; }

    // The moment that the job in its present state waits for, as the file's keyword and as a value.
    const CString& GetCurrentTrigger() const;
    ZirTrigger GetResumeTrigger() const;

    // Whether the install may run at the launch trigger. The reason goes to the ZIR log.
    bool ShouldInstall() const;

    const CString& GetTitle() const { return m_title; }
    const CString& GetDownloadUrl() const { return m_downloadUrl; }
    const CString& GetDownloadDir() const { return m_downloadDir; }
    CString GetJobName() const { return m_jobInfo.GetJobName(); }

    CZirDownloads& GetDownloads() { return m_downloads; }
    const CZirDownloads& GetDownloads() const { return m_downloads; }
    bool IsDownloadSilent() const { return m_downloads.silent; }
    void SetDownloadSilent(bool silent) { m_downloads.silent = silent; }

    bool HasRunCommands() const { return m_hasRunCommands; }
    const CZirRunCommands& GetRunCommands() const { return m_runCommands; }
    const CString& GetRunOption() const { return m_runCommands.runOption; }
    bool IsRunSilent() const { return m_runCommands.silent; }

    const CString& GetDownloadUiPath() const { return m_downloads.downloadUiPath; }
    const CString& GetNoEnoughSpaceUiPath() const { return m_downloads.noEnoughSpaceUiPath; }
    const CString& GetServiceErrUiPath() const { return m_downloads.serviceErrUiPath; }
    const CString& GetLocalErrUiPath() const { return m_downloads.localErrUiPath; }
    const CString& GetAccessErrUiPath() const { return m_downloads.accessErrUiPath; }
    const CString& GetBitsLearnMoreUiPath() const { return m_downloads.bitsLearnMoreUiPath; }
    const CString& GetCancelConfirmUiPath() const { return m_downloads.cancelConfirmUiPath; }
    const CString& GetInstallUiPath() const { return m_runCommands.installUiPath; }

    // The job's registry records. Every change is written at once.
    int GetState() const { return m_jobInfo.GetState(); }
    void SetState(int state);
    void DeletePendingJobKey() const { m_jobInfo.DeletePendingJobKey(); }
    void SetCanceled(bool canceled) const { m_jobInfo.SetCanceled(canceled); }
    bool IsCanceled() const { return m_jobInfo.IsCanceled(); }
    void SetRunSilent(bool silent) const { m_jobInfo.SetRunSilent(silent); }

    // The identifiers of the downloads are saved and loaded together with the job's state.
    void SaveSubJobs() const;
    void LoadSubJobs();
    void ClearSubJob(GUID guid);

    // The local names, joined with ", ".
    CString GetDownloadFileNames() const;
    bool IsAnyDownloadMissing() const;

    // In bytes. The free space takes no account of quotas, and is 0 when it cannot be found out.
    uint64_t GetFreeDiskSpace() const;
    uint64_t GetTotalDownloadSize() const { return m_downloads.GetTotalSize(); }
    bool HasEnoughDiskSpace() const { return GetTotalDownloadSize() < GetFreeDiskSpace(); }

    // The first two formats take megabytes as a double, the last the drive letter as a text.
    CString GetRequiredSizeMsg(const wchar_t* format) const;
    CString GetFreeSpaceMsg(const wchar_t* format) const;
    CString GetDriveMsg(const wchar_t* format) const;

    // For any thread.
    double GetProgress() const { return m_progress; }
    void SetProgress(double progress) { m_progress = progress; }

    // These rewrite a job's file, and leave it alone unless it has exactly one element to change.
    static void ResumeInstallAtLogon(const wchar_t* path);
    static void MakeDownloadNonSilent(const wchar_t* path);

    void SetInvocation(const CString& keyword) { m_invocation = keyword; }
    bool IsInvokedNow() const { return m_invocation == L"now"; }
    bool IsInvokedAtLogon() const { return m_invocation == kZirLogonKeyword; }
    bool IsInvokedAtAppLaunch() const { return m_invocation == kZirAppLaunchKeyword; }

private:
    bool ReadIdentity(IXMLDOMNode* root, const wchar_t* downloadFolder);
    bool ReadDownloads(IXMLDOMNode* document, const wchar_t* uiBaseFolder);
    bool ReadRunCommands(IXMLDOMNode* document, const wchar_t* uiBaseFolder);
    CString GetSubJobsKey() const;

    CZirJobInfo m_jobInfo;
    CString m_title;
    CString m_downloadUrl;
    CString m_downloadDir;
    CZirDownloads m_downloads;
    CZirRunCommands m_runCommands;
    bool m_hasRunCommands = true;

    ZirTrigger m_launchTrigger = ZirTrigger::None;
    CString m_invocation;
    std::atomic<double> m_progress = 0.0;
};
