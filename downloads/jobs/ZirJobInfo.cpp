#include "downloads/jobs/ZirJobInfo.h"

#include "nvxvka/base/Registry.h"

#include <shlwapi.h>

namespace
{
constexpr wchar_t kPendingJobs[] = L"\\ZIR\\PendingJobs";
constexpr wchar_t kState[] = L"state";
constexpr wchar_t kRunSilent[] = L"RunSilent";
} // namespace

std::vector<CZirJobInfo> CZirJobInfo::ListPendingJobs(const CString& baseKey)
{
    std::vector<CZirJobInfo> jobs;
    for (const std::wstring& name : SubKeyNames(OpenKey(HKEY_CURRENT_USER, baseKey + kPendingJobs).Get()))
        jobs.emplace_back(name, baseKey).LoadState();
    return jobs;
}

CString CZirJobInfo::GetJobName() const { return m_jobName.IsEmpty() ? CString(kDefaultZirJobName) : m_jobName; }

CString CZirJobInfo::GetPendingJobsKey() const { return m_baseKey + kPendingJobs + L'\\' + GetJobName(); }

CString CZirJobInfo::GetCanceledKey() const { return m_baseKey + L"\\ZIR\\Canceled\\"; }

CString CZirJobInfo::GetMsgKey() const { return m_baseKey + L"\\msg\\" + GetJobName(); }

void CZirJobInfo::LoadState()
{
    const std::optional<DWORD> state = RegReadDWord(HKEY_CURRENT_USER, GetPendingJobsKey(), kState);
    m_state = state ? static_cast<int>(*state) : kStateUnknown;
}

void CZirJobInfo::SaveState() const
{
    RegSetDWordValue(HKEY_CURRENT_USER, GetPendingJobsKey(), kState, static_cast<DWORD>(m_state));
}

void CZirJobInfo::DeletePendingJobKey() const { SHDeleteKeyW(HKEY_CURRENT_USER, GetPendingJobsKey()); }

void CZirJobInfo::SetCanceled(bool canceled) const
{
    RegSetDWordValue(HKEY_CURRENT_USER, GetCanceledKey(), GetJobName(), canceled ? 1 : 0);
}

bool CZirJobInfo::IsCanceled() const
{
    return RegReadDWord(HKEY_CURRENT_USER, GetCanceledKey(), GetJobName()).value_or(0) != 0;
}

bool CZirJobInfo::HasRunSilentChoice() const
{
    return !RegReadValue64(HKEY_CURRENT_USER, GetMsgKey(), kRunSilent).IsEmpty();
}

bool CZirJobInfo::IsToRunShown() const
{
    const WStringEx choice = RegReadValue64(HKEY_CURRENT_USER, GetMsgKey(), kRunSilent);
    return !choice.IsEmpty() && choice != L"1";
}

void CZirJobInfo::SetRunSilent(bool silent) const
{
    RegSetStringValue(HKEY_CURRENT_USER, GetMsgKey(), kRunSilent, silent ? L"1" : L"0");
}
