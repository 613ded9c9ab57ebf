// Task Scheduler 1.0, and the service that it needs running.
#include "downloads/jobs/TaskSchedulers.h"
#include "platform/Com.h"
#include "platform/Handle.h"

#include <mstask.h>

#include <atomic>

namespace
{
using UniqueService = Unique<SC_HANDLE, CloseServiceHandle>;

std::atomic<bool> g_serviceRunning = false;

UniqueService OpenScheduleService(SC_HANDLE manager)
{
    constexpr wchar_t kName[] = L"Schedule";
    UniqueService service(OpenServiceW(manager, kName, SERVICE_QUERY_STATUS | SERVICE_START));
    if (!service)
        service.Reset(OpenServiceW(manager, kName, SERVICE_QUERY_STATUS));
    return service;
}

bool StartScheduleService()
{
    const UniqueService manager(OpenSCManagerW(nullptr, SERVICES_ACTIVE_DATABASEW, SC_MANAGER_CONNECT));
    if (!manager)
        return false;

    const UniqueService service = OpenScheduleService(manager.Get());
    SERVICE_STATUS status{};
    if (!service || !QueryServiceStatus(service.Get(), &status))
        return false;

    // Somebody else may be starting it at this very moment.
    return status.dwCurrentState == SERVICE_RUNNING || StartServiceW(service.Get(), 0, nullptr) ||
           GetLastError() == ERROR_SERVICE_ALREADY_RUNNING;
}

TASK_TRIGGER MakeTrigger(const TaskDescription& task)
{
    TASK_TRIGGER trigger{};
    trigger.cbTriggerSize = sizeof trigger;
    trigger.wBeginYear = task.start.wYear;
    trigger.wBeginMonth = task.start.wMonth;
    trigger.wBeginDay = task.start.wDay;
    trigger.wStartHour = task.start.wHour;
    trigger.wStartMinute = task.start.wMinute;

    switch (task.kind)
    {
    case TaskKind::Once: trigger.TriggerType = TASK_TIME_TRIGGER_ONCE; break;
    case TaskKind::Daily:
        trigger.TriggerType = TASK_TIME_TRIGGER_DAILY;
        trigger.Type.Daily = {.DaysInterval = 1};
        break;
    case TaskKind::Weekly:
        trigger.TriggerType = TASK_TIME_TRIGGER_WEEKLY;
        trigger.Type.Weekly = {.WeeksInterval = 1, .rgfDaysOfTheWeek = task.DayOfWeekBit()};
        break;
    case TaskKind::Monthly:
        trigger.TriggerType = TASK_TIME_TRIGGER_MONTHLYDATE;
        trigger.Type.MonthlyDate = {.rgfDays = task.DayOfMonthBit(), .rgfMonths = TaskDescription::kAllMonths};
        break;
    }
    return trigger;
}

class Scheduler1 final : public IScheduler
{
public:
    void Register(const TaskDescription& task) override
    {
        // This version cannot replace a task: it refuses a name that is taken.
        Delete(task.name);

        ComPtr<IUnknown> created;
        ThrowIfFailed(m_scheduler->NewWorkItem(task.name, CLSID_CTask, IID_ITask, created.Put()));
        const auto item = QueryAs<ITask>(created, IID_ITask);

        constexpr wchar_t kLocalSystem[] = L"";
        ThrowIfFailed(item->SetFlags(TASK_FLAG_DELETE_WHEN_DONE));
        ThrowIfFailed(item->SetAccountInformation(kLocalSystem, nullptr));
        ThrowIfFailed(item->SetApplicationName(task.program));
        ThrowIfFailed(item->SetParameters(task.arguments));

        WORD index = 0;
        ComPtr<ITaskTrigger> trigger;
        TASK_TRIGGER schedule = MakeTrigger(task);
        ThrowIfFailed(item->CreateTrigger(&index, trigger.Put()));
        ThrowIfFailed(trigger->SetTrigger(&schedule));

        ThrowIfFailed(QueryAs<IPersistFile>(item)->Save(nullptr, TRUE));
    }

    bool Exists(const CString&) override { return false; }

    HRESULT Delete(const CString& name) override
    {
        // The schedule service reads a task's file whenever the folder of tasks changes, and while it does, the file
        // cannot be deleted. It lets go within moments, so a sharing violation is only a reason to try again.
        constexpr int kAttempts = 40;
        constexpr DWORD kPauseMs = 25;
        HRESULT result = m_scheduler->Delete(name);
        for (int attempt = 1; attempt < kAttempts && result == HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION); ++attempt)
        {
            Sleep(kPauseMs);
            result = m_scheduler->Delete(name);
        }
        return result;
    }

    std::optional<SYSTEMTIME> NextRunTime(const CString& name) override
    {
        ComPtr<IUnknown> item;
        const HRESULT opened = m_scheduler->Activate(name, IID_ITask, item.Put());
        if (opened == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
            return std::nullopt;
        ThrowIfFailed(opened);

        SYSTEMTIME next{};
        if (ThrowIfFailed(QueryAs<ITask>(item, IID_ITask)->GetNextRunTime(&next)) == SCHED_S_TASK_DISABLED)
            return std::nullopt;
        return next;
    }

private:
    ComPtr<ITaskScheduler> m_scheduler =
        CreateInstance<ITaskScheduler>(CLSID_CTaskScheduler, CLSCTX_INPROC_SERVER, IID_ITaskScheduler);
};
} // namespace

bool EnsureScheduleServiceRunning()
{
    const bool running = StartScheduleService();
    g_serviceRunning = running;
    return running;
}

std::unique_ptr<IScheduler> OpenTaskScheduler1()
{
    if (!g_serviceRunning && !EnsureScheduleServiceRunning())
        throw ComError(SCHED_E_SERVICE_NOT_RUNNING);
    return std::make_unique<Scheduler1>();
}
