#pragma once

#include "CString.h"

#include <vector>

// Where the records of update jobs live, below HKEY_CURRENT_USER, unless a job's document names another key.
inline constexpr wchar_t kDefaultZirBaseKey[] = L"SOFTWARE\\nuvix\\ZIR\\2.0";

inline constexpr wchar_t kDefaultZirJobName[] = L"DefaultJob";

// One job's records in the current user's registry. The download manager reads and writes them too, and nothing
// coordinates the two. A failed write is not reported.
class CZirJobInfo
{
public:
    // The download manager has further states, which mean nothing here.
    static constexpr int kStateUnknown = -1;
    static constexpr int kStateNotBegun = 0;
    static constexpr int kStateAwaitingResumption = 2;
    static constexpr int kStateInstalled = 3;

    CZirJobInfo() = default;
    CZirJobInfo(CString jobName, CString baseKey) : m_jobName(std::move(jobName)), m_baseKey(std::move(baseKey)) {}

    // The jobs that have a pending record under a base key, in the registry's order, each with its state loaded.
    static std::vector<CZirJobInfo> ListPendingJobs(const CString& baseKey);

    // A job without a name goes by the default one.
    void SetJobName(const CString& name) { m_jobName = name; }
    CString GetJobName() const;

    void SetBaseKey(const CString& key) { m_baseKey = key; }
    const CString& GetBaseKey() const { return m_baseKey; }

    // This job's key among the pending jobs, the key that has a value for each canceled job, and this job's message
    // key.
    CString GetPendingJobsKey() const;
    CString GetCanceledKey() const;
    CString GetMsgKey() const;

    // Only LoadState and SaveState touch the registry. A state that cannot be read is kStateUnknown.
    void LoadState();
    void SaveState() const;
    void SetState(int state) { m_state = state; }
    int GetState() const { return m_state; }

    // Takes the records of the sub-jobs with it.
    void DeletePendingJobKey() const;

    void SetCanceled(bool canceled) const;
    bool IsCanceled() const;

    // Whether the install is to run without being shown.
    bool HasRunSilentChoice() const;
    void SetRunSilent(bool silent) const;

    // Whether that has been chosen, and against it.
    bool IsToRunShown() const;

private:
    CString m_jobName;
    CString m_baseKey;
    int m_state = kStateUnknown;
};
