// Starting the download manager for a core's product.
#include "nvxvka/core/VKACoreBase.h"

#include "downloads/jobs/ZirJobInfo.h"
#include "downloads/jobs/ZirLauncher.h"
#include "downloads/jobs/ZirParamHandler.h"
#include "nvxvka/base/Logger.h"
#include "nvxvka/base/Paths.h"
#include "nvxvka/base/System.h"

namespace
{
WStringEx DownloadManagerFolder()
{
    const WStringEx library = GetEngineModulePath();
    return FolderOf(library.IsEmpty() ? GetModulePath() : library);
}
} // namespace

bool WVKACoreBase::PrepareJob(CZirParamHandler* handler, const wchar_t* baseKey, const ZirJobSource& job)
{
    return handler && handler->Init(baseKey, m_workflow.get(), job.text, job.length, job.sourcePath, job.silent);
}

bool WVKACoreBase::IsDownloadSignInRequired(CZirParamHandler* handler, const ZirJobSource& job)
{
    return PrepareJob(handler, kDefaultZirBaseKey, job) && handler->IsDownloadSignInRequired();
}

void WVKACoreBase::LaunchZIREXE(CZirParamHandler* handler, const ZirJobSource& job, bool noWait)
{
    if (!PrepareJob(handler, m_strRegPathName, job) || !handler->GenerateTargetXML())
        return;
    const WStringEx commandLine = handler->BuildLaunchCommandLine();
    if (commandLine.IsEmpty())
        return;

    const WStringEx folder = DownloadManagerFolder();
    Log(LogLevel::Normal, L"Before LaunchZIREXE - ZIR Folder: %s params: %s", folder, commandLine);
    LaunchZIREXE(folder, commandLine, !noWait);
}

int WVKACoreBase::LaunchZIREXE(const wchar_t* folder, const wchar_t* commandLine, bool wait)
{
    UniqueHandle process;
    const int result = ::LaunchZIREXE(folder, commandLine, wait, &process);
    KeepProcess(std::move(process));
    return result;
}

bool WVKACoreBase::StartZIREXE(const wchar_t* commandLine)
{
    constexpr bool kWait = false;
    UniqueHandle process;
    ::LaunchZIREXE(DownloadManagerFolder(), commandLine, kWait, &process);
    const bool started = static_cast<bool>(process);
    KeepProcess(std::move(process));
    return started;
}

void WVKACoreBase::KeepProcess(UniqueHandle process)
{
    const HANDLE started = process.Get();
    std::unique_lock lock(m_mutex);
    // The last slot stays null, to end the list.
    if (process && m_processes.size() < kProcessSlots - 1)
    {
        m_processes.push_back(std::move(process));
        m_processList[m_processes.size() - 1] = started;
    }
    const HANDLE first = m_processList[0];
    lock.unlock();

    Log(LogLevel::Verbose, L"WVKACoreBase::LaunchZIREXE - prochandle: 0x%X - m_procHandle: 0x%X",
        HandleToULong(started), HandleToULong(first));
}

const HANDLE* WVKACoreBase::GetZIRHandle()
{
    std::unique_lock lock(m_mutex);
    const auto handles = m_processList;
    lock.unlock();

    Log(LogLevel::Verbose, L"WVKACoreBase::GetZIRHandle - prochandle: 0x%X, prochandle: 0x%X, prochandle: 0x%X",
        HandleToULong(handles[0]), HandleToULong(handles[1]), HandleToULong(handles[2]));
    return m_processList.data();
}
