#include "downloads/jobs/ZirJobParams.h"

#include "downloads/jobs/ZirLog.h"
#include "nvxvka/base/Files.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/Registry.h"

#include <algorithm>

namespace
{
double Megabytes(uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }
} // namespace

const CString& CZirJobParams::GetCurrentTrigger() const
{
    return GetState() == CZirJobInfo::kStateAwaitingResumption ? m_runCommands.resumptionTrigger
                                                               : m_runCommands.initialTrigger;
}

ZirTrigger CZirJobParams::GetResumeTrigger() const
{
    const CString& keyword = GetCurrentTrigger();
    if (keyword == kZirAppLaunchKeyword)
        return ZirTrigger::AppLaunch;
    if (keyword == kZirAppExitKeyword)
        return ZirTrigger::AppExit;
    return keyword == kZirLogonKeyword ? ZirTrigger::Logon : ZirTrigger::None;
}

bool CZirJobParams::ShouldInstall() const
{
    const ZirTrigger resumeTrigger = GetResumeTrigger();
    const auto explain = [&](const wchar_t* format) {
        ZirLogWrite(FormatText(format, static_cast<int>(m_launchTrigger), static_cast<int>(resumeTrigger)));
    };

    const bool requested = m_launchTrigger == ZirTrigger::Explicit;
    if (requested && !IsDownloadSilent())
    {
        explain(L"Installing job because it is user explicit (ZIR launch trigger %d and resume trigger %d)");
        return true;
    }
    if (!requested && m_launchTrigger != resumeTrigger)
    {
        explain(L"Skipping install because ZIR launch trigger is %d and resume trigger is %d");
        return false;
    }
    if (GetState() == CZirJobInfo::kStateInstalled)
    {
        ZirLogWrite(FormatText(L"Skipping installation because ZIR job %s is already installed ", GetJobName()));
        return false;
    }
    explain(L"Installing job because ZIR launch trigger %d  matches the resume trigger %d");
    return true;
}

void CZirJobParams::SetState(int state)
{
    m_jobInfo.SetState(state);
    SaveSubJobs();
}

CString CZirJobParams::GetSubJobsKey() const { return m_jobInfo.GetPendingJobsKey() + L"\\SubJobs"; }

void CZirJobParams::SaveSubJobs() const
{
    m_jobInfo.SaveState();

    int number = 0;
    for (const CZirDownloadItem& item : m_downloads.items)
        RegSetStringValue(HKEY_CURRENT_USER, GetSubJobsKey(), std::to_wstring(number++), item.GetGuidString());
}

void CZirJobParams::LoadSubJobs()
{
    m_jobInfo.LoadState();

    int number = 0;
    for (CZirDownloadItem& item : m_downloads.items)
    {
        const WStringEx text = RegReadValue(HKEY_CURRENT_USER, GetSubJobsKey(), std::to_wstring(number++));
        if (!text.IsEmpty())
            item.SetGuidFromString(text);
    }
}

void CZirJobParams::ClearSubJob(GUID guid)
{
    for (CZirDownloadItem& item : m_downloads.items)
    {
        if (item.guid == guid)
            item.guid = GUID_NULL;
    }
    SaveSubJobs();
}

CString CZirJobParams::GetDownloadFileNames() const
{
    CString names;
    const wchar_t* separator = L"";
    for (const CZirDownloadItem& item : m_downloads.items)
        names = names + std::exchange(separator, L", ") + item.GetLocalFileName({});
    return names;
}

bool CZirJobParams::IsAnyDownloadMissing() const
{
    return std::ranges::any_of(m_downloads.items, [this](const CZirDownloadItem& item) {
        return !FileExists(item.GetLocalFileName(m_downloadDir));
    });
}

uint64_t CZirJobParams::GetFreeDiskSpace() const
{
    // The root of a share is only recognised by its trailing backslash.
    ULARGE_INTEGER free{};
    return GetDiskFreeSpaceExW(WithTrailingBackslash(m_downloadDir), nullptr, nullptr, &free) ? free.QuadPart : 0;
}

CString CZirJobParams::GetRequiredSizeMsg(const wchar_t* format) const
{
    const CString message = FormatText(OrEmpty(format), Megabytes(GetTotalDownloadSize()));
    ZirLogWrite(L"GetRequiredSizeMsg:");
    ZirLogWrite(format);
    ZirLogWrite(message);
    return message;
}

CString CZirJobParams::GetFreeSpaceMsg(const wchar_t* format) const
{
    return FormatText(OrEmpty(format), Megabytes(GetFreeDiskSpace()));
}

CString CZirJobParams::GetDriveMsg(const wchar_t* format) const
{
    return FormatText(OrEmpty(format), m_downloadDir.Left(1));
}
